#pragma once
// The saved queue of clip uploads. Every take the user adds becomes one UploadRecord,
// kept in "uploads.json" so that uploads survive a restart, moved through its phases by
// short runs (prepare, start on the service, parts, completion), and shown to the
// screens as an UploadQueueState.
//
//   auto center = UploadCenter::make(std::move(dependencies));
//   center->start();                       // restores the queue, lists running transfers
//   center->resume();                      // nothing is sent before an owner signs in
//   const QString id = center->enqueueFile(file, "Beach take", std::nullopt);
//
// Scheduling: in front at most two clips hold a turn; a clip with parts in flight or all
// parts stored runs without one. A stopped run waits min(2 × 2^w, 30) s before trying
// again; the sixth counted failure fails the record, which then goes again by itself at
// the next start and whenever the service next answers one of the queue's calls well
// (the service never said no); a take that found no room on the disk goes again at the
// next start and once the disk has room again; an upload the service dropped is started over at most
// twice, and when the new link names the same upload the parts it stored stay stored.
//
// Main thread only, teardown included. Tasks hold the center weakly.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "DAVuvuvoziz/uploads/BackgroundTimeHolds.h"
#include "DAVuvuvoziz/uploads/LinkedTakes.h"
#include "DAVuvuvoziz/uploads/LocalAssetRegistry.h"
#include "DAVuvuvoziz/uploads/UploadEndpoints.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "DAVuvuvoziz/uploads/UploadRecord.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

namespace DAVuvuvoziz {

// What the rest of the application holds of the upload queue.
class UploadCenterProtocol : public OwnedStore {
public:
    virtual UploadQueueState state() const = 0;
    virtual runtime::Publisher<UploadQueueState> statePublisher() const = 0;
    virtual void start() = 0;
    virtual std::vector<QString> enqueue(std::vector<std::shared_ptr<PickedVideo>> videos,
                                         std::optional<QString> groupId, std::vector<QString> tagIds) = 0;
    // Copies the file into the clip's folder before it returns; throws the file system's
    // std::system_error, and then nothing is added.
    virtual QString enqueueFile(const QUrl& file, const QString& name, std::optional<QString> groupId) = 0;
    // Queues the file where it lies, read in place through a bookmark; throws the
    // bookmark's or the folder's std::system_error, and then nothing is added.
    virtual QString enqueueOriginal(const QUrl& file, const OriginalFacts& facts, const QString& name,
                                    std::optional<QString> groupId) = 0;
    virtual void retry(const QString& clipId) = 0;
    virtual bool canRetry(const QString& clipId) const = 0;
    virtual void cancel(const QString& clipId) = 0;
    virtual void cancelClips(const std::vector<QString>& clipIds) = 0;
    virtual void clearFinished() = 0;
    virtual std::optional<QString> statusText(const QString& clipId) const = 0;
    virtual void becameActive() = 0;
    virtual void enteredBackground() = 0;
};

class UploadCenter final : public UploadCenterProtocol, public std::enable_shared_from_this<UploadCenter> {
    struct Private {};

public:
    struct Dependencies {
        std::shared_ptr<UploadEndpoints> endpoints;
        std::shared_ptr<BackgroundTransfersProtocol> transfers;
        std::function<void(QByteArray jpeg, QString clipId)> keepPoster;
        std::function<QString(std::exception_ptr)> describe;
        std::shared_ptr<LocalAssetRegistryProtocol> registry;
        UploadRecords::File store;
        QUrl directory;
        std::function<runtime::Task<bool>(QUrl movie, QUrl destination)> audioTrack;
        // Nothing: the take's own file is sent. Throws PrepareLater to be asked again.
        std::function<runtime::Task<std::optional<PreparedUpload>>(UploadPreparation)> prepare;
        std::function<QDateTime()> now;
        std::function<runtime::Task<void>(std::chrono::milliseconds)> wait;
        std::function<runtime::Task<std::optional<std::int64_t>>()> freeSpace;
        std::function<runtime::Task<std::uint32_t>(QUrl)> checksum;
        std::shared_ptr<BackgroundTimeProtocol> backgroundTime;
        std::function<bool()> isInFront;
        // The movie inspection behind the poster and duration; unset: UploadFiles::inspect.
        std::function<runtime::Task<UploadFiles::Inspection>(QUrl)> inspect;
        // Where takes named by bytes that are not UTF-8 are linked. A link lives as long
        // as its record: a done one still feeds the frames sampled after the upload and
        // the editor, until the record is cleared or dropped a day later. Links no record
        // names go at `start`.
        std::shared_ptr<const LinkedTakes> linkedTakes = nullptr;
    };

    // The answer of a part sent to its presigned link.
    static PartAnswer presignedPartAnswer(int status, const std::optional<QString>& etag);

    static std::shared_ptr<UploadCenter> make(Dependencies dependencies);
    UploadCenter(Private, Dependencies dependencies);
    ~UploadCenter() override;

    UploadQueueState state() const override;
    runtime::Publisher<UploadQueueState> statePublisher() const override;
    void start() override;
    std::vector<QString> enqueue(std::vector<std::shared_ptr<PickedVideo>> videos, std::optional<QString> groupId,
                                 std::vector<QString> tagIds) override;
    QString enqueueFile(const QUrl& file, const QString& name, std::optional<QString> groupId) override;
    QString enqueueOriginal(const QUrl& file, const OriginalFacts& facts, const QString& name,
                            std::optional<QString> groupId) override;
    void retry(const QString& clipId) override;
    bool canRetry(const QString& clipId) const override;
    void cancel(const QString& clipId) override;
    void cancelClips(const std::vector<QString>& clipIds) override;
    void clearFinished() override;
    std::optional<QString> statusText(const QString& clipId) const override;
    void becameActive() override;
    void enteredBackground() override;

    void pause() override;  // the owner signed out
    void resume() override; // an owner signed in
    void wipe() override;

    // Read by tests and neighbours.
    const std::vector<UploadRecord>& records() const { return records_; }
    std::optional<UploadRecord> record(const QString& clipId) const;
    bool holdsTurn(const QString& clipId) const;
    bool isRunning(const QString& clipId) const;

private:
    // The parts of a run whose link was refused that were still in flight then: they
    // went to `uploadId`, and what they store counts while the record names that upload.
    struct RefusedRun {
        QString uploadId;
        bool presigned = false;
        std::set<std::int64_t> parts;
    };

    struct ClipWork {
        std::set<std::int64_t> partsInFlight;
        // By run. Later runs send none of these parts until they end.
        std::map<std::int64_t, RefusedRun> refusedRuns;
        bool isStarting = false;
        std::map<std::int64_t, std::int64_t> partProgress;
        bool isBusy = false;
        bool isWanted = false;
        bool hasTurn = false;
        std::optional<runtime::TaskHandle<void>> retry;
        std::optional<runtime::TaskHandle<void>> inspection;
        std::optional<runtime::TaskHandle<void>> checksum;
        std::optional<runtime::TaskHandle<std::optional<PreparedUpload>>> preparation;
        std::optional<double> preparing;
        std::optional<runtime::TaskHandle<void>> audioTrack;
        bool isAudioInFlight = false;
        // The link the audio track last went out with.
        std::optional<QString> audioToken;
        int audioTries = 0;
        int failures = 0;
        int waits = 0;
        // Failed for want of room on the disk: it goes again once there is room.
        bool awaitsSpace = false;
    };

    const ClipWork& clipWork(const QString& clipId) const;
    ClipWork& work(const QString& clipId);
    UploadRecord* find(const QString& clipId);
    const UploadRecord* find(const QString& clipId) const;
    // Every change to the list of records goes through these, which keep `positions_` right.
    void append(UploadRecord record);
    void setRecords(std::vector<UploadRecord> records);
    template <class Predicate>
    void eraseRecords(Predicate&& shouldErase);
    void updateRecord(const QString& clipId, const std::function<void(UploadRecord&)>& change);
    void save();
    void publish();
    void saveAndPublish();
    QUrl folder(const QString& clipId) const;
    QUrl sourceFile(const UploadRecord& record) const;
    QUrl uploadFile(const UploadRecord& record) const;
    bool hasSourceFile(const UploadRecord& record) const;
    UploadRecord newRecord(const QString& name, std::optional<QString> groupId) const;
    void holdTime(const QString& clipId);
    std::vector<QString> takeWanted();

    runtime::Task<void> reconnect(QSet<QString> restored);
    void onTransferEvent(const TransferEvent& event);
    void intake(const QUrl& file, const QString& clipId);
    bool checkSourceUnchanged(const QString& clipId);

    // `goesAgain`: only passing trouble stopped it, and it is tried again by itself.
    void fail(const QString& clipId, const QString& message, bool goesAgain = false);
    void remove(const QString& clipId);
    void releaseLink(const QString& clipId) const;
    void newPartRun(const QString& clipId);
    void cancelTransfers(const QString& clipId, bool deleteFolder);

    void kick(const QString& clipId);
    void kickAll();
    bool takeTurn(const QString& clipId);
    bool hasPartWork(const QString& clipId) const;
    static bool allPartsStored(const UploadRecord& record);

    runtime::Task<void> runClip(QString clipId);
    void runEnded(const QString& clipId);
    void releaseHoldIfIdle(const QString& clipId);
    void startAudioTrack(const QString& clipId);
    void startInspection(const QString& clipId);
    void startChecksum(const QString& clipId);
    runtime::Task<bool> prepareForUpload(QString clipId);
    void setPreparing(const QString& clipId, double fraction);
    void endPreparation(const QString& clipId);
    void deferPreparation(const QString& clipId);
    QUrl referencedFile(const QString& clipId, const QString& path, const QByteArray& bookmark) const;
    void refreshMovedBookmark(const QString& clipId);
    runtime::Task<void> requestStart(QString clipId);
    runtime::Task<void> requestCompletion(QString clipId);
    runtime::Task<void> sendParts(QString clipId);
    QUrl sliceFile(const QString& clipId, std::int64_t part, std::int64_t run) const;
    bool endPartTransfer(const QString& clipId, std::int64_t part, std::int64_t run);
    void dropUnsentPart(const QString& clipId, std::int64_t part, std::int64_t run);
    // A part of a refused run ended (`uploaded` is none when its transfer failed).
    void endRefusedPart(const QString& clipId, std::int64_t part, std::int64_t run,
                        const TransferEvent::Uploaded* uploaded);
    void refreshSentBytes(const QString& clipId);
    void finishUpload(const QString& clipId);

    runtime::Task<void> inspect(QString clipId);
    void applyInspection(const QString& clipId, std::optional<double> durationSeconds, bool hasPoster);
    void checksumDone(std::optional<std::uint32_t> crc, const QString& clipId);
    QUrl audioFile(const QString& clipId) const;
    void audioTrackMade(bool made, const QString& clipId);
    void sendAudio(const QString& clipId);
    void handleAudioAnswer(const QString& clipId, int status, const QByteArray& body);
    void audioFailed(const QString& clipId);

    void handleStop(std::exception_ptr error, const QString& clipId);
    void waitAndRetry(const QString& clipId, const QString& message);
    // `keepStored`: the link was refused, not the parts: those the upload stored stay
    // noted, for a new link that names the same upload, and so do those still in flight
    // that it stores later.
    void restartUpload(const QString& clipId, bool keepStored);
    void answeredWell(const QString& clipId);
    void retryPassingFailures(const QString& answered);
    void goAgain(const QString& clipId);
    // Watches the free space for a take that failed for want of room.
    void waitForSpace(const QString& clipId);
    void spaceReturned();

    Dependencies dependencies_;
    std::shared_ptr<BackgroundTimeHolds> backgroundTimes_;
    runtime::CurrentValueSubject<UploadQueueState> subject_;
    std::vector<UploadRecord> records_;
    // Each id's place in `records_` (the first, should a journal hold one twice): the
    // screens ask by id for every row they draw.
    QHash<QString, std::size_t> positions_;
    std::map<QString, ClipWork> clips_;
    int backgroundings_ = 0;
    bool isReconnecting_ = false;
    bool isPaused_ = true;
    QSet<TransferKey> endedWhileReconnecting_;
    // Reads the free space while a take waits for room.
    std::optional<runtime::TaskHandle<void>> spaceWatch_;
    // The last inspection started: inspections run one after another.
    std::optional<runtime::TaskHandle<void>> lastInspection_;
    // Referenced sources as last resolved, and those found through a stale bookmark.
    mutable std::map<QString, QUrl> referencedFiles_;
    mutable QSet<QString> movedFiles_;
    // Whether a failed take's copy is still on disk, looked at once per failure and again
    // when the user retries: the copy is this center's own, and the lists of takes ask on
    // every upload step they redraw.
    mutable QHash<QString, bool> keptCopies_;
    std::vector<runtime::AnyCancellable> cancellables_;
};

} // namespace DAVuvuvoziz
