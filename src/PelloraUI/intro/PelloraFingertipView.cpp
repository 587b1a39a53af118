/*
 * Paints a translucent dot with a ring, both sized by one animated scale. setPressed starts the
 * animation, and each change of scale_ runs applyScale, which fits the shadow to the dot and asks
 * for a repaint.
 */
#include "PelloraUI/intro/PelloraFingertipView.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include <QPainter>

namespace PelloraUI {

namespace {
QPainterPath circleOf(double scale)
{
    const double radius = PelloraFingertipView::diameter / 2 * scale;
    QPainterPath path;
    path.addEllipse(QPointF(PelloraFingertipView::diameter / 2, PelloraFingertipView::diameter / 2), radius, radius);
    return path;
}
} // namespace

PelloraFingertipView::PelloraFingertipView(const ComponentTheme& theme, QWidget* parent)
    : ui::View(parent), colors_(theme.state().colors)
{
    setFixedSize(int(diameter), int(diameter));
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(false);
    setAccessibilityElementsHidden(true);
    followTheme(this, theme, colors_, [this] {
        // The order matters: applyShadow installs the themed shadow, and applyScale then reads it
        // back to give it the dot's current outline.
        YDDesignSystem::applyShadow(*this, PelloraElevation::floating(colors_), traitCollection());
        applyScale();
    });
}

void PelloraFingertipView::setPressed(bool pressed)
{
    // A repeated call with the same state leaves a running animation alone.
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    PelloraMotion::animate(scale_, pressed ? style_.pressedScale : 1.0, style_.pressSeconds, {},
                           QStringLiteral("fingertip.press"));
}

void PelloraFingertipView::applyScale()
{
    // The shadow follows the dot's size.
    ui::Shadow shadow = layerShadow();
    shadow.path = circleOf(scale_.value());
    setLayerShadow(shadow);
    update();
}

void PelloraFingertipView::draw(QPainter& painter)
{
    const QColor base = colors_.textOnDark.qColor(traitCollection());
    QColor fill = base;
    fill.setAlphaF(base.alphaF() * style_.fillAlpha);
    const double scale = scale_.value();
    const double inset = style_.ringWidth / 2;
    const double radius = (diameter / 2) * scale;
    const QPointF centre(diameter / 2, diameter / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(base, style_.ringWidth * scale));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the ring is drawn half its width further in. Pressed, the
    // radius is 19.5 and the pen 2.34, so the path lies at 18.33 and the outer edge meets the fill
    // at 19.5.
    painter.drawEllipse(centre, radius - inset * scale, radius - inset * scale);
}

} // namespace PelloraUI
