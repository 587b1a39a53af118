/*
 * Lays out a title beside a switch and makes the two behave as one control. Taps outside the
 * switch and accessibility activation both end in toggle_->flip(), while hits on the switch go to
 * it directly. The height follows from the title wrapped to the width the switch leaves over, so
 * measuring and layout share titleWidth().
 */
#include "YDControls/text/SoftSwitchRow.h"

#include <QEvent>
#include <QPointer>
#include <cmath>

namespace YDControls {

SoftSwitchRow::SoftSwitchRow(const QString& title, ControlSkin skin, ControlFeedback feedback, bool isOn)
    : titleLabel_(new ui::Label(title, this)), toggle_(new SoftSwitch(std::move(skin), std::move(feedback), isOn))
{
    toggle_->setParent(this);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::body);
    titleLabel_->setUserInteractionEnabled(false);
    toggle_->setIsAccessibilityElement(false);
    toggle_->setAccessibilityElementsHidden(true); // the row speaks for its switch
    setIsAccessibilityElement(true);
    // The row's own action: it cannot outlive the row.
    addAction(ui::ControlEvent::primaryActionTriggered, [this] {
        if (toggle_->isEnabled())
            toggle_->flip();
    });
}

// Clamped at zero, because a row narrower than the switch plus the spacing would otherwise give a
// negative width.
double SoftSwitchRow::titleWidth(double width) const
{
    return std::max(0.0, width - spacing - SoftSwitch::intrinsicWidth);
}

int SoftSwitchRow::heightForWidth(int width) const
{
    const double title = titleLabel_->textSize(titleWidth(width)).height();
    return int(std::ceil(std::max({minimumHeight, title, SoftSwitch::intrinsicHeight})));
}

QSize SoftSwitchRow::sizeHint() const
{
    const QSizeF title = titleLabel_->textSize(-1);
    // Rounded up so that titleWidth(w) is no smaller than the measured title and the hint does not
    // cause a wrap by itself.
    const int w = int(std::ceil(title.width() + spacing + SoftSwitch::intrinsicWidth));
    return QSize(w, heightForWidth(w));
}

void SoftSwitchRow::layoutSubviews()
{
    const double h = height();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const double labelWidth = titleWidth(width());
    // A title taller than the row is cut to the row's height, which keeps its y position from
    // going negative.
    const double labelHeight = std::min(h, titleLabel_->textSize(labelWidth).height());
    const double toggleX = rightToLeft ? 0 : width() - SoftSwitch::intrinsicWidth;
    const double labelX = rightToLeft ? SoftSwitch::intrinsicWidth + spacing : 0;
    ui::setFrame(titleLabel_, QRectF(labelX, (h - labelHeight) / 2, labelWidth, labelHeight));
    ui::setFrame(toggle_, QRectF(toggleX, (h - SoftSwitch::intrinsicHeight) / 2, SoftSwitch::intrinsicWidth,
                                 SoftSwitch::intrinsicHeight));
}

QWidget* SoftSwitchRow::hitTest(const QPointF& point)
{
    QWidget* hit = YDControl::hitTest(point);
    if (!hit)
        return nullptr;
    // The switch keeps its own hits; the title and the gaps resolve to the row, whose action flips
    // the switch.
    if (hit == toggle_ || toggle_->isAncestorOf(hit))
        return hit;
    return this;
}

void SoftSwitchRow::syncEnabled()
{
    // isEnabled() also reflects disabled ancestors, and this overwrites an enabled state set on
    // the switch directly.
    toggle_->setEnabled(isEnabled());
    toggle_->setAlpha(isEnabled() ? 1.0 : 0.4);
    titleLabel_->setAlpha(isEnabled() ? 1.0 : 0.4);
}

void SoftSwitchRow::changeEvent(QEvent* event)
{
    YDControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        syncEnabled();
}

QString SoftSwitchRow::accessibilityLabel() const
{
    const QString label = YDControl::accessibilityLabel();
    return label.isEmpty() ? titleLabel_->text() : label;
}

ui::AccessibilityTraits SoftSwitchRow::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button | ui::AccessibilityTrait::toggleButton;
    if (!toggle_->isEnabled())
        traits |= ui::AccessibilityTrait::notEnabled;
    return traits;
}

// Returns false for a disabled switch, so the caller learns that nothing was flipped.
bool SoftSwitchRow::accessibilityActivate()
{
    if (!toggle_->isEnabled())
        return false;
    toggle_->flip();
    return true;
}

} // namespace YDControls
