#include "PelloraUI/controls/PelloraPosterView.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Executor.h"
#include "platform/ui/Geometry.h"

#include <QPainter>

namespace PelloraUI {

PelloraPosterView::PelloraPosterView(const ComponentTheme& theme, double cornerRadius) : colors_(theme.state().colors)
{
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

int PelloraPosterView::toneIndex(int tone) { return ((tone % 4) + 4) % 4; }

void PelloraPosterView::setImage(const QImage& image)
{
    latest_->fetch_add(1);
    loading_ = false;
    present(image);
}

void PelloraPosterView::present(const QImage& image)
{
    image_ = image;
    update();
}

void PelloraPosterView::loadImage(std::function<QImage()> read)
{
    const quint64 number = latest_->fetch_add(1) + 1;
    loading_ = true;
    present(QImage());
    if (!read) {
        loading_ = false;
        return;
    }
    std::shared_ptr<std::atomic<quint64>> latest = latest_;
    const ui::OwnerWatch alive = life_.watch();
    runtime::threadPoolExecutor()->enqueue([this, read = std::move(read), latest, alive, number] {
        // Superseded before it started: not worth reading.
        if (latest->load() != number)
            return;
        QImage picture = read();
        runtime::mainExecutor()->enqueue([this, picture = std::move(picture), latest, alive, number] {
            if (!alive || latest->load() != number)
                return;
            loading_ = false;
            present(picture);
        });
    });
}

void PelloraPosterView::setTone(int tone)
{
    tone_ = tone;
    applyLook();
}

void PelloraPosterView::applyLook()
{
    setBackgroundColor(PelloraColors::posterTones(colors_)[std::size_t(toneIndex(tone_))]);
}

void PelloraPosterView::draw(QPainter& painter)
{
    // Children (overlays, silhouettes) and the picture stay inside the rounded frame.
    painter.setClipPath(backgroundShape());
    if (image_.isNull())
        return;
    // Aspect fill: the picture covers the frame, centred, cut at the long sides.
    const QSizeF picture = image_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - picture.width()) / 2, (height() - picture.height()) / 2), picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
}

} // namespace PelloraUI
