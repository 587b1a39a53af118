// Caption settings and retyped caption lines.

#include "edit-model/YDVideoEditModel/edits/CaptionEdits.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QSet>

#include "edit-model/YDVideoEditModel/Text.h"
#include "edit-model/YDVideoEditModel/edits/WordEdits.h"

namespace YDVideoEditModel {

namespace {

constexpr qsizetype longestWord = 100;

// The typed text cut at white space (Qt's spaces are Unicode's White_Space).
std::vector<QString> typedWords(const QString& text)
{
    std::vector<QString> words;
    qsizetype begin = -1;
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

std::vector<WordRun> wordRuns(const EditProject& project, const std::vector<TimelineWord>& words)
{
    std::vector<WordRun> runs;
    QSet<WordKey> seen;
    for (const TimelineWord& word : words) {
        const EditWord* stored = transcriptWord(project, word.source, word.wordIndex);
        if (!stored)
            continue;
        const WordKey key{word.source, word.wordIndex};
        if (seen.contains(key))
            continue;
        seen.insert(key);

        double start = stored->start;
        double end = stored->end;
        const auto clip = std::find_if(project.clips.begin(), project.clips.end(),
                                       [&](const EditClip& candidate) { return candidate.id == word.clipID; });
        if (clip != project.clips.end()) {
            start = std::max(start, clip->inPoint);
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

std::vector<int> wordCountsByDuration(int count, const std::vector<double>& durations)
{
    if (durations.empty())
        return {};
    const double total = std::accumulate(durations.begin(), durations.end(), 0.0);
    std::vector<int> counts;
    counts.reserve(durations.size());
    for (const double duration : durations)
        counts.push_back(total > 0 ? static_cast<int>(std::floor(duration * count / total)) : 0);
    if (static_cast<std::size_t>(count) >= durations.size())
        for (int& each : counts)
            if (each == 0)
                each = 1;

    const auto sum = [&] { return std::accumulate(counts.begin(), counts.end(), 0); };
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
    const std::vector<QString> typed = typedWords(text);
    if (typed.empty())
        throw EditError::emptyText();
    const std::vector<TimelineWord>& shown = line.words;
    EditProject result = project;

    if (typed.size() == shown.size()) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const TimelineWord& word = shown[i];
            if (!transcriptWord(result, word.source, word.wordIndex))
                throw EditError::unknownItem(word.source);
            result.transcripts.mutableWords(word.source)->mutate()[static_cast<std::size_t>(word.wordIndex)].text =
                typed[i];
        }
        return result;
    }

    const std::vector<WordRun> runs = wordRuns(project, shown);
    if (runs.empty())
        throw EditError::unknownItem(shown.empty() ? QUuid::createUuid() : shown.front().source);
    std::vector<double> durations;
    for (const WordRun& run : runs)
        durations.push_back(run.end - run.start);
    const std::vector<int> counts = wordCountsByDuration(static_cast<int>(typed.size()), durations);

    // Each run's new words, timed evenly across the run; the old words lend their
    // styling in order, and only a run's first word may start a line or carry a place.
    std::vector<std::pair<WordRun, std::vector<EditWord>>> replacements;
    std::size_t next = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const WordRun& run = runs[r];
        const int count = counts[r];
        std::vector<EditWord> old;
        if (const TranscriptWords* words = project.transcripts.find(run.source))
            for (int index = run.firstIndex; index <= run.lastIndex; ++index)
                old.push_back((*words)[static_cast<std::size_t>(index)]);
        const double step = (run.end - run.start) / std::max(count, 1);
        std::vector<EditWord> made;
        for (int j = 0; j < count; ++j) {
            EditWord word = static_cast<std::size_t>(j) < old.size() ? old[static_cast<std::size_t>(j)]
                                                                     : EditWord(QString(), 0, 0);
            word.text = typed[next + static_cast<std::size_t>(j)];
            word.start = run.start + step * j;
            word.end = run.start + step * (j + 1);
            if (j >= 1) {
                if (word.lineBreak == WordLineBreak::force)
                    word.lineBreak = WordLineBreak::automatic;
                word.place.reset();
            }
            made.push_back(std::move(word));
        }
        replacements.emplace_back(run, std::move(made));
        next += static_cast<std::size_t>(count);
    }

    // From the highest index down, so that earlier runs of a source keep their indices.
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const auto& a, const auto& b) { return a.first.firstIndex > b.first.firstIndex; });
    for (auto& [run, made] : replacements) {
        TranscriptWords* words = result.transcripts.mutableWords(run.source);
        if (!words)
            throw EditError::unknownItem(run.source);
        auto& list = words->mutate();
        const auto first = list.begin() + run.firstIndex;
        list.erase(first, list.begin() + run.lastIndex + 1);
        list.insert(list.begin() + run.firstIndex, std::make_move_iterator(made.begin()),
                    std::make_move_iterator(made.end()));
    }
    return result;
}

} // namespace YDVideoEditModel
