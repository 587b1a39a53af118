#include "Pellora/versions/PreviewVideoView.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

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
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // In bands of whole device rows: Qt's raster engine hands a scaled picture taller than
    // about 96 rows to its thread pool and waits for it, and while the players decode on
    // the same cores those tasks wait for a core; a band is drawn on this thread. Each
    // band samples the picture exactly as one draw would.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const int rows = int(std::ceil(height() * ratio));
    for (int row = 0; row < rows; row += kBandRows) {
        painter.setClipRect(QRectF(0, row / ratio, width(), std::min(kBandRows, rows - row) / ratio));
        painter.drawImage(target, frame->image);
    }
    painter.restore();
}

} // namespace Pellora
