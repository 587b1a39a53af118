/*
 * Arranges child widgets in a column or a row, and scales or fades widgets while they are painted.
 * arrange() holds the geometry: it measures the visible views through fittingSize(), returns the
 * height used and fills in frames on request, so sizeThatFits() and heightForWidth() measure with
 * the same code that layoutSubviews() places with. Changes to the stack's settings or to a view's
 * visibility ask for a new layout. The functions at the end keep scale and opacity together in one
 * effect object, because a QWidget holds a single graphics effect.
 */
#include "platform/ui/parts/StackView.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace ui {

// The result may be wider than `width`, since a plain widget without height-for-width answers with
// its size hint; arrange() does the capping. Label and StackView read a width of 0 as unbounded,
// like a negative one.
QSizeF fittingSize(const QWidget* widget, double width)
{
    if (auto* view = dynamic_cast<const View*>(widget))
        return view->sizeThatFits(QSizeF(width, 0));
    const QSize hint = widget->sizeHint();
    if (width >= 0 && widget->hasHeightForWidth())
        return QSizeF(width, widget->heightForWidth(int(std::lround(width))));
    return QSizeF(hint);
}

StackView::StackView(QWidget* parent) : View(parent) {}

// The count may include `view` itself if it is already arranged; the clamp in
// insertArrangedSubview() then brings the index back to the end.
void StackView::addArrangedSubview(QWidget* view) { insertArrangedSubview(view, int(arranged_.size())); }

void StackView::insertArrangedSubview(QWidget* view, int index)
{
    // Removing first turns a repeated insert into a move, and `index` counts in the list without
    // the view: moving A to 2 in A, B, C gives B, C, A.
    std::erase(arranged_, view);
    index = std::clamp(index, 0, int(arranged_.size()));
    arranged_.insert(arranged_.begin() + index, view);
    if (view->parentWidget() != this)
        view->setParent(this);
    // Installing twice would still deliver once; remove first to keep it single.
    view->removeEventFilter(this);
    view->installEventFilter(this);
    // setParent() hides a widget, so a view joining a stack already on screen has to be shown
    // again.
    if (isVisible())
        view->show();
    updateGeometry();
    setNeedsLayout();
}

// The view stays a child of the stack and keeps its last frame; hiding or reparenting it is up to
// the caller.
void StackView::removeArrangedSubview(QWidget* view)
{
    view->removeEventFilter(this);
    std::erase(arranged_, view);
    custom_.erase(view);
    if (flexible_ == view)
        flexible_ = nullptr;
    updateGeometry();
    setNeedsLayout();
}

void StackView::setAxis(Axis axis)
{
    axis_ = axis;
    updateGeometry();
    setNeedsLayout();
}

void StackView::setSpacing(double spacing)
{
    spacing_ = spacing;
    updateGeometry();
    setNeedsLayout();
}

void StackView::setDistribution(Distribution distribution)
{
    distribution_ = distribution;
    setNeedsLayout();
}

void StackView::setAlignment(Alignment alignment)
{
    alignment_ = alignment;
    setNeedsLayout();
}

void StackView::setCustomSpacing(double spacing, QWidget* after)
{
    // Keyed by the view, not its position, so the spacing follows a view that is moved and lasts
    // until removeArrangedSubview().
    custom_[after] = spacing;
    updateGeometry();
    setNeedsLayout();
}

double StackView::customSpacing(QWidget* after) const
{
    auto found = custom_.find(after);
    return found == custom_.end() ? spacing_ : found->second;
}

void StackView::setLayoutMargins(const EdgeInsets& margins)
{
    margins_ = margins;
    updateGeometry();
    setNeedsLayout();
}

void StackView::setFlexibleView(QWidget* view)
{
    flexible_ = view;
    setNeedsLayout();
}

void StackView::setYieldingViews(std::vector<QWidget*> views)
{
    // These pointers are only compared with the arranged views, so their order has no effect.
    yielding_ = std::move(views);
    setNeedsLayout();
}

namespace {
constexpr const char* spansMarginsKey = "ui.stack.spansSideMargins";
}

void StackView::setSpansSideMargins(QWidget* view, bool spans)
{
    // Kept as a property on the view, so it can be set before any stack holds it and survives a
    // move to another one. An unset property reads as false.
    view->setProperty(spansMarginsKey, spans);
    if (auto* stack = dynamic_cast<StackView*>(view->parentWidget()))
        stack->setNeedsLayout();
}

bool StackView::spansSideMargins(const QWidget* view) { return view->property(spansMarginsKey).toBool(); }

std::vector<QWidget*> StackView::visibleArranged() const
{
    std::vector<QWidget*> views;
    for (QWidget* view : arranged_) {
        // Qt reports a child that was not yet shown as hidden. Only an explicit hide drops a view
        // here, so a stack can be measured before it first appears.
        if (!view->isHidden() || !view->testAttribute(Qt::WA_WState_ExplicitShowHide))
            views.push_back(view);
    }
    return views;
}

double StackView::gapAfter(QWidget* view) const { return customSpacing(view); }

// A negative width means unbounded: views keep their natural widths. Frames are appended in
// visibleArranged() order, so the caller passes an empty vector. The returned height includes the
// margins.
double StackView::arrange(double width, std::vector<QRectF>* frames) const
{
    const auto views = visibleArranged();
    const double inner = width < 0 ? -1 : std::max(0.0, width - margins_.left - margins_.right);
    double used = 0;
    if (axis_ == Axis::vertical) {
        double y = margins_.top;
        for (std::size_t i = 0; i < views.size(); ++i) {
            const bool spans = inner >= 0 && spansSideMargins(views[i]);
            const QSizeF size = fittingSize(views[i], spans ? width : inner);
            // Unbounded, a view keeps its natural width; otherwise `fill` stretches it and the
            // other alignments cap it. With inner 288, a left margin of 16 and a centred view 100
            // wide, x becomes 16 + 94 = 110.
            double w = inner < 0 ? size.width() : alignment_ == Alignment::fill ? inner : std::min(inner, size.width());
            double x = margins_.left;
            if (spans) {
                x = 0;
                w = width;
            } else if (inner >= 0 && alignment_ == Alignment::center)
                x += (inner - w) / 2;
            else if (inner >= 0 && alignment_ == Alignment::trailing)
                x += inner - w;
            if (frames)
                frames->emplace_back(x, y, w, size.height());
            y += size.height();
            if (i + 1 < views.size())
                y += gapAfter(views[i]);
        }
        used = y + margins_.bottom;
        return used;
    }
    // A row.
    const double n = double(views.size());
    double gaps = 0;
    for (std::size_t i = 0; i + 1 < views.size(); ++i)
        gaps += gapAfter(views[i]);
    std::vector<double> widths;
    if (distribution_ == Distribution::fillEqually && inner >= 0) {
        // With inner 300, three views and two gaps of 10, each gets 280 / 3, about 93.3. The check
        // on n avoids dividing by zero in an empty row.
        widths.assign(views.size(), n > 0 ? std::max(0.0, (inner - gaps) / n) : 0.0);
    } else {
        double natural = 0;
        for (QWidget* view : views) {
            widths.push_back(fittingSize(view, -1).width());
            natural += widths.back();
        }
        if (inner >= 0 && !views.empty()) {
            QWidget* flexible = flexible_ ? flexible_ : views.front();
            // A flexible view that is hidden is not found; spare room then stays unused at the end
            // of the row, and a shortage falls to the loops around this step.
            auto found = std::find(views.begin(), views.end(), flexible);
            // Positive is room to hand out, negative is a shortage: inner 300 with gaps of 20 and
            // natural widths of 340 gives -60.
            double extra = inner - gaps - natural;
            if (extra < 0) {
                std::vector<std::size_t> giving;
                for (std::size_t i = 0; i < views.size(); ++i)
                    if (views[i] != flexible && std::find(yielding_.begin(), yielding_.end(), views[i]) != yielding_.end())
                        giving.push_back(i);
                // Equal shares; a view that runs out hands the rest of its share on.
                while (extra < -0.5 && !giving.empty()) {
                    // For a shortage of 60 and widths 10 and 70, the share is 30: the first gives
                    // 10, the second 30. The missing 20 then comes from the second alone, leaving
                    // 0 and 20. A round either covers the shortage or drops a view, so the loop
                    // ends; the half-pixel tolerance keeps rounding residue from starting another.
                    const double share = -extra / double(giving.size());
                    std::vector<std::size_t> left;
                    for (const std::size_t i : giving) {
                        const double taken = std::min(share, widths[i]);
                        widths[i] -= taken;
                        extra += taken;
                        if (widths[i] > 0)
                            left.push_back(i);
                    }
                    giving.swap(left);
                }
            }
            if (found != views.end()) {
                double& w = widths[std::size_t(found - views.begin())];
                // Takes spare room and shortage alike. A width of 50 with extra 40 becomes 90;
                // with extra -80 it becomes 0 and -30 is passed on to the loop below.
                const double left = w + extra;
                w = std::max(0.0, left);
                extra = std::min(0.0, left);
            }
            // Still too narrow once those have given all they have: the others give up
            // the rest, the last first, rather than run out of the row.
            for (std::size_t i = views.size(); i-- > 0 && extra < -0.5;) {
                const double taken = std::min(-extra, widths[i]);
                widths[i] -= taken;
                extra += taken;
            }
        }
    }
    double rowHeight = 0;
    std::vector<double> heights;
    for (std::size_t i = 0; i < views.size(); ++i) {
        // Heights are measured after the widths are settled, because wrapped text grows taller
        // when its view is squeezed.
        heights.push_back(fittingSize(views[i], widths[i]).height());
        rowHeight = std::max(rowHeight, heights.back());
    }
    double x = margins_.left;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const double h = alignment_ == Alignment::fill ? rowHeight : heights[i];
        double y = margins_.top;
        if (alignment_ == Alignment::center)
            y += (rowHeight - h) / 2;
        else if (alignment_ == Alignment::trailing)
            y += rowHeight - h;
        if (frames) {
            QRectF frame(x, y, widths[i], h);
            // Positions are computed left to right and then mirrored in the full width: in 320, a
            // frame from 16 to 66 moves to 254. An unbounded row has no edge to mirror in, and
            // sizeThatFits() reads its right edges as they are.
            if (rightToLeft && width >= 0)
                frame.moveLeft(width - frame.right());
            frames->push_back(frame);
        }
        x += widths[i];
        if (i + 1 < views.size())
            x += gapAfter(views[i]);
    }
    return margins_.top + rowHeight + margins_.bottom;
}

QSizeF StackView::sizeThatFits(const QSizeF& size) const
{
    // An offered width of 0 counts as unbounded here, while heightForWidth() passes 0 on as a real
    // width.
    const double width = size.width() > 0 ? size.width() : -1;
    const double height = arrange(width, nullptr);
    if (width >= 0)
        return QSizeF(width, height);
    // Natural width: the widest (column) or the sum (row).
    std::vector<QRectF> frames;
    arrange(-1, &frames);
    double right = 0;
    for (const QRectF& frame : frames)
        right = std::max(right, frame.right());
    return QSizeF(right + margins_.right, height);
}

QSize StackView::sizeHint() const
{
    const QSizeF size = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

int StackView::heightForWidth(int width) const { return int(std::ceil(arrange(width, nullptr))); }

void StackView::layoutSubviews()
{
    std::vector<QRectF> frames;
    arrange(width(), &frames);
    const auto views = visibleArranged();
    // Frames and views pair up by index, which works because arrange() walks the same visible
    // list. Hidden views keep the frame they had.
    for (std::size_t i = 0; i < views.size() && i < frames.size(); ++i)
        setFrame(views[i], frames[i]);
}

bool StackView::eventFilter(QObject* watched, QEvent* event)
{
    // A view shown or hidden on its own (not with the stack) changes what the stack
    // arranges; the frames it was given stand until it lays out again.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        auto* view = qobject_cast<QWidget*>(watched);
        if (view && std::find(arranged_.begin(), arranged_.end(), view) != arranged_.end()) {
            updateGeometry();
            setNeedsLayout();
            // Called last, so an owner that measures the stack from here already sees the new
            // visibility.
            if (onArrangedVisibilityChange)
                onArrangedVisibilityChange();
        }
    }
    return View::eventFilter(watched, event);
}

// MARK: Transforms

namespace {

// Draws the widget scaled about its centre, at an opacity.
class TransformEffect : public QGraphicsEffect {
public:
    double scale = 1;
    double opacity = 1;

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
        painter->save();
        // Multiplied into the painter's opacity, so nested fades combine: 0.5 inside 0.5 paints at
        // 0.25.
        painter->setOpacity(painter->opacity() * opacity);
        painter->translate(bounds.center());
        painter->scale(scale, scale);
        painter->translate(-bounds.center());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }
};

// Null both for no effect and for an effect of another kind.
TransformEffect* effectOf(const QWidget* widget) { return dynamic_cast<TransformEffect*>(widget->graphicsEffect()); }

void updateEffect(QWidget* widget, double scale, double opacity)
{
    // With nothing to transform, our effect is removed, which spares the widget the detour through
    // a pixmap; another kind of effect is left in place.
    if (scale == 1 && opacity == 1) {
        if (effectOf(widget))
            widget->setGraphicsEffect(nullptr);
        return;
    }
    TransformEffect* effect = effectOf(widget);
    if (!effect) {
        effect = new TransformEffect();
        // The widget takes ownership and deletes the effect it had before, whatever its kind.
        widget->setGraphicsEffect(effect);
    }
    effect->scale = scale;
    effect->opacity = opacity;
    // The two values are plain fields, so changing them repaints nothing by itself.
    effect->update();
}

} // namespace

void setTransformScale(QWidget* widget, double scale)
{
    const TransformEffect* effect = effectOf(widget);
    // The current opacity is passed along so that it survives: a widget at 0.5 that returns to
    // scale 1 keeps its effect and its fade.
    updateEffect(widget, scale, effect ? effect->opacity : 1.0);
}

double transformScale(const QWidget* widget)
{
    const TransformEffect* effect = effectOf(widget);
    return effect ? effect->scale : 1.0;
}

void setWidgetAlpha(QWidget* widget, double alpha)
{
    // A View keeps its alpha itself, so its effect carries just the scale; widgetAlpha() has to
    // branch the same way to read the value back.
    if (auto* view = dynamic_cast<View*>(widget)) {
        view->setAlpha(alpha);
        return;
    }
    updateEffect(widget, transformScale(widget), alpha);
}

double widgetAlpha(const QWidget* widget)
{
    if (auto* view = dynamic_cast<const View*>(widget))
        return view->alpha();
    const TransformEffect* effect = effectOf(widget);
    return effect ? effect->opacity : 1.0;
}

} // namespace ui
