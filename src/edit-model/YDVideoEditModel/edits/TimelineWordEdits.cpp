/*
 * Edits transcript words picked by where they are heard on the timeline, and returns the outcome
 * as a new project while the input stays as it was. A timeline word serves as an address: its
 * source and word index find the transcript word, and its clip and audio item find the heard
 * stretch that bounds a retiming. Place and single break edits go to setWordPlace and
 * setWordLineBreak, while deleting and retiming copy the project and write words through
 * changeWord. The words passed in may carry old times, since retiming reads the current ones from
 * the project.
 */
#include "edit-model/YDVideoEditModel/edits/TimelineWordEdits.h"

#include <algorithm>

#include <QSet>

#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel {

namespace {

const TranscriptWords& transcriptHolding(const EditProject& project, const QUuid& source, int index)
{
    const TranscriptWords* words = project.transcripts.find(source);
    if (!words || index < 0 || static_cast<std::size_t>(index) >= words->size())
        throw EditError::unknownWord();
    return *words;
}

// Changes a copy of the word and stores it back whole with set. A missing source or index is
// skipped silently, where transcriptHolding throws, so a caller that must report a lost word has
// to check first.
template <typename Change>
void changeWord(EditProject& project, const QUuid& source, int index, Change&& change)
{
    TranscriptWords* words = project.transcripts.mutableWords(source);
    if (!words || index < 0 || static_cast<std::size_t>(index) >= words->size())
        return;
    EditWord word = (*words)[static_cast<std::size_t>(index)];
    change(word);
    words->set(static_cast<std::size_t>(index), std::move(word));
}

// The word, its neighbours' bounds and the stretch its span lets be heard.
struct WordRoom {
    EditWord word;
    double previousEnd;   // 0 for the first word
    std::optional<double> nextStart;
    HeardSpan span;
};

WordRoom roomOf(const EditProject& project, const TimelineWord& placed)
{
    const TranscriptWords& words = transcriptHolding(project, placed.source, placed.wordIndex);
    const std::optional<HeardSpan> span = heardSpan(project, placed);
    if (!span)
        throw EditError::unknownWord();
    const auto index = static_cast<std::size_t>(placed.wordIndex);
    return WordRoom{words[index], index > 0 ? words[index - 1].end : 0,
                    index + 1 < words.size() ? std::optional(words[index + 1].start) : std::nullopt, *span};
}

// Clamping can push a bound against the drag, and that counts as no move. With a start of 5, an
// upper limit of 4.9 and a delta of 1, the clamp gives 4.9, which is below 5, so the start stays.
bool movesWithDelta(double moved, double from, double delta)
{
    return delta < 0 ? moved < from : moved > from;
}

} // namespace

std::vector<EmphasisWord> emphasisWords(const EditProject& project)
{
    std::vector<EmphasisWord> offered;
    QSet<WordKey> seen;
    for (const TimelineWord& word : timelineWords(project)) {
        // Keyed by transcript position, not text: a word played by two clips is offered once,
        // while the same text spoken twice is offered twice.
        const WordKey key{word.source, word.wordIndex};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        offered.push_back({word.source, word.wordIndex, word.text});
    }
    return offered;
}

bool isSamePlacedWord(const TimelineWord& a, const TimelineWord& b)
{
    return a.clipID == b.clipID && a.audioID == b.audioID && a.source == b.source && a.wordIndex == b.wordIndex;
}

EditProject placeCaptionLine(const EditProject& project, std::span<const TimelineWord> line,
                             const std::optional<CaptionPlace>& place)
{
    if (line.empty())
        throw EditError::unknownWord();
    return setWordPlace(project, line.front().source, line.front().wordIndex, place);
}

EditProject breakCaptionLine(const EditProject& project, const TimelineWord& word)
{
    return setWordLineBreak(project, word.source, word.wordIndex, WordLineBreak::force);
}

EditProject joinCaptionLine(const EditProject& project, std::span<const TimelineWord> line)
{
    if (line.empty())
        throw EditError::unknownWord();
    return setWordLineBreak(project, line.front().source, line.front().wordIndex, WordLineBreak::never);
}

EditProject deleteCaptionLine(const EditProject& project, std::span<const TimelineWord> line,
                              std::span<const TimelineWord> nextLine, VideoEditorFeatures features)
{
    if (line.empty())
        throw EditError::unknownWord();
    // The line as the editor shows it: on the timeline of the project reduced to its features.
    const std::vector<TimelineWord> shown = timelineWords(project.limitedToFeatures(features));
    const auto first = std::find_if(shown.begin(), shown.end(),
                                    [&](const TimelineWord& word) { return isSamePlacedWord(word, line.front()); });
    if (first == shown.end())
        throw EditError::unknownWord();
    // Searched from the first word on, so a line whose last word now comes before its first counts
    // as gone.
    const auto last = std::find_if(first, shown.end(),
                                   [&](const TimelineWord& word) { return isSamePlacedWord(word, line.back()); });
    if (last == shown.end())
        throw EditError::unknownWord();

    // The reduced timeline only picks the words; the edit goes to a copy of the full project.
    // Hiding is stored on the transcript word, so one that plays in several places is hidden in
    // all of them.
    EditProject result = project;
    for (auto word = first; word <= last; ++word)
        changeWord(result, word->source, word->wordIndex, [](EditWord& w) { w.hidden = true; });
    // Forced breaks keep the lines before and after the deleted one from running into it.
    const auto force = [](EditWord& w) { w.lineBreak = WordLineBreak::force; };
    changeWord(result, line.front().source, line.front().wordIndex, force);
    if (!nextLine.empty())
        changeWord(result, nextLine.front().source, nextLine.front().wordIndex, force);
    return result;
}

EditProject moveWordStart(const EditProject& project, const TimelineWord& placed, double delta)
{
    const WordRoom room = roomOf(project, placed);
    const double heardStart = room.span.heard.lowerBound;
    const double heardEnd = room.span.heard.upperBound;
    // A word may begin before its heard stretch, so the move is measured from the first moment
    // heard. With a word from 3.8, a stretch from 4 and speed 1, a delta of 0.5 gives 4.5, not
    // 4.3.
    const double start = std::max(room.word.start, heardStart);
    // Where the previous word already overlaps this one, the current start is the limit, so the
    // word can't move earlier but isn't pushed later either.
    const double lower = std::max(heardStart, std::min(start, room.previousEnd));
    // Keeps the midpoint at or before the heard end, where the timeline still places the word.
    const double upper = std::min(2 * heardEnd - room.word.end, room.word.end - minimumWordLength);
    if (lower > upper)
        return project;
    // Word times are source seconds and delta is timeline seconds: at speed 2, a delta of 0.5
    // moves the start by 1.
    const double moved = std::min(upper, std::max(lower, start + room.span.speed * delta));
    if (!movesWithDelta(moved, start, delta))
        return project;
    EditProject result = project;
    changeWord(result, placed.source, placed.wordIndex, [&](EditWord& w) { w.start = moved; });
    return result;
}

EditProject moveWordEnd(const EditProject& project, const TimelineWord& placed, double delta)
{
    const WordRoom room = roomOf(project, placed);
    const double heardStart = room.span.heard.lowerBound;
    const double heardEnd = room.span.heard.upperBound;
    const double end = std::min(room.word.end, heardEnd);
    const double nextStart = room.nextStart.value_or(heardEnd);
    // Keeps the midpoint at or after the heard start.
    const double lower = std::max(room.word.start + minimumWordLength, 2 * heardStart - room.word.start);
    // An existing overlap with the next word is kept but can't grow: with an end of 9, a next
    // start of 8.5 and a heard end of 10, the limit is 9.
    const double upper = std::min(heardEnd, std::max(end, nextStart));
    if (lower > upper)
        return project;
    const double moved = std::max(lower, std::min(upper, end + room.span.speed * delta));
    if (!movesWithDelta(moved, end, delta))
        return project;
    EditProject result = project;
    changeWord(result, placed.source, placed.wordIndex, [&](EditWord& w) { w.end = moved; });
    return result;
}

EditProject retimeCaptionLine(const EditProject& project, std::span<const TimelineWord> line,
                              std::span<const TimelineWord> nextLine, double startDelta, double endDelta)
{
    if (line.empty())
        throw EditError::unknownWord();
    EditProject result = project;
    if (startDelta != 0)
        result = moveWordStart(result, line.front(), startDelta);
    // Works on the result of the start move, so in a line of one word the minimum length is
    // measured from the new start.
    if (endDelta != 0)
        result = moveWordEnd(result, line.back(), endDelta);
    // When neither bound had room to move, the breaks are left unpinned too.
    if (result == project)
        return project;

    // Only automatic breaks become forced; a word set to never start a line keeps that choice.
    const auto pin = [](EditWord& w) {
        if (w.lineBreak == WordLineBreak::automatic)
            w.lineBreak = WordLineBreak::force;
    };
    if (startDelta != 0)
        changeWord(result, line.front().source, line.front().wordIndex, pin);
    if (endDelta != 0 && !nextLine.empty())
        changeWord(result, nextLine.front().source, nextLine.front().wordIndex, pin);
    return result;
}

} // namespace YDVideoEditModel
