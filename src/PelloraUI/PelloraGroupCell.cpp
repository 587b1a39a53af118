/*
 * Draws the rows of a group so that they look like one card. A row's position decides which
 * corners its card rounds, where its shadow may fall and whether a hairline separates it from the
 * row above. The cell stacks the card at the back, the content over it and the hairline on top.
 * Changes of state end in updateConfiguration, which picks the fill and border, while geometry,
 * corners and shadow are settled in layoutSubviews.
 */
#include "PelloraUI/PelloraGroupCell.h"

#include "PelloraUI/PelloraMetrics.h"
#include "PelloraUI/PelloraPalette.h"
#include "platform/ui/StackView.h"

#include <QPainter>

namespace PelloraUI {

namespace PelloraGroupPositions {
PelloraGroupPosition of(int index, int count)
{
    // Checked first, so a single row, or a count of zero, is "only" and not "first". With a count
    // of 3, the indexes 0, 1 and 2 give first, middle and last.
    if (count < 2)
        return PelloraGroupPosition::only;
    if (index == 0)
        return PelloraGroupPosition::first;
    if (index == count - 1)
        return PelloraGroupPosition::last;
    return PelloraGroupPosition::middle;
}
} // namespace PelloraGroupPositions

void PelloraGroupCard::setPosition(PelloraGroupPosition position)
{
    position_ = position;
    // The corners and the shadow path derive from the position and are rebuilt in layoutSubviews,
    // so a new layout is needed, not just a repaint.
    setNeedsLayout();
}

QPainterPath PelloraGroupCard::shadowPath() const
{
    // Edges shared with a neighbour reach past the bounds, so the rounded corners and
    // the shadow only show at the group's outer ends.
    const bool roundTop = position_ == PelloraGroupPosition::only || position_ == PelloraGroupPosition::first;
    const bool roundBottom = position_ == PelloraGroupPosition::only || position_ == PelloraGroupPosition::last;
    QRectF shape = bounds();
    if (!roundTop)
        shape.setTop(shape.top() - sharedEdgeReach);
    if (!roundBottom)
        shape.setBottom(shape.bottom() + sharedEdgeReach);
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    return path;
}

QRectF PelloraGroupCard::shadowMask() const
{
    // Far out to the sides and at the group's ends; flush where a neighbour follows.
    const double far = 1000;
    // For a card 60 high, the mask runs from -1000 to 60 in a first row, 0 to 60 in a middle row
    // and 0 to 1060 in a last row. This keeps a row's shadow from falling on its neighbours.
    QRectF mask = bounds().adjusted(-far, -far, far, far);
    if (position_ == PelloraGroupPosition::first || position_ == PelloraGroupPosition::middle)
        mask.setBottom(height());
    if (position_ == PelloraGroupPosition::last || position_ == PelloraGroupPosition::middle)
        mask.setTop(0);
    return mask;
}

void PelloraGroupCard::setBorder(const QColor& color, double width)
{
    border_ = color;
    borderWidth_ = width;
    update();
}

void PelloraGroupCard::draw(QPainter& painter)
{
    // Zero means no border. Without this return, a pen of width 0 would still draw, as Qt treats
    // it as a one-pixel line.
    if (borderWidth_ <= 0)
        return;
    painter.setPen(QPen(border_, borderWidth_));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width: a border of 2 is inset
    // by 1 and its outer edge meets the bounds. The radius shrinks alike to stay concentric with
    // the card's corners. All four corners are rounded here, whatever the position.
    const double half = borderWidth_ / 2;
    painter.drawRoundedRect(bounds().adjusted(half, half, -half, -half), radius - half, radius - half);
}

void PelloraGroupCard::layoutSubviews()
{
    const bool roundTop = position_ == PelloraGroupPosition::only || position_ == PelloraGroupPosition::first;
    const bool roundBottom = position_ == PelloraGroupPosition::only || position_ == PelloraGroupPosition::last;
    unsigned corners = 0;
    if (roundTop)
        corners |= unsigned(ui::Corner::topLeft) | unsigned(ui::Corner::topRight);
    if (roundBottom)
        corners |= unsigned(ui::Corner::bottomLeft) | unsigned(ui::Corner::bottomRight);
    setMaskedCorners(corners);
    // Starts from the shadow already set and changes only its path, so the look given by
    // applyTheme is kept.
    ui::Shadow shadow = layerShadow();
    shadow.path = shadowPath().intersected([&] {
        QPainterPath mask;
        mask.addRect(shadowMask());
        return mask;
    }());
    setLayerShadow(shadow);
}

PelloraGroupCell::PelloraGroupCell(QWidget* parent)
    : View(parent), card_(new PelloraGroupCard(this)), hairline_(new ui::View(this))
{
    // Both views are decoration, so neither should take input meant for the cell or its content.
    hairline_->setUserInteractionEnabled(false);
    card_->setUserInteractionEnabled(false);
}

void PelloraGroupCell::install(const ComponentTheme& theme, QWidget* content)
{
    theme_ = theme;
    colors_ = theme.state().colors;
    card_->setCornerRadius(PelloraGroupCard::radius);
    card_->setContinuousCorners(true);
    content_ = content;
    content->setParent(this);
    // Needed because setParent hides a widget, even one that was visible before.
    content->show();
    // The content has just become the topmost child and would cover the separator.
    hairline_->raise();
    // Drops the subscriptions of an earlier install before following the new theme, so an old
    // theme no longer calls applyTheme.
    subscriptions().cancelAll();
    followTheme(this, theme, colors_, [this] { applyTheme(); });
    setNeedsLayout();
}

void PelloraGroupCell::applyTheme()
{
    const ui::TraitCollection traits = traitCollection();
    hairline_->setBackgroundColor(colors_.border);
    YDDesignSystem::applyShadow(*card_, PelloraElevation::card(colors_), traits);
    // The fill and border are made from the theme's colours as well, so they are chosen anew.
    updateConfiguration();
}

void PelloraGroupCell::setDropTarget(bool target)
{
    // An unchanged value stops here, so it neither repaints nor reaches configurationDidUpdate.
    // The other state setters do the same.
    if (target == dropTarget_)
        return;
    dropTarget_ = target;
    updateConfiguration();
}

void PelloraGroupCell::setChosen(bool chosen)
{
    if (chosen == chosen_)
        return;
    chosen_ = chosen;
    updateConfiguration();
}

void PelloraGroupCell::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    updateConfiguration();
}

void PelloraGroupCell::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    updateConfiguration();
}

void PelloraGroupCell::updateConfiguration()
{
    // Counts calls made before install too. The flags set by then are kept and take effect at the
    // first update with a theme.
    ++updates_;
    if (!theme_)
        return;
    const ui::TraitCollection traits = traitCollection();
    // Highlighted and selected look the same, and showsPressedFill can turn that look off.
    const bool pressed = (highlighted_ || selected_) && showsPressedFill();
    // The drop target wins, then pressed, then chosen.
    borderWidth_ = dropTarget_ ? YDDesignSystem::spacing().borderDouble : 0;
    if (dropTarget_) {
        card_->setBackgroundColor(colors_.accentMuted);
        border_ = colors_.accent.qColor(traits);
    } else {
        card_->setBackgroundColor(pressed ? colors_.fillFaint : chosen_ ? colors_.surfaceBgSecondary : colors_.surfaceBg);
    }
    // When a row stops being the drop target, border_ keeps its last colour; the width of 0 is
    // what stops the drawing.
    card_->setBorder(border_, borderWidth_);
    update();
    // Comes last, so that the hook finds the card already in its new state.
    configurationDidUpdate();
}

QPainterPath PelloraGroupCell::liftPath() const
{
    QPainterPath path;
    // Rounds all four corners whatever the row's position, since the path outlines the row by
    // itself and not as part of its group.
    path.addRoundedRect(bounds(), PelloraGroupCard::radius, PelloraGroupCard::radius);
    return path;
}

QSizeF PelloraGroupCell::sizeThatFits(const QSizeF& size) const
{
    // Before install there is nothing to measure, so the height is 0. Afterwards the content
    // decides it for the given width, and the proposed height is ignored.
    if (!content_)
        return QSizeF(size.width(), 0);
    return QSizeF(size.width(), ui::fittingSize(content_, size.width()).height());
}

void PelloraGroupCell::layoutSubviews()
{
    card_->setGeometry(rect());
    // Repeated at each layout, so the card stays behind the content however the children were
    // stacked since.
    card_->lower();
    if (content_)
        content_->setGeometry(rect());
    ui::setFrame(hairline_, QRectF(0, 0, width(), YDDesignSystem::spacing().border));
    // Separators lie between rows: none above the first row of a group.
    const PelloraGroupPosition position = card_->position();
    // The hairline lies on the row's top edge, so a group of three rows shows two: above the
    // middle row and above the last.
    hairline_->setVisible(position == PelloraGroupPosition::middle || position == PelloraGroupPosition::last);
}


} // namespace PelloraUI
