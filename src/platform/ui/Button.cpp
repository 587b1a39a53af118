#include "platform/ui/Button.h"

#include <QPainter>
#include <cmath>

namespace ui {

Button::Button(const QString& title, QWidget* parent)
    : Control(parent), title_(new Label(title, this)), tint_(SystemColor::systemBlue()), filledTitle_(Qt::white)
{
    setHeightFollowsWidth();
    title_->setUserInteractionEnabled(false);
    title_->setAlignment(Qt::AlignCenter);
    title_->setNumberOfLines(0);
    title_->setFont(systemFont(17));
    title_->setAdjustsFontForContentSizeCategory(true, TextStyle::body);
    addAction(ControlEvent::touchUpInside, [this] { sendActions(ControlEvent::primaryActionTriggered); });
    refreshFocusability();
    applyColors();
}

void Button::setTitle(const QString& title)
{
    title_->setText(title);
    updateGeometry();
    setNeedsLayout();
}

void Button::setStyle(Style style)
{
    style_ = style;
    applyColors();
    update();
}

void Button::setTintColor(const Color& color)
{
    tint_ = color;
    applyColors();
    update();
}

void Button::setFilledTitleColor(const Color& color)
{
    filledTitle_ = color;
    applyColors();
}

void Button::setContentInsets(const EdgeInsets& insets)
{
    insets_ = insets;
    updateGeometry();
    setNeedsLayout();
}

void Button::applyColors()
{
    Color color = style_ == Style::filled ? filledTitle_ : tint_;
    if (!isEnabled())
        color = color.withAlphaComponent(0.35);
    title_->setTextColor(color);
    title_->setAlpha(isHighlighted() ? 0.55 : 1.0);
}

QSizeF Button::sizeThatFits(const QSizeF& size) const
{
    const double inner = size.width() > 0 ? std::max(0.0, size.width() - insets_.left - insets_.right) : -1;
    const QSizeF text = title_->textSize(inner);
    return QSizeF(text.width() + insets_.left + insets_.right, std::max(44.0, text.height() + insets_.top + insets_.bottom));
}

QSize Button::sizeHint() const
{
    const QSizeF size = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void Button::layoutSubviews() { setFrame(title_, insets_.inset(bounds())); }

void Button::draw(QPainter& painter)
{
    if (style_ == Style::filled) {
        Color fill = tint_;
        if (!isEnabled())
            fill = fill.withAlphaComponent(0.35);
        painter.setOpacity(painter.opacity() * (isHighlighted() ? 0.75 : 1.0));
        painter.fillPath(continuousRoundedRect(bounds(), 12), fill.brush(traitCollection()));
    }
}

void Button::stateDidChange()
{
    applyColors();
    refreshFocusability();
    update();
}

void Button::pressesEnded(QKeyEvent* event)
{
    if (isEnabled() && (isActivationKey(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        sendActions(ControlEvent::primaryActionTriggered);
        return;
    }
    Control::pressesEnded(event);
}

QPainterPath Button::focusHaloShape() const { return continuousRoundedRect(bounds().adjusted(1, 1, -1, -1), 12); }

QString Button::accessibilityLabel() const
{
    const QString label = Control::accessibilityLabel();
    return label.isEmpty() ? title() : label;
}

AccessibilityTraits Button::accessibilityTraits() const
{
    AccessibilityTraits traits = Control::accessibilityTraits() | AccessibilityTrait::button;
    if (!isEnabled())
        traits |= AccessibilityTrait::notEnabled;
    return traits;
}

bool Button::accessibilityActivate()
{
    if (!isEnabled())
        return false;
    sendActions(ControlEvent::primaryActionTriggered);
    return true;
}

} // namespace ui
