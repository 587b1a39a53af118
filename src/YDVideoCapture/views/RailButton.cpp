/*
 * Draws one rail tool from a few stored flags and a theme. configure() stores the theme that
 * setIconImage() and tint() depend on, so it has to run before an icon can appear. Two dimmings
 * act on different layers: pressing sets the whole control's alpha, while disabling fades the icon
 * alone through iconAlpha_. The name's fade and slide follow nameShown_, and the touch area
 * follows the separate showsName_ flag.
 */
#include "YDVideoCapture/views/RailButton.h"

#include "YDVideoCapture/views/Motion.h"

#include <QEvent>
#include <QPainter>
#include <QTransform>

namespace YDVideoCapture {

namespace {
constexpr double kNameGap = 2;
constexpr double kNameShift = 10;
constexpr double kDisabledIconAlpha = 0.35;
constexpr double kPressedAlpha = 0.6;
} // namespace

RailButton::RailButton(QWidget* parent)
    : YDDesignSystem::YDControl(parent), icon_(new IconView(this)), name_(new ui::Label({}, this)), iconAlpha_(1.0)
{
    iconAlpha_.setOnChange([this] { icon_->setAlpha(iconAlpha_.value()); });
    name_->setUserInteractionEnabled(false);
    name_->setIsAccessibilityElement(false);
    icon_->setIsAccessibilityElement(false);
    setIsAccessibilityElement(true);
    behaveAsButton();
}

void RailButton::configure(RecordingIcon icon, const QString& text, const RecordingTheme& theme)
{
    theme_ = theme;
    icon_->setGlyphShadow(0.4, {0, 1});
    setIconImage(icon);
    name_->setText(text);
    name_->setFont(ui::systemFont(13, QFont::DemiBold));
    name_->setTextColor(theme.text);
    setNameShown(0);
    tint();
    updateGeometry();
    setNeedsLayout();
}

void RailButton::setIconImage(RecordingIcon icon)
{
    // Before configure() there is no theme to draw from, and the requested icon is dropped, not
    // kept for later.
    if (theme_)
        icon_->setImage(theme_->icon(icon, 24, ui::SymbolWeight::semibold), true);
}

void RailButton::setLit(bool lit)
{
    isLit_ = lit;
    tint();
}

void RailButton::tint()
{
    // A lit state set before configure() is not lost: isLit_ keeps it and configure() tints again.
    if (!theme_)
        return;
    icon_->setTint(isLit_ ? litColor.value_or(theme_->appearance.lit) : theme_->text);
}

void RailButton::setNameShown(double shown)
{
    nameShown_ = shown;
    name_->setAlpha(shown);
    setNeedsLayout();
}

void RailButton::setIconTurn(double halfTurns)
{
    icon_->setRotation(halfTurns * 180);
}

QSizeF RailButton::sizeThatFits(const QSizeF&) const
{
    // A name 40.3 points wide gives 41 + 2 + 44 = 87 points; without a name only the icon's 44
    // remain.
    const double nameWidth = name_->text().isEmpty() ? 0 : std::ceil(name_->textSize(-1).width()) + kNameGap;
    return {nameWidth + iconSide, iconSide};
}

bool RailButton::pointInside(const QPointF& point) const
{
    if (showsName_)
        return bounds().contains(point);
    return ui::frame(icon_).contains(point);
}

QString RailButton::accessibilityLabel() const
{
    const QString own = ui::View::accessibilityLabel();
    return own.isEmpty() ? name_->text() : own;
}

ui::AccessibilityTraits RailButton::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = YDDesignSystem::YDControl::accessibilityTraits();
    if (isLit_)
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

void RailButton::layoutSubviews()
{
    ui::setFrame(icon_, QRectF(width() - iconSide, 0, iconSide, height()));
    const double nameWidth = std::max(0.0, width() - iconSide - kNameGap);
    // The name moves without changing width: its left edge is at 10 when hidden, 5 halfway and 0
    // when fully shown.
    ui::setFrame(name_, QRectF((1 - nameShown_) * kNameShift, 0, nameWidth, height()));
}

void RailButton::stateDidChange()
{
    setAlpha(isHighlighted() ? kPressedAlpha : 1);
}

void RailButton::changeEvent(QEvent* event)
{
    YDDesignSystem::YDControl::changeEvent(event);
    // Only the icon dims.
    if (event->type() != QEvent::EnabledChange)
        return;
    const bool enabled = isEnabled();
    // Only a real change of the enabled state starts a fade; a repeated event leaves a running one
    // alone.
    if (enabled == wasEnabled_)
        return;
    wasEnabled_ = enabled;
    const double target = enabled ? 1 : kDisabledIconAlpha;
    if (animates(this))
        iconAlpha_.animateTo(target, curveAnimation(0.28, ui::TimingCurve::easeInOut(), QStringLiteral("railButton.enabled")));
    else
        iconAlpha_.set(target);
}

} // namespace YDVideoCapture
