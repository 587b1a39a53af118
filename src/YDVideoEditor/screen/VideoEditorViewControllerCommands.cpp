// The editor screen's commands: the bridge's answers for the commands part and what the
// commands drive (zoom, the playhead, panels, safe zones, Show cuts, selection, playback),
// and the screen's own undo, redo, command runs, feedback and re-cut.

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "YDVideoEditor/screen/VideoEditorBridge.h"
#include "YDVideoEditor/features/AudioCleaning.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/screen/EditorCommands.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/runtime/ThreadSafety.h"
#include "YDVideoEditor/features/VideoLayers.h"
#include "YDVideoEditor/features/ShowCutsFeature.h"
#include "platform/ui/Traits.h"
#include "platform/ui/View.h"

namespace YDVideoEditor {

using YDVideoEditorCore::VideoFeel;

// The bridge: commands.
bool VideoEditorViewController::Bridge::hasOpened() const { return screen && screen->hasOpened_; }

bool VideoEditorViewController::Bridge::isFindingOriginals() const
{
    return screen && screen->findingOriginals_.has_value();
}

EditorTopBar* VideoEditorViewController::Bridge::topBar() { return screen ? screen->topBar_ : nullptr; }

void VideoEditorViewController::Bridge::startExport()
{
    if (screen)
        screen->openExport();
}

std::vector<QWidget*> VideoEditorViewController::Bridge::keyViews() const
{
    std::vector<QWidget*> views;
    if (!screen)
        return views;
    views.push_back(screen->view());
    for (ui::ViewController* c = screen->presentedViewController(); c; c = c->presentedViewController())
        views.push_back(c->view());
    return views;
}

ui::ViewController* VideoEditorViewController::Bridge::presentedViewController() const
{
    return screen ? screen->presentedViewController() : nullptr;
}

// The bridge: what the commands drive.
TimelineView* VideoEditorViewController::Bridge::timeline() const { return screen ? screen->timeline_ : nullptr; }

double VideoEditorViewController::Bridge::pointsPerSecond() const
{
    return timeline() ? timeline()->pointsPerSecond : 0;
}

bool VideoEditorViewController::Bridge::canZoomOut() const { return timeline() && timeline()->canZoomOut(); }

void VideoEditorViewController::Bridge::setZoom(double pointsPerSecond)
{
    if (timeline())
        timeline()->setZoom(pointsPerSecond);
}

double VideoEditorViewController::Bridge::playheadTime() const { return timeline() ? timeline()->playheadTime() : 0; }

void VideoEditorViewController::Bridge::setPlayheadTime(double seconds)
{
    if (timeline())
        timeline()->setPlayheadTime(seconds);
}

bool VideoEditorViewController::Bridge::hasActivePanel() const
{
    return screen && screen->sheets_ && screen->sheets_->activePanel();
}

void VideoEditorViewController::Bridge::closeActivePanel()
{
    if (hasActivePanel())
        screen->sheets_->closeActivePanel();
}

bool VideoEditorViewController::Bridge::hasSafeZones() const { return screen && screen->safeZones_; }

std::optional<YDVideoEditModel::SafeZone::Platform> VideoEditorViewController::Bridge::safeZonePlatform() const
{
    return screen ? YDVideoEditorCore::SafeZoneSetting(screen->configuration_.defaults).read() : std::nullopt;
}

void VideoEditorViewController::Bridge::chooseSafeZone(std::optional<YDVideoEditModel::SafeZone::Platform> platform)
{
    if (!screen || !screen->safeZones_)
        return;
    YDVideoEditorCore::SafeZoneSetting(screen->configuration_.defaults).write(platform);
    if (platform) {
        screen->safeZones_->announceChoice(platform);
        return;
    }
    screen->safeZones_->refresh();
    if (screen->toast_)
        screen->toast_->show(QStringLiteral("Safe zone off"),
                             screen->theme_.image(EditorIcon::safeZoneOff, 14,
                                                  QStringLiteral("rectangle.portrait.slash"),
                                                  ui::SymbolWeight::regular));
}

ShowCutsFeature* VideoEditorViewController::Bridge::cuts() const { return screen ? screen->showCuts_.get() : nullptr; }

bool VideoEditorViewController::Bridge::hasShowCuts() const { return cuts(); }

// The header shows while the script has lines and no sheet covers the bottom.
bool VideoEditorViewController::Bridge::canToggleShowCuts() const { return cuts() && cuts()->headerHeight() > 0; }

bool VideoEditorViewController::Bridge::isShowingCuts() const { return cuts() && cuts()->isShowing(); }

void VideoEditorViewController::Bridge::toggleShowCuts()
{
    if (cuts())
        cuts()->toggle();
}

std::vector<QUuid> VideoEditorViewController::Bridge::selectableClipIDs() const
{
    std::vector<QUuid> ids;
    if (screen)
        for (const auto& clip : screen->store_->project().clips)
            if (!isUnderWay(screen->cutoutState, clip.id))
                ids.push_back(clip.id);
    return ids;
}

void VideoEditorViewController::Bridge::togglePlayback()
{
    if (!screen || !screen->playback_)
        return;
    screen->store_->commitInteractiveChange();
    screen->playback_->togglePlayback();
}

void VideoEditorViewController::Bridge::stopPlayback()
{
    if (screen)
        screen->stopPlayback();
}

void VideoEditorViewController::Bridge::seekExact(double seconds)
{
    if (screen)
        screen->seekExactly(seconds);
}

void VideoEditorViewController::Bridge::followPlayhead(double seconds)
{
    if (screen && screen->timelineGestures_)
        screen->timelineGestures_->followPlayhead(seconds);
}

// MARK: Commands

void VideoEditorViewController::undo() { stepHistory(false); }
void VideoEditorViewController::redo() { stepHistory(true); }

void VideoEditorViewController::stepHistory(bool forward)
{
    const auto& history = store_->history();
    if (forward ? !history.canRedo() : !history.canUndo())
        return;
    if (theme_.haptics)
        theme_.haptics->play(VideoFeel::step);
    forward ? store_->redo() : store_->undo();
    ui::postAccessibilityAnnouncement(forward ? QStringLiteral("Redone") : QStringLiteral("Undone"));
}

void VideoEditorViewController::run(EditorCommand command)
{
    if (canRun(command))
        commands()->perform(command);
}

bool VideoEditorViewController::canRun(EditorCommand command) const
{
    if (configuration_.keyCommands.empty() || !context_)
        return false;
    return const_cast<VideoEditorViewController*>(this)->commands()->canPerform(command);
}

void VideoEditorViewController::saveFromTopBar() { saving_->saveTapped(); }

void VideoEditorViewController::sendFeedback()
{
    if (presentedViewController())
        return;
    stopPlayback();
    auto delegate = this->delegate.lock();
    if (!delegate)
        return;
    EditorFeedbackMoment moment;
    // The preview paints its frame itself, so the picture holds what the user saw.
    moment.screenshot = view()->grab().toImage();
    const double playhead = playback_ ? playback_->position() : 0;
    moment.playheadSeconds = std::isfinite(playhead) ? playhead : 0;
    delegate->videoEditorWantsFeedback(*this, std::move(moment));
}

void VideoEditorViewController::askToRecut()
{
    if (presentedViewController())
        return;
    if (theme_.haptics)
        theme_.haptics->play(VideoFeel::tap);
    stopPlayback();
    if (auto delegate = this->delegate.lock())
        delegate->videoEditorWantsRecut(*this);
}

} // namespace YDVideoEditor
