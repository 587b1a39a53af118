/*
 * Draws three overlapping circles in a row and lays a plus symbol over the last. Drawing and
 * layout both take their places from `circles`, so the symbol stays on its circle when the view's
 * size changes.
 */
#include "Pellora/earnings/EarningsFacesView.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraTheming.h"

#include <QPainter>

namespace Pellora {

EarningsFacesView::EarningsFacesView(const PelloraUI::ComponentTheme& theme)
    : plus_(new PelloraUI::PelloraSymbolView(theme, PelloraUI::PelloraSymbol::add, PelloraUI::PelloraSymbolSize::regular,
                                            PelloraUI::ColorKey::kit(QStringLiteral("pellora.tint")), this))
{
    setAccessibilityElementsHidden(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    PelloraUI::followTheme(this, theme, colors_, [this] { update(); });
}

// Ignores the size offered. With a side of 60 and an overlap of 10, the row would be 180 - 20 =
// 160 wide.
QSizeF EarningsFacesView::sizeThatFits(const QSizeF&) const
{
    return QSizeF(3 * metrics_.side - 2 * metrics_.overlap, metrics_.side);
}

std::vector<QRectF> EarningsFacesView::circles() const
{
    std::vector<QRectF> made;
    // Centres the row in whatever width the view has; each circle then starts one side less the
    // overlap after the last.
    const double left = (width() - sizeThatFits({}).width()) / 2;
    for (int i = 0; i < 3; ++i)
        made.emplace_back(left + i * (metrics_.side - metrics_.overlap), (height() - metrics_.side) / 2, metrics_.side,
                          metrics_.side);
    return made;
}

void EarningsFacesView::layoutSubviews()
{
    const QRectF place = circles().back();
    const QSizeF plus = plus_->sizeHint();
    ui::setFrame(plus_, QRectF(place.center() - QPointF(plus.width() / 2, plus.height() / 2), plus));
}

void EarningsFacesView::draw(QPainter& painter)
{
    const auto tones = PelloraUI::PelloraColors::posterTones(colors_);
    // One fill for each circle, read by the same index: a change to the count in `circles` needs a
    // matching change here.
    const ui::Color fills[] = {tones[0], tones[2], colors_.accentMuted};
    const auto places = circles();
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Each later circle covers the one before it, ring and all.
        painter.setPen(Qt::NoPen);
        // The full disc in the background colour goes first; the smaller fill on top leaves its
        // rim showing as the ring.
        painter.setBrush(colors_.background.qColor(traitCollection()));
        painter.drawEllipse(places[i]);
        const double ring = metrics_.ring;
        painter.setBrush(fills[i].qColor(traitCollection()));
        painter.drawEllipse(places[i].adjusted(ring, ring, -ring, -ring));
    }
}

} // namespace Pellora
