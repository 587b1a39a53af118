#pragma once
// Captions are shown one line at a time: the timeline words grouped into lines under
// the caption look's pacing and each word's own choices (hidden, forced or forbidden
// break, super emphasis). Derived afresh from the words on every call.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QString>

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "edit-model/YDVideoEditModel/values/SharedList.h"

namespace YDVideoEditModel {

struct EditProject;

struct CaptionLine {
    std::vector<TimelineWord> words; // the visible words, in timeline order; never empty
    double start = 0;                // the first word's start
    double end = 0;                  // the last word's end, or held up to the next boundary

    // A line of one super-emphasised word, drawn larger (CaptionLayout::superScale).
    bool isSuperWord() const;
    // The first word's own caption place.
    std::optional<CaptionPlace> place() const;

    bool operator==(const CaptionLine&) const = default;
};

// A line shows until its end: lists of lines can skip those that end before a time.
inline double sharedListReach(const CaptionLine& line)
{
    return line.end;
}

namespace CaptionLayout {

// A pause this long between words starts a new line.
inline constexpr double pauseGap = 0.5;
// A line is held up to the next boundary when that is closer than this, so short gaps
// between lines do not flash an empty caption.
inline constexpr double holdGap = 0.3;
// The font size factor of a super-word line.
inline constexpr double superScale = 1.6;

// Groups `words` (in timeline order) into lines.
std::vector<CaptionLine> lines(std::span<const TimelineWord> words, const CaptionLook& look);

// A list of timeline words laid out in lines, kept with where each line starts in it, so
// that a change of a few of its words lays out again only the lines about them: from the
// line before the change until a line starts where it started before, in the same state
// (the latest end heard and a pending break). What it gives is what `lines` gives for
// the changed list. Made once (as `lines` costs); a change then costs the lines it
// touches. Immutable; any thread.
//
//     LaidOutWords laidOut(timelineWords(project), project.captions.look);
//     const auto relaid = laidOut.relaid({.first = 40, .count = 3, .words = typed});
//     // relaid.lines stand for lines relaid.first ... relaid.first + relaid.replaced - 1
class LaidOutWords {
public:
    LaidOutWords(std::vector<TimelineWord> words, const CaptionLook& look);

    const std::vector<TimelineWord>& words() const { return words_; }
    const SharedList<CaptionLine>& lines() const { return lines_; }
    const CaptionLook& look() const { return look_; }
    // The position in words() of line `index`'s first word.
    std::size_t lineStart(std::size_t index) const { return starts_[index].position; }

    // Words of `source` after transcript index `after` renumbered by `by` (the words a
    // retype added or took out before them).
    struct IndexShift {
        QUuid source;
        int after = 0;
        int by = 0;
        bool operator==(const IndexShift&) const = default;
    };
    // Words [first, first + count) replaced by `words`; the later words renumbered by
    // `shifts`.
    struct Change {
        std::size_t first = 0;
        std::size_t count = 0;
        std::vector<TimelineWord> words;
        std::vector<IndexShift> shifts;

        // A word kept from before the change, with its index after it.
        void renumber(TimelineWord& word) const;
    };
    // The changed list's lines from `first` on, in place of `replaced` of the kept lines;
    // the lines after those are the kept ones (renumbered by the change's shifts).
    struct Relaid {
        std::size_t first = 0;
        std::size_t replaced = 0;
        std::vector<CaptionLine> lines;
        std::size_t lineCount = 0; // of the changed list
    };
    Relaid relaid(const Change& change) const;
    // All lines of the changed list: the kept ones sharing what did not change.
    SharedList<CaptionLine> linesAfter(const Change& change, const Relaid& relaid) const;
    // The same from the kept lines renumbered by the change's shifts (`renumbered`), which
    // changes that shift alike share: a change then costs the lines it lays out again.
    static SharedList<CaptionLine> linesAfter(SharedList<CaptionLine> renumbered, const Relaid& relaid);
    // Every kept line with its words renumbered by `shifts`; the lines that hold no
    // renumbered word are shared, and each chunk of the others is renumbered when first
    // read (SharedList::mappedLazily). In the kept lines' chunks, of their lineage: renumbering
    // keeps every line's times, so lists renumbered otherwise compare by times unread
    // (SharedList::alikeAtEnds).
    SharedList<CaptionLine> renumbered(const std::vector<IndexShift>& shifts) const;

private:
    // Where a line starts, and the layout's state as its first word came.
    struct LineStart {
        std::size_t position = 0;
        double latestEndBefore = 0;
        std::optional<double> pendingBefore; // the break pending as the word came
    };
    std::vector<TimelineWord> words_;
    CaptionLook look_;
    SharedList<CaptionLine> lines_;
    std::vector<LineStart> starts_;
};

inline bool endsSentence(const QString& text)
{
    return YDVideoEditModel::endsSentence(text);
}

} // namespace CaptionLayout

// The lines of the project's own timeline words under its caption look.
std::vector<CaptionLine> captionLines(const EditProject& project);
// The same lines handed to `take` one by one, in order, each once the line after it has
// begun: only the line being laid out is held, whatever the timeline's length.
void forEachCaptionLine(const EditProject& project, const std::function<void(CaptionLine&&)>& take);
// The same lines, shared: the answer for the project last asked about is kept (with that
// project, whose lists it shares), so the views that show one project state in turn (the
// timeline, the preview's caption track) work its lines out once. A project unequal to
// the kept one, as after any edit, is worked out afresh. Any thread.
SharedList<CaptionLine> sharedCaptionLines(const EditProject& project);
// The same lines when they are at hand: kept for `project`, or handed over for it (then
// made from what was handed over). None when they would have to be laid out, or another
// thread is laying them out. Any thread.
std::optional<SharedList<CaptionLine>> captionLinesAtHand(const EditProject& project);
// Whether laying out the project's lines takes long enough to leave to a worker: its
// transcripts hold thousands of words (about a millisecond a 4,000).
bool captionLinesTakeLong(const EditProject& project);
// Hands over the lines of `project` worked out another way (a retype's, from the lines
// of the project it retyped), so that sharedCaptionLines gives them for it as they are:
// `make` gives them when they are first asked for, and must give what
// captionLines(project) gives; `count` is how many there are. Any thread.
void keepCaptionLines(const EditProject& project, std::size_t count,
                      std::function<SharedList<CaptionLine>()> make);
// How many lines sharedCaptionLines(project) gives: without making them, for lines handed
// over to be made. Any thread.
std::size_t captionLineCount(const EditProject& project);
// Lets go of the kept project and its lines, so an editor that closes (a sign-out, a
// deleted account) leaves none of its words behind in memory. Any thread.
void forgetSharedCaptionLines();

} // namespace YDVideoEditModel
