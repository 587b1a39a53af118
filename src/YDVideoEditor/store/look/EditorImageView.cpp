/*
 * Paints two passive views that ignore user interaction: a tinted image scaled to fit, and an open
 * ring that turns while it animates. The spinner is hidden from construction until started, and a
 * timer advances its angle and asks for each repaint.
 */
#include "YDVideoEditor/store/look/EditorImageView.h"

#include "platform/ui/SystemSymbols.h"

#include <QPainter>
#include <QTimer>
#include <cmath>

namespace YDVideoEditor {

EditorImageView::EditorImageView(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
}

void EditorImageView::setImage(QImage image)
{
    image_ = std::move(image);
    updateGeometry();
    update();
}

void EditorImageView::setTintColor(const ui::Color& tint)
{
    tint_ = tint;
    update();
}

QSizeF EditorImageView::sizeThatFits(const QSizeF&) const
{
    if (image_.isNull())
        return {};
    // Pixels become points: an image 38 pixels wide with a device pixel ratio of 2 asks for 19.
    return QSizeF(image_.size()) / image_.devicePixelRatio();
}

QSize EditorImageView::sizeHint() const { return sizeThatFits({}).toSize(); }

void EditorImageView::draw(QPainter& painter)
{
    if (image_.isNull())
        return;
    // Scaled to fit, centred.
    const QSizeF natural = QSizeF(image_.size());
    // Small images are enlarged as well: 40 × 20 in a 60 × 60 view is drawn at 60 × 30.
    const QSizeF fitted = natural.scaled(bounds().size(), Qt::KeepAspectRatio);
    const QRectF target(bounds().center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, ui::tintedMask(image_, tint_.qColor(traitCollection())));
}

EditorSpinner::EditorSpinner(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
    hide();
}

void EditorSpinner::startAnimating()
{
    if (animating_)
        return;
    animating_ = true;
    show();
    turn();
}

void EditorSpinner::turn()
{
    // A turn a second, in 30 steps, while it animates.
    if (!timer_) {
        // Made on the first start and reused after that; as a child of the spinner it is deleted
        // with it.
        timer_ = new QTimer(this);
        timer_->setInterval(33);
        QObject::connect(timer_, &QTimer::timeout, this, [this] {
            // 30 steps of 12 degrees make a full turn in 990 ms, and 348 + 12 wraps to 0.
            angle_ = std::fmod(angle_ + 12, 360);
            update();
        });
    }
    timer_->start();
}

void EditorSpinner::stopAnimating()
{
    // The angle is kept, so the next start goes on from where the ring stopped.
    animating_ = false;
    if (timer_)
        timer_->stop();
    hide();
}

void EditorSpinner::setColor(const ui::Color& color)
{
    color_ = color;
    update();
}

void EditorSpinner::setScale(double scale)
{
    scale_ = scale;
    updateGeometry();
    update();
}

QSizeF EditorSpinner::sizeThatFits(const QSizeF&) const { return {20 * scale_, 20 * scale_}; }

QSize EditorSpinner::sizeHint() const { return sizeThatFits({}).toSize(); }

void EditorSpinner::draw(QPainter& painter)
{
    // The pen straddles the circle, so the side is reduced to keep the stroke inside. At scale 1
    // in 20 × 20 the radius is 8.5, and half the pen adds 1.25, which stays within 10.
    const double side = std::min(bounds().width(), bounds().height()) - 3 * scale_;
    const QRectF circle(bounds().center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    QPen pen(color_.qColor(traitCollection()), 2.5 * scale_);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the negated angle turns the
    // ring clockwise; the span leaves a quarter open.
    painter.drawArc(circle, int(-angle_ * 16), 270 * 16);
}

} // namespace YDVideoEditor
