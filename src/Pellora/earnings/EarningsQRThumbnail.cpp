/*
 * Draws a square button whose whole face is a QR code view, with a rounded border stroked along
 * its edge. The child view fills the bounds at each layout, and the border is redrawn when the
 * theme changes.
 */
#include "Pellora/earnings/EarningsQRThumbnail.h"

#include "Pellora/earnings/model/EarningsWording.h"

#include <QPainter>
#include <QPainterPath>

namespace Pellora {

// metrics_ is declared before code_ in the class, so its padding and radius are set when the code
// view is built from them.
EarningsQRThumbnail::EarningsQRThumbnail(const PelloraUI::ComponentTheme& theme, QImage icon, std::function<void()> action)
    : code_(new PelloraUI::PelloraQRCodeView(theme, metrics_.padding, metrics_.cornerRadius)), icon_(std::move(icon))
{
    code_->setParent(this);
    // Presses pass through the child to this button, which would otherwise not receive them.
    code_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibilityIdentifier(QStringLiteral("earnings.link.qr"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCornerRadius(metrics_.cornerRadius);
    setContinuousCorners(true);
    setPrimaryAction(std::move(action));
    PelloraUI::followTheme(this, theme, colors_, [this] { update(); });
}

QString EarningsQRThumbnail::accessibilityLabel() const { return EarningsWording::openQRCardLabel(); }

void EarningsQRThumbnail::layoutSubviews() { ui::setFrame(code_, QRectF(0, 0, width(), height())); }

void EarningsQRThumbnail::stateDidChange()
{
    setAlpha(isHighlighted() ? metrics_.pressedOpacity : 1.0);
}

void EarningsQRThumbnail::draw(QPainter& painter)
{
    // The border is drawn over the code so the square keeps its edge on any paper colour.
    const double half = metrics_.border / 2;
    QPainterPath outline;
    // A pen is centred on its path, so the outline moves in by half the border: at side 96 and
    // border 1 it runs from 0.5 to 95.5.
    outline.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), metrics_.cornerRadius, metrics_.cornerRadius);
    painter.setPen(QPen(colors_.border.qColor(traitCollection()), metrics_.border));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

} // namespace Pellora
