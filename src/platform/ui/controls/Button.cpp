#include "platform/ui/controls/Button.h"

#include "platform/ui/controls/TintColor.h"

namespace ui {

namespace {

// The platform's look: at least 44 points tall, never wider than its title, and each
// part faded on its own.
ConfiguredButtonStyle platformStyle()
{
    ConfiguredButtonStyle style;
    style.minimumHeight = 44;
    style.disabledAlpha = 0.35;
    style.highlightedAlpha = 0.55;
    style.fade = ConfiguredButtonStyle::Fade::eachPart;
    style.fillsOfferedWidth = false;
    style.imageAnchor = ConfiguredButtonStyle::ImageAnchor::titleOrContent;
    return style;
}

} // namespace

Button::Button(const QString& title, QWidget* parent)
    : ConfiguredButton(platformStyle(), parent), title_(title), filledTitle_(Qt::white), font_(systemFont(17))
{
    configure();
}

void Button::setTitle(const QString& title)
{
    title_ = title;
    configure();
}

void Button::setStyle(Style style)
{
    style_ = style;
    configure();
}

Color Button::tintColor() const { return tint_ ? *tint_ : ui::tintColor(this); }

void Button::setTintColor(const Color& color)
{
    tint_ = color;
    configure();
}

void Button::tintColorDidChange()
{
    // Shown again under the same tint: nothing to restyle.
    if (!tint_ && !(ui::tintColor(this) == configuredTint_))
        configure();
}

void Button::setFilledTitleColor(const Color& color)
{
    filledTitle_ = color;
    configure();
}

void Button::setContentInsets(const EdgeInsets& insets)
{
    insets_ = insets;
    configure();
}

void Button::setTitleFont(const QFont& font, TextStyle textStyle)
{
    font_ = font;
    textStyle_ = textStyle;
    configure();
}

void Button::configure()
{
    const bool filled = style_ == Style::filled;
    // Disabled colours are faded here, not the painted parts, so a disabled fill keeps
    // the exact tint at 0.35 alpha.
    const auto faded = [this](const Color& color) { return isEnabled() ? color : color.withAlphaComponent(0.35); };
    ButtonConfiguration look;
    look.kind = filled ? ButtonConfiguration::Kind::filled : ButtonConfiguration::Kind::plain;
    look.title = title_;
    look.font = font_;
    look.textStyle = textStyle_;
    const Color tint = tintColor();
    configuredTint_ = tint;
    look.background = filled ? std::optional<Color>(faded(tint)) : std::nullopt;
    look.foreground = faded(filled ? filledTitle_ : tint);
    look.dimsWhenDisabled = false;
    look.contentInsets = insets_;
    look.corners = ButtonConfiguration::Corners::fixed;
    look.cornerRadius = 12;
    setButtonConfiguration(look);
}

} // namespace ui
