/*
 * Measures and paints a button from its one stored configuration, and turns taps, activation keys
 * and assistive activation into the same primary action. Replacing the configuration asks for a
 * new layout and a repaint; a state change first lets the update handler replace it, then
 * repaints. sizeThatFits and draw repeat the same arithmetic for image, gap and title and both
 * measure through titleSize, so a change to one must be made in the other.
 */
#include "YDVideoEditor/store/look/EditorButton.h"

#include "platform/ui/SystemSymbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace YDVideoEditor {

EditorButton::EditorButton(QWidget* parent) : ui::Control(parent)
{
    // A tap is the primary action, as for every button.
    addAction(ui::ControlEvent::touchUpInside, [this] { sendActions(ui::ControlEvent::primaryActionTriggered); });
    setIsAccessibilityElement(true);
    refreshFocusability();
}

void EditorButton::setConfiguration(Configuration configuration)
{
    configuration_ = std::move(configuration);
    // The size hint comes from the configuration, so the surrounding layout must hear of a new
    // one; a repaint alone would leave the old size.
    updateGeometry();
    update();
}

QFont EditorButton::fittedTitleFont(double width) const
{
    QFont font = configuration_.titleFont;
    // A truncating title keeps its font, since it is elided instead, and so does any title with no
    // width to fit.
    if (configuration_.titleLineBreak != Configuration::LineBreak::wordWrap || width <= 0)
        return font;
    const QFontMetricsF metrics(font);
    double widest = 0;
    // Only spaces part words here, and runs of them add no empty words. An empty title leaves
    // widest at 0, so it returns below before the division.
    for (const QString& word : configuration_.title.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    if (widest <= width)
        return font;
    constexpr double smallest = 0.7;
    // For a widest word of 75 and a width of 60 the scale is 0.8, so 16 points become 12.8. For a
    // width of 40 the quotient 0.53 is raised to 0.7, and the word still has to break inside.
    const double scale = std::max(smallest, width / widest);
    // A QFont sized in pixels reports a point size of -1, so each kind is scaled in its own unit.
    // Pixel sizes are whole numbers: rounding down keeps the word from ending up wider than meant,
    // and 1 is the least size allowed.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
    return font;
}

QSizeF EditorButton::titleSize(double width) const
{
    if (configuration_.title.isEmpty())
        return {};
    const QFontMetricsF metrics(configuration_.titleFont);
    // One full line, whatever width was offered: the result can be wider than the button, and draw
    // then caps and elides it.
    if (configuration_.titleLineBreak == Configuration::LineBreak::truncateTail)
        return {std::ceil(metrics.horizontalAdvance(configuration_.title)), std::ceil(metrics.height())};
    // Words wrap; a word still wider than the line at the smallest size breaks inside
    // rather than being cut off.
    QTextLayout layout(configuration_.title, fittedTitleFont(width));
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0, widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Insets wider than the button make the width negative; a line is laid out at no less than
        // 1.
        line.setLineWidth(std::max(1.0, width));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Rounded up so that a fraction of a point doesn't cost the last glyph or line its room.
    return {std::ceil(widest), std::ceil(height)};
}

QSizeF EditorButton::intrinsicContentSize() const
{
    // The huge size stands for no limit, so a wrapping title is measured on one line in its
    // full-size font.
    return sizeThatFits(QSizeF(1e6, 1e6));
}

QSizeF EditorButton::sizeThatFits(const QSizeF& size) const
{
    const auto& c = configuration_;
    const double innerWidth = size.width() - c.insets.left - c.insets.right;
    const bool hasImage = !c.image.isNull();
    const double image = hasImage ? c.imagePoints : 0;
    const QSizeF title = titleSize(innerWidth);
    // The padding counts only between two things: an image alone or a title alone gets none.
    const double gap = hasImage && !title.isEmpty() ? c.imagePadding : 0;
    double width, height;
    // With an image of 19, padding 4, a title of 40 × 14 and insets of 6 all round, top placement
    // gives 52 × 49 and leading placement 75 × 31.
    if (c.imagePlacement == Configuration::ImagePlacement::top) {
        width = std::max(image, title.width());
        height = image + gap + title.height();
    } else {
        width = image + gap + title.width();
        height = std::max(image, title.height());
    }
    return {width + c.insets.left + c.insets.right, height + c.insets.top + c.insets.bottom};
}

QSize EditorButton::sizeHint() const
{
    const QSizeF size = intrinsicContentSize();
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QString EditorButton::accessibilityLabel() const
{
    // The qualified call reaches the label that was set; an unqualified one would call this method
    // again without end.
    const QString label = ui::View::accessibilityLabel();
    return label.isEmpty() ? configuration_.title : label;
}

ui::AccessibilityTraits EditorButton::accessibilityTraits() const
{
    return ui::View::accessibilityTraits() | ui::AccessibilityTrait::button;
}

bool EditorButton::accessibilityActivate()
{
    // False tells the caller that a disabled button did nothing.
    if (!isEnabled())
        return false;
    sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

void EditorButton::pressesEnded(QKeyEvent* event)
{
    // The action runs when the key is released. Other keys, and activation keys on a disabled
    // button, go on to the base class.
    if (isActivationKey(event) && isEnabled()) {
        sendActions(ui::ControlEvent::primaryActionTriggered);
        return;
    }
    ui::Control::pressesEnded(event);
}

void EditorButton::stateDidChange()
{
    // The handler runs before the repaint is requested, so a configuration it sets is the one
    // painted. The repaint is needed without a handler too, because draw dims a highlighted
    // button.
    if (configurationUpdateHandler)
        configurationUpdateHandler(*this);
    update();
}

void EditorButton::draw(QPainter& painter)
{
    const auto& c = configuration_;
    const auto traits = traitCollection();
    const QRectF bounds = this->bounds();
    if (c.background) {
        const double radius = c.capsule ? bounds.height() / 2 : c.cornerRadius;
        QPainterPath shape;
        shape.addRoundedRect(bounds, radius, radius);
        painter.fillPath(shape, c.background->qColor(traits));
    }
    QColor foreground = c.foreground.qColor(traits);
    // Halves the opacity of image and title alike; the background keeps its own.
    if (isHighlighted())
        foreground.setAlphaF(foreground.alphaF() * 0.5f);
    const QRectF inner = ui::EdgeInsets{c.insets}.inset(bounds);
    const bool hasImage = !c.image.isNull();
    const double image = hasImage ? c.imagePoints : 0;
    const QSizeF title = titleSize(inner.width());
    const double gap = hasImage && !title.isEmpty() ? c.imagePadding : 0;
    QRectF imageRect, titleRect;
    if (c.imagePlacement == Configuration::ImagePlacement::top) {
        // Centres image, gap and title as one block. In an inner height of 40, a block of 19 + 4 +
        // 14 starts 1.5 down; a block too tall starts at the inner top instead of above it.
        const double top = inner.top() + std::max(0.0, (inner.height() - image - gap - title.height()) / 2);
        imageRect = QRectF(inner.center().x() - image / 2, top, image, image);
        titleRect = QRectF(inner.left(), top + image + gap, inner.width(), title.height());
    } else {
        // The image keeps its size and the title gives way: in an inner width of 100, an image of
        // 19 and a gap of 4 leave a title of 90 only 77.
        const double titleWidth = std::min(title.width(), std::max(0.0, inner.width() - image - gap));
        const double left = inner.left() + std::max(0.0, (inner.width() - image - gap - titleWidth) / 2);
        imageRect = QRectF(left, inner.center().y() - image / 2, image, image);
        titleRect = QRectF(left + image + gap, inner.top(), titleWidth, inner.height());
    }
    if (hasImage)
        painter.drawImage(imageRect, ui::tintedMask(c.image, foreground));
    if (!c.title.isEmpty()) {
        painter.setFont(c.titleFont);
        painter.setPen(foreground);
        if (c.titleLineBreak == Configuration::LineBreak::truncateTail) {
            const QString shown = QFontMetricsF(c.titleFont).elidedText(c.title, Qt::ElideRight, titleRect.width());
            painter.drawText(titleRect, Qt::AlignCenter, shown);
        } else {
            QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            // Replaces the full-size font set above with one fitted to the rectangle the title is
            // really drawn in.
            painter.setFont(fittedTitleFont(titleRect.width()));
            painter.drawText(titleRect, c.title, option);
        }
    }
}

} // namespace YDVideoEditor
