#pragma once
// One square image of a batch run: a clock while the image waits, a light band sweeping
// across while it is made (each column 0.35 s later in the cycle than the one before;
// none under Reduce Motion), the image on a checkerboard once it is ready (a spinner
// while it is read, a photo mark when it could not be), a round selection mark on a
// ready image that can be saved (an accent disc with a check once picked, and an accent
// border round the tile), a Saved badge, and a failure mark. A tap toggles the pick (the
// owner's primary action); holding it 0.4 s, or a right-click, opens it full size,
// without toggling. By keys a ready tile is a Tab stop: Space or Return toggles its pick,
// the Menu key opens it. Assistive technologies read one element with the owner's label, an
// image or a button (selected when picked), with an "Open" action on ready images. The
// tile is drawn whole in one view; `look()` says what it shows. Main thread.
//
//   auto* tile = new BatchTileView(style, /*phase*/ (index % 4) * 0.35, [model, id] { model->openTile(id); });
//   tile->setPrimaryAction([model, id] { model->togglePicked(id); });
//   tile->show(run.tiles[index], label);

#include "YDCreateOverlay/batch/BatchDescribeState.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "design-system/YDDesignSystem/YDControl.h"

#include <array>
#include <functional>
#include <optional>

namespace ui {
class DisplayLink;
class LongPressGestureRecognizer;
} // namespace ui

namespace YDCreateOverlay {

class ActivityIndicator;

class BatchTileView : public YDDesignSystem::YDControl {
public:
    static constexpr double holdSeconds = 0.4;
    static constexpr double sweepSeconds = 1.4;
    static constexpr double columnDelay = 0.35;
    static constexpr double cornerRadius = 14;

    // What the tile shows now.
    struct Look {
        bool picture = false;   // the checkerboard and the image (ready)
        QString glyph;          // the symbol in the middle; empty for none
        bool reading = false;   // the spinner
        bool sweeping = false;  // the light band runs
        bool selection = false; // the round mark
        bool check = false;     // the check in it
        bool saved = false;     // the Saved badge
        bool picked = false;    // the accent border and disc
        bool operator==(const Look&) const = default;
    };

    BatchTileView(const CreateOverlayStyle& style, double phase, std::function<void()> open, QWidget* parent = nullptr);

    void show(const BatchTile& tile, const QString& label);

    const std::optional<BatchTile>& shown() const { return shown_; }
    double phase() const { return phase_; }
    Look look() const;
    // Where the sweep stands in its cycle now, 0 to 1.
    double sweepProgress() const;
    // The band's three colour positions along the tile's diagonal at a progress.
    static std::array<double, 3> sweepLocations(double progress);
    ui::LongPressGestureRecognizer* holdRecognizer() const { return hold_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

    ui::AccessibilityTraits accessibilityTraits() const override;
    bool canBecomeFocused() const override;
    QPainterPath focusHaloShape() const override;

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;
    void stateDidChange() override;
    bool event(QEvent* event) override;

private:
    bool looksPicked() const;
    void updateSweep();
    void held();
    void drawSweep(QPainter& painter, const QRectF& area) const;
    void drawSelection(QPainter& painter) const;
    void drawSaved(QPainter& painter) const;

    CreateOverlayStyle style_;
    double phase_;
    std::function<void()> open_;
    std::optional<BatchTile> shown_;
    ActivityIndicator* reading_;
    ui::DisplayLink* sweep_;
    ui::LongPressGestureRecognizer* hold_;
    bool sweeping_ = false;
};

} // namespace YDCreateOverlay
