#pragma once
// New auto edits that wait for their clips to upload. Kept in "waiting-edits.json" in
// the support folder (0600, replaced whole after every change, read once at start), so
// they survive a restart; sent to the edits store, at most 20 per request, as soon as
// none of their clips is still uploading. An edit waits on a clip that failed for as
// long as the upload queue can still send it (it goes again at the next start, or by
// Retry); one whose clip left the queue, or can be retried no more, is given up with a
// message. A start that fails for a passing reason (offline,
// a busy service, signed out) keeps the edits and tries again after 60 s on the
// continuous clock, or at once on `retryNow` or `resume`; a final failure drops the
// batch with one message. A refusal for a taken id means an earlier send whose answer
// was lost (a kill before the queue was saved) made the edit: a batch of one counts as
// made, a larger one goes again one edit at a time.
//
// A caller that sends its own create (the sheet's start) has the queue remember those
// edits first (`rememberSending`): they are written to the file behind the waiting ones
// but neither listed nor sent while this run waits for their answer, and forgotten once
// it comes (`forgetSending`). An application that ends before the answer finds them in
// the file at its next start as ready waiting edits, sent with the same ids; one the
// service got before the end comes back as a taken id and counts as made.
//
// Starts paused: nothing is sent before `resume`. `wipe` stops a running start (its
// result is never applied) and forgets every waiting edit.
//
//   auto waiting = WaitingEdits::create({.edits = store, .uploads = center,
//                                        .background = transfers, .describe = describe,
//                                        .file = directories.support + "/waiting-edits.json"});
//   waiting->start();      // after the upload center started
//   waiting->resume();     // once an account is claimed
//   waiting->add({newEdit});
//
// Main thread only, teardown included. Tasks and subscriptions hold the queue weakly;
// the background-work hold taken for a batch is ended however the batch ends.

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDConcurrency/LatestTasks.h"
#include "platform/json/Json.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"

#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDAutoEdits {

struct WaitingEdit {
    NewEdit edit;
    // The clips of `edit.clipIds` not in yet, in that order; empty when ready.
    std::vector<QString> uploading;

    bool operator==(const WaitingEdit&) const = default;

    // {"edit": <new edit>, "uploading": [...]}; both keys required, others ignored.
    // Throws json::DecodingError.
    static WaitingEdit fromJson(const json::Json& value);
    json::Json toJson() const;
};

class WaitingEditsProtocol : public DAVuvuvoziz::OwnedStore {
public:
    // One text per edit given up for its uploads and per batch that failed for good.
    virtual runtime::Publisher<QString> messages() const = 0;
    // The ids the store returned for each created batch.
    virtual runtime::Publisher<std::vector<QString>> made() const = 0;
    // Oldest first, a batch being created included.
    virtual std::vector<WaitingEdit> waiting() const = 0;
    // The current list at once, then every published one.
    virtual runtime::Publisher<std::vector<WaitingEdit>> waitingPublisher() const = 0;
    virtual void start() = 0;
    virtual void add(std::vector<NewEdit> edits) = 0;
    virtual void retryNow() = 0;
    // Edits whose create the caller sends now: kept in the file, not listed or sent in
    // this run. Remembering an id again replaces its edit; `add` of one moves it into
    // the queue.
    virtual void rememberSending(std::vector<NewEdit> edits) = 0;
    // The caller's create ended: the edits were made, or the caller showed its failure.
    virtual void forgetSending(const std::vector<QString>& ids) = 0;
};

class WaitingEdits final : public WaitingEditsProtocol, public std::enable_shared_from_this<WaitingEdits> {
public:
    static constexpr std::size_t batchLimit = 20;
    static constexpr std::chrono::seconds retryDelay{60};
    static inline const QString fileName = QStringLiteral("waiting-edits.json");

    struct Dependencies {
        std::shared_ptr<EditsClientProtocol> edits;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<DAVuvuvoziz::BackgroundWork> background;
        // The user text of a failure.
        std::function<QString(std::exception_ptr)> describe;
        // The queue's file.
        QString file;
        // The retry waits on it; the continuous clock by default.
        std::shared_ptr<runtime::Clock> clock;
    };

    static std::shared_ptr<WaitingEdits> create(Dependencies dependencies);
    ~WaitingEdits() override;

    runtime::Publisher<QString> messages() const override { return messageSubject_.publisher(); }
    runtime::Publisher<std::vector<QString>> made() const override { return madeSubject_.publisher(); }
    std::vector<WaitingEdit> waiting() const override { return waitingSubject_.value(); }
    runtime::Publisher<std::vector<WaitingEdit>> waitingPublisher() const override
    {
        return waitingSubject_.publisher();
    }
    void start() override;
    void add(std::vector<NewEdit> edits) override;
    void retryNow() override;
    void rememberSending(std::vector<NewEdit> edits) override;
    void forgetSending(const std::vector<QString>& ids) override;

    void pause() override;
    void resume() override;
    void wipe() override;

    bool isCreating() const { return isCreating_; }
    bool hasPendingRetry() const { return retry_.has_value(); }

private:
    explicit WaitingEdits(Dependencies dependencies);

    void startReadyEdits();
    void settleUploads();
    void createBatch(std::vector<NewEdit> batch);
    void finishCreating(const std::vector<NewEdit>& batch, const std::variant<std::vector<Edit>, std::exception_ptr>& result);
    void removeEdits(const QSet<QString>& ids);
    void scheduleRetry();
    void cancelRetry();
    void publishAndSave(std::vector<WaitingEdit> list);
    // The waiting list and, behind it, the edits being sent by their callers.
    void save() const;

    Dependencies deps_;
    runtime::PassthroughSubject<QString> messageSubject_;
    runtime::PassthroughSubject<std::vector<QString>> madeSubject_;
    runtime::CurrentValueSubject<std::vector<WaitingEdit>> waitingSubject_{std::vector<WaitingEdit>{}};
    runtime::AnyCancellable subscription_;
    bool isCreating_ = false;
    bool isPaused_ = true;
    std::optional<runtime::TaskHandle<void>> retry_;
    YDConcurrency::LatestTask creating_;
    // Edits of a batch the service refused for a taken id, each to be sent alone next.
    QSet<QString> alone_;
    // Edits remembered by `rememberSending`, oldest first.
    std::vector<NewEdit> sending_;
};

} // namespace YDAutoEdits
