#pragma once
// A player's picture on a take preview page: portrait and square pictures fill the page
// (cropped), landscape ones are fitted whole; so is any picture on a page wider than it,
// where filling would crop most of it (a portrait take in a landscape window). The
// gravity follows the picture's size as the player reports frames and the page's size;
// each display frame shows what is due.
//
//   video->show(playback->player());   // none: nothing is drawn
//
// Main thread. The frame watch holds the view weakly and lives as long as the player shown.

#include "platform/player/Player.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/DevicePicture.h"
#include "platform/ui/parts/FrameClock.h"

#include <functional>
#include <memory>

namespace Pellora {

class PreviewVideoView : public ui::View {
public:
    enum class Gravity { fill, fit };

    explicit PreviewVideoView(QWidget* parent = nullptr);

    void show(std::shared_ptr<player::Player> player);
    const std::shared_ptr<player::Player>& player() const { return player_; }
    Gravity gravity() const;
    // Whether a picture of the shown player is up.
    bool hasPicture() const;
    // Called when the first picture of a player comes up.
    std::function<void()> onPicture;
    // Whether the ready picture is kept smoothed for this view's first paint.
    bool pictureKeptSmoothed() const { return !warmedKey_.isEmpty(); }
    // How many times a frame watch was made (one per player shown).
    int watchCount() const { return watches_; }

protected:
    void draw(QPainter& painter) override;

private:
    void sizeChanged();
    QByteArray pictureKey() const;
    void drawPicture(QPainter& painter) const;
    void warmPicture();

    std::shared_ptr<player::Player> player_;
    runtime::AnyCancellable sizeWatch_;
    ui::DisplayLink* link_;
    // By the picture's shape alone; `gravity()` adds the page's.
    Gravity gravity_ = Gravity::fill;
    QSizeF pictureSize_;
    bool hadPicture_ = false;
    int watches_ = 0;
    // The ready picture of a page not yet on screen, smoothed ahead of its first paint;
    // dropped once a later frame is drawn.
    ui::DevicePicture warmed_;
    QByteArray warmedKey_;
};

} // namespace Pellora
