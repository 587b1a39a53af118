#pragma once
// Background removal of source videos: for a source, a span of its source time and a
// method, the maker makes sure that mask movies covering the span exist in its cutout
// folder and answers with them. Finished mask movies are kept as files named after
// what they were made for (source, source fingerprint, method, span, person counts),
// so later requests are answered from the folder and only missing time is made.
//
//   auto maker = CutoutMaker::create(cachesFolder + "/Cutouts", segmenters,
//                                    std::make_shared<SystemCutoutConditions>());
//   auto segments = co_await maker->make(request, asset, [](const CutoutProgress& p) {...});
//   auto all = co_await maker->makeAll(project, media, CutoutMethod::person, [](double f) {...});
//
// Threads: a serial worker. Its job table is touched only on its own serial executor,
// which takes other calls while one waits; the making of masks runs on the thread pool.
// One job runs at a time, in the order started; equal requests of one source file share
// a job. Progress callbacks run on whatever thread reports.
// Cancellation: cancelling a caller ends its wait at once with CancellationError; the
// job is cancelled when its last caller has left, and ends at its next check.
// Failures: CutoutFailure (noPerson, storageFull, unreadable, other); the folder's own
// creation error and CancellationError pass unchanged.
// Files: a mask movie is written as "<stem>.partial.mov" and renamed to its final name
// only when complete; a final name always means a complete file. Partial files left by
// a crash are removed when the next job starts. After each successful job the folder is
// pruned to 2,000,000,000 bytes, least recently used first (use refreshes a file).

#include "YDVideoEditorCore/audio/JobWaiters.h"
#include "YDVideoEditorCore/cutout/CutoutConditions.h"
#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "YDVideoEditorCore/cutout/CutoutRequest.h"
#include "YDVideoEditorCore/cutout/CutoutSegmenting.h"

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/media/AffineTransform.h"
#include "platform/media/Asset.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace YDVideoEditorCore {

class CutoutMaker : public std::enable_shared_from_this<CutoutMaker> {
    struct Private {};

public:
    // A missing stretch no longer than this is not made.
    static constexpr double coverageTolerance = 1.0 / 60;
    static constexpr double longestPiece = 5;
    // A job needs more than 299,999,999 bytes free to start making masks.
    static constexpr std::int64_t leastFreeSpace = 300'000'000;
    static constexpr std::int64_t folderLimit = 2'000'000'000;
    static constexpr int longestShorterSide = 1080;

    using Progress = std::function<void(const CutoutProgress&)>;
    using Waiters = JobWaiters<CutoutProgress, void>;
    using Range = std::pair<double, double>;

    struct JobKey {
        CutoutRequest request;
        QString fingerprint;
        bool operator==(const JobKey&) const = default;
    };
    struct JobKeyHash {
        std::size_t operator()(const JobKey& key) const;
    };

    // One piece of a job's run: source seconds start ..< end, made as one mask movie in
    // `directory`.
    struct Piece {
        JobKey key;
        double start = 0;
        double end = 0;
        QUrl directory;
    };

    // The progress state of one job's run, shared by its pieces.
    struct Run {
        double total = 0; // seconds to cover
        std::shared_ptr<Waiters> progress;
        runtime::Clock::Instant began{0};
        double done = 0;
        std::int64_t frames = 0;
    };

    struct Job {
        runtime::TaskHandle<void> task;
        std::shared_ptr<Waiters> waiters;
    };

    // Where the run waits: the thermal pauses (1 s) and the background retries (0.5 s)
    // sleep on `clock`, which also times the estimate of seconds left; the mask writer's
    // short waits for its encoder use the monotonic clock.
    static std::shared_ptr<CutoutMaker> create(QUrl directory, std::shared_ptr<CutoutSegmenterFactory> segmenters,
                                               std::shared_ptr<CutoutConditions> conditions,
                                               std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock());
    CutoutMaker(Private, QUrl directory, std::shared_ptr<CutoutSegmenterFactory> segmenters,
                std::shared_ptr<CutoutConditions> conditions, std::shared_ptr<runtime::Clock> clock);

    const QUrl& directory() const { return directory_; }

    // Makes what the request still lacks; returns the finished segments of the request's
    // source, fingerprint and method that overlap its range, ordered by start.
    runtime::Task<std::vector<CutoutSegment>> make(CutoutRequest request, std::shared_ptr<media::Asset> asset,
                                                   Progress progress = {});
    // The same list from the files that exist now; makes nothing, never fails.
    runtime::Task<std::vector<CutoutSegment>> finished(CutoutRequest request, std::shared_ptr<media::Asset> asset);
    // Every clip and video layer of the project that wants its background removed;
    // fails only with CancellationError. `progress` gets the overall fraction.
    runtime::Task<std::vector<CutoutSegment>> makeAll(YDVideoEditModel::EditProject project,
                                                      std::map<QUuid, std::shared_ptr<media::Asset>> media,
                                                      CutoutMethod method, std::function<void(double)> progress = {});

    // MARK: The cutout folder

    // The fingerprint of the asset's first video track; none without video (or with
    // track properties that are not finite numbers). Throws the asset's errors.
    static runtime::Task<std::optional<QString>> sourceFingerprint(std::shared_ptr<media::Asset> asset);
    // The fingerprint of these track properties; none when one is not a finite number
    // or does not fit 64 bits once multiplied by 1000.
    static std::optional<QString> fingerprint(QSizeF naturalSize, const media::AffineTransform& transform,
                                              double durationSeconds, double frameRate);
    static std::optional<CutoutSegment> parseSegment(const QUrl& url);
    static std::vector<CutoutSegment> segments(const QUrl& directory, const CutoutRequest& request,
                                               const QString& fingerprint);
    static bool overlaps(const CutoutSegment& segment, const CutoutRequest& request);
    static std::vector<Range> missingRanges(std::vector<CutoutSegment> segments, double lower, double upper);
    static std::vector<CutoutSegment> touch(std::vector<CutoutSegment> segments);
    static void removePartials(const QUrl& directory);
    static void prune(const QUrl& directory, const CutoutRequest& request, std::int64_t limit);
    static QUrl finalURL(const Piece& piece, std::int64_t seen, std::int64_t total);
    static QUrl partialURL(const Piece& piece);

    // MARK: The run

    // The pieces of the missing ranges: cut every 5 s, none for a rest of 1/60 s or less.
    static std::vector<Range> pieces(const std::vector<Range>& missing);
    // Mask size from the source's stored size: shorter side at most 1080, even sides.
    static QSize maskSize(QSizeF naturalSize);
    // EXIF orientation code (1 to 8) of a preferred transform.
    static int orientation(const media::AffineTransform& transform);
    // Any error as the failure a caller sees.
    static CutoutFailure failure(std::exception_ptr error);
    static bool isStorageFull(std::exception_ptr error);
    // Share of pixels of 128 or more among every second byte of every second row.
    static double personShare(const QImage& mask);
    // The report after a mask or a piece, `elapsed` seconds after the run began.
    static CutoutProgress progressOf(const Run& run, double elapsed);

    static runtime::Task<void> runPiece(Piece piece, media::AssetTrackPtr track, std::shared_ptr<media::Asset> asset,
                                        int orientation, std::shared_ptr<CutoutSegmenting> segmenter,
                                        std::shared_ptr<CutoutConditions> conditions, std::shared_ptr<Run> run,
                                        int width, int height, std::shared_ptr<runtime::Clock> clock);

    // The job-end rule: when the person was seen in less than a tenth of the frames of
    // these files, they are all removed and the job fails with noPerson.
    static void checkPersonFrames(const std::vector<CutoutSegment>& files);

private:
    Job startOrJoin(const JobKey& key, const QUuid& waiter, std::shared_ptr<media::Asset> asset, Progress progress);
    void leave(const JobKey& key, const QUuid& waiter, const Job& job);
    void jobEnded(const JobKey& key, const std::shared_ptr<Waiters>& waiters);
    runtime::Task<void> runJob(std::optional<runtime::TaskHandle<void>> previous, std::shared_ptr<Waiters> waiters,
                               JobKey key, std::shared_ptr<media::Asset> asset);
    static runtime::Task<void> makeMasks(std::shared_ptr<Waiters> waiters, JobKey key,
                                         std::shared_ptr<media::Asset> asset, QUrl directory,
                                         std::shared_ptr<CutoutSegmenterFactory> segmenters,
                                         std::shared_ptr<CutoutConditions> conditions,
                                         std::shared_ptr<runtime::Clock> clock);
    static runtime::Task<void> runPieceOnce(Piece piece, media::AssetTrackPtr track, int orientation,
                                            std::shared_ptr<CutoutSegmenting> segmenter,
                                            std::shared_ptr<CutoutConditions> conditions, std::shared_ptr<Run> run,
                                            int width, int height, std::shared_ptr<runtime::Clock> clock);
    static void reportProgress(const Run& run, const runtime::Clock& clock);

    QUrl directory_;
    std::shared_ptr<CutoutSegmenterFactory> segmenters_;
    std::shared_ptr<CutoutConditions> conditions_;
    std::shared_ptr<runtime::Clock> clock_;
    std::shared_ptr<runtime::SerialExecutor> worker_;
    std::unordered_map<JobKey, Job, JobKeyHash> jobs_;
    std::optional<Job> last_;
};

} // namespace YDVideoEditorCore
