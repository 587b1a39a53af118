#pragma once
// The column of tools at the camera screen's trailing edge: flip and torch, a divider,
// the countdown, and behind the more button the safe zone, the grid and the
// teleprompter. Closed, it shows bare icons; open, the hidden tools too, with a name
// beside every icon. It only shows and lays out: each button fires its primary action.
// Touches between its buttons reach the preview under it.
//
//   rail->setUp(theme);
//   rail->configure({.flip = true, .torch = true, .countdown = true, .grid = true, .open = railOpen}, animated);
//   rail->grid->setLit(settings.showsGrid);
//
// Main thread.

#include "YDVideoCapture/views/RailButton.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "platform/ui/View.h"

#include <array>

namespace YDVideoCapture {

class CaptureRail : public ui::View {
public:
    // Which tools show and whether the rail is to open.
    struct Shown {
        bool flip = false;
        bool torch = false;
        bool countdown = false;
        bool safeZone = false;
        bool grid = false;
        bool script = false;
        bool open = false;
        bool operator==(const Shown&) const = default;
    };

    explicit CaptureRail(QWidget* parent = nullptr);

    RailButton* const flip;
    RailButton* const torch;
    RailButton* const countdown;
    RailButton* const safeZone;
    RailButton* const grid;
    RailButton* const script;
    RailButton* const more;
    // The holder of the divider bar between the camera tools and the others.
    ui::View* const divider;

    void setUp(const RecordingTheme& theme);
    // Opens only when a tool lies behind the more button.
    void configure(const Shown& shown, bool animated);
    bool isOpen() const { return isOpen_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QWidget* hitTest(const QPointF& point) override;

protected:
    void layoutSubviews() override;

private:
    std::array<RailButton*, 6> named() const { return {flip, torch, countdown, safeZone, grid, script}; }
    std::vector<QWidget*> arranged() const;
    void apply(const Shown& shown, double openness);

    bool isOpen_ = false;
};

} // namespace YDVideoCapture
