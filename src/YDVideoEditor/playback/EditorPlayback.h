#pragma once
// The editor's one player: the item made from the last built composition, the overlay
// layers last handed to its compositor, and every request that moves or runs it. Seeks
// are coalesced: at most one is in flight and only the newest request waits behind it,
// however often scrubbing, the transport, panels and features ask. It plays ranges once
// (a stop time) or in a loop, rewinds when play starts at the end, and stops at the end
// on each display-frame `tick` of the transport. A loop that ends with the edit also
// wraps when the player itself stops at the item's end. The preview pipeline installs new
// builds (`built`, `item`, `compositor`, `compositorChangedAt`) and reads and clears
// `pendingPreview`.
//
//     auto playback = std::make_shared<EditorPlayback>(std::make_shared<player::Player>());
//     playback->onPlayingChange = [](bool playing) { ... };
//     playback->seek(12.3, false);     // tolerant: 0.05 s either side
//     playback->play();
//
// Threads: main thread only. The player's seek completions come on the main thread and
// hold this object weakly, so one arriving after it is gone does nothing. Nothing
// throws; requests without a build or item do nothing.

#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "YDVideoEditorCore/render/CompositionBuilder.h"
#include "YDVideoEditorCore/composition/LayeredTypes.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/LayerItem.h"
#include "platform/player/Player.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QSizeF>
#include <QUuid>

namespace YDVideoEditor {

// A playback request a feature leaves for the next rebuild: play a clip once, play from
// a time, or play a range once.
struct PlaybackPreview {
    struct Clip {
        QUuid id;
        bool operator==(const Clip&) const = default;
    };
    struct From {
        double time = 0;
        bool operator==(const From&) const = default;
    };
    struct Range {
        YDVideoEditModel::ClosedRange<double> range;
        bool operator==(const Range&) const = default;
    };
    std::variant<Clip, From, Range> request;
    bool operator==(const PlaybackPreview&) const = default;
};

// The overlay items the player's compositor draws, pre-drawn. Two sources are equal when
// their items are equal, their pictures are the same pictures (by identity, none equal
// to none) and their render sizes are equal; the drawn elements take no part.
struct CompositorLayers {
    struct Source {
        std::vector<YDVideoEditModel::LayerItem> items;
        // Parallel to `items`: the identity (QImage::cacheKey) of the picture an image
        // item used; none for texts, videos and missing pictures.
        std::vector<std::optional<std::int64_t>> pictures;
        QSizeF renderSize;
        bool operator==(const Source&) const = default;
    };
    Source source;
    std::vector<YDVideoEditorCore::FlatOverlay> elements;
};

class EditorPlayback : public std::enable_shared_from_this<EditorPlayback> {
public:
    // `mediaClock` (null: the suspending clock) stamps `compositorChangedAt`.
    explicit EditorPlayback(std::shared_ptr<player::Player> player,
                            std::shared_ptr<runtime::Clock> mediaClock = nullptr);
    EditorPlayback(const EditorPlayback&) = delete;
    EditorPlayback& operator=(const EditorPlayback&) = delete;

    const std::shared_ptr<player::Player>& player() const { return player_; }
    const std::shared_ptr<runtime::Clock>& mediaClock() const { return mediaClock_; }

    // Written by the preview pipeline when it installs a build.
    std::optional<YDVideoEditorCore::BuiltComposition> built;
    std::shared_ptr<media::PlayerItem> item;
    std::optional<CompositorLayers> compositor;
    double compositorChangedAt = 0; // seconds on the media clock
    std::optional<PlaybackPreview> pendingPreview;

    std::function<void(const std::shared_ptr<media::PlayerItem>&)> onItemChange;
    std::function<void(bool playing)> onPlayingChange;
    // Told each time a seek the player ran has completed (its frame is shown, or the
    // seek was given up), after any seek queued behind it has started.
    std::function<void()> onSeekFinish;

    // The built timeline's length; 0 with nothing built.
    double duration() const;
    // The newest seek target while a seek is in flight or queued, else the player's time.
    double position() const;
    bool isPlaying() const;
    bool isSeeking() const { return isSeeking_; }
    // Seeks handed to the player so far; a finished seek leaves no other trace.
    std::int64_t seeksStarted() const { return seeksStarted_; }
    std::optional<double> lastTarget() const { return lastTarget_; }
    std::optional<YDVideoEditModel::ClosedRange<double>> loop() const { return loop_; }
    std::optional<double> stopTime() const { return stopTime_; }
    // Seconds now on the media clock.
    double mediaNow() const;

    // Clamped to 0...duration; replaces a request not yet started.
    void seek(double time, bool exact);
    void play();
    void togglePlayback();
    // Clears the stop time, pauses and reports false (whether or not it played).
    void pause();
    void playLoop(double start, double end);
    void endLoop();
    void playRange(double start, double end);
    void clearStopTime() { stopTime_.reset(); }
    // The transport's per-frame check: loop wrap, stop time, end.
    void tick();

    // Gives the current item a new video composition and mix for `project` with the
    // layers' elements; false (nothing changes) when nothing is built or the project no
    // longer fits the built tracks. A paused frame is drawn again. When the pictures
    // stay as they are (the same layers, and `project` differs from the edit the video
    // composition was made for only in what is heard) only the mix is swapped: no new
    // video composition and no redrawing seek.
    bool applyCompositor(const YDVideoEditModel::EditProject& project, const CompositorLayers& layers);
    // Whether the item must be built anew for `project` and `masks`.
    bool needsRebuild(const YDVideoEditModel::EditProject& project, const YDVideoEditorCore::CutoutMasks& masks) const;

private:
    void performPendingSeek();
    void seekDidFinish();
    void pausePlayer(bool report);
    // The edit the item's current video composition draws.
    const YDVideoEditModel::EditProject& pictureProject() const;

    struct SeekRequest {
        double time = 0;
        bool exact = false;
    };

    std::shared_ptr<player::Player> player_;
    std::shared_ptr<runtime::Clock> mediaClock_;
    bool isSeeking_ = false;
    std::int64_t seeksStarted_ = 0;
    std::optional<SeekRequest> pendingSeek_;
    std::optional<double> lastTarget_;
    std::optional<YDVideoEditModel::ClosedRange<double>> loop_;
    // The player pauses itself at the item's end, which can come between two ticks when
    // a loop ends with the edit; while a loop runs, that end starts the loop again.
    runtime::AnyCancellable loopEnds_;
    std::optional<double> stopTime_;
    // The edit of the video composition applyCompositor last gave the item, with the
    // build it belongs to (held weakly: a newer build makes it stale).
    struct Picture {
        std::weak_ptr<media::Composition> build;
        YDVideoEditModel::EditProject project;
    };
    std::optional<Picture> picture_;
};

} // namespace YDVideoEditor
