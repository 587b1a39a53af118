#include "YDVideoCapture/views/PlayerSurface.h"

#include <QPainter>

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
    if (player_)
        link_->start();
    else
        link_->invalidate();
    update();
}

void PlayerSurface::draw(QPainter& painter)
{
    if (!player_)
        return;
    const auto frame = player_->videoOutput()->currentFrame();
    if (!frame || frame->image.isNull())
        return;
    const QSizeF picture = QSizeF(frame->image.size()) / frame->image.devicePixelRatio();
    QRectF target(QPointF(), picture.scaled(bounds().size(), Qt::KeepAspectRatioByExpanding));
    target.moveCenter(bounds().center());
    painter.save();
    painter.setClipRect(bounds());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame->image);
    painter.restore();
}

} // namespace YDVideoCapture
