#pragma once
// The trait environment: light or dark, contrast, text size and layout direction of a
// view, and the system settings they come from.
//
// Qt 6.4 exposes none of these desktop settings: a SettingsStore holds them (in memory;
// DesktopSettings.h writes the desktop's into it) and announces each change. A view's traits are the settings, with the user interface
// style overridden by the nearest override on the view or an ancestor (a screen with
// a fixed look, a dialog forced dark), the text size kept under the nearest cap (a
// column of a fixed width), its own layout direction, and a width class from its
// window. Everything here runs on the main thread.

#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Publisher.h"

#include <QFlags>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ui {

enum class UserInterfaceStyle { unspecified, light, dark };
enum class AccessibilityContrast { unspecified, normal, high };
enum class SizeClass { unspecified, compact, regular };

// The text size the user chose, smallest to largest; `large` is the default.
enum class ContentSizeCategory {
    extraSmall,
    small,
    medium,
    large,
    extraLarge,
    extraExtraLarge,
    extraExtraExtraLarge,
    accessibilityMedium,
    accessibilityLarge,
    accessibilityExtraLarge,
    accessibilityExtraExtraLarge,
    accessibilityExtraExtraExtraLarge,
};

struct TraitCollection {
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::light;
    AccessibilityContrast accessibilityContrast = AccessibilityContrast::normal;
    ContentSizeCategory preferredContentSizeCategory = ContentSizeCategory::large;
    Qt::LayoutDirection layoutDirection = Qt::LeftToRight;
    SizeClass horizontalSizeClass = SizeClass::regular;

    bool operator==(const TraitCollection&) const = default;

    // What dynamic colours resolve against when no collection is given: the one made
    // current by performAsCurrent (a view applying its theme), else the application's.
    static TraitCollection current();
    // Runs `body` with `traits` as the current collection (nests).
    static void performAsCurrent(const TraitCollection& traits, const std::function<void()>& body);
};

// The traits a view can register for.
enum class Trait : unsigned {
    userInterfaceStyle = 1u << 0,
    accessibilityContrast = 1u << 1,
    preferredContentSizeCategory = 1u << 2,
    layoutDirection = 1u << 3,
};
Q_DECLARE_FLAGS(Traits, Trait)
Q_DECLARE_OPERATORS_FOR_FLAGS(Traits)

// The user's display and accessibility settings.
struct SystemSettings {
    bool darkAppearance = false;
    bool increaseContrast = false;
    bool reduceMotion = false;
    // "On/Off Labels": switches show a check or a ring on their knob.
    bool onOffSwitchLabels = false;
    ContentSizeCategory textSize = ContentSizeCategory::large;

    bool operator==(const SystemSettings&) const = default;
};

// Where the settings live. The application backs it with its defaults; callers only
// read, update and follow it.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual SystemSettings current() const = 0;
    virtual void update(const SystemSettings& settings) = 0;
    // The current settings at once, then each change.
    virtual runtime::Publisher<SystemSettings> publisher() const = 0;
};

class InMemorySettingsStore : public SettingsStore {
public:
    explicit InMemorySettingsStore(SystemSettings initial = {});
    ~InMemorySettingsStore() override;
    SystemSettings current() const override;
    void update(const SystemSettings& settings) override;
    runtime::Publisher<SystemSettings> publisher() const override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The application's store; an in-memory one until setSettingsStore installs another.
std::shared_ptr<SettingsStore> settingsStore();
void setSettingsStore(std::shared_ptr<SettingsStore> store);

SystemSettings systemSettings();
// Changes the application's settings (a settings screen, a test).
void updateSystemSettings(const std::function<void(SystemSettings&)>& change);
bool isReduceMotionEnabled();
bool isOnOffSwitchLabelsEnabled();
// Each later change of the settings, delivered synchronously on the main thread.
runtime::Publisher<SystemSettings> systemSettingsChanges();

// The application's traits: the settings with no view overrides.
TraitCollection applicationTraitCollection();
// The traits of `view` (the application's for null).
TraitCollection traitCollection(const QWidget* view);

// Forces light or dark on a view and everything inside it; `unspecified` removes it.
void setOverrideUserInterfaceStyle(QWidget* view, UserInterfaceStyle style);
UserInterfaceStyle overrideUserInterfaceStyle(const QWidget* view);

// Caps the text size of a view and everything inside it (a column of a fixed width whose
// words must still fit at the largest sizes): their traits never say a larger size than
// `category`, the nearest cap on the view or an ancestor counting; none removes it.
void setMaximumContentSizeCategory(QWidget* view, std::optional<ContentSizeCategory> category);
std::optional<ContentSizeCategory> maximumContentSizeCategory(const QWidget* view);

// Width class of a window: regular from this many points wide.
inline constexpr double regularWidthThreshold = 600;

// Calls `handler` right away, on the main thread, whenever one of `traits` of the view's
// trait collection changes (settings, an override on the view or an ancestor, a new
// parent, the layout direction). Lasts as long as the view; nothing to keep.
void registerForTraitChanges(QWidget* view, Traits traits,
                             std::function<void(QWidget* view, const TraitCollection& previous)> handler);

} // namespace ui
