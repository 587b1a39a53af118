#include "edit-model/YDVideoEditModel/CaptionLines.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "edit-model/YDVideoEditModel/EditLimits.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/Text.h"
#include "platform/json/Graphemes.h"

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

} // namespace

std::vector<CaptionLine> lines(std::span<const TimelineWord> words, const CaptionLook& look)
{
    constexpr double tolerance = EditLimits::timeTolerance;
    std::vector<RecordedLine> recorded;
    std::vector<TimelineWord> open;
    qsizetype length = 0;
    std::optional<double> pendingBreak;
    double latestEnd = std::numeric_limits<double>::lowest();

    for (const TimelineWord& word : words) {
        const bool hidden = word.word.hidden;
        const bool skipped = !hidden && look.hideFillers && isFillerWord(word.text);
        if (hidden) {
            if (word.word.lineBreak == WordLineBreak::force && !pendingBreak)
                pendingBreak = word.start;
        } else if (!skipped) {
            const qsizetype wordLength = json::graphemeCount(word.text);
            if (!open.empty()) {
                const TimelineWord& last = open.back();
                const qsizetype withWord = length + 1 + wordLength;
                bool pacingBreak = false;
                switch (word.word.lineBreak) {
                case WordLineBreak::force: pacingBreak = true; break;
                case WordLineBreak::never: pacingBreak = false; break;
                case WordLineBreak::automatic:
                    pacingBreak = endsSentence(last.text) || word.start - latestEnd >= pauseGap - tolerance
                                  || pacingBreaks(look.pacing, open.size(), withWord);
                    break;
                }
                if (pacingBreak || pendingBreak || isSuper(word) || isSuper(last)) {
                    recorded.push_back({std::move(open), pendingBreak});
                    open.clear();
                    length = 0;
                }
            }
            length = open.empty() ? wordLength : length + 1 + wordLength;
            open.push_back(word);
            // A pending break that found no open line to close is dropped.
            pendingBreak.reset();
        }
        // Hidden and skipped words count too: a hidden word inside a pause shortens it.
        latestEnd = std::max(latestEnd, word.end);
    }
    if (!open.empty())
        recorded.push_back({std::move(open), pendingBreak});

    std::vector<CaptionLine> result;
    result.reserve(recorded.size());
    for (std::size_t k = 0; k < recorded.size(); ++k) {
        RecordedLine& line = recorded[k];
        const double start = line.words.front().start;
        double end = line.words.back().end;
        std::optional<double> boundary = line.pendingBreak;
        if (k + 1 < recorded.size()) {
            const double next = recorded[k + 1].words.front().start;
            boundary = boundary ? std::min(*boundary, next) : next;
        }
        if (boundary && end <= *boundary && *boundary - end < holdGap - tolerance)
            end = *boundary;
        result.push_back({std::move(line.words), start, end});
    }
    return result;
}

} // namespace CaptionLayout

std::vector<CaptionLine> captionLines(const EditProject& project)
{
    return CaptionLayout::lines(timelineWords(project), project.captions.look);
}

} // namespace YDVideoEditModel
