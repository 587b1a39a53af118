#pragma once
// A player's pictures filling a view (scaled to fill, cropped): on every display frame
// while it is on screen the player's output shows what is due, and the view repaints
// when the picture changed. The player is told the view's size in device pixels (again
// whenever it changes), so that a 4K take is composed no larger than the view shows it.
// The rewatch view and the clip window's preview show theirs.
//
//   surface->setPlayer(player);   // none: nothing is drawn
//
// Main thread.

#include "platform/player/Player.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/FrameClock.h"

#include <memory>

namespace YDVideoCapture {

class PlayerSurface : public ui::View {
public:
    explicit PlayerSurface(QWidget* parent = nullptr);

    const std::shared_ptr<player::Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<player::Player> player);

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;

private:
    void tellShownSize();

    std::shared_ptr<player::Player> player_;
    ui::DisplayLink* link_;
};

} // namespace YDVideoCapture
