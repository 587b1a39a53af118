#include "YDVideoCapture/views/PillLabel.h"

#include <algorithm>

namespace YDVideoCapture {

namespace {
constexpr double kMostRadius = 18;
}

PillLabel::PillLabel(QWidget* parent) : ui::View(parent), label_(new ui::Label({}, this))
{
    label_->setAlignment(Qt::AlignCenter);
    label_->setIsAccessibilityElement(false);
    label_->setUserInteractionEnabled(false);
}

void PillLabel::setText(const QString& text)
{
    label_->setText(text);
    setNeedsLayout();
}

void PillLabel::setInsets(const ui::EdgeInsets& insets)
{
    insets_ = insets;
    setNeedsLayout();
}

QSizeF PillLabel::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() - insets_.left - insets_.right;
    const QSizeF text = label_->textSize(width > 0 ? width : -1);
    return {std::ceil(text.width()) + insets_.left + insets_.right, std::ceil(text.height()) + insets_.top + insets_.bottom};
}

QString PillLabel::accessibilityLabel() const
{
    const QString own = ui::View::accessibilityLabel();
    return own.isEmpty() ? text() : own;
}

void PillLabel::layoutSubviews()
{
    setCornerRadius(std::min(height() / 2.0, kMostRadius));
    ui::setFrame(label_, insets_.inset(bounds()));
}

} // namespace YDVideoCapture
