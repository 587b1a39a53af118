#pragma once
// The transcript words as they are heard on the timeline: which words each clip plays,
// at which timeline times, and from which source and audio item. Captions, the script,
// emphasis and the renderer all read words through here. Derived on demand.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QString>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditWord.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/Transcripts.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

struct EditProject;

struct TimelineWord {
    QString text;
    double start = 0; // timeline seconds, held inside the stretch that plays the word
    double end = 0;   // never before start
    int clipIndex = 0;
    QUuid clipID;
    QUuid source;                 // whose transcript holds the word
    int wordIndex = 0;            // position in that transcript
    std::optional<QUuid> audioID; // the audio item heard; none: the clip's own sound
    EditWord word;                // the transcript word with all its caption choices

    TimelineWord() = default;
    TimelineWord(QString text, double start, double end, int clipIndex, QUuid clipID, QUuid source, int wordIndex,
                 std::optional<QUuid> audioID, EditWord word);
    // A word of the clip's own sound with a plain transcript word of the same text and times.
    TimelineWord(QString text, double start, double end, int clipIndex, QUuid clipID, QUuid source, int wordIndex);

    // The texts joined by single spaces.
    static QString joinedText(std::span<const TimelineWord> words);
    // Whether both lists name the same transcript words through the same clips and audio
    // items, whatever their times.
    static bool sameWords(std::span<const TimelineWord> a, std::span<const TimelineWord> b);

    bool operator==(const TimelineWord&) const = default;
};

// A source's words ordered by midpoint (equal midpoints in transcript order), for
// finding the words of a stretch of source time with a binary search.
struct MidpointIndex {
    struct Entry {
        double midpoint; // (start + end) / 2, source seconds
        int index;       // position in the transcript
    };
    std::vector<Entry> entries;

    static MidpointIndex fromWords(const TranscriptWords& words);
    // fromWords, made once per word list: kept (per thread) while the list is unchanged.
    static std::shared_ptr<const MidpointIndex> shared(const TranscriptWords& words);
    // The index of a source's words; an empty one when it has none.
    static std::shared_ptr<const MidpointIndex> of(const EditProject& project, const QUuid& source);

    // Whether a word's midpoint lies in `range` (inclusive).
    bool hasWordsWithin(ClosedRange<double> range) const;
};

// Whether `source` has a transcript word whose midpoint lies in `range` (inclusive):
// whether a clip or line of that source over that range holds a word.
bool hasWordsWithin(const EditProject& project, const QUuid& source, ClosedRange<double> range);

// The words heard on the timeline, placement by placement. A muted clip under audio
// items with transcripts shows the items' words instead of its own (unless captions
// follow the clips). One transcript word may be listed more than once.
std::vector<TimelineWord> timelineWords(const EditProject& project);
// The same words handed out one by one, in the same order, for a caller that keeps them
// in a shape of its own (the caption lines) and need not hold the whole list at once.
void forEachTimelineWord(const EditProject& project, const std::function<void(TimelineWord&&)>& take);

// Word `index` of a clip's source as the clip plays it (a word whose midpoint lies
// within the clip's in and out points): its timeline times held inside the clip's
// stretch, as timelineWords gives it.
TimelineWord clipWord(const ClipPlacement& placement, const EditWord& word, int index);

// The same walk with every clip's own words; audio items are ignored.
std::vector<TimelineWord> clipWords(const EditProject& project);

// Where one word of clipWords plays, without its text and caption choices: what the
// script's readings and the punch-in pass need, small enough to make on every tap.
struct ClipWordSpan {
    double start = 0; // timeline seconds
    double end = 0;
    int clipIndex = 0;
    int wordIndex = 0; // position in the source's transcript
    QUuid source;
    bool operator==(const ClipWordSpan&) const = default;
};

// clipWords as spans: the same words in the same order with the same times.
std::vector<ClipWordSpan> clipWordSpans(const EditProject& project);
// The same spans, made once per edit: kept (per thread, for the last few edits) while
// the clips' sources, in and out points and speeds and the transcripts' words are
// unchanged, so every reading of one edit shares them.
std::shared_ptr<const std::vector<ClipWordSpan>> sharedClipWordSpans(const EditProject& project);

// Whether timelineWords takes `placement`'s words from audio items.
bool hasAudioItemWords(const EditProject& project, const ClipPlacement& placement);

// The source range whose words a span lists, and its speed.
struct HeardSpan {
    ClosedRange<double> heard;
    double speed = 1;
};

// The heard range and speed of the span that produced `word`; none when its clip is
// gone or its audio item no longer lends the clip words.
std::optional<HeardSpan> heardSpan(const EditProject& project, const TimelineWord& word);

// A hesitation sound such as "umm" or "uhhh" (case, punctuation and repeated letters
// aside).
bool isFillerWord(const QString& text);

// Whether the text ends a sentence: ".", "?", "!" or "…" before any closing quotes and
// brackets.
bool endsSentence(const QString& text);

} // namespace YDVideoEditModel
