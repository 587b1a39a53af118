#pragma once
// A press held still: begins once the left button has been down on the view for the
// minimum duration (0.5 s unless set) without moving further than the allowance (10
// points), reports `ended` on the release that follows, and fails when the press moves
// too far or ends sooner. It only watches: the view (a control, say) still gets the
// press, its moves and its release, so a view that opens something on `began` ends its
// own tracking there. Once per press, however long it is held.
//
//   auto* hold = new ui::LongPressGestureRecognizer(tile, [tile](ui::GestureRecognizer& r) {
//       if (r.state() == ui::GestureRecognizer::State::began) tile->open();
//   });
//   hold->setMinimumPressDuration(0.4);
//
// Time is the frame clock's (`ui::FrameClock::shared().now()`, which tests move with a
// manual time source); a timer checks the deadline, and tests call `fireIfDue()` after
// moving the clock. Main thread.

#include "platform/ui/Gestures.h"

#include <QTimer>

#include <optional>

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    explicit LongPressGestureRecognizer(QWidget* view, std::function<void(GestureRecognizer&)> action = {});

    double minimumPressDuration() const { return duration_; }
    void setMinimumPressDuration(double seconds) { duration_ = seconds; }
    double allowableMovement() const { return allowance_; }
    void setAllowableMovement(double points) { allowance_ = points; }

    // Begins the gesture when a press is held and its time has come.
    void fireIfDue();
    // A press is held and the gesture has not begun.
    bool isWaiting() const { return deadline_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopWaiting();

    double duration_ = 0.5;
    double allowance_ = 10;
    QPointF start_;
    std::optional<double> deadline_;
    bool began_ = false;
    QTimer timer_;
};

} // namespace ui
