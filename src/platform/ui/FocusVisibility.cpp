#include "platform/ui/FocusVisibility.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

namespace {

bool& visibleNow()
{
    static bool visible = false;
    return visible;
}

bool& pressedSinceFocusMoved()
{
    static bool pressed = false;
    return pressed;
}

// The views that ring for the focus on `focused` besides a focused view itself: those
// whose focus goes to it; a widget that is no view draws its own ring, if any.
void refreshHostRings(QWidget* focused)
{
    if (!focused)
        return;
    if (!dynamic_cast<View*>(focused))
        focused->update();
    for (QWidget* each = focused->parentWidget(); each; each = each->parentWidget())
        if (each->focusProxy() == focused)
            if (auto* host = dynamic_cast<View*>(each))
                host->refreshFocusHalo();
}

struct Follower {
    QPointer<QObject> owner;
    std::function<void()> changed;
};

std::vector<Follower>& followers()
{
    static std::vector<Follower> all;
    return all;
}

void tellFollowers()
{
    auto& all = followers();
    all.erase(std::remove_if(all.begin(), all.end(), [](const Follower& each) { return !each.owner; }), all.end());
    // A copy: a follower may add another.
    const std::vector<Follower> due = all;
    for (const Follower& each : due)
        if (each.owner)
            each.changed();
}

void setVisible(bool visible)
{
    if (std::exchange(visibleNow(), visible) == visible)
        return;
    QWidget* focused = QApplication::focusWidget();
    if (auto* view = dynamic_cast<View*>(focused))
        view->refreshFocusHalo();
    refreshHostRings(focused);
    tellFollowers();
}

void setPressedSinceFocusMoved(bool pressed)
{
    if (std::exchange(pressedSinceFocusMoved(), pressed) != pressed)
        tellFollowers();
}

class InputWatcher final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Each key reaches the filter once for every object it is offered to; only
            // the first offer, to a widget, counts.
            if (watched->isWidgetType() && !isModifierKey(static_cast<QKeyEvent*>(event)->key()))
                setVisible(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (watched->isWidgetType()) {
                setVisible(false);
                setPressedSinceFocusMoved(true);
            }
            break;
        default:
            break;
        }
        return false;
    }

};

} // namespace

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

bool isFocusVisible() { return visibleNow(); }

bool wasPressedSinceFocusMoved() { return pressedSinceFocusMoved(); }

void followFocusVisibility(QObject* owner, std::function<void()> changed)
{
    followers().push_back({owner, std::move(changed)});
}

void installFocusVisibility()
{
    static InputWatcher* watcher = nullptr;
    if (watcher || !qApp)
        return;
    watcher = new InputWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
    QObject::connect(qApp, &QApplication::focusChanged, watcher, [](QWidget* old, QWidget* now) {
        refreshHostRings(old);
        refreshHostRings(now);
        setPressedSinceFocusMoved(false);
    });
}

void paintFocusRing(QPainter& painter, const QPainterPath& shape, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A light line just inside the ring keeps it clear on a control filled with a colour
    // near its own (a primary button).
    painter.save();
    painter.setClipPath(shape);
    painter.setPen(QPen(QColor(255, 255, 255, 220), 5.5));
    painter.drawPath(shape);
    painter.restore();
    painter.setPen(QPen(accent, 2.5));
    painter.drawPath(shape);
    painter.restore();
}

void paintDefaultMark(QPainter& painter, const QPainterPath& shape, const QColor& accent)
{
    // Light enough that the title over it reads as before. A button filled with a colour
    // of its own takes none (View::looksDefaultOfItself).
    constexpr double washAlpha = 0.18;
    QColor wash = accent;
    wash.setAlphaF(float(washAlpha));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, wash);
    painter.restore();
}

QPainterPath focusRingShape(const QRectF& bounds, double cornerRadius, bool continuousCorners)
{
    // Inside the outline by half the ring's width.
    constexpr double inset = 1.25;
    const QRectF ring = bounds.adjusted(inset, inset, -inset, -inset);
    const double radius = std::max(0.0, cornerRadius - inset);
    return continuousCorners ? continuousRoundedRect(ring, radius) : roundedRect(ring, radius);
}

QPainterPath outsideFocusRingShape(const QRectF& bounds, double cornerRadius)
{
    // The light inner line (2.75 wide inside the ring) ends at the bounds.
    constexpr double outset = 3;
    const QRectF ring = bounds.adjusted(-outset, -outset, outset, outset);
    return roundedRect(ring, std::max(4.0, cornerRadius + outset));
}

} // namespace ui
