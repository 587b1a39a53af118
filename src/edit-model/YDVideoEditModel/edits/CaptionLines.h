#pragma once
// Captions are shown one line at a time: the timeline words grouped into lines under
// the caption look's pacing and each word's own choices (hidden, forced or forbidden
// break, super emphasis). Derived afresh from the words on every call.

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

inline bool endsSentence(const QString& text)
{
    return YDVideoEditModel::endsSentence(text);
}

} // namespace CaptionLayout

// The lines of the project's own timeline words under its caption look.
std::vector<CaptionLine> captionLines(const EditProject& project);
// The same lines, shared: the answer for the project last asked about is kept (with that
// project, whose lists it shares), so the views that show one project state in turn (the
// timeline, the preview's caption track) work its lines out once. A project unequal to
// the kept one, as after any edit, is worked out afresh. Any thread.
SharedList<CaptionLine> sharedCaptionLines(const EditProject& project);
// Lets go of the kept project and its lines, so an editor that closes (a sign-out, a
// deleted account) leaves none of its words behind in memory. Any thread.
void forgetSharedCaptionLines();

} // namespace YDVideoEditModel
