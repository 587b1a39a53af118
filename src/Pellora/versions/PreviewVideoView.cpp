/*
 * Paints the current frame of a player's video output. A display link ticks the output and asks
 * for a repaint when the tick reports something new, while the output's frame changes lead to
 * sizeChanged(), which records the picture's size and announces the first picture. A picture that
 * arrives while the view is hidden is scaled ahead of time, and draw() reuses that result as long
 * as its key still matches.
 */
#include "Pellora/versions/PreviewVideoView.h"

#include "platform/ui/LifeToken.h"

#include <QDataStream>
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
    // Showing the same player again keeps its picture state, so `onPicture` is not called a second
    // time.
    if (player == player_)
        return;
    player_ = std::move(player);
    gravity_ = Gravity::fill;
    pictureSize_ = {};
    hadPicture_ = false;
    sizeWatch_ = {};
    if (player_) {
        ++watches_;
        sizeWatch_ = player_->videoOutput()->frameChanges().sink(ui::guarded(this, [this](const media::MediaTime&) {
            sizeChanged();
        }));
        link_->start();
        // The player may already hold a frame, for which no further change need come; this call
        // picks it up, so `onPicture` can run before show() returns.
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
    // hasPicture() has just checked the player, the frame and its image, so they can be used here
    // without another test.
    const QSize size = player_->videoOutput()->currentFrame()->image.size();
    gravity_ = size.height() < size.width() ? Gravity::fit : Gravity::fill;
    pictureSize_ = size;
    update();
    // Comes after the size and gravity are stored, because both the key and the drawing depend on
    // them.
    warmPicture();
    // `hadPicture_` limits `onPicture` to one call for each player shown; show() resets it.
    if (!hadPicture_) {
        hadPicture_ = true;
        if (onPicture)
            onPicture();
    }
}

PreviewVideoView::Gravity PreviewVideoView::gravity() const
{
    if (gravity_ == Gravity::fit || pictureSize_.isEmpty() || height() <= 0)
        return gravity_;
    const double page = double(width()) / height();
    const double picture = pictureSize_.width() / pictureSize_.height();
    return page > picture ? Gravity::fit : Gravity::fill;
}

// Names all that the scaled picture depends on: the image, the view's size and the gravity. A
// change in one of them makes a kept picture stale. Needs a current frame, so call it only after
// hasPicture().
QByteArray PreviewVideoView::pictureKey() const
{
    const auto frame = player_->videoOutput()->currentFrame();
    QByteArray key;
    QDataStream inputs(&key, QIODevice::WriteOnly);
    inputs << frame->image.cacheKey() << size() << int(gravity());
    return key;
}

void PreviewVideoView::drawPicture(QPainter& painter) const
{
    const auto frame = player_->videoOutput()->currentFrame();
    const QSizeF picture = QSizeF(frame->image.size()) / frame->image.devicePixelRatio();
    // A 1920 by 1080 picture fitted into a page 400 by 800 becomes 400 by 225, with its top at
    // 287.5. When filling, the picture may reach past the page, and the clip below cuts it off.
    QRectF target(QPointF(),
                  picture.scaled(bounds().size(), gravity() == Gravity::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding));
    target.moveCenter(bounds().center());
    painter.setClipRect(bounds());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame->image);
}

void PreviewVideoView::warmPicture()
{
    // A page not on screen yet (the one ahead) smooths its ready picture now, so the
    // page change that brings it on screen only copies it.
    if (!hasPicture() || isVisible() || size().isEmpty())
        return;
    // The one-pixel image only provides a painter with this view's pixel ratio; what is painted on
    // it is thrown away, and the result that counts is the one kept in `warmed_`.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&probe);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    warmedKey_ = pictureKey();
    warmed_.paint(painter, bounds(), warmedKey_, [this](QPainter& p) { drawPicture(p); },
                  ui::DevicePicture::Overlap::none);
}

void PreviewVideoView::draw(QPainter& painter)
{
    if (!hasPicture())
        return;
    // An empty key means nothing is kept, which spares a playing video from building a key for
    // each frame.
    if (!warmedKey_.isEmpty()) {
        const QByteArray key = pictureKey();
        // Elsewhere than whole pixels from where it was smoothed (the page sliding in),
        // it is drawn straight until it lands.
        if (key == warmedKey_ && warmed_.paintKept(painter, bounds(), key, ui::DevicePicture::Overlap::none))
            return;
        if (key != warmedKey_) {
            // Playing: each frame is drawn once, straight.
            warmedKey_.clear();
            warmed_.clear();
        }
    }
    // drawPicture() changes the clip and a render hint, so the painter's state is put back
    // afterwards.
    painter.save();
    drawPicture(painter);
    painter.restore();
}

} // namespace Pellora
