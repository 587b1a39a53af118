#pragma once
// The caption screens' edits: the caption settings, and retyping one caption line, which
// writes the typed words back into the transcripts the line was built from. Each returns
// a changed copy of the project or throws EditError.

#include <optional>
#include <vector>

#include <QString>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditCaptions.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel {

// Consecutive transcript words of one source that one clip plays inside a caption line.
struct WordRun {
    QUuid source;
    QUuid clipID;
    int firstIndex = 0; // in the source's transcript
    int lastIndex = 0;
    double start = 0; // source seconds: the first word's start, not before the clip's in point
    double end = 0;   // the latest word end, each cut to the clip's out point; never before start

    bool operator==(const WordRun&) const = default;
};

// The settings with the look normalized and the block's position, x, width and size
// clamped to their ranges. Never throws.
EditProject setCaptions(const EditProject& project, const EditCaptions& captions);

// Writes the typed text (cut into words at white space, each at most 100 characters)
// into the transcript words the line shows. The same number of words only changes the
// texts; another number spreads the typed words over the line's runs by how long each
// is spoken, timed evenly inside their run. Throws emptyText for a text without words
// and unknownItem (a source id) when the line's words are not in the transcripts.
EditProject retypingCaptionLine(const EditProject& project, const CaptionLine& line, const QString& text);

// The same retype, and which transcript words it replaced: for each run, `count` words
// from `firstIndex` of its source in place of its own (the runs that kept their number
// of words first taking only their texts). A caller that keeps the lines of the project
// before lays out only those about the replaced words.
struct RetypedLine {
    struct Replaced {
        WordRun run;
        int count = 0; // the words in the run's place (from run.firstIndex)
    };
    EditProject project;
    std::vector<Replaced> replaced; // in the order of the line's words
};
RetypedLine retypedCaptionLine(const EditProject& project, const CaptionLine& line, const QString& text);

// What a retype changed in the timeline words of the project it retyped: `words` are
// `timelineWords(before)` (before reduced as the caller shows it), `after` the retyped
// project reduced alike, `near` a position in `words` at or before the retyped line's
// first word. The change of `words` that makes them `timelineWords(after)`; none when the
// retype reaches words a change of one stretch cannot say (words an audio item lends, a
// stretch of a source that another clip or an audio item also plays, words out of
// order), and the words must be worked out anew.
std::optional<CaptionLayout::LaidOutWords::Change> retypeChange(const std::vector<TimelineWord>& words,
                                                                std::size_t near, const EditProject& before,
                                                                const EditProject& after,
                                                                const std::vector<RetypedLine::Replaced>& replaced);

// The runs of the words, in their order. A word already taken by an earlier one, or not
// in the transcripts, adds nothing; a run never spans two clips or two sources.
std::vector<WordRun> wordRuns(const EditProject& project, const std::vector<TimelineWord>& words);

// `count` words shared over runs in proportion to their durations, summing to `count`;
// every run gets at least one when there are words enough.
std::vector<int> wordCountsByDuration(int count, const std::vector<double>& durations);

} // namespace YDVideoEditModel
