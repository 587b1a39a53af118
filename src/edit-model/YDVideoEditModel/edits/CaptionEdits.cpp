// Caption settings and retyped caption lines.

#include "edit-model/YDVideoEditModel/edits/CaptionEdits.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QSet>

#include "edit-model/YDVideoEditModel/Text.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/WordEdits.h"

namespace YDVideoEditModel {

namespace {

// The limit passed to leadingGraphemes for each typed word.
constexpr qsizetype longestWord = 100;

// The typed text cut at white space (Qt's spaces are Unicode's White_Space).
std::vector<QString> typedWords(const QString& text)
{
    std::vector<QString> words;
    // Start of the word being read, or -1 while between words.
    qsizetype begin = -1;
    // Runs one step past the last character, and that step counts as a space, so a word at the
    // very end is stored too. Text of nothing but spaces gives an empty list.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && begin >= 0) {
            words.push_back(leadingGraphemes(text.mid(begin, i - begin), longestWord));
            begin = -1;
        } else if (!space && begin < 0) {
            begin = i;
        }
    }
    return words;
}

// Null for a source without a transcript or an index outside it, so callers can handle stale words
// without checking the range themselves.
const EditWord* transcriptWord(const EditProject& project, const QUuid& source, int index)
{
    const TranscriptWords* words = project.transcripts.find(source);
    if (!words || index < 0 || static_cast<std::size_t>(index) >= words->size())
        return nullptr;
    return &(*words)[static_cast<std::size_t>(index)];
}

} // namespace

EditProject setCaptions(const EditProject& project, const EditCaptions& captions)
{
    EditProject result = project;
    result.captions = captions.normalized();
    return result;
}

// Joins shown words into stretches that can each be replaced as one block: same source, same clip,
// consecutive indices. Indices 3, 4 and 6 give the runs 3 to 4 and 6 to 6, so the unshown word 5
// is not overwritten.
std::vector<WordRun> wordRuns(const EditProject& project, const std::vector<TimelineWord>& words)
{
    std::vector<WordRun> runs;
    QSet<WordKey> seen;
    for (const TimelineWord& word : words) {
        const EditWord* stored = transcriptWord(project, word.source, word.wordIndex);
        if (!stored)
            continue;
        const WordKey key{word.source, word.wordIndex};
        // A word shown twice counts once, at its first showing; otherwise two runs would cover the
        // same index and replace it twice.
        if (seen.contains(key))
            continue;
        seen.insert(key);

        double start = stored->start;
        double end = stored->end;
        const auto clip = std::find_if(project.clips.begin(), project.clips.end(),
                                       [&](const EditClip& candidate) { return candidate.id == word.clipID; });
        // Only the part of a word inside the clip counts: 4.8 to 5.4 in a clip that ends at 5
        // becomes 4.8 to 5. A word whose clip isn't in the project keeps its stored times.
        if (clip != project.clips.end()) {
            start = std::max(start, clip->inPoint);
            // Taking the larger value keeps a word that lies outside the clip at zero length
            // instead of a negative one.
            end = std::max(start, std::min(end, clip->outPoint));
        }
        if (!runs.empty() && runs.back().source == word.source && runs.back().clipID == word.clipID
            && word.wordIndex == runs.back().lastIndex + 1) {
            runs.back().lastIndex = word.wordIndex;
            runs.back().end = std::max(runs.back().end, end);
        } else {
            runs.push_back({word.source, word.clipID, word.wordIndex, word.wordIndex, start, end});
        }
    }
    return runs;
}

// Shares `count` words among the runs by length, and the counts add up to `count`. Five words over
// 1 s and 3 s start as 1 and 3 after rounding down; the fifth goes to the second run, as 3/4 is
// more than 1/2.
std::vector<int> wordCountsByDuration(int count, const std::vector<double>& durations)
{
    if (durations.empty())
        return {};
    const double total = std::accumulate(durations.begin(), durations.end(), 0.0);
    std::vector<int> counts;
    counts.reserve(durations.size());
    for (const double duration : durations)
        counts.push_back(total > 0 ? static_cast<int>(std::floor(duration * count / total)) : 0);
    // With enough words to go round, no run is left empty. With fewer words than runs, some keep 0
    // and lose their words in retypedCaptionLine.
    if (static_cast<std::size_t>(count) >= durations.size())
        for (int& each : counts)
            if (each == 0)
                each = 1;

    const auto sum = [&] { return std::accumulate(counts.begin(), counts.end(), 0); };
    // Raising zeros to 1 can overshoot: 3 words over 0.1, 0.1 and 9.8 s become 1, 1 and 2, and the
    // largest gives one back. A run at 1 isn't emptied here, because a sum above `count` then
    // means some run has at least 2.
    while (sum() > count)
        --*std::max_element(counts.begin(), counts.end());
    while (sum() < count) {
        // The run that most lacks a word for its length gets the next one.
        std::size_t best = 0;
        for (std::size_t i = 1; i < counts.size(); ++i)
            if (durations[i] / (counts[i] + 1) > durations[best] / (counts[best] + 1))
                best = i;
        ++counts[best];
    }
    return counts;
}

EditProject retypingCaptionLine(const EditProject& project, const CaptionLine& line, const QString& text)
{
    return retypedCaptionLine(project, line, text).project;
}

// Changes a copy and reports which runs were replaced and by how many words, which is what
// retypeChange needs. An error thrown midway discards the copy, so `project` stays as it was.
RetypedLine retypedCaptionLine(const EditProject& project, const CaptionLine& line, const QString& text)
{
    const std::vector<QString> typed = typedWords(text);
    if (typed.empty())
        throw EditError::emptyText();
    const std::vector<TimelineWord>& shown = line.words;
    RetypedLine retyped{project, {}};
    EditProject& result = retyped.project;

    // With equal counts each word keeps its timing, styling, line break and place, and no index
    // moves. The runs recorded here carry the stored times, not cut to the clip as in wordRuns.
    if (typed.size() == shown.size()) {
        // Word by word, each a change of the one chunk of the transcript that holds it.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const TimelineWord& word = shown[i];
            const EditWord* stored = transcriptWord(result, word.source, word.wordIndex);
            if (!stored)
                throw EditError::unknownItem(word.source);
            EditWord changed = *stored;
            changed.text = typed[i];
            retyped.replaced.push_back(
                {WordRun{word.source, word.clipID, word.wordIndex, word.wordIndex, changed.start, changed.end}, 1});
            result.transcripts.mutableWords(word.source)->set(static_cast<std::size_t>(word.wordIndex), std::move(changed));
        }
        return retyped;
    }

    const std::vector<WordRun> runs = wordRuns(project, shown);
    // Happens when none of the shown words is in a transcript any more; a line without words has
    // no source to name, so a fresh id stands in.
    if (runs.empty())
        throw EditError::unknownItem(shown.empty() ? QUuid::createUuid() : shown.front().source);
    std::vector<double> durations;
    for (const WordRun& run : runs)
        durations.push_back(run.end - run.start);
    const std::vector<int> counts = wordCountsByDuration(static_cast<int>(typed.size()), durations);

    // Each run's new words, timed evenly across the run; the old words lend their
    // styling in order, and only a run's first word may start a line or carry a place.
    std::vector<std::pair<WordRun, std::vector<EditWord>>> replacements;
    // Index in `typed` of the current run's first word. The counts add up to the number of typed
    // words, so each is used once.
    std::size_t next = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const WordRun& run = runs[r];
        const int count = counts[r];
        std::vector<EditWord> old;
        // Read from `project`, which the replacements below don't touch, so the indices still fit.
        if (const TranscriptWords* words = project.transcripts.find(run.source))
            for (int index = run.firstIndex; index <= run.lastIndex; ++index)
                old.push_back((*words)[static_cast<std::size_t>(index)]);
        // The max avoids dividing by zero for a run that gets no words. Three words over 2.0 to
        // 3.2 get 0.4 s each.
        const double step = (run.end - run.start) / std::max(count, 1);
        std::vector<EditWord> made;
        for (int j = 0; j < count; ++j) {
            // Words beyond the old ones start from a blank EditWord, without borrowed styling.
            EditWord word = static_cast<std::size_t>(j) < old.size() ? old[static_cast<std::size_t>(j)]
                                                                     : EditWord(QString(), 0, 0);
            word.text = typed[next + static_cast<std::size_t>(j)];
            word.start = run.start + step * j;
            word.end = run.start + step * (j + 1);
            // Old words in the middle of the run may come from places where a break or position
            // made sense; only a forced break is reset, other break settings stay.
            if (j >= 1) {
                if (word.lineBreak == WordLineBreak::force)
                    word.lineBreak = WordLineBreak::automatic;
                word.place.reset();
            }
            made.push_back(std::move(word));
        }
        // An empty `made` is kept as well: replacing with it removes the run's words.
        replacements.emplace_back(run, std::move(made));
        retyped.replaced.push_back({run, count});
        next += static_cast<std::size_t>(count);
    }

    // From the highest index down, so that earlier runs of a source keep their indices.
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const auto& a, const auto& b) { return a.first.firstIndex > b.first.firstIndex; });
    // If run 3 to 4 grew to three words first, the word at 8 would move to 9 and a later run
    // starting at 8 would hit the wrong words.
    for (auto& [run, made] : replacements) {
        TranscriptWords* words = result.transcripts.mutableWords(run.source);
        if (!words)
            throw EditError::unknownItem(run.source);
        // A change of the chunks that hold the run: the rest of the transcript is shared.
        words->replace(static_cast<std::size_t>(run.firstIndex), static_cast<std::size_t>(run.lastIndex - run.firstIndex + 1),
                       std::move(made));
    }
    return retyped;
}

namespace {

double midpoint(const EditWord& word) { return (word.start + word.end) / 2; }

// How far to look from `near` for a run's words: a caption line's worth of words and
// the hidden ones among them, and more.
constexpr std::size_t searchedWords = 4096;

} // namespace

// Describes a retype as a local change to the laid-out `words`, which must be those of `before`.
// It gives no value as soon as one of its conditions can't be confirmed, so a result means that
// all of them held.
std::optional<CaptionLayout::LaidOutWords::Change> retypeChange(const std::vector<TimelineWord>& words,
                                                                std::size_t near, const EditProject& before,
                                                                const EditProject& after,
                                                                const std::vector<RetypedLine::Replaced>& replaced)
{
    using Change = CaptionLayout::LaidOutWords::Change;
    if (replaced.empty())
        return std::nullopt;
    const Timeline placed = timeline(before);
    // Both pointers lead into `replaced` and `placed`, which outlive the blocks.
    struct Block {
        std::size_t position = 0; // of the run's first word in `words`
        const RetypedLine::Replaced* replaced = nullptr;
        const ClipPlacement* placement = nullptr;
        int oldCount = 0;
    };
    std::vector<Block> blocks;
    for (const RetypedLine::Replaced& entry : replaced) {
        const WordRun& run = entry.run;
        const auto placement = std::find_if(placed.placements.begin(), placed.placements.end(),
                                            [&](const ClipPlacement& p) { return p.clip.id == run.clipID; });
        if (placement == placed.placements.end() || hasAudioItemWords(before, *placement))
            return std::nullopt;
        // The run's words are this clip's alone: no other clip plays them, no audio item
        // lends their source anywhere. A clip that only meets the run, where it starts or
        // ends (a take cut where a word starts), plays none of its words unless one's
        // midpoint is where they meet: a clip plays the words whose midpoints lie within
        // its in and out points, both included.
        const auto playsTheRun = [&](const EditClip& other) {
            if (!(other.inPoint <= run.end && run.start <= other.outPoint))
                return false;
            const TranscriptWords* transcript = before.transcripts.find(run.source);
            // Past this test the clip only touches the run at one end. Any wider overlap, or a run
            // that doesn't fit the transcript, counts as playing it.
            if ((other.outPoint != run.start && other.inPoint != run.end) || !transcript || run.firstIndex < 0 ||
                std::size_t(run.lastIndex) >= transcript->size())
                return true;
            for (int i = run.firstIndex; i <= run.lastIndex; ++i) {
                const EditWord& word = (*transcript)[std::size_t(i)];
                const double midpoint = (word.start + word.end) / 2;
                // A word from 4.6 to 5.4 has its midpoint at 5, so a clip ending at 5 and one
                // starting there both play it, although the run was cut to start at 5.
                if (other.inPoint <= midpoint && midpoint <= other.outPoint)
                    return true;
            }
            return false;
        };
        for (const ClipPlacement& other : placed.placements)
            if (other.clip.id != run.clipID && other.clip.source == run.source && playsTheRun(other.clip))
                return std::nullopt;
        for (const EditAudioItem& item : before.audio)
            if (item.source == run.source)
                return std::nullopt;
        // Where they are: together, in transcript order.
        const int oldCount = run.lastIndex - run.firstIndex + 1;
        std::optional<std::size_t> found;
        // The search only goes forward, so `near` must not lie past the first word of a run.
        for (std::size_t k = near; k < words.size() && k < near + searchedWords; ++k) {
            const TimelineWord& word = words[k];
            if (word.clipID == run.clipID && word.source == run.source && word.wordIndex == run.firstIndex &&
                !word.audioID) {
                found = k;
                break;
            }
        }
        if (!found || *found + std::size_t(oldCount) > words.size())
            return std::nullopt;
        // Each old word must sit right after the one before it; otherwise replacing `oldCount`
        // entries would remove words of something else.
        for (int j = 0; j < oldCount; ++j) {
            const TimelineWord& word = words[*found + std::size_t(j)];
            if (word.clipID != run.clipID || word.source != run.source || word.wordIndex != run.firstIndex + j)
                return std::nullopt;
        }
        blocks.push_back({*found, &entry, &*placement, oldCount});
    }
    // `replaced` need not be in layout order, but the steps below walk `words` once from front to
    // back.
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.position < b.position; });
    // Two blocks claiming the same entries can't be described as separate replacements.
    for (std::size_t b = 1; b < blocks.size(); ++b)
        if (blocks[b].position < blocks[b - 1].position + std::size_t(blocks[b - 1].oldCount))
            return std::nullopt;

    Change change;
    change.first = blocks.front().position;
    // Counted in old entries, from the first block's start to the last block's end: blocks at 10
    // with 2 words and at 15 with 3 give first 10 and count 8.
    change.count = blocks.back().position + std::size_t(blocks.back().oldCount) - change.first;
    for (const Block& block : blocks) {
        const WordRun& run = block.replaced->run;
        // `after` is an index from before the retype. Run 3 to 4 turned into three words gives a
        // shift of 1 after index 4.
        if (block.replaced->count != block.oldCount)
            change.shifts.push_back({run.source, run.lastIndex, block.replaced->count - block.oldCount});
    }
    const auto renumbered = [&](TimelineWord word) {
        change.renumber(word);
        return word;
    };
    std::size_t position = change.first;
    for (const Block& block : blocks) {
        // Words between two blocks keep their content but may have a new index, so they are copied
        // through renumbered.
        for (; position < block.position; ++position)
            change.words.push_back(renumbered(words[position]));
        const WordRun& run = block.replaced->run;
        const TranscriptWords* transcript = after.transcripts.find(run.source);
        // The run's words now start where its first word was, moved by the runs before it.
        int offset = 0;
        // Replacing run 3 to 4 with three words moves a run that began at 8 to 9. Only shifts of
        // the same source that lie before the run count.
        for (const auto& shift : change.shifts)
            if (shift.source == run.source && shift.after < run.firstIndex)
                offset += shift.by;
        const int firstIndex = run.firstIndex + offset;
        if (!transcript || firstIndex < 0 || std::size_t(firstIndex + block.replaced->count) > transcript->size())
            return std::nullopt;
        // In the clip's midpoint order, strictly between the words around them (a tie
        // would order them by index, which the change does not weigh).
        std::optional<double> lastMidpoint;
        if (block.position > 0 && words[block.position - 1].clipID == run.clipID && !words[block.position - 1].audioID)
            lastMidpoint = midpoint(words[block.position - 1].word);
        for (int j = 0; j < block.replaced->count; ++j) {
            const EditWord& word = (*transcript)[std::size_t(firstIndex + j)];
            if (lastMidpoint && !(midpoint(word) > *lastMidpoint))
                return std::nullopt;
            // A word whose midpoint falls outside the clip would not be played by it, so the new
            // layout would lack a word that this change adds.
            if (!(midpoint(word) >= block.placement->clip.inPoint && midpoint(word) <= block.placement->clip.outPoint))
                return std::nullopt;
            lastMidpoint = midpoint(word);
            change.words.push_back(clipWord(*block.placement, word, firstIndex + j));
        }
        // Skips the replaced entries, so the next copy starts behind them.
        position = block.position + std::size_t(block.oldCount);
        // The word after the block must also come later than the last new one; `lastMidpoint` is
        // empty if the block added nothing and no word of the clip came before it.
        if (position < words.size() && words[position].clipID == run.clipID && lastMidpoint &&
            !(midpoint(words[position].word) > *lastMidpoint))
            return std::nullopt;
    }
    return change;
}

} // namespace YDVideoEditModel
