/*
 * Keeps the sheet's own configuration and translates it into the one the shared button draws. A
 * new configuration and a state change take the same path: the update handler runs first and may
 * replace the configuration, then the result is handed to the base button. A flag stops a handler
 * that sets a configuration from starting itself again.
 */
#include "YDCreateOverlay/style/SheetButton.h"

#include "YDCreateOverlay/style/ActivityIndicator.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace YDCreateOverlay {

SheetButtonConfiguration SheetButtonConfiguration::plain() { return SheetButtonConfiguration{}; }

SheetButtonConfiguration SheetButtonConfiguration::filled()
{
    SheetButtonConfiguration configuration;
    configuration.kind = Kind::filled;
    return configuration;
}

namespace {

ui::ButtonConfiguration::Size shownSize(SheetButtonConfiguration::Size size)
{
    switch (size) {
    case SheetButtonConfiguration::Size::small:
        return ui::ButtonConfiguration::Size::small;
    case SheetButtonConfiguration::Size::medium:
        return ui::ButtonConfiguration::Size::medium;
    case SheetButtonConfiguration::Size::large:
        return ui::ButtonConfiguration::Size::large;
    }
    // Reached only by a value outside the three enumerators; it gives every path a return value.
    return ui::ButtonConfiguration::Size::medium;
}

// What the shared button draws for a sheet configuration.
ui::ButtonConfiguration shown(const SheetButtonConfiguration& look, bool stylesItsDisabledLook)
{
    using Shown = ui::ButtonConfiguration;
    return Shown{
        .kind = look.kind,
        .title = look.title,
        .font = look.font,
        .textStyle = look.textStyle,
        .maximumPointSize = look.maximumPointSize,
        .symbol = look.symbol,
        .symbolPoints = look.symbolPoints,
        .symbolWeight = look.symbolWeight,
        .imagePadding = look.imagePadding,
        .background = look.baseBackground,
        .foreground = look.baseForeground,
        .size = shownSize(look.size),
        .contentInsets = look.contentInsets,
        .corners = look.corners,
        .cornerRadius = look.cornerRadius,
        .strokeColor = look.strokeColor,
        .strokeWidth = look.strokeWidth,
        .strokeOutset = look.strokeOutset,
        .showsActivityIndicator = look.showsActivityIndicator,
        .dimsWhenDisabled = !stylesItsDisabledLook,
    };
}

} // namespace

// Static because the constructor passes the result to the base class before this object exists,
// and `insets` reads it without a button.
ui::ConfiguredButtonStyle SheetButton::buttonStyle()
{
    // The default insets of each size are the sheet's.
    ui::ConfiguredButtonStyle style;
    style.disabledAlpha = disabledAlpha;
    style.highlightedAlpha = highlightedAlpha;
    style.fade = ui::ConfiguredButtonStyle::Fade::wholeButton;
    style.spinner = ActivityIndicator::spinnerStyle(ActivityIndicator::Size::medium);
    return style;
}

ui::EdgeInsets SheetButtonConfiguration::insets(Size size) { return SheetButton::buttonStyle().insets(shownSize(size)); }

SheetButton::SheetButton(QWidget* parent) : ConfiguredButton(buttonStyle(), parent) {}

void SheetButton::setConfiguration(std::optional<Configuration> configuration)
{
    // The comparison is with the stored configuration, which the handler may have adjusted, so
    // passing the unadjusted one again runs the handler again.
    if (configuration == configuration_ && !updating_)
        return;
    configuration_ = std::move(configuration);
    runUpdateHandler();
    show();
}

// The handler also runs when the configuration has just been set to none, so it must check
// `configuration()` before reading it. Assigning a handler runs nothing by itself; it takes effect
// at the next change.
void SheetButton::runUpdateHandler()
{
    if (!configurationUpdateHandler || updating_)
        return;
    // While this is set, a `setConfiguration` call from the handler stores and shows its value but
    // does not call the handler again, which would otherwise recurse without end.
    updating_ = true;
    configurationUpdateHandler(*this);
    updating_ = false;
}

void SheetButton::configurationWillUpdate()
{
    if (!configuration_)
        return;
    runUpdateHandler();
    show();
}

void SheetButton::show()
{
    // A button whose update handler styles its disabled look is not dimmed again.
    setButtonConfiguration(configuration_ ? std::optional(shown(*configuration_, bool(configurationUpdateHandler)))
                                          : std::nullopt);
}

} // namespace YDCreateOverlay
