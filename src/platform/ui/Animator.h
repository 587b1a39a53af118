#pragma once
// Animations of the hand-painted views.
//
// An animation drives a step function with the progress of a timing curve (0 at the
// start, 1 at the end; a spring may overshoot) and then calls its completion. Views
// keep the value they draw (a thumb's frame, a knob's colour) and move it from where it
// is now to the target in the step, so a new animation always begins from the current
// state. The Animator behind ui::animate is injectable: the live one runs on a
// QVariantAnimation; tests install one that jumps to the end at once. An animation of
// duration 0, or one run inside performWithoutAnimation, also jumps to the end; views
// pick the durations that Reduce Motion asks for (0, or a short ease-out).

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace ui {

class TimingCurve {
public:
    enum class Kind { linear, easeIn, easeOut, easeInOut, spring, cubicBezier };

    static TimingCurve linear() { return TimingCurve(Kind::linear); }
    static TimingCurve easeIn() { return TimingCurve(Kind::easeIn); }
    static TimingCurve easeOut() { return TimingCurve(Kind::easeOut); }
    static TimingCurve easeInOut() { return TimingCurve(Kind::easeInOut); }
    // A damped spring that settles within the animation's duration: damping ratio
    // 0 < d <= 1 (1 settles without overshoot), initial velocity in units of the whole
    // distance per duration.
    static TimingCurve spring(double dampingRatio, double initialVelocity = 0);
    // The cubic Bézier from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2),
    // x1 and x2 within 0...1.
    static TimingCurve cubicBezier(double x1, double y1, double x2, double y2);

    Kind kind() const { return kind_; }
    double dampingRatio() const { return damping_; }
    double initialVelocity() const { return velocity_; }

    // The animated fraction at time fraction t (0 to 1); exactly 1 at t = 1.
    double value(double t) const;

    bool operator==(const TimingCurve&) const = default;

private:
    explicit TimingCurve(Kind kind) : kind_(kind) {}
    Kind kind_;
    double damping_ = 1;
    double velocity_ = 0;
    QPointF control1_;
    QPointF control2_;
};

// A physical spring: mass, stiffness and damping, released from rest.
struct SpringParameters {
    double mass = 1;
    double stiffness = 100;
    double damping = 10;

    // Seconds until the motion stays within a thousandth of the distance.
    double settlingDuration() const;
    // The curve that follows this spring over settlingDuration().
    TimingCurve curve() const;
};

struct Animation {
    double duration = 0.25;
    double delay = 0;
    TimingCurve curve = TimingCurve::easeInOut();
    // What is animated, for tests and logs ("thumb", "knob", "dimming").
    QString label;

    static Animation easeOut(double duration, QString label = {});
    static Animation spring(double duration, double dampingRatio, double initialVelocity, QString label = {});
};

class Animator {
public:
    virtual ~Animator() = default;
    // Runs the animation for `owner` (it ends with the owner). `step` gets the curve's
    // value; `completion` gets true when the animation ran to its end, false when it
    // was stopped by stop().
    virtual void run(QObject* owner, const QByteArray& key, const Animation& animation,
                     std::function<void(double)> step, std::function<void(bool)> completion)
        = 0;
    // Stops the owner's animation under `key`, if one runs: its completion gets false.
    virtual void stop(QObject* owner, const QByteArray& key) = 0;
    virtual bool isRunning(QObject* owner, const QByteArray& key) const = 0;
};

// The QVariantAnimation-driven animator of the application.
std::shared_ptr<Animator> makeLiveAnimator();

std::shared_ptr<Animator> animator();
void setAnimator(std::shared_ptr<Animator> animator);

// Runs an animation through the installed animator; a new one under the same owner and
// key replaces the running one (whose completion gets false).
void animate(QObject* owner, const QByteArray& key, const Animation& animation, std::function<void(double)> step,
             std::function<void(bool)> completion = {});
void stopAnimation(QObject* owner, const QByteArray& key);
bool isAnimating(QObject* owner, const QByteArray& key);

// Runs `body` with every animation it starts jumping to its end.
void performWithoutAnimation(const std::function<void()>& body);
bool areAnimationsEnabled();

double lerp(double from, double to, double t);
QPointF lerp(const QPointF& from, const QPointF& to, double t);
QRectF lerp(const QRectF& from, const QRectF& to, double t);
QColor lerp(const QColor& from, const QColor& to, double t);

} // namespace ui
