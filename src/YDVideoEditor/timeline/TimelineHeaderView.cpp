/*
 * Turns drags, keys and button presses into zoom requests, and shows the zoom that the timeline
 * reports back. The slider knows just a position from 0 to 1; the header converts it to points per
 * second and back on a logarithmic scale and sends the result through onZoom. The zoom and lowest
 * zoom copied in update are the shared state: button steps count from the copied zoom, and slider
 * positions are read against the copied lowest zoom. The controls are connected in setUp, so it
 * has to run before they can ask for anything.
 */
#include "YDVideoEditor/timeline/TimelineHeaderView.h"

#include "YDVideoEditor/store/look/EditorControls.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/controls/AdjustmentKeys.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

constexpr double buttonSide = 28;
constexpr double sliderWidth = 180;
constexpr double sideMargin = 16;
constexpr double spacing = 8;
constexpr double thumbSide = 16;
constexpr double trackHeight = 4;

} // namespace

// MARK: Slider

TimelineZoomSlider::TimelineZoomSlider(EditorTheme theme, QWidget* parent)
    : ui::Control(parent)
    , theme_(std::move(theme))
{
    setAccessibilityLabel(QStringLiteral("Zoom"));
    setAccessibilityIdentifier(QStringLiteral("editor_zoom_slider"));
    refreshFocusability();
}

void TimelineZoomSlider::keyPressEvent(QKeyEvent* event)
{
    const auto adjustment = ui::adjustmentForKey(event, layoutDirection());
    // A key pressed during a drag goes to the base class, so keys and pointer don't move the thumb
    // at the same time.
    if (!adjustment || !isEnabled() || isTracking()) {
        ui::Control::keyPressEvent(event);
        return;
    }
    event->accept();
    // A jump to an end is a step by the distance left: at 0.3 it is 0.7 up to 1, or -0.3 down to
    // 0.
    if (adjustment->kind == ui::Adjustment::Kind::toEnd)
        step(adjustment->direction > 0 ? 1.0 - value_ : -value_);
    else
        step((adjustment->kind == ui::Adjustment::Kind::page ? 0.25 : 0.1) * adjustment->direction);
    ui::postAccessibilityValueChange(this);
}

void TimelineZoomSlider::changeEvent(QEvent* event)
{
    ui::Control::changeEvent(event);
    // canBecomeFocused depends on isEnabled, so the focus setting has to be renewed whenever that
    // changes.
    if (event->type() == QEvent::EnabledChange)
        refreshFocusability();
}

void TimelineZoomSlider::setValue(double value)
{
    // NaN would pass through std::clamp unchanged and spoil the drawing, so a value that isn't
    // finite, infinity included, becomes 0.
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    if (clamped == value_)
        return;
    value_ = clamped;
    update();
}

QString TimelineZoomSlider::accessibilityValue() const
{
    // Rounded to whole percents: 0.256 reads as 26%.
    return QStringLiteral("%1%").arg(std::lround(value_ * 100));
}

ui::AccessibilityTraits TimelineZoomSlider::accessibilityTraits() const
{
    return ui::AccessibilityTrait::adjustable;
}

void TimelineZoomSlider::accessibilityIncrement()
{
    step(0.1);
}

void TimelineZoomSlider::accessibilityDecrement()
{
    step(-0.1);
}

void TimelineZoomSlider::step(double by)
{
    // setValue clamps the sum, so 0.95 and a step of 0.1 give 1. The callback runs even if the
    // value was already at that end.
    setValue(value_ + by);
    if (onValueChanged)
        onValueChanged();
}

void TimelineZoomSlider::draw(QPainter& painter)
{
    const auto& colors = theme_.colors();
    // The thumb's centre runs from half a thumb inside the left edge to half a thumb inside the
    // right one. At a width of 180 the travel is 164, and the value 0.5 puts the centre at 90. A
    // slider narrower than its thumb gets no travel instead of a negative one.
    const double travel = std::max(width() - thumbSide, 0.0);
    const double middle = height() / 2.0;
    const double thumbX = thumbSide / 2 + travel * value_;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(thumbSide / 2, middle - trackHeight / 2, travel, trackHeight);
    painter.setBrush(colors.raisedHigh.qColor());
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(colors.textPrimary.qColor());
    painter.drawRoundedRect(QRectF(track.left(), track.top(), thumbX - track.left(), trackHeight), 2, 2);
    painter.drawEllipse(QPointF(thumbX, middle), thumbSide / 2, thumbSide / 2);
}

bool TimelineZoomSlider::beginTracking(const QPointF& location)
{
    // The thumb's centre jumps to the pressed point, so a press on the track already changes the
    // value.
    moveTo(location.x());
    return true;
}

bool TimelineZoomSlider::continueTracking(const QPointF& location)
{
    moveTo(location.x());
    return true;
}

void TimelineZoomSlider::moveTo(double x)
{
    // The inverse of the thumb position in draw: at a width of 180, x = 90 gives (90 - 8) / 164 =
    // 0.5. Without travel there is nothing to divide by, and the value stays.
    const double travel = width() - thumbSide;
    if (!(travel > 0))
        return;
    setValue((x - thumbSide / 2) / travel);
    if (onValueChanged)
        onValueChanged();
}

// MARK: Header

TimelineHeaderView::TimelineHeaderView(EditorTheme theme, QWidget* parent)
    : ui::View(parent)
    , theme_(std::move(theme))
    , zoomOutButton_(new EditorButton(this))
    , zoomInButton_(new EditorButton(this))
    , slider_(new TimelineZoomSlider(theme_, this))
{
}

void TimelineHeaderView::styleButton(EditorButton* button, const QString& symbol, const QString& label,
                                     const QString& identifier)
{
    EditorButton::Configuration look;
    look.image = ui::systemSymbolImage(symbol, 14, ui::SymbolWeight::semibold, devicePixelRatioF());
    look.imagePoints = 14;
    look.foreground = theme_.colors().textSecondary;
    button->setConfiguration(look);
    button->setAccessibilityLabel(label);
    button->setAccessibilityIdentifier(identifier);
}

void TimelineHeaderView::setUp()
{
    styleButton(zoomOutButton_, QStringLiteral("minus"), QStringLiteral("Zoom out"), QStringLiteral("editor_zoom_out"));
    styleButton(zoomInButton_, QStringLiteral("plus"), QStringLiteral("Zoom in"), QStringLiteral("editor_zoom_in"));
    zoomOutButton_->setPrimaryAction(ui::guarded(this, [this] {
        zoomOut();
    }));
    zoomInButton_->setPrimaryAction(ui::guarded(this, [this] {
        zoomIn();
    }));
    slider_->onValueChanged = ui::guarded(this, [this] {
        sliderChanged();
    });
    setNeedsLayout();
}

void TimelineHeaderView::addHoverHighlights()
{
    for (EditorButton* button : {zoomOutButton_, zoomInButton_}) {
        // Starts from the look that styleButton set, which is why setUp has to come first;
        // otherwise there would be no symbol to keep.
        auto look = button->configuration();
        look.cornerRadius = 10;
        button->setConfiguration(look);
        // The callback holds the button weakly and the theme by value. It reads the look anew at
        // each hover change, so changes made to it in the meantime survive and just the background
        // differs.
        new EditorHoverRecognizer(button, [target = QPointer<EditorButton>(button), theme = theme_](bool over) {
            if (!target)
                return;
            auto shown = target->configuration();
            shown.background = over ? std::optional(theme.colors().raised) : std::nullopt;
            target->setConfiguration(shown);
        });
    }
}

double TimelineHeaderView::sliderValue(double zoom, double lowest)
{
    // The logarithms need a positive lowest zoom, and one below 480 to keep the divisor above
    // zero. Before the first update lowest is 0, and the slider stands at 0.
    if (!(lowest > 0) || !(lowest < highestZoom))
        return 0;
    const double shown = std::clamp(zoom, lowest, highestZoom);
    // Equal distances on the slider multiply the zoom by equal factors. With a lowest zoom of 30,
    // a zoom of 120 gives log 4 / log 16 = 0.5, and zoomAt turns 0.5 back into 30 * 16^0.5 = 120.
    return std::log(shown / lowest) / std::log(highestZoom / lowest);
}

double TimelineHeaderView::zoomAt(double value, double lowest)
{
    const double at = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    return lowest * std::pow(highestZoom / lowest, at);
}

void TimelineHeaderView::update(const TimelineView& timeline)
{
    pointsPerSecond = timeline.pointsPerSecond;
    lowest = timeline.lowestZoom().lowest;
    // While dragged, the thumb belongs to the pointer, and the zoom the timeline took must not
    // pull it away. setValue sends no value change, so this doesn't start another zoom request.
    if (!slider_->isTracking())
        slider_->setValue(sliderValue(pointsPerSecond, lowest));
    zoomOutButton_->setEnabled(timeline.canZoomOut());
    // The limit lies slightly under highestZoom, so a zoom that rounding left just short of 480
    // counts as the highest.
    zoomInButton_->setEnabled(pointsPerSecond < 479.99);
}

void TimelineHeaderView::zoomOut()
{
    // The request isn't clamped here and the copied zoom isn't changed; the buttons count from the
    // new zoom once update has copied it.
    if (onZoom)
        onZoom(pointsPerSecond / stepFactor);
}

void TimelineHeaderView::zoomIn()
{
    if (onZoom)
        onZoom(pointsPerSecond * stepFactor);
}

void TimelineHeaderView::sliderChanged()
{
    if (onZoom)
        onZoom(zoomAt(slider_->value(), lowest));
}

void TimelineHeaderView::place(QWidget* leading, QWidget* middle, QWidget* trailing)
{
    for (QWidget* view : {leading, middle, trailing}) {
        if (!view)
            continue;
        // Qt hides a widget when its parent changes, so it has to be shown again.
        view->setParent(this);
        view->show();
    }
    placed_ = Placed{leading, middle, trailing};
    setNeedsLayout();
}

void TimelineHeaderView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = width();
    const double middleY = height() / 2.0;
    // The controls are placed from the right edge inwards, each from the left edge of the one
    // before. At a width of 600 zoom-in starts at 556, the slider at 368, zoom-out at 332 and the
    // trailing view at 296.
    auto square = [&](double right) { return QRectF(right - buttonSide, middleY - buttonSide / 2, buttonSide, buttonSide); };
    const QRectF zoomIn = square(w - sideMargin);
    const QRectF slider(zoomIn.left() - spacing - sliderWidth, middleY - buttonSide / 2, sliderWidth, buttonSide);
    const QRectF zoomOut = square(slider.left() - spacing);
    ui::setFrame(zoomInButton_, zoomIn);
    ui::setFrame(slider_, slider);
    ui::setFrame(zoomOutButton_, zoomOut);
    QRectF leadingFrame(sideMargin, middleY - buttonSide / 2, buttonSide, buttonSide);
    const QRectF trailingFrame = square(zoomOut.left() - spacing);
    if (placed_.leading)
        ui::setFrame(placed_.leading, leadingFrame);
    if (placed_.trailing)
        ui::setFrame(placed_.trailing, trailingFrame);
    if (placed_.middle) {
        // The middle view's room lies between the leading and trailing places, which are kept free
        // even when nothing was placed there. At a width of 600 it runs from 52 to 288, so 236.
        const double left = leadingFrame.right() + spacing;
        const double room = std::max(trailingFrame.left() - spacing - left, 0.0);
        // The middle view gets its preferred width up to the room: 100 stays 100, 300 becomes 236.
        // Without a preferred width (Qt reports -1) it takes the whole room.
        const double wanted = std::min(std::max(double(placed_.middle->sizeHint().width()), 0.0), room);
        ui::setFrame(placed_.middle, QRectF(left, 0, wanted > 0 ? wanted : room, height()));
    }
}

} // namespace YDVideoEditor
