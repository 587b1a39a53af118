#include "PelloraUI/controls/PelloraGradientView.h"

#include "PelloraUI/tokens/PelloraMetrics.h"

#include <QPainter>

namespace PelloraUI {

PelloraGradientView::PelloraGradientView(const ComponentTheme& theme, PelloraCorners corners)
    : corners_(corners), colors_(theme.state().colors)
{
    setUserInteractionEnabled(false);
    setContinuousCorners(true);
    // A theme change repaints at once, without waiting for a layout pass.
    followTheme(this, theme, colors_, [this] { repaint(); });
}

void PelloraGradientView::repaint()
{
    gradient_ = PelloraGradient::sky(colors_, width(), height(), traitCollection());
    update();
}

void PelloraGradientView::layoutSubviews()
{
    setCornerRadius(corners_.radiusFor(height()));
    repaint();
}

void PelloraGradientView::draw(QPainter& painter) { painter.fillPath(backgroundShape(), gradient_); }

} // namespace PelloraUI
