#pragma once
// The upload center's preparation step: each take's working copy, one at a time in the
// order asked, and a batch of per-take progress for a continued task while takes are
// prepared and uploaded. When the system ends that task early, the copies it carried are
// cancelled and answered with PrepareLater rather than as failures.
//
//   auto copies = WorkingCopies::create(scheduler, [] { return true; });
//   copies->start();
//   center.prepare = [copies](UploadPreparation p) { return copies->prepare(std::move(p)); };
//   copies->refresh(state.jobs, state.isPaused);   // every queue state, and on activation
//
// Main thread only; released there.

#include "DAVuvuvoziz/stores/UploadQueueState.h"
#include "DAVuvuvoziz/uploads/UploadPreparation.h"
#include "PelloraCore/values/ContinuedProcessing.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <variant>
#include <vector>

#include <QString>
#include <QUrl>

namespace PelloraCore {

class WorkingCopies final : public std::enable_shared_from_this<WorkingCopies> {
    struct Private {};

public:
    using Copier = std::function<runtime::Task<DAVuvuvoziz::PreparedUpload>(QUrl source, QUrl folder,
                                                                            std::function<void(double)> progress)>;

    static inline const QString taskIdentifier = QStringLiteral("uploads");

    struct None {};
    struct Asked {};
    struct Refused {};
    using Request = std::variant<std::shared_ptr<ContinuedTaskHandle>, None, Asked, Refused>;

    // `copy` makes one working copy (WorkingCopy::make unless a test gives another).
    static std::shared_ptr<WorkingCopies> create(std::shared_ptr<ContinuedProcessingProtocol> processing,
                                                 std::function<bool()> isInFront, Copier copy = {});
    WorkingCopies(Private, std::shared_ptr<ContinuedProcessingProtocol> processing, std::function<bool()> isInFront,
                  Copier copy);

    void start();
    // The prepared file, or PrepareLater, or what the copy threw.
    runtime::Task<DAVuvuvoziz::PreparedUpload> prepare(DAVuvuvoziz::UploadPreparation preparation);
    void refresh(const std::vector<DAVuvuvoziz::UploadJob>& jobs, bool isPaused);

    const Request& request() const { return request_; }
    const std::map<QString, double>& batch() const { return batch_; }
    const QString& subtitle() const { return subtitle_; }

    static QString title();

private:
    struct CopyEnd;

    void launched(const std::shared_ptr<ContinuedTaskHandle>& handle);
    void askToContinue();
    void reportProgress();
    void finishRequest();
    void handleExpiry(const std::shared_ptr<ContinuedTaskHandle>& handle);

    const std::shared_ptr<ContinuedProcessingProtocol> processing_;
    const std::function<bool()> isInFront_;
    const Copier copy_;
    Request request_ = None{};
    std::map<QString, double> batch_;
    std::set<QString> failed_;
    QString subtitle_;
    std::shared_ptr<CopyEnd> lastCopy_;
    std::map<QString, runtime::TaskHandle<DAVuvuvoziz::PreparedUpload>> running_;
    std::set<QString> expired_;
};

} // namespace PelloraCore
