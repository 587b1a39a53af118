/*
 * Renders a view's drawing once into a transparent image at device scale and copies it on later
 * paints until something it was made for changes. paint does not check the transform, so callers
 * ask landsOnWholePixels first.
 */
#include "PelloraUI/controls/PelloraKeptDrawing.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace PelloraUI {

namespace {

double deviceRatio(const QPainter& painter) { return painter.device() ? painter.device()->devicePixelRatioF() : 1.0; }

} // namespace

bool PelloraKeptDrawing::landsOnWholePixels(const QPainter& painter)
{
    const double ratio = deviceRatio(painter);
    const QTransform toDevice = painter.deviceTransform();
    // At ratio 2, an offset of 10.25 points lands on pixel 20.5 and fails: a copy there would be
    // resampled.
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() == ratio && toDevice.m22() == ratio
        && toDevice.dx() == std::round(toDevice.dx()) && toDevice.dy() == std::round(toDevice.dy());
}

void PelloraKeptDrawing::paint(QPainter& painter, const QSize& size, std::uint64_t generation,
                               const ui::TraitCollection& traits, const std::function<void(QPainter&)>& draw)
{
    const double ratio = deviceRatio(painter);
    // Rounded up to keep a partial last pixel: 33 points at ratio 1.5 give 49.5, so 50.
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (pixels.isEmpty())
        return;
    if (picture_.isNull() || generation_ != generation || picture_.size() != pixels || picture_.devicePixelRatio() != ratio
        || style_ != traits.userInterfaceStyle || contrast_ != traits.accessibilityContrast) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        QPainter picture(&picture_);
        // A new painter has default hints; without the caller's, the picture could be smoothed
        // differently from a direct draw.
        picture.setRenderHints(painter.renderHints());
        draw(picture);
        picture.end();
        generation_ = generation;
        style_ = traits.userInterfaceStyle;
        contrast_ = traits.accessibilityContrast;
    }
    painter.drawImage(QPointF(0, 0), picture_);
}

} // namespace PelloraUI
