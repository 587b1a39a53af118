#include "PelloraUI/presentation/PelloraBottomFade.h"
#include <QLinearGradient>
#include <QPainter>

namespace PelloraUI {

PelloraBottomFade::PelloraBottomFade(const ComponentTheme& theme) : colors_(theme.state().colors)
{
    setUserInteractionEnabled(false);
    followTheme(this, theme, colors_, [this] { update(); });
}

void PelloraBottomFade::attach(QWidget* container, QWidget* actions)
{
    if (!parentWidget()) {
        setParent(container);
        show();
    }
    actions_ = actions;
    QWidget* host = parentWidget();
    if (!host || !actions_ || actions_->parentWidget() != host)
        return;
    stackUnder(actions_);
    const double top = actions_->geometry().top() - fadeHeight;
    ui::setFrame(this, QRectF(0, top, host->width(), std::max(0.0, host->height() - top)));
}

double PelloraBottomFade::coveredHeight() const
{
    const QWidget* host = parentWidget();
    if (!host)
        return 0;
    // This platform has no bottom safe-area inset.
    return std::max(0.0, double(host->height()) - geometry().top());
}

void PelloraBottomFade::layoutSubviews()
{
    // A fade of no height keeps its stops.
    if (height() > 0)
        locations_ = {0, std::min(1.0, fadeHeight / height())};
}

void PelloraBottomFade::draw(QPainter& painter)
{
    const QColor opaque = colors_.background.qColor(traitCollection());
    QColor clear = opaque;
    clear.setAlphaF(0);
    QLinearGradient ramp(QPointF(0, 0), QPointF(0, height()));
    ramp.setColorAt(locations_.first, clear);
    ramp.setColorAt(locations_.second, opaque);
    painter.fillRect(rect(), ramp);
}

} // namespace PelloraUI
