#include "Pellora/versions/PreviewShade.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Pellora {

PreviewShade::PreviewShade(const YDDesignSystem::ComponentTheme& theme)
{
    setUserInteractionEnabled(false);
    subscriptions().add(theme.bindToView<PreviewShade>(this, [](PreviewShade* shade, const YDDesignSystem::ThemeState& state) {
        shade->color_ = state.colors.domainColor(QStringLiteral("pellora.midnight")).qColor(shade->traitCollection());
        shade->update();
    }));
}

void PreviewShade::fillShade(QPainter& painter, const QRectF& bounds) const
{
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    for (std::size_t i = 0; i < locations.size(); ++i) {
        QColor stop = color_;
        stop.setAlphaF(float(opacities[i]));
        gradient.setColorAt(locations[i], stop);
    }
    painter.fillRect(bounds, gradient);
}

// The gradient is drawn once into a kept picture, and each paint blends the picture's
// rows that are not clear. A gradient fill over the page is split by Qt's raster engine
// into tasks on its thread pool, which the paint waits on, and while the players decode
// those tasks wait for a core; a plain blend of a picture runs on this thread.
void PreviewShade::draw(QPainter& painter)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty())
        return;
    if (picture_.size() != pixels || picture_.devicePixelRatio() != ratio || pictureColor_ != color_) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        {
            QPainter into(&picture_);
            fillShade(into, bounds());
        }
        pictureColor_ = color_;
        // The longest run of clear rows, which a blend would leave as they are.
        clearFrom_ = clearTo_ = 0;
        int runStart = -1;
        for (int y = 0; y <= pixels.height(); ++y) {
            bool clear = false;
            if (y < pixels.height()) {
                const auto* row = reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
                clear = std::all_of(row, row + pixels.width(), [](QRgb pixel) { return pixel == 0; });
            }
            if (clear && runStart < 0)
                runStart = y;
            if (!clear && runStart >= 0) {
                if (y - runStart > clearTo_ - clearFrom_) {
                    clearFrom_ = runStart;
                    clearTo_ = y;
                }
                runStart = -1;
            }
        }
    }
    const auto blendRows = [&](int from, int to) {
        if (to <= from)
            return;
        const QRectF source(0, from, pixels.width(), to - from);
        painter.drawImage(QRectF(0, from / ratio, pixels.width() / ratio, (to - from) / ratio), picture_, source);
    };
    blendRows(0, clearFrom_);
    blendRows(clearTo_, pixels.height());
}

} // namespace Pellora
