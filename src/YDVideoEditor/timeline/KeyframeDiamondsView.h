#pragma once
// KeyframeDiamondsView: the diamonds of a selected item's keyframes, drawn over a clip
// block or chip. `span` is the project time the host's width covers; the keyframe
// being edited is drawn larger in the accent colour. Main thread only.

#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/nodes/Node.h"

#include <optional>
#include <utility>
#include <vector>

namespace YDVideoEditor {

// A keyframe as the timeline shows it: its place in the item's keyframe list and its
// project time.
struct KeyframeMark {
    int index = 0;
    double time = 0;

    bool operator==(const KeyframeMark&) const = default;
};

class KeyframeDiamondsView : public ui::Node {
public:
    explicit KeyframeDiamondsView(EditorTheme theme);
    // Sets the frame the marks span (the owner's bounds); the diamonds at its ends stand
    // half out of it.
    void setBox(const QRectF& frame);

    const std::vector<KeyframeMark>& marks() const { return marks_; }
    std::pair<double, double> span() const { return span_; }
    void update(std::vector<KeyframeMark> marks, std::pair<double, double> span);
    // (time, x) of every mark, x in the view's coordinates.
    std::vector<std::pair<double, double>> positions() const;

    std::optional<int> highlighted() const { return highlighted_; }
    void setHighlighted(std::optional<int> index);

private:
    void drawMarks(QPainter& painter);

    EditorTheme theme_;
    // Draws the diamonds in this view's coordinates over a frame that reaches as far as
    // they do, so a diamond standing out of the view is repainted with it.
    ui::Node* marksNode_ = nullptr;
    std::vector<KeyframeMark> marks_;
    std::pair<double, double> span_{0, 0};
    std::optional<int> highlighted_;
};

} // namespace YDVideoEditor
