/*
 * Places two pages from a single number. Setting or animating the progress stores the target in
 * progress_, tells onProgress_ and feeds presented_, whose callback runs place() to move the
 * pages, shadow and dim together. So progress_ is where the pager is heading, and
 * presentedProgress() is where it is drawn. generation_ ties an animation to its completion: a
 * later set, stop or animation raises the number, and the older completion is dropped.
 */
#include "PelloraUI/intro/PelloraSlideOverView.h"

#include "PelloraUI/intro/PelloraSlide.h"

#include "platform/ui/Geometry.h"

#include <QPainter>
#include <algorithm>

namespace PelloraUI {

namespace {

// The over page: clipped to its corners.
class OverPage : public ui::View {
public:
    using View::View;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        View::resizeEvent(event);
        if (cornerRadius() > 0)
            setMask(QRegion(backgroundShape().toFillPolygon().toPolygon()));
        else
            clearMask();
    }
};

// Paints the holder's shadow over the dimmed under page: a parent paints its children's
// shadows beneath all of them, which would put this one under the under page.
class HolderShadow : public ui::View {
public:
    HolderShadow(QWidget* parent, ui::View* holder) : View(parent), holder_(holder) { setUserInteractionEnabled(false); }

protected:
    void draw(QPainter& painter) override
    {
        if (holder_->isHidden())
            return;
        // This view covers the whole pager, while the shadow's path is in the holder's
        // coordinates, so the painter moves to the holder first.
        painter.translate(holder_->pos());
        for (const ui::Shadow& shadow : holder_->shadows())
            ui::paintShadow(painter, shadow.path.value_or(holder_->backgroundShape()), shadow);
    }

private:
    ui::View* holder_;
};

} // namespace

PelloraSlideOverView::~PelloraSlideOverView()
{
    // A slide drives this pager's animation and stops it when it goes; slides go first,
    // while the pager is whole.
    const QObjectList children = this->children();
    // The list is a copy, because deleting a child takes it out of the pager's own list during the
    // loop.
    for (QObject* child : children)
        if (auto* slide = dynamic_cast<PelloraSlide*>(child))
            delete slide;
}

PelloraSlideOverView::PelloraSlideOverView(QWidget* parent)
    : View(parent), under_(new ui::View(this)), dim_(new ui::View(this)), overHolder_(new ui::View),
      over_(new OverPage(overHolder_))
{
    shadow_ = new HolderShadow(this, overHolder_);
    // Joins after the shadow view: siblings stack in the order they are added, here under, dim,
    // shadow, holder from back to front.
    overHolder_->setParent(this);
    setBackgroundColor(QColor(Qt::black));
    dim_->setBackgroundColor(QColor(Qt::black));
    dim_->setAlpha(0);
    dim_->setUserInteractionEnabled(false);
    overHolder_->setLayerShadow(ui::Shadow{QColor(Qt::black), shadowOpacity, shadowRadius,
                                           QPointF(shadowOffsetX, 0), std::nullopt});
    overHolder_->hide();
    over_->setContinuousCorners(true);
}

void PelloraSlideOverView::setProgress(double progress)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    applyProgress();
}

double PelloraSlideOverView::presentedProgress() const
{
    return presented_.isRunning() ? std::clamp(presented_.value(), 0.0, 1.0) : progress_;
}

void PelloraSlideOverView::setOverShown(bool shown)
{
    overHolder_->setVisible(shown);
    shadow_->update();
}

void PelloraSlideOverView::applyProgress()
{
    ++generation_;
    presented_.set(progress_);
    onProgress_.send(progress_);
}

void PelloraSlideOverView::place(double p)
{
    const double w = width();
    // With a width of 400 and p = 0.25 the holder sits at x = -300, the under page and the dim at
    // x = 28, and the dim's alpha is 0.075.
    ui::setFrame(overHolder_, QRectF(-w * (1 - p), 0, w, height()));
    ui::setFrame(shadow_, bounds());
    shadow_->update();
    ui::setFrame(under_, QRectF(w * parallax * p, 0, w, height()));
    ui::setFrame(dim_, QRectF(w * parallax * p, 0, w, height()));
    dim_->setAlpha(dimAlpha * p);
}

void PelloraSlideOverView::animateProgress(double to, const ui::Animation& animation,
                                           std::function<void(bool)> completion)
{
    // Read before progress_ changes: with nothing running it returns progress_, and the animation
    // would start at its own target.
    const double from = presentedProgress();
    progress_ = std::clamp(to, 0.0, 1.0);
    const int generation = ++generation_;
    onProgress_.send(progress_);
    presented_.start(from, progress_, animation, [this, generation, completion](bool finished) {
        if (generation != generation_)
            return; // stopped or replaced: its completion never runs
        if (completion)
            completion(finished);
    });
}

void PelloraSlideOverView::stopAnimation()
{
    // progress_ keeps the target of the stopped animation, so a caller that needs the position on
    // screen reads presentedProgress() before stopping.
    ++generation_;
    presented_.stop();
}

void PelloraSlideOverView::setBottomSafeAreaInset(double inset)
{
    bottomInset_ = inset;
    setNeedsLayout();
}

double PelloraSlideOverView::overCornerRadius() const { return bottomInset_ != 0 ? roundedCornerRadius : 0; }

void PelloraSlideOverView::layoutSubviews()
{
    const double r = overCornerRadius();
    // The radius is set before the frame, because the over page cuts its mask from the radius
    // while it is being resized.
    over_->setCornerRadius(r);
    ui::setFrame(over_, QRectF(0, 0, width(), height()));
    ui::Shadow shadow = overHolder_->layerShadow();
    shadow.path = ui::continuousRoundedRect(QRectF(0, 0, width(), height()), r);
    overHolder_->setLayerShadow(shadow);
    // Uses the drawn position, so a layout in the middle of an animation doesn't jump to the
    // target. At rest the stored progress is sent again, so handlers must accept repeated values.
    place(presentedProgress());
    if (!presented_.isRunning())
        onProgress_.send(progress_);
}

} // namespace PelloraUI
