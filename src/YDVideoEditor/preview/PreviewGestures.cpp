/*
 * Turns taps, pans, pinches and knob drags on the preview canvas into selections and pose edits,
 * and keeps the selection box, keyframe marks, tool bar and hints in step with the store and the
 * playhead. Positions are fractions of the canvas, 0 to 1, and are scaled by the render size where
 * pixels are needed. One gesture state is shared by pan, pinch and knob: the first to begin opens
 * an interactive change in the store, steps write absolute values into it, and the last to end
 * commits it. With the Captions panel open, pans and pinches go to caption editing instead.
 * Selection boxes and caption lines are cached, so they must be refreshed after the selection or
 * the overlay tree changes.
 */
#include "YDVideoEditor/preview/PreviewGestures.h"

#include "YDVideoEditor/captions/CaptionEditing.h"
#include "YDVideoEditor/timeline-gestures/EditorGestureLog.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/screen/EditorTool.h"
#include "YDVideoEditor/captions/PreviewCaptionViews.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/screen/EditorFormatting.h"
#include "YDVideoEditor/panels/ExportProgressViews.h"
#include "YDVideoEditor/panels/KeyframeController.h"
#include "YDVideoEditor/features/TextsAndImages.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/KeyframeTarget.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/VideoLayerEdits.h"
#include "platform/player/Player.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditError;
using YDVideoEditModel::EditItemKind;
using YDVideoEditModel::EditKeyframe;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::KeyframePose;
using YDVideoEditModel::KeyframeTarget;
using YDVideoEditModel::VideoEditorFeatures;
using Kind = OverlayGestureState::Kind;

namespace {

constexpr double kSnapBand = 0.015;
// A keyframe this close to the playhead is the one a paused gesture edits.
constexpr double kSpotTolerance = 1.0 / 60;

// The keyframed item a gesture works on: its keyframes (item-relative times), start
// and base pose; none when the project lacks it.
struct Item {
    // Holds copies of the item's values, so it stays usable after the project it was read from has
    // changed or gone. That matters for the box closure in refreshSelection, which keeps one.
    Kind kind;
    double start = 0;
    double end = 0;
    KeyframePose base;
    std::vector<EditKeyframe> keyframes;
    // True for a main clip as well. It makes a gesture edit through the store on each step, and it
    // stops refreshSelection from building a moving box and a keyframe path.
    bool fillsFrame = false;
    // A video layer's keyframes are timed in its source: inPoint + (t - start) * speed.
    bool sourceTimed = false;
    // The source time at which the item's start shows. With inPoint 2, start 10 and speed 2,
    // project time 11 maps to keyframe time 2 + (11 - 10) * 2 = 4.
    double inPoint = 0;
    double speed = 1;
    // The keyframe time of project time `t`.
    double local(double t) const { return sourceTimed ? inPoint + (t - start) * speed : t - start; }
};

// Brings the four item kinds into one shape, so that gesture code need not know which list an item
// lives in. The third pose number is the size for a text and the width for an image or video
// layer. Texts and images have no opacity of their own here and get 1. A speed of zero or less is
// read as 1, so source time keeps moving forward. The result is empty when the id is not in the
// list for that kind.
std::optional<Item> findItem(const EditProject& project, Kind kind, const QUuid& id)
{
    if (kind == Kind::text) {
        for (const auto& text : project.texts)
            if (text.id == id)
                return Item{kind, text.start, text.end, {text.x, text.y, text.size, 1},
                            {text.keyframes.begin(), text.keyframes.end()}, false};
    } else if (kind == Kind::image) {
        for (const auto& image : project.images)
            if (image.id == id)
                return Item{kind, image.start, image.end, {image.x, image.y, image.width, 1},
                            {image.keyframes.begin(), image.keyframes.end()}, image.fillsFrame};
    } else if (kind == Kind::video) {
        for (const auto& video : project.videos)
            if (video.id == id)
                return Item{kind,
                            video.start,
                            video.end(),
                            {video.x, video.y, video.width, video.opacity},
                            {video.keyframes.begin(), video.keyframes.end()},
                            video.fillsFrame,
                            true,
                            video.inPoint,
                            video.speed > 0 ? video.speed : 1};
    } else if (kind == Kind::clip) {
        // A clip's keyframes are timed in its source, from where its picture starts.
        if (const auto placement = YDVideoEditModel::timeline(project).placement(id))
            return Item{kind,
                        placement->start,
                        placement->end(),
                        placement->clip.basePose(),
                        {placement->clip.keyframes.begin(), placement->clip.keyframes.end()},
                        true,
                        true,
                        placement->clip.inPoint,
                        placement->clip.speed > 0 ? placement->clip.speed : 1};
    }
    return std::nullopt;
}

// Whether the item moves by keyframes on the canvas: the keyframes feature is offered
// (and, for the main clip, framing too) and the item has some.
bool movesByKeyframes(const Item& item, const VideoEditorFeatures& features)
{
    if (!features.contains(VideoEditorFeatures::keyframes))
        return false;
    if (item.kind == Kind::clip && !features.contains(VideoEditorFeatures::framing))
        return false;
    return !item.keyframes.empty();
}

// Callers dereference the result without a check. That holds because each of the four kinds
// returns a target, so a kind added to the enum needs its own case here before a gesture can use
// it.
std::optional<KeyframeTarget> targetOf(Kind kind, const QUuid& id)
{
    switch (kind) {
    case Kind::text:
        return KeyframeTarget::text(id);
    case Kind::image:
        return KeyframeTarget::image(id);
    case Kind::video:
        return KeyframeTarget::video(id);
    case Kind::clip:
        return KeyframeTarget::clip(id);
    }
    return std::nullopt;
}

QString gestureLine(const EditorSelection& selection, const OverlayGestureState& s, const QString& phase)
{
    return QStringLiteral("a gesture on a ") + selection.logName() + QLatin1Char(' ') + phase +
           QStringLiteral(": x ") + QString::asprintf("%.3f", s.x) + QStringLiteral(", y ") +
           QString::asprintf("%.3f", s.y) + QStringLiteral(", size ") + QString::asprintf("%.3f", s.size);
}

// What a gesture moves for a selection: its text, image, video layer or main clip.
std::optional<Kind> gestureKind(const EditorSelection& selection)
{
    // Captions and an empty selection fall to the default and yield nothing. Captions are moved
    // through CaptionEditing, not through the item gesture.
    switch (selection.kind()) {
    case EditorSelection::Kind::text:
        return Kind::text;
    case EditorSelection::Kind::image:
        return Kind::image;
    case EditorSelection::Kind::video:
        return Kind::video;
    case EditorSelection::Kind::clip:
        return Kind::clip;
    default:
        return std::nullopt;
    }
}

// Cancelled and failed count as ends just like ended, so an interrupted gesture still clears its
// flags and commits the pose it had reached. Nothing here rolls an item back.
bool isEnd(PreviewGestureState state)
{
    return state == PreviewGestureState::ended || state == PreviewGestureState::cancelled ||
           state == PreviewGestureState::failed;
}

} // namespace

// Gives the picture's width and height as multiples of the canvas, before any zoom. A 1920 x 1080
// source on a 720 x 1280 canvas has side ratios 0.375 and 1.185. Fit takes the smaller, giving
// width 1 and height 0.316; otherwise the larger is taken, giving width 3.16 and height 1.
std::optional<ClipPicture> ClipPicture::make(YDVideoEditModel::EditFit fit, QSizeF source, QSizeF render)
{
    // The test is written as a negated conjunction so that NaN sizes are refused along with zero
    // and negative ones. Without it the divisions below could give infinite extents.
    if (!(source.width() > 0 && source.height() > 0 && render.width() > 0 && render.height() > 0))
        return std::nullopt;
    const double a = render.width() / source.width();
    const double b = render.height() / source.height();
    const double scale = fit == YDVideoEditModel::EditFit::fit ? std::min(a, b) : std::max(a, b);
    return ClipPicture{scale * source.width() / render.width(), scale * source.height() / render.height(), fit};
}

// The limits are in the unit of the pose's scale for each kind: a size factor for texts, a width
// for images and video layers, a zoom for the main clip. The clip's lower limit of 1 keeps a pinch
// from shrinking the picture below its fitted or filled size.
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

bool PreviewGestures::isPaused() const
{
    // A missing playback or player counts as paused, so keyframe spots and marks still work before
    // media is loaded.
    return !context_.playback || !context_.playback->player() || context_.playback->player()->rate() == 0;
}

void PreviewGestures::stopPlayback()
{
    if (!context_.playback)
        return;
    // The stop time is cleared even when the player is already paused, while pause itself is
    // called only if the player is running.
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
    // Hit testing uses the project cut down to the offered features, so an item the user is not
    // shown cannot be picked.
    const EditProject project = context_.store->project().limitedToFeatures(context_.configuration.features);
    const double t = playhead();
    const QSizeF r = renderSize();
    if (!(r.width() > 0 && r.height() > 0))
        return std::nullopt;
    // Items are walked from the back of the list, so where two boxes overlap, the one later in
    // layerItems wins.
    const auto items = project.layerItems();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // Tracks below 1 are not overlays and are skipped. An item's time is half-open: at the
        // instant one item ends and the next begins, just the next can be hit.
        if (it->track < 1 || !(it->start() <= t && t < it->end()))
            continue;
        if (const auto* text = it->kind.text()) {
            const auto frame = YDVideoEditorCore::OverlayLayerBuilder::textFrame(*text, r);
            if (!frame)
                continue;
            const KeyframePose pose = KeyframePose::interpolate({text->keyframes.begin(), text->keyframes.end()},
                                                                t - text->start, {text->x, text->y, text->size, 1});
            // The frame was measured at the text's base size, so it is scaled by the pose's share
            // of that size. With base size 1 and a pose of 2 at this time, k is 2, and a 180 px
            // wide frame on a 720 px canvas gives a box 0.5 wide. A base size of zero leaves the
            // frame unscaled.
            const double k = text->size > 0 ? pose.scale / text->size : 1.0;
            const double w = k * frame->width() / r.width();
            const double h = k * frame->height() / r.height();
            // A text is thin: presses just beside it count.
            const QRectF box = QRectF(pose.x - w / 2, pose.y - h / 2, w, h).adjusted(-0.02, -0.02, 0.02, 0.02);
            if (box.contains(p))
                return EditorSelection::text(text->id);
        } else if (const auto* image = it->kind.image()) {
            // An image that fills the frame would catch each tap on the canvas, so it is passed
            // over and cannot be picked here. The same goes for a filling video layer below.
            if (image->fillsFrame || !context_.library)
                continue;
            const auto& pictures = context_.library->overlayImages();
            const auto picture = pictures.find(image->overlay);
            // Without its loaded picture the image's proportions are unknown, so it has no box to
            // hit yet, and items further down may take the tap.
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
            // posedAt applies the keyframes for this moment before the rectangle is computed, so
            // no separate scale factor is needed as it is for texts and images. The rectangle is
            // in pixels and is then brought to canvas fractions to match the point.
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
    const auto captionEditing = captions.lock();
    // The tap that closes an inline edit is used up by it: it neither selects anything nor toggles
    // playback.
    if (captionEditing && captionEditing->inlineEdit()) {
        captionEditing->finishInlineEdit();
        return;
    }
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
        // A selected main clip is not in this list, so a tap on empty canvas leaves it selected
        // and toggles playback.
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
    // This must be read before the select below, after which the selection would equal the pick
    // each time and a first tap would act as a second one.
    const bool again = store.selection() == *pick;
    // Playback stops for a caption so the chosen line stays under the playhead. Picking a text,
    // image or video layer does not stop it.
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

bool PreviewGestures::sheetCoversPreview() const
{
    const auto host = host_.lock();
    const EditorSheetHost* sheets = host ? host->sheets() : nullptr;
    return sheets && sheets->bottomCover() > 0;
}

// Returns a strong pointer, so the caption editor lives through the call that uses it. It is null
// unless the panel is open and caption placement is offered, and null sends the gesture on to the
// selected item.
std::shared_ptr<CaptionEditing> PreviewGestures::captionGestureTarget() const
{
    auto target = captions.lock();
    if (!target || !target->previewState() || !isVisible(VideoEditorFeatures::captionPlacement))
        return nullptr;
    return target;
}

// Decides from cached state whether a press may become a gesture, and logs the reason either way.
// The open Captions panel is checked first because captions then take the gesture wherever the
// press lands. A main clip without keyframes is refused for lack of a box, since refreshSelection
// gives it none.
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

// The offset `d` is the whole movement since this pan began, not the part since the last call:
// each step adds it to the start position, so rounding, snapping and clamping do not pile up.
void PreviewGestures::previewPanned(PreviewGestureState state, QPointF d)
{
    if (state == PreviewGestureState::began) {
        if (const auto target = captionGestureTarget()) {
            // The route is fixed when the pan begins. Later states follow this flag, so closing
            // the Captions panel in mid-gesture does not hand the rest of the pan to an item that
            // never got a beginning.
            panOnCaption_ = true;
            target->beginPan();
            return;
        }
    }
    if (panOnCaption_) {
        const auto target = captions.lock();
        if (isEnd(state)) {
            panOnCaption_ = false;
            // Pan and pinch share one caption gesture, so it is ended by whichever of the two
            // finishes last. The flag above is cleared first, so that the pinch's own end sees
            // this pan as done.
            if (target && !pinchOnCaption_)
                target->endGesture();
        } else if (target) {
            target->moveGesture(d.x(), d.y());
        }
        return;
    }
    if (state == PreviewGestureState::began) {
        // The flag marks the pan as a holder of the shared gesture, and endOverlayGesture waits
        // until both flags are down. It is set even if nothing can be moved, so a refusal also
        // lasts until the fingers lift.
        panTargetsItem_ = true;
        beginOverlayGesture();
        // A pan may join a gesture that a pinch already started, in which case the begin above
        // returns early. The start is therefore taken from the current position: if an earlier pan
        // had moved the item from 0.5 to 0.6, this one counts from 0.6 and the item does not jump.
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
    // The interactive change can be closed elsewhere while fingers are still down. Further steps
    // are then dropped, and the end of the gesture brings the display back to the store's state.
    if (!overlayGesture_ || !context_.store->isOpen(overlayGesture_->change))
        return;
    auto& s = *overlayGesture_;
    if (s.kind == Kind::clip && s.picture) {
        const ClipPicture& p = *s.picture;
        // For a main clip x and y name the point of the picture that sits at the canvas centre, so
        // dragging right lowers x. The offset is divided by the picture's current extent to turn
        // canvas fractions into picture fractions: with width 1 and zoom 2, a drag of 0.2 moves x
        // from 0.5 to 0.4.
        double x = s.startX - d.x() / (p.width * s.size);
        double y = s.startY - d.y() / (p.height * s.size);
        if (p.fit == YDVideoEditModel::EditFit::fit) {
            x = std::clamp(x, 0.0, 1.0);
            y = std::clamp(y, 0.0, 1.0);
        } else {
            auto keep = [](double v, double extent) {
                // Half the canvas measured in picture fractions, which is how near the centre
                // point may come to the picture's edge without showing a gap. An extent of 2 gives
                // 0.25, so v stays within 0.25 to 0.75. At an extent of 1 or less there is no room
                // to move and the picture is centred, which also keeps clamp from getting a low
                // bound above its high one.
                const double m = 0.5 / extent;
                return m < 0.5 ? std::clamp(v, m, 1 - m) : 0.5;
            };
            x = keep(x, p.width * s.size);
            y = keep(y, p.height * s.size);
        }
        s.x = x;
        s.y = y;
    } else {
        // The item's centre is held on the canvas, though its edges may hang over.
        double x = std::clamp(s.startX + d.x(), 0.0, 1.0);
        double y = std::clamp(s.startY + d.y(), 0.0, 1.0);
        // Both tests use the unsnapped position, so an item stuck to the centre comes loose once
        // the finger has gone past the band.
        const bool snapX = std::abs(x - 0.5) < kSnapBand;
        const bool snapY = std::abs(y - 0.5) < kSnapBand;
        if (snapX)
            x = 0.5;
        if (snapY)
            y = 0.5;
        const bool snapped = snapX || snapY;
        // The snap is felt only on the change from free to snapped. Staying in the band, or going
        // straight from one axis to the other, does not play it again.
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

// The scale is relative to this pinch's own start, so it multiplies startSize, which is taken anew
// when the pinch begins. Routing, flags and the shared ending mirror those of the pan.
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
    // The product is clamped, not the scale: a video layer at 0.4 pinched by 3 would reach 1.2 and
    // stops at 1. Pinching back resizes it again as soon as the product is under 1.
    s.size = std::clamp(s.startSize * scale, low, high);
    stepOverlayGesture();
    showSizePill(s);
    if (s.kind == Kind::clip && context_.preview)
        context_.preview->showHud(QStringLiteral("Zoom ") + multiplierText(s.size));
}

// `k` is where the knob was when the drag began and `d` the movement since. The drag changes the
// size about the item's centre and leaves the position alone.
void PreviewGestures::previewDraggedKnob(PreviewGestureState state, QPointF k, QPointF d)
{
    if (state == PreviewGestureState::began) {
        // A knob drag holds the gesture through the pan's flag, so the same ending rule covers it.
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
    const QPointF c(r.width() * s.x, r.height() * s.y);
    // Distances are taken in pixels because a fraction of the width and one of the height differ
    // in length on a canvas that is not square. The size follows the ratio of the distances: a
    // knob 100 px from the centre dragged out to 150 px makes the item 1.5 times its starting
    // size.
    const double v = std::hypot(r.width() * k.x() - c.x(), r.height() * k.y() - c.y());
    const double u = std::hypot(r.width() * (k.x() + d.x()) - c.x(), r.height() * (k.y() + d.y()) - c.y());
    // A knob on the centre gives no direction to scale along.
    if (!(v > 1))
        return;
    const auto [low, high] = sizeLimits(s.kind);
    s.size = std::clamp(s.startSize * u / v, low, high);
    stepOverlayGesture();
    showSizePill(s);
}

// The result says whether a caption was there to select. Playback stops before the selection so
// that the line just reached stays on screen. While the Captions panel is open nothing is done.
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

// MARK: The item gesture

std::optional<KeyframeMark> PreviewGestures::keyframeSpot(const KeyframeTarget& target, double t) const
{
    // Only while paused: the keyframe nearest the playhead, within five timeline points
    // (a frame at 60 fps at least).
    if (!isPaused())
        return std::nullopt;
    const auto marks = KeyframeController::marks(target, context_.store->project());
    if (marks.empty())
        return std::nullopt;
    std::size_t nearest = 0;
    // The comparison is strict, so of two marks equally far from the playhead the earlier in the
    // list is taken.
    for (std::size_t i = 1; i < marks.size(); ++i)
        if (std::abs(marks[i].time - t) < std::abs(marks[nearest].time - t))
            nearest = i;
    const double pointsPerSecond = context_.timeline ? context_.timeline->pointsPerSecond : 0;
    // The reach shrinks as the timeline is zoomed in, down to a floor. At 50 points per second it
    // is 5 / 50 = 0.1 s; at 600 it would be 0.0083 s, so the floor of 1/60 s applies. Without a
    // timeline the floor is used.
    const double reach = pointsPerSecond > 0 ? std::max(5 / pointsPerSecond, kSpotTolerance) : kSpotTolerance;
    if (std::abs(marks[nearest].time - t) > reach)
        return std::nullopt;
    return marks[nearest];
}

bool PreviewGestures::isComposited(const QUuid& id) const
{
    // The answer depends on the project as it is shown, so features that are not offered are taken
    // out before asking.
    const EditProject shown = context_.store->project().limitedToFeatures(context_.configuration.features);
    const auto item = shown.layerItem(id);
    return item && YDVideoEditorCore::isComposited(*item, shown);
}

// Opens the store's interactive change and settles what the gesture edits: the item's own pose, an
// existing keyframe or a new one. When nothing can move, overlayGesture_ stays empty and later
// steps do nothing.
void PreviewGestures::beginOverlayGesture()
{
    // The second of two simultaneous gestures joins the state the first has set up. A refused
    // gesture is not tried again until all fingers are lifted, so the refusal is reported once
    // even if a pan and a pinch both begin.
    if (overlayGesture_ || refusesGesture_)
        return;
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
    if (item && item->kind == Kind::clip) {
        if (movesByKeyframes(*item, context_.configuration.features) && context_.library) {
            const auto placement = YDVideoEditModel::timeline(project).placement(selection.id());
            const auto& sources = context_.library->sources();
            const auto source = placement ? sources.find(placement->clip.source) : sources.end();
            if (source != sources.end())
                picture = ClipPicture::make(placement->clip.fit, source->second.orientedSize(), renderSize());
        }
        // Without the picture's extents a drag could not be turned into picture fractions, so a
        // clip whose source is not loaded, or that has no keyframes, is treated as nothing to
        // move.
        if (!picture)
            item.reset();
    }

    if (!item) {
        log(QStringLiteral("the gesture moves nothing: selected is ") + selection.logName() +
            QStringLiteral(", and a clip moves only by its keyframes"));
        // The change was opened before it was known that nothing moves, so it is closed here; left
        // open, it would outlive the gesture.
        if (store.isOpen(change))
            store.commitInteractiveChange();
        return;
    }

    KeyframePose start = item->base;
    std::optional<KeyframeGesture> keyframe;
    if (movesByKeyframes(*item, context_.configuration.features)) {
        const auto spot = keyframeSpot(*targetOf(*kind, selection.id()), t);
        // On a keyframe, the gesture edits that one, starting from its stored pose. The index
        // comes from the marks, a separate list, so it is checked against the item's own keyframes
        // before use.
        if (spot && spot->index >= 0 && spot->index < int(item->keyframes.size())) {
            const EditKeyframe& k = item->keyframes[std::size_t(spot->index)];
            start = {k.x, k.y, k.scale, k.opacity};
            keyframe = KeyframeGesture{spot->index, store.features()};
        } else if (!spot && int(item->keyframes.size()) < kMaximumKeyframes) {
            // Between keyframes a new one is added at the playhead. It starts from the
            // interpolated pose, which is where the item shows at this moment, so nothing jumps on
            // the first step. The insert keeps project time; the pose is looked up in the item's
            // keyframe time.
            start = KeyframePose::interpolate(item->keyframes, item->local(t), item->base);
            keyframe = KeyframeGesture{KeyframeGesture::Insert{t}, store.features()};
        } else {
            log(QStringLiteral("the gesture moves nothing: the item has no room for another keyframe"));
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
    // layerSize is the size the held layer's picture was drawn at. It starts equal to the
    // gesture's size, which makes the first layer scale 1.
    s.startSize = s.size = s.layerSize = start.scale;
    s.keyframe = keyframe;
    // Keyframe edits, pictures that fill the frame and items the compositor draws into
    // the picture go through the store on each step; a plain overlay drawn as a layer of
    // its own moves that layer until the commit.
    s.editsLive = keyframe.has_value() || item->fillsFrame || isComposited(s.id);
    overlayGesture_ = s;
    log(gestureLine(selection, s, QStringLiteral("began")));
    // Cleared for each new gesture, so an item that already sits on the centre line gives the snap
    // feel on its first step.
    overlaySnapped_ = false;
    // The gesture state is set by now, so this refresh draws the marks without their instruction
    // pill.
    if (keyframe)
        refreshKeyframeMarks(t);
}

// Builds the edited project from a start project and the gesture's absolute pose, touching neither
// the store nor the gesture. The same function therefore serves the live steps, the held steps and
// the final layer replacement. It throws EditError when the item cannot be found or has no such
// keyframe.
EditProject PreviewGestures::applyGesture(const OverlayGestureState& s, const EditProject& start)
{
    EditProject project = start;
    // An item that fills the frame ignores its own position and width, so that setting is turned
    // off for images and, below, for video layers before the pose is written.
    if (s.kind == Kind::image)
        project = YDVideoEditModel::updateImage(project, s.id, [](auto& image) { image.fillsFrame = false; });
    if (s.kind == Kind::video) {
        const auto layer = std::find_if(project.videos.begin(), project.videos.end(),
                                        [&](const auto& v) { return v.id == s.id; });
        if (layer != project.videos.end() && layer->fillsFrame)
            project = YDVideoEditModel::setVideoLayerFillsFrame(project, s.id, false);
    }
    if (!s.keyframe) {
        if (s.kind == Kind::text || s.kind == Kind::image) {
            project = YDVideoEditModel::moveOverlay(project, s.id, s.x, s.y);
            return YDVideoEditModel::resizeOverlay(project, s.id, s.size);
        }
        if (s.kind == Kind::video)
            return YDVideoEditModel::setVideoLayerFrame(project, s.id, s.x, s.y, s.size);
        // A main clip without a keyframe has no pose to write. beginOverlayGesture does not start
        // such a gesture, so this guards against a state built in some other way.
        throw EditError::unknownItem(s.id);
    }
    const KeyframeTarget target = *targetOf(s.kind, s.id);
    int index = 0;
    if (const auto* edit = std::get_if<int>(&s.keyframe->edit)) {
        index = *edit;
    } else {
        const double time = std::get<KeyframeGesture::Insert>(s.keyframe->edit).time;
        project = project.setKeyframe(target, time, s.keyframe->features);
        const auto item = findItem(project, s.kind, s.id);
        if (!item || item->keyframes.empty())
            throw EditError::unknownItem(s.id);
        // The insert gives back a project, not an index, so the new keyframe is found as the one
        // nearest the requested time. The time is converted first because a video layer's or
        // clip's keyframes are stored in source time, and comparing with project time could choose
        // the wrong one.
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
    const auto item = findItem(project, s.kind, s.id);
    if (!item || index < 0 || index >= int(item->keyframes.size()))
        throw EditError::unknownItem(s.id);
    // The gesture state carries no opacity, so the keyframe's own is read back and written again:
    // a keyframe at 0.5 opacity keeps it while being moved or resized.
    const double opacity = item->keyframes[std::size_t(index)].opacity;
    return project.setKeyframePose(target, index, KeyframePose{s.x, s.y, s.size, opacity});
}

void PreviewGestures::stepOverlayGesture()
{
    if (!overlayGesture_)
        return;
    // The step captures this copy by value, so the store can run it after the gesture state has
    // changed or been cleared.
    const OverlayGestureState s = *overlayGesture_;
    EditorStore& store = *context_.store;
    const auto step = [s](const EditProject& project) { return applyGesture(s, project); };
    if (s.editsLive) {
        store.updateInteractiveChange(s.change, step);
        // The box as the store's change left it (the screen refreshes the selection).
        if (auto* preview = context_.preview.data(); preview && selectionRect_ &&
                                                      preview->selectionRect() != selectionRect_)
            preview->setSelectionRect(selectionRect_);
        return;
    }
    // For an overlay with a layer of its own the store is handed the step to hold, while the two
    // calls below show the result by changing the layer directly.
    if (store.isOpen(s.change))
        store.holdStep(s.change, step);
    // The redraw comes first because it may replace the layer's frame and layerSize, from which
    // the move then works out its scale and offset. Both get the live state, not the copy, so that
    // the new layerSize and drawing time are kept for the next step.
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
    // Without playback there is no media clock, and infinity makes the time test below pass, so
    // the text is redrawn on each step that changes its size.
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
    // Only this copy gets the new size; the text in the store stays as it was until the commit.
    YDVideoEditModel::EditText resized = *text;
    resized.size = s.size;
    YDVideoEditorCore::TextPicture picture = YDVideoEditorCore::OverlayLayerBuilder::textPicture(resized, renderSize(), 1);
    if (!picture.image)
        return;
    // The centre is kept while the frame takes the new picture's size, because moveHeldLayer
    // measures its offset from the frame's centre. If it shifted, a frame of another size would
    // still be placed right, but other readers of the frame would see it wander.
    const QPointF centre = layer->frame.center();
    layer->contents = std::move(*picture.image);
    layer->frame = QRectF(centre.x() - picture.width / 2, centre.y() - picture.height / 2, picture.width,
                          picture.height);
    s.layerSize = s.size;
    // An infinite clock is stored as 0, which keeps drawnAt finite for later subtractions.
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
    // The layer's picture is stretched only by what has changed since it was drawn: drawn at 1 and
    // pinched to 1.5 it is scaled by 1.5, and after a redraw at 1.5 the scale is back to 1.
    const double scale = s.layerSize > 0 ? s.size / s.layerSize : 1;
    layer->transform.scale = scale;
    // The offset runs from the frame's centre to the wanted centre in pixels. On a 720 px wide
    // canvas, x 0.5 with the frame centred at 180 gives 360 - 180 = 180. It is set, not added, so
    // repeated steps do not build up.
    layer->transform.tx = r.width() * s.x - layer->frame.center().x();
    layer->transform.ty = r.height() * s.y - layer->frame.center().y();
    preview->overlaysChanged();
    if (!(r.width() > 0 && r.height() > 0))
        return;
    // The selection box is worked out from the same centre and scale as the layer, since the store
    // does not refresh it during a held gesture.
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

void PreviewGestures::endOverlayGesture()
{
    // While a pan or knob drag and a pinch overlap, the first to end returns here and the other
    // carries on with the same change, so both become one commit.
    if (panTargetsItem_ || pinchTargetsItem_)
        return;
    refusesGesture_ = false;
    if (!overlayGesture_)
        return;
    // The state is copied and then cleared before any refresh, because followPlayhead leaves the
    // box alone and refreshKeyframeMarks hides its pill as long as a gesture is set.
    const OverlayGestureState s = *overlayGesture_;
    log(gestureLine(context_.store->selection(), s, QStringLiteral("ended")));
    overlayGesture_.reset();
    if (context_.preview) {
        context_.preview->setSizePillText(std::nullopt);
        if (s.kind == Kind::clip)
            context_.preview->scheduleHudHide();
    }
    EditorStore& store = *context_.store;
    const auto host = host_.lock();
    if (s.editsLive) {
        if (store.isOpen(s.change))
            store.commitInteractiveChange();
        refreshSelection();
        return;
    }
    // If the change was closed elsewhere, there is nothing left to commit, yet the layer still
    // stands where the fingers put it. The rebuild puts it back where the project has it.
    if (!store.isOpen(s.change)) {
        if (host)
            host->rebuildOverlays();
        refreshSelection();
        return;
    }
    try {
        const EditProject result = applyGesture(s, store.project());
        // The single layer is replaced before the commit, with the project cut down to the offered
        // features so that it matches what the preview shows. An unchanged result needs no new
        // layer.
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

// MARK: Selection box and keyframe marks

void PreviewGestures::refreshSelection()
{
    // Everything derived from the selection is cleared first, so a selection whose item is gone or
    // whose media is not loaded ends up with no box, and not with the last one.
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
    // Turns a pixel frame into canvas fractions. It divides by the render size, so the branches
    // that call it first check that both sides are above zero.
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
        if (const auto item = findItem(project, Kind::clip, selection.id());
            item && movesByKeyframes(*item, context_.configuration.features)) {
            // The clip gets a fixed box and neither a moving box nor a keyframe path. Its x and y
            // are points in the picture, not on the canvas, so they could not be drawn as
            // positions.
            selectionRect_ = QRectF(0, 0, 1, 1);
            selectionRange_ = std::make_pair(item->start, item->end);
        }
    }
    // The index is checked against the cached lines because the selection can name a line that a
    // rebuild has since removed.
    if (selection.kind() == EditorSelection::Kind::caption && selection.captionIndex() >= 0 &&
        std::size_t(selection.captionIndex()) < treeCaptions_.size()) {
        if (const auto rect = captionRect(selection.captionIndex())) {
            const auto& line = treeCaptions_[std::size_t(selection.captionIndex())];
            selectionRect_ = rect;
            selectionRange_ = std::make_pair(line.start, line.end);
        }
    }
    if (kind && frame) {
        // The lookup is not tested for empty: a frame is set only after this id was found in the
        // same project and the same list.
        const auto item = findItem(project, *kind, selection.id());
        selectionRect_ = frame;
        selectionRange_ = std::make_pair(item->start, item->end);
        if (keyframesOffered && !item->keyframes.empty() && !item->fillsFrame) {
            const QSizeF size = frame->size();
            const Item moving = *item;
            // The closure owns copies of the item and its base size, so it stays valid until the
            // next refresh whatever happens to the project. It scales the base box by the pose's
            // share of the base scale: base 0.4 with a pose of 0.8 doubles both sides.
            movingSelection_ = [moving, size](double t) {
                const KeyframePose pose = KeyframePose::interpolate(moving.keyframes, moving.local(t), moving.base);
                const double k = moving.base.scale > 0 ? pose.scale / moving.base.scale : 1.0;
                return QRectF(pose.x - k * size.width() / 2, pose.y - k * size.height() / 2, k * size.width(),
                              k * size.height());
            };
            for (std::size_t i = 0; i < item->keyframes.size(); ++i)
                keyframePath_.emplace_back(int(i), QPointF(item->keyframes[i].x, item->keyframes[i].y));
        }
    }
    if (preview)
        preview->layoutSelection();
    if (selection.kind() != EditorSelection::Kind::none)
        dismissCaptionHint();
    // The order of these last calls counts: the box, range and path are complete by now, and
    // followPlayhead, coming last, hands them to the preview for the current time.
    refreshSelectionBar();
    refreshVideoHint();
    followPlayhead(playhead());
}

bool PreviewGestures::selectedVideoHasKeyframes(const QUuid& id) const
{
    if (!context_.configuration.features.contains(VideoEditorFeatures::keyframes))
        return false;
    const auto item = findItem(context_.store->project(), Kind::video, id);
    return item && !item->keyframes.empty();
}

// Moves the hint from unseen to showing, at most once for this object. A video layer with
// keyframes is passed over and leaves the hint unseen, since it gets the keyframe pill's
// instructions instead.
void PreviewGestures::offerVideoHint()
{
    const EditorSelection& selection = context_.store->selection();
    if (videoHint_ != VideoHintPhase::unseen || selection.kind() != EditorSelection::Kind::video
        || selectedVideoHasKeyframes(selection.id()))
        return;
    videoHint_ = VideoHintPhase::showing;
    // The layer is remembered so that selecting another one, or adding keyframes to this one,
    // takes the hint down in refreshVideoHint.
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

// Brings everything that depends on time up to date for playhead time `t`. refreshSelection ends
// with it, and the cached selection must be current before it runs.
void PreviewGestures::followPlayhead(double t)
{
    refreshCaptionHint(t);
    if (movingSelection_)
        selectionRect_ = movingSelection_(t);
    refreshKeyframeMarks(t);
    auto* preview = context_.preview.data();
    // During a gesture the box belongs to stepOverlayGesture and moveHeldLayer; setting it here
    // too would pull it away from the moving item.
    if (overlayGesture_ || !preview)
        return;
    // The range is half-open, as in hit testing, so the box disappears exactly at the item's end
    // time.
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
    // Marks show only while paused, with the playhead inside the item's time and the item movable
    // by keyframes. In all other cases they are removed, which also clears marks left by an
    // earlier selection.
    if (!isPaused() || !item || !movesByKeyframes(*item, context_.configuration.features) || !selectionRange_ ||
        !(selectionRange_->first <= t && t < selectionRange_->second)) {
        preview->setKeyframes(std::nullopt);
        return;
    }
    const auto spot = keyframeSpot(*targetOf(*kind, selection.id()), t);
    PreviewKeyframes marks;
    for (std::size_t i = 0; i < keyframePath_.size(); ++i) {
        marks.path.push_back(keyframePath_[i].second);
        // The spot carries a keyframe index while the preview wants a place in the path, so the
        // two are matched here. For a main clip the path is empty and no entry is current, though
        // isOnKeyframe can still be true.
        if (spot && keyframePath_[i].first == spot->index)
            marks.current = int(i);
    }
    marks.isOnKeyframe = spot.has_value();
    marks.framesCanvas = *kind == Kind::clip;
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
    // The tool list stays empty unless a caption is selected, no sheet covers the preview and no
    // line is being typed. The empty list is passed on too, which takes away the tools of an
    // earlier caption.
    if (const auto target = captions.lock(); target && selection.kind() == EditorSelection::Kind::caption &&
                                             !(sheets && sheets->bottomCover() > 0) && !target->inlineEdit())
        tools = target->captionTools(selection.captionIndex(), QStringLiteral("Edit"));
    // Layout runs only when the tools really changed, so frequent refreshes cost little.
    if (preview->selectionBar()->setTools(std::move(tools)))
        preview->layoutCaptionParts();
}

std::optional<QRectF> PreviewGestures::captionRect(int index) const
{
    const QSizeF r = renderSize();
    auto* preview = context_.preview.data();
    if (!preview || !(r.width() > 0) || !(r.height() > 0))
        return std::nullopt;
    const layers::LayerPtr layer = preview->overlayLayer(QStringLiteral("caption-") + QString::number(index));
    if (!layer)
        return std::nullopt;
    const QRectF f = layer->frame;
    return QRectF(f.x() / r.width(), f.y() / r.height(), f.width() / r.width(), f.height() / r.height());
}

std::optional<std::pair<int, QRectF>> PreviewGestures::captionAt(double t)
{
    const auto shows = [&](int index) {
        const auto& line = treeCaptions_[std::size_t(index)];
        return line.start <= t && t < line.end;
    };
    // The last answer is reused while its line still covers `t`, which saves a layer lookup as the
    // playhead moves. Its rectangle is as old as that first lookup, so overlaysRebuilt has to drop
    // it.
    if (lastShown_ && lastShown_->first >= 0 && std::size_t(lastShown_->first) < treeCaptions_.size() &&
        shows(lastShown_->first))
        return lastShown_;
    for (int index = 0; index < int(treeCaptions_.size()); ++index) {
        if (!shows(index))
            continue;
        const auto rect = captionRect(index);
        // The first line covering `t` decides. If its layer is not in the tree, the answer is
        // none, and later lines that overlap it are not tried.
        if (!rect)
            return std::nullopt;
        lastShown_ = std::pair{index, *rect};
        return lastShown_;
    }
    return std::nullopt;
}

void PreviewGestures::dismissCaptionHint()
{
    // Only a hint that is showing is used up. One that has not appeared yet stays unseen and can
    // still be shown later.
    if (captionHint_ == CaptionHintPhase::showing)
        captionHint_ = CaptionHintPhase::gone;
    auto* preview = context_.preview.data();
    if (preview && preview->captionHintRect()) {
        preview->setCaptionHintRect(std::nullopt);
        preview->layoutCaptionParts();
    }
}

void PreviewGestures::refreshCaptionHint(double t)
{
    auto* preview = context_.preview.data();
    if (!preview || !context_.store)
        return;
    // With the Captions panel open or a line being typed, no caption counts as shown.
    const bool inlineEdit = inlineEditRuns();
    const auto caption = captionsPanelOpen() || inlineEdit ? std::nullopt : captionAt(t);
    std::optional<PreviewCaption> shown;
    if (caption)
        shown = PreviewCaption{caption->second,
                               YDVideoEditModel::TimelineWord::joinedText(treeCaptions_[std::size_t(caption->first)].words)};
    // Set on each call, even with no caption, so the preview drops the words of a line that has
    // ended.
    preview->setShownCaption(shown);
    const auto& configuration = context_.configuration;
    const bool show = isPaused() && caption && context_.store->selection().kind() == EditorSelection::Kind::none &&
                      isVisible(VideoEditorFeatures::wordStyles) && !sheetCoversPreview() && !inlineEdit;
    // The stored flag is read once, on the first refresh, and the phase is kept in memory from
    // then on. Without a defaults store the hint counts as unseen.
    if (!captionHint_) {
        const bool seen = configuration.defaults &&
                          configuration.defaults->value<bool>(QStringLiteral("YDVideoEditor.captionTapHintShown"))
                              .value_or(false);
        captionHint_ = seen ? CaptionHintPhase::gone : CaptionHintPhase::unseen;
    }
    if (show && captionHint_ == CaptionHintPhase::unseen) {
        // Written the moment it first shows, so the hint shows in one editor at most.
        if (configuration.defaults) {
            // A failed write is ignored: the hint still shows now, and its in-memory phase keeps
            // it from starting again in this editor.
            try {
                configuration.defaults->set(QStringLiteral("YDVideoEditor.captionTapHintShown"), true);
            } catch (const std::exception&) {
            }
        }
        captionHint_ = CaptionHintPhase::showing;
    }
    if (show && captionHint_ == CaptionHintPhase::showing) {
        // `show` includes the test for a caption, so the dereference holds. The comparison avoids
        // a new layout on refreshes where the line has not moved.
        if (preview->captionHintRect() != caption->second) {
            preview->setCaptionHintRect(caption->second);
            preview->layoutCaptionParts();
        }
    } else if (preview->captionHintRect()) {
        preview->setCaptionHintRect(std::nullopt);
        preview->layoutCaptionParts();
    }
}

// To be called after the overlay tree has been rebuilt, since caption boxes are read from its
// layers. keepCaptions leaves the cached lines as they are; otherwise they are made anew, or
// emptied when captions are off.
void PreviewGestures::overlaysRebuilt(const EditProject& project, bool keepCaptions)
{
    if (!keepCaptions)
        treeCaptions_ = project.captions.enabled ? YDVideoEditModel::captionLines(project)
                                                 : std::vector<YDVideoEditModel::CaptionLine>{};
    lastShown_.reset();
    // A selected caption takes its box from the new tree, so the whole selection is refreshed.
    // That already updates the bar and the caption hint, hence the return.
    if (context_.store && context_.store->selection().kind() == EditorSelection::Kind::caption) {
        refreshSelection();
        return;
    }
    refreshSelectionBar();
    refreshCaptionHint(playhead());
}

} // namespace YDVideoEditor
