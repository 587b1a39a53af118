#include "platform/ui/View.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/AccessibleViews.h"
#include "platform/ui/FocusVisibility.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/TraitResolution.h"
#include "platform/ui/WatchedViews.h"
#include "platform/ui/ViewController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace ui {

namespace {

// The hit among the children of `widget`, front to back.
QWidget* frontmostChildHit(QWidget* widget, const QPointF& point)
{
    const auto children = widget->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        if (QWidget* hit = hitTestWidget(child, point - QPointF(child->pos())))
            return hit;
    }
    return nullptr;
}

// Views whose layout was asked for and has not run yet. A window about to paint runs
// them first: their posted events come after a paint already due in the same turn, which
// would show new children piled at their parent's corner for a frame.
std::unordered_set<View*>& pendingLayouts()
{
    // Never destroyed: views that outlive the statics (at exit) still leave it.
    static auto* views = new std::unordered_set<View*>;
    return *views;
}

// How many layouts run now, one inside another. A paint asked at once from inside one (a
// synchronous repaint) runs no others: they could take apart views the running one is
// still placing.
int layoutsRunning = 0;

struct RunningLayout {
    RunningLayout() { ++layoutsRunning; }
    ~RunningLayout() { --layoutsRunning; }
    RunningLayout(const RunningLayout&) = delete;
    RunningLayout& operator=(const RunningLayout&) = delete;
};

class LayoutBeforePaint final : public QObject {
public:
    using QObject::QObject;

    static void install()
    {
        // Once for each application object (it owns the filter).
        static QPointer<LayoutBeforePaint> installed;
        if (installed || !QCoreApplication::instance())
            return;
        installed = new LayoutBeforePaint(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(installed);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget window paints on its update request, and at once when it is exposed.
        if (pendingLayouts().empty() || layoutsRunning > 0)
            return false;
        if (event->type() == QEvent::UpdateRequest && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow())
                runPendingLayouts([window](const QWidget* view) { return view->window() == window; });
        } else if (event->type() == QEvent::Expose && watched->isWindowType()) {
            auto* handle = static_cast<QWindow*>(watched);
            runPendingLayouts([handle](const QWidget* view) { return view->window()->windowHandle() == handle; });
        }
        return false;
    }

private:
    template <class InWindow>
    static void runPendingLayouts(InWindow inWindow)
    {
        // Parents first, as their layouts place the children; a layout may ask for others
        // (a child given new content at the same size), run in the next pass.
        for (int pass = 0; pass < 4 && !pendingLayouts().empty(); ++pass) {
            std::vector<std::pair<int, QPointer<View>>> due;
            for (View* view : pendingLayouts())
                if (view->isVisible() && inWindow(view))
                    due.emplace_back(depth(view), view);
            if (due.empty())
                return;
            std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [level, view] : due)
                if (view)
                    view->layoutIfNeeded();
        }
    }

    static int depth(const QWidget* widget)
    {
        int level = 0;
        for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
            ++level;
        return level;
    }
};

} // namespace

View::View(QWidget* parent) : QWidget(parent)
{
    installAccessibility();
    detail::noteView(this, true);
    setFocusPolicy(Qt::NoFocus);
}

View::~View()
{
    // The shadow lies outside the view, in its parent's paint: it goes with the view,
    // unless the parent is going too (its children are deleted after this).
    // A flag, not a property: a property change is an event, and the children's event
    // filters would see this view half destroyed.
    if (isVisible() && !parentGoing_)
        updateShadowArea();
    for (QObject* child : children())
        if (auto* view = dynamic_cast<View*>(child))
            view->parentGoing_ = true;
    // A halo drawn from a view around this one is not among this one's children.
    if (halo_ && halo_->parentWidget() != this)
        delete halo_.data();
    detail::noteView(this, false);
    detail::forgetResolvedTraits(this);
    if (layoutPending_)
        pendingLayouts().erase(this);
}

void View::setAlpha(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha_ == alpha)
        return;
    alpha_ = alpha;
    update();
    updateShadowArea();
}

double View::effectiveAlpha() const
{
    double result = alpha_;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* view = dynamic_cast<View*>(w))
            result *= view->alpha_;
    }
    return result;
}

void View::setBackgroundColor(const Color& color)
{
    if (background_ == color)
        return;
    background_ = color;
    update();
}

void View::setCornerRadius(double radius)
{
    if (cornerRadius_ == radius)
        return;
    cornerRadius_ = radius;
    update();
    updateShadowArea();
}

void View::setMaskedCorners(unsigned corners)
{
    corners_ = corners;
    update();
    updateShadowArea();
}

void View::setContinuousCorners(bool continuous)
{
    if (continuous_ == continuous)
        return;
    continuous_ = continuous;
    update();
    updateShadowArea();
}

QPainterPath View::backgroundShape() const
{
    if (continuous_ || corners_ != unsigned(Corner::all))
        return continuousRoundedRect(bounds(), cornerRadius_, corners_);
    return roundedRect(bounds(), cornerRadius_);
}

void View::setShadows(std::vector<Shadow> shadows)
{
    if (shadows_ == shadows)
        return;
    shadows_ = std::move(shadows);
    updateShadowArea();
}

Shadow View::layerShadow() const { return shadows_.empty() ? Shadow{} : shadows_.front(); }

void View::setLayerShadow(const Shadow& shadow)
{
    auto shadows = shadows_;
    if (shadows.empty())
        shadows.push_back(shadow);
    else
        shadows.front() = shadow;
    setShadows(std::move(shadows));
}

void View::updateShadowArea()
{
    if (shadows_.empty() || !parentWidget())
        return;
    parentWidget()->update();
}

void View::setNeedsLayout()
{
    if (layoutPending_)
        return;
    layoutPending_ = true;
    pendingLayouts().insert(this);
    LayoutBeforePaint::install();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void View::layoutIfNeeded()
{
    if (!layoutPending_)
        return;
    layoutPending_ = false;
    pendingLayouts().erase(this);
    const RunningLayout running;
    layoutSubviews();
}

QSizeF View::sizeThatFits(const QSizeF& size) const
{
    // A view whose height follows its width through this base answers its own
    // sizeThatFits(); asking heightForWidth() here would come straight back.
    if (hasHeightForWidth() && !heightFollowsWidth_)
        return QSizeF(size.width(), heightForWidth(int(size.width())));
    return QSizeF(sizeHint());
}

int View::heightForWidth(int width) const
{
    if (!heightFollowsWidth_)
        return QWidget::heightForWidth(width);
    return int(std::ceil(sizeThatFits(QSizeF(width, -1)).height()));
}

void View::setHeightFollowsWidth(bool follows)
{
    if (heightFollowsWidth_ == follows)
        return;
    heightFollowsWidth_ = follows;
    updateGeometry();
}

bool View::pointInside(const QPointF& point) const { return bounds().contains(point); }

QWidget* View::hitTest(const QPointF& point)
{
    if (isHidden() || alpha_ <= 0.01 || !isUserInteractionEnabled() || !pointInside(point))
        return nullptr;
    if (QWidget* hit = frontmostChildHit(this, point))
        return hit;
    return this;
}

void View::setUserInteractionEnabled(bool enabled) { setAttribute(Qt::WA_TransparentForMouseEvents, !enabled); }

void View::refreshFocusability()
{
    const bool focusable = canBecomeFocused();
    setFocusPolicy(!focusable ? Qt::NoFocus : takesFocusOnClick() ? Qt::StrongFocus : Qt::TabFocus);
    if (!focusable && hasFocus())
        clearFocus();
    // The ring's shape follows whether the view takes the focus.
    if (showsHalo_)
        updateHaloLayer();
}

bool View::accessibilityPerformEscape()
{
    for (QWidget* w = this; w; w = w->parentWidget()) {
        if (auto* controller = ViewController::owning(w))
            return controller->accessibilityPerformEscape();
        if (w != this) {
            if (auto* view = dynamic_cast<View*>(w))
                return view->accessibilityPerformEscape();
        }
    }
    return false;
}

void View::draw(QPainter&) {}

void View::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(effectiveAlpha());
    const TraitCollection traits = traitCollection();
    const QColor background = background_.qColor(traits);
    if (background.alpha() > 0 || background_.isPattern()) {
        if (cornerRadius_ > 0)
            painter.fillPath(backgroundShape(), background_.brush(traits));
        else
            painter.fillRect(bounds(), background_.brush(traits));
    }
    painter.save();
    if (mark_)
        painter.setClipRect(bounds(), Qt::IntersectClip);
    draw(painter);
    painter.restore();
    // The shadows of child views, under the children (which paint after this).
    painter.setOpacity(1.0);
    for (QObject* object : children()) {
        auto* child = dynamic_cast<View*>(object);
        if (!child || child->isHidden() || child->shadows_.empty())
            continue;
        painter.save();
        painter.translate(child->pos());
        painter.setOpacity(child->effectiveAlpha());
        for (const Shadow& shadow : child->shadows_)
            paintShadow(painter, shadow.path.value_or(child->backgroundShape()), shadow);
        painter.restore();
    }
}

// The halo's layer: it covers its view, above the view's children, takes no presses and
// is no element of its own; it draws the view's halo shape as the focus ring, and washed
// with the accent for the default button's mark. A shape that reaches outside the view (a
// ring round a control whose letters meet its edges) is drawn from the nearest view
// around it with room for the whole ring, above that view's children; the layer then
// follows the views between as they move, show and hide.
class FocusHaloView final : public View {
public:
    explicit FocusHaloView(View* owner) : View(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("ui.focusHalo"));
        // Whose ring it is, where it is drawn from a view around its owner.
        setProperty("ui.focusHaloOwner", QVariant::fromValue<QObject*>(owner));
        setUserInteractionEnabled(false);
        setAccessibilityElementsHidden(true);
        setGeometry(owner->rect());
    }

    // Puts the layer where the owner's shape shows now, and shows it.
    void place()
    {
        const QRectF shape = owner_->focusHaloShape().boundingRect();
        // The pen's half width and its antialiasing beyond the shape.
        const QRect area = shape.adjusted(-2, -2, 2, 2).toAlignedRect();
        QWidget* host = owner_;
        std::vector<QPointer<QWidget>> between;
        if (!QRectF(owner_->rect()).contains(shape)) {
            for (QWidget* up = owner_->parentWidget(); up; up = up->parentWidget()) {
                if (host != owner_)
                    between.emplace_back(host);
                host = up;
                // A scroll view is as far as it goes: what it scrolls is hidden past its
                // edges, and a ring drawn from around it would show there.
                if (up->isWindow() || dynamic_cast<const ScrollView*>(up)
                    || up->rect().contains(area.translated(owner_->mapTo(up, QPoint()))))
                    break;
            }
        }
        follow(std::move(between));
        if (parentWidget() != host)
            setParent(host);
        setGeometry(host == owner_ ? owner_->rect() : area.translated(owner_->mapTo(host, QPoint())));
        raise();
        // Drawn from elsewhere, it shows only while its owner does.
        setVisible(!drawsOutsideOwner() || owner_->isVisibleTo(host));
        update();
    }

    bool drawsOutsideOwner() const { return parentWidget() != owner_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPainterPath halo = owner_->focusHaloShape();
        if (halo.isEmpty())
            return;
        QPainter painter(this);
        if (drawsOutsideOwner())
            painter.translate(owner_->mapTo(parentWidget(), QPoint()) - pos());
        const QColor accent = SystemColor::systemBlue().qColor(owner_->traitCollection());
        // The default button's mark is a fill, the focus a line: told apart at a glance,
        // and both show on a default button that has the focus.
        if (owner_->defaultMark_ && !owner_->looksDefaultOfItself())
            paintDefaultMark(painter, halo, accent);
        if (owner_->haloForFocus_)
            paintFocusRing(painter, halo, accent);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A view between the owner and the layer's host moved, resized, showed or hid.
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            owner_->updateHaloLayer();
            break;
        default:
            break;
        }
        return View::eventFilter(watched, event);
    }

private:
    void follow(std::vector<QPointer<QWidget>> between) { watchViews(this, between_, std::move(between)); }

    View* owner_;
    std::vector<QPointer<QWidget>> between_;
};

void View::showHalo(bool shown)
{
    haloForFocus_ = shown;
    updateHaloLayer();
}

void View::showDefaultMark(bool shown)
{
    defaultMark_ = shown;
    updateHaloLayer();
}

void View::updateHaloLayer()
{
    if ((haloForFocus_ || defaultMark_) && !focusHaloShape().isEmpty()) {
        if (!halo_)
            halo_ = new FocusHaloView(this);
        static_cast<FocusHaloView*>(halo_.data())->place();
    } else if (halo_) {
        halo_->hide();
    }
}

void View::refreshFocusHalo()
{
    // A view that hands its focus to a view around it (a control of a list's row) leaves
    // the ring to that one.
    const QWidget* proxy = focusProxy();
    const bool shown = hasFocus() && isFocusVisible() && !(proxy && proxy->isAncestorOf(this));
    if (shown == showsHalo_)
        return;
    showsHalo_ = shown;
    showHalo(shown);
    focusHaloDidChange(shown);
    update();
}

void View::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // A click's focus never shows, even in the moment before the click itself says the
    // user has left the keyboard; nor does the focus a window restores as it comes to
    // the front, until a key is typed in it.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        refreshFocusHalo();
    update();
}

void View::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    refreshFocusHalo();
    update();
}

bool View::focusNextPrevChild(bool next)
{
    if (!isWindow())
        return QWidget::focusNextPrevChild(next);
    if (QWidget* focus = focusWidget(); focusIsGoing(focus)) {
        followGoneFocus(this, focus);
        return true;
    }
    return focusNextStop(this, next) || QWidget::focusNextPrevChild(next);
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (layoutPending_) {
        layoutPending_ = false;
        pendingLayouts().erase(this);
    }
    // A layout may resize the view itself (a sheet fitting its content); Qt sends no
    // second resize event for that, so lay out again for the new size.
    QSize laidOut;
    for (int pass = 0; pass < 3 && laidOut != size(); ++pass) {
        laidOut = size();
        const RunningLayout running;
        layoutSubviews();
    }
    updateShadowArea();
    if (halo_ && (haloForFocus_ || defaultMark_))
        updateHaloLayer();
}

void View::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    updateShadowArea();
    if (halo_ && (haloForFocus_ || defaultMark_) && static_cast<FocusHaloView*>(halo_.data())->drawsOutsideOwner())
        updateHaloLayer();
}

bool View::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        layoutIfNeeded();
        return true;
    }
    if (event->type() == QEvent::Show)
        tintColorDidChange();
    // A halo drawn from a view around this one shows and hides with this one.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && halo_
        && static_cast<FocusHaloView*>(halo_.data())->drawsOutsideOwner() && (haloForFocus_ || defaultMark_))
        updateHaloLayer();
    // Qt paints again only the view's own area where it shows or hides; its shadow lies
    // outside it, in the parent's paint.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        updateShadowArea();
    return QWidget::event(event);
}

QWidget* hitTestWidget(QWidget* widget, const QPointF& point)
{
    if (auto* view = dynamic_cast<View*>(widget))
        return view->hitTest(point);
    if (widget->isHidden() || widget->testAttribute(Qt::WA_TransparentForMouseEvents)
        || !QRectF(widget->rect()).contains(point))
        return nullptr;
    if (QWidget* hit = frontmostChildHit(widget, point))
        return hit;
    return widget;
}

void addSubview(QWidget* parent, QWidget* child)
{
    if (child->parentWidget() != parent)
        child->setParent(parent);
    child->raise();
    child->show();
}

void setFrame(QWidget* widget, const QRectF& frame)
{
    const int left = int(std::lround(frame.left()));
    const int top = int(std::lround(frame.top()));
    const int right = int(std::lround(frame.right()));
    const int bottom = int(std::lround(frame.bottom()));
    widget->setGeometry(QRect(left, top, std::max(0, right - left), std::max(0, bottom - top)));
}

void setMarkFrame(View* view, const QRectF& frame)
{
    if (!(frame.width() > 0 && frame.height() > 0)) {
        view->mark_ = QRectF();
        view->setGeometry(QRect(int(std::lround(frame.left())), int(std::lround(frame.top())), 0, 0));
        return;
    }
    const int left = int(std::floor(frame.left()));
    const int top = int(std::floor(frame.top()));
    const int right = std::max(int(std::ceil(frame.right())), left + 1);
    const int bottom = std::max(int(std::ceil(frame.bottom())), top + 1);
    view->mark_ = frame.translated(-left, -top);
    view->setGeometry(QRect(left, top, right - left, bottom - top));
    view->update();
}

QRectF View::markBounds() const
{
    // Each side thinner than a device pixel covers the device pixel its middle falls in.
    const double ratio = std::max(1.0, devicePixelRatioF());
    const auto widened = [ratio](double start, double length) -> std::pair<double, double> {
        if (length <= 0 || length * ratio >= 1)
            return {start, length};
        return {std::floor((start + length / 2) * ratio) / ratio, 1 / ratio};
    };
    const auto [x, width] = widened(mark_->x(), mark_->width());
    const auto [y, height] = widened(mark_->y(), mark_->height());
    return QRectF(x, y, width, height).intersected(QRectF(rect()));
}

QRectF frame(const QWidget* widget) { return QRectF(widget->geometry()); }

} // namespace ui
