/*
 * Draws the controls of the markup screen: tool buttons with a glyph and a title, ink buttons with
 * a coloured dot, and round glyph buttons. Glyphs are paths on a 24-unit grid that markupGlyph
 * renders in black at the screen's pixel density, and tinted() then gives them their colour. Theme
 * callbacks and state changes work out the colours and store them in fields, and draw() reads
 * those fields. A change of look therefore has to refresh the fields and then call update().
 */
#include "Pellora/feedback/FeedbackMarkupButtons.h"

#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraType.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace Pellora {

namespace {

constexpr double glyphGrid = 24;
// In grid units, so it scales with the glyph: 2 points wide at 24 points, 1 at 12.
constexpr double glyphStroke = 2;

} // namespace

QImage markupGlyph(const QPainterPath& path, double points, double devicePixelRatio)
{
    const double scale = points / glyphGrid;
    // Rounds up so that no partial pixel is cut off: 17 points at a ratio of 1.5 need 25.5 pixels
    // and get 26. The minimum of 1 avoids a null image, which could not be painted on.
    const int side = std::max(1, int(std::ceil(points * devicePixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Must be set before the painter opens, so that the painter's units are points and the scale
    // below needs only the grid.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.strokePath(path, QPen(Qt::black, glyphStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The painter is still in scope when the image is returned, so painting has to end first.
    painter.end();
    return image;
}

QPainterPath toolGlyph(FeedbackMark::Tool tool)
{
    QPainterPath path;
    switch (tool) {
    case FeedbackMark::Tool::circle:
        // The box is centred on the grid: 3 + 18/2 and 5.5 + 13/2 are both 12.
        path.addEllipse(QRectF(3, 5.5, 18, 13));
        break;
    case FeedbackMark::Tool::pen:
        path.addPolygon(QPolygonF({QPointF(4, 20), QPointF(8, 19), QPointF(19, 8), QPointF(16, 5), QPointF(5, 16)}));
        // addPolygon leaves the outline open; this adds the edge from (5, 16) back to the tip at
        // (4, 20).
        path.closeSubpath();
        break;
    case FeedbackMark::Tool::arrow:
        path.moveTo(5, 19);
        path.lineTo(19, 5);
        path.moveTo(10, 5);
        path.lineTo(19, 5);
        path.lineTo(19, 14);
        break;
    }
    return path;
}

QPainterPath undoGlyph()
{
    QPainterPath path;
    path.moveTo(9, 14);
    path.lineTo(4, 9);
    path.lineTo(9, 4);
    // Returns to the arrow's tip to start the shaft, which ends at (14, 9), exactly where the arc
    // begins, so no extra line joins them.
    path.moveTo(4, 9);
    path.lineTo(14, 9);
    // Around (14, 15) with radius 6, from the top through the rightmost point to the bottom.
    path.arcTo(QRectF(8, 9, 12, 12), 90, -180);
    path.lineTo(11, 21);
    return path;
}

// MARK: Tool button

FeedbackToolButton::FeedbackToolButton(const YDDesignSystem::ComponentTheme& theme, FeedbackMark::Tool tool)
    : theme_(theme), tool_(tool), name_(toolTitle(tool))
{
    setAccessibilityIdentifier(QStringLiteral("markup_tool_") + toolName(tool));
    setFixedSize(int(style_.toolWidth), int(style_.toolHeight));
    // The theme callback and stateDidChange both go through applyLook, so a theme change keeps the
    // selected look and a selection uses the current theme.
    subscriptions().add(theme_.bindToView<FeedbackToolButton>(
        this, [](FeedbackToolButton* button, const YDDesignSystem::ThemeState&) { button->applyLook(); }));
}

void FeedbackToolButton::applyLook()
{
    // Resolves the colours and font for this view's traits once, so draw() does no theme lookups.
    const YDDesignSystem::ColorTokens colors = theme_.state().colors;
    const ui::TraitCollection traits = ui::traitCollection(this);
    foreground_ = (isSelected() ? colors.textPrimary : colors.textSecondary).qColor(traits);
    background_ = isSelected() ? colors.surfaceBgSecondary.qColor(traits) : QColor(Qt::transparent);
    font_ = PelloraUI::PelloraType::font(PelloraUI::PelloraType::Style::small, traits);
    update();
}

void FeedbackToolButton::stateDidChange()
{
    applyLook();
    applyPressLook(false);
}

QSize FeedbackToolButton::sizeHint() const { return QSize(int(style_.toolWidth), int(style_.toolHeight)); }

bool FeedbackToolButton::pointInside(const QPointF& point) const { return QRectF(rect()).contains(point); }

ui::AccessibilityTraits FeedbackToolButton::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = PelloraPressable::accessibilityTraits();
    // Selection otherwise shows only in the colours, which a screen reader cannot convey.
    if (isSelected())
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

void FeedbackToolButton::draw(QPainter& painter)
{
    if (background_.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(background_);
        painter.drawRoundedRect(QRectF(rect()), style_.toolCornerRadius, style_.toolCornerRadius);
    }
    const double ratio = devicePixelRatioF();
    // Rendered on each draw at the current pixel ratio, so the glyph stays sharp when the window
    // moves to another screen.
    const QImage glyph = PelloraUI::tinted(markupGlyph(toolGlyph(tool_), style_.toolGlyphPoints, ratio), foreground_);
    const QFontMetricsF metrics(font_);
    const double contentHeight = style_.toolGlyphPoints + style_.toolGlyphSpacing + metrics.height();
    // Centres glyph and title as one block, but never higher than toolInsetTop. With a height of
    // 60, a content height of 40 and an inset of 12, centring gives 10 and the inset wins.
    const double top = std::max(style_.toolInsetTop, (height() - contentHeight) / 2);
    painter.drawImage(QPointF((width() - style_.toolGlyphPoints) / 2, top), glyph);
    painter.setFont(font_);
    painter.setPen(foreground_);
    painter.drawText(QRectF(0, top + style_.toolGlyphPoints + style_.toolGlyphSpacing, width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, name_);
}

// MARK: Ink button

FeedbackInkButton::FeedbackInkButton(const YDDesignSystem::ComponentTheme& theme, QColor ink, QString label)
    : theme_(theme), ink_(std::move(ink))
{
    // The button draws no text, so this label is the only name it has.
    setAccessibilityLabel(label);
    setFixedSize(int(style_.inkSide), int(style_.inkSide));
    subscriptions().add(theme_.bindToView<FeedbackInkButton>(
        this, [](FeedbackInkButton* button, const YDDesignSystem::ThemeState&) { button->applyLook(); }));
}

void FeedbackInkButton::applyLook()
{
    // A transparent ring marks the unselected state, and draw() skips it by its alpha.
    ring_ = isSelected() ? theme_.state().colors.textPrimary.qColor(ui::traitCollection(this)) : QColor(Qt::transparent);
    update();
}

void FeedbackInkButton::stateDidChange()
{
    applyLook();
    applyPressLook(false);
}

QSize FeedbackInkButton::sizeHint() const { return QSize(int(style_.inkSide), int(style_.inkSide)); }

bool FeedbackInkButton::pointInside(const QPointF& point) const
{
    // Accepts points up to inkReach outside each edge: a side of 28 with a reach of 8 would give a
    // target of 44×44. The drawn size does not change.
    return QRectF(rect()).adjusted(-style_.inkReach, -style_.inkReach, style_.inkReach, style_.inkReach).contains(point);
}

ui::AccessibilityTraits FeedbackInkButton::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = PelloraPressable::accessibilityTraits();
    if (isSelected())
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

void FeedbackInkButton::draw(QPainter& painter)
{
    const QRectF bounds(rect());
    if (ring_.alpha() > 0) {
        // A pen is centred on its outline, so half its width would fall outside the widget and be
        // clipped without this inset.
        const double half = style_.inkRingWidth / 2;
        painter.setPen(QPen(ring_, style_.inkRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(bounds.adjusted(half, half, -half, -half));
    }
    // Centres the dot: a side of 30 and a dot of 22 leave 4 on each edge.
    const double inset = (style_.inkSide - style_.inkDotSide) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink_);
    painter.drawEllipse(bounds.adjusted(inset, inset, -inset, -inset));
}

// MARK: Glyph button

FeedbackGlyphButton::FeedbackGlyphButton(const YDDesignSystem::ComponentTheme& theme, QPainterPath glyph, QString label)
    : glyph_(std::move(glyph))
{
    setAccessibilityLabel(label);
    setFixedSize(int(style_.glyphSide), int(style_.glyphSide));
    // The theme is not kept, because the colours come from the state passed to the callback. With
    // no selected look to work out, the fields are set right here.
    subscriptions().add(theme.bindToView<FeedbackGlyphButton>(
        this, [](FeedbackGlyphButton* button, const YDDesignSystem::ThemeState& state) {
            button->fill_ = state.colors.surfaceBgSecondary.qColor();
            button->tint_ = state.colors.textPrimary.qColor();
            button->update();
        }));
}

QSize FeedbackGlyphButton::sizeHint() const { return QSize(int(style_.glyphSide), int(style_.glyphSide)); }

void FeedbackGlyphButton::changeEvent(QEvent* event)
{
    // The base class handles the event first, so the alpha set below is applied after its own
    // work. Qt also sends EnabledChange when a parent is enabled or disabled, and the dimming
    // follows that too.
    PelloraPressable::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setAlpha(isEnabled() ? 1.0 : style_.disabledAlpha);
}

void FeedbackGlyphButton::draw(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawEllipse(QRectF(rect()));
    // The stored path has no colour of its own, so a new tint_ needs only a repaint.
    const QImage glyph = PelloraUI::tinted(markupGlyph(glyph_, style_.glyphPoints, devicePixelRatioF()), tint_);
    painter.drawImage(QPointF((width() - style_.glyphPoints) / 2, (height() - style_.glyphPoints) / 2), glyph);
}

} // namespace Pellora
