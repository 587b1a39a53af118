#pragma once
// PelloraShapeTile: a selectable tile for one output shape of a video (9:16, 1:1,
// 16:9, ...): the shape's outline at its aspect ratio, its longer side 60 points, with
// a short bar where captions sit when the shape shows them, the shape's name, one line
// of detail and a selection mark at the top right. A tap reports through onTap; the
// tile never changes isOn by itself (its holder decides). Pressing dims it to 0.9.
// One accessibility button ("9:16, Captions"), selected while on. Main thread.
//
//     auto* tile = new PelloraShapeTile(theme, tr("9:16"), tr("Captions"), 9.0 / 16.0, true, false);
//     tile->setOnTap([this, tile] { tile->setOn(model.toggle(variant)); });

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/YDControl.h"

#include <functional>

namespace PelloraUI {

class PelloraShapeTile : public YDDesignSystem::YDControl {
public:
    struct Metrics {
        double cornerRadius = PelloraRadius::card;
        double glyphLongSide = 60;
        double glyphRadius = 4;
        double containerTop = 12;
        double containerHeight = 64;
        double labelGap = 8;      // container to name; mark from the top and trailing edges
        double labelInset = 4;
        double detailGap = 2;
        double bottom = 12;
        double captionHeight = 3;
        double captionRadius = 1.5;
        double captionLift = 0.18; // of the glyph's height, above its bottom
    };

    PelloraShapeTile(const ComponentTheme& theme, const QString& shape, const QString& detail, double aspectRatio,
                     bool showsCaptions, bool isOn);

    bool isOn() const { return on_; }
    void setOn(bool on);
    void setOnTap(std::function<void()> onTap) { setPrimaryAction(std::move(onTap)); }

    // The outline and the caption bar, in the tile's coordinates.
    QRectF glyphFrame() const;
    QRectF captionBarFrame() const;
    QRectF containerFrame() const;
    bool showsCaptions() const { return captions_; }
    PelloraSelectionMark* mark() const { return mark_; }
    PelloraLabel* shapeLabel() const { return shape_; }
    PelloraLabel* detailLabel() const { return detail_; }
    QSizeF glyphSize() const;

    QString accessibilityLabel() const override;
    ui::AccessibilityTraits accessibilityTraits() const override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    void applyLook();

    Metrics metrics_;
    double aspect_;
    bool captions_;
    bool on_;
    PelloraLabel* shape_;
    PelloraLabel* detail_;
    PelloraSelectionMark* mark_;
    ColorTokens colors_;
};

} // namespace PelloraUI
