#pragma once
// Plays a small project by itself, outside the edit: one take of a script line, or one
// cut piece in the show-cuts mode. It builds its own composition and player at the
// edit's 720p shape and shows them in the preview's take layer while the main playback
// stays paused. At most one alone play exists: a new play, a stop, the main playback
// starting, a project change or the editor closing ends it.
//
//     alone->play(take, takeID, [] { showPlaying(); }, [](double f) { ring(f); },
//                 [] { showStopped(); }, [] { showFailed(); });
//     if (alone->current() && alone->current()->id == takeID) alone->stop();
//
// Callbacks: `onStart` when it plays; `onProgress` every 0.05 s of play with the played
// fraction (not clamped); `onEnd` exactly once for every play that started, after
// `current()` is cleared; `onFail` when its sources cannot load or it cannot be built.
// A preparation that is stopped, superseded or outlived by the editor calls nothing.
// A play whose clips all lie past their files' ends is empty: it starts and ends at
// once. Main thread only.

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/PlaybackSeams.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/player/Player.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <memory>
#include <optional>

#include <QUuid>

namespace YDVideoEditor {

class AlonePlayer : public std::enable_shared_from_this<AlonePlayer> {
public:
    struct Playing {
        QUuid id;
        std::shared_ptr<player::Player> player;
        runtime::AnyCancellable timeObserver;
        runtime::AnyCancellable endObserver;
        std::function<void(double)> onProgress;
        std::function<void()> onEnd;
    };

    // `makePlayer` (null: a player with a silent real-time output) makes each play's player.
    AlonePlayer(std::shared_ptr<EditorMediaLibrary> library, PlaybackSeams seams,
                std::function<std::shared_ptr<player::Player>()> makePlayer = {});
    ~AlonePlayer();
    AlonePlayer(const AlonePlayer&) = delete;
    AlonePlayer& operator=(const AlonePlayer&) = delete;

    void play(YDVideoEditModel::EditProject project, QUuid id, std::function<void()> onStart,
              std::function<void(double)> onProgress, std::function<void()> onEnd, std::function<void()> onFail);
    void stop();

    const std::optional<Playing>& current() const { return current_; }

    // The project's clips in order, each cut at its loaded source's end; clips without a
    // loaded source or left empty are dropped.
    static YDVideoEditModel::EditProject playableProject(const YDVideoEditModel::EditProject& project,
                                                         const YDVideoEditorCore::LoadedSources& sources);

private:
    // Holds the player only weakly, so releasing it during the load ends the preparation
    // (its destruction cancels the task) without a callback.
    static runtime::Task<void> prepare(std::weak_ptr<AlonePlayer> weak, std::shared_ptr<EditorMediaLibrary> library,
                                       YDVideoEditModel::EditProject project, QUuid id, std::vector<QUuid> missing,
                                       std::function<void()> onStart, std::function<void(double)> onProgress,
                                       std::function<void()> onEnd, std::function<void()> onFail);

    std::shared_ptr<EditorMediaLibrary> library_;
    PlaybackSeams seams_;
    std::function<std::shared_ptr<player::Player>()> makePlayer_;
    std::optional<Playing> current_;
    std::optional<runtime::TaskHandle<void>> loadTask_;
};

} // namespace YDVideoEditor
