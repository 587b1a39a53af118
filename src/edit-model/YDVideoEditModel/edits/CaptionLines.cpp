#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <memory>
#include <utility>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/Text.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"
#include "platform/json/Graphemes.h"
#include "platform/runtime/ThreadSafety.h"

namespace YDVideoEditModel {

bool CaptionLine::isSuperWord() const
{
    return words.size() == 1 && words.front().word.emphasis == WordEmphasis::super;
}

std::optional<CaptionPlace> CaptionLine::place() const
{
    if (words.empty())
        return std::nullopt;
    return words.front().word.place;
}

namespace CaptionLayout {

namespace {

struct RecordedLine {
    std::vector<TimelineWord> words;
    std::optional<double> pendingBreak; // the start of a hidden word that forced a break
};

bool isSuper(const TimelineWord& word)
{
    return word.word.emphasis == WordEmphasis::super;
}

bool pacingBreaks(const CaptionPacing& pacing, std::size_t wordCount, qsizetype lengthWithWord)
{
    switch (pacing.mode) {
    case CaptionPacingMode::word: return true;
    case CaptionPacingMode::phrase:
        // Compared as signed numbers: a look that was never normalised may hold a count
        // below 0, which must not wrap round to a huge limit.
        return static_cast<qsizetype>(wordCount) >= pacing.maxWords || lengthWithWord > pacing.maxChars;
    case CaptionPacingMode::line: return lengthWithWord > static_cast<qsizetype>(pacing.maxChars) * pacing.lines;
    }
    return false;
}

// Groups words handed in one at a time, in timeline order, into lines.
class LineBuilder {
public:
    // `latestEnd`: the latest end of the words heard before the first one handed in.
    explicit LineBuilder(const CaptionLook& look, double latestEnd = std::numeric_limits<double>::lowest())
        : look_(look)
        , latestEnd_(latestEnd)
    {
    }

    double latestEnd() const { return latestEnd_; }
    const std::optional<double>& pendingBreak() const { return pendingBreak_; }

    // Whether the word starts a line (it is the first word shown on it).
    bool add(TimelineWord word)
    {
        bool starts = false;
        constexpr double tolerance = EditLimits::timeTolerance;
        const double wordEnd = word.end;
        const bool hidden = word.word.hidden;
        const bool skipped = !hidden && look_.hideFillers && isFillerWord(word.text);
        if (hidden) {
            if (word.word.lineBreak == WordLineBreak::force && !pendingBreak_)
                pendingBreak_ = word.start;
        } else if (!skipped) {
            const qsizetype wordLength = json::graphemeCount(word.text);
            if (!open_.empty()) {
                const TimelineWord& last = open_.back();
                const qsizetype withWord = length_ + 1 + wordLength;
                bool pacingBreak = false;
                switch (word.word.lineBreak) {
                case WordLineBreak::force: pacingBreak = true; break;
                case WordLineBreak::never: pacingBreak = false; break;
                case WordLineBreak::automatic:
                    pacingBreak = endsSentence(last.text) || word.start - latestEnd_ >= pauseGap - tolerance
                                  || pacingBreaks(look_.pacing, open_.size(), withWord);
                    break;
                }
                if (pacingBreak || pendingBreak_ || isSuper(word) || isSuper(last)) {
                    record({std::move(open_), pendingBreak_});
                    open_.clear();
                    length_ = 0;
                }
            }
            starts = open_.empty();
            length_ = open_.empty() ? wordLength : length_ + 1 + wordLength;
            open_.push_back(std::move(word));
            // A pending break that found no open line to close is dropped.
            pendingBreak_.reset();
        }
        // Hidden and skipped words count too: a hidden word inside a pause shortens it.
        latestEnd_ = std::max(latestEnd_, wordEnd);
        return starts;
    }

    std::vector<CaptionLine> finish()
    {
        if (!open_.empty())
            recorded_.push_back({std::move(open_), pendingBreak_});
        std::vector<CaptionLine> result;
        result.reserve(recorded_.size());
        for (std::size_t k = 0; k < recorded_.size(); ++k)
            result.push_back(closed(std::move(recorded_[k]), k + 1 < recorded_.size()
                                                                 ? std::optional<double>(recorded_[k + 1].words.front().start)
                                                                 : std::nullopt));
        recorded_.clear();
        return result;
    }

    // Hands each line to `sink` as soon as the line after it has begun (its end may be held
    // up to that line's start), in place of keeping every line until `finish`.
    void streamTo(std::function<void(CaptionLine&&)> sink) { sink_ = std::move(sink); }

private:
    // A line with its end held up to the next boundary: a forced break or the next line's
    // start, when that is close.
    static CaptionLine closed(RecordedLine&& line, std::optional<double> nextStart)
    {
        constexpr double tolerance = EditLimits::timeTolerance;
        const double start = line.words.front().start;
        double end = line.words.back().end;
        std::optional<double> boundary = line.pendingBreak;
        if (nextStart)
            boundary = boundary ? std::min(*boundary, *nextStart) : *nextStart;
        if (boundary && end <= *boundary && *boundary - end < holdGap - tolerance)
            end = *boundary;
        return {std::move(line.words), start, end};
    }

    void record(RecordedLine line)
    {
        if (sink_ && !recorded_.empty()) {
            const double next = line.words.front().start;
            sink_(closed(std::move(recorded_.back()), next));
            recorded_.clear();
        }
        recorded_.push_back(std::move(line));
    }

    std::function<void(CaptionLine&&)> sink_;
    const CaptionLook& look_;
    std::vector<RecordedLine> recorded_;
    std::vector<TimelineWord> open_;
    qsizetype length_ = 0;
    std::optional<double> pendingBreak_;
    double latestEnd_;
};

} // namespace

std::vector<CaptionLine> lines(std::span<const TimelineWord> words, const CaptionLook& look)
{
    LineBuilder builder(look);
    for (const TimelineWord& word : words)
        builder.add(word);
    return builder.finish();
}

namespace {

bool renumbers(const CaptionLine& line, const std::vector<LaidOutWords::IndexShift>& shifts)
{
    for (const TimelineWord& word : line.words)
        for (const LaidOutWords::IndexShift& shift : shifts)
            if (word.source == shift.source && word.wordIndex > shift.after)
                return true;
    return false;
}

} // namespace

void LaidOutWords::Change::renumber(TimelineWord& word) const
{
    // Every shift counts from the word's index before any of them.
    int by = 0;
    for (const IndexShift& shift : shifts)
        if (word.source == shift.source && word.wordIndex > shift.after)
            by += shift.by;
    word.wordIndex += by;
}

LaidOutWords::LaidOutWords(std::vector<TimelineWord> words, const CaptionLook& look)
    : words_(std::move(words))
    , look_(look)
{
    LineBuilder builder(look_);
    for (std::size_t position = 0; position < words_.size(); ++position) {
        const LineStart start{position, builder.latestEnd(), builder.pendingBreak()};
        if (builder.add(words_[position]))
            starts_.push_back(start);
    }
    // In chunks from the start, so that each change shares all but the lines it replaces.
    lines_ = SharedList<CaptionLine>::inChunks(builder.finish());
}

LaidOutWords::Relaid LaidOutWords::relaid(const Change& change) const
{
    // From the line before the one the change starts in: its first word and what came
    // before are unchanged, so it starts where it did, and its end may follow the next.
    const auto holding = std::upper_bound(starts_.begin(), starts_.end(), change.first,
                                          [](std::size_t first, const LineStart& start) { return first < start.position; });
    const std::size_t changed = std::size_t(holding - starts_.begin()); // lines starting at or before the change
    const std::size_t first = changed >= 2 ? changed - 2 : 0;
    const std::size_t from = first == 0 ? 0 : starts_[first].position;
    LineBuilder builder(look_, first == 0 ? std::numeric_limits<double>::lowest() : starts_[first].latestEndBefore);
    const auto add = [&](const TimelineWord& word) {
        TimelineWord copy = word;
        change.renumber(copy);
        return builder.add(std::move(copy));
    };
    for (std::size_t position = from; position < change.first && position < words_.size(); ++position)
        add(words_[position]);
    for (const TimelineWord& word : change.words)
        builder.add(word);

    // On until a kept line starts where and as it did; the lines from there are the kept ones.
    const std::size_t end = std::min(change.first + change.count, words_.size());
    std::size_t next = std::size_t(std::lower_bound(starts_.begin(), starts_.end(), end,
                                                    [](const LineStart& start, std::size_t position) {
                                                        return start.position < position;
                                                    }) -
                                   starts_.begin());
    std::optional<std::size_t> rejoined;
    for (std::size_t position = end; position < words_.size() && !rejoined; ++position) {
        if (next < starts_.size() && starts_[next].position == position) {
            const LineStart& kept = starts_[next];
            const bool same = builder.latestEnd() == kept.latestEndBefore && builder.pendingBreak() == kept.pendingBefore;
            if (add(words_[position]) && same)
                rejoined = next;
            ++next;
        } else {
            add(words_[position]);
        }
    }
    Relaid result;
    result.first = first;
    result.lines = builder.finish();
    if (rejoined)
        result.lines.pop_back(); // the kept line that starts there, held open
    result.replaced = (rejoined ? *rejoined : lines_.size()) - first;
    result.lineCount = lines_.size() - result.replaced + result.lines.size();
    return result;
}

SharedList<CaptionLine> LaidOutWords::linesAfter(const Change& change, const Relaid& relaid) const
{
    return linesAfter(renumbered(change.shifts), relaid);
}

SharedList<CaptionLine> LaidOutWords::linesAfter(SharedList<CaptionLine> renumbered, const Relaid& relaid)
{
    renumbered.replace(relaid.first, relaid.replaced, relaid.lines);
    return renumbered;
}

SharedList<CaptionLine> LaidOutWords::renumbered(const std::vector<IndexShift>& shifts) const
{
    if (shifts.empty())
        return lines_;
    // In the kept lines' shape, each chunk of the lineage of the one it renumbers: lists
    // renumbered alike from these lines are known to keep their times without reading
    // them. A word added near the start renumbers every line after it, and the views
    // read the few about a time: each chunk is renumbered when first read.
    auto change = std::make_shared<const Change>(Change{.shifts = shifts});
    auto map = std::make_shared<SharedList<CaptionLine>::LazyMap>();
    map->changes = [change](const CaptionLine& kept) { return renumbers(kept, change->shifts); };
    map->map = [change](const CaptionLine& kept) {
        CaptionLine line = kept;
        for (TimelineWord& word : line.words)
            change->renumber(word);
        return line;
    };
    return lines_.mappedLazily(std::move(map));
}

} // namespace CaptionLayout

std::vector<CaptionLine> captionLines(const EditProject& project)
{
    // Each word goes straight into its line: the timeline's whole word list is never held.
    CaptionLayout::LineBuilder builder(project.captions.look);
    forEachTimelineWord(project, [&](TimelineWord&& word) { builder.add(std::move(word)); });
    return builder.finish();
}

void forEachCaptionLine(const EditProject& project, const std::function<void(CaptionLine&&)>& take)
{
    CaptionLayout::LineBuilder builder(project.captions.look);
    builder.streamTo(take);
    forEachTimelineWord(project, [&](TimelineWord&& word) { builder.add(std::move(word)); });
    for (CaptionLine& line : builder.finish())
        take(std::move(line));
}

namespace {

// The project last asked about and its lines, or the way to make them while they are
// still to be made (lines handed over).
struct KeptEntry {
    std::optional<EditProject> project;
    SharedList<CaptionLine> lines;
    std::size_t count = 0;
    std::function<SharedList<CaptionLine>()> make;
    bool making = false; // being laid out afresh by some thread, `lines` not yet in
};

struct KeptLines {
    runtime::Mutex mutex;
    KeptEntry entry TOVO_GUARDED_BY(mutex);
    std::condition_variable made; // an entry that was being made is replaced

    bool holds(const EditProject& project) const TOVO_REQUIRES(mutex)
    {
        // Equal projects mostly share their lists, which then compare at once.
        return entry.project && *entry.project == project;
    }
    // Puts `next` in place and gives back what was kept, for the caller to free outside
    // the lock: the last holder of a project frees every word.
    KeptEntry replace(KeptEntry next) TOVO_REQUIRES(mutex)
    {
        std::swap(entry, next);
        return next;
    }
};

KeptLines& keptLines()
{
    static KeptLines kept;
    return kept;
}

} // namespace

SharedList<CaptionLine> sharedCaptionLines(const EditProject& project)
{
    KeptLines& kept = keptLines();
    std::function<SharedList<CaptionLine>()> make;
    KeptEntry earlier;
    KeptEntry given;
    {
        runtime::UniqueLock lock(kept.mutex);
        // Lines another thread is laying out for this project (a view's, made aside as
        // the editor opens) are waited for, not laid out a second time.
        while (kept.holds(project) && kept.entry.making)
            lock.wait(kept.made);
        if (kept.holds(project)) {
            if (!kept.entry.make)
                return kept.entry.lines;
            make = kept.entry.make;
        } else {
            earlier = kept.replace({project, {}, 0, nullptr, true});
            kept.made.notify_all();
        }
    }
    // Made outside the lock, as lines laid out afresh are.
    SharedList<CaptionLine> lines;
    try {
        lines = make ? make() : SharedList<CaptionLine>(captionLines(project));
    } catch (...) {
        runtime::MutexLock lock(kept.mutex);
        if (kept.holds(project) && kept.entry.making)
            given = kept.replace({});
        kept.made.notify_all();
        throw;
    }
    runtime::MutexLock lock(kept.mutex);
    // Kept unless let go of meanwhile (the editor closed) or another project asked about since.
    if (!make) {
        if (kept.holds(project) && kept.entry.making)
            given = kept.replace({project, lines, lines.size(), nullptr});
    } else if (kept.holds(project) && !kept.entry.making) { // not handed over again meanwhile
        given = kept.replace({std::move(kept.entry.project), lines, lines.size(), nullptr});
    }
    kept.made.notify_all();
    return lines;
}

std::optional<SharedList<CaptionLine>> captionLinesAtHand(const EditProject& project)
{
    KeptLines& kept = keptLines();
    {
        runtime::MutexLock lock(kept.mutex);
        if (!kept.holds(project) || kept.entry.making)
            return std::nullopt;
        if (!kept.entry.make)
            return kept.entry.lines;
    }
    return sharedCaptionLines(project);
}

bool captionLinesTakeLong(const EditProject& project)
{
    constexpr std::size_t longFrom = 4000;
    std::size_t words = 0;
    for (const auto& [source, list] : project.transcripts)
        if ((words += list.size()) >= longFrom)
            return true;
    return false;
}

void keepCaptionLines(const EditProject& project, std::size_t count, std::function<SharedList<CaptionLine>()> make)
{
    KeptLines& kept = keptLines();
    KeptEntry given;
    runtime::MutexLock lock(kept.mutex);
    given = kept.replace({project, {}, count, std::move(make)});
    kept.made.notify_all();
}

std::size_t captionLineCount(const EditProject& project)
{
    KeptLines& kept = keptLines();
    {
        runtime::MutexLock lock(kept.mutex);
        if (kept.holds(project) && !kept.entry.making)
            return kept.entry.count;
    }
    return sharedCaptionLines(project).size();
}

void forgetSharedCaptionLines()
{
    KeptLines& kept = keptLines();
    KeptEntry given;
    runtime::MutexLock lock(kept.mutex);
    given = kept.replace({});
    kept.made.notify_all();
}

} // namespace YDVideoEditModel
