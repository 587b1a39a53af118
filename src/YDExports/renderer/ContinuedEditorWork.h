#pragma once
// The editor's background work under continued-processing tasks, for a scheduler that
// grants them: each run asks for a task under a new id; once the task starts, progress
// goes to it, and when the system takes it back the run either goes on in front or, in
// the background, ends and tells the editor. This application's scheduler grants
// nothing (ForegroundProcessing), so its editor host uses the foreground work instead.
//
//   ContinuedEditorWork work(scheduler, [] { return isInFront(); });
//   auto run = work.begin("Removing background", "");
//   run->report("2 of 3", 0.5);
//   run->finish(true);
//
// Main thread only. The launch handler and `withdraw` hold the work weakly and the
// expiration handler holds the run and the handle weakly, so the scheduler keeps
// nothing alive. Dropping a run does not finish its task.

#include "PelloraCore/values/ContinuedProcessing.h"
#include "YDVideoEditorCore/cutout/EditorBackgroundWork.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace YDExports {

class ContinuedEditorRun final : public YDVideoEditorCore::EditorBackgroundRun,
                                 public std::enable_shared_from_this<ContinuedEditorRun> {
public:
    // What carries the run now.
    struct Asked {
        QString jobId; // requested; the task has not started
    };
    struct Tasked {
        std::shared_ptr<PelloraCore::ContinuedTaskHandle> handle;
    };
    struct Untasked {}; // no task: runs while the application is in front
    struct Ended {};
    using Carrier = std::variant<Asked, Tasked, Untasked, Ended>;

    ContinuedEditorRun(QString title, Carrier carrier, std::function<bool()> isAppActive,
                       std::function<void(const QString&)> withdraw);

    void report(const QString& status, double completed) override;
    void setExpiryHandler(std::function<void()> expired) override;
    void finish(bool succeeded) override;

    // The scheduler started the task asked for: the handle carries the run from now on.
    void attach(std::shared_ptr<PelloraCore::ContinuedTaskHandle> handle);

    const Carrier& carrier() const { return carrier_; }

private:
    void expire(const std::shared_ptr<PelloraCore::ContinuedTaskHandle>& handle);

    QString title_;
    Carrier carrier_;
    std::function<bool()> isAppActive_;
    std::function<void(const QString&)> withdraw_;
    double progress_ = 0;
    std::optional<QString> subtitle_;
    std::function<void()> expiration_;
};

class ContinuedEditorWork final : public YDVideoEditorCore::EditorBackgroundWork,
                                  public std::enable_shared_from_this<ContinuedEditorWork> {
    struct Private {};

public:
    static std::shared_ptr<ContinuedEditorWork> make(std::shared_ptr<PelloraCore::ContinuedProcessingProtocol> scheduler,
                                                     std::function<bool()> isAppActive);
    ContinuedEditorWork(Private, std::shared_ptr<PelloraCore::ContinuedProcessingProtocol> scheduler,
                        std::function<bool()> isAppActive);

    std::shared_ptr<YDVideoEditorCore::EditorBackgroundRun> begin(const QString& title,
                                                                  const QString& subtitle) override;

    // Requests accepted whose task has not started.
    qsizetype pendingRequests() const { return asked_.size(); }

private:
    void launched(std::shared_ptr<PelloraCore::ContinuedTaskHandle> handle);
    void withdraw(const QString& identifier);

    std::shared_ptr<PelloraCore::ContinuedProcessingProtocol> scheduler_;
    std::function<bool()> isAppActive_;
    QHash<QString, std::shared_ptr<ContinuedEditorRun>> asked_;
};

} // namespace YDExports
