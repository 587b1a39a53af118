#pragma once
// FeedbackMarkup: the markup screen's editing state: the committed marks (oldest first),
// the chosen tool and ink, and the mark the current drag draws. The screen starts a drag
// by setting `drawing` to a mark of the current tool and ink at [p, p]; later tool and
// ink changes leave that mark alone. A plain value; any thread.
//
//   markup.drawing = FeedbackMark{markup.tool, markup.ink, {p, p}};
//   markup.extend(q);
//   markup.finishDrawing();   // committed when it counts as a mark

#include "Pellora/feedback/FeedbackMark.h"

#include <optional>
#include <vector>

namespace Pellora {

struct FeedbackMarkup {
    std::vector<FeedbackMark> marks;
    FeedbackMark::Tool tool = FeedbackMark::Tool::circle;
    FeedbackMark::Ink ink = FeedbackMark::Ink::red;
    std::optional<FeedbackMark> drawing;

    // The committed marks, then the one being drawn.
    std::vector<FeedbackMark> visibleMarks() const;
    // A pen drawing takes the point; a circle or arrow moves its end to it.
    void extend(QPointF point);
    // Commits a pen drawing, or a circle or arrow whose ends differ; the drawing ends
    // either way.
    void finishDrawing();

    bool operator==(const FeedbackMarkup&) const = default;
};

} // namespace Pellora
