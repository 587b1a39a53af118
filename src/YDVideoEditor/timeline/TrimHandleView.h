#pragma once
// TrimHandleView: one of the two handles on either side of the selected clip block. It
// takes presses in a touch rectangle wider than itself (44 pt outward and `inwardReach`
// over the clip, 6 pt above and below), shows a shade while the pointer hovers, and is
// an adjustable screen-reader element whose steps lengthen (+1) or shorten (−1) the clip
// at its edge. Main thread only.
//
//     handle->inwardReach = 8;
//     handle->onAdjust = [](double step) { ... };

#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/nodes/Node.h"

#include <functional>

namespace YDVideoEditor {

class TrimHandleView : public ui::Node {
public:
    enum class Edge { leading, trailing };

    TrimHandleView(Edge edge, EditorTheme theme);
    void setUp();

    Edge edge() const { return edge_; }
    // How far the touch rectangle reaches into the clip; written by the owner's layout.
    double inwardReach = 0;
    std::function<void(double step)> onAdjust;
    ui::Node* hoverShade() const { return hoverShade_; }

    // The touch rectangle in the parent's coordinates.
    QRectF touchRect() const;
    bool pointInside(const QPointF& point) const override;
    void adjust(double step);

    // Writes the gesture log's lines for a press on the handle.
    void logPressed(const QString& inputDescription) const;
    void logLetGo() const;
    void logTakenByGesture() const;

protected:
    void draw(QPainter& painter) override;

private:
    QString edgeWord() const;

    Edge edge_;
    EditorTheme theme_;
    ui::Node* hoverShade_ = nullptr;
    QImage grip_;
};

} // namespace YDVideoEditor
