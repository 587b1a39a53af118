#include "PelloraUI/controls/PelloraGradientView.h"

#include "PelloraUI/tokens/PelloraMetrics.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

bool isWhole(double value) { return value == std::floor(value); }

} // namespace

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

void PelloraGradientView::draw(QPainter& painter)
{
    const QPainterPath shape = backgroundShape();
    if (!drawPicture(painter, shape))
        painter.fillPath(shape, gradient_);
}

bool PelloraGradientView::drawPicture(QPainter& painter, const QPainterPath& shape)
{
    // The raster engine splits a large gradient fill across Qt's global thread pool and
    // waits for it, on every paint; a copy of the filled picture is one plain blend.
    // The copy matches the fill pixel for pixel only at full opacity over the same pixel
    // grid: a whole-number ratio and a whole-pixel offset.
    const QTransform device = painter.deviceTransform();
    const double ratio = device.m11();
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster || painter.opacity() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || device.type() > QTransform::TxScale
        || device.m22() != ratio || !(ratio >= 1) || !isWhole(ratio) || !isWhole(device.dx()) || !isWhole(device.dy()))
        return false;
    const QSize pixels(int(width() * ratio), int(height() * ratio));
    if (pixels.isEmpty())
        return true;
    if (picture_.size() != pixels || picture_.devicePixelRatio() != ratio || pictureShape_ != shape
        || pictureGradient_ != gradient_) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        QPainter fill(&picture_);
        fill.setRenderHints(painter.renderHints());
        fill.fillPath(shape, gradient_);
        fill.end();
        pictureShape_ = shape;
        pictureGradient_ = gradient_;
    }
    painter.drawImage(QPointF(0, 0), picture_);
    return true;
}

} // namespace PelloraUI
