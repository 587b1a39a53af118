// PreviewGestures' selection box and keyframe marks: the box, knobs and size pill of the
// selected item, the video hint, the keyframe marks that follow the playhead, the selection
// bar and the caption hint.

#include "YDVideoEditor/preview-gestures/PreviewGestures.h"

#include "YDVideoEditor/preview-gestures/PreviewGesturesInternal.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorTool.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/KeyframeTarget.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/timeline/KeyframeDiamondsView.h"
#include "YDVideoEditor/preview/PreviewCaptionViews.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"

namespace YDVideoEditor {

// Works the selection out afresh: its box as fractions of the canvas, the time range it shows in,
// and for a layer with keyframes a function giving the box at any time. All four members are
// cleared first, so a selection that cannot be measured ends with no box. followPlayhead at the
// end hands the result to the preview.
void PreviewGestures::refreshSelection()
{
    selectionRect_.reset();
    selectionRange_.reset();
    movingSelection_ = nullptr;
    keyframePath_.clear();
    auto* preview = context_.preview.data();
    const EditorSelection& selection = context_.store->selection();
    if (preview)
        preview->setShowsKnobs(selection.kind() == EditorSelection::Kind::video);
    const EditProject& project = context_.store->project();
    const QSizeF r = renderSize();
    const bool keyframesOffered = context_.configuration.features.contains(VideoEditorFeatures::keyframes);
    // Turns canvas points into fractions. On a 1920 by 1080 canvas, a frame at (480, 270) sized
    // 960 by 540 becomes 0.25, 0.25, 0.5, 0.5. Each use sits behind a check that both canvas sides
    // are above zero.
    auto unit = [&](const QRectF& f) {
        return QRectF(f.x() / r.width(), f.y() / r.height(), f.width() / r.width(), f.height() / r.height());
    };
    std::optional<Kind> kind;
    std::optional<QRectF> frame;
    if (selection.kind() == EditorSelection::Kind::text && r.width() > 0 && r.height() > 0) {
        for (const auto& text : project.texts)
            if (text.id == selection.id())
                if (const auto f = YDVideoEditorCore::OverlayLayerBuilder::textFrame(text, r))
                    frame = unit(*f), kind = Kind::text;
    } else if (selection.kind() == EditorSelection::Kind::image && r.width() > 0 && r.height() > 0 &&
               context_.library) {
        for (const auto& image : project.images) {
            if (image.id != selection.id())
                continue;
            // Until the picture is in the library its proportions are unknown, so frame stays
            // empty and no box is shown.
            const auto& pictures = context_.library->overlayImages();
            const auto picture = pictures.find(image.overlay);
            if (picture != pictures.end() && !picture->second.isNull())
                frame = unit(YDVideoEditorCore::OverlayLayerBuilder::imageFrame(image, picture->second.width(),
                                                                               picture->second.height(), r)),
                kind = Kind::image;
        }
    }
    if (selection.kind() == EditorSelection::Kind::video && r.width() > 0 && r.height() > 0) {
        for (const auto& video : project.videos) {
            if (video.id != selection.id())
                continue;
            // A layer that fills the frame needs no source size, so it has a box even before its
            // media is known.
            if (video.fillsFrame) {
                frame = QRectF(0, 0, 1, 1), kind = Kind::video;
            } else if (context_.library) {
                // The box needs the source's upright size, known once its media loaded.
                const auto& sources = context_.library->sources();
                if (const auto source = sources.find(video.source); source != sources.end())
                    frame = unit(video.placedRect(source->second.orientedSize(), r)), kind = Kind::video;
            }
        }
    }
    // The main clip's box is the whole canvas, while it moves by keyframes.
    if (selection.kind() == EditorSelection::Kind::clip) {
        // Sets the members directly and leaves kind and frame empty. The clip therefore gets no
        // moving box and no keyframe path, and its box stays on the canvas edges while its picture
        // zooms.
        if (const auto item = findItem(project, Kind::clip, selection.id());
            item && movesByKeyframes(*item, context_.configuration.features)) {
            selectionRect_ = QRectF(0, 0, 1, 1);
            selectionRange_ = std::make_pair(item->start, item->end);
        }
    }
    // The index is checked against the current lines, which overlaysRebuilt can replace with a
    // shorter list.
    if (selection.kind() == EditorSelection::Kind::caption && selection.captionIndex() >= 0 &&
        std::size_t(selection.captionIndex()) < treeCaptions_.size()) {
        if (const auto rect = captionRect(selection.captionIndex())) {
            const auto& line = treeCaptions_[std::size_t(selection.captionIndex())];
            selectionRect_ = rect;
            selectionRange_ = std::make_pair(line.start, line.end);
        }
    }
    // Text, image and video layers meet here. kind and frame are set together above, and only for
    // an item found in the project.
    if (kind && frame) {
        const auto item = findItem(project, *kind, selection.id());
        selectionRect_ = frame;
        selectionRange_ = std::make_pair(item->start, item->end);
        // Items that fill the frame keep a fixed box even if they hold keyframes.
        if (keyframesOffered && !item->keyframes.empty() && !item->fillsFrame) {
            const QSizeF size = frame->size();
            const Item moving = *item;
            // Captures copies of the item and the size, because followPlayhead calls it long after
            // this method has returned. An edit to the item is seen only after the next
            // refreshSelection.
            movingSelection_ = [moving, size](double t) {
                const KeyframePose pose = KeyframePose::interpolate(moving.keyframes, moving.local(t), moving.base);
                // The measured frame belongs to the base scale, so it is resized by the ratio.
                // With base scale 0.5 and pose scale 1, k is 2, and a 0.4 by 0.2 box becomes 0.8
                // by 0.4 around the pose's centre.
                const double k = moving.base.scale > 0 ? pose.scale / moving.base.scale : 1.0;
                return QRectF(pose.x - k * size.width() / 2, pose.y - k * size.height() / 2, k * size.width(),
                              k * size.height());
            };
            // Each point keeps its keyframe index, so refreshKeyframeMarks can match it to the
            // spot under the playhead.
            for (std::size_t i = 0; i < item->keyframes.size(); ++i)
                keyframePath_.emplace_back(int(i), QPointF(item->keyframes[i].x, item->keyframes[i].y));
        }
    }
    if (preview)
        preview->layoutSelection();
    if (selection.kind() != EditorSelection::Kind::none)
        dismissCaptionHint();
    refreshSelectionBar();
    // An outdated hint is retired before followPlayhead runs, since that call may offer one for
    // the present selection.
    refreshVideoHint();
    followPlayhead(playhead());
}

// Answers false when the keyframes feature is off, even for a layer that holds keyframes, so the
// video hint may still be shown for it.
bool PreviewGestures::selectedVideoHasKeyframes(const QUuid& id) const
{
    if (!context_.configuration.features.contains(VideoEditorFeatures::keyframes))
        return false;
    const auto item = findItem(context_.store->project(), Kind::video, id);
    return item && !item->keyframes.empty();
}

// Moves the hint from unseen to showing. followPlayhead calls this whenever the box is in range,
// and the phase check makes the later calls do nothing.
void PreviewGestures::offerVideoHint()
{
    const EditorSelection& selection = context_.store->selection();
    if (videoHint_ != VideoHintPhase::unseen || selection.kind() != EditorSelection::Kind::video
        || selectedVideoHasKeyframes(selection.id()))
        return;
    videoHint_ = VideoHintPhase::showing;
    // The id is kept so that refreshVideoHint can tell when a different video has been selected.
    videoHintID_ = selection.id();
    if (auto* preview = context_.preview.data()) {
        preview->setCanvasHintText(QStringLiteral("Drag to move · pinch or a corner to resize"));
        preview->layoutSelection();
    }
}

void PreviewGestures::refreshVideoHint()
{
    if (videoHint_ != VideoHintPhase::showing)
        return;
    const EditorSelection& selection = context_.store->selection();
    if (selection.kind() != EditorSelection::Kind::video || selection.id() != videoHintID_
        || selectedVideoHasKeyframes(videoHintID_))
        clearVideoHint();
}

// Acts only on a hint that is showing. A gesture that starts before the hint has appeared
// therefore does not use it up.
void PreviewGestures::clearVideoHint()
{
    if (videoHint_ != VideoHintPhase::showing)
        return;
    // Seen once, the hint does not come back while the editor is open.
    videoHint_ = VideoHintPhase::seen;
    if (auto* preview = context_.preview.data()) {
        preview->setCanvasHintText(std::nullopt);
        preview->layoutSelection();
    }
}

// Brings everything that depends on time to t: the caption hint, the box of an item with
// keyframes, the marks and finally the visible box. It relies on the members refreshSelection
// prepared.
void PreviewGestures::followPlayhead(double t)
{
    refreshCaptionHint(t);
    if (movingSelection_)
        selectionRect_ = movingSelection_(t);
    refreshKeyframeMarks(t);
    auto* preview = context_.preview.data();
    // During a gesture the steps place the box themselves; setting it here would compete with
    // them.
    if (overlayGesture_ || !preview)
        return;
    // The end is exclusive: a range from 2 to 5 shows the box at 2 and no longer at 5, so items
    // that touch are not both in range at the cut.
    const bool inside = selectionRect_ && selectionRange_ && selectionRange_->first <= t && t < selectionRange_->second;
    if (!inside) {
        if (preview->selectionRect())
            preview->setSelectionRect(std::nullopt);
        return;
    }
    offerVideoHint();
    if (preview->selectionRect() != selectionRect_)
        preview->setSelectionRect(selectionRect_);
}

void PreviewGestures::refreshKeyframeMarks(double t)
{
    auto* preview = context_.preview.data();
    if (!preview)
        return;
    const EditorSelection& selection = context_.store->selection();
    const std::optional<Kind> kind = gestureKind(selection);
    const auto item = kind ? findItem(context_.store->project(), *kind, selection.id()) : std::nullopt;
    // Marks belong to a paused playhead inside the selected item's range. In any other state they
    // are removed, so none stay on screen once playback starts.
    if (!isPaused() || !item || !movesByKeyframes(*item, context_.configuration.features) || !selectionRange_ ||
        !(selectionRange_->first <= t && t < selectionRange_->second)) {
        preview->setKeyframes(std::nullopt);
        return;
    }
    const auto spot = keyframeSpot(*targetOf(*kind, selection.id()), t);
    PreviewKeyframes marks;
    // For the main clip keyframePath_ is empty, so current is not set here, and isOnKeyframe alone
    // tells that the playhead rests on a keyframe.
    for (std::size_t i = 0; i < keyframePath_.size(); ++i) {
        marks.path.push_back(keyframePath_[i].second);
        if (spot && keyframePath_[i].first == spot->index)
            marks.current = int(i);
    }
    marks.isOnKeyframe = spot.has_value();
    marks.framesCanvas = *kind == Kind::clip;
    // The pill invites a gesture, so it is left out while one is held.
    if (spot && !overlayGesture_)
        marks.pill = marks.framesCanvas ? QStringLiteral("Pinch to zoom · drag to move")
                                        : QStringLiteral("Drag or pinch to change this keyframe");
    preview->setKeyframes(marks);
}

void PreviewGestures::refreshSelectionBar()
{
    auto* preview = context_.preview.data();
    if (!preview || !context_.store)
        return;
    std::vector<EditorTool> tools;
    const EditorSelection& selection = context_.store->selection();
    const auto host = host_.lock();
    const EditorSheetHost* sheets = host ? host->sheets() : nullptr;
    // The bar has tools for a selected caption while no sheet covers the bottom and no line is
    // being typed. Otherwise the list stays empty, which takes the previous tools off the bar.
    if (const auto target = captions.lock(); target && selection.kind() == EditorSelection::Kind::caption &&
                                             !(sheets && sheets->bottomCover() > 0) && !target->inlineEdit())
        tools = target->captionTools(selection.captionIndex(), QStringLiteral("Edit"));
    // The caption parts are laid out again only when setTools returns true.
    if (preview->selectionBar()->setTools(std::move(tools)))
        preview->layoutCaptionParts();
}

// Finds the line's box from its layer in the preview, named after its index, such as caption-3,
// and returns it as fractions of the canvas. Nothing comes back while the canvas has no size or
// the preview gives no layer for the line.
std::optional<QRectF> PreviewGestures::captionRect(int index, bool draws) const
{
    const QSizeF r = renderSize();
    auto* preview = context_.preview.data();
    if (!preview || !(r.width() > 0) || !(r.height() > 0))
        return std::nullopt;
    const layers::LayerPtr layer = preview->overlayLayer(QStringLiteral("caption-") + QString::number(index), draws);
    if (!layer)
        return std::nullopt;
    const QRectF f = layer->frame;
    return QRectF(f.x() / r.width(), f.y() / r.height(), f.width() / r.width(), f.height() / r.height());
}

// Finds the line showing at t together with its box. When lines overlap, the first in the list
// wins, unless the line found last still covers t.
std::optional<std::pair<int, QRectF>> PreviewGestures::captionAt(double t, bool draws)
{
    const auto shows = [&](int index) {
        const auto& line = treeCaptions_[std::size_t(index)];
        return line.start <= t && t < line.end;
    };
    // The remembered line is tried first, which spares the search and the layer lookup while the
    // playhead stays within it. Its box is reused too, so overlaysRebuilt has to clear it.
    if (lastShown_ && lastShown_->first >= 0 && std::size_t(lastShown_->first) < treeCaptions_.size() &&
        shows(lastShown_->first))
        return lastShown_;
    for (int index = 0; index < int(treeCaptions_.size()); ++index) {
        if (!shows(index))
            continue;
        const auto rect = captionRect(index, draws);
        if (!rect) {
            // Asked for, so the preview hears once it is drawn even if it does not paint.
            if (const auto* preview = context_.preview.data(); !draws && preview && preview->captionTrack())
                preview->captionTrack()->prefetch(t);
            // The search ends here rather than trying a later line. Nothing is remembered, so the
            // next call asks for this line again.
            return std::nullopt;
        }
        lastShown_ = std::pair{index, *rect};
        return lastShown_;
    }
    return std::nullopt;
}

// Completes the wait that captionAt begins when a line has no picture yet: once it is drawn, the
// hint is worked out again with a box to use.
void PreviewGestures::previewDrewCaptionLine(int index)
{
    // Only the line at the playhead can change what the hint and the screen reader see.
    if (index >= 0 && std::size_t(index) < treeCaptions_.size()) {
        const auto& line = treeCaptions_[std::size_t(index)];
        if (const double t = playhead(); line.start <= t && t < line.end)
            refreshCaptionHint(t);
    }
}

void PreviewGestures::dismissCaptionHint()
{
    // An unseen hint stays unseen here, so selecting something before it has appeared does not use
    // it up.
    if (captionHint_ == CaptionHintPhase::showing)
        captionHint_ = CaptionHintPhase::gone;
    auto* preview = context_.preview.data();
    if (preview && preview->captionHintRect()) {
        preview->setCaptionHintRect(std::nullopt);
        preview->layoutCaptionParts();
    }
}

// Updates two things from one lookup: the caption the preview reports as shown, and the tap hint
// over it. The caption is reported even when the hint has no reason to show.
void PreviewGestures::refreshCaptionHint(double t)
{
    auto* preview = context_.preview.data();
    if (!preview || !context_.store)
        return;
    // With the Captions panel open or a line being typed, no caption counts as shown.
    const bool inlineEdit = inlineEditRuns();
    // The hint waits for the line's picture rather than drawing it here: it is asked for
    // as an edit opens, and the picture is the largest piece of that stretch.
    const auto caption = captionsPanelOpen() || inlineEdit ? std::nullopt : captionAt(t, false);
    std::optional<PreviewCaption> shown;
    if (caption)
        shown = PreviewCaption{caption->second, YDVideoEditModel::TimelineWord::joinedText(
                                                    treeCaptions_[std::size_t(caption->first)].words)};
    preview->setShownCaption(shown);
    const auto& configuration = context_.configuration;
    // caption is part of the condition, so the code below may read its box whenever show is true.
    const bool show = isPaused() && caption && context_.store->selection().kind() == EditorSelection::Kind::none &&
                      isVisible(VideoEditorFeatures::wordStyles) && !sheetCoversPreview() && !inlineEdit;
    // The stored flag is read once, on the first refresh, and the phase is kept in captionHint_
    // after that. Without defaults, or without a stored value, the hint counts as unseen.
    if (!captionHint_) {
        const bool seen = configuration.defaults &&
                          configuration.defaults->value<bool>(QStringLiteral("YDVideoEditor.captionTapHintShown"))
                              .value_or(false);
        captionHint_ = seen ? CaptionHintPhase::gone : CaptionHintPhase::unseen;
    }
    if (show && captionHint_ == CaptionHintPhase::unseen) {
        // Written the moment it first shows, so the hint shows in one editor at most.
        if (configuration.defaults) {
            // A failed write is ignored: the hint still appears now, though its showing has not
            // been recorded.
            try {
                configuration.defaults->set(QStringLiteral("YDVideoEditor.captionTapHintShown"), true);
            } catch (const std::exception&) {
            }
        }
        captionHint_ = CaptionHintPhase::showing;
    }
    // A hint that has just become showing is placed in the same call. When show turns false the
    // box is removed but the phase stays, so the hint can return until dismissCaptionHint sets it
    // to gone.
    if (show && captionHint_ == CaptionHintPhase::showing) {
        if (preview->captionHintRect() != caption->second) {
            preview->setCaptionHintRect(caption->second);
            preview->layoutCaptionParts();
        }
    } else if (preview->captionHintRect()) {
        preview->setCaptionHintRect(std::nullopt);
        preview->layoutCaptionParts();
    }
}

// Takes up the caption lines that match the new overlays, then refreshes what was measured from
// the old ones. With keepCaptions the present lines stay in use.
void PreviewGestures::overlaysRebuilt(const EditProject& project, bool keepCaptions)
{
    if (!keepCaptions) {
        // The preview's caption track worked the lines out for the same project.
        const auto* preview = context_.preview.data();
        if (preview && preview->captionTrack())
            treeCaptions_ = preview->captionTrack()->lines();
        else
            treeCaptions_ = project.captions.enabled ? YDVideoEditModel::sharedCaptionLines(project)
                                                     : YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>{};
    }
    // Cleared even when the lines are kept, because the remembered box was measured on a layer
    // from before the rebuild.
    lastShown_.reset();
    // A selected caption needs its box measured again. refreshSelection also covers the bar and,
    // through followPlayhead, the hint, so the two calls below are not needed then.
    if (context_.store && context_.store->selection().kind() == EditorSelection::Kind::caption) {
        refreshSelection();
        return;
    }
    refreshSelectionBar();
    refreshCaptionHint(playhead());
}

} // namespace YDVideoEditor
