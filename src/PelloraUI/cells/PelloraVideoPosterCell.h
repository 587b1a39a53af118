#pragma once
// PelloraVideoPosterCell: the grid cell of one video in the library's poster grid: a
// tall 9:16 poster with the length in a plate at its bottom left and the number of
// versions at its top right, the video's name and one line of meta under it. Two marks
// the screen switches: the drop target (a drag over the video would drop into it: an
// accent border and a folder mark) and the pick mark (pick mode: on or off). Dragging
// the cell lifts only the poster's rounded outline. The poster picture may be given, or
// loaded off the main thread (PelloraVideoPoster::loadImage): a recycled cell shows the
// new video's tone at once, never the picture of the video it showed before. Main thread.
//
//     cell.setDropTarget(false);  cell.setPicked(std::nullopt);
//     cell.configure(PelloraVideoPoster{.tone = 2, .length = "1:05", .name = title, .meta = "Today"}, theme);

#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tiles/PaddedLabel.h"
#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "platform/ui/collections/CollectionViewCell.h"

#include <functional>
#include <optional>

namespace PelloraUI {

struct PelloraVideoPoster {
    struct Count {
        QString figure; // shown in the pill ("3")
        QString spoken; // read by VoiceOver ("3 versions")
        bool operator==(const Count&) const = default;
    };

    QImage image; // null while not loaded
    // Reads the picture off the main thread when `image` is null (none: the tone stays).
    std::function<QImage()> loadImage;
    int tone = 0;
    std::optional<QString> length;
    std::optional<Count> versions;
    QString name;
    QString meta;
};

class PelloraVideoPosterCell : public ui::CollectionViewCell, public PelloraLiftable {
public:
    struct Metrics {
        double posterRadius = 6;
        double aspect = 16.0 / 9.0; // poster height over width
        double inset = 6;           // pills and marks inside the poster; poster to name
        double dropMarkSide = 22;
        double borderWidth = 2;
    };

    explicit PelloraVideoPosterCell(QWidget* parent = nullptr);

    void configure(const PelloraVideoPoster& poster, const ComponentTheme& theme);

    bool isDropTarget() const { return dropTarget_; }
    void setDropTarget(bool target);
    // None: not in pick mode; false: in pick mode, not picked; true: picked.
    std::optional<bool> isPicked() const { return picked_; }
    void setPicked(std::optional<bool> picked);

    // The poster's rounded rectangle in the cell (the cell's bounds before the first configure).
    QPainterPath liftPath() const override;
    QPainterPath liftOutline() const { return liftPath(); }
    // Round the poster, as the lift and the drop border are (the cell's bounds before the
    // first configure).
    QPainterPath focusHaloShape() const override;

    bool hasParts() const { return parts_.has_value(); }
    PelloraPosterView* poster() const { return parts_ ? parts_->poster : nullptr; }
    PaddedLabel* lengthPill() const { return parts_ ? parts_->length : nullptr; }
    PaddedLabel* versionsPill() const { return parts_ ? parts_->versions : nullptr; }
    ui::View* dropMark() const { return parts_ ? parts_->dropMark : nullptr; }
    PelloraSelectionMark* pickMark() const { return parts_ ? parts_->pickMark : nullptr; }
    PelloraLabel* nameLabel() const { return parts_ ? parts_->name : nullptr; }
    PelloraLabel* metaLabel() const { return parts_ ? parts_->meta : nullptr; }
    ui::View* content() const { return content_; }
    // How often the marks were re-applied.
    int markApplications() const { return markApplications_; }
    double posterBorderWidth() const { return borderWidth_; }
    QColor posterBorderColor() const { return borderColor_; }

    ui::AccessibilityTraits accessibilityTraits() const override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void updateConfiguration() override;
    void layoutSubviews() override;

private:
    struct Parts {
        PelloraPosterView* poster;
        PaddedLabel* length;
        PaddedLabel* versions;
        ui::View* dropMark;
        PelloraSymbolView* dropSymbol;
        PelloraSelectionMark* pickMark;
        PelloraLabel* name;
        PelloraLabel* meta;
    };

    void buildParts(const ComponentTheme& theme);
    void applyMarks();
    void applyNameLines();
    QRectF posterFrame() const;

    Metrics metrics_;
    ui::View* content_;
    bool dropTarget_ = false;
    std::optional<bool> picked_;
    std::optional<Parts> parts_;
    std::optional<ColorTokens> colors_;
    ColorTokens following_;
    bool hasVersions_ = false;
    int markApplications_ = 0;
    double borderWidth_ = 0;
    QColor borderColor_;
};

} // namespace PelloraUI
