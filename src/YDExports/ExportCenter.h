#pragma once
// The persistent export queue. It keeps the export jobs in "exports.json", publishes
// the list, runs each job (an edit rendered and saved, or a clip's original fetched and
// saved) and keeps each job's files in the jobs folder, named by the job id: "<id>.json"
// (the edit's project copy), "<id>.mp4" (the render) and "<id>.<ext>" (the copy of a
// clip's original).
//
//   auto center = ExportCenter::make(std::move(dependencies));
//   center->start();                          // restores the list; starts nothing yet
//   center->resume();                         // after the sign-in check: runs start
//   QString id = center->exportEdit(editId, "Beach day", project, settings);
//   center->cancel(id);
//
// Scheduling: at most one edit and three clip exports run at once, side by side, in the
// order they were queued. A job that stops for a passing reason (the application left
// the front, the connection went, background time ran out, the center was paused) is
// interrupted, not failed, and starts again on resumeInterrupted() or a retry.
//
// Files: only ids that are canonical lower-case UUIDs ever name files; cancel() refuses
// any other id without touching the list or the folder, and deletes only the names
// whose part before the first "." is the id, and the hidden partial files of the job's
// render that no running render holds. Files are 0600 in a 0700 folder. A job's files go
// after its success, on cancel() and on wipe() (with every partial file left in the
// folder); a failed job keeps only the editor's project copy, which its retry renders
// from, and an interrupted one keeps them all. A render the last run was making when it
// was killed starts over: start() removes what it wrote, and saves its job paused.
//
// Main thread only; runs are tasks on the main thread that hold the center weakly, and
// every change a run makes is dropped once the run is no longer its job's current run.
// Log: subsystem "YDExports", category "exports".

#include "YDExports/EditRendering.h"
#include "YDExports/ExportDestination.h"
#include "YDExports/ExportJob.h"

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "DAVuvuvoziz/uploads/BackgroundTimeHolds.h"
#include "PelloraCore/values/ContinuedProcessing.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDExports {

// Loads the stored project of an edit (the application reads its edit documents).
class ProjectLoading {
public:
    virtual ~ProjectLoading() = default;
    virtual runtime::Task<YDVideoEditModel::EditProject> load(QString editId) = 0;
};

class ExportCenterProtocol : public DAVuvuvoziz::OwnedStore {
public:
    virtual std::vector<ExportJob> jobs() const = 0;
    // Hands a new subscriber the current list at once, then every new one.
    virtual runtime::Publisher<std::vector<ExportJob>> jobsPublisher() const = 0;
    virtual void start() = 0;
    // One clip export per original, queued at the end.
    virtual void exportClips(std::vector<DAVuvuvoziz::OriginalSpec> originals) = 0;
    // Queues an edit export and returns its job id. With a project, that project is what
    // gets rendered (kept as the job's copy); without, the edit's stored project is.
    virtual QString exportEdit(QString editId, QString title, std::optional<YDVideoEditModel::EditProject> project,
                               YDVideoEditModel::ExportSettings settings) = 0;
    virtual void retry(const QString& id) = 0;
    virtual void cancel(const QString& id) = 0;
    // Drops the done jobs.
    virtual void clearFinished() = 0;
    // Queues the interrupted jobs again (the application became active, the network
    // changed); nothing while paused.
    virtual void resumeInterrupted() = 0;
};

class ExportCenter final : public ExportCenterProtocol, public std::enable_shared_from_this<ExportCenter> {
    struct Private {};

public:
    struct Dependencies {
        std::shared_ptr<DAVuvuvoziz::OriginalsStoreProtocol> originals;
        std::shared_ptr<ExportDestination> destination;
        std::shared_ptr<ProjectLoading> projects;
        std::shared_ptr<EditRendering> renderer;
        std::shared_ptr<PelloraCore::ContinuedProcessingProtocol> scheduler;
        std::shared_ptr<DAVuvuvoziz::BackgroundTimeProtocol> backgroundTime;
        std::shared_ptr<DAVuvuvoziz::BackgroundWork> background;
        ExportJobsFile store;
        QString directory; // the jobs folder
        std::function<QDateTime()> now;
        // The general failure text of an error.
        std::function<QString(std::exception_ptr)> describe;
        // Offline failures park the job as interrupted instead of failing it.
        bool waitsForConnection = true;
    };

    // The texts a job shows when it waits.
    static QString pausedText();            // "Paused when you left the app. It starts again when you're back."
    static QString waitingForConnectionText(); // "Waiting for a connection…"

    static std::shared_ptr<ExportCenter> make(Dependencies dependencies);
    ExportCenter(Private, Dependencies dependencies);
    ~ExportCenter() override;

    std::vector<ExportJob> jobs() const override { return subject_.value(); }
    runtime::Publisher<std::vector<ExportJob>> jobsPublisher() const override { return subject_.publisher(); }
    void start() override;
    void exportClips(std::vector<DAVuvuvoziz::OriginalSpec> originals) override;
    QString exportEdit(QString editId, QString title, std::optional<YDVideoEditModel::EditProject> project,
                       YDVideoEditModel::ExportSettings settings) override;
    void retry(const QString& id) override;
    void cancel(const QString& id) override;
    void clearFinished() override;
    void resumeInterrupted() override;

    void pause() override;
    void resume() override;
    void wipe() override;

    // Ids of the jobs that have a run now.
    std::vector<QString> runningIds() const;

private:
    struct Run {
        QUuid id;
        runtime::TaskHandle<void> task;
    };
    // What a successful run saved, and the note shown with it.
    struct Saved {
        std::optional<QString> note;
        SavedExport saved;
    };

    // Changes one job by the one rule: nothing for an unknown id or no change; the file
    // is written only when the phase, message or background flag changed.
    void update(const QString& id, const std::function<void(ExportJob&)>& change);
    // The same, only while `runId` is the job's current run.
    void updateIfCurrent(const QString& id, const QUuid& runId, const std::function<void(ExportJob&)>& change);
    bool isCurrent(const QString& id, const QUuid& runId) const;
    std::optional<ExportJob> job(const QString& id) const;
    void publishAndSave(std::vector<ExportJob> jobs);

    void run();
    void startRun(const ExportJob& job);
    void endRun(const QString& id, const QUuid& runId);
    void stopRun(const QString& id);
    void launched(std::shared_ptr<PelloraCore::ContinuedTaskHandle> handle);
    void expire(const QString& id);
    void reportToHandle(const QString& id);
    void applyStage(const QString& id, const QUuid& runId, RenderStage stage);

    void writeProjectCopy(const QString& id, const YDVideoEditModel::EditProject& project) const;
    // Every file of the job but `keeping` (a path in the jobs folder).
    void deleteFiles(const QString& id, const std::optional<QString>& keeping = std::nullopt) const;
    QString fileOf(const QString& id, const QString& extension) const;

    // The work of one run (its center may go while it waits).
    static runtime::Task<void> runJob(std::weak_ptr<ExportCenter> weak, QString id, QUuid runId);
    static runtime::Task<Saved> renderEdit(std::weak_ptr<ExportCenter> weak, ExportJob job, QUuid runId);
    static runtime::Task<Saved> saveOriginal(std::weak_ptr<ExportCenter> weak, ExportJob job, QUuid runId);
    static runtime::Task<YDVideoEditModel::EditProject> readProject(std::weak_ptr<ExportCenter> weak, ExportJob job);
    // The read that exportEdit starts when it is given no project.
    static runtime::Task<YDVideoEditModel::EditProject> loadProject(std::weak_ptr<ExportCenter> weak, QString id,
                                                                    QString editId,
                                                                    std::shared_ptr<ProjectLoading> projects);
    void failed(const QString& id, const QUuid& runId, const std::exception_ptr& error);

    Dependencies dependencies_;
    runtime::CurrentValueSubject<std::vector<ExportJob>> subject_{{}};
    QHash<QString, Run> running_;
    QHash<QString, std::shared_ptr<PelloraCore::ContinuedTaskHandle>> handles_;
    std::shared_ptr<DAVuvuvoziz::BackgroundTimeHolds> backgroundTimes_;
    QHash<QString, runtime::TaskHandle<YDVideoEditModel::EditProject>> readingProjects_;
    bool isPaused_ = true;
};

} // namespace YDExports
