// The ruler and zoom gestures: a tap on the ruler strip seeks and a drag along it scrubs
// (moving mode), a pinch zooms, and a wheel or trackpad scroll with Ctrl held zooms by
// 1.1 per 10 pt. A zoom keeps the moment under the fingers or pointer still.

#include "YDVideoEditor/timeline/EditorGestureLog.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineRulerView.h"
#include "YDVideoEditor/timeline-gestures/TimelineGestureGate.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/runtime/ThreadSafety.h"

#include <cmath>

namespace YDVideoEditor {

using Phase = TimelineGesturePhase;
using RecognizerState = ui::NodeGestureRecognizer::State;

namespace {

// Presses in the top strip of the timeline belong to the ruler.
constexpr double rulerStrip = 20;

Phase phaseOf(RecognizerState state)
{
    return state == RecognizerState::began ? Phase::began : state == RecognizerState::changed ? Phase::changed : Phase::ended;
}

} // namespace

void TimelineView::installZoomGestures()
{
    const ui::OwnerWatch alive = life_.watch();
    zoomGate_ = std::make_unique<TimelineGestureGate>([this, alive](ui::NodeGestureRecognizer& recognizer) {
        if (!alive)
            return false;
        if (recognizer.name() == QStringLiteral("timeline.scrollZoom"))
            return recognizer.modifierFlags().testFlag(ui::KeyModifier::command);
        // The ruler's tap and drag: the top strip, moving mode only.
        auto* pan = dynamic_cast<ui::NodePanRecognizer*>(&recognizer);
        const QPointF start = pan ? recognizer.location(nullptr) - pan->translation(nullptr) : recognizer.location(nullptr);
        return playheadMode.isMoving() && start.y() <= rulerStrip;
    });
    auto* scrollZoom = rootNode()->addRecognizer<ui::NodeWheelRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
        if (alive)
            handleScrollZoom(r);
    });
    scrollZoom->setName(QStringLiteral("timeline.scrollZoom"));
    scrollZoom->setAllowedInput(ui::NodeInput::scroll);
    scrollZoom->setDelegate(zoomGate_.get());

    auto* pinch = rootNode()->addRecognizer<ui::NodePinchRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
        if (alive)
            handlePinch(r);
    });
    pinch->setName(QStringLiteral("timeline.pinch"));

    auto* rulerPan = rootNode()->addRecognizer<ui::NodePanRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
        if (alive)
            handleRulerPan(r);
    });
    rulerPan->setName(QStringLiteral("timeline.ruler"));
    rulerPan->setDelegate(zoomGate_.get());
    // The ruler strip's drag scrubs rather than scrolls; elsewhere the ruler's pan fails at
    // once and the scroll view has the drag.
    // Likewise a Ctrl+scroll zooms; without Ctrl the zoom fails at once and the wheel scrolls.
    if (auto* scroll = scrollView_->panGestureRecognizer()) {
        scroll->requireToFail(rulerPan);
        scroll->requireToFail(scrollZoom);
    }
    auto* rulerTap = rootNode()->addRecognizer<ui::NodeTapRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
        if (alive && r.state() == RecognizerState::ended)
            seekToTap(r.location(nullptr).x());
    });
    rulerTap->setName(QStringLiteral("timeline.rulerTap"));
    rulerTap->setDelegate(zoomGate_.get());
    rulerTap_ = rulerTap;
    rulerPan_ = rulerPan;
}

void TimelineView::waitForRuler(ui::NodeGestureRecognizer& recognizer) const
{
    // A press in the ruler strip belongs to the ruler first: the rows under it reach into
    // the strip with their taller hit areas. Outside the strip both fail at once.
    if (rulerTap_)
        recognizer.requireToFail(rulerTap_);
    if (rulerPan_)
        recognizer.requireToFail(rulerPan_);
}

void TimelineView::seekToTap(double x)
{
    if (!playheadMode.isMoving())
        return;
    const auto target = delegate.lock();
    if (target)
        target->beginScrubbing();
    movePlayheadToX(x);
    if (target)
        target->endScrubbing(playheadTime());
}

void TimelineView::handleRulerPan(ui::NodeGestureRecognizer& recognizer)
{
    runtime::assertMainThread("TimelineView::handleRulerPan");
    auto& pan = static_cast<ui::NodePanRecognizer&>(recognizer);
    scrub(phaseOf(pan.state()), pan.location(nullptr).x(), pan.translation(nullptr).x());
    if (pan.state() != RecognizerState::changed)
        timelineGestureLog().info(
            "{}", runtime::pub(QStringLiteral("drag along the ruler ") + ui::NodeGestureRecognizer::stateName(pan.state()) + QStringLiteral(", ") +
                               pan.description() + QStringLiteral(": the playhead is at ") +
                               QString::asprintf("%.3f", playheadTime()) + QStringLiteral(" s")));
}

void TimelineView::scrub(Phase phase, double x, double translation)
{
    switch (phase) {
    case Phase::began: {
        isDraggingPlayhead = true;
        if (auto target = delegate.lock())
            target->beginScrubbing();
        movePlayheadToX(x);
        stopEdgeScroll();
        EdgeDrag drag;
        drag.kind = EdgeDragKind::playhead;
        drag.startFingerX = x;
        drag.fingerX = x;
        drag.startOffset = scrollView_->contentOffset().x();
        drag.scrolledTo = drag.startOffset;
        edgeDrag = drag;
        continueEdgeDrag = [this](const EdgeDrag& scrolled) {
            if (isDraggingPlayhead)
                movePlayheadToX(scrolled.fingerX);
        };
        return;
    }
    case Phase::changed:
        if (!isDraggingPlayhead)
            return;
        movePlayheadToX(x);
        if (edgeDrag) {
            edgeDrag->fingerX = x;
            edgeDrag->translation = translation;
            edgeDrag->isLimited = false;
        }
        startEdgeScroll();
        return;
    case Phase::ended:
        if (!isDraggingPlayhead)
            return;
        edgeDrag.reset();
        stopEdgeScroll();
        hideSnap();
        continueEdgeDrag = nullptr;
        isDraggingPlayhead = false;
        if (auto target = delegate.lock())
            target->endScrubbing(playheadTime());
        return;
    }
}

TimelineView::ZoomStart TimelineView::zoomStartAt(double x) const
{
    ZoomStart start{pointsPerSecond, playheadTime(), gapDisplayTime(), zoomAnchor()};
    if (playheadMode.isMoving()) {
        const double clamped = std::clamp(x, playheadMode.leading(), std::max(double(width()), playheadMode.leading()));
        start.anchor = ZoomAnchor{pointsPerSecond > 0 ? (clamped + scrollView_->contentOffset().x()) / pointsPerSecond
                                                      : 0,
                                  clamped};
    }
    return start;
}

void TimelineView::applyZoom(const ZoomStart& start, double target)
{
    const double zoom = clampZoom(target);
    if (zoom != pointsPerSecond) {
        pointsPerSecond = zoom;
        recycleAllTiles();
    }
    relayout();
    restorePlayhead(start.parkedDisplayTime, start.playheadTime);
    if (playheadMode.isMoving()) {
        const double offset = clampedOffsetX(start.anchor.display * pointsPerSecond - start.anchor.screenX);
        if (offset != scrollView_->contentOffset().x())
            setOffsetX(offset);
        placePlayhead();
    }
}

void TimelineView::handlePinch(ui::NodeGestureRecognizer& recognizer)
{
    runtime::assertMainThread("TimelineView::handlePinch");
    auto& pinch = static_cast<ui::NodePinchRecognizer&>(recognizer);
    switch (pinch.state()) {
    case RecognizerState::began:
        timelineGestureLog().info(
            "{}", runtime::pub(QStringLiteral("a pinch began over the timeline, ") + pinch.description()));
        pinchStart = zoomStartAt(pinch.location(nullptr).x());
        return;
    case RecognizerState::changed: {
        if (!pinchStart)
            return;
        const double target = clampZoom(pinchStart->pointsPerSecond * pinch.scale());
        // Steps this small would relayout for nothing.
        if (std::abs(target - pointsPerSecond) > 0.01)
            applyZoom(*pinchStart, target);
        return;
    }
    default:
        pinchStart.reset();
        refreshFilmstrips();
        return;
    }
}

void TimelineView::handleScrollZoom(ui::NodeGestureRecognizer& recognizer)
{
    runtime::assertMainThread("TimelineView::handleScrollZoom");
    auto& wheel = static_cast<ui::NodeWheelRecognizer&>(recognizer);
    // The wheel turned away from the user (positive) is a scroll translation upwards
    // (negative), which zooms in, as Ctrl+wheel grows an item on the preview.
    const double translation = -wheel.translation().y();
    applyScrollZoom(phaseOf(wheel.state()), translation, wheel.location(nullptr).x());
    // A wheel gesture begins with its first turn, which zooms too (one notch is a step).
    if (wheel.state() == RecognizerState::began)
        applyScrollZoom(Phase::changed, translation, wheel.location(nullptr).x());
}

void TimelineView::applyScrollZoom(Phase phase, double translation, double x)
{
    switch (phase) {
    case Phase::began:
        scrollZoomStart = zoomStartAt(x);
        return;
    case Phase::changed:
        if (!scrollZoomStart)
            return;
        applyZoom(*scrollZoomStart, clampZoom(scrollZoomStart->pointsPerSecond * std::pow(1.1, translation / -10)));
        return;
    case Phase::ended:
        scrollZoomStart.reset();
        refreshFilmstrips();
        return;
    }
}

} // namespace YDVideoEditor
