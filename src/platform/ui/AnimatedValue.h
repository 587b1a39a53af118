#pragma once
// ui::AnimatedValue<T>: one animated property of a view, kept as a member.
//
// start(from, to, timing) moves value() from `from` to `to` over the timing's duration
// along its curve, through the installed Animator (so tests that install a jumping one
// see it end at once); each step calls the change handler (the view's update()), and
// draw() reads value(). A new start() or set() replaces the running animation, whose
// completion gets false. Destroying the member stops its animation without calling the
// completion, so a view needs no guard against outliving steps. T is anything ui::lerp
// takes (double, QPointF, QRectF, QColor). Main thread only.
//
//     ui::AnimatedValue<double> fade_{0.0, [this] { update(); }};
//     fade_.start(0, 1, ui::Animation::easeOut(0.25, QStringLiteral("fade")));
//     ... painter.setOpacity(fade_.value());

#include "platform/ui/Animator.h"

#include <QObject>
#include <functional>
#include <memory>
#include <utility>

namespace ui {

template <class T>
class AnimatedValue {
public:
    explicit AnimatedValue(T value = T{}, std::function<void()> onChange = {})
        : value_(value), target_(value), onChange_(std::move(onChange))
    {
    }
    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    const T& value() const { return value_; }
    // Where the running animation ends (the value itself when none runs).
    const T& target() const { return target_; }
    // The curve's value of the running animation (1 when none runs).
    double progress() const { return progress_; }
    bool isRunning() const { return owner_ && ui::isAnimating(owner_.get(), key()); }

    void start(T from, T to, const Animation& timing, std::function<void(bool)> completion = {})
    {
        from_ = from;
        target_ = to;
        value_ = from;
        progress_ = 0;
        if (!owner_)
            owner_ = std::make_unique<QObject>();
        ui::animate(
            owner_.get(), key(), timing,
            [this](double t) {
                progress_ = t;
                value_ = ui::lerp(from_, target_, t);
                changed();
            },
            std::move(completion));
    }

    // From wherever the value is now.
    void animateTo(T to, const Animation& timing, std::function<void(bool)> completion = {})
    {
        start(value_, to, timing, std::move(completion));
    }

    // Jumps to `value`, stopping any animation.
    void set(T value)
    {
        stop();
        value_ = value;
        target_ = value;
        progress_ = 1;
        changed();
    }

    // Stops where it is; the running animation's completion gets false.
    void stop()
    {
        if (owner_)
            ui::stopAnimation(owner_.get(), key());
    }

private:
    static QByteArray key() { return QByteArrayLiteral("value"); }
    void changed()
    {
        if (onChange_)
            onChange_();
    }

    T value_;
    T from_{};
    T target_;
    double progress_ = 1;
    std::function<void()> onChange_;
    // The animation runs under this object: deleting it ends the animation silently.
    std::unique_ptr<QObject> owner_;
};

} // namespace ui
