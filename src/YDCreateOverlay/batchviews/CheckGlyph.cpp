/*
 * Paints one square image per call and keeps nothing between calls. The off state is a tinted
 * symbol alone; the on state layers a tinted check over a filled disc. Colours are resolved
 * against the given traits, so an image fits only that appearance.
 */
#include "YDCreateOverlay/batchviews/CheckGlyph.h"

#include "platform/ui/parts/SystemSymbols.h"

#include <QPainter>

#include <cmath>

namespace YDCreateOverlay {

namespace {
// Of the square: the disc's radius, and the check mark's side inside it.
constexpr double discFraction = 0.46;
constexpr double checkFraction = 0.56;
} // namespace

QImage checkGlyph(bool isOn, const CreateOverlayStyle& style, double pointSize, const ui::TraitCollection& traits,
                  double devicePixelRatio)
{
    if (!isOn) {
        const QImage ring = ui::systemSymbolImage(QStringLiteral("circle"), pointSize, ui::SymbolWeight::medium,
                                                  devicePixelRatio);
        return ring.isNull() ? ring : ui::tintedMask(ring, style.batch.ring.qColor(traits));
    }
    // Rounded up so a fractional size loses no edge: 13 points at a ratio of 1.5 is 19.5, giving
    // 20 pixels.
    const int pixels = int(std::ceil(pointSize * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter opens, so everything below is measured in points, not pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(pointSize / 2, pointSize / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.colors.accent.qColor(traits));
    painter.drawEllipse(centre, pointSize * discFraction, pointSize * discFraction);
    const double side = pointSize * checkFraction;
    const QImage check = ui::systemSymbolImage(QStringLiteral("checkmark"), side, ui::SymbolWeight::bold, devicePixelRatio);
    // Without the symbol the plain accent disc is still returned.
    if (!check.isNull())
        painter.drawImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side),
                          ui::tintedMask(check, style.colors.onAccent.qColor(traits)));
    return image;
}

} // namespace YDCreateOverlay
