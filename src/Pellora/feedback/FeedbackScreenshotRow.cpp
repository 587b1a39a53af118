/*
 * Draws and lays out the card row for a chosen screenshot. One function, place, works out the
 * frames from a width: sizeThatFits uses it to find the row's height and layoutSubviews to
 * position the children, so the measured row and the laid-out row agree. The thumbnail keeps the
 * picture and the theme's two colours and paints them itself. Taps on the thumbnail or the buttons
 * are only sent out as events; the row changes nothing of its own in answer.
 */
#include "Pellora/feedback/FeedbackScreenshotRow.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Pellora {

namespace {

// The translation context is the form's class, as in the form's own lookup, so the row's strings
// are found beside the form's.
QString rowWords(const char* words) { return QCoreApplication::translate("FeedbackViewController", words); }

} // namespace

FeedbackThumbnail::FeedbackThumbnail(const YDDesignSystem::ComponentTheme& theme)
{
    setAccessibilityLabel(rowWords("Mark up screenshot"));
    setAccessibilityIdentifier(QStringLiteral("feedback_thumbnail"));
    setFixedSize(int(style_.thumbnailWidth), int(style_.thumbnailHeight));
    // The colours are copied into fields because draw runs later, without a theme state at hand;
    // update asks for the repaint that shows them.
    subscriptions().add(theme.bindToView<FeedbackThumbnail>(
        this, [](FeedbackThumbnail* tile, const YDDesignSystem::ThemeState& state) {
            tile->background_ = state.colors.background.qColor();
            tile->border_ = state.colors.border.qColor();
            tile->update();
        }));
}

void FeedbackThumbnail::setImage(QImage image)
{
    image_ = std::move(image);
    update();
}

QSize FeedbackThumbnail::sizeHint() const { return QSize(int(style_.thumbnailWidth), int(style_.thumbnailHeight)); }

void FeedbackThumbnail::draw(QPainter& painter)
{
    const QRectF bounds(rect());
    QPainterPath tile;
    tile.addRoundedRect(bounds, style_.thumbnailCornerRadius, style_.thumbnailCornerRadius);
    painter.save();
    painter.setClipPath(tile);
    painter.fillRect(bounds, background_);
    // With no picture the tile is still drawn, as plain background inside its border.
    if (!image_.isNull()) {
        // Aspect fit: the whole picture, centred.
        QSizeF fitted = QSizeF(image_.size()).scaled(bounds.size(), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A 1000 × 2000 picture in the 62 × 110 tile is scaled by 110 / 2000 to 55 × 110, which
        // leaves 3.5 of background on the left and on the right.
        painter.drawImage(QRectF(bounds.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image_);
    }
    // Lifts the rounded clip before the border is stroked, so the clip cannot cut into the line's
    // outer edge.
    painter.restore();
    // A pen is centred on its path. Moving the path in by half the border, 0.5 for a width of 1,
    // keeps the whole line inside the tile.
    const double half = style_.thumbnailBorder / 2;
    painter.setPen(QPen(border_, style_.thumbnailBorder));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), style_.thumbnailCornerRadius,
                            style_.thumbnailCornerRadius);
}

FeedbackScreenshotRow::FeedbackScreenshotRow(const YDDesignSystem::ComponentTheme& theme)
    : thumbnail_(new FeedbackThumbnail(theme)),
      title_(new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::label,
                                         &YDDesignSystem::ColorTokens::textPrimary)),
      source_(new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::footnote,
                                          &YDDesignSystem::ColorTokens::textSecondary)),
      markUpButton_(new PelloraUI::PelloraButton(theme, rowWords("Mark Up"), std::nullopt,
                                                 PelloraUI::PelloraButton::Treatment::secondary,
                                                 PelloraUI::PelloraButton::Size::small, [this] { markUp_.send(); })),
      replaceButton_(new PelloraUI::PelloraButton(theme, rowWords("Replace"), std::nullopt,
                                                  PelloraUI::PelloraButton::Treatment::secondary,
                                                  PelloraUI::PelloraButton::Size::small, [this] { replace_.send(); })),
      removeButton_(new PelloraUI::PelloraIconButton(theme, PelloraUI::PelloraIconButton::Style::round,
                                                     PelloraUI::PelloraSymbol::close, rowWords("Remove screenshot"),
                                                     [this] { remove_.send(); }))
{
    // The picture and the Mark Up button feed the same event, so a listener cannot tell which was
    // tapped.
    thumbnail_->setPrimaryAction([this] { markUp_.send(); });
    title_->setText(rowWords("Screenshot"));
    markUpButton_->setAccessibilityIdentifier(QStringLiteral("feedback_markup"));
    replaceButton_->setAccessibilityIdentifier(QStringLiteral("feedback_replace"));
    removeButton_->setAccessibilityIdentifier(QStringLiteral("feedback_remove"));
    // Parenting hands the children to the row, which deletes them with itself; the row needs no
    // destructor for them.
    for (QWidget* child : std::initializer_list<QWidget*>{thumbnail_, title_, source_, markUpButton_, replaceButton_,
                                                          removeButton_})
        child->setParent(this);
    setHeightFollowsWidth();
}

std::vector<QRectF> FeedbackScreenshotRow::place(double width, double* contentBottom) const
{
    const double top = style_.inset;
    const QSizeF removeSize = removeButton_->sizeThatFits(QSizeF());
    const double removeLeft = width - style_.inset - removeSize.width();
    const double columnLeft = style_.inset + style_.thumbnailWidth + style_.spacing;
    const double columnRight = removeLeft - style_.spacing;
    // In a very narrow row the column's right edge can fall left of its left edge; the width then
    // stops at zero. With a 32 wide Remove button, a row 343 wide gives 295 - 12 - 90 = 193.
    const double columnWidth = std::max(0.0, columnRight - columnLeft);
    const double titleHeight = title_->sizeThatFits(QSizeF(columnWidth, 0)).height();
    const double sourceHeight = source_->sizeThatFits(QSizeF(columnWidth, 0)).height();
    std::vector<QRectF> frames{QRectF(style_.inset, top, style_.thumbnailWidth, style_.thumbnailHeight),
                               QRectF(QPointF(removeLeft, top), removeSize),
                               QRectF(columnLeft, top, columnWidth, titleHeight),
                               QRectF(columnLeft, top + titleHeight, columnWidth, sourceHeight)};
    // Side by side under the words; a button that no longer fits beside the one before it
    // (a large text size) goes under it.
    double x = columnLeft;
    double y = top + titleHeight + sourceHeight + style_.columnSpacing;
    double rowHeight = 0;
    for (PelloraUI::PelloraButton* button : {markUpButton_, replaceButton_}) {
        // Its own size; one wider than the column wraps its title at the column's width.
        QSizeF size = button->sizeThatFits(QSizeF());
        if (size.width() > columnWidth)
            size = button->sizeThatFits(QSizeF(columnWidth, -1));
        // The first test keeps Mark Up on the first line even when it fills the column, so no
        // empty line is left above it. In a column from 90 to 283, a 100 wide Mark Up moves x to
        // 198; an 80 wide Replace still fits, ending at 278, while a 90 wide one would end at 288
        // and drops below.
        if (x > columnLeft && x + size.width() > columnRight) {
            x = columnLeft;
            y += rowHeight + style_.buttonSpacing;
            rowHeight = 0;
        }
        frames.emplace_back(QPointF(x, y), size);
        x += size.width() + style_.buttonSpacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    if (contentBottom)
        *contentBottom = y + rowHeight;
    return frames;
}

QSizeF FeedbackScreenshotRow::sizeThatFits(const QSizeF& size) const
{
    double bottom = 0;
    place(size.width(), &bottom);
    // The row is at least as tall as the thumbnail with an inset above and below, 16 + 110 + 16 =
    // 142. Buttons that end lower, at 150 say, make it 166. The bottom from place already includes
    // the top inset.
    return QSizeF(size.width(), std::ceil(std::max(style_.thumbnailHeight + style_.inset, bottom) + style_.inset));
}

void FeedbackScreenshotRow::layoutSubviews()
{
    const std::vector<QRectF> frames = place(width(), nullptr);
    std::size_t at = 0;
    // This order must match the one in which place fills its vector, with Remove second, since
    // frames are matched to views by position alone.
    for (QWidget* part : std::initializer_list<QWidget*>{thumbnail_, removeButton_, title_, source_, markUpButton_,
                                                         replaceButton_})
        ui::setFrame(part, frames[at++]);
}

} // namespace Pellora
