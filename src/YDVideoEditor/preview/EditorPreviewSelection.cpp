// EditorPreviewView's selection marks and gestures: the selection box with its knobs, size
// pill and keyframe marks, the spot placeholder, and the taps, pans, pinches and wheel
// scrolls the canvas hands to its delegate.

#include "YDVideoEditor/preview/EditorPreviewView.h"

#include "YDVideoEditor/preview/EditorPreviewViewInternal.h"
#include "YDVideoEditor/timeline/EditorGestureLog.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ScrollPhysics.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

// Farthest distance, along each axis, from a knob's centre at which a press still takes that knob;
// knobAt shortens it for presses inside the box.
constexpr double kKnobReach = 22;
// Seconds without another Ctrl scroll after which endWheelPinch closes the pinch, since a wheel
// gives no release event to end it on.
constexpr double kWheelQuiet = 0.15;

} // namespace

void EditorPreviewView::setSelectionRect(std::optional<QRectF> unitRect)
{
    selectionRect_ = unitRect;
    // The inline field stands in for the selected caption's box (layoutCaptionParts).
    selectionBox_->setHidden(!unitRect || inlineEditor_);
    // Needed for a cleared rect too: layoutSelection then hides the knobs, pill, hint, chip and
    // diamond, and its call to layoutCaptionParts hides the selection bar.
    layoutSelection();
}

void EditorPreviewView::setShowsKnobs(bool shows)
{
    showsKnobs_ = shows;
    layoutSelection();
}

// No text and empty text come to the same thing: layoutSelection hides the pill for both.
void EditorPreviewView::setSizePillText(std::optional<QString> text)
{
    sizePillText_ = std::move(text);
    sizePill_->text = sizePillText_.value_or(QString());
    layoutSelection();
}

void EditorPreviewView::setCanvasHintText(std::optional<QString> text)
{
    canvasHintText_ = std::move(text);
    canvasHint_->text = canvasHintText_.value_or(QString());
    layoutSelection();
}

void EditorPreviewView::setShowsNoMatch(bool shows)
{
    if (shows == showsNoMatch_)
        return;
    showsNoMatch_ = shows;
    layoutSelection();
}

void EditorPreviewView::setKeyframes(std::optional<PreviewKeyframes> keyframes)
{
    if (keyframes == keyframes_)
        return;
    keyframes_ = std::move(keyframes);
    motionPath_->points = keyframes_ ? keyframes_->path : std::vector<QPointF>{};
    motionPath_->skipped = keyframes_ ? keyframes_->current : std::nullopt;
    motionPath_->setHidden(!keyframes_ || keyframes_->path.empty());
    motionPath_->setNeedsDisplay();
    const auto& colors = theme_.colors();
    // The border takes the accent colour only while the current position is on a keyframe; with no
    // keyframes it falls back to the handle colour.
    selectionBox_->setBorder({keyframes_ && keyframes_->isOnKeyframe ? colors.accent : colors.handle, 1.5, {}});
    const std::optional<QString> pill = keyframes_ ? keyframes_->pill : std::nullopt;
    keyframePill_->text = pill.value_or(QString());
    keyframePill_->setAccessibilityLabel(pill.value_or(QString()));
    keyframePill_->setHidden(!pill || pill->isEmpty());
    // The keyframe pill is sized and placed with the status row, so new text needs that layout,
    // while the box and diamond need layoutSelection, as framesCanvas and isOnKeyframe may have
    // changed.
    layoutStatusRow();
    layoutSelection();
}

void EditorPreviewView::setSpotPlaceholderRect(std::optional<QRectF> unitRect)
{
    spotPlaceholderRect_ = unitRect;
    spotPlaceholder_->setHidden(!unitRect);
    if (!unitRect)
        return;
    const QRectF c = canvas_->bounds();
    // The unit rect is scaled by the canvas size at the time of the call: (0.25, 0.5, 0.5, 0.25)
    // on a 400 x 200 canvas gives (100, 100, 200, 50).
    spotPlaceholder_->setFrame(QRectF(unitRect->x() * c.width(), unitRect->y() * c.height(),
                                      unitRect->width() * c.width(), unitRect->height() * c.height()));
    spotLabel_->setFrame(spotPlaceholder_->bounds().adjusted(8, 8, -8, -8));
}

// Decides first what is hidden, then places everything around one box in canvas coordinates. It
// can be called at any time, with or without a selection, and ends in layoutCaptionParts either
// way.
void EditorPreviewView::layoutSelection()
{
    const bool has = selectionRect_.has_value();
    for (auto* knob : knobs_)
        knob->setHidden(!(has && showsKnobs_));
    sizePill_->setHidden(!(has && sizePillText_ && !sizePillText_->isEmpty()));
    canvasHint_->setHidden(!(has && canvasHintText_ && !canvasHintText_->isEmpty()));
    noMatchChip_->setHidden(!(has && showsNoMatch_));
    keyframeDiamond_->setHidden(!(has && keyframes_ && keyframes_->isOnKeyframe && !keyframes_->path.empty()));
    const QRectF c = canvas_->bounds();
    // Covers the whole canvas and is set before the early return, because the path's visibility
    // depends on the keyframes and not on the selection.
    motionPath_->setFrame(QRectF(0, 0, c.width(), c.height()));
    if (!has) {
        layoutCaptionParts();
        return;
    }
    const double cw = c.width();
    const double ch = c.height();
    QRectF box(selectionRect_->x() * cw, selectionRect_->y() * ch, selectionRect_->width() * cw,
               selectionRect_->height() * ch);
    box.adjust(-4, -4, 4, 4);
    // Replaces the box after the 4 point outset, so it matches the canvas edges exactly; the
    // knobs, pill and hint below then follow the canvas.
    if (keyframes_ && keyframes_->framesCanvas)
        box = QRectF(0, 0, cw, ch);
    selectionBox_->setFrame(box);
    const double reach = BorderShadowNode::margin;
    // The origin is relative to the box, not the canvas, and reaches out by the shadow's margin on
    // all sides.
    boxShadow_->setFrame(QRectF(-reach, -reach, box.width() + 2 * reach, box.height() + 2 * reach));

    // Centred on the box's top edge, but kept whole within the canvas height: a top at -4 gives a
    // centre at 7 and a frame from 0 to 14.
    keyframeDiamond_->setFrame(QRectF(box.center().x() - 7, clampTo(box.top(), 7, ch - 7) - 7, 14, 14));

    const QSizeF chip = noMatchChip_->intrinsicSize() + QSizeF(16, 8);
    // The max is outermost, so a chip too wide for the canvas keeps its left edge at 4 and
    // overruns on the right.
    double chipX = std::max(4.0, std::min(box.left() + 8, cw - chip.width() - 4));
    double chipY = std::max(4.0, std::min(box.top() - chip.height() / 2, ch - chip.height() - 4));
    noMatchChip_->setFrame(QRectF(QPointF(chipX, chipY), chip));

    const QPointF corners[4] = {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()};
    for (int i = 0; i < 4; ++i) {
        // Knobs stay whole inside the canvas even when the box leaves it: a corner at -4 gets its
        // centre at 6. knobAt reads these frames, so presses follow the shifted place.
        const QPointF k(clampTo(corners[i].x(), 6, cw - 6), clampTo(corners[i].y(), 6, ch - 6));
        knobs_[std::size_t(i)]->setFrame(QRectF(k.x() - 6, k.y() - 6, 12, 12));
    }

    const double pw = std::max(sizePill_->intrinsicSize().width() + 16, 44.0);
    const double px = std::max(4.0, std::min(box.center().x() - pw / 2, cw - pw - 4));
    double py = box.bottom() + 8;
    // Without room below, the pill moves inside the box. On a 200 high canvas a box ending at 190
    // would put it at 198 to 218, so it goes to 160 to 180.
    if (py + 20 > ch - 4)
        py = box.bottom() - 30;
    sizePill_->setFrame(QRectF(px, py, pw, 20));

    const double hw = std::min(cw - 16, 260.0);
    // The text wraps, so its height is known only once the width is fixed.
    const double hh = canvasHint_->fittingHeight(hw);
    const double hx = std::max(8.0, std::min(box.center().x() - hw / 2, cw - hw - 8));
    double hy = box.top() - 6 - hh;
    if (hy < 4)
        hy = box.top() + 10;
    QRectF hint(hx, hy, hw, hh);
    const QRectF badgeFrame = playBadge_->frame();
    // The hint gives way to the play badge only if the place below the box is clear of the badge
    // and fits the canvas; otherwise it stays where it was.
    if (hint.intersects(badgeFrame)) {
        const QRectF below(hx, box.bottom() + 6, hw, hh);
        if (!below.intersects(badgeFrame) && below.bottom() <= ch - 4)
            hint = below;
    }
    canvasHint_->setFrame(hint);
    // Comes last because layoutSelectionBar places the bar against the box frame set above.
    layoutCaptionParts();
}

QRectF EditorPreviewView::selectionBoxFrame() const { return selectionBox_->frame(); }

std::vector<QRectF> EditorPreviewView::visibleKnobFrames() const
{
    std::vector<QRectF> frames;
    for (auto* knob : knobs_)
        if (!knob->isHidden())
            frames.push_back(knob->frame());
    return frames;
}

std::optional<QRectF> EditorPreviewView::sizePillFrame() const
{
    return sizePill_->isHidden() ? std::nullopt : std::optional<QRectF>(sizePill_->frame());
}

std::optional<QRectF> EditorPreviewView::canvasHintFrame() const
{
    return canvasHint_->isHidden() ? std::nullopt : std::optional<QRectF>(canvasHint_->frame());
}

std::optional<QRectF> EditorPreviewView::pillFrame() const
{
    if (pill_->isHidden())
        return std::nullopt;
    // Worked out for the present moment during a row move, so the answer doesn't wait for
    // placeStatusRow to run again.
    const double progress = rowMove_ ? rowMove_->progress.at(now()) : 1;
    return rowMove_ ? ui::lerp(rowMove_->pillFrom, pillPlace_, progress) : pillPlace_;
}

std::optional<QPointF> EditorPreviewView::keyframeDiamondCenter() const
{
    return keyframeDiamond_->isHidden() ? std::nullopt : std::optional<QPointF>(keyframeDiamond_->frame().center());
}

std::optional<QPointF> EditorPreviewView::knobAt(QPointF point) const
{
    const QRectF box = selectionBox_->frame();
    // Inside the box the reach is at most a quarter of each side, which leaves the middle free for
    // moving the content: a 40 x 200 box gives 10, not 22. Outside the box the full reach holds.
    const double reach = box.contains(point) ? std::min({box.width() / 4, box.height() / 4, kKnobReach}) : kKnobReach;
    for (auto* knob : knobs_) {
        if (knob->isHidden())
            continue;
        const QPointF c = knob->frame().center();
        // A square test, not a round one. Where two reaches overlap, the earlier knob in knobs_
        // wins.
        if (std::abs(c.x() - point.x()) <= reach && std::abs(c.y() - point.y()) <= reach)
            return c;
    }
    return std::nullopt;
}

// MARK: Gestures

QPointF EditorPreviewView::toUnit(QPointF p) const
{
    const QSizeF s = canvas_->frame().size();
    // An empty canvas gives the zero point instead of a division by zero. Points off the canvas
    // are not clamped and come out below 0 or above 1.
    if (!(s.width() > 0 && s.height() > 0))
        return {};
    return {p.x() / s.width(), p.y() / s.height()};
}

// Works for distances as well as points because toUnit only scales and adds no offset.
QPointF EditorPreviewView::toUnitTranslation(QPointF t) const { return toUnit(t); }

void EditorPreviewView::handleTap(ui::NodeGestureRecognizer& recognizer)
{
    if (recognizer.state() != ui::NodeGestureRecognizer::State::ended)
        return;
    if (auto delegate = delegate_.lock())
        delegate->previewTapped(toUnit(recognizer.location(canvas_)));
}

void EditorPreviewView::handlePan(ui::NodeGestureRecognizer& recognizer)
{
    auto& pan = static_cast<ui::NodePanRecognizer&>(recognizer);
    const auto state = pan.state();
    const QPointF translation = pan.translation(canvas_);
    // Taking the translation off the location gives the point first pressed. A drag recognised at
    // (16, 10) after moving (6, 0) is tested at (10, 10), so the movement can't lose the knob.
    if (state == PreviewGestureState::began)
        draggedKnob_ = knobAt(pan.location(canvas_) - translation);
    if (auto delegate = delegate_.lock()) {
        // The knob's centre from the start of the drag is sent with each call, even as
        // layoutSelection moves the knobs, so the translation keeps a fixed origin.
        if (draggedKnob_)
            delegate->previewDraggedKnob(state, toUnit(*draggedKnob_), toUnitTranslation(translation));
        else
            delegate->previewPanned(state, toUnitTranslation(translation));
    }
    // Cleared after the delegate has been told, so the closing call still counts as a knob drag
    // and the next pan starts afresh.
    if (state != PreviewGestureState::began && state != PreviewGestureState::changed)
        draggedKnob_.reset();
}

void EditorPreviewView::handlePinch(ui::NodeGestureRecognizer& recognizer)
{
    if (auto delegate = delegate_.lock())
        delegate->previewPinched(recognizer.state(), static_cast<ui::NodePinchRecognizer&>(recognizer).scale());
}

bool EditorPreviewView::gestureRecognizerShouldBegin(ui::NodeGestureRecognizer& recognizer)
{
    const bool isPan = &recognizer == pan_;
    // A pan is one pressed pointer; a pinch is two touches on the touchpad.
    const Qt::KeyboardModifiers command =
        recognizer.modifierFlags().testFlag(ui::KeyModifier::command) ? Qt::ControlModifier : Qt::NoModifier;
    const QString description = isPan ? gestureLogDescription(1, Qt::LeftButton, command)
                                      : gestureLogDescription(2, Qt::NoButton, command);
    // Tests the same pressed point as handlePan, so both agree on whether a knob is held. A knob
    // drag begins without asking the delegate.
    if (isPan && knobAt(pan_->location(canvas_) - pan_->translation(canvas_))) {
        canvasGestureLog().info("{}", runtime::pub("drag begins on a corner knob, " + description));
        return true;
    }
    auto delegate = delegate_.lock();
    const bool begins = delegate && delegate->previewGestureMayBegin(toUnit(recognizer.location(canvas_)));
    canvasGestureLog().info("{}", runtime::pub(QString(isPan ? "drag " : "pinch ") +
                                               (begins ? "begins" : "refused") + ", " + description));
    return begins;
}

bool EditorPreviewView::gestureRecognizerShouldRecognizeSimultaneously(ui::NodeGestureRecognizer& a,
                                                                       ui::NodeGestureRecognizer& b)
{
    // Lets a drag and a pinch on the same node run together, while recognizers on different nodes
    // don't.
    return a.node() == b.node();
}

void EditorPreviewView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        ui::NodeView::wheelEvent(event);
        return;
    }
    // Accepted even with no delegate or a refused pinch, so a Ctrl scroll over the preview doesn't
    // pass on to a parent widget.
    event->accept();
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // The delegate is asked once per pinch. After a refusal the flag stays unset, so the next Ctrl
    // scroll asks again.
    if (!wheelPinching_) {
        const QPointF local = event->position() - canvas_->frame().topLeft();
        const bool begins = delegate->previewGestureMayBegin(toUnit(local));
        canvasGestureLog().info(
            "{}", runtime::pub(QString("pinch ") + (begins ? "begins" : "refused") + ", " +
                               gestureLogDescription(0, event->buttons(), event->modifiers())));
        if (!begins)
            return;
        wheelPinching_ = true;
        wheelScale_ = 1;
        delegate->previewPinched(PreviewGestureState::began, wheelScale_);
    }
    const QPointF points = ui::wheelDeltaPoints(*event);
    // Steps multiply, so equal scrolling back undoes them: 10 points give 1.1, 20 give 1.21, and
    // 20 back return to 1. The first event sends both began, at 1, and changed.
    wheelScale_ *= std::pow(1.1, points.y() / 10);
    delegate->previewPinched(PreviewGestureState::changed, wheelScale_);
    // Each scroll replaces the pending deadline, so the pinch ends only after a full quiet spell.
    cancelDeadline(wheelQuiet_);
    wheelQuiet_ = scheduleDeadline(kWheelQuiet, [this] { endWheelPinch(); });
}

void EditorPreviewView::endWheelPinch()
{
    wheelQuiet_ = -1;
    if (!wheelPinching_)
        return;
    // Reset even if the delegate is gone, so the next Ctrl scroll opens a new pinch with its own
    // began.
    wheelPinching_ = false;
    if (auto delegate = delegate_.lock())
        delegate->previewPinched(PreviewGestureState::ended, wheelScale_);
}

} // namespace YDVideoEditor
