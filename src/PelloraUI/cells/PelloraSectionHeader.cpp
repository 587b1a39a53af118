#include "PelloraUI/cells/PelloraSectionHeader.h"

#include "design-system/YDDesignSystem/Metrics.h"

#include <cmath>

namespace PelloraUI {

PelloraSectionHeader::PelloraSectionHeader(const ComponentTheme& theme, const QString& title, PelloraButton* button)
    : PelloraSectionHeader(theme, title, button, std::nullopt, Form::section)
{
}

PelloraSectionHeader* PelloraSectionHeader::withCaption(const ComponentTheme& theme, const QString& title,
                                                        const QString& caption)
{
    return new PelloraSectionHeader(theme, title, nullptr, caption, Form::section);
}

PelloraSectionHeader* PelloraSectionHeader::inCard(const ComponentTheme& theme, const QString& title,
                                                   PelloraButton* button)
{
    return new PelloraSectionHeader(theme, title, button, std::nullopt, Form::card);
}

PelloraSectionHeader::PelloraSectionHeader(const ComponentTheme& theme, const QString& title, PelloraButton* button,
                                           const std::optional<QString>& caption, Form form)
    : form_(form),
      title_(form == Form::section ? new PelloraLabel(theme, PelloraType::Style::section, &ColorTokens::textSecondary)
                                   : new PelloraLabel(theme, PelloraType::Style::nameSmall, &ColorTokens::textPrimary)),
      button_(button)
{
    title_->setParent(this);
    title_->setText(title);
    title_->setNumberOfLines(1);
    title_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    if (button_)
        button_->setParent(this);
    if (caption) {
        caption_ = new PelloraLabel(theme, PelloraType::Style::caption, &ColorTokens::textSecondary);
        caption_->setParent(this);
        caption_->setText(*caption);
        caption_->setNumberOfLines(1);
    }
}

double PelloraSectionHeader::leadingInset() const
{
    return form_ == Form::section ? YDDesignSystem::spacing().quarter : 0;
}

QSizeF PelloraSectionHeader::sizeThatFits(const QSizeF& size) const
{
    double height = title_->sizeThatFits(QSizeF(-1, -1)).height();
    if (button_)
        height = std::max(height, double(button_->sizeHint().height()));
    if (caption_)
        height = std::max(height, caption_->sizeThatFits(QSizeF(-1, -1)).height());
    return QSizeF(size.width() > 0 ? size.width() : 343, std::ceil(height));
}

QSize PelloraSectionHeader::sizeHint() const
{
    const QSizeF fits = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(fits.width()), int(fits.height()));
}

void PelloraSectionHeader::layoutSubviews()
{
    const double spacing = YDDesignSystem::spacing().half;
    const double mid = height() / 2.0;
    double right = width();
    // A button keeps its size; a caption gives way before the title does.
    if (caption_) {
        const QSizeF caption = caption_->sizeThatFits(QSizeF(-1, -1));
        const double title = title_->sizeThatFits(QSizeF(-1, -1)).width();
        const double room = std::max(0.0, width() - leadingInset() - spacing);
        const double captionWidth = std::min(caption.width(), std::max(0.0, room - title));
        ui::setFrame(caption_, QRectF(right - captionWidth, mid - caption.height() / 2, captionWidth, caption.height()));
        right -= captionWidth + spacing;
    }
    if (button_) {
        const QSize button = button_->sizeHint();
        ui::setFrame(button_, QRectF(right - button.width(), mid - button.height() / 2.0, button.width(), button.height()));
        right -= button.width() + spacing;
    }
    const double titleHeight = title_->lineHeight();
    ui::setFrame(title_, QRectF(leadingInset(), mid - titleHeight / 2, std::max(0.0, right - leadingInset()), titleHeight));
}

} // namespace PelloraUI
