#pragma once
// The library's fixed entries as grid tiles (all footage, overlays, each with a count):
//
// - PelloraTile: the value a screen hands over: a kit symbol, a title, an optional detail.
// - PelloraTileView: a press card (10-point corners) with the symbol on a small rounded
//   badge at the top leading corner, the title under it and the detail under that (a
//   blank line when there is none, so every tile keeps its height).
// - PelloraTileCell: the collection view cell hosting one tile view, made at its first
//   configuration and kept; pressing the cell presses the card. One accessibility
//   button: the title is its name, the detail its value.
//
// Main thread.
//
//     cell.configure(PelloraTile{PelloraSymbol::allFootage, tr("All footage"), tr("128 clips")}, theme);

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tiles/PelloraPressCard.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/collections/CollectionViewCell.h"

#include <optional>

namespace PelloraUI {

struct PelloraTile {
    PelloraSymbol symbol = PelloraSymbol::allFootage;
    QString title;
    std::optional<QString> detail;
    bool operator==(const PelloraTile&) const = default;
};

class PelloraTileView : public PelloraPressCard {
public:
    struct Metrics {
        double cornerRadius = PelloraRadius::card;
        double inset = 12;
        double spacing = 8;
        double badgeSide = 32;
        double badgeGrowth = 15; // badge side beyond the symbol's width at large text sizes
    };

    explicit PelloraTileView(const ComponentTheme& theme);

    void configure(const PelloraTile& tile);
    ui::View* badge() const { return badge_; }
    PelloraSymbolView* symbol() const { return symbol_; }
    PelloraLabel* titleLabel() const { return title_; }
    PelloraLabel* detailLabel() const { return detail_; }
    double badgeSide() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    Metrics metrics_;
    ui::View* badge_;
    PelloraSymbolView* symbol_;
    PelloraLabel* title_;
    PelloraLabel* detail_;
    ColorTokens badgeColors_;
};

class PelloraTileCell : public ui::CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;

    // Makes the tile view with `theme` on the first call; later calls reuse it.
    void configure(const PelloraTile& tile, const ComponentTheme& theme);
    PelloraTileView* content() const { return content_; }

    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::button; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void updateConfiguration() override;
    void layoutSubviews() override;

private:
    PelloraTileView* content_ = nullptr;
};

} // namespace PelloraUI
