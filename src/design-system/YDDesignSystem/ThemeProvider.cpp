/*
 * Answers appearance questions from the stored theme, and keeps the provider's state, observers
 * and subscribers in step. Every new state passes through replaceState, which stores it and then
 * publishes it, while reads report themselves to the registrar. setPalette and resetDebugColors
 * both end in setTheme, which rebuilds the colours from the palette; setDebugColor edits a copy of
 * the current state instead.
 */
#include "design-system/YDDesignSystem/ThemeProvider.h"

namespace YDDesignSystem {

ColorScheme ThemeState::resolvedColorScheme(ColorScheme systemColorScheme) const
{
    switch (theme_) {
    case AppTheme::system:
        return systemColorScheme;
    case AppTheme::light:
        return ColorScheme::light;
    case AppTheme::dark:
        return ColorScheme::dark;
    }
    // Reached only if theme_ holds a value outside the enumerators; with no default case,
    // compilers can warn when a new theme is not handled.
    return systemColorScheme;
}

bool ThemeState::isDarkAppearance(ColorScheme systemColorScheme) const
{
    return resolvedColorScheme(systemColorScheme) == ColorScheme::dark;
}

bool ThemeState::isDarkAppearance(const ui::TraitCollection& traitCollection) const
{
    switch (theme_) {
    case AppTheme::system:
        return traitCollection.userInterfaceStyle == ui::UserInterfaceStyle::dark;
    case AppTheme::light:
        return false;
    case AppTheme::dark:
        return true;
    }
    return false;
}

ui::UserInterfaceStyle ThemeState::userInterfaceStyle() const
{
    switch (theme_) {
    case AppTheme::system:
        return ui::UserInterfaceStyle::unspecified;
    case AppTheme::light:
        return ui::UserInterfaceStyle::light;
    case AppTheme::dark:
        return ui::UserInterfaceStyle::dark;
    }
    return ui::UserInterfaceStyle::unspecified;
}

// Members are initialised in the order the class declares them: state_ uses the palette argument
// before palette_ moves from it, and subject_ copies the finished state_. Keep that order in the
// class. The palette must not be null, as it is called here.
ThemeProvider::ThemeProvider(std::shared_ptr<const ThemePalette> palette, AppTheme initialTheme)
    : state_(initialTheme, palette->colorTokens(initialTheme)), palette_(std::move(palette)), subject_(state_)
{
}

ThemeState ThemeProvider::state() const { return currentState(); }

const ThemeState& ThemeProvider::currentState() const
{
    // The member's address is the key that ties this read to the mutation in replaceState. The
    // state is one key, so reading just the theme also counts as reading the colours.
    registrar_.access(&state_);
    return state_;
}

AppTheme ThemeProvider::currentTheme() const { return currentState().theme(); }
ColorTokens ThemeProvider::colors() const { return currentState().colors; }

std::shared_ptr<const ThemePalette> ThemeProvider::palette() const
{
    registrar_.access(&palette_);
    return palette_;
}

void ThemeProvider::replaceState(ThemeState state)
{
    // The state changes before the subject sends, so a subscriber reading state()
    // while it handles a value sees that value.
    registrar_.withMutation(&state_, [&] { state_ = state; });
    subject_.send(std::move(state));
}

void ThemeProvider::setTheme(AppTheme theme)
{
    const auto source = palette();
    replaceState(ThemeState(theme, source->colorTokens(theme)));
}

void ThemeProvider::setPalette(std::shared_ptr<const ThemePalette> palette)
{
    // The palette is replaced first because setTheme reads it back for the colours; the other
    // order would publish the old palette's.
    registrar_.withMutation(&palette_, [&] { palette_ = std::move(palette); });
    setTheme(state().theme());
}

void ThemeProvider::resetDebugColors() { setTheme(state().theme()); }

void ThemeProvider::setDebugColor(const ui::Color& color, ColorTokens::KeyPath keyPath)
{
    // Starting from the current state lets overrides add up: setting accent and then border keeps
    // both.
    ThemeState copy = state();
    copy.colors.*keyPath = color;
    replaceState(std::move(copy));
}

} // namespace YDDesignSystem
