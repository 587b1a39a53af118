#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"

#include <algorithm>
#include <limits>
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
    explicit LineBuilder(const CaptionLook& look)
        : look_(look)
    {
    }

    void add(TimelineWord word)
    {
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
                    recorded_.push_back({std::move(open_), pendingBreak_});
                    open_.clear();
                    length_ = 0;
                }
            }
            length_ = open_.empty() ? wordLength : length_ + 1 + wordLength;
            open_.push_back(std::move(word));
            // A pending break that found no open line to close is dropped.
            pendingBreak_.reset();
        }
        // Hidden and skipped words count too: a hidden word inside a pause shortens it.
        latestEnd_ = std::max(latestEnd_, wordEnd);
    }

    std::vector<CaptionLine> finish()
    {
        constexpr double tolerance = EditLimits::timeTolerance;
        if (!open_.empty())
            recorded_.push_back({std::move(open_), pendingBreak_});
        std::vector<CaptionLine> result;
        result.reserve(recorded_.size());
        for (std::size_t k = 0; k < recorded_.size(); ++k) {
            RecordedLine& line = recorded_[k];
            const double start = line.words.front().start;
            double end = line.words.back().end;
            std::optional<double> boundary = line.pendingBreak;
            if (k + 1 < recorded_.size()) {
                const double next = recorded_[k + 1].words.front().start;
                boundary = boundary ? std::min(*boundary, next) : next;
            }
            if (boundary && end <= *boundary && *boundary - end < holdGap - tolerance)
                end = *boundary;
            result.push_back({std::move(line.words), start, end});
        }
        return result;
    }

private:
    const CaptionLook& look_;
    std::vector<RecordedLine> recorded_;
    std::vector<TimelineWord> open_;
    qsizetype length_ = 0;
    std::optional<double> pendingBreak_;
    double latestEnd_ = std::numeric_limits<double>::lowest();
};

} // namespace

std::vector<CaptionLine> lines(std::span<const TimelineWord> words, const CaptionLook& look)
{
    LineBuilder builder(look);
    for (const TimelineWord& word : words)
        builder.add(word);
    return builder.finish();
}

} // namespace CaptionLayout

std::vector<CaptionLine> captionLines(const EditProject& project)
{
    // Each word goes straight into its line: the timeline's whole word list is never held.
    CaptionLayout::LineBuilder builder(project.captions.look);
    forEachTimelineWord(project, [&](TimelineWord&& word) { builder.add(std::move(word)); });
    return builder.finish();
}

namespace {

struct KeptLines {
    runtime::Mutex mutex;
    std::optional<EditProject> project TOVO_GUARDED_BY(mutex);
    SharedList<CaptionLine> lines TOVO_GUARDED_BY(mutex);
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
    {
        // Equal projects mostly share their lists, which then compare at once.
        runtime::MutexLock lock(kept.mutex);
        if (kept.project && *kept.project == project)
            return kept.lines;
    }
    SharedList<CaptionLine> lines(captionLines(project));
    runtime::MutexLock lock(kept.mutex);
    kept.project = project;
    kept.lines = lines;
    return lines;
}

void forgetSharedCaptionLines()
{
    KeptLines& kept = keptLines();
    std::optional<EditProject> project;
    SharedList<CaptionLine> lines;
    {
        runtime::MutexLock lock(kept.mutex);
        project.swap(kept.project);
        std::swap(lines, kept.lines);
    }
    // Released outside the lock: the last holder frees every word.
}

} // namespace YDVideoEditModel
