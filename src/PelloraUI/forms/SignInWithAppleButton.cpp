/*
 * Paints a sign-in button from its style: a rounded panel, then a glyph and a title centred
 * together as one group. The title is taken from accessibilityLabel(), so the drawn and the spoken
 * text stay the same, and its measured width decides where the group starts.
 */
#include "PelloraUI/forms/SignInWithAppleButton.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "platform/ui/Fonts.h"
#include <QPainter>

namespace PelloraUI {

namespace {

constexpr double titleSize = 19;
constexpr double glyphPoints = 20;
constexpr double glyphSpacing = 6;

} // namespace

SignInWithAppleButton::SignInWithAppleButton(Style style, QWidget* parent) : PelloraPressable(parent), style_(style) {}

QString SignInWithAppleButton::accessibilityLabel() const
{
    return kitText(QStringLiteral("Sign in with Apple"), QStringLiteral("The sign-in button's title."));
}

void SignInWithAppleButton::draw(QPainter& painter)
{
    const bool black = style_ == Style::black;
    const QColor panel = black ? QColor(Qt::black) : QColor(Qt::white);
    const QColor ink = black ? QColor(Qt::white) : QColor(Qt::black);
    QPainterPath shape;
    shape.addRoundedRect(bounds(), cornerRadius, cornerRadius);
    painter.fillPath(shape, isHighlighted() ? panel.lighter(black ? 160 : 92) : panel);

    const QFont font = ui::systemFont(titleSize, QFont::DemiBold);
    const QString title = accessibilityLabel();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(title);
    const QImage glyph = tinted(PelloraSymbols::menuImage(PelloraSymbol::apple, devicePixelRatioF()), ink);
    const double contentWidth = glyphPoints + glyphSpacing + textWidth;
    // On a button 300 wide with a title of 174, the content is 200 and left is 50: the glyph spans
    // 50 to 70 and the title starts at 76.
    const double left = (width() - contentWidth) / 2;
    painter.drawImage(QRectF(left, (height() - glyphPoints) / 2 - 1, glyphPoints, glyphPoints), glyph);
    painter.setFont(font);
    painter.setPen(ink);
    // The extra point leaves room for rounding, since drawText() clips to its rectangle.
    painter.drawText(QRectF(left + glyphPoints + glyphSpacing, 0, textWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, title);
}

} // namespace PelloraUI
