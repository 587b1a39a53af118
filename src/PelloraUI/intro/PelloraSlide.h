#pragma once
// PelloraSlide: the gesture controller of a slide-over pager: a horizontal pan drags the
// over page in from the left edge or pushes it back, following the pointer with the
// pager's progress; on release the pager settles on one side with a spring carrying
// the release speed (0.2 s of it decides the side). A peek slides the over page a
// little way in and back as a hint. Haptics on the way (a tick past the middle, a slide
// when the side changes); hooks for the owner. Main thread.
//
//     auto* slide = new PelloraSlide(pager);
//     slide->canBegin = [](PelloraSlide::Direction, QPointF) { return true; };
//     slide->attach();

#include "PelloraUI/intro/PelloraSlideOverView.h"
#include "platform/ui/ValueOut.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace ui {
class PanGestureRecognizer;
}

namespace PelloraUI {

class PelloraSlide : public QObject {
public:
    enum class Direction { over, away };

    static constexpr double peekProgress = 0.14;
    static constexpr double projection = 0.2;
    static constexpr double middle = 0.5;
    static constexpr double tickHysteresis = 0.04;
    static constexpr double maximumSpringVelocity = 12;
    static constexpr double settleDuration = 0.5;
    static constexpr double settleDamping = 0.9;
    static constexpr double reducedSettleDuration = 0.2;
    static constexpr double peekDuration = 0.5;
    static constexpr double peekDamping = 0.75;
    static constexpr double peekReturnDelay = 0.35;

    explicit PelloraSlide(PelloraSlideOverView* pager);
    // Stops the settle or peek it started on the pager, whose completion calls back here.
    ~PelloraSlide() override;

    // Asked before a drag begins (a question, answered by the one owner).
    std::function<bool(Direction, QPointF)> canBegin = [](Direction, QPointF) { return false; };
    // What happened: assign a handler, or bind the member's publisher().
    ui::ValueOut<void> onStart;
    ui::ValueOut<bool> onSettle;
    ui::ValueOut<void> onCrossMiddle;

    // Puts the pan on the pager.
    void attach();
    bool isOver() const { return isOver_; }
    bool isPeeking() const { return isPeeking_; }
    bool isSettling() const { return settling_; }
    PelloraSlideOverView* pager() const { return pager_; }
    ui::PanGestureRecognizer* pan() const { return pan_; }

    void settle(bool toOver, bool animated, double velocity);
    bool peek();
    static bool projectsOver(double progress, double velocity);

    // The pan's steps, with the pan's velocity and translation in the pager (points and
    // points per second), as the recognizer reports them; tests drive these.
    bool shouldBegin(const QPointF& velocity, const QPointF& location) const;
    void began();
    void changed(const QPointF& translation);
    void ended(const QPointF& velocity, bool cancelled);

private:
    void finish(bool toOver);
    double width() const;

    QPointer<PelloraSlideOverView> pager_;
    ui::PanGestureRecognizer* pan_ = nullptr;
    bool settling_ = false;
    double start_ = 0;
    bool tickedOver_ = false;
    bool isOver_ = false;
    bool restsOver_ = false;
    bool isPeeking_ = false;
    bool dragging_ = false;
};

} // namespace PelloraUI
