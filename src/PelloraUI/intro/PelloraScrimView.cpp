/*
 * Paints a vertical gradient in one theme colour, clear at the top and at half strength from a set
 * distance down. Layout turns that distance into a fraction of the height; painting works the
 * colours out afresh, so a theme change needs only a repaint.
 */
#include "PelloraUI/intro/PelloraScrimView.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace PelloraUI {

PelloraScrimView::PelloraScrimView(const ComponentTheme& theme, double fadeHeight)
    : fadeHeight_(fadeHeight), colors_(theme.state().colors)
{
    // Touches reach the views behind.
    setUserInteractionEnabled(false);
    followTheme(this, theme, colors_, [this] { update(); });
}

std::array<QColor, 3> PelloraScrimView::colors() const
{
    const QColor base = PelloraColors::onWhite(colors_).qColor(traitCollection());
    std::array<QColor, 3> stops{base, base, base};
    stops[0].setAlphaF(0);
    stops[1].setAlphaF(halfStrength);
    stops[2].setAlphaF(halfStrength);
    // A missing kit colour is clear: the scrim is invisible.
    if (base.alpha() == 0)
        for (QColor& stop : stops)
            stop.setAlphaF(0);
    return stops;
}

// With a fadeHeight of 120, a height of 480 gives stops 0, 0.25 and 1. A height of 100 is capped
// to 0, 1 and 1, since gradient positions end at 1.
void PelloraScrimView::layoutSubviews()
{
    // A scrim of no height keeps its stops.
    if (height() > 0)
        locations_ = {0, std::min(fadeHeight_ / height(), 1.0), 1};
}

void PelloraScrimView::draw(QPainter& painter)
{
    const std::array<QColor, 3> stops = colors();
    QLinearGradient ramp(QPointF(0, 0), QPointF(0, height()));
    for (std::size_t index = 0; index < stops.size(); ++index)
        ramp.setColorAt(locations_[index], stops[index]);
    painter.fillRect(rect(), ramp);
}

} // namespace PelloraUI
