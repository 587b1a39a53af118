#pragma once
// The pieces all the kit's grid tiles share (with PaddedLabel, the one-line plate for
// text over posters). PosterLabelStack: a column of views on the same kind of plate.
// tileCard: the pressable card that stacks a top view over a column of labels, with the
// same insets in every tile. reservingLines: a wrapper that keeps a label's full line
// count of height whatever it shows, so tiles in one row stay equally tall. Main thread.
//
//     PelloraTileCard tile = tileCard(poster, {reservingLines(quote, theme), meta}, cell, theme);
//     tile.place(cell->bounds());

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tiles/PaddedLabel.h"
#include "PelloraUI/tiles/PelloraPressCard.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/collections/CollectionViewCell.h"
#include "platform/ui/parts/StackView.h"

#include <optional>
#include <vector>

namespace PelloraUI {

class PosterLabelStack : public ui::StackView {
public:
    static constexpr double cornerRadius = 4;

    PosterLabelStack(const ComponentTheme& theme, const std::vector<QWidget*>& arranged, QWidget* parent = nullptr);

private:
    ColorTokens colors_;
};

// A tile's card and the column on it; the holder places it in its bounds.
struct PelloraTileCard {
    static constexpr double cornerRadius = 8;
    static constexpr ui::EdgeInsets insets{6, 6, 8, 6};

    PelloraPressCard* card = nullptr;
    ui::StackView* column = nullptr;

    void place(const QRectF& bounds) const;
    double height(double width) const;
};

// Builds the tile card in `container`: `top` over a column of `labels`.
PelloraTileCard tileCard(QWidget* top, const std::vector<QWidget*>& labels, QWidget* container,
                         const ComponentTheme& theme);

// The base of the grid cells on a tile card: the card fills the cell, the cell is as tall
// as the card's column needs, and the card shows pressed while the cell is highlighted.
class PelloraTileGridCell : public ui::CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    void updateConfiguration() override;
    // Set once, when the subclass builds its views.
    std::optional<PelloraTileCard> tile_;
};

// Wraps `label` (styled, with its line count) in a view as tall as all its lines.
ui::View* reservingLines(PelloraLabel* label, const ComponentTheme& theme);

} // namespace PelloraUI
