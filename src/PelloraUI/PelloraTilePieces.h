#pragma once
// The pieces all the kit's grid tiles share. PaddedLabel: one line of small text on a
// rounded plate, for text over posters. PosterLabelStack: a column on the same plate.
// tileCard: the pressable card that stacks a top view over a column of labels, with the
// same insets in every tile. reservingLines: a wrapper that keeps a label's full line
// count of height whatever it shows, so tiles in one row stay equally tall. Main thread.
//
//     PelloraTileCard tile = tileCard(poster, {reservingLines(quote, theme), meta}, cell, theme);
//     tile.place(cell->bounds());

#include "PelloraUI/PelloraLabel.h"
#include "PelloraUI/PelloraPressCard.h"
#include "PelloraUI/PelloraTheming.h"
#include "platform/ui/StackView.h"

#include <vector>

namespace PelloraUI {

class PaddedLabel : public ui::View {
public:
    static constexpr double cornerRadius = 4;
    static constexpr ui::EdgeInsets padding{3, 5, 3, 5};

    explicit PaddedLabel(const ComponentTheme& theme, QWidget* parent = nullptr);
    PelloraLabel* label() const { return label_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

protected:
    void layoutSubviews() override;

private:
    PelloraLabel* label_;
    ColorTokens colors_;
};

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

// Wraps `label` (styled, with its line count) in a view as tall as all its lines.
ui::View* reservingLines(PelloraLabel* label, const ComponentTheme& theme);

} // namespace PelloraUI
