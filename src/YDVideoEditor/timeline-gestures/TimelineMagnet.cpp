/*
 * Keeps three things in step with the stored snapping setting: the look of the button, the
 * timeline's flag and the message shown to the user. setUp() styles the button, hooks its tap and
 * pushes the stored value out; toggle() later writes the opposite value and pushes that out along
 * the same two helpers. The icon is drawn from a vector path into a new image at the size asked
 * for.
 */
#include "YDVideoEditor/timeline-gestures/TimelineMagnet.h"

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/runtime/ThreadSafety.h"

#include <QPainter>
#include <cmath>

namespace YDVideoEditor {

namespace {
constexpr double designSide = 24;
constexpr double strokeUnits = 4;
} // namespace

// Angles in arcTo() run counterclockwise from three o'clock, so 180 with a sweep of 180 starts at
// (7, 13), where the left arm ends, and finishes at (17, 13), where the right arm starts. The two
// short strokes at the top are subpaths of their own.
QPainterPath TimelineMagnet::path()
{
    QPainterPath magnet;
    magnet.moveTo(7, 9);
    magnet.lineTo(7, 13);
    // Half circle about (12, 13), radius 5, from the left through (12, 18) to the right:
    // with y downwards that bow hangs below the arms.
    magnet.arcTo(QRectF(7, 8, 10, 10), 180, 180);
    magnet.lineTo(17, 9);
    magnet.moveTo(7, 3);
    magnet.lineTo(7, 7);
    magnet.moveTo(17, 3);
    magnet.lineTo(17, 7);
    return magnet;
}

void TimelineMagnet::drawGlyph(QPainter& painter, double side)
{
    painter.save();
    // Scaling the painter scales the pen as well: at side 12 the factor is 0.5 and the stroke is 2
    // points wide. The save and restore around it keep the caller's transform, pen and brush.
    painter.scale(side / designSide, side / designSide);
    painter.setPen(QPen(Qt::black, strokeUnits));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path());
    painter.restore();
}

QImage TimelineMagnet::glyph(double side, double devicePixelRatio)
{
    // Rounded up so the glyph is not cut off: side 7 at ratio 1.5 gives 11 pixels. The minimum of
    // 1 avoids a null image, which could not be painted on.
    const int pixels = std::max(1, int(std::ceil(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialised pixels, and the background must have no coverage for the
    // template to work.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawGlyph(painter, side);
    }
    return templateImage(image);
}

// `setting` is declared before context_, so it reads the defaults before the context is moved
// from.
TimelineMagnet::TimelineMagnet(EditorContext context)
    : setting{context.configuration.defaults}, context_(std::move(context))
{
}

TimelineMagnet::~TimelineMagnet()
{
    // A button never placed in a window belongs to this object.
    if (button_ && ownsButton_ && !button_->parent())
        delete button_.data();
}

TimelineMagnetButton* TimelineMagnet::button()
{
    // The QPointer turns null when the button is destroyed, for instance with its parent widget,
    // and the next call then makes a new one. Styling and the tap action come from setUp(), not
    // from here.
    if (!button_) {
        button_ = new TimelineMagnetButton(context_.theme);
        ownsButton_ = true;
    }
    return button_;
}

void TimelineMagnet::styleButton()
{
    TimelineMagnetButton* magnet = button();
    // Starts from the present configuration and changes selected fields, which leaves the
    // foreground to showState().
    EditorButton::Configuration configuration = magnet->configuration();
    configuration.image = iconImage(16);
    configuration.imagePoints = 16;
    configuration.insets = {};
    configuration.background = context_.theme.colors().raised;
    configuration.cornerRadius = 14;
    magnet->setConfiguration(configuration);
    magnet->setAccessibilityIdentifier(QStringLiteral("editor_snapping"));
    magnet->setAccessibilityLabel(QStringLiteral("Snapping"));
    magnet->setAccessibilityHint(QStringLiteral("Makes dragged edges stick to the playhead, cuts and other items"));
}

void TimelineMagnet::setUp()
{
    runtime::assertMainThread("TimelineMagnet::setUp");
    styleButton();
    // Requires that a shared_ptr already owns this object, or the weak pointer is empty and taps
    // do nothing. Holding it weakly lets the button outlive the switch without keeping it alive.
    std::weak_ptr<TimelineMagnet> weak = weak_from_this();
    button()->addAction(ui::ControlEvent::primaryActionTriggered, [weak] {
        if (auto magnet = weak.lock())
            magnet->toggle();
    });
    const bool on = setting.isOn();
    showState(on);
    applyToTimeline(on);
}

void TimelineMagnet::showState(bool on)
{
    TimelineMagnetButton* magnet = button();
    EditorButton::Configuration configuration = magnet->configuration();
    configuration.foreground = on ? context_.theme.colors().accent : context_.theme.colors().textSecondary;
    magnet->setConfiguration(configuration);
    magnet->setAccessibilityValue(on ? QStringLiteral("On") : QStringLiteral("Off"));
}

void TimelineMagnet::applyToTimeline(bool on)
{
    if (!context_.timeline)
        return;
    context_.timeline->snapsEdges = on;
    // A guide already on screen is removed at once instead of waiting for the next drag.
    if (!on)
        context_.timeline->hideSnap();
}

void TimelineMagnet::toggle()
{
    runtime::assertMainThread("TimelineMagnet::toggle");
    const bool on = !setting.isOn();
    // Stored before the button and timeline are updated, so code that reads the setting during
    // those updates finds the new value.
    setting.setOn(on);
    if (context_.theme.haptics)
        context_.theme.haptics->play(YDVideoEditorCore::VideoFeel::step);
    showState(on);
    applyToTimeline(on);
    if (context_.toast)
        context_.toast->show(on ? QStringLiteral("Snapping on") : QStringLiteral("Snapping off"), iconImage(14));
}

} // namespace YDVideoEditor
