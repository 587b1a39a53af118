// PreviewGestures' item gesture: a pan, pinch or knob drag on a text, image, video layer or
// the main clip, applied live to the held layer and committed as one store change, on the
// keyframe under a paused playhead when the item moves by keyframes.

#include "YDVideoEditor/preview-gestures/PreviewGestures.h"

#include "YDVideoEditor/preview-gestures/PreviewGesturesInternal.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/host/ExportProgressViews.h"
#include "YDVideoEditor/panels/KeyframeController.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/KeyframeTarget.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/EditorPlayback.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

// A keyframe this close to the playhead is the one a paused gesture edits.
constexpr double kSpotTolerance = 1.0 / 60;

QString gestureLine(const EditorSelection& selection, const OverlayGestureState& s, const QString& phase)
{
    return QStringLiteral("a gesture on a ") + selection.logName() + QLatin1Char(' ') + phase +
           QStringLiteral(": x ") + QString::asprintf("%.3f", s.x) + QStringLiteral(", y ") +
           QString::asprintf("%.3f", s.y) + QStringLiteral(", size ") + QString::asprintf("%.3f", s.size);
}

} // namespace

// Returns the mark the paused playhead rests on. Its index is what beginOverlayGesture stores for
// editing and what refreshKeyframeMarks highlights, so both agree on which keyframe a drag will
// change.
std::optional<KeyframeMark> PreviewGestures::keyframeSpot(const KeyframeTarget& target, double t) const
{
    // Only while paused: the keyframe nearest the playhead, within five timeline points
    // (a frame at 60 fps at least).
    if (!isPaused())
        return std::nullopt;
    const auto marks = KeyframeController::marks(target, context_.store->project());
    if (marks.empty())
        return std::nullopt;
    // The comparison is strict, so of two marks equally far from t the one earlier in the list
    // wins.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < marks.size(); ++i)
        if (std::abs(marks[i].time - t) < std::abs(marks[nearest].time - t))
            nearest = i;
    const double pointsPerSecond = context_.timeline ? context_.timeline->pointsPerSecond : 0;
    // The reach shrinks as the timeline zooms in. At 100 points per second it is 5 / 100 = 0.05 s;
    // at 600 it would be about 0.008 s, so the 1/60 s floor takes over. Without a timeline the
    // floor is used as it is.
    const double reach = pointsPerSecond > 0 ? std::max(5 / pointsPerSecond, kSpotTolerance) : kSpotTolerance;
    if (std::abs(marks[nearest].time - t) > reach)
        return std::nullopt;
    return marks[nearest];
}

// Judged on the project limited to the configured features rather than on the stored one. An id
// with no layer item there counts as not composited.
bool PreviewGestures::isComposited(const QUuid& id) const
{
    const EditProject shown = context_.store->project().limitedToFeatures(context_.configuration.features);
    const auto item = shown.layerItem(id);
    return item && YDVideoEditorCore::isComposited(*item, shown);
}

// Opens a store change, settles the pose the gesture starts from and keeps both in
// overlayGesture_. The two paths that end without a held gesture commit the change they opened, if
// it is still open, so it does not stay open behind them.
void PreviewGestures::beginOverlayGesture()
{
    // A gesture already held is kept as it is. A refused one stays refused until endOverlayGesture
    // clears the flag, so the refusal is reported once and not on each further call.
    if (overlayGesture_ || refusesGesture_)
        return;
    // Playback stops first because keyframeSpot answers nothing unless paused; a gesture on an
    // existing keyframe would then be taken for an insertion.
    stopPlayback();
    EditorStore& store = *context_.store;
    const InteractiveChange change = store.beginInteractiveChange();
    clearVideoHint();
    const EditProject project = store.project();
    const double t = playhead();
    const EditorSelection selection = store.selection();

    const std::optional<Kind> kind = gestureKind(selection);
    std::optional<Item> item = kind ? findItem(project, *kind, selection.id()) : std::nullopt;
    // The main clip moves only by its keyframes, and only with its picture's size known.
    std::optional<ClipPicture> picture;
    // The clip needs a placement on the timeline and a source the library knows. If either is
    // missing, picture stays empty and the item is dropped, which leads into the branch that moves
    // nothing.
    if (item && item->kind == Kind::clip) {
        if (movesByKeyframes(*item, context_.configuration.features) && context_.library) {
            const auto placement = YDVideoEditModel::timeline(project).placement(selection.id());
            const auto& sources = context_.library->sources();
            const auto source = placement ? sources.find(placement->clip.source) : sources.end();
            if (source != sources.end())
                picture = ClipPicture::make(placement->clip.fit, source->second.orientedSize(), renderSize());
        }
        if (!picture)
            item.reset();
    }

    if (!item) {
        log(QStringLiteral("the gesture moves nothing: selected is ") + selection.logName() +
            QStringLiteral(", and a clip moves only by its keyframes"));
        if (store.isOpen(change))
            store.commitInteractiveChange();
        return;
    }

    // An item without keyframes starts from its base pose. Otherwise the start is replaced below
    // by the keyframe under the playhead or by the pose interpolated there.
    KeyframePose start = item->base;
    std::optional<KeyframeGesture> keyframe;
    if (movesByKeyframes(*item, context_.configuration.features)) {
        const auto spot = keyframeSpot(*targetOf(*kind, selection.id()), t);
        // With a reach of 0.05 s and the playhead at 2.00, a mark at 2.03 is edited in place,
        // while a nearest mark at 2.40 leads to an insertion at 2.00. The index is checked against
        // the item's own list before it is used to read from it.
        if (spot && spot->index >= 0 && spot->index < int(item->keyframes.size())) {
            const EditKeyframe& k = item->keyframes[std::size_t(spot->index)];
            start = {k.x, k.y, k.scale, k.opacity};
            keyframe = KeyframeGesture{spot->index, store.features()};
        } else if (!spot && int(item->keyframes.size()) < kMaximumKeyframes) {
            // The new keyframe starts at the pose the item already has at this moment, so the item
            // does not jump when the gesture begins.
            start = KeyframePose::interpolate(item->keyframes, item->local(t), item->base);
            // An insertion carries the timeline time and no index, since the index is known only
            // after the keyframe has been set; applyGesture looks it up.
            keyframe = KeyframeGesture{KeyframeGesture::Insert{t}, store.features()};
        } else {
            log(QStringLiteral("the gesture moves nothing: the item has no room for another keyframe"));
            // Set before the commit and the report, so a call to begin that arrives meanwhile
            // returns at once.
            refusesGesture_ = true;
            if (store.isOpen(change))
                store.commitInteractiveChange();
            if (auto host = host_.lock())
                host->reportRefusal(EditError::limitReached(EditItemKind::keyframe));
            return;
        }
    }

    OverlayGestureState s;
    s.change = change;
    s.id = selection.id();
    s.kind = *kind;
    s.picture = picture;
    s.startX = s.x = start.x;
    s.startY = s.y = start.y;
    // layerSize is the size the layer's picture was last drawn at. It equals size here, so the
    // held layer starts at a scale of 1.
    s.startSize = s.size = s.layerSize = start.scale;
    s.keyframe = keyframe;
    // Keyframe edits, pictures that fill the frame and items the compositor draws into
    // the picture go through the store on each step; a plain overlay drawn as a layer of
    // its own moves that layer until the commit.
    s.editsLive = keyframe.has_value() || item->fillsFrame || isComposited(s.id);
    overlayGesture_ = s;
    log(gestureLine(selection, s, QStringLiteral("began")));
    overlaySnapped_ = false;
    // Runs after overlayGesture_ is set, because refreshKeyframeMarks leaves out the hint pill
    // while a gesture is held.
    if (keyframe)
        refreshKeyframeMarks(t);
}

// Builds the edited project from a starting one and touches no member. The state holds absolute x,
// y and size rather than differences, so the same function serves each step and the final result
// in endOverlayGesture. Throws EditError when the item or its keyframe cannot be found.
EditProject PreviewGestures::applyGesture(const OverlayGestureState& s, const EditProject& start)
{
    EditProject project = start;
    // An item that filled the frame gives that up first, since the gesture is about to give it a
    // position and size of its own.
    if (s.kind == Kind::image)
        project = YDVideoEditModel::updateImage(project, s.id, [](auto& image) { image.fillsFrame = false; });
    if (s.kind == Kind::video) {
        const auto layer = std::find_if(project.videos.begin(), project.videos.end(),
                                        [&](const auto& v) { return v.id == s.id; });
        if (layer != project.videos.end() && layer->fillsFrame)
            project = YDVideoEditModel::setVideoLayerFillsFrame(project, s.id, false);
    }
    // Without a keyframe the item's own position and size are edited. A clip has no branch here
    // and ends in the throw, which matches beginOverlayGesture accepting clips only when they move
    // by keyframes.
    if (!s.keyframe) {
        if (s.kind == Kind::text || s.kind == Kind::image) {
            project = YDVideoEditModel::moveOverlay(project, s.id, s.x, s.y);
            return YDVideoEditModel::resizeOverlay(project, s.id, s.size);
        }
        if (s.kind == Kind::video)
            return YDVideoEditModel::setVideoLayerFrame(project, s.id, s.x, s.y, s.size);
        throw EditError::unknownItem(s.id);
    }
    const KeyframeTarget target = *targetOf(s.kind, s.id);
    int index = 0;
    // The variant holds either the index of an existing keyframe or an Insert with a timeline
    // time.
    if (const auto* edit = std::get_if<int>(&s.keyframe->edit)) {
        index = *edit;
    } else {
        const double time = std::get<KeyframeGesture::Insert>(s.keyframe->edit).time;
        project = project.setKeyframe(target, time, s.keyframe->features);
        const auto item = findItem(project, s.kind, s.id);
        if (!item || item->keyframes.empty())
            throw EditError::unknownItem(s.id);
        // Keyframe times are compared in the item's own time, so the timeline time is converted
        // first. If the keyframes then stand at 0, 1 and 3 and local is 1, the distances are 1, 0
        // and 2, and index 1 is chosen.
        const double local = item->local(time);
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < item->keyframes.size(); ++i) {
            const double distance = std::abs(item->keyframes[i].time - local);
            if (distance < best) {
                best = distance;
                index = int(i);
            }
        }
    }
    // Looked up again because an insertion has changed the project since, and an index kept from
    // the start of the gesture may no longer fit the list.
    const auto item = findItem(project, s.kind, s.id);
    if (!item || index < 0 || index >= int(item->keyframes.size()))
        throw EditError::unknownItem(s.id);
    // A gesture changes place and scale; the keyframe's opacity is carried over, as
    // setKeyframePose takes a whole pose.
    const double opacity = item->keyframes[std::size_t(index)].opacity;
    return project.setKeyframePose(target, index, KeyframePose{s.x, s.y, s.size, opacity});
}

// Sends the current state down one of two routes: live edits go through the store, while a plain
// overlay leaves its edit with the store as a held step and has its layer moved directly.
void PreviewGestures::stepOverlayGesture()
{
    if (!overlayGesture_)
        return;
    const OverlayGestureState s = *overlayGesture_;
    EditorStore& store = *context_.store;
    // The state is captured by value, so the step stays valid and unchanged even if the store
    // calls it after overlayGesture_ has moved on or been reset.
    const auto step = [s](const EditProject& project) { return applyGesture(s, project); };
    if (s.editsLive) {
        store.updateInteractiveChange(s.change, step);
        // The box as the store's change left it (the screen refreshes the selection).
        if (auto* preview = context_.preview.data(); preview && selectionRect_ &&
                                                      preview->selectionRect() != selectionRect_)
            preview->setSelectionRect(selectionRect_);
        return;
    }
    if (store.isOpen(s.change))
        store.holdStep(s.change, step);
    // The redraw comes before the move because it updates layerSize, which the move divides by.
    // Both take the member and not the copy above, so layerSize and drawnAt last until the next
    // step.
    redrawTextLayer(*overlayGesture_);
    moveHeldLayer(*overlayGesture_);
}

void PreviewGestures::redrawTextLayer(OverlayGestureState& s)
{
    // A held text is scaled as a picture; past 0.1 s of media time since its last
    // drawing it is drawn again at its new size, so a pinch does not blur it.
    auto* preview = context_.preview.data();
    if (s.kind != Kind::text || s.size == s.layerSize || !preview)
        return;
    // Without playback the time is infinity, which passes the wait below, so the text is drawn
    // again whenever its size differs.
    const double now = context_.playback ? context_.playback->mediaNow() : std::numeric_limits<double>::infinity();
    if (now - s.drawnAt < 0.1)
        return;
    const auto layer = preview->overlayLayer(s.id.toString(QUuid::WithoutBraces).toLower());
    if (!layer)
        return;
    const auto& texts = context_.store->project().texts;
    const auto text = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.id == s.id; });
    if (text == texts.end())
        return;
    // The new size goes on a copy; the store's text is left for the commit to change.
    YDVideoEditModel::EditText resized = *text;
    resized.size = s.size;
    YDVideoEditorCore::TextPicture picture = YDVideoEditorCore::OverlayLayerBuilder::textPicture(resized, renderSize(), 1);
    // With no picture the old contents and layerSize both stay, so moveHeldLayer goes on scaling
    // the old drawing correctly.
    if (!picture.image)
        return;
    // The new picture is placed around the old centre, which the move's offsets are measured from.
    // A 150 by 60 picture around (200, 100) gets its corner at (125, 70).
    const QPointF centre = layer->frame.center();
    layer->contents = std::move(*picture.image);
    layer->frame = QRectF(centre.x() - picture.width / 2, centre.y() - picture.height / 2, picture.width,
                          picture.height);
    s.layerSize = s.size;
    s.drawnAt = std::isfinite(now) ? now : 0;
}

void PreviewGestures::moveHeldLayer(const OverlayGestureState& s)
{
    auto* preview = context_.preview.data();
    if (!preview)
        return;
    const auto layer = preview->overlayLayer(s.id.toString(QUuid::WithoutBraces).toLower());
    if (!layer)
        return;
    const QSizeF r = renderSize();
    // The scale is relative to the drawn picture: size 1.5 over a picture drawn at 1 gives 1.5,
    // and after a redraw at 1.5 it gives 1. A layerSize of zero falls back to 1.
    const double scale = s.layerSize > 0 ? s.size / s.layerSize : 1;
    layer->transform.scale = scale;
    // The offset runs from the layer's own centre to the wanted one. On a canvas 400 wide, x 0.75
    // is 300; with the frame centred at 200, tx is 100.
    layer->transform.tx = r.width() * s.x - layer->frame.center().x();
    layer->transform.ty = r.height() * s.y - layer->frame.center().y();
    preview->overlaysChanged();
    if (!(r.width() > 0 && r.height() > 0))
        return;
    // The frame itself is not changed by the transform, so the box is worked out from the scaled
    // size and then divided by the canvas to give fractions.
    const QSizeF size = layer->frame.size() * scale;
    const QRectF placed(r.width() * s.x - size.width() / 2, r.height() * s.y - size.height() / 2, size.width(),
                        size.height());
    const QRectF unit(placed.x() / r.width(), placed.y() / r.height(), placed.width() / r.width(),
                      placed.height() / r.height());
    if (preview->selectionRect() != unit)
        preview->setSelectionRect(unit);
}

void PreviewGestures::showSizePill(const OverlayGestureState& s)
{
    if (s.kind != Kind::video || !context_.preview)
        return;
    context_.preview->setSizePillText(percentText(s.size));
}

// Pan and pinch share one gesture, so it ends only once neither still targets the item.
void PreviewGestures::endOverlayGesture()
{
    if (panTargetsItem_ || pinchTargetsItem_)
        return;
    refusesGesture_ = false;
    if (!overlayGesture_)
        return;
    const OverlayGestureState s = *overlayGesture_;
    log(gestureLine(context_.store->selection(), s, QStringLiteral("ended")));
    // Cleared before the selection is refreshed, as followPlayhead leaves the box alone while a
    // gesture is held. The copy above serves the rest of the method.
    overlayGesture_.reset();
    if (context_.preview) {
        context_.preview->setSizePillText(std::nullopt);
        if (s.kind == Kind::clip)
            context_.preview->scheduleHudHide();
    }
    EditorStore& store = *context_.store;
    const auto host = host_.lock();
    // The steps have already gone through the store, so closing the change and measuring the box
    // again is enough.
    if (s.editsLive) {
        if (store.isOpen(s.change))
            store.commitInteractiveChange();
        refreshSelection();
        return;
    }
    // The change was closed elsewhere during the gesture, so there is nothing to commit. The
    // hand-moved layer is replaced by overlays built from the store.
    if (!store.isOpen(s.change)) {
        if (host)
            host->rebuildOverlays();
        refreshSelection();
        return;
    }
    try {
        // Applies the final state to the store's project, so the host gets the one layer that
        // changed; an unchanged result replaces nothing.
        const EditProject result = applyGesture(s, store.project());
        if (result != store.project() && host)
            host->replaceOverlayLayer(s.id, result.limitedToFeatures(context_.configuration.features));
    } catch (const EditError&) {
        // Only means no single layer is replaced; the rebuild below puts the item right.
    }
    // The layer was moved by hand: when the commit records nothing, the tree is drawn
    // again from the store so the item shows where the document has it.
    if (!store.commitInteractiveChange()) {
        if (host)
            host->rebuildOverlays();
        refreshSelection();
    }
}

} // namespace YDVideoEditor
