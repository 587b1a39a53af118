#include "Pellora/versions/PreviewVideoView.h"

#include <QPainter>
#include <QPointer>

namespace Pellora {

PreviewVideoView::PreviewVideoView(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
    link_ = new ui::DisplayLink(this, [this](const ui::FrameTick&) {
        if (player_ && player_->videoOutput()->tick())
            update();
    });
}

void PreviewVideoView::show(std::shared_ptr<player::Player> player)
{
    if (player == player_)
        return;
    player_ = std::move(player);
    gravity_ = Gravity::fill;
    hadPicture_ = false;
    sizeWatch_ = {};
    if (player_) {
        ++watches_;
        QPointer<PreviewVideoView> weak = this;
        sizeWatch_ = player_->videoOutput()->frameChanges().sink([weak](const media::MediaTime&) {
            if (weak)
                weak->sizeChanged();
        });
        link_->start();
        sizeChanged();
    } else {
        link_->invalidate();
    }
    update();
}

bool PreviewVideoView::hasPicture() const
{
    if (!player_)
        return false;
    const auto frame = player_->videoOutput()->currentFrame();
    return frame && !frame->image.isNull();
}

void PreviewVideoView::sizeChanged()
{
    if (!hasPicture())
        return;
    const QSize size = player_->videoOutput()->currentFrame()->image.size();
    gravity_ = size.height() < size.width() ? Gravity::fit : Gravity::fill;
    update();
    if (!hadPicture_) {
        hadPicture_ = true;
        if (onPicture)
            onPicture();
    }
}

void PreviewVideoView::draw(QPainter& painter)
{
    if (!hasPicture())
        return;
    const auto frame = player_->videoOutput()->currentFrame();
    const QSizeF picture = QSizeF(frame->image.size()) / frame->image.devicePixelRatio();
    QRectF target(QPointF(),
                  picture.scaled(bounds().size(), gravity_ == Gravity::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding));
    target.moveCenter(bounds().center());
    painter.save();
    painter.setClipRect(bounds());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame->image);
    painter.restore();
}

} // namespace Pellora
