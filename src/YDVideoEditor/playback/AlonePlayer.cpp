/*
 * Plays a given project in a player of its own, outside the editor's main playback. play() ends
 * the previous play, collects the sources not loaded yet and starts a task; prepare() loads them,
 * cuts the clips to their files, builds a composition and stores the running play in current_.
 * Whether the item runs out or someone stops it, a running play ends through stop(), which reports
 * onEnd. Main thread.
 */
#include "YDVideoEditor/playback/AlonePlayer.h"

#include "YDVideoEditorCore/render/CompositionBuilder.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>
#include <set>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;

AlonePlayer::AlonePlayer(std::shared_ptr<EditorMediaLibrary> library, PlaybackSeams seams,
                         std::function<std::shared_ptr<player::Player>()> makePlayer)
    : library_(std::move(library)), seams_(std::move(seams)), makePlayer_(std::move(makePlayer))
{
    if (!makePlayer_)
        makePlayer_ = [] { return std::make_shared<player::Player>(); };
}

AlonePlayer::~AlonePlayer()
{
    // The load task knows this object only weakly, so it can't keep it alive; cancelling spares
    // the rest of the load. No callback runs from here.
    if (loadTask_)
        loadTask_->cancel();
}

EditProject AlonePlayer::playableProject(const EditProject& project, const YDVideoEditorCore::LoadedSources& sources)
{
    EditProject playable = project;
    std::vector<YDVideoEditModel::EditClip> clips;
    for (const auto& clip : project.clips) {
        const auto found = sources.find(clip.source);
        if (found == sources.end())
            continue;
        auto cut = clip;
        // With a file of 6 s, a clip from 2 to 10 is cut to 2 to 6, and a clip starting at 7 is
        // dropped because nothing of it is left. Clips whose source isn't loaded are dropped as
        // well.
        cut.outPoint = std::min(clip.outPoint, found->second.duration);
        if (cut.outPoint > cut.inPoint)
            clips.push_back(std::move(cut));
    }
    playable.clips = std::move(clips);
    return playable;
}

void AlonePlayer::play(EditProject project, QUuid id, std::function<void()> onStart,
                       std::function<void(double)> onProgress, std::function<void()> onEnd,
                       std::function<void()> onFail)
{
    runtime::assertMainThread("AlonePlayer::play");
    // A play still running gets its onEnd here, before anything of the new one begins. A play
    // still loading is cancelled without any callback.
    stop();
    std::vector<QUuid> missing;
    std::set<QUuid> seen;
    for (const auto& clip : project.clips) {
        // The set keeps a source used by several clips from being requested twice: clips from A,
        // B, A with nothing loaded give A, B.
        if (!library_->sources().contains(clip.source) && seen.insert(clip.source).second)
            missing.push_back(clip.source);
    }
    if (loadTask_)
        loadTask_->cancel();
    std::weak_ptr<AlonePlayer> weak = weak_from_this();
    loadTask_ = runtime::spawnOnMain([weak, library = library_, project = std::move(project), id,
                                      missing = std::move(missing), onStart = std::move(onStart),
                                      onProgress = std::move(onProgress), onEnd = std::move(onEnd),
                                      onFail = std::move(onFail)]() -> runtime::Task<void> {
        co_await prepare(weak, library, project, id, missing, onStart, onProgress, onEnd, onFail);
    });
}

runtime::Task<void> AlonePlayer::prepare(std::weak_ptr<AlonePlayer> weak, std::shared_ptr<EditorMediaLibrary> library,
                                         EditProject project, QUuid id, std::vector<QUuid> missing,
                                         std::function<void()> onStart, std::function<void(double)> onProgress,
                                         std::function<void()> onEnd, std::function<void()> onFail)
{
    if (weak.expired())
        co_return;
    if (!missing.empty()) {
        bool failed = false;
        try {
            co_await library->loadSources(missing);
        } catch (...) {
            failed = true;
        }
        if (failed) {
            // A load cancelled by stop() or a newer play is not a failure to its caller, so onFail
            // is kept for a real error while this object still exists.
            if (!weak.expired() && !runtime::isCancelled() && onFail)
                onFail();
            co_return;
        }
    }
    // Everything may have changed during the load, so the object, the cancellation and the editor
    // are checked again. Ending here calls none of the callbacks.
    auto self = weak.lock();
    if (!self || runtime::isCancelled() || !self->seams_.editorIsOpen())
        co_return;
    if (self->seams_.learnDurations && !missing.empty())
        self->seams_.learnDurations(missing);

    const EditProject playable = playableProject(project, library->sources());
    // No wait follows, so the rest runs in one go. With the handle dropped, a stop() called from a
    // callback has no load to cancel and turns straight to current_.
    self->loadTask_.reset();
    if (playable.clips.empty()) {
        // Nothing of the play lies inside its files: it starts and ends at once.
        if (onStart)
            onStart();
        if (onEnd)
            onEnd();
        co_return;
    }
    // The edit's shape as the editor shows it.
    const QSize size = YDVideoEditModel::renderSize(self->seams_.shownProject().aspect,
                                                    YDVideoEditModel::ExportSettings::Resolution::p720);
    std::optional<YDVideoEditorCore::BuiltComposition> built;
    try {
        built = YDVideoEditorCore::CompositionBuilder::build(playable, library->sources(), 30, {}, {}, {},
                                                              YDVideoEditorCore::CutoutMasks::empty(), QSizeF(size));
    } catch (...) {
        if (onFail)
            onFail();
        co_return;
    }
    auto player = self->makePlayer_();
    auto item = built->makePlayerItem();
    // The take from its proxy, as the preview draws it, when one has landed.
    item->setPictureStandIns(library->pictureStandIns());
    player->replaceCurrentItem(item);
    const double duration = built->timeline.duration;
    Playing playing{.id = id, .player = player, .onProgress = std::move(onProgress), .onEnd = std::move(onEnd)};
    playing.timeObserver
        = player->addPeriodicTimeObserver(media::MediaTime(30, 600), [weak, duration](media::MediaTime time) {
              auto owner = weak.lock();
              if (!owner || !owner->current_ || !owner->current_->onProgress)
                  return;
              // Progress is the played share from 0 to 1, not seconds: 3 s into a 12 s play gives
              // 0.25. A zero duration reports 0 instead of dividing by it.
              owner->current_->onProgress(duration > 0 ? time.seconds() / duration : 0);
          });
    // Kept only to compare addresses and never dereferenced, so the closure doesn't hold the
    // player alive.
    const player::Player* ended = player.get();
    playing.endObserver = player->itemEnds().sink([weak, ended](media::MediaTime) {
        // Stopping ends this very subscription: leave its delivery first, and stop only
        // the play that ended, not one begun meanwhile.
        runtime::mainExecutor()->enqueue([weak, ended] {
            auto owner = weak.lock();
            if (owner && owner->current_ && owner->current_->player.get() == ended)
                owner->stop();
        });
    });
    // Set before the layer is shown and the player starts, because the observers and stop() find
    // the play only through current_.
    self->current_ = std::move(playing);
    if (self->seams_.showTakeLayer)
        self->seams_.showTakeLayer(player);
    if (onStart)
        onStart();
    player->play();
}

void AlonePlayer::stop()
{
    runtime::assertMainThread("AlonePlayer::stop");
    if (loadTask_) {
        loadTask_->cancel();
        loadTask_.reset();
    }
    if (!current_)
        return;
    // The play is moved out and current_ cleared before any callback runs. An onEnd that calls
    // play() or stop() again then finds nothing running, so it isn't called twice. The layer is
    // hidden first, so that a play begun from onEnd keeps its own.
    Playing taken = std::move(*current_);
    current_.reset();
    taken.player->pause();
    taken.timeObserver.cancel();
    taken.endObserver.cancel();
    if (seams_.hideTakeLayer)
        seams_.hideTakeLayer();
    if (taken.onEnd)
        taken.onEnd();
}

} // namespace YDVideoEditor
