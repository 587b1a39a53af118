#include "platform/ui/Animator.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>
#include <map>

namespace ui {

namespace {

// The envelope of a spring that "settles" has fallen to a thousandth.
const double settleLog = std::log(1000.0);

double springValue(double zeta, double velocity, double t)
{
    if (zeta >= 1.0) {
        // Critically damped: (1 + w t) e^(-w t) reaches a thousandth at t = 1.
        const double w = 9.2335;
        return 1.0 - std::exp(-w * t) * (1.0 + (w - velocity) * t);
    }
    const double w = settleLog / zeta;
    const double wd = w * std::sqrt(1.0 - zeta * zeta);
    const double envelope = std::exp(-zeta * w * t);
    return 1.0 - envelope * (std::cos(wd * t) + ((zeta * w - velocity) / wd) * std::sin(wd * t));
}

int& suppressionDepth()
{
    static int depth = 0;
    return depth;
}

} // namespace

TimingCurve TimingCurve::spring(double dampingRatio, double initialVelocity)
{
    TimingCurve curve(Kind::spring);
    curve.damping_ = std::clamp(dampingRatio, 0.01, 1.0);
    curve.velocity_ = initialVelocity;
    return curve;
}

TimingCurve TimingCurve::cubicBezier(double x1, double y1, double x2, double y2)
{
    TimingCurve curve(Kind::cubicBezier);
    curve.control1_ = QPointF(std::clamp(x1, 0.0, 1.0), y1);
    curve.control2_ = QPointF(std::clamp(x2, 0.0, 1.0), y2);
    return curve;
}

namespace {
double bezierCoordinate(double a, double b, double s)
{
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

// y at the x of the time fraction: x(s) rises monotonically, so bisection finds s.
double bezierValue(const QPointF& c1, const QPointF& c2, double t)
{
    double low = 0, high = 1, s = t;
    for (int step = 0; step < 60; ++step) {
        s = (low + high) / 2;
        if (bezierCoordinate(c1.x(), c2.x(), s) < t)
            low = s;
        else
            high = s;
    }
    return bezierCoordinate(c1.y(), c2.y(), s);
}
} // namespace

double TimingCurve::value(double t) const
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    switch (kind_) {
    case Kind::linear:
        return t;
    case Kind::easeIn:
        return t * t * t;
    case Kind::easeOut:
        return 1 - std::pow(1 - t, 3);
    case Kind::easeInOut:
        return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Kind::spring:
        return springValue(damping_, velocity_, t);
    case Kind::cubicBezier:
        return bezierValue(control1_, control2_, t);
    }
    return t;
}

double SpringParameters::settlingDuration() const
{
    const double omega = std::sqrt(stiffness / mass);
    const double zeta = std::min(1.0, damping / (2.0 * std::sqrt(stiffness * mass)));
    return settleLog / (zeta * omega);
}

TimingCurve SpringParameters::curve() const
{
    return TimingCurve::spring(damping / (2.0 * std::sqrt(stiffness * mass)), 0);
}

Animation Animation::easeOut(double duration, QString label)
{
    Animation animation;
    animation.duration = duration;
    animation.curve = TimingCurve::easeOut();
    animation.label = std::move(label);
    return animation;
}

Animation Animation::spring(double duration, double dampingRatio, double initialVelocity, QString label)
{
    Animation animation;
    animation.duration = duration;
    animation.curve = TimingCurve::spring(dampingRatio, initialVelocity);
    animation.label = std::move(label);
    return animation;
}

namespace {

// Drivers and owners can outlive the animator (a test installs another one): their
// callbacks reach it only while it exists.
class LiveAnimator : public Animator, public std::enable_shared_from_this<LiveAnimator> {
public:
    void run(QObject* owner, const QByteArray& key, const Animation& animation, std::function<void(double)> step,
             std::function<void(bool)> completion) override
    {
        stop(owner, key);
        auto* driver = new QVariantAnimation(owner);
        driver->setStartValue(0.0);
        driver->setEndValue(1.0);
        driver->setDuration(int(std::lround(animation.duration * 1000)));
        const TimingCurve curve = animation.curve;
        QObject::connect(driver, &QVariantAnimation::valueChanged, driver, [step, curve](const QVariant& value) {
            if (step)
                step(curve.value(value.toDouble()));
        });
        const Key id{owner, key};
        running_[id] = Entry{driver, completion};
        const std::weak_ptr<LiveAnimator> weak = weak_from_this();
        QObject::connect(driver, &QVariantAnimation::finished, driver, [weak, id, driver] {
            const auto self = weak.lock();
            if (!self)
                return;
            auto found = self->running_.find(id);
            if (found == self->running_.end() || found->second.driver != driver)
                return;
            auto done = std::move(found->second.completion);
            self->running_.erase(found);
            driver->deleteLater();
            if (done)
                done(true);
        });
        QObject::connect(owner, &QObject::destroyed, driver, [weak, id] {
            if (const auto self = weak.lock())
                self->running_.erase(id);
        });
        if (animation.delay > 0)
            QTimer::singleShot(int(std::lround(animation.delay * 1000)), driver, [driver] { driver->start(); });
        else
            driver->start();
    }

    void stop(QObject* owner, const QByteArray& key) override
    {
        auto found = running_.find(Key{owner, key});
        if (found == running_.end())
            return;
        Entry entry = std::move(found->second);
        running_.erase(found);
        if (entry.driver) {
            entry.driver->stop();
            entry.driver->deleteLater();
        }
        if (entry.completion)
            entry.completion(false);
    }

    bool isRunning(QObject* owner, const QByteArray& key) const override
    {
        return running_.count(Key{owner, key}) > 0;
    }

private:
    using Key = std::pair<QObject*, QByteArray>;
    struct Entry {
        QPointer<QVariantAnimation> driver;
        std::function<void(bool)> completion;
    };
    std::map<Key, Entry> running_;
};

std::shared_ptr<Animator>& installedAnimator()
{
    static std::shared_ptr<Animator> current = makeLiveAnimator();
    return current;
}

} // namespace

std::shared_ptr<Animator> makeLiveAnimator() { return std::make_shared<LiveAnimator>(); }

std::shared_ptr<Animator> animator() { return installedAnimator(); }
void setAnimator(std::shared_ptr<Animator> animator) { installedAnimator() = std::move(animator); }

void animate(QObject* owner, const QByteArray& key, const Animation& animation, std::function<void(double)> step,
             std::function<void(bool)> completion)
{
    auto current = installedAnimator();
    if (!areAnimationsEnabled() || animation.duration <= 0) {
        current->stop(owner, key);
        if (step)
            step(1.0);
        if (completion)
            completion(true);
        return;
    }
    current->run(owner, key, animation, std::move(step), std::move(completion));
}

void stopAnimation(QObject* owner, const QByteArray& key) { installedAnimator()->stop(owner, key); }
bool isAnimating(QObject* owner, const QByteArray& key) { return installedAnimator()->isRunning(owner, key); }

void performWithoutAnimation(const std::function<void()>& body)
{
    ++suppressionDepth();
    struct Restore {
        ~Restore() { --suppressionDepth(); }
    } restore;
    body();
}

bool areAnimationsEnabled() { return suppressionDepth() == 0; }

double lerp(double from, double to, double t) { return from + (to - from) * t; }

QPointF lerp(const QPointF& from, const QPointF& to, double t) { return from + (to - from) * t; }

QRectF lerp(const QRectF& from, const QRectF& to, double t)
{
    return QRectF(lerp(from.x(), to.x(), t), lerp(from.y(), to.y(), t), lerp(from.width(), to.width(), t),
                  lerp(from.height(), to.height(), t));
}

QColor lerp(const QColor& from, const QColor& to, double t)
{
    const double c = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(lerp(from.redF(), to.redF(), c)), float(lerp(from.greenF(), to.greenF(), c)),
                            float(lerp(from.blueF(), to.blueF(), c)), float(lerp(from.alphaF(), to.alphaF(), c)));
}

} // namespace ui
