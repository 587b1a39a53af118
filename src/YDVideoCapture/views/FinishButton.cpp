/*
 * Paints a gradient disc under a check mark, with a shadow that follows the disc. setUp supplies
 * the colours, layoutSubviews shapes the shadow, and draw paints nothing until there are colours.
 */
#include "YDVideoCapture/views/FinishButton.h"

#include <QLinearGradient>
#include <QPainter>

namespace YDVideoCapture {

FinishButton::FinishButton(QWidget* parent) : ui::ButtonControl(parent), check_(new IconView(this))
{
    setIsAccessibilityElement(true);
    setAccessibilityLabel(QStringLiteral("Finish"));
    setAccessibilityIdentifier(QStringLiteral("recording.finish"));
}

void FinishButton::setUp(const RecordingTheme& theme)
{
    fill_ = theme.gradientColors();
    check_->setImage(theme.icon(RecordingIcon::finish, 15, ui::SymbolWeight::heavy), true);
    check_->setTint(Qt::white);
    // front() requires the theme's gradient to hold at least one colour.
    setLayerShadow({.color = fill_.front(), .opacity = 0.4, .radius = 6, .offset = {0, 2}, .path = std::nullopt});
    update();
}

void FinishButton::layoutSubviews()
{
    ui::setFrame(check_, bounds());
    const QRectF face = bounds().adjusted(4, 4, -4, -4);
    QPainterPath shape;
    shape.addEllipse(face);
    // Reading the shadow back keeps its colour and offset and replaces just the path. The inset of
    // 4 must match the one in draw.
    ui::Shadow shadow = layerShadow();
    shadow.path = shape;
    setLayerShadow(shadow);
}

void FinishButton::stateDidChange()
{
    setAlpha(isHighlighted() ? 0.75 : 1);
}

void FinishButton::draw(QPainter& painter)
{
    if (fill_.empty())
        return;
    const QRectF face = bounds().adjusted(4, 4, -4, -4);
    // Diagonal, from the bottom left to the top right.
    QLinearGradient gradient(face.bottomLeft(), face.topRight());
    // Three colours sit at 0, 0.5 and 1. The lower bound of 1 avoids dividing zero by zero for a
    // single colour.
    for (std::size_t i = 0; i < fill_.size(); ++i)
        gradient.setColorAt(double(i) / double(std::max<std::size_t>(1, fill_.size() - 1)), fill_[i]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(face);
}

} // namespace YDVideoCapture
