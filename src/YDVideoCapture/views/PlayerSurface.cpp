/*
 * Shows a player's current video frame, filling the view and cropping what sticks out. A display
 * link ticks the player's video output and asks for a repaint when that reports true, and draw()
 * then takes the current frame.
 */
#include "YDVideoCapture/views/PlayerSurface.h"

#include <QPainter>

#include <cmath>

namespace YDVideoCapture {

PlayerSurface::PlayerSurface(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
    link_ = new ui::DisplayLink(this, [this](const ui::FrameTick&) {
        if (player_ && player_->videoOutput()->tick())
            update();
    });
}

void PlayerSurface::setPlayer(std::shared_ptr<player::Player> player)
{
    player_ = std::move(player);
    // Layout may have run before there was a player, so the size is told here as well as on each
    // layout.
    tellShownSize();
    if (player_)
        link_->start();
    else
        link_->invalidate();
    update();
}

void PlayerSurface::layoutSubviews() { tellShownSize(); }

void PlayerSurface::tellShownSize()
{
    if (!player_)
        return;
    // Rounded up: a picture a pixel short of the view would be stretched.
    const double ratio = devicePixelRatioF();
    // The small subtraction keeps rounding noise from adding a pixel: 300.0000001 stays 300, while
    // 499.5 still becomes 500.
    player_->setShownSize(QSize(static_cast<int>(std::ceil(width() * ratio - 1e-6)),
                                static_cast<int>(std::ceil(height() * ratio - 1e-6))));
}

void PlayerSurface::draw(QPainter& painter)
{
    if (!player_)
        return;
    const auto frame = player_->videoOutput()->currentFrame();
    if (!frame || frame->image.isNull())
        return;
    const QSizeF picture = QSizeF(frame->image.size()) / frame->image.devicePixelRatio();
    // A 1920x1080 frame in a 360x360 view becomes 640x360, with 140 cropped at each side by the
    // clip below.
    QRectF target(QPointF(), picture.scaled(bounds().size(), Qt::KeepAspectRatioByExpanding));
    target.moveCenter(bounds().center());
    painter.save();
    painter.setClipRect(bounds());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame->image);
    painter.restore();
}

} // namespace YDVideoCapture
