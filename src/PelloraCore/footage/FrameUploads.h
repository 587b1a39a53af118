#pragma once
// Still frames of every uploaded clip, sent to the service after the clip's own upload
// is done. Intake puts a copy of the take (or a bookmark to the original where it lies)
// in "Frames/<clip id>/"; once the upload center reports the clip done, its frames are
// sampled, the source deleted, and the frames sent in batches of at most 40 frames and
// 4,128,768 bytes of JPEG. One clip is worked on at a time; the queue is kept in
// "frames.json" and survives relaunches.
//
//   auto frames = FrameUploads::create(api, watch, FrameSampler(), support + "/frames.json",
//                                      support + "/Frames");
//   frames->start();                       // once, after the upload center started
//   frames->addFile(QUrl::fromLocalFile(take), clipId);
//   frames->resume();                      // the owner check; starts paused
//
// Main thread only; released there. Nothing here reports a failure: a clip whose source
// cannot be kept has no frames, and its upload goes on.

#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "DAVuvuvoziz/stores/UploadQueueState.h"
#include "PelloraCore/footage/FrameSampler.h"
#include "YDConcurrency/LatestTasks.h"
#include "platform/json/Json.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

namespace PelloraCore {

// One clip of the frame queue, as kept in "frames.json".
struct FrameUpload {
    enum class Stage { uploading, uploaded, picked };

    QString clipId; // a canonical lower-case UUID: names the clip's folder
    Stage stage = Stage::uploading;
    // picked: the times (ms from the clip's start) of the frames still to send, ascending.
    std::vector<std::int64_t> times;

    // Strict: an id that is no canonical lower-case UUID, a stage object with other than
    // one known key, or a missing member is a json::DecodingError.
    static FrameUpload fromJson(const json::Json& object);
    json::Json toJson() const;

    friend bool operator==(const FrameUpload&, const FrameUpload&) = default;
};

using FrameUploadsFile = DAVuvuvoziz::StoredJSON<std::vector<FrameUpload>>;

// The client that sends one batch of a clip's frames. Fails with RUZadedaDUR::APIFailure.
class FramesAPIProtocol {
public:
    virtual ~FramesAPIProtocol() = default;
    virtual runtime::Task<void> uploadFrames(std::vector<SampledFrame> frames, QString clipId) = 0;
};

// The upload center as the frame uploads follow it: where each clip's upload stands
// (keyed by clip id), whether a failed one can be tried again, and a value after
// subscribing and after every change of its queue. The composition root adapts the
// upload center to it.
class UploadStandingsSource {
public:
    enum class Standing { underway, failed, done }; // underway: queued, uploading, finishing
    using Standings = QHash<QString, Standing>;

    // The standings of the upload center's published jobs.
    static Standings standingsOf(const std::vector<DAVuvuvoziz::UploadJob>& jobs);

    virtual ~UploadStandingsSource() = default;
    virtual Standings standings() const = 0;
    virtual bool canRetry(const QString& clipId) const = 0;
    virtual runtime::Publisher<Standings> standingsPublisher() const = 0;
};

class FrameUploadsProtocol : public DAVuvuvoziz::OwnedStore {
public:
    // Restores the queue, deletes folders of clips it does not hold, and follows the
    // upload center. Called once.
    virtual void start() = 0;
    // Copies the file into the clip's folder as its source and queues the clip (an
    // earlier entry of the clip is replaced).
    virtual void addFile(const QUrl& file, const QString& clipId) = 0;
    // Keeps a bookmark to the file, which stays where it is, as the clip's source.
    virtual void addOriginal(const QUrl& file, const QString& clipId) = 0;
    // Forgets the clip: stops its run, drops its entry and deletes its folder.
    virtual void remove(const QString& clipId) = 0;
    // Lifts a hold after a failure worth waiting out and looks for work.
    virtual void refresh() = 0;
};

class FrameUploads final : public FrameUploadsProtocol, public std::enable_shared_from_this<FrameUploads> {
    struct Private {};

public:
    static constexpr std::size_t batchFrames = 40;
    static constexpr std::int64_t batchBytes = 0x3F0000; // 4,128,768

    static std::shared_ptr<FrameUploads> create(std::shared_ptr<FramesAPIProtocol> api,
                                                std::shared_ptr<UploadStandingsSource> uploads, FrameSampler sampler,
                                                QString fileURL, QString directory);
    FrameUploads(Private, std::shared_ptr<FramesAPIProtocol> api, std::shared_ptr<UploadStandingsSource> uploads,
                 FrameSampler sampler, QString fileURL, QString directory);

    void start() override;
    void addFile(const QUrl& file, const QString& clipId) override;
    void addOriginal(const QUrl& file, const QString& clipId) override;
    void remove(const QString& clipId) override;
    void refresh() override;

    // Sign-out: no run starts, the current one stops; the queue and its files stay.
    void pause() override;
    // Sign-in: lifts the pause and any hold.
    void resume() override;
    // Another account: empties the queue and the "Frames" folder.
    void wipe() override;

    const std::vector<FrameUpload>& queue() const { return queue_; }
    bool isPaused() const { return paused_; }
    bool isHeld() const { return held_; }

    // The frames of one batch, in the given order, and the times whose file could not be
    // read. A frame over the byte budget by itself can never be sent: it counts as missing.
    struct Batch {
        std::vector<SampledFrame> frames;
        std::vector<std::int64_t> missing;
    };
    static Batch nextBatch(const QString& folder, const std::vector<std::int64_t>& times);

    // The times named by the folder's "<decimal>.jpg" files, ascending.
    static std::vector<std::int64_t> frameTimes(const QString& folder);

    // The bookmark kept for an original, and the file it names now (none when the
    // bytes do not read or name no regular file).
    static QByteArray makeBookmark(const QString& path);
    static std::optional<QString> resolveBookmark(const QByteArray& bookmark);

    const std::shared_ptr<FramesAPIProtocol> api;
    const std::shared_ptr<UploadStandingsSource> uploads;
    const FrameSampler sampler;
    const FrameUploadsFile store;
    const QString directory;

private:
    enum class Source { copy, bookmark };

    void add(const QUrl& file, const QString& clipId, Source kind);
    void runNext();
    void followUploads();
    void drop(const QString& clipId);
    void save() const;
    void prune() const;
    void cancelRun();
    QString clipFolder(const QString& clipId) const;
    FrameUpload* entry(const QString& clipId);
    static runtime::Task<bool> sendClip(std::weak_ptr<FrameUploads> weak, QString clipId);

    std::vector<FrameUpload> queue_;
    runtime::AnyCancellable subscription_;
    YDConcurrency::LatestTasks<int> work_;
    std::optional<QString> working_;
    bool paused_ = true;
    bool held_ = false;
};

} // namespace PelloraCore
