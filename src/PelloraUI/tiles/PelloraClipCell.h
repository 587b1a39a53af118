#pragma once
// PelloraClipCell: the grid tile of one clip (one take): a portrait poster with its
// length or upload progress, an optional mark in the top-left corner, a selection mark
// and a play button laid over it, and under it two reserved lines of quote and one of
// detail. Screens describe a tile with PelloraClipTile; the cell builds its views at its
// first configuration, with that call's theme, and only re-applies tiles after. The
// picture comes decoded in the tile: the cell never loads, and a tile without one shows
// the placeholder tone, never the picture of the item the cell showed before. Main thread.
//
//     cell.configure(PelloraClipTile{poster, index, PelloraClipTile::Badge::duration(u"0:42"_s),
//                                    quote, meta, std::nullopt, std::nullopt, [this] { play(id); }}, theme);

#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/tiles/PelloraTilePieces.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"

#include <QImage>
#include <functional>
#include <optional>

namespace PelloraUI {

struct PelloraClipTile {
    struct Badge {
        enum class Kind { duration, progress, none };
        Kind kind = Kind::none;
        QString text; // the duration, or the progress label
        double fraction = 0;

        static Badge duration(QString text) { return Badge{Kind::duration, std::move(text), 0}; }
        static Badge progress(QString label, double fraction) { return Badge{Kind::progress, std::move(label), fraction}; }
        static Badge none() { return Badge{}; }
    };

    QImage poster; // null: the placeholder tone
    int tone = 0;
    Badge badge;
    std::optional<QString> quote;
    QString meta;
    std::optional<QString> mark;
    std::optional<bool> isSelected; // none: not selectable
    std::function<void()> play;     // empty: no play button
};

class PelloraClipCell : public PelloraTileGridCell {
public:
    // The poster's height over its width (portrait video).
    static constexpr double posterAspect = 16.0 / 9.0;
    static constexpr double posterRadius = 2;
    static constexpr double overlayInset = 6;

    struct Parts {
        PelloraPressCard* card;
        PelloraPosterView* poster;
        PaddedLabel* duration;
        PaddedLabel* mark;
        PosterLabelStack* upload;
        PelloraLabel* uploadLabel;
        PelloraProgressBar* uploadBar;
        PelloraSelectionMark* selection;
        PelloraIconButton* play;
        PelloraLabel* quote;
        PelloraLabel* meta;
    };

    using PelloraTileGridCell::PelloraTileGridCell;

    void configure(const PelloraClipTile& tile, const ComponentTheme& theme);
    // The poster, for the zoom transitions of the screens; none before the first configuration.
    PelloraPosterView* posterView() const { return parts_ ? parts_->poster : nullptr; }
    const std::optional<Parts>& parts() const { return parts_; }

    bool isAccessibilityElement() const override { return parts_.has_value(); }

protected:
    void layoutSubviews() override;

private:
    void build(const ComponentTheme& theme);

    std::optional<Parts> parts_;
};

} // namespace PelloraUI
