#pragma once
// The model behind the transfers list: clips uploading to the service and exports
// being saved, as one list of rows. It follows the upload queue and the export queue,
// keeps both job lists in one published State, turns each job into a TransferRowModel
// (status, progress, tone, action, symbol) and does what the user asks of a row
// through the two queues and the screen's router.
//
//   auto model = TransfersViewModel::make(uploads, exports, destination->placeName(), router);
//   model->start();
//   auto rows = model->state().exportRows();
//   model->act(TransferRowModel::Action::retry, rows.front());
//
// Main thread only. Each queue's updates are throttled to one per 200 ms (the latest
// wins) on the main executor; the subscriptions hold the model weakly and end with it.

#include "YDExports/ExportCenter.h"
#include "YDExports/ExportJob.h"

#include "DAVuvuvoziz/stores/UploadQueueState.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDExports {

struct TransferRowModel {
    enum class Kind { upload, exportJob };
    enum class Tone { active, waiting, done, problem };
    enum class Action { cancel, retry, finished, saved, noAction };

    QString id; // an upload's id is its clip id
    Kind kind = Kind::upload;
    QString title;
    QString status;
    std::optional<double> progress; // 0...1, absent when no bar is shown
    Tone tone = Tone::waiting;
    Action action = Action::noAction;
    std::optional<QString> clipId; // absent for an edit export
    QString symbol;                // a system symbol name
    std::optional<QUrl> savedFile;

    friend bool operator==(const TransferRowModel&, const TransferRowModel&) = default;
};

// What the transfers screen's router does for the model.
class TransfersRouting {
public:
    virtual ~TransfersRouting() = default;
    // Calls `onConfirm` only when the user confirms.
    virtual void confirmStopUpload(const QString& title, std::function<void()> onConfirm) = 0;
    virtual void confirmStopAll(std::function<void()> onConfirm) = 0;
    virtual void showPhotosItem(const QString& localIdentifier) = 0;
    virtual void revealFile(const QUrl& file) = 0;
};

class TransfersViewModel : public std::enable_shared_from_this<TransfersViewModel> {
    struct Private {};

public:
    struct State {
        std::vector<DAVuvuvoziz::UploadJob> uploads;
        QHash<QString, QString> notes; // upload id → the queue's note
        QSet<QString> retryable;
        std::vector<ExportJob> exports;
        QString placeName;

        // Newest upload first.
        std::vector<TransferRowModel> uploadRows() const;
        // Exports by creation time, newest first.
        std::vector<TransferRowModel> exportRows() const;
        // Uploads queued or uploading, in queue order.
        std::vector<QString> stoppableUploadIds() const;

        friend bool operator==(const State&, const State&) = default;
    };

    static constexpr std::chrono::milliseconds throttleInterval{200};

    static std::shared_ptr<TransfersViewModel> make(std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads,
                                                    std::shared_ptr<ExportCenterProtocol> exports, QString placeName,
                                                    std::shared_ptr<TransfersRouting> router,
                                                    std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock());
    TransfersViewModel(Private, std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads,
                       std::shared_ptr<ExportCenterProtocol> exports, QString placeName,
                       std::shared_ptr<TransfersRouting> router, std::shared_ptr<runtime::Clock> clock);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // Follows both queues; called once.
    void start();
    void act(TransferRowModel::Action action, const TransferRowModel& row);
    void stopAll();
    void clearFinished();
    // Picking a finished export: its file, else its Photos item.
    void openSaved(const TransferRowModel& row);
    void revealSavedFile(const TransferRowModel& row);

private:
    void followUploads(const DAVuvuvoziz::UploadQueueState& queue);
    void followExports(const std::vector<ExportJob>& jobs);

    std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads_;
    std::shared_ptr<ExportCenterProtocol> exports_;
    std::shared_ptr<TransfersRouting> router_;
    std::shared_ptr<runtime::Clock> clock_;
    runtime::CurrentValueSubject<State> state_;
    std::vector<runtime::AnyCancellable> cancellables_;
};

} // namespace YDExports
