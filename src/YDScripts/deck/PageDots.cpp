/*
 * Paints a centred row of dots from two numbers, the page count and the current page. The setters
 * drop an unchanged number and otherwise ask for a repaint.
 */
#include "YDScripts/deck/PageDots.h"

#include <QPainter>

namespace YDScripts {

PageDots::PageDots(const ScriptsStyle& style)
    : currentColor_(style.colors.text), otherColor_(style.colors.skeleton)
{
    setUserInteractionEnabled(false);
    setAccessibilityIdentifier(QStringLiteral("scripts.deck.dots"));
}

void PageDots::setNumberOfPages(int pages)
{
    if (pages_ == pages)
        return;
    // A negative count is stored as zero.
    pages_ = std::max(0, pages);
    updateGeometry();
    update();
}

void PageDots::setCurrentPage(int page)
{
    if (current_ == page)
        return;
    current_ = page;
    update();
}

QSizeF PageDots::sizeThatFits(const QSizeF& size) const
{
    // Three pages need 3 * 8 + 2 * 8 = 40; the max keeps zero pages from adding a gap of -1.
    const double width = pages_ * dotSide + std::max(0, pages_ - 1) * dotSpacing;
    return QSizeF(size.width() > 0 ? size.width() : width, dotSide + 2 * verticalInset);
}

void PageDots::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    const double width = pages_ * dotSide + std::max(0, pages_ - 1) * dotSpacing;
    double x = (bounds().width() - width) / 2;
    const double y = (bounds().height() - dotSide) / 2;
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < pages_; ++page) {
        // A current page outside the count leaves all dots in the other colour.
        painter.setBrush((page == current_ ? currentColor_ : otherColor_).qColor(traits));
        painter.drawEllipse(QRectF(x, y, dotSide, dotSide));
        x += dotSide + dotSpacing;
    }
}

} // namespace YDScripts
