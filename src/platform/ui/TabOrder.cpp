#include "platform/ui/TabOrder.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace ui {

namespace {

constexpr const char* tabChromeProperty = "ui.arrivalChrome";
constexpr const char* tabBeforeHostProperty = "ui.readsBeforeHost";
// Where the last focused view that went lay, in its window's coordinates.
constexpr const char* tabGoneProperty = "ui.goneFocusPlace";

// The parts a view's children are read in, kept on that view.
class TabChainParts final : public QObject {
public:
    explicit TabChainParts(QWidget* owner) : QObject(owner) { setObjectName(QStringLiteral("ui.tabParts")); }
    std::vector<QPointer<QWidget>> children;
};

TabChainParts* tabPartsOf(const QWidget* node)
{
    return dynamic_cast<TabChainParts*>(node->findChild<QObject*>(QStringLiteral("ui.tabParts"), Qt::FindDirectChildrenOnly));
}

bool tabTakes(const QWidget* widget)
{
    return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

bool tabSeeThrough(const QWidget* widget)
{
    const auto* view = dynamic_cast<const View*>(widget);
    return view && view->alpha() <= 0.01;
}

// The children of `node` that may hold stops: shown, not windows of their own, and on a
// paged scroll view's content only those on the page it shows.
std::vector<QWidget*> tabShownChildren(QWidget* node)
{
    std::optional<QRect> page;
    if (auto* scroll = dynamic_cast<ScrollView*>(node->parentWidget());
        scroll && scroll->contentView() == node && scroll->isPagingEnabled())
        page = QRect(scroll->contentOffset().toPoint(), scroll->size());
    std::vector<QWidget*> shown;
    for (QObject* object : node->children()) {
        if (!object->isWidgetType())
            continue;
        auto* child = static_cast<QWidget*>(object);
        if (child->isWindow() || child->isHidden() || tabSeeThrough(child))
            continue;
        if (page && !page->intersects(child->geometry()))
            continue;
        shown.push_back(child);
    }
    return shown;
}

// Every view the walk visits under `node` (stops and the views around them), in reading
// order: `node`, then each child's walk, the children in lines from the top and each line
// from the leading edge. A child placed over a sibling (a layer laid across the view, a
// button floating on a page's corner) reads where its first stop lies, not where its frame
// begins; the parts named for `node` come first, in their order.
std::vector<QWidget*> tabWalkOf(QWidget* node)
{
    struct Child {
        QWidget* widget;
        QRect frame;
        std::vector<QWidget*> walk;
        QRect place;
    };
    std::vector<Child> children;
    for (QWidget* child : tabShownChildren(node))
        children.push_back({child, child->geometry(), tabWalkOf(child), child->geometry()});
    for (std::size_t i = 0; i < children.size(); ++i) {
        const bool over = std::any_of(children.begin(), children.end(), [&](const Child& other) {
            return &other != &children[i] && other.frame.intersects(children[i].frame);
        });
        const auto first = std::find_if(children[i].walk.begin(), children[i].walk.end(), tabTakes);
        if (over && first != children[i].walk.end())
            children[i].place = QRect((*first)->mapTo(node, QPoint(0, 0)), (*first)->size());
    }
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.place.top() < b.place.top(); });
    const bool mirrored = node->layoutDirection() == Qt::RightToLeft;
    std::vector<Child*> ordered;
    ordered.reserve(children.size());
    for (std::size_t start = 0; start < children.size();) {
        int bottom = children[start].place.bottom();
        std::size_t end = start + 1;
        while (end < children.size() && children[end].place.center().y() < bottom) {
            bottom = std::max(bottom, children[end].place.bottom());
            ++end;
        }
        std::vector<Child*> line;
        for (std::size_t at = start; at < end; ++at)
            line.push_back(&children[at]);
        std::stable_sort(line.begin(), line.end(), [mirrored](const Child* a, const Child* b) {
            return mirrored ? a->place.right() > b->place.right() : a->place.left() < b->place.left();
        });
        ordered.insert(ordered.end(), line.begin(), line.end());
        start = end;
    }
    if (auto* parts = tabPartsOf(node)) {
        std::vector<Child*> named;
        for (const auto& part : parts->children)
            for (Child* each : ordered)
                if (part && each->widget == part.data())
                    named.push_back(each);
        std::erase_if(ordered, [&named](Child* each) { return std::find(named.begin(), named.end(), each) != named.end(); });
        ordered.insert(ordered.begin(), named.begin(), named.end());
    }
    std::vector<QWidget*> held;
    for (Child* each : ordered)
        held.insert(held.end(), each->walk.begin(), each->walk.end());
    // What a stop holds reads after it, but for the views marked to read before it (with
    // what they hold: a walk keeps each view's own views right after it).
    std::vector<QWidget*> visited;
    if (tabTakes(node)) {
        const auto hostedHere = [node](const QWidget* view) {
            for (const QWidget* each = view->parentWidget(); each && each != node; each = each->parentWidget())
                if (tabTakes(each))
                    return false;
            return true;
        };
        std::vector<QWidget*> rest;
        for (std::size_t at = 0; at < held.size();) {
            QWidget* each = held[at];
            std::size_t end = at + 1;
            if (each->property(tabBeforeHostProperty).toBool() && hostedHere(each)) {
                while (end < held.size() && each->isAncestorOf(held[end]))
                    ++end;
                visited.insert(visited.end(), held.begin() + std::ptrdiff_t(at), held.begin() + std::ptrdiff_t(end));
            } else {
                rest.push_back(each);
            }
            at = end;
        }
        held = std::move(rest);
    }
    visited.push_back(node);
    visited.insert(visited.end(), held.begin(), held.end());
    return visited;
}

void tabWalk(QWidget* node, std::vector<QWidget*>& visited)
{
    const std::vector<QWidget*> walked = tabWalkOf(node);
    visited.insert(visited.end(), walked.begin(), walked.end());
}

bool tabIsWithin(const QWidget* region, const QWidget* widget)
{
    return region && widget && (widget == region || region->isAncestorOf(widget));
}

bool tabInChrome(const QWidget* widget, const QWidget* region)
{
    for (const QWidget* each = widget; each && each != region; each = each->parentWidget())
        if (each->property(tabChromeProperty).toBool())
            return true;
    return false;
}

QRect tabPlaceInWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Keeps the place of a view that went only until the focus lands on a view again.
void tabForgetGonePlace()
{
    static bool following = false;
    if (following || !qApp)
        return;
    following = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        if (now && !now->isWindow() && !focusIsGoing(now))
            now->window()->setProperty(tabGoneProperty, QVariant());
    });
}

} // namespace

void orderTabChain(const std::vector<QWidget*>& parts)
{
    std::vector<QWidget*> given;
    for (QWidget* part : parts)
        if (part)
            given.push_back(part);
    if (given.empty())
        return;
    QWidget* ancestor = given.front()->parentWidget();
    while (ancestor && !std::all_of(given.begin(), given.end(), [ancestor](QWidget* part) { return ancestor->isAncestorOf(part); }))
        ancestor = ancestor->parentWidget();
    if (!ancestor)
        return;
    auto* kept = tabPartsOf(ancestor);
    if (!kept)
        kept = new TabChainParts(ancestor);
    kept->children.clear();
    for (QWidget* part : given) {
        QWidget* child = part;
        while (child->parentWidget() != ancestor)
            child = child->parentWidget();
        if (std::find(kept->children.begin(), kept->children.end(), child) == kept->children.end())
            kept->children.emplace_back(child);
    }
}

void setArrivalChrome(QWidget* chrome)
{
    if (chrome)
        chrome->setProperty(tabChromeProperty, true);
}

void setReadsBeforeHost(QWidget* view)
{
    if (view)
        view->setProperty(tabBeforeHostProperty, true);
}

namespace {

// The views of the walk under a shown `root` that `picks` takes, in reading order.
std::vector<QWidget*> tabPicked(QWidget* root, const std::function<bool(const QWidget*)>& picks)
{
    std::vector<QWidget*> picked;
    if (!root || root->isHidden() || tabSeeThrough(root))
        return picked;
    std::vector<QWidget*> visited;
    tabWalk(root, visited);
    for (QWidget* each : visited)
        if (picks(each))
            picked.push_back(each);
    return picked;
}

} // namespace

std::vector<QWidget*> tabStops(QWidget* root) { return tabPicked(root, tabTakes); }

std::vector<QWidget*> inReadingOrder(QWidget* root, const std::function<bool(const QWidget*)>& picks)
{
    return tabPicked(root, [root, &picks](const QWidget* each) { return each != root && picks(each); });
}

bool focusNextStop(QWidget* root, bool next)
{
    if (!root || root->isHidden())
        return false;
    std::vector<QWidget*> visited;
    tabWalk(root, visited);
    std::vector<QWidget*> stops;
    std::optional<std::size_t> after;
    QWidget* focus = root->window()->focusWidget();
    for (QWidget* each : visited) {
        if (each == focus)
            after = stops.size(); // the stops before the focus
        if (tabTakes(each))
            stops.push_back(each);
    }
    if (stops.empty())
        return false;
    const std::size_t count = stops.size();
    std::size_t target = next ? 0 : count - 1;
    const bool onStop = after && *after < count && stops[*after] == focus;
    const QVariant place = root->window()->property(tabGoneProperty);
    if (onStop) {
        target = next ? (*after + 1) % count : (*after + count - 1) % count;
    } else if (place.isValid()) {
        // From where the view that went lay: the first stop that reads after it, or the
        // last one that reads before it.
        const QRect gone = place.toRect();
        std::optional<std::size_t> found;
        for (std::size_t index = 0; index < count; ++index) {
            const QRect at = tabPlaceInWindow(stops[index]);
            if (next && at.center().y() >= gone.top()) {
                found = index;
                break;
            }
            if (!next && at.center().y() <= gone.bottom())
                found = index;
        }
        if (found)
            target = *found;
    } else if (after) {
        // On a view that is no stop (a screen's root): the stops inside it come next.
        target = next ? *after % count : (*after + count - 1) % count;
    }
    root->window()->setProperty(tabGoneProperty, QVariant());
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

namespace {

QWidget* tabFirstControl(QWidget* region)
{
    const std::vector<QWidget*> stops = tabStops(region);
    const auto content = std::find_if(stops.begin(), stops.end(), [region](QWidget* stop) { return !tabInChrome(stop, region); });
    return content != stops.end() ? *content : stops.empty() ? nullptr : stops.front();
}

// Whether the focus is on a control of `region`'s content (not its chrome, not a view
// that only holds keys, not one that goes).
bool tabOnContent(QWidget* region)
{
    QWidget* focus = region->window()->focusWidget();
    return focus && (focus == region || region->isAncestorOf(focus)) && !focusIsGoing(focus) && tabTakes(focus)
           && !tabInChrome(focus, region);
}

// What a navigation showed last, until the user's next key or press: while the focus
// rests there on no control of its content (what it shows is still coming in: a list
// read from the library, a state that gives way to the content), a view shown inside
// it brings the focus to its first control.
class TabArrival final : public QObject {
public:
    static TabArrival& shared()
    {
        static auto* arrival = new TabArrival();
        return *arrival;
    }

    void arrive(QWidget* region)
    {
        region_ = region;
        if (!watching_ && qApp) {
            watching_ = true;
            qApp->installEventFilter(this);
        }
    }
    QWidget* region() const { return region_; }

    // Puts the focus on the region's first content control where it rests on none.
    void settle()
    {
        if (!region_ || region_->isHidden() || tabOnContent(region_))
            return;
        QWidget* first = tabFirstControl(region_);
        if (first && !tabInChrome(first, region_))
            first->setFocus(Qt::OtherFocusReason);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            region_ = nullptr;
            break;
        case QEvent::Show:
            if (region_ && watched->isWidgetType() && region_->isAncestorOf(static_cast<QWidget*>(watched)) && !settling_) {
                // Once the shown view's own showing and layout are done.
                settling_ = true;
                QTimer::singleShot(0, this, [this] {
                    settling_ = false;
                    settle();
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    TabArrival() = default;
    QPointer<QWidget> region_;
    bool watching_ = false;
    bool settling_ = false;
};

// Watches a control that was disabled with the focus on it: enabled again while the focus
// rests on nothing or on a view around it, it takes the focus back; then it goes.
class TabEnabledAgain final : public QObject {
public:
    explicit TabEnabledAgain(QWidget* control) : QObject(control), control_(control) { control->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == control_ && event->type() == QEvent::EnabledChange && control_->isEnabled()) {
            // Once the control itself has heard of it (it takes the focus again then).
            QTimer::singleShot(0, control_, [control = control_] {
                QWidget* focus = control->window()->focusWidget();
                if (control->isEnabled() && (!focus || focus == control->window() || focus->isAncestorOf(control)))
                    control->setFocus(Qt::OtherFocusReason);
            });
            deleteLater();
        }
        return false;
    }

private:
    QWidget* control_;
};

} // namespace

bool focusFirstControl(QWidget* region)
{
    if (!region || !region->isEnabled())
        return false;
    QWidget* target = tabFirstControl(region);
    if (!target && region->focusPolicy() != Qt::NoFocus && !region->isHidden())
        target = region;
    TabArrival::shared().arrive(region);
    if (!target)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    // What shows now may be laid out only on a later turn, which can change which control
    // reads first: the choice is made again then, unless the focus has moved meanwhile.
    QTimer::singleShot(0, region, [region = QPointer<QWidget>(region), placed = QPointer<QWidget>(target)] {
        if (!region || !placed || region->window()->focusWidget() != placed)
            return;
        QWidget* better = tabFirstControl(region);
        if (better && better != placed)
            better->setFocus(Qt::OtherFocusReason);
    });
    return true;
}

bool focusAgain(QWidget* region, QWidget* kept)
{
    if (!region || !kept || !region->isAncestorOf(kept) || !region->isEnabled())
        return focusFirstControl(region);
    const std::vector<QWidget*> stops = tabStops(region);
    if (std::find(stops.begin(), stops.end(), kept) == stops.end())
        return focusFirstControl(region);
    // Back where the user was: nothing still coming in should move it on.
    TabArrival::shared().arrive(nullptr);
    kept->setFocus(Qt::OtherFocusReason);
    return true;
}

bool focusIsHeldOutside(const QWidget* region)
{
    if (!region)
        return false;
    const QWidget* window = region->window();
    const QWidget* focus = window->focusWidget();
    return focus && focus != window && !focusIsGoing(focus) && focus != region && !region->isAncestorOf(focus)
           && !focus->isAncestorOf(region);
}

bool focusIsGoing(const QWidget* focus)
{
    if (!focus || focus->isWindow())
        return false;
    if (!focus->isEnabled())
        return true;
    for (const QWidget* each = focus; each && !each->isWindow(); each = each->parentWidget())
        if (each->isHidden())
            return true;
    return false;
}

void followGoneFocus(QWidget* root, QWidget* gone)
{
    if (!root || !gone)
        return;
    QWidget* window = root->window();
    const QRect place = tabPlaceInWindow(gone);
    window->setProperty(tabGoneProperty, place);
    tabForgetGonePlace();
    // A turn later, when what replaces the view has been laid out in its place.
    QTimer::singleShot(0, root, [root = QPointer<QWidget>(root), window = QPointer<QWidget>(window), place,
                                 goneView = QPointer<QWidget>(gone)] {
        if (!root || !window || window->property(tabGoneProperty).toRect() != place)
            return;
        QWidget* focus = window->focusWidget();
        if (focus && focus != window && !focusIsGoing(focus))
            return; // something placed the focus meanwhile
        for (QWidget* stop : tabStops(root))
            if (tabPlaceInWindow(stop).intersects(place)) {
                stop->setFocus(Qt::OtherFocusReason);
                return;
            }
        // Inside what a navigation has just shown, its first control takes it.
        if (QWidget* arrived = TabArrival::shared().region(); arrived && tabIsWithin(arrived, goneView)) {
            TabArrival::shared().settle();
            if (tabOnContent(arrived))
                return;
        }
        // A control disabled while it works (a sign-in button) takes it back once enabled,
        // if it still rests by then.
        if (goneView && !goneView->isHidden() && !goneView->isEnabled())
            new TabEnabledAgain(goneView);
        // It rests on the nearest view around that takes it, for the window's keys.
        if (focus && focusIsGoing(focus)) {
            QWidget* holder = focus->parentWidget();
            while (holder && holder != window && (focusIsGoing(holder) || holder->focusPolicy() == Qt::NoFocus))
                holder = holder->parentWidget();
            if (holder && holder != window) {
                holder->setFocus(Qt::OtherFocusReason);
                window->setProperty(tabGoneProperty, place);
            } else {
                focus->clearFocus();
            }
        }
    });
}

} // namespace ui
