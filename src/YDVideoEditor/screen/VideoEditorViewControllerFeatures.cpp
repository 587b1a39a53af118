// The editor screen's features: the bridge's answers for clean audio, texts and images and
// video layers, and the script, its plug-ins (safe zones, empty spots, Show cuts, unmatched
// images) and replacing a clip, made at the end of the parts, with the cuts header's place.

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/screen/VideoEditorBridge.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/panels/ClipAudioController.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/playback/PreviewPipeline.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/timeline/TimelineMedia.h"
#include "YDVideoEditor/screen/EditorCommands.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnet.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "YDVideoEditor/features/VideoLayers.h"
#include "YDVideoEditor/features/ReplaceController.h"
#include "YDVideoEditor/features/EditorFeature.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/features/ShowCutsFeature.h"
#include "YDVideoEditor/features/EmptySpotsFeature.h"
#include "YDVideoEditor/features/UnmatchedImagesFeature.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/View.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;

namespace {

// The script panel's host: the screen's apply-change, its pipeline and transport.
class ScreenScriptHost : public ScriptHost {
public:
    explicit ScreenScriptHost(VideoEditorViewController* screen) : screen(screen) {}
    // QPointer turns null when the screen is destroyed. This host is shared and may be held longer
    // than the screen, so each method tests the pointer first and answers null, false or nothing.
    QPointer<VideoEditorViewController> screen;
    PreviewPipeline* pipeline() override { return screen ? screen->pipeline() : nullptr; }
    bool applyChange(const EditorStore::Step& step, bool toStored) override
    {
        // False also stands for a screen that is gone, so a caller must not take the change as
        // made without looking at the result.
        return screen && screen->applyChange(step, toStored);
    }
    void jump(double time) override
    {
        if (screen)
            screen->seekExactlyAndRebuild(time);
    }
    void refreshTransport() override
    {
        if (screen && screen->transport())
            screen->transport()->refresh();
    }
};

// Replacing a clip: the screen's checks, its cutout states and apply-change.
class ScreenReplaceHost : public ReplaceHost {
public:
    explicit ScreenReplaceHost(VideoEditorViewController* screen) : screen(screen) {}
    QPointer<VideoEditorViewController> screen;
    std::optional<VideoLayerRefusal> videoLayerRefusal(const EditProject& proposed,
                                                       const EditProject& current) const override
    {
        // With the screen gone there is no refusal to report. Nothing gets through because of
        // that, since applyChange below returns false in the same case.
        return screen ? screen->videoLayerRefusal(proposed, current) : std::nullopt;
    }
    void checkLockedClips(const EditProject& current, const EditProject& proposed) const override
    {
        if (screen)
            screen->checkLockedClips(current, proposed);
    }
    std::optional<QString> editRefusalMessage(const std::exception_ptr& error) const override
    {
        return screen ? screen->editRefusalMessage(error) : std::nullopt;
    }
    QSet<QUuid> clipsInBackgroundRemoval() const override
    {
        QSet<QUuid> ids;
        // cutoutState is a callable that may be unset. Without it no clip can be known as busy, so
        // the set stays empty.
        if (!screen || !screen->cutoutState)
            return ids;
        // Walks the clips of the stored project and keeps those whose cutout is under way: with
        // clips A, B and C and only B under way, the result is {B}.
        for (const auto& clip : screen->store().stored().clips)
            if (isUnderWay(screen->cutoutState, clip.id))
                ids.insert(clip.id);
        return ids;
    }
    void stopPlayback() override
    {
        if (screen && screen->playback()) {
            // Cleared even when playback is already paused, since a stop time left in place would
            // otherwise still be there at the next play.
            screen->playback()->clearStopTime();
            if (screen->playback()->isPlaying())
                screen->playback()->pause();
        }
    }
    bool applyChange(const EditorStore::Step& step, bool toStored) override
    {
        return screen && screen->applyChange(step, toStored);
    }
};

// The timeline's pending-caption marks for the replacement's new takes.
class ScreenPendingCaptions : public PendingCaptionsTimeline {
public:
    explicit ScreenPendingCaptions(TimelineView* timeline) : timeline(timeline) {}
    QPointer<TimelineView> timeline;
    QSet<QUuid> pendingCaptionSources() const override { return timeline ? timeline->pendingCaptionSources : QSet<QUuid>{}; }
    // Replaces the whole set and does not merge. To add a source, read pendingCaptionSources first
    // and pass back the union.
    void showPendingCaptionSources(const QSet<QUuid>& sources) override
    {
        if (!timeline)
            return;
        // Must come first: the three calls below take no argument, so the timeline's own field is
        // the set they have to work from.
        timeline->pendingCaptionSources = sources;
        timeline->refreshPendingCaptions();
        timeline->relayout();
        timeline->refreshAccessibility();
    }
};

} // namespace

// The bridge: clean audio.
void VideoEditorViewController::Bridge::cleanedAudioChanged()
{
    if (screen && screen->pipeline_)
        screen->pipeline_->rebuild();
}

TextsAndImages* VideoEditorViewController::Bridge::texts() const
{
    // A borrowed pointer, looked up afresh on each call. It is null when the screen is gone or the
    // part is not built, and the text and image commands below then do nothing.
    return screen ? screen->textsAndImages_.get() : nullptr;
}

void VideoEditorViewController::Bridge::addText()
{
    if (texts())
        texts()->addText();
}

void VideoEditorViewController::Bridge::addImage()
{
    if (texts())
        texts()->addImage();
}

void VideoEditorViewController::Bridge::openTextPanel(const QUuid& item, bool typing)
{
    if (texts())
        texts()->openPanel(item, typing);
}

void VideoEditorViewController::Bridge::duplicateText(const QUuid& text)
{
    if (texts())
        texts()->duplicateText(text);
}

void VideoEditorViewController::Bridge::showImageSize(const QUuid& image)
{
    if (texts())
        texts()->openImagePanel(image);
}

VideoLayers* VideoEditorViewController::Bridge::videoLayers() const
{
    // The same rule as texts(): null without a screen or without the part, which turns the layer
    // commands below into no-ops. Don't keep the pointer past the call.
    return screen ? screen->videoLayers_.get() : nullptr;
}

void VideoEditorViewController::Bridge::addVideo()
{
    if (videoLayers())
        videoLayers()->addVideo();
}

void VideoEditorViewController::Bridge::splitLayer(const QUuid& layer)
{
    if (videoLayers())
        videoLayers()->split(layer);
}

void VideoEditorViewController::Bridge::showAdjust(const QUuid& layer)
{
    if (videoLayers())
        videoLayers()->openAdjust(layer);
}

void VideoEditorViewController::Bridge::startCrop(const QUuid& layer)
{
    if (videoLayers())
        videoLayers()->openCrop(layer);
}

void VideoEditorViewController::Bridge::showLayerSpeed(const QUuid& layer)
{
    if (videoLayers())
        videoLayers()->openSpeed(layer);
}

void VideoEditorViewController::Bridge::duplicateLayer(const QUuid& layer)
{
    if (videoLayers())
        videoLayers()->duplicate(layer);
}

void VideoEditorViewController::buildScriptParts()
{
    // context_ is dereferenced unchecked, so it must exist before this runs. The parts passed by
    // value below, such as textsAndImages_ and alonePlayer_, must be built by then too, because a
    // later assignment to the member would not reach the objects made here.
    const EditorContext& context = *context_;
    using F = YDVideoEditModel::VideoEditorFeatures;
    const auto features = configuration_.effectiveFeatures();
    scriptHost_ = std::make_shared<ScreenScriptHost>(this);
    script_ = std::make_shared<ScriptController>(context, sheets_.get(), takes_, textsAndImages_);
    script_->host = scriptHost_;

    EditorFeatureParts parts;
    // These getters read the member when called, not now, so a feature sees the part the screen
    // holds at that moment. Each tests alive before touching a member, because the captured this
    // would dangle once the screen is gone.
    parts.alonePlayer = [this, alive = ui::watch(this)] { return alive ? alonePlayer_.get() : nullptr; };
    parts.pipeline = [this, alive = ui::watch(this)] { return alive ? pipeline_.get() : nullptr; };
    parts.script = [this, alive = ui::watch(this)] { return alive ? script_.get() : nullptr; };
    parts.textsAndImages = [this, alive = ui::watch(this)] { return alive ? textsAndImages_.get() : nullptr; };
    parts.sheets = [this, alive = ui::watch(this)] { return alive ? sheets_.get() : nullptr; };
    // The plug-ins hear the editor's events in this order: safe zones, empty spots, show
    // cuts, unmatched images.
    if (safeZones_)
        optionalFeatures_.add(std::make_shared<SafeZoneFeature>(safeZones_));
    // Worked out on each call, so it follows the view's current size. It takes the column frames
    // in the wide layout as well. For a 390 by 844 view the guide starts at x 12, y 836, and is
    // 366 wide with no height.
    const auto bottomGuide = [this, alive = ui::watch(this)] {
        if (!alive)
            return QRectF();
        const QRectF bounds(0, 0, view()->width(), view()->height());
        return columnFrames(bounds, QMarginsF()).at(EditorLayout::Item::bottomPanelGuide);
    };
    const auto refreshTransport = [this, alive = ui::watch(this)] {
        if (alive && transport_)
            transport_->refresh();
    };
    // Both features are needed. Otherwise emptySpots_ stays null and is never added to the event
    // list.
    if (features.contains(F::emptySpots) && features.contains(F::images)) {
        auto host = std::make_shared<EmptySpotsHost>(context, parts);
        host->refreshTransport = refreshTransport;
        emptySpots_ = std::make_shared<EmptySpotsFeature>(context, host);
        emptySpots_->install(view(), toast_, bottomGuide);
        optionalFeatures_.add(emptySpots_);
    }
    if (features.contains(F::script) && features.contains(F::showCuts)) {
        showCuts_ = std::make_shared<ShowCutsFeature>(context, alonePlayer_, std::make_shared<ShowCutsHost>(context, parts));
        CutsHeaderView* header = showCuts_->header();
        header->setParent(view());
        // Qt hides a widget when its parent changes, so it has to be shown again after setParent.
        header->show();
        showCuts_->install(view(), toast_, bottomGuide);
        // A new header height moves the timeline's top, and the snapping switch is placed from
        // that top, so the whole screen is placed again and not just the header.
        showCuts_->onHeaderHeightChange = ui::guarded(this, [this] {
            placeFrames();
        });
        optionalFeatures_.add(showCuts_);
    }
    // The assignment is intended: make decides whether the feature exists, and a null result skips
    // the whole block.
    if ((noMatch_ = UnmatchedImagesFeature::make(context, parts))) {
        // The two hooks belong to this concrete host. With another kind of host they are left out,
        // but the feature is still installed and added.
        if (auto* host = dynamic_cast<UnmatchedImagesHost*>(noMatch_->host().get())) {
            host->refreshTransport = refreshTransport;
            host->inlineCaptionEditing = [this, alive = ui::watch(this)] {
                return alive && captions_ && captions_->inlineEdit().has_value();
            };
        }
        noMatch_->install(view(), toast_);
        optionalFeatures_.add(noMatch_);
    }
    replaceHost_ = std::make_shared<ScreenReplaceHost>(this);
    // Takes the timeline as it is now, so timeline_ must already be built. A timeline made later
    // would not be picked up.
    pendingCaptionsTimeline_ = std::make_shared<ScreenPendingCaptions>(timeline_);
    replace_ = std::make_shared<ReplaceController>(context, replaceHost_, pendingCaptionsTimeline_);
}

// The cuts header sits on the timeline's top and pushes the timeline down by its height.
// In the wide layout the header is hidden and its pill sits in the timeline's header row
// (hidden while the header is folded); the column layout takes the pill back.
void VideoEditorViewController::placeCutsHeader(double timelineTop)
{
    // Without the Show cuts feature the timeline keeps the full frame placeFrames has just given
    // it.
    if (!showCuts_)
        return;
    CutsHeaderView* header = showCuts_->header();
    CutsPillButton* pill = header->pill();
    if (layout_ == EditorLayout::Kind::column) {
        // True after a spell in the wide layout. The timeline's header row lets go of its views
        // first, then the pill changes parent, which hides it, and is shown again. This comes
        // before the height is asked for, so the header is measured with its pill back inside.
        if (!header->holdsPill()) {
            timelineHeader_->place(nullptr, nullptr, nullptr);
            pill->setParent(header);
            pill->show();
            header->setNeedsLayout();
        }
        const double height = showCuts_->laidHeaderHeight();
        header->setParent(view());
        ui::setFrame(header, QRectF(0, timelineTop, view()->width(), height));
        QRectF timeline = ui::frame(timeline_);
        // setTop keeps the bottom edge, so the timeline shrinks and does not slide over the
        // toolbar. With a top of 558, a bottom of 772 and a header 40 high, it runs from 598 to
        // 772, 174 high in place of 214. Running this again with the same values gives the same
        // frame.
        timeline.setTop(timelineTop + height);
        ui::setFrame(timeline_, timeline);
        // At height 0 the timeline's top has not moved, and the empty header is hidden.
        header->setVisible(height > 0);
        // Above the timeline, below the snapping switch, whose top reaches over its edge.
        header->stackUnder(magnet_->button());
    } else {
        // applyLayout already fills the row on a switch to wide. This covers a pill that is still
        // in the header, and the test keeps later placing passes from filling the row again.
        if (header->holdsPill())
            placeTimelineHeaderRow();
        pill->setVisible(!header->isFolded());
        // The pill must have left the header by now, because hiding a widget hides its children
        // too.
        header->hide();
    }
    // Last in both layouts, once the header and timeline have their frames for this pass.
    showCuts_->placePanel();
}

} // namespace YDVideoEditor
