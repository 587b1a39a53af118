#include "PelloraUI/PelloraPosterView.h"

#include "PelloraUI/PelloraPalette.h"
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
    image_ = image;
    update();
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
    painter.drawImage(target, image_);
}

} // namespace PelloraUI
