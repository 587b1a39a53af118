/*
 * Turns taps, pans, pinches and corner drags on the preview canvas, given as fractions of it, into
 * selections and steps of one open change of the selected item. A tap finishes inline typing,
 * picks the layer or caption under it, or falls through to playback. Each drag chooses its target
 * when it begins, the captions or the selected item, and keeps that target until it ends. Pan,
 * pinch and corner drag write into the same overlayGesture_ state, deriving new values from those
 * stored at the start, and then call stepOverlayGesture. Moves are ignored when no gesture state
 * exists or the store's change is no longer open.
 */
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"

#include "YDVideoEditor/preview-gestures/PreviewGesturesInternal.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/timeline/EditorGestureLog.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/KeyframeTarget.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/panels/TextsAndImages.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

// Distance from the centre line, as a fraction of the canvas, within which a moved item snaps:
// 0.49 becomes 0.5, while 0.48 stays.
constexpr double kSnapBand = 0.015;

// A cancelled or failed gesture finishes like an ended one, so the flags set at its beginning are
// cleared whichever way it stops.
bool isEnd(PreviewGestureState state)
{
    return state == PreviewGestureState::ended || state == PreviewGestureState::cancelled ||
           state == PreviewGestureState::failed;
}

} // namespace

// Scales the source by the smaller side ratio to fit and by the larger to fill, then gives its
// size in canvas fractions. A 1920x1080 source on a 720x1280 canvas has ratios 0.375 and 1.185:
// fit gives about 1 by 0.32, fill about 3.16 by 1, so a side above 1 reaches past the canvas.
std::optional<ClipPicture> ClipPicture::make(YDVideoEditModel::EditFit fit, QSizeF source, QSizeF render)
{
    // The sizes are divisors below. Negating the whole test also turns away NaN, which a plain "<=
    // 0" would let through.
    if (!(source.width() > 0 && source.height() > 0 && render.width() > 0 && render.height() > 0))
        return std::nullopt;
    const double a = render.width() / source.width();
    const double b = render.height() / source.height();
    const double scale = fit == YDVideoEditModel::EditFit::fit ? std::min(a, b) : std::max(a, b);
    return ClipPicture{scale * source.width() / render.width(), scale * source.height() / render.height(), fit};
}

// The unit differs by kind: a text's size is a factor, an image's or video layer's is its width as
// a fraction of the canvas, and a clip's is its zoom, which stops at 1.
std::pair<double, double> PreviewGestures::sizeLimits(Kind kind)
{
    switch (kind) {
    case Kind::text:
        return {0.25, 4};
    case Kind::image:
    case Kind::video:
        return {0.05, 1};
    case Kind::clip:
        return {1, 4};
    }
    return {0, 0};
}

// The host is held weakly, so every use has to lock it and cope with its absence.
PreviewGestures::PreviewGestures(EditorContext context, std::weak_ptr<PreviewGesturesHost> host)
    : context_(std::move(context)), host_(std::move(host))
{
}

// MARK: Helpers

double PreviewGestures::playhead() const { return playheadTime ? playheadTime() : 0.0; }

QSizeF PreviewGestures::renderSize() const
{
    // The overlay tree's pixels: 720p at the edit's aspect.
    return QSizeF(YDVideoEditModel::renderSize(context_.store->project().aspect,
                                               YDVideoEditModel::ExportSettings::Resolution::p720));
}

// Without a playback or a player nothing can be running, so that counts as paused.
bool PreviewGestures::isPaused() const
{
    return !context_.playback || !context_.playback->player() || context_.playback->player()->rate() == 0;
}

void PreviewGestures::stopPlayback()
{
    if (!context_.playback)
        return;
    // Cleared even when playback is already paused, so it must come before the check below.
    context_.playback->clearStopTime();
    if (!isPaused())
        context_.playback->pause();
}

void PreviewGestures::play(YDVideoEditorCore::VideoFeel feel) const
{
    if (context_.theme.haptics)
        context_.theme.haptics->play(feel);
}

void PreviewGestures::log(const QString& line) const { canvasGestureLog().info("{}", runtime::pub(line)); }

// MARK: Delegate

std::optional<EditorSelection> PreviewGestures::pickOverlay(QPointF p) const
{
    // Limited to the offered features, so an item that the limiting drops can't be picked.
    const EditProject project = context_.store->project().limitedToFeatures(context_.configuration.features);
    const double t = playhead();
    const QSizeF r = renderSize();
    if (!(r.width() > 0 && r.height() > 0))
        return std::nullopt;
    const auto items = project.layerItems();
    // Walks from the last item to the first and returns at the first hit, so where boxes overlap
    // the later item wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // The end is exclusive: of two items that meet at 2 s, only the one starting there is hit
        // at t = 2.
        if (it->track < 1 || !(it->start() <= t && t < it->end()))
            continue;
        if (const auto* text = it->kind.text()) {
            const auto frame = YDVideoEditorCore::OverlayLayerBuilder::textFrame(*text, r);
            if (!frame)
                continue;
            // Keyframe times count from the text's start, hence t - start; the text's own place
            // and size are the base pose.
            const KeyframePose pose = KeyframePose::interpolate({text->keyframes.begin(), text->keyframes.end()},
                                                                t - text->start, {text->x, text->y, text->size, 1});
            // The frame was measured at the text's own size, so the box is stretched by the ratio
            // to the pose's: size 1 posed at 1.5 gives 1.5 times the frame. A size of 0 would
            // divide by zero and keeps the frame as measured.
            const double k = text->size > 0 ? pose.scale / text->size : 1.0;
            const double w = k * frame->width() / r.width();
            const double h = k * frame->height() / r.height();
            // A text is thin: presses just beside it count.
            const QRectF box = QRectF(pose.x - w / 2, pose.y - h / 2, w, h).adjusted(-0.02, -0.02, 0.02, 0.02);
            if (box.contains(p))
                return EditorSelection::text(text->id);
        } else if (const auto* image = it->kind.image()) {
            // An image that fills the frame would catch every press on the canvas, so it is passed
            // over here.
            if (image->fillsFrame || !context_.library)
                continue;
            const auto& pictures = context_.library->overlayImages();
            const auto picture = pictures.find(image->overlay);
            // Without its picture the image's proportions are unknown, so there is no box to test.
            if (picture == pictures.end() || picture->second.isNull())
                continue;
            const QRectF frame = YDVideoEditorCore::OverlayLayerBuilder::imageFrame(
                *image, picture->second.width(), picture->second.height(), r);
            const KeyframePose pose = KeyframePose::interpolate({image->keyframes.begin(), image->keyframes.end()},
                                                                t - image->start, {image->x, image->y, image->width, 1});
            const double k = image->width > 0 ? pose.scale / image->width : 1.0;
            const double w = k * frame.width() / r.width();
            const double h = k * frame.height() / r.height();
            if (QRectF(pose.x - w / 2, pose.y - h / 2, w, h).contains(p))
                return EditorSelection::image(image->id);
        } else if (const auto* video = it->kind.video()) {
            // A layer's keyframes run on its source's clock; the box is where it shows now.
            if (video->fillsFrame || !context_.library)
                continue;
            const auto& sources = context_.library->sources();
            const auto source = sources.find(video->source);
            if (source == sources.end())
                continue;
            // Takes the project time itself, unlike the text and image poses above. The rect comes
            // in render pixels and is divided back into canvas fractions to compare with the
            // press.
            const QRectF placed = video->posedAt(t).placedRect(source->second.orientedSize(), r);
            const QRectF box(placed.x() / r.width(), placed.y() / r.height(), placed.width() / r.width(),
                             placed.height() / r.height());
            if (box.contains(p))
                return EditorSelection::video(video->id);
        }
    }
    return std::nullopt;
}

void PreviewGestures::previewTapped(QPointF point)
{
    // Any tap on the canvas ends the caption tap hint for good.
    dismissCaptionHint();
    // While a line is being typed, a tap only ends the typing: nothing is picked and playback is
    // not toggled.
    const auto captionEditing = captions.lock();
    if (captionEditing && captionEditing->inlineEdit()) {
        captionEditing->finishInlineEdit();
        return;
    }
    // Overlays are tried first, so one lying over a caption takes the tap.
    std::optional<EditorSelection> pick = pickOverlay(point);
    if (!pick && !captionsPanelOpen()) {
        // Caption lines are thin: presses just beside the shown one count.
        if (const auto caption = captionAt(playhead());
            caption && caption->second.adjusted(-0.02, -0.02, 0.02, 0.02).contains(point))
            pick = EditorSelection::caption(caption->first);
    }
    EditorStore& store = *context_.store;
    if (!pick) {
        // Empty canvas: a selected overlay (or caption, with the panel closed) is let go,
        // anything else plays or pauses.
        const auto kind = store.selection().kind();
        if (kind == EditorSelection::Kind::text || kind == EditorSelection::Kind::image ||
            kind == EditorSelection::Kind::video || (kind == EditorSelection::Kind::caption && !captionsPanelOpen())) {
            store.select(EditorSelection::none());
            return;
        }
        if (auto host = host_.lock())
            host->togglePlayback();
        return;
    }
    play(YDVideoEditorCore::VideoFeel::step);
    // Must be read before the select below, after which the selection would match the pick every
    // time.
    const bool again = store.selection() == *pick;
    // Captions come and go with the playhead, so playback stops to keep the chosen line in view.
    if (pick->kind() == EditorSelection::Kind::caption)
        stopPlayback();
    store.select(*pick);
    if (!again)
        return;
    if (pick->kind() == EditorSelection::Kind::caption) {
        // A second tap on the chosen line types into it, unless a sheet covers it.
        if (captionEditing && !sheetCoversPreview() && !captionEditing->inlineEdit() &&
            isVisible(VideoEditorFeatures::wordStyles))
            captionEditing->beginInlineEdit(pick->captionIndex());
    } else if (pick->kind() == EditorSelection::Kind::text) {
        if (const auto panels = textsAndImages.lock())
            panels->openPanel(pick->id(), false);
    }
}

bool PreviewGestures::isVisible(VideoEditorFeatures feature) const
{
    return context_.configuration.effectiveFeatures().contains(feature);
}

// The caption controller's look preview stands for the open panel; a controller that is gone
// counts as closed.
bool PreviewGestures::captionsPanelOpen() const
{
    const auto captionEditing = captions.lock();
    return captionEditing && captionEditing->previewState().has_value();
}

bool PreviewGestures::inlineEditRuns() const
{
    const auto captionEditing = captions.lock();
    return captionEditing && captionEditing->inlineEdit().has_value();
}

// A missing host or sheet host counts as no cover.
bool PreviewGestures::sheetCoversPreview() const
{
    const auto host = host_.lock();
    const EditorSheetHost* sheets = host ? host->sheets() : nullptr;
    return sheets && sheets->bottomCover() > 0;
}

// The controller that takes a beginning pan or pinch, or null when the gesture belongs to the
// selected item. The returned pointer keeps the controller alive through the call.
std::shared_ptr<CaptionEditing> PreviewGestures::captionGestureTarget() const
{
    auto target = captions.lock();
    if (!target || !target->previewState() || !isVisible(VideoEditorFeatures::captionPlacement))
        return nullptr;
    return target;
}

// Checks run from the captions to the selected item's box, time and press position, and each
// refusal logs its reason. With a caption target the press may land anywhere, since the captions
// move whatever was pressed.
bool PreviewGestures::previewGestureMayBegin(QPointF point)
{
    if (captionGestureTarget()) {
        log(QStringLiteral("a gesture may begin: the Captions panel is open, so it moves the captions"));
        return true;
    }
    const EditorSelection& selection = context_.store->selection();
    const QString name = selection.logName();
    if (selection.kind() == EditorSelection::Kind::caption) {
        log(QStringLiteral("no gesture: a selected caption moves only with the Captions panel open"));
        return false;
    }
    if (!selectionRect_) {
        log(QStringLiteral("no gesture: the selection (") + name + QStringLiteral(") has no box on the canvas"));
        return false;
    }
    const double t = playhead();
    // The range is half open, so an item is no longer movable at its exact end time.
    if (!selectionRange_ || !(selectionRange_->first <= t && t < selectionRange_->second)) {
        log(QStringLiteral("no gesture: the playhead is outside the selected ") + name + QStringLiteral("'s time"));
        return false;
    }
    // A little room around the box, more across than along, for thin items.
    if (!selectionRect_->adjusted(-0.12, -0.08, 0.12, 0.08).contains(point)) {
        log(QStringLiteral("no gesture: the press is outside the selected ") + name + QStringLiteral("'s box"));
        return false;
    }
    log(QStringLiteral("a gesture may begin on the selected ") + name);
    return true;
}

// The target is chosen only at the beginning; panOnCaption_ remembers it, so opening or closing
// the Captions panel midway doesn't hand a running pan to something else. The translation is
// counted from the start of the pan, not from the last step.
void PreviewGestures::previewPanned(PreviewGestureState state, QPointF d)
{
    if (state == PreviewGestureState::began) {
        if (const auto target = captionGestureTarget()) {
            panOnCaption_ = true;
            target->beginPan();
            return;
        }
    }
    if (panOnCaption_) {
        // Locks the controller directly instead of asking captionGestureTarget, which gives null
        // once the panel closes and would leave the gesture without its end.
        const auto target = captions.lock();
        if (isEnd(state)) {
            panOnCaption_ = false;
            // A pan and a pinch can run together on the captions. Each clears its own flag first,
            // and the one that finishes last ends the shared gesture.
            if (target && !pinchOnCaption_)
                target->endGesture();
        } else if (target) {
            target->moveGesture(d.x(), d.y());
        }
        return;
    }
    if (state == PreviewGestureState::began) {
        panTargetsItem_ = true;
        beginOverlayGesture();
        // No state means the gesture did not start; later moves are then ignored by the check
        // below.
        if (overlayGesture_) {
            overlayGesture_->startX = overlayGesture_->x;
            overlayGesture_->startY = overlayGesture_->y;
        }
        return;
    }
    if (isEnd(state)) {
        panTargetsItem_ = false;
        endOverlayGesture();
        return;
    }
    // The change can be closed while the finger is still down; steps after that must not touch it.
    if (!overlayGesture_ || !context_.store->isOpen(overlayGesture_->change))
        return;
    auto& s = *overlayGesture_;
    if (s.kind == Kind::clip && s.picture) {
        const ClipPicture& p = *s.picture;
        // For a clip, x and y name a point in the picture, so dragging right lowers x to bring its
        // left part into view. Dividing by the shown width turns canvas fractions into picture
        // fractions: a drag of 0.2 on a picture 2 wide at zoom 2 moves x by 0.05.
        double x = s.startX - d.x() / (p.width * s.size);
        double y = s.startY - d.y() / (p.height * s.size);
        if (p.fit == YDVideoEditModel::EditFit::fit) {
            x = std::clamp(x, 0.0, 1.0);
            y = std::clamp(y, 0.0, 1.0);
        } else {
            // Keeps a filling picture over the whole canvas. Half the canvas is 0.5 / extent of
            // the picture, so at extent 2 the point stays within 0.25 to 0.75. At extent 1 or less
            // there is no room to move and it is centred, which also keeps clamp from getting a
            // lower bound above its upper one.
            auto keep = [](double v, double extent) {
                const double m = 0.5 / extent;
                return m < 0.5 ? std::clamp(v, m, 1 - m) : 0.5;
            };
            x = keep(x, p.width * s.size);
            y = keep(y, p.height * s.size);
        }
        s.x = x;
        s.y = y;
    } else {
        // Worked out from the start and the whole translation, so a snap is not carried into the
        // next step and the item can be pulled off the centre line again.
        double x = std::clamp(s.startX + d.x(), 0.0, 1.0);
        double y = std::clamp(s.startY + d.y(), 0.0, 1.0);
        const bool snapX = std::abs(x - 0.5) < kSnapBand;
        const bool snapY = std::abs(y - 0.5) < kSnapBand;
        if (snapX)
            x = 0.5;
        if (snapY)
            y = 0.5;
        const bool snapped = snapX || snapY;
        // The feel plays only on going from unsnapped to snapped; resting on the line, or catching
        // the second axis while the first holds, stays silent.
        if (snapped != overlaySnapped_) {
            overlaySnapped_ = snapped;
            if (snapped)
                play(YDVideoEditorCore::VideoFeel::snap);
        }
        s.x = x;
        s.y = y;
    }
    stepOverlayGesture();
}

// Follows the same course as previewPanned, with its own flags, so the two can overlap and each
// finds its own target.
void PreviewGestures::previewPinched(PreviewGestureState state, double scale)
{
    if (state == PreviewGestureState::began) {
        if (const auto target = captionGestureTarget()) {
            pinchOnCaption_ = true;
            target->beginPinch();
            return;
        }
    }
    if (pinchOnCaption_) {
        const auto target = captions.lock();
        if (isEnd(state)) {
            pinchOnCaption_ = false;
            // The counterpart of the test in previewPanned: a pan still running on the captions
            // keeps the gesture open.
            if (target && !panOnCaption_)
                target->endGesture();
        } else if (target) {
            target->resizeGesture(scale);
        }
        return;
    }
    if (state == PreviewGestureState::began) {
        pinchTargetsItem_ = true;
        beginOverlayGesture();
        if (overlayGesture_)
            overlayGesture_->startSize = overlayGesture_->size;
        return;
    }
    if (isEnd(state)) {
        pinchTargetsItem_ = false;
        endOverlayGesture();
        return;
    }
    if (!overlayGesture_ || !context_.store->isOpen(overlayGesture_->change))
        return;
    auto& s = *overlayGesture_;
    const auto [low, high] = sizeLimits(s.kind);
    // The scale is relative to the pinch's beginning, hence startSize and not the current size,
    // which would compound. An image at 0.4 pinched by 3 comes to 1.2 and is held at 1.
    s.size = std::clamp(s.startSize * scale, low, high);
    stepOverlayGesture();
    showSizePill(s);
    if (s.kind == Kind::clip && context_.preview)
        context_.preview->showHud(QStringLiteral("Zoom ") + multiplierText(s.size));
}

// Resizes about the item's centre, which stays put, by how far the knob has moved from it. It uses
// the pan's item flag and has no caption branch, so it acts on the selected item alone.
void PreviewGestures::previewDraggedKnob(PreviewGestureState state, QPointF k, QPointF d)
{
    if (state == PreviewGestureState::began) {
        panTargetsItem_ = true;
        beginOverlayGesture();
        if (overlayGesture_)
            overlayGesture_->startSize = overlayGesture_->size;
        return;
    }
    if (isEnd(state)) {
        panTargetsItem_ = false;
        endOverlayGesture();
        return;
    }
    if (!overlayGesture_ || !context_.store->isOpen(overlayGesture_->change))
        return;
    auto& s = *overlayGesture_;
    const QSizeF r = renderSize();
    // Distances are taken in render pixels because the canvas is seldom square: 0.1 across and 0.1
    // down are different lengths.
    const QPointF c(r.width() * s.x, r.height() * s.y);
    const double v = std::hypot(r.width() * k.x() - c.x(), r.height() * k.y() - c.y());
    const double u = std::hypot(r.width() * (k.x() + d.x()) - c.x(), r.height() * (k.y() + d.y()) - c.y());
    // A knob on the centre gives no direction to scale along.
    if (!(v > 1))
        return;
    const auto [low, high] = sizeLimits(s.kind);
    // The size follows the ratio of the knob's distances now and at the start: from 100 to 150
    // pixels, 0.4 becomes 0.6.
    s.size = std::clamp(s.startSize * u / v, low, high);
    stepOverlayGesture();
    showSizePill(s);
}

// Selects the caption showing at the playhead without needing a press position, and never begins
// typing. Returns false, changing nothing in the selection, when the Captions panel is open or no
// line shows.
bool PreviewGestures::previewActivatedCaption()
{
    if (captionsPanelOpen())
        return false;
    const auto caption = captionAt(playhead());
    if (!caption || !context_.store)
        return false;
    dismissCaptionHint();
    stopPlayback();
    context_.store->select(EditorSelection::caption(caption->first));
    return true;
}

} // namespace YDVideoEditor
