#include "platform/ui/Traits.h"

#include "platform/runtime/Subject.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace ui {

namespace {

constexpr const char* overrideProperty = "ui.overrideUserInterfaceStyle";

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
        last_ = store_->current();
        subscription_ = store_->publisher().dropFirst().sink([this](const SystemSettings& settings) {
            last_ = settings;
            changes_.send(settings);
            reevaluateAll();
        });
        reevaluateAll();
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
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        const auto style = overrideUserInterfaceStyle(w);
        if (style != UserInterfaceStyle::unspecified) {
            traits.userInterfaceStyle = style;
            break;
        }
    }
    traits.layoutDirection = view->layoutDirection();
    traits.horizontalSizeClass = view->window()->width() >= regularWidthThreshold ? SizeClass::regular : SizeClass::compact;
    return traits;
}

void setOverrideUserInterfaceStyle(QWidget* view, UserInterfaceStyle style)
{
    if (overrideUserInterfaceStyle(view) == style)
        return;
    view->setProperty(overrideProperty, static_cast<int>(style));
    reevaluateSubtree(view);
    view->update();
}

UserInterfaceStyle overrideUserInterfaceStyle(const QWidget* view)
{
    const QVariant value = view->property(overrideProperty);
    return value.isValid() ? static_cast<UserInterfaceStyle>(value.toInt()) : UserInterfaceStyle::unspecified;
}

void registerForTraitChanges(QWidget* view, Traits traits,
                             std::function<void(QWidget* view, const TraitCollection& previous)> handler)
{
    new TraitObserver(view, traits, std::move(handler));
}

} // namespace ui
