/*
 * Lays out a title at the leading edge with an optional button or one-line caption at the trailing
 * edge, in a section form or a card form that differ in title style and inset. The public
 * constructor and the two factories feed one shared constructor, which makes the labels. Measuring
 * and layout both go through place(), so the height reported for a width matches the frames set at
 * that width.
 */
#include "PelloraUI/lists/PelloraSectionHeader.h"

#include "design-system/YDDesignSystem/Metrics.h"

#include <algorithm>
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
    title_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    // Run once here and again whenever the text size changes. Zero lines means no limit, so from
    // accessibilityMedium upwards the title wraps and the header may grow, hence updateGeometry().
    const auto fitTitle = [this] {
        const bool wraps = traitCollection().preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
        title_->setNumberOfLines(wraps ? 0 : 1);
        updateGeometry();
    };
    fitTitle();
    followTextSize(this, fitTitle);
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
    // Both place() and layoutSubviews() use this inset; the title's width and its position must
    // take the same value or the title would run into what follows it.
    return form_ == Form::section ? YDDesignSystem::spacing().quarter : 0;
}

PelloraSectionHeader::Placed PelloraSectionHeader::place(double width) const
{
    const double spacing = YDDesignSystem::spacing().half;
    Placed placed;
    double right = width;
    // A button keeps its size; a caption gives way before the title does.
    if (caption_) {
        const QSizeF caption = caption_->sizeThatFits(QSizeF(-1, -1));
        const double title = title_->sizeThatFits(QSizeF(-1, -1)).width();
        // The caption gets what the title leaves over. With a room of 300, a title of 220 and a
        // caption of 120, the caption is cut to 80 and the title keeps exactly 220. A title of 320
        // leaves the caption 0, and the title itself is held to 300.
        const double room = std::max(0.0, width - leadingInset() - spacing);
        const double captionWidth = std::min(caption.width(), std::max(0.0, room - title));
        placed.caption = QSizeF(captionWidth, caption.height());
        right -= captionWidth + spacing;
    }
    if (button_) {
        placed.button = QSizeF(button_->sizeHint());
        right -= placed.button.width() + spacing;
    }
    // Never negative, even when the button alone is wider than the header.
    placed.titleWidth = std::max(0.0, right - leadingInset());
    // One line that shortens; at the accessibility sizes the title wraps instead.
    placed.titleHeight = title_->numberOfLines() == 1 ? title_->lineHeight()
                                                       : title_->sizeThatFits(QSizeF(placed.titleWidth, -1)).height();
    // The tallest part sets the height, so a button taller than the title makes the header taller.
    placed.height = std::max({placed.titleHeight, placed.button.height(), placed.caption.height()});
    return placed;
}

QSizeF PelloraSectionHeader::sizeThatFits(const QSizeF& size) const
{
    // A width of zero or less means the caller set none, as sizeHint() does with -1; 343 is then
    // used for measuring and also returned as the width.
    const double width = size.width() > 0 ? size.width() : 343;
    // Rounded up so that the conversion to int in sizeHint() cuts nothing off: 20.3 becomes 21,
    // not 20.
    return QSizeF(width, std::ceil(place(width).height));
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
    // Placed again from the real width, which may differ from the one measured before. Each part
    // is centred on `mid`, so parts of different heights share one middle line.
    const Placed placed = place(width());
    double right = width();
    if (caption_) {
        ui::setFrame(caption_, QRectF(right - placed.caption.width(), mid - placed.caption.height() / 2,
                                      placed.caption.width(), placed.caption.height()));
        right -= placed.caption.width() + spacing;
    }
    if (button_) {
        ui::setFrame(button_, QRectF(right - placed.button.width(), mid - placed.button.height() / 2.0,
                                     placed.button.width(), placed.button.height()));
    }
    // The title starts at the inset and takes the width left after the trailing part and its
    // spacing, as worked out in place().
    ui::setFrame(title_, QRectF(leadingInset(), mid - placed.titleHeight / 2, placed.titleWidth, placed.titleHeight));
}

} // namespace PelloraUI
