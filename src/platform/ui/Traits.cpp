#include "platform/ui/Traits.h"

#include "platform/runtime/Subject.h"
#include "platform/ui/TraitResolution.h"
#include "platform/ui/View.h"
#include "platform/ui/WatchedObjects.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace ui {

namespace {

constexpr const char* overrideProperty = "ui.overrideUserInterfaceStyle";
constexpr const char* capProperty = "ui.maximumContentSizeCategory";

std::vector<TraitCollection>& currentStack()
{
    static std::vector<TraitCollection> stack;
    return stack;
}

} // namespace

TraitCollection TraitCollection::current()
{
    const auto& stack = currentStack();
    return stack.empty() ? applicationTraitCollection() : stack.back();
}

void TraitCollection::performAsCurrent(const TraitCollection& traits, const std::function<void()>& body)
{
    currentStack().push_back(traits);
    struct Pop {
        ~Pop() { currentStack().pop_back(); }
    } pop;
    body();
}

// MARK: Settings store

struct InMemorySettingsStore::State {
    explicit State(SystemSettings initial) : subject(initial) {}
    runtime::CurrentValueSubject<SystemSettings> subject;
};

InMemorySettingsStore::InMemorySettingsStore(SystemSettings initial)
    : state_(std::make_unique<State>(initial))
{
}

InMemorySettingsStore::~InMemorySettingsStore() = default;

SystemSettings InMemorySettingsStore::current() const { return state_->subject.value(); }

void InMemorySettingsStore::update(const SystemSettings& settings)
{
    if (settings != state_->subject.value())
        state_->subject.send(settings);
}

runtime::Publisher<SystemSettings> InMemorySettingsStore::publisher() const { return state_->subject.publisher(); }

// MARK: Trait observation

namespace {

class TraitObserver;

// Every view under `root` (every view, for null) lays itself out again after its text
// size changed: what its parts measure changed even where its own size did not (a row
// whose title now takes two lines inside the same height). The layouts run on a later
// turn, once every view has followed the change.
void relayoutViews(QWidget* root)
{
    const QList<QWidget*> widgets = root ? root->findChildren<QWidget*>() << root : QApplication::allWidgets();
    for (QWidget* widget : widgets)
        if (auto* view = dynamic_cast<View*>(widget))
            view->setNeedsLayout();
}

// Every window is painted again after the light/dark look or the contrast changed:
// views resolve their dynamic colours as they draw, and a view whose own colours did
// not change is never asked to draw otherwise, so the window would keep its old look
// beside the parts that did repaint.
void repaintWindows()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
}

bool changesLook(const SystemSettings& before, const SystemSettings& after)
{
    return before.darkAppearance != after.darkAppearance || before.increaseContrast != after.increaseContrast;
}

// Follows the settings store and tells every registered view about changes.
class TraitCenter {
public:
    static TraitCenter& shared()
    {
        static TraitCenter center;
        return center;
    }

    std::shared_ptr<SettingsStore> store() const { return store_; }

    void setStore(std::shared_ptr<SettingsStore> store)
    {
        store_ = std::move(store);
        const SystemSettings before = std::exchange(last_, store_->current());
        subscription_ = store_->publisher().dropFirst().sink([this](const SystemSettings& settings) {
            const SystemSettings before = std::exchange(last_, settings);
            changes_.send(settings);
            reevaluateAll();
            if (settings.textSize != before.textSize)
                relayoutViews(nullptr);
            if (changesLook(before, settings))
                repaintWindows();
        });
        reevaluateAll();
        if (last_.textSize != before.textSize)
            relayoutViews(nullptr);
        if (changesLook(before, last_))
            repaintWindows();
    }

    const SystemSettings& settings() const { return last_; }
    runtime::Publisher<SystemSettings> changes() const { return changes_.publisher(); }

    void add(TraitObserver* observer) { observers_.push_back(observer); }
    void remove(TraitObserver* observer) { std::erase(observers_, observer); }
    void reevaluateAll();

private:
    TraitCenter() { setStore(std::make_shared<InMemorySettingsStore>()); }

    std::shared_ptr<SettingsStore> store_;
    SystemSettings last_;
    runtime::AnyCancellable subscription_;
    runtime::PassthroughSubject<SystemSettings> changes_;
    std::vector<TraitObserver*> observers_;
};

// Lives as a child of the view it watches, so it goes with the view.
class TraitObserver : public QObject {
public:
    TraitObserver(QWidget* view, Traits traits, std::function<void(QWidget*, const TraitCollection&)> handler)
        : QObject(view), view_(view), traits_(traits), handler_(std::move(handler)), last_(traitCollection(view))
    {
        setObjectName(QStringLiteral("ui.traitObserver"));
        view->installEventFilter(this);
        TraitCenter::shared().add(this);
    }
    ~TraitObserver() override { TraitCenter::shared().remove(this); }

    void reevaluate()
    {
        if (!view_)
            return;
        const TraitCollection now = traitCollection(view_);
        const TraitCollection previous = last_;
        last_ = now;
        if (differs(previous, now))
            handler_(view_, previous);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == view_) {
            switch (event->type()) {
            case QEvent::ParentChange:
            case QEvent::Show:
            case QEvent::LayoutDirectionChange:
                reevaluate();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    bool differs(const TraitCollection& a, const TraitCollection& b) const
    {
        return (traits_.testFlag(Trait::userInterfaceStyle) && a.userInterfaceStyle != b.userInterfaceStyle)
            || (traits_.testFlag(Trait::accessibilityContrast) && a.accessibilityContrast != b.accessibilityContrast)
            || (traits_.testFlag(Trait::preferredContentSizeCategory)
                && a.preferredContentSizeCategory != b.preferredContentSizeCategory)
            || (traits_.testFlag(Trait::layoutDirection) && a.layoutDirection != b.layoutDirection);
    }

    QWidget* view_;
    Traits traits_;
    std::function<void(QWidget*, const TraitCollection&)> handler_;
    TraitCollection last_;
};

void TraitCenter::reevaluateAll()
{
    // A handler may register or destroy observers: walk a guarded copy.
    std::vector<QPointer<TraitObserver>> copy(observers_.begin(), observers_.end());
    for (const auto& observer : copy) {
        if (observer)
            observer->reevaluate();
    }
}

void reevaluateSubtree(QWidget* view)
{
    std::vector<QPointer<TraitObserver>> found;
    for (QObject* object : view->findChildren<QObject*>(QStringLiteral("ui.traitObserver"))) {
        if (auto* observer = dynamic_cast<TraitObserver*>(object))
            found.emplace_back(observer);
    }
    for (const auto& observer : found) {
        if (observer)
            observer->reevaluate();
    }
}

// MARK: Resolution cache

// Resolving a view's traits means walking up its ancestors for the nearest style override,
// a property read on each; layout and drawing ask for them many times a frame. A ui::View
// keeps what the walk found until something that can change it happens: an override set
// or cleared anywhere, or any widget getting a new parent (which moves its whole subtree
// under other ancestors). Both start a new generation; an entry of an older one is
// resolved again. The settings, the layout direction and the window's width are read
// fresh on every call.
struct Resolved {
    std::uint64_t generation = 0;
    UserInterfaceStyle style = UserInterfaceStyle::unspecified;
    std::optional<ContentSizeCategory> cap;
};

std::uint64_t resolutionGeneration = 1;

QHash<const QWidget*, Resolved>& resolvedViews()
{
    // Never destroyed: views may outlive static destruction's order.
    static auto* views = new QHash<const QWidget*, Resolved>();
    return *views;
}

// The widgets an override or a text size cap was ever set on; only these have the
// properties read.
QSet<const QWidget*>& overrideCarriers()
{
    static auto* carriers = new QSet<const QWidget*>();
    return *carriers;
}

// Sees every widget's new parent: Qt tells only the widget itself, and a move of any
// ancestor changes what its descendants resolve to. A widget that kept nothing and holds
// no widget (one just made inside its parent, the usual case) moves nothing kept.
class ParentChangeWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange && widgetOf(watched)
            && (resolvedViews().contains(static_cast<QWidget*>(watched)) || holdsWidgets(watched)))
            ++resolutionGeneration;
        return false;
    }

private:
    static bool holdsWidgets(const QObject* object)
    {
        const QObjectList& children = object->children();
        return std::any_of(children.begin(), children.end(), [](const QObject* child) { return child->isWidgetType(); });
    }
};

// Whether parent changes are watched, so that entries may be kept (not without an
// application to watch them through).
bool watchingParents()
{
    static QPointer<ParentChangeWatcher> watcher;
    if (watcher)
        return true;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    watcher = new ParentChangeWatcher(application);
    application->installEventFilter(watcher);
    // Whatever was kept before could not have been watched.
    ++resolutionGeneration;
    return true;
}

void carry(QWidget* view)
{
    auto& carriers = overrideCarriers();
    if (!carriers.contains(view)) {
        carriers.insert(view);
        QObject::connect(view, &QObject::destroyed, [view] { overrideCarriers().remove(view); });
    }
}

// The nearest override and the smallest cap on `widget` or an ancestor.
Resolved resolve(const QWidget* widget, bool keep)
{
    const bool kept = keep && dynamic_cast<const View*>(widget) != nullptr;
    if (kept) {
        const auto found = resolvedViews().constFind(widget);
        if (found != resolvedViews().cend() && found->generation == resolutionGeneration)
            return *found;
    }
    Resolved out;
    out.generation = resolutionGeneration;
    const bool carries = overrideCarriers().contains(widget);
    out.style = carries ? overrideUserInterfaceStyle(widget) : UserInterfaceStyle::unspecified;
    out.cap = carries ? maximumContentSizeCategory(widget) : std::nullopt;
    if (const QWidget* parent = widget->parentWidget()) {
        const Resolved above = resolve(parent, keep);
        if (out.style == UserInterfaceStyle::unspecified)
            out.style = above.style;
        if (above.cap && (!out.cap || *above.cap < *out.cap))
            out.cap = above.cap;
    }
    if (kept)
        resolvedViews().insert(widget, out);
    return out;
}

} // namespace

std::shared_ptr<SettingsStore> settingsStore() { return TraitCenter::shared().store(); }

void setSettingsStore(std::shared_ptr<SettingsStore> store) { TraitCenter::shared().setStore(std::move(store)); }

SystemSettings systemSettings() { return TraitCenter::shared().settings(); }

void updateSystemSettings(const std::function<void(SystemSettings&)>& change)
{
    SystemSettings settings = settingsStore()->current();
    change(settings);
    settingsStore()->update(settings);
}

bool isReduceMotionEnabled() { return systemSettings().reduceMotion; }
bool isOnOffSwitchLabelsEnabled() { return systemSettings().onOffSwitchLabels; }

runtime::Publisher<SystemSettings> systemSettingsChanges() { return TraitCenter::shared().changes(); }

TraitCollection applicationTraitCollection()
{
    const SystemSettings& settings = systemSettings();
    TraitCollection traits;
    traits.userInterfaceStyle = settings.darkAppearance ? UserInterfaceStyle::dark : UserInterfaceStyle::light;
    traits.accessibilityContrast = settings.increaseContrast ? AccessibilityContrast::high : AccessibilityContrast::normal;
    traits.preferredContentSizeCategory = settings.textSize;
    return traits;
}

TraitCollection traitCollection(const QWidget* view)
{
    TraitCollection traits = applicationTraitCollection();
    if (!view)
        return traits;
    const Resolved resolved = resolve(view, watchingParents());
    if (resolved.style != UserInterfaceStyle::unspecified)
        traits.userInterfaceStyle = resolved.style;
    if (resolved.cap && traits.preferredContentSizeCategory > *resolved.cap)
        traits.preferredContentSizeCategory = *resolved.cap;
    traits.layoutDirection = view->layoutDirection();
    traits.horizontalSizeClass = view->window()->width() >= regularWidthThreshold ? SizeClass::regular : SizeClass::compact;
    return traits;
}

void setOverrideUserInterfaceStyle(QWidget* view, UserInterfaceStyle style)
{
    if (overrideUserInterfaceStyle(view) == style)
        return;
    view->setProperty(overrideProperty, static_cast<int>(style));
    carry(view);
    ++resolutionGeneration;
    reevaluateSubtree(view);
    view->update();
}

UserInterfaceStyle overrideUserInterfaceStyle(const QWidget* view)
{
    const QVariant value = view->property(overrideProperty);
    return value.isValid() ? static_cast<UserInterfaceStyle>(value.toInt()) : UserInterfaceStyle::unspecified;
}

void setMaximumContentSizeCategory(QWidget* view, std::optional<ContentSizeCategory> category)
{
    if (maximumContentSizeCategory(view) == category)
        return;
    view->setProperty(capProperty, category ? QVariant(static_cast<int>(*category)) : QVariant());
    carry(view);
    ++resolutionGeneration;
    reevaluateSubtree(view);
    relayoutViews(view);
    view->update();
}

std::optional<ContentSizeCategory> maximumContentSizeCategory(const QWidget* view)
{
    const QVariant value = view->property(capProperty);
    return value.isValid() ? std::optional<ContentSizeCategory>(static_cast<ContentSizeCategory>(value.toInt()))
                           : std::nullopt;
}

void registerForTraitChanges(QWidget* view, Traits traits,
                             std::function<void(QWidget* view, const TraitCollection& previous)> handler)
{
    new TraitObserver(view, traits, std::move(handler));
}

namespace detail {

void forgetResolvedTraits(const QWidget* view) { resolvedViews().remove(view); }

} // namespace detail

} // namespace ui
