#pragma once
// Gesture recognizers: objects attached to a view that turn its mouse input into a
// tap or a pan and call their action. A recognizer is a child of its view and goes
// with it. (Touch input arrives as mouse events on the desktop.)

#include <QObject>
#include <QPointF>
#include <functional>

class QWidget;

namespace ui {

class GestureRecognizer : public QObject {
public:
    enum class State { possible, began, changed, ended, cancelled, failed };

    explicit GestureRecognizer(QWidget* view);
    QWidget* view() const;
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Where the gesture is, in `widget` (the view for null).
    QPointF location(const QWidget* widget = nullptr) const;

    std::function<void(GestureRecognizer&)> action;

protected:
    void setState(State state);
    QPointF location_;

private:
    State state_ = State::possible;
    bool enabled_ = true;
};

// Fires once on a press and release inside the view that moved less than 10 points.
class TapGestureRecognizer : public GestureRecognizer {
public:
    explicit TapGestureRecognizer(QWidget* view, std::function<void(GestureRecognizer&)> action = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressed_ = false;
    QPointF start_;
};

// Begins once a press has moved more than 10 points; reports the translation from the
// press and, at the end, the velocity in points per second.
class PanGestureRecognizer : public GestureRecognizer {
public:
    explicit PanGestureRecognizer(QWidget* view, std::function<void(GestureRecognizer&)> action = {});
    QPointF translation() const { return translation_; }
    QPointF velocity() const { return velocity_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressed_ = false;
    QPointF start_;
    QPointF translation_;
    QPointF velocity_;
    QPointF lastPoint_;
    qint64 lastTime_ = 0;
};

// Asked by recognizers that consult one (the navigation stack's pop gesture) whether
// they may begin now.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) = 0;
};

// Whether `widget` has at least one recognizer attached.
bool hasGestureRecognizers(const QWidget* widget);

} // namespace ui
