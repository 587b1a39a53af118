#pragma once
// The theme: the current appearance and its colour tokens (ThemeState), the palette
// that supplies colour values (ThemePalette, implemented by the application's UI kit),
// and the observable provider that holds the state and publishes each new one.
// Nothing is saved: every provider starts from the theme it is made with. Main thread.

#include "design-system/YDDesignSystem/AppTheme.h"
#include "design-system/YDDesignSystem/ColorTokens.h"
#include "platform/runtime/Subject.h"
#include "platform/ui/Traits.h"
#include "platform/ui/parts/Observation.h"

#include <memory>

namespace YDDesignSystem {

// The declarative side's colour scheme.
enum class ColorScheme { light, dark };

class ThemeState {
public:
    ThemeState(AppTheme theme, ColorTokens colors) : colors(std::move(colors)), theme_(theme) {}

    AppTheme theme() const { return theme_; }
    ColorTokens colors;

    // The given scheme for `system`, else the theme's own.
    ColorScheme resolvedColorScheme(ColorScheme systemColorScheme) const;
    bool isDarkAppearance(ColorScheme systemColorScheme) const;
    // For `system`, whether the collection is dark; false for light; true for dark.
    bool isDarkAppearance(const ui::TraitCollection& traitCollection) const;
    // Unspecified for `system`, else light or dark: what a screen overrides its views with.
    ui::UserInterfaceStyle userInterfaceStyle() const;

    bool operator==(const ThemeState&) const = default;

private:
    AppTheme theme_;
};

class ThemePalette {
public:
    virtual ~ThemePalette() = default;
    // The complete set of colours for `theme`.
    virtual ColorTokens colorTokens(AppTheme theme) const = 0;
};

class ThemeProvider {
public:
    ThemeProvider(std::shared_ptr<const ThemePalette> palette, AppTheme initialTheme);

    // Reads register observation access (ui::withObservationTracking).
    ThemeState state() const;
    AppTheme currentTheme() const;
    ColorTokens colors() const;
    std::shared_ptr<const ThemePalette> palette() const;

    // The current state at once, then every later one.
    runtime::Publisher<ThemeState> statePublisher() const { return subject_.publisher(); }

    // Asks the palette again and publishes, even for the theme it already has.
    void setTheme(AppTheme theme);
    void setPalette(std::shared_ptr<const ThemePalette> palette);
    // Re-derives the colours for the current theme, dropping debug colours.
    void resetDebugColors();
    // Overrides one colour of the current state until the next theme or palette change.
    void setDebugColor(const ui::Color& color, ColorTokens::KeyPath keyPath);

private:
    friend class ComponentTheme;
    // state() without its copy, for bindings that apply it at once: a screen binds its
    // every view, and the tokens are a few dozen colours and a map.
    const ThemeState& currentState() const;

    void replaceState(ThemeState state);

    ui::ObservationRegistrar registrar_;
    ThemeState state_;
    std::shared_ptr<const ThemePalette> palette_;
    runtime::CurrentValueSubject<ThemeState> subject_;
};

} // namespace YDDesignSystem
