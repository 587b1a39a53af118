#pragma once
// The overlays screen's two square-topped tiles, built like the clip tiles (same card,
// insets and line reserve). PelloraOverlayCell: an overlay picture multiplied onto a
// paper-coloured square (PelloraOverlayPaper, also the leading picture of list rows),
// with its name and a two-line description. PelloraActionTileCell: an accent-tinted
// square with a symbol and a short label that starts an action, with a name and a
// two-line detail. Both build their views at their first configuration. Main thread.
//
//     cell.configure(PelloraActionTile{PelloraSymbol::create, tr("Create"), tr("Create"), tr("AI, cutout or text")}, theme);

#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/lists/PelloraOverlayPaper.h"
#include "PelloraUI/tiles/PelloraTilePieces.h"
#include "platform/ui/collections/CollectionViewCell.h"

#include <QImage>
#include <optional>

namespace PelloraUI {

// The accent-tinted square of an action tile.
class ActionTilePaper : public ui::View {
public:
    static constexpr double cornerRadius = 2;
    explicit ActionTilePaper(const ComponentTheme& theme, QWidget* parent = nullptr);

private:
    ColorTokens colors_;
};

struct PelloraOverlayTile {
    QImage image;
    QString name;
    QString detail;
};

struct PelloraActionTile {
    PelloraSymbol symbol;
    QString label;
    QString name;
    QString detail;
};

class PelloraOverlayCell : public PelloraTileGridCell {
public:
    struct Parts {
        PelloraPressCard* card;
        PelloraOverlayPaper* paper;
        PelloraLabel* name;
        PelloraLabel* detail;
    };

    using PelloraTileGridCell::PelloraTileGridCell;
    void configure(const PelloraOverlayTile& tile, const ComponentTheme& theme);
    const std::optional<Parts>& parts() const { return parts_; }

    bool isAccessibilityElement() const override { return parts_.has_value(); }

private:
    std::optional<Parts> parts_;
};

class PelloraActionTileCell : public PelloraTileGridCell {
public:
    struct Parts {
        PelloraPressCard* card;
        PelloraSymbolView* symbol;
        PelloraLabel* label;
        PelloraLabel* name;
        PelloraLabel* detail;
    };

    using PelloraTileGridCell::PelloraTileGridCell;
    void configure(const PelloraActionTile& tile, const ComponentTheme& theme);
    const std::optional<Parts>& parts() const { return parts_; }

    bool isAccessibilityElement() const override { return parts_.has_value(); }

private:
    std::optional<Parts> parts_;
};

} // namespace PelloraUI
