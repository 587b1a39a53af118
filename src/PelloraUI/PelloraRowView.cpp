/*
 * Shows one row and reacts to its being triggered. apply() copies the row into row_, the labels
 * and the accessibility properties; measuring, layout, painting and trigger() then read that copy.
 * The labels draw the texts, while draw() paints the highlight, chevron, check and toggle itself.
 * sizeThatFits() and layoutSubviews() must derive the text width in the same way, or wrapped text
 * would not fit the height that was asked for.
 */
#include "PelloraUI/PelloraRowView.h"

#include "platform/ui/Shapes.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {
constexpr double rowGlyphSide = 14;
constexpr double toggleWidth = 44;
constexpr double toggleHeight = 26;
} // namespace

// Empty texts are skipped like missing ones, so no stray separator appears: subtitle "A", an empty
// status and the value "B" give "A, B".
QString PelloraRow::accessibilityValue() const
{
    QStringList parts;
    if (subtitle && !subtitle->isEmpty())
        parts << *subtitle;
    if (status && !status->isEmpty())
        parts << *status;
    if (trailing.kind == Trailing::Kind::value && !trailing.text.isEmpty())
        parts << trailing.text;
    return parts.join(QStringLiteral(", "));
}

PelloraRowView::PelloraRowView(const ComponentTheme& theme) : PelloraRowView(theme, Metrics{}) {}

PelloraRowView::PelloraRowView(const ComponentTheme& theme, Metrics metrics)
    : metrics_(metrics), title_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textPrimary)),
      subtitle_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      trailing_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textSecondary)),
      colors_(theme.state().colors)
{
    for (PelloraLabel* label : {title_, subtitle_, trailing_}) {
        // Parenting hands the labels to the row, which deletes them with itself.
        label->setParent(this);
        // Mouse events pass through the labels, so a tap on the text reaches the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    trailing_->setNumberOfLines(1);
    setIsAccessibilityElement(true);
    addAction(ui::ControlEvent::primaryActionTriggered, [this] { trigger(); });
    followTheme(this, theme, colors_, [this] { update(); });
}

void PelloraRowView::apply(const PelloraRow& row)
{
    row_ = row;
    ++applies_;
    title_->setText(row.title);
    subtitle_->setText(row.subtitle);
    // Goes by presence, not content: a present but empty subtitle still counts, as it does in
    // sizeThatFits() and layoutSubviews().
    subtitle_->setVisible(row.subtitle.has_value());
    const bool value = row.trailing.kind == PelloraRow::Trailing::Kind::value;
    trailing_->setText(value ? std::optional<QString>(row.trailing.text) : std::nullopt);
    trailing_->setVisible(value);
    setAccessibilityHint(row.accessibilityHint.value_or(QString()));
    setAccessibilityIdentifier(row.accessibilityIdentifier);
    std::vector<ui::AccessibilityCustomAction> actions;
    if (row.trailing.kind == PelloraRow::Trailing::Kind::chipAction && row.trailing.action) {
        // Copied for the closure, which then doesn't depend on row_ or on the caller's row staying
        // unchanged.
        const PelloraAction action = *row.trailing.action;
        actions.push_back({action.title, [action] {
                               if (action.perform)
                                   action.perform();
                               return true;
                           }});
    }
    // Set even when the list is empty, so a view reused for another row doesn't keep the previous
    // row's action.
    setAccessibilityCustomActions(std::move(actions));
    setAlpha(row.isDimmed ? metrics_.dimmedAlpha : 1.0);
    // The new texts can change the height, so the parent layout is told first; the labels then
    // need new frames, and the painted trailing element a repaint.
    updateGeometry();
    setNeedsLayout();
    update();
}

void PelloraRowView::trigger()
{
    if (row_.trailing.kind == PelloraRow::Trailing::Kind::toggle) {
        // Flips this view's own copy before the callback, so row() already holds the new state
        // there. The caller's row isn't changed: applying it again with the old isOn turns the
        // toggle back.
        row_.trailing.isOn = !row_.trailing.isOn;
        update();
        if (row_.onToggle)
            row_.onToggle(row_.trailing.isOn);
        return;
    }
    if (row_.action)
        row_.action();
}

// draw() fills the background by isHighlighted(), so a state change needs a repaint.
void PelloraRowView::stateDidChange()
{
    PelloraPressable::stateDidChange();
    update();
}

// The width taken from the text, gap included. With the default gap of 12, a chevron or check
// takes 14 + 12 = 26 and a toggle 44 + 12 = 56.
double PelloraRowView::trailingWidth() const
{
    using Kind = PelloraRow::Trailing::Kind;
    switch (row_.trailing.kind) {
    case Kind::none:
        return 0;
    case Kind::chevron:
    // A selection row keeps this space when it is off too, so its text doesn't rewrap as the check
    // comes and goes.
    case Kind::selection:
        return rowGlyphSide + metrics_.trailingGap;
    case Kind::toggle:
        return toggleWidth + metrics_.trailingGap;
    case Kind::value:
        return trailing_->sizeThatFits(QSizeF(-1, -1)).width() + metrics_.trailingGap;
    // Nothing is painted for this kind; the action is offered only as an accessibility custom
    // action, so the text keeps the full width.
    case Kind::chipAction:
        return 0;
    }
    return 0;
}

// With default metrics, a chevron row 375 wide leaves 375 - 32 - 26 = 317 for text. A title 22
// high needs 22 + 24 = 46 and gets the minimum of 52; with a subtitle 18 high it needs 22 + 2 + 18
// + 24 = 66.
QSizeF PelloraRowView::sizeThatFits(const QSizeF& size) const
{
    // A width of zero or less means none was given, and 343 is used.
    const double width = size.width() > 0 ? size.width() : 343;
    // At least 1, so a very narrow row never measures its labels with a zero or negative width,
    // which would not be a real limit.
    const double text = std::max(1.0, width - 2 * metrics_.horizontalInset - trailingWidth());
    double height = title_->sizeThatFits(QSizeF(text, -1)).height();
    if (row_.subtitle)
        height += metrics_.titleToSubtitle + subtitle_->sizeThatFits(QSizeF(text, -1)).height();
    return QSizeF(width, std::max(metrics_.minimumHeight, std::ceil(height + 2 * metrics_.verticalInset)));
}

int PelloraRowView::heightForWidth(int width) const { return int(sizeThatFits(QSizeF(width, -1)).height()); }

void PelloraRowView::layoutSubviews()
{
    const double trailing = trailingWidth();
    const double text = std::max(1.0, width() - 2 * metrics_.horizontalInset - trailing);
    const double titleHeight = title_->sizeThatFits(QSizeF(text, -1)).height();
    const double subtitleHeight = row_.subtitle ? subtitle_->sizeThatFits(QSizeF(text, -1)).height() : 0;
    const double block = titleHeight + (row_.subtitle ? metrics_.titleToSubtitle + subtitleHeight : 0);
    // Title and subtitle are centred as one block: a block of 42 in a height of 66 starts at 12,
    // and a lone title of 22 in 52 starts at 15.
    const double top = (height() - block) / 2;
    ui::setFrame(title_, QRectF(metrics_.horizontalInset, top, text, titleHeight));
    ui::setFrame(subtitle_, QRectF(metrics_.horizontalInset, top + titleHeight + metrics_.titleToSubtitle, text,
                                   subtitleHeight));
    // Measured by the same call as in trailingWidth(), so the label fills exactly the space kept
    // free for it.
    if (row_.trailing.kind == PelloraRow::Trailing::Kind::value) {
        const QSizeF size = trailing_->sizeThatFits(QSizeF(-1, -1));
        ui::setFrame(trailing_, QRectF(width() - metrics_.horizontalInset - size.width(),
                                       (height() - size.height()) / 2, size.width(), size.height()));
    }
}

void PelloraRowView::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    if (isHighlighted())
        painter.fillRect(bounds(), colors_.fillFaint.qColor(traits));
    using Kind = PelloraRow::Trailing::Kind;
    // The trailing elements are placed leftwards from this edge, the same one the value label ends
    // at.
    const double right = width() - metrics_.horizontalInset;
    const double midY = height() / 2;
    painter.setPen(QPen(colors_.textMuted.qColor(traits), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (row_.trailing.kind) {
    case Kind::chevron: {
        // The middle of the 14-point glyph box; the chevron reaches 3 points to either side of it.
        const double x = right - rowGlyphSide / 2;
        painter.drawPolyline(QPolygonF{{x - 3, midY - 6}, {x + 3, midY}, {x - 3, midY + 6}});
        break;
    }
    case Kind::selection:
        if (row_.trailing.isOn) {
            painter.setPen(QPen(colors_.accent.qColor(traits), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const double x = right - rowGlyphSide;
            painter.drawPolyline(QPolygonF{{x, midY}, {x + 5, midY + 5}, {x + rowGlyphSide, midY - 5}});
        }
        break;
    case Kind::toggle: {
        const QRectF track(right - toggleWidth, midY - toggleHeight / 2, toggleWidth, toggleHeight);
        painter.setPen(Qt::NoPen);
        painter.fillPath(ui::capsule(track),
                         (row_.trailing.isOn ? colors_.accent : colors_.fillMuted).qColor(traits));
        const double knob = toggleHeight - 4;
        // The knob is 26 - 4 = 22 across, which leaves 2 points around it. In a track from 0 to 44
        // its left edge is at 2 when off and at 44 - 22 - 2 = 20 when on.
        const double x = row_.trailing.isOn ? track.right() - knob - 2 : track.left() + 2;
        painter.fillPath(ui::circle(QPointF(x + knob / 2, midY), knob / 2), Qt::white);
        break;
    }
    // The remaining kinds have nothing to paint here; a value is drawn by its label.
    default:
        break;
    }
}

} // namespace PelloraUI
