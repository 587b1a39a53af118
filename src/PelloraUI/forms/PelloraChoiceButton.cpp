/*
 * Lays out and paints a questionnaire answer: an optional emoji, a wrapping title and an end view,
 * which is either a check or a selection mark. Measuring and layout share emojiColumnWidth(),
 * titleWidth() and end(), so the height asked for matches the lines the title wraps to. A tap or
 * key press runs the owner's action; the chosen state changes only when the owner then calls
 * setChosen(). That updates the colours through applyLook() and turns the mark on or off, or moves
 * checkAlpha_, whose callback sets the check's alpha. The key handlers move focus between siblings
 * and let go of Return presses that belong to the screen.
 */
#include "PelloraUI/forms/PelloraChoiceButton.h"

#include <QFontMetricsF>
#include <cmath>

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Fonts.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraChoiceButton::PelloraChoiceButton(const ComponentTheme& theme, const QString& title,
                                         std::optional<QString> emoji, bool usesMark, std::function<void()> action)
    : colors_(theme.state().colors), emoji_(new ui::Label(emoji.value_or(QString()), this)),
      title_(new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary))
{
    // The title wraps, so the height this button needs depends on the width it is given.
    setHeightFollowsWidth();
    // The label is made without a parent; this call puts it inside the button and hands its
    // ownership over.
    title_->setParent(this);
    title_->setText(title);
    title_->setUserInteractionEnabled(false);
    // No emoji and an empty one are treated alike: the label stays hidden, and the layout then
    // gives its column to the title.
    emoji_->setVisible(emoji.has_value() && !emoji->isEmpty());
    emoji_->setAlignment(Qt::AlignCenter);
    emoji_->setFont(ui::emojiFont(ui::systemFont(22)));
    emoji_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::title3);
    emoji_->setUserInteractionEnabled(false);
    // Exactly one of mark_ and check_ is made here and the other stays null, which is how the rest
    // of the class tells the two kinds apart.
    if (usesMark) {
        mark_ = new PelloraSelectionMark(theme, this);
    } else {
        check_ = new PelloraSymbolView(theme, PelloraSymbol::check, PelloraSymbolSize::small,
                                       ColorKey::kit(QStringLiteral("pellora.tint")), this);
        // Matches the starting 0.0 of checkAlpha_. The check is made transparent rather than
        // hidden, and end() still counts its width, so choosing an answer never rewraps the title.
        check_->setAlpha(0);
    }
    setMinimumHeight(int(minimumHeight));
    setPrimaryAction(std::move(action));
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

// Compares vertical centres, so the order in which the children were added does not matter. With
// centres at 26, 86 and 146, going down from 26 takes 86 and then passes over 146 as farther away.
// An answer at the same height is neither above nor below. Returns null at the ends of the column;
// the arrow key then goes to the base class.
PelloraChoiceButton* PelloraChoiceButton::neighbour(bool below) const
{
    QWidget* column = parentWidget();
    if (!column)
        return nullptr;
    PelloraChoiceButton* found = nullptr;
    const double y = ui::frame(this).center().y();
    // Only direct children of the parent are looked at, so answers wrapped in separate containers
    // do not find each other.
    for (QObject* child : column->children()) {
        auto* other = dynamic_cast<PelloraChoiceButton*>(child);
        if (!other || other == this || !other->isVisibleTo(column) || !other->isEnabled())
            continue;
        const double otherY = ui::frame(other).center().y();
        if (below ? otherY <= y : otherY >= y)
            continue;
        if (!found || (below ? otherY < ui::frame(found).center().y() : otherY > ui::frame(found).center().y()))
            found = other;
    }
    return found;
}

void PelloraChoiceButton::pressesBegan(QKeyEvent* event)
{
    // A column of answers is gone through with the arrows, as a list is.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        if (PelloraChoiceButton* next = neighbour(event->key() == Qt::Key_Down)) {
            event->accept();
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // An ignored event is left for the ancestors to handle. mark_ alone is enough here: with a
    // mark, Return is passed on whether or not the answer is chosen.
    if ((mark_ || chosen_) && isReturnKey(event)) {
        event->ignore();
        return;
    }
    PelloraPressable::pressesBegan(event);
}

void PelloraChoiceButton::pressesEnded(QKeyEvent* event)
{
    // The Return that chose the answer is the button's to the end; one pressed on it once
    // chosen is the screen's.
    if ((mark_ || (chosen_ && !isHighlighted())) && isReturnKey(event)) {
        // With a mark, the base class never saw this Return go down, so it must not see it come up
        // either.
        event->ignore();
        return;
    }
    PelloraPressable::pressesEnded(event);
}

// The end view, whichever kind was made. Both measuring and layout go through here, so neither
// needs to know which one it is.
QWidget* PelloraChoiceButton::end() const { return mark_ ? static_cast<QWidget*>(mark_) : check_; }

void PelloraChoiceButton::setChosen(bool chosen, bool animated)
{
    if (chosen == chosen_)
        return;
    // Set before applyLook(), which reads it to pick the border.
    chosen_ = chosen;
    applyLook();
    // The mark takes the new state directly; the animated flag matters only to the check.
    if (mark_) {
        mark_->setOn(chosen);
        return;
    }
    const double target = chosen ? 1.0 : 0.0;
    if (animated)
        PelloraMotion::animate(checkAlpha_, target, PelloraMotion::quick, {}, QStringLiteral("check"));
    else
        checkAlpha_.set(target);
}

ui::AccessibilityTraits PelloraChoiceButton::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = PelloraPressable::accessibilityTraits();
    if (chosen_)
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

void PelloraChoiceButton::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    // The fill is the same in both states; only the border, and the check or mark, show the
    // choice.
    fill_ = colors_.surfaceBg.qColor(traits);
    border_ = chosen_ ? colors_.borderSecondary.qColor(traits) : QColor(Qt::transparent);
    update();
}

void PelloraChoiceButton::stateDidChange()
{
    PelloraPressable::stateDidChange();
    // The base class can report changes other than highlighting. Comparing with the last known
    // value keeps those from starting the press look again.
    if (isHighlighted() == wasHighlighted_)
        return;
    wasHighlighted_ = isHighlighted();
    applyPressLook(true);
}

// Takes the largest of three widths, with 28 as the floor. A face 30.4 high whose emoji draws 27
// wide gives 31.
double PelloraChoiceButton::emojiColumnWidth() const
{
    // Every emoji of the colour face is one square, as wide as any other: a column as
    // wide as the face is high, or as the emoji draws, lines up the titles of every
    // choice, whichever emoji each shows.
    return std::max({emojiMinimumWidth, std::ceil(QFontMetricsF(emoji_->effectiveFont()).height()),
                     std::ceil(emoji_->textSize(-1).width())});
}

// What is left for the title after both insets, the end view and its gap, and the emoji column and
// its gap if shown. With a gap of 12, a 24-wide end view and a 28-wide emoji column, a width of
// 343 leaves 343 - 32 - 36 - 40 = 235. The floor of 1 keeps a very narrow button from asking the
// label to fit a zero or negative width.
double PelloraChoiceButton::titleWidth(double width) const
{
    const double spacing = YDDesignSystem::spacing().threeQuarters;
    double used = 2 * horizontalInset + end()->sizeHint().width() + spacing;
    // isVisibleTo() answers as if this button were on screen, so measuring also works before it is
    // first shown; isVisible() would be false then.
    if (emoji_->isVisibleTo(this))
        used += emojiColumnWidth() + spacing;
    return std::max(1.0, width - used);
}

QSizeF PelloraChoiceButton::sizeThatFits(const QSizeF& size) const
{
    // A width of zero or less means no width was proposed, and 343 stands in for it.
    const double width = size.width() > 0 ? size.width() : 343;
    const double title = title_->sizeThatFits(QSizeF(titleWidth(width), -1)).height();
    const double content = std::max({title, double(end()->sizeHint().height()),
                                     emoji_->isVisibleTo(this) ? emoji_->sizeHint().height() * 1.0 : 0.0});
    // A 20-high title gives 20 + 24 = 44, raised to 52; a 60-high one gives 84.
    return QSizeF(width, std::max(minimumHeight, std::ceil(content + 2 * verticalInset)));
}

QSize PelloraChoiceButton::sizeHint() const
{
    const QSizeF fits = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(fits.width()), int(fits.height()));
}

void PelloraChoiceButton::layoutSubviews()
{
    const double spacing = YDDesignSystem::spacing().threeQuarters;
    double x = horizontalInset;
    const double mid = height() / 2.0;
    if (emoji_->isVisibleTo(this)) {
        const double w = emojiColumnWidth();
        const double h = emoji_->sizeHint().height();
        ui::setFrame(emoji_, QRectF(x, mid - h / 2, w, h));
        x += w + spacing;
    }
    // The same width sizeThatFits() measured with; a different one could wrap the title to more
    // lines than the height allows for.
    const double titleW = titleWidth(width());
    const double titleH = title_->sizeThatFits(QSizeF(titleW, -1)).height();
    ui::setFrame(title_, QRectF(x, mid - titleH / 2, titleW, titleH));
    const QSize endSize = end()->sizeHint();
    ui::setFrame(end(), QRectF(width() - horizontalInset - endSize.width(), mid - endSize.height() / 2.0,
                               endSize.width(), endSize.height()));
}

QPainterPath PelloraChoiceButton::focusHaloShape() const
{
    // A button that Tab cannot reach gets an empty path, so no ring.
    if (!(focusPolicy() & Qt::TabFocus))
        return {};
    // Inside the chosen border, a gap in, so that the ring never reads as that border.
    const double inset = YDDesignSystem::spacing().borderDouble + focusRingGap;
    QPainterPath ring;
    // The radius shrinks by the same inset as the sides, which keeps the ring's corners concentric
    // with the card's.
    ring.addRoundedRect(bounds().adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
    return ring;
}

void PelloraChoiceButton::draw(QPainter& painter)
{
    const double border = YDDesignSystem::spacing().borderDouble;
    QPainterPath shape;
    // A stroke is centred on its path, so the path is moved in by half the border to keep the
    // outer half inside the bounds.
    shape.addRoundedRect(bounds().adjusted(border / 2, border / 2, -border / 2, -border / 2), cornerRadius,
                         cornerRadius);
    painter.fillPath(shape, fill_);
    if (border_.alpha() > 0) {
        painter.setPen(QPen(border_, border));
        painter.drawPath(shape);
    }
}

} // namespace PelloraUI
