#include "PelloraUI/controls/PelloraSelectionMark.h"

#include "PelloraUI/tokens/PelloraSymbol.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

QImage checkMask(double points, double devicePixelRatio)
{
    return PelloraGlyphs::image(PelloraGlyph{QStringLiteral("checkmark")}, points, devicePixelRatio);
}

} // namespace

PelloraSelectionMark::PelloraSelectionMark(const ComponentTheme& theme, QWidget* parent)
    : View(parent), colors_(theme.state().colors)
{
    setFixedSize(int(side), int(side));
    setUserInteractionEnabled(false);
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraSelectionMark::setOn(bool on)
{
    on_ = on;
    applyLook();
}

void PelloraSelectionMark::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    const QColor accent = colors_.accent.qColor(traits);
    fill_ = on_ ? accent : QColor(Qt::transparent);
    border_ = on_ ? accent : colors_.textMuted.qColor(traits);
    update();
}

double PelloraSelectionMark::checkPointSize(double size) { return std::round(size * checkPoints / side); }

void PelloraSelectionMark::draw(QPainter& painter)
{
    const double border = YDDesignSystem::spacing().borderDouble;
    const QRectF ring = bounds().adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setBrush(fill_);
    painter.setPen(QPen(border_, border));
    painter.drawEllipse(ring);
    if (!on_)
        return;
    const QImage check = tinted(checkMask(checkPoints, devicePixelRatioF()), colors_.textOnAccent.qColor(traitCollection()));
    const QSizeF checkSize = QSizeF(check.size()) / check.devicePixelRatio();
    painter.drawImage(QRectF(QPointF((width() - checkSize.width()) / 2, (height() - checkSize.height()) / 2), checkSize),
                      check);
}

QImage PelloraSelectionMark::image(bool on, double size, double devicePixelRatio)
{
    const int pixels = int(std::lround(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = YDDesignSystem::spacing().borderDouble;
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(0, 0, size, size));
        const QImage check = checkMask(checkPointSize(size), devicePixelRatio);
        if (!check.isNull()) {
            // Punch the check out of the disc.
            const QSizeF checkSize = QSizeF(check.size()) / devicePixelRatio;
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            painter.drawImage(QRectF(QPointF((size - checkSize.width()) / 2, (size - checkSize.height()) / 2), checkSize),
                              check);
        }
    } else {
        painter.setPen(QPen(Qt::black, border));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(border / 2, border / 2, size - border, size - border));
    }
    return image;
}

} // namespace PelloraUI
