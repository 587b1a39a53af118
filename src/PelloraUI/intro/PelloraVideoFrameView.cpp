/*
 * Draws a still and an optional caption picture through a cached picture, with two text pills as
 * child views on top. The setters store a value and ask for a repaint, or for a new layout where a
 * pill's text changes its size. Painting goes through draw() for the pictures and then
 * paintEvent() for the rim, which stays out of the cache. A pill is visible exactly while its text
 * is set.
 */
#include "PelloraUI/intro/PelloraVideoFrameView.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QDataStream>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {
void drawFilled(QPainter& painter, const QImage& image, const QSizeF& size)
{
    if (image.isNull())
        return;
    // Scales the image until it covers the frame and centres it, so the excess hangs over two
    // opposite sides. A 400 by 200 image in a 100 by 100 frame becomes 200 by 100, drawn from x =
    // -50. The caller's clip cuts off the rest.
    const QSizeF picture = QSizeF(image.size()).scaled(size, Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(QPointF((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2),
                             picture),
                      image);
}
} // namespace

PelloraVideoFrameView::PelloraVideoFrameView(const ComponentTheme& theme, double cornerRadius)
    : lengthPill_(new ui::View(this)),
      lengthLabel_(new PelloraLabel(theme, PelloraType::Style::small, &ColorTokens::textOnDark)),
      madePill_(new ui::View(this)),
      madeLabel_(new PelloraLabel(theme, PelloraType::Style::captionStrong,
                                  ColorKey::kit(QStringLiteral("pellora.onHighlighter")))),
      colors_(theme.state().colors)
{
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    lengthLabel_->setParent(lengthPill_);
    madeLabel_->setParent(madePill_);
    lengthLabel_->setNumberOfLines(1);
    madeLabel_->setNumberOfLines(1);
    lengthPill_->setCornerRadius(metrics_.lengthRadius);
    lengthPill_->setContinuousCorners(true);
    madePill_->setCornerRadius(metrics_.madeRadius);
    madePill_->setContinuousCorners(true);
    lengthPill_->hide();
    madePill_->hide();
    // Presses on a pill or its label go through to the frame, so the whole frame reacts as one
    // surface.
    for (QWidget* part : std::initializer_list<QWidget*>{lengthPill_, lengthLabel_, madePill_, madeLabel_})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraVideoFrameView::applyLook()
{
    setBackgroundColor(PelloraColors::posterTones(colors_)[0]);
    ui::Color shade = PelloraColors::onWhite(colors_);
    // The alpha goes into the pill's background colour and not the pill itself, so the label
    // inside stays fully opaque.
    lengthPill_->setBackgroundColor(shade.withAlphaComponent(metrics_.lengthAlpha));
    madePill_->setBackgroundColor(PelloraColors::highlighter(colors_));
    update();
}

QColor PelloraVideoFrameView::rimColor() const { return colors_.textOnDark.qColor(traitCollection()); }

void PelloraVideoFrameView::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void PelloraVideoFrameView::setCaption(const std::optional<Caption>& caption)
{
    caption_ = caption;
    // Without a caption the label is cleared as well, so old words don't outlast the picture they
    // described.
    setAccessibilityLabel(caption ? caption->words : QString());
    setIsAccessibilityElement(caption.has_value());
    update();
}

void PelloraVideoFrameView::setLength(const std::optional<QString>& length)
{
    if (length == length_)
        return;
    length_ = length;
    lengthLabel_->setText(length);
    lengthPill_->setVisible(length.has_value());
    // The pill is sized from its text in layoutSubviews(), so a new text needs a new layout and
    // not just a repaint.
    setNeedsLayout();
}

void PelloraVideoFrameView::setMade(const std::optional<QString>& made)
{
    made_ = made;
    madeLabel_->setText(made);
    madePill_->setVisible(made.has_value());
    setNeedsLayout();
}

void PelloraVideoFrameView::setHasRim(bool rim)
{
    rim_ = rim;
    update();
}

void PelloraVideoFrameView::draw(QPainter& painter)
{
    // A caption is drawn even when there is no image; with neither, the background colour is all
    // that shows.
    if (image_.isNull() && !caption_)
        return;
    // A full-size still smoothed into the frame costs milliseconds a paint, so the
    // frame is kept as drawn until the pictures, the size or the corners change.
    QByteArray key;
    // The key holds the inputs the painting below depends on; one used there but missing here
    // would leave an old picture on screen. An image's cacheKey() changes when its pixels are
    // modified, and -1 stands for no caption.
    QDataStream inputs(&key, QIODevice::WriteOnly);
    inputs << image_.cacheKey() << (caption_ ? caption_->picture.cacheKey() : qint64(-1)) << size() << cornerRadius()
           << continuousCorners();
    picture_.paint(
        painter, bounds(), key,
        [this](QPainter& p) {
            // The clip follows the rounded background, since the filled pictures may reach past
            // the frame.
            p.setClipPath(backgroundShape());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            drawFilled(p, image_, size());
            if (caption_)
                drawFilled(p, caption_->picture, size());
        },
        caption_ ? ui::DevicePicture::Overlap::some : ui::DevicePicture::Overlap::none);
}

void PelloraVideoFrameView::paintEvent(QPaintEvent* event)
{
    View::paintEvent(event);
    if (!rim_)
        return;
    // The rim lies over the picture, inside the rounded frame.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This painter is new and starts at full opacity, so the view's alpha has to be applied again
    // for the rim to fade with the rest.
    painter.setOpacity(effectiveAlpha());
    // A stroke is centred on its path, so the path moves in by half the rim. With a rim of 3 and a
    // corner radius of 8, the path is inset by 1.5 with radius 6.5, and the stroke's outer edge
    // meets the frame.
    const double half = metrics_.rim / 2;
    painter.setPen(QPen(rimColor(), metrics_.rim));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds().adjusted(half, half, -half, -half), cornerRadius() - half, cornerRadius() - half);
}

void PelloraVideoFrameView::layoutSubviews()
{
    const auto place = [this](ui::View* pill, PelloraLabel* label, bool top) {
        const QSizeF text = label->sizeThatFits(QSizeF(-1, -1));
        // Rounded up so the text is never squeezed: a text 30.2 wide gives 30.2 + 16 = 46.2, so
        // the pill is 47 wide.
        const QSizeF size(std::ceil(text.width() + 2 * metrics_.pillHorizontal),
                          std::ceil(text.height() + 2 * metrics_.pillVertical));
        // In a 200 by 300 frame a made pill of 60 by 24 lands at x = 70, y = 264.
        const QPointF at = top ? QPointF(metrics_.pillInset, metrics_.pillInset)
                               : QPointF((width() - size.width()) / 2, height() - metrics_.pillInset - size.height());
        ui::setFrame(pill, QRectF(at, size));
        ui::setFrame(label, QRectF(QPointF(metrics_.pillHorizontal, metrics_.pillVertical), text));
    };
    place(lengthPill_, lengthLabel_, true);
    place(madePill_, madeLabel_, false);
}

} // namespace PelloraUI
