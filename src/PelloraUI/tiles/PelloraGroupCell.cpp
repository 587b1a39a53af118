/*
 * Draws list rows so that neighbours look like one rounded card. A row's position decides which
 * corners its card rounds, how far the shadow's outline runs and where that shadow is cut; the
 * card holds the position and the cell reads it back for its hairline. The state setters and the
 * theme callback end in updateConfiguration, which picks one fill and one border from the flags
 * and changes no colours until install has stored a theme.
 */
#include "PelloraUI/tiles/PelloraGroupCell.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/parts/StackView.h"

#include <QPainter>

namespace PelloraUI {

namespace PelloraGroupPositions {
// A count of 0 or 1 gives `only`, whatever the index. Two rows give first, last; three give first,
// middle, last.
PelloraGroupPosition of(int index, int count)
{
    if (count < 2)
        return PelloraGroupPosition::only;
    if (index == 0)
        return PelloraGroupPosition::first;
    if (index == count - 1)
        return PelloraGroupPosition::last;
    return PelloraGroupPosition::middle;
}

PelloraGroupPosition of(int index, int count, PelloraListStyle style)
{
    return style == PelloraListStyle::cards ? PelloraGroupPosition::only : of(index, count);
}

unsigned maskedCorners(PelloraGroupPosition position)
{
    const unsigned top = unsigned(ui::Corner::topLeft) | unsigned(ui::Corner::topRight);
    const unsigned bottom = unsigned(ui::Corner::bottomLeft) | unsigned(ui::Corner::bottomRight);
    switch (position) {
    case PelloraGroupPosition::only:
        return top | bottom;
    case PelloraGroupPosition::first:
        return top;
    case PelloraGroupPosition::middle:
        return 0;
    case PelloraGroupPosition::last:
        return bottom;
    }
    // Reached only with a value outside the enum, which is then rounded like `only`.
    return top | bottom;
}
} // namespace PelloraGroupPositions

void PelloraGroupCard::setPosition(PelloraGroupPosition position)
{
    position_ = position;
    setNeedsLayout();
}

QPainterPath PelloraGroupCard::shadowPath() const
{
    // Edges shared with a neighbour reach past the bounds, so the rounded corners and
    // the shadow only show at the group's outer ends.
    const bool roundTop = position_ == PelloraGroupPosition::only || position_ == PelloraGroupPosition::first;
    const bool roundBottom = position_ == PelloraGroupPosition::only || position_ == PelloraGroupPosition::last;
    QRectF shape = bounds();
    // Moves one edge and leaves the other, so a middle card 50 high gets an outline from -40 to 90
    // and its rounded ends lie outside the row.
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
    // Out to the blur at the sides and at the group's ends; flush where a neighbour follows.
    const double far = sharedEdgeReach;
    QRectF mask = bounds().adjusted(-far, -far, far, far);
    // For a 100 by 50 card, `first` spans -40 to 140 across and -40 to 50 down; `middle` spans 0
    // to 50 down.
    if (position_ == PelloraGroupPosition::first || position_ == PelloraGroupPosition::middle)
        mask.setBottom(height());
    if (position_ == PelloraGroupPosition::last || position_ == PelloraGroupPosition::middle)
        mask.setTop(0);
    return mask;
}

std::optional<QRectF> PelloraGroupCard::layerMask() const
{
    if (position_ == PelloraGroupPosition::only)
        return std::nullopt;
    return shadowMask();
}

void PelloraGroupCard::setBorder(const QColor& color, double width)
{
    border_ = color;
    borderWidth_ = width;
    update();
}

void PelloraGroupCard::draw(QPainter& painter)
{
    if (borderWidth_ <= 0)
        return;
    painter.setPen(QPen(border_, borderWidth_));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so a border 2 wide is drawn 1 inside the bounds, with the
    // radius 1 smaller to stay parallel to the card's edge.
    const double half = borderWidth_ / 2;
    painter.drawRoundedRect(bounds().adjusted(half, half, -half, -half), radius - half, radius - half);
}

void PelloraGroupCard::layoutSubviews()
{
    setMaskedCorners(PelloraGroupPositions::maskedCorners(position_));
    // The existing shadow is read back and only its path replaced, so its other settings survive
    // layout.
    ui::Shadow shadow = layerShadow();
    shadow.path = shadowPath();
    if (const std::optional<QRectF> mask = layerMask()) {
        QPainterPath cut;
        cut.addRect(*mask);
        shadow.path = shadow.path->intersected(cut);
    }
    setLayerShadow(shadow);
}

PelloraGroupCell::PelloraGroupCell(QWidget* parent)
    : CollectionViewCell(parent), card_(new PelloraGroupCard(this)), hairline_(new ui::View(this))
{
    hairline_->setUserInteractionEnabled(false);
    card_->setUserInteractionEnabled(false);
}

void PelloraGroupCell::install(const ComponentTheme& theme, QWidget* content)
{
    // Stored first, because updateConfiguration, which applyTheme ends with, returns early without
    // a theme.
    theme_ = theme;
    colors_ = theme.state().colors;
    card_->setCornerRadius(PelloraGroupCard::radius);
    card_->setContinuousCorners(true);
    content_ = content;
    // Reparenting hides a widget in Qt and stacks it above its siblings, so it is shown again and
    // the hairline raised over it.
    content->setParent(this);
    content->show();
    hairline_->raise();
    subscriptions().cancelAll();
    followTheme(this, theme, colors_, [this] { applyTheme(); });
    setNeedsLayout();
}

void PelloraGroupCell::applyTheme()
{
    const ui::TraitCollection traits = traitCollection();
    hairline_->setBackgroundColor(colors_.border);
    YDDesignSystem::applyShadow(*card_, PelloraElevation::card(colors_), traits);
    updateConfiguration();
}

void PelloraGroupCell::setDropTarget(bool target)
{
    // An unchanged value returns here, so setting the same state again costs no restyling and
    // leaves the update count alone.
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

void PelloraGroupCell::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    updateConfiguration();
}

void PelloraGroupCell::updateConfiguration()
{
    runtime::assertMainThread("PelloraGroupCell::updateConfiguration");
    // Counted before the theme check, so calls made before install count too.
    ++updates_;
    if (!theme_)
        return;
    const ui::TraitCollection traits = traitCollection();
    const bool pressed = (isHighlighted() || selected_) && showsPressedFill();
    // The drop target wins, then pressed, then chosen.
    borderWidth_ = dropTarget_ ? YDDesignSystem::spacing().borderDouble : 0;
    if (dropTarget_) {
        card_->setBackgroundColor(colors_.accentMuted);
        border_ = colors_.accent.qColor(traits);
    } else {
        card_->setBackgroundColor(pressed ? colors_.fillFaint : chosen_ ? colors_.surfaceBgSecondary : colors_.surfaceBg);
    }
    card_->setBorder(border_, borderWidth_);
    update();
}

// Rounds all four corners whatever the row's position, unlike the card, which rounds only the
// group's outer ends.
QPainterPath PelloraGroupCell::liftPath() const
{
    QPainterPath path;
    path.addRoundedRect(bounds(), PelloraGroupCard::radius, PelloraGroupCard::radius);
    return path;
}

QSizeF PelloraGroupCell::sizeThatFits(const QSizeF& size) const
{
    // Before install there is no content to measure, so the row asks for no height.
    if (!content_)
        return QSizeF(size.width(), 0);
    return QSizeF(size.width(), ui::fittingSize(content_, size.width()).height());
}

void PelloraGroupCell::layoutSubviews()
{
    card_->setGeometry(rect());
    card_->lower();
    if (content_)
        content_->setGeometry(rect());
    ui::setFrame(hairline_, QRectF(0, 0, width(), YDDesignSystem::spacing().border));
    // Separators lie between rows: none above the first row of a group.
    const PelloraGroupPosition position = card_->position();
    // Of three rows, the second and third show the line; a row alone in its group hides it too.
    hairline_->setVisible(position == PelloraGroupPosition::middle || position == PelloraGroupPosition::last);
}


} // namespace PelloraUI
