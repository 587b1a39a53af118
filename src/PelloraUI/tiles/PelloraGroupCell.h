#pragma once
// PelloraGroupCell: the base row of the application's grouped lists. Each row draws
// itself as one slice of a rounded card (PelloraGroupCard, shaped by its place in the
// group) with a hairline along its top, so a section reads as one card. On top of the
// plain look: pressed (highlighted or selected, for rows that show a pressed fill),
// chosen, and drop target, which wins over both. Rows can be lifted in a drag by their
// rounded outline (PelloraLiftable). Subclasses install their content once. Main thread.
//
//     auto* row = new ListRow();  row->install(theme, content);
//     row->setPosition(PelloraGroupPosition::of(index, count));
//     row->setChosen(model.isChosen(item));

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/collections/CollectionViewCell.h"

#include <QPainterPath>
#include <optional>

namespace PelloraUI {

// The place of a row in its group.
enum class PelloraGroupPosition { only, first, middle, last };

// How a list shows its rows: consecutive rows share one card (`grouped`), or every row
// is a card of its own with a gap between them (`cards`).
enum class PelloraListStyle { grouped, cards };

namespace PelloraGroupPositions {
// Item `index` of `count`: `only` for a group of one (and for every item with `cards`).
PelloraGroupPosition of(int index, int count);
PelloraGroupPosition of(int index, int count, PelloraListStyle style);
// The corners the position rounds (ui::Corner bits: 1 top-left, 2 top-right, 4
// bottom-left, 8 bottom-right): only 15, first 3, middle 0, last 12.
unsigned maskedCorners(PelloraGroupPosition position);
} // namespace PelloraGroupPositions

// Rows that can be lifted in a drag: the outline the drag preview shows.
class PelloraLiftable {
public:
    virtual ~PelloraLiftable() = default;
    virtual QPainterPath liftPath() const = 0;
};

// A group cell's background: a card whose rounded corners and shadow follow its
// position. The shadow's outline reaches 40 points past every seam, so one cell's
// shadow runs on under its neighbours instead of ending in a rounded edge, and the
// mask (for every position but `only`) keeps the outer blur on the open sides while
// cutting it exactly at the seams.
class PelloraGroupCard : public ui::View {
public:
    static constexpr double radius = PelloraRadius::card;
    static constexpr double sharedEdgeReach = 40;
    using View::View;

    PelloraGroupPosition position() const { return position_; }
    void setPosition(PelloraGroupPosition position);
    // The outline the card's shadow follows, in its own coordinates.
    QPainterPath shadowPath() const;
    // The part of that shadow that shows (none falls towards a neighbouring card).
    QRectF shadowMask() const;
    // The mask the card is cut to: none for `only` (the whole shadow shows).
    std::optional<QRectF> layerMask() const;
    // The drop target's border; width 0 for none.
    void setBorder(const QColor& color, double width);

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    PelloraGroupPosition position_ = PelloraGroupPosition::only;
    QColor border_;
    double borderWidth_ = 0;
};

class PelloraGroupCell : public ui::CollectionViewCell, public PelloraLiftable {
public:
    PelloraGroupCell(QWidget* parent = nullptr);

    // Puts `content` over the card and follows the theme; once, by the subclass.
    void install(const ComponentTheme& theme, QWidget* content);
    bool isInstalled() const { return theme_.has_value(); }
    // The theme of the first install; later configurations keep it.
    const std::optional<ComponentTheme>& theme() const { return theme_; }
    PelloraGroupPosition position() const { return card_->position(); }

    PelloraGroupCard* card() const { return card_; }
    ui::View* hairline() const { return hairline_; }
    QWidget* content() const { return content_; }
    void setPosition(PelloraGroupPosition position)
    {
        card_->setPosition(position);
        setNeedsLayout();
    }

    bool isDropTarget() const { return dropTarget_; }
    void setDropTarget(bool target);
    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Whether pressing changes the fill; rows whose fill stays override it.
    virtual bool showsPressedFill() const { return true; }

    // How many times the look was brought up to date (each state change asks once).
    int configurationUpdates() const { return updates_; }
    QColor cardBorderColor() const { return border_; }
    double cardBorderWidth() const { return borderWidth_; }

    QPainterPath liftPath() const override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    // The state look: pressed, chosen, drop target (main thread).
    void updateConfiguration() override;

private:
    void applyTheme();

    std::optional<ComponentTheme> theme_;
    ColorTokens colors_;
    PelloraGroupCard* card_;
    ui::View* hairline_;
    QWidget* content_ = nullptr;
    bool dropTarget_ = false;
    bool chosen_ = false;
    bool selected_ = false;
    int updates_ = 0;
    QColor border_;
    double borderWidth_ = 0;
};

} // namespace PelloraUI
