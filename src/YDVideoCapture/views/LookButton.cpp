/*
 * Paints a button entirely from one ButtonLook value: background, stroke, then a spinner or image
 * followed by a title. sizeThatFits() and draw() share the same two measuring helpers and the same
 * gap rule, so a change to the content's measurements has to reach both. setLook() replaces the
 * whole value, then announces a possible new size and repaints.
 */
#include "YDVideoCapture/views/LookButton.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

namespace {

QSizeF imageSize(const ButtonLook& look)
{
    // The spinner takes the image's place, even when the look has an image too.
    if (look.showsActivity)
        return {14, 14};
    if (!look.image || look.image->isNull())
        return {};
    return QSizeF(look.image->size()) / look.image->devicePixelRatio();
}

QSizeF titleSize(const ButtonLook& look)
{
    if (!look.title || look.title->isEmpty())
        return {};
    const QFontMetricsF metrics(look.font);
    return {metrics.horizontalAdvance(*look.title), metrics.height()};
}

} // namespace

LookButton::LookButton(QWidget* parent) : ui::ButtonControl(parent)
{
    setIsAccessibilityElement(true);
    look_.font = ui::systemFont(15, QFont::DemiBold);
}

void LookButton::setLook(ButtonLook look)
{
    look_ = std::move(look);
    // Counts calls, not differences: setting an equal look again still adds one.
    ++changes_;
    // The preferred size depends on the look, so a parent layout has to ask for it again.
    updateGeometry();
    update();
}

QSizeF LookButton::sizeThatFits(const QSizeF&) const
{
    const QSizeF image = imageSize(look_), title = titleSize(look_);
    // The padding counts only between two things. An image 20 wide, padding 8, a title 60 wide and
    // side insets of 12 each give 112.
    const double gap = image.isEmpty() || title.isEmpty() ? 0 : look_.imagePadding;
    const double width = image.width() + gap + title.width() + look_.contentInsets.left + look_.contentInsets.right;
    const double height = std::max(image.height(), title.height()) + look_.contentInsets.top + look_.contentInsets.bottom;
    return {std::ceil(width), std::ceil(height)};
}

QString LookButton::accessibilityLabel() const
{
    const QString own = ui::View::accessibilityLabel();
    // A label set explicitly wins over the title, which lets an image-only button have a spoken
    // name.
    return own.isEmpty() ? look_.title.value_or(QString()) : own;
}

void LookButton::stateDidChange()
{
    // pressedAlpha_ starts at 1, so a press doesn't dim the button until a lower value is set.
    setAlpha(isHighlighted() ? pressedAlpha_ : 1);
    update();
}

void LookButton::draw(QPainter& painter)
{
    // Background and content are inset from the bounds independently, so the painted shape can be
    // smaller than the button without moving the title.
    const QRectF back = look_.backgroundInsets.inset(bounds());
    const double radius = look_.capsule ? back.height() / 2 : look_.cornerRadius;
    const QPainterPath shape = ui::continuousRoundedRect(back, radius);
    if (look_.background.alpha() > 0)
        painter.fillPath(shape, look_.background);
    if (look_.stroke) {
        painter.setPen(QPen(*look_.stroke, look_.strokeWidth));
        painter.drawPath(shape);
    }
    const QRectF content = look_.contentInsets.inset(bounds());
    const QSizeF image = imageSize(look_), title = titleSize(look_);
    const double gap = image.isEmpty() || title.isEmpty() ? 0 : look_.imagePadding;
    // Image, gap and title are centred as one group: around 100, widths of 20, 8 and 60 start at
    // 56 and put the title at 84.
    double x = content.center().x() - (image.width() + gap + title.width()) / 2;
    const double middle = content.center().y();
    if (look_.showsActivity) {
        painter.setPen(QPen(look_.foreground, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, and a negative span runs clockwise: from
        // twelve o'clock three quarters round to nine. The 12 point circle is inset by 1 so that
        // its 2 point pen fits the 14 points measured for it.
        painter.drawArc(QRectF(x + 1, middle - 6, 12, 12), 90 * 16, -270 * 16);
    } else if (!image.isEmpty()) {
        const QImage picture = look_.imageIsTemplate ? ui::tintedMask(*look_.image, look_.foreground) : *look_.image;
        painter.drawImage(QRectF(QPointF(x, middle - image.height() / 2), image), picture);
    }
    x += image.width() + gap;
    if (!title.isEmpty()) {
        painter.setFont(look_.font);
        painter.setPen(look_.foreground);
        const QFontMetricsF metrics(look_.font);
        // drawText() takes the baseline, not the top. With middle 22, height 18 and ascent 14 the
        // line's top is 13 and its baseline 27.
        painter.drawText(QPointF(x, middle - metrics.height() / 2 + metrics.ascent()), *look_.title);
    }
}

} // namespace YDVideoCapture
