// The editor screen's timeline: its header, snapping switch and cut pieces, the bridge's
// answers for the timeline's edits, clip gestures and gestures, and the timeline's taps
// that open the optional plug-ins' panels.

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/screen/VideoEditorBridge.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/panels/KeyframeController.h"
#include "YDVideoEditor/screen/EditorCommands.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "YDVideoEditor/features/EmptySpotPanelView.h"
#include "YDVideoEditor/features/EmptySpotsFeature.h"
#include "YDVideoEditor/script-panels/CutsHeaderView.h"
#include "YDVideoEditor/features/ShowCutsFeature.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnet.h"
#include "YDVideoEditor/timeline/CutPieceView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline/TimelineView.h"

#include "platform/ui/LifeToken.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;

void VideoEditorViewController::setUpTimelineArea()
{
    // The highlights are added only when key commands are configured.
    if (!configuration_.keyCommands.empty())
        timelineHeader_->addHoverHighlights();
    // Zoom is wired both ways: the header sets the timeline's zoom, and the timeline reports its
    // zoom back to the header. A pinch on the timeline therefore shows in the header too, provided
    // the timeline reports it.
    timelineHeader_->onZoom = ui::guarded(this, [this](double pointsPerSecond) { timeline_->setZoom(pointsPerSecond); });
    timeline_->onZoomChange = ui::guarded(this, [this](TimelineView& timeline) { timelineHeader_->update(timeline); });
    // One update by hand gives the header its first state, without waiting for a zoom change.
    timelineHeader_->update(*timeline_);

    // The magnet must exist before placeTimelineHeaderRow runs, since that method uses its button
    // without a test.
    magnet_ = std::make_shared<TimelineMagnet>(*context_);
    magnet_->setUp();
    // The button is put under the screen's view and shown explicitly: in Qt a widget given a new
    // parent is hidden until it is shown.
    magnet_->button()->setParent(view());
    magnet_->button()->show();

    // The closure holds its own copy of the theme and doesn't capture the screen, so unlike the
    // two above it needs no guard.
    timeline_->makeCutPiece = [theme = theme_](TimelineContentView& content, const QUuid& lineID) {
        return CutPieceView::make(content, lineID, theme);
    };
}

void VideoEditorViewController::placeTimelineHeaderRow()
{
    // Without the cuts feature the pill is null, and the row is placed with that null in its slot.
    QWidget* pill = showCuts_ ? showCuts_->header()->pill() : nullptr;
    timelineHeader_->place(magnet_->button(), pill, fitButton_);
}

// The bridge: timeline edits and clip gestures.
void VideoEditorViewController::Bridge::seek(double time)
{
    // The seek is the exact one, so the timeline's edits land on the time they name.
    if (screen)
        screen->seekExactly(time);
}

std::optional<VideoLayerRefusal> VideoEditorViewController::Bridge::videoLayerRefusal(const EditProject& proposed,
                                                                                      const EditProject& before) const
{
    // An empty result reads as no refusal, and that is also the answer without a screen. The order
    // matters: the proposed project comes first here, while checkLockedClips takes the earlier one
    // first.
    return screen ? screen->videoLayerRefusal(proposed, before) : std::nullopt;
}

void VideoEditorViewController::Bridge::checkLockedClips(const EditProject& before, const EditProject& proposed) const
{
    if (screen)
        screen->checkLockedClips(before, proposed);
}

void VideoEditorViewController::Bridge::showRefusal(const std::exception_ptr& error)
{
    if (screen)
        screen->showRefusal(error);
}

// The bridge: the timeline's gestures reaching other parts.
void VideoEditorViewController::Bridge::refreshTransport()
{
    if (screen && screen->transport_)
        screen->transport_->refresh();
}

void VideoEditorViewController::Bridge::seekIntoSpan(double start, double end)
{
    // A span goes to the transport and not to seekExactly, because both ends are needed to bring
    // the range into view.
    if (screen && screen->transport_)
        screen->transport_->revealRange(start, end);
}

void VideoEditorViewController::Bridge::previewFollowPlayhead(double time) { followPlayheadInPreview(time); }

void VideoEditorViewController::Bridge::dragCaptionTiming(int line, TimelineHandle edge, TimelineGesturePhase phase,
                                                          double delta)
{
    // Edge, phase and delta go on unchanged; the caption controller has to keep track of the drag
    // from one phase to the next.
    if (screen && screen->captions_)
        screen->captions_->dragTiming(line, edge, phase, delta);
}

// The bridge: the timeline's gestures reaching the panels.
void VideoEditorViewController::Bridge::applyLayerAction(const QUuid& item, TimelineLayerAction action)
{
    // Layer moves from the timeline use the same controller as the toolbar's showLayer.
    if (screen && screen->layers_)
        screen->layers_->move(item, action);
}

void VideoEditorViewController::Bridge::showTakes(const QUuid& clip)
{
    if (screen && screen->takes_)
        screen->takes_->openTakes(clip);
}

void VideoEditorViewController::Bridge::refreshKeyframes()
{
    if (screen && screen->keyframes_)
        screen->keyframes_->refresh();
}

void VideoEditorViewController::Bridge::jumpToKeyframe(double time)
{
    // The jump goes through the keyframe controller and not through the bridge's own seek, so the
    // part that owns the keyframes takes part in it.
    if (screen && screen->keyframes_)
        screen->keyframes_->seek(time);
}

void VideoEditorViewController::Bridge::stepKeyframe(bool forward)
{
    // True steps to the next keyframe, false to the previous one.
    if (screen && screen->keyframes_)
        screen->keyframes_->step(forward ? KeyframeStep::next : KeyframeStep::previous);
}

void VideoEditorViewController::didTapEmptySpot(const QUuid& lineID)
{
    // The other panel is closed before this one opens, so a tap on an empty spot never leaves the
    // cuts panel open beside it. didTapCutPiece keeps the same rule the other way round.
    if (showCuts_)
        showCuts_->closePanel();
    // The cuts panel is closed even if there is no empty-spots feature to open.
    if (emptySpots_)
        emptySpots_->open(lineID);
}

void VideoEditorViewController::didTapCutPiece(const QUuid& pieceID)
{
    // Closing comes first here too, before the piece is selected.
    if (emptySpots_)
        emptySpots_->closePanel();
    if (showCuts_)
        showCuts_->selectPiece(pieceID);
}

void VideoEditorViewController::didTapNothing()
{
    // A panel listing the spots still to fill stays; one about a single spot goes.
    if (emptySpots_) {
        // The content can be empty, so it is tested before its kind is read. With the kind spot
        // the panel closes; with another kind it stays open.
        const auto& content = emptySpots_->panel()->content();
        if (content && content->kind == EmptySpotPanelView::Content::Kind::spot)
            emptySpots_->closePanel();
    }
    // The cuts panel has no such exception and closes on every tap that hits nothing.
    if (showCuts_)
        showCuts_->closePanel();
}

} // namespace YDVideoEditor
