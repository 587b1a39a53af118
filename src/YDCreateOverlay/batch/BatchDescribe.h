#pragma once
// The engine behind describing in batches: one description becomes a card of runs (one
// per checked image model, `variations` tiles each), asked for as one draft batch (and
// one more per retried run). Each batch is followed by its own task: created, read every
// 2 s, given up 180 s after its first request (a batch the service forgot is created
// again under the same ids). Pictures of finished drafts are read one at a time as
// 228-pixel thumbnails (three tries, 2 s apart, failures queued behind the rest), cut to
// their tile's crop and cut out; one tile opens full size for cropping and naming; tiles
// are saved as overlays one after the other. Every change is handed whole to `onChange`.
//
//   auto engine = BatchDescribe::create({.state = {}, .drafting = port, ..., .onChange = store});
//   engine->start(words, menu.models);
//   engine->stop(); // the sheet closes
//
// Main thread only: the engine, its state and its tasks, so no locks; after every
// suspension (port calls, waits, cut-outs) tiles are looked up again by id. Tasks hold
// the engine weakly until they begin and strongly while they run. Cancellation comes
// from `stop()`, from `open` replacing the detail's load and from `closeDetail()`.
// Failures never escape: they become notices or tile states.

#include "YDCreateOverlay/batch/BatchDescribeState.h"
#include "YDCreateOverlay/drafting/OverlayAdding.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutting.h"
#include "platform/runtime/Task.h"

#include <QDateTime>
#include <QHash>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace YDCreateOverlay {

class BatchDescribe : public std::enable_shared_from_this<BatchDescribe> {
public:
    using State = BatchDescribeState;
    using Card = BatchCard;
    using Run = BatchRun;
    using Tile = BatchTile;
    using Detail = BatchDetail;
    using RunStatus = BatchRunStatus;
    using Wait = std::function<runtime::Task<void>(std::chrono::nanoseconds)>;

    static constexpr std::chrono::seconds pollInterval{2};
    static constexpr std::chrono::seconds giveUpAge{180};
    static constexpr std::chrono::seconds pictureRetryDelay{2};
    static constexpr int pictureTries = 3;
    static constexpr int thumbnailSide = 228;

    struct Dependencies {
        State state;
        std::shared_ptr<OverlayBatchDrafting> drafting;
        std::shared_ptr<OverlayImageLoading> images;
        std::shared_ptr<YDVideoEditorCore::StillCutting> cutout;
        std::shared_ptr<OverlayAdding> adding;
        DescribeFailure describeFailure;
        // Reads the image model menu again (after the models changed).
        std::function<runtime::Task<void>()> readMenu;
        std::function<void(const State&)> onChange;
        std::function<QDateTime()> now;
        // Sleeps; throws when the task is cancelled.
        Wait wait;
    };

    static std::shared_ptr<BatchDescribe> create(Dependencies dependencies);
    ~BatchDescribe();
    BatchDescribe(const BatchDescribe&) = delete;
    BatchDescribe& operator=(const BatchDescribe&) = delete;

    // The current state. The view model writes `variations`, a run's Select All and the
    // detail's finished recut into it directly, then calls `publish()`.
    State state;
    void publish();

    // Checks or unchecks a model of the menu; the last checked one stays checked.
    void toggleModel(const QString& key, const std::vector<OverlayModelChoice>& models);
    // A new card for the words with the checked models, and its batch sent.
    void start(const QString& words, const std::vector<OverlayModelChoice>& models);
    // Asks again for a run whose every tile failed, with the menu's current model.
    void retry(const QUuid& runId, const std::vector<OverlayModelChoice>& models);
    std::optional<std::pair<std::size_t, std::size_t>> indices(const QUuid& runId) const;
    // Picks or unpicks a savable tile, unless a save runs.
    void togglePick(const QUuid& tileId);
    // Opens a ready tile with a link full size; a newer open replaces a load under way.
    void open(const QUuid& tileId);
    void setDetailRemoveBackground(bool on);
    void setDetailCropShape(OverlayCropShape shape);
    // The detail's new crop with its picture (made by the caller); `isCuttingOut` until
    // the caller writes the new cut-out.
    void beginDetailRecut(const VideoCrop& crop, OverlayCropShape shape, const QImage& picture);
    void setDetailName(const QString& name);
    // Closes the detail, keeping its edits in the tile; a new crop reads the tile again.
    void closeDetail();
    void saveAll();
    void savePicked();
    // Cancels every task; changes nothing in `state` and publishes nothing.
    void stop();
    const Tile* tile(const QUuid& tileId) const { return state.tile(tileId); }

private:
    explicit BatchDescribe(Dependencies dependencies);

    struct Unread {
        QUuid tileId;
        int failed = 0;
    };

    void send(const QUuid& batchId, const QString& words, const std::vector<Run>& runs,
              const std::optional<Run>& replacing);
    static runtime::Task<void> follow(std::weak_ptr<BatchDescribe> weak, QUuid batchId, QString words,
                                      std::vector<OverlayBatchRun> runs, std::optional<Run> replacing);
    // Whole seconds from `since` to now.
    std::chrono::seconds ageSince(const QDateTime& since) const;
    bool apply(const OverlayDraftBatch& batch);
    runtime::Task<void> createFailed(QUuid batchId, RUZadedaDUR::APIFailure failure, std::optional<Run> replacing);
    void readPictures();
    static runtime::Task<void> readLoop(std::weak_ptr<BatchDescribe> weak, std::uint64_t generation);
    static runtime::Task<void> loadDetail(std::weak_ptr<BatchDescribe> weak, Tile tile, QUrl url);
    void save(std::vector<QUuid> ids);
    static runtime::Task<void> saveLoop(std::weak_ptr<BatchDescribe> weak, std::vector<QUuid> ids);
    // The made of a tile from its loaded picture: cut to the tile's crop, then cut out.
    runtime::Task<CreateOverlayMade> made(Tile tile, QImage picture);

    const std::shared_ptr<OverlayBatchDrafting> drafting_;
    const std::shared_ptr<OverlayImageLoading> images_;
    const std::shared_ptr<YDVideoEditorCore::StillCutting> cutout_;
    const std::shared_ptr<OverlayAdding> adding_;
    const DescribeFailure describeFailure_;
    const std::function<runtime::Task<void>()> readMenu_;
    const std::function<void(const State&)> onChange_;
    const std::function<QDateTime()> now_;
    const Wait wait_;

    QHash<QUuid, runtime::TaskHandle<void>> following_;
    std::deque<Unread> unread_;
    std::optional<runtime::TaskHandle<void>> reading_;
    std::uint64_t readingGeneration_ = 0;
    std::optional<runtime::TaskHandle<void>> opening_;
    std::optional<runtime::TaskHandle<void>> saving_;
};

} // namespace YDCreateOverlay
