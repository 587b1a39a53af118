#pragma once
// The snapping switch's round button at the leading end of the timeline header. Its
// press area reaches 8 pt beyond its left, right and top sides (not below, where the
// timeline starts), and a press that travels more than 10 pt stops tracking without
// firing, so a swipe that starts on it (to scroll the timeline) never toggles. Main
// thread only.
//
//     auto* button = new TimelineMagnetButton(theme, header);
//     button->addAction(ui::ControlEvent::primaryActionTriggered, [] { ... });

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"

namespace YDVideoEditor {

class TimelineMagnetButton : public EditorButton {
public:
    explicit TimelineMagnetButton(EditorTheme theme, QWidget* parent = nullptr);

    bool pointInside(const QPointF& point) const override;
    // Where the current press began, in the button's coordinates.
    QPointF touchStart() const { return touchStart_; }

protected:
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
    QPointF touchStart_;
};

} // namespace YDVideoEditor
