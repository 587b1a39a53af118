/*
 * Keeps the list of export jobs and carries them out. start() comes first, as it replaces the list
 * in memory with the stored one. Operations change the list and call run(), which starts queued
 * jobs as main-thread tasks; runJob then renders or fetches, saves, records the outcome, and
 * endRun calls run() again for the next job. Tasks hold the center weakly, and each run has its
 * own id in running_, so a run that was stopped can no longer change the job it was started for.
 */
#include "YDExports/ExportCenter.h"

#include "YDExports/ExportsLog.h"
#include "YDExports/words/NewerEditWords.h"

#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "PelloraCore/picked/FileCopy.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDVideoEditorCore/report/VideoRendererError.h"
#include "edit-model/YDVideoEditModel/DecodingErrors.h"
#include "platform/mediaexport/values/PartialFiles.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <system_error>
#include <utility>

namespace YDExports {

using YDVideoEditModel::EditProject;

namespace {

// A project copy larger than this is not read (the edit model's own limits are far below).
constexpr std::int64_t kLargestProjectCopy = 64LL * 1024 * 1024;

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit as well, or its owner could not open the files in it.
constexpr QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The editor's project copy of an edit job did not read.
class ProjectCopyLost : public std::exception {
public:
    const char* what() const noexcept override { return "The editor's project copy is unreadable."; }
};

QString newJobId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Rethrows the stored exception to get at its message. The pointer must not be null, which
// failed() checks before it calls this.
QString describeForLog(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Matches E and classes derived from it. Like describeForLog it needs a pointer that is not null.
template <typename E>
bool holds(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The type alone is not enough, because a VideoRendererError stands for other failures too; its
// code decides.
bool isCaptionFontUnavailable(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const YDVideoEditorCore::VideoRendererError& failure) {
        return failure.code() == YDVideoEditorCore::VideoRendererError::Code::captionFontUnavailable;
    } catch (...) {
        return false;
    }
}

QString savingTitle(const QString& title)
{
    // Only the opening words are looked up for translation; the title is added as it is.
    return NewerEditWords::localizedText(QStringLiteral("Saving “")) + title + QStringLiteral("”");
}

// Makes the jobs folder (0700) and its parents; throws when it is not there afterwards.
void makeJobsFolder(const QString& directory)
{
    if (!QDir().mkpath(directory))
        throw std::system_error(EACCES, std::generic_category(), "The exports folder can't be made");
    // Applied on every call, so a folder that already existed is narrowed to its owner too. The
    // parents keep the permissions they have.
    QFile::setPermissions(directory, kOwnerFolder);
}

std::optional<QString> savedNote(const YDVideoEditorCore::ExportReport& report, const QString& placeName)
{
    using NewerEditWords::localizedText;
    // One note at most: when clips kept their background and audio stayed uncleaned, the
    // background is the one mentioned.
    if (!report.uncutClips.isEmpty())
        return localizedText(QStringLiteral("Saved to ")) + placeName
            + localizedText(QStringLiteral(" · some clips kept their background"));
    if (!report.uncleanedAudio.empty())
        return localizedText(QStringLiteral("Saved to ")) + placeName
            + localizedText(QStringLiteral(" · some audio has its original sound"));
    return std::nullopt;
}

// Puts a missing original in the same form as a server's 404, so that it is described like any
// other request failure.
RUZadedaDUR::APIFailure notFound() { return RUZadedaDUR::APIFailure::server(404, QStringLiteral("not_found")); }

// Copies on the thread pool; the caller goes on on its own executor.
runtime::Task<void> copyFile(QString from, QString to)
{
    // What follows runs off the main thread, so it works only with the two paths passed by value
    // and does not touch the center.
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    // A copy left over from an earlier run of the same job has the same name and is removed first.
    QFile::remove(to);
    // A symbolic link or a special file in the originals cache is not followed.
    if (!QFileInfo(from).isFile() || QFileInfo(from).isSymLink())
        throw std::system_error(EINVAL, std::generic_category(), "The original is not a regular file");
    // Made owner-only; a failure keeps its errno, so that a full disk says so.
    PelloraCore::copyFileContents(from, to);
}

} // namespace

QString ExportCenter::pausedText()
{
    return NewerEditWords::localizedText(QStringLiteral("Paused when you left the app. It starts again when you're back."));
}

QString ExportCenter::waitingForConnectionText()
{
    return NewerEditWords::localizedText(QStringLiteral("Waiting for a connection…"));
}

std::shared_ptr<ExportCenter> ExportCenter::make(Dependencies dependencies)
{
    // Owned by a shared_ptr from the start, because tasks and callbacks are given
    // weak_from_this(), which is empty for an object held any other way.
    return std::make_shared<ExportCenter>(Private{}, std::move(dependencies));
}

ExportCenter::ExportCenter(Private, Dependencies dependencies)
    : dependencies_(std::move(dependencies))
    , backgroundTimes_(DAVuvuvoziz::BackgroundTimeHolds::make(dependencies_.backgroundTime))
{
}

ExportCenter::~ExportCenter()
{
    // The tasks hold the center only weakly and would otherwise go on after it is gone.
    for (const auto& run : std::as_const(running_))
        run.task.cancel();
    for (const auto& reading : std::as_const(readingProjects_))
        reading.cancel();
}

// Returns a new list in the order of the jobs, so callers can stop runs while walking it.
std::vector<QString> ExportCenter::runningIds() const
{
    std::vector<QString> ids;
    for (const auto& job : subject_.value())
        if (running_.contains(job.id))
            ids.push_back(job.id);
    return ids;
}

// MARK: The list

std::optional<ExportJob> ExportCenter::job(const QString& id) const
{
    for (const auto& job : subject_.value())
        if (job.id == id)
            return job;
    return std::nullopt;
}

void ExportCenter::publishAndSave(std::vector<ExportJob> jobs)
{
    dependencies_.store.save(jobs);
    subject_.send(std::move(jobs));
}

// Changes one job by id and publishes the new list. An unknown id, or a change that leaves the job
// equal to what it was, publishes and saves nothing, so callers may pass a change that decides to
// do nothing.
void ExportCenter::update(const QString& id, const std::function<void(ExportJob&)>& change)
{
    auto jobs = subject_.value();
    for (auto& job : jobs) {
        if (job.id != id)
            continue;
        const ExportJob old = job;
        change(job);
        if (job == old)
            return;
        // Progress reports come often and are sent to subscribers without writing the store;
        // nothing is lost, as start() sets unfinished jobs back to 0 anyway. The check looks at
        // three fields only, so a change to another one, such as savedFile, has to come together
        // with a new phase or message to be stored.
        const bool onlyProgress = job.phase == old.phase && job.message == old.message
            && job.removingBackgrounds == old.removingBackgrounds;
        if (onlyProgress)
            subject_.send(std::move(jobs));
        else
            publishAndSave(std::move(jobs));
        return;
    }
}

// The job id alone is not enough: after a pause and resume, a second run of the same job may be
// listed while the first is still unwinding. The run id tells them apart.
bool ExportCenter::isCurrent(const QString& id, const QUuid& runId) const
{
    const auto run = running_.constFind(id);
    return run != running_.constEnd() && run->id == runId;
}

void ExportCenter::updateIfCurrent(const QString& id, const QUuid& runId, const std::function<void(ExportJob&)>& change)
{
    if (isCurrent(id, runId))
        update(id, change);
}

// MARK: Operations

void ExportCenter::start()
{
    // The scheduler keeps the handler, so it holds the center weakly. A handle that arrives after
    // the center is gone is finished as unsuccessful instead of being left open.
    const std::weak_ptr<ExportCenter> weak = weak_from_this();
    dependencies_.scheduler->registerLaunchHandler([weak](std::shared_ptr<PelloraCore::ContinuedTaskHandle> handle) {
        if (const auto self = weak.lock())
            self->launched(std::move(handle));
        else
            handle->finish(false);
    });
    DAVuvuvoziz::UploadFiles::makeFolder(QUrl::fromLocalFile(dependencies_.directory));
    // One day. Finished jobs are measured from when they were created, not from when they
    // finished; unfinished and failed ones stay however old they are.
    const QDateTime cutoff = dependencies_.now().addSecs(-86'400);
    // A list that can't be loaded counts as empty. The restored list is then equal to it, so
    // nothing is saved over the stored one here.
    const std::vector<ExportJob> stored = dependencies_.store.load().value_or(std::vector<ExportJob>{});
    std::vector<ExportJob> restored;
    for (auto job : stored) {
        if (job.phase == ExportJob::Phase::done && job.createdAt < cutoff)
            continue;
        // No run outlives the process, so a job stored as halfway through has to begin again.
        // Clips go back in the queue and start with run() below; edits are marked interrupted and
        // wait for resumeInterrupted() or a launch from the scheduler.
        if (job.isUnfinished()) {
            job.progress = 0;
            job.removingBackgrounds.reset();
            if (job.isEdit()) {
                job.phase = ExportJob::Phase::interrupted;
                job.message = pausedText();
            } else {
                job.phase = ExportJob::Phase::queued;
            }
            // The render the last run was making starts over: what it wrote goes.
            if (isJobId(job.id))
                mediaexport::PartialFiles::removeLeftOf(fileOf(job.id, QStringLiteral("mp4")));
        }
        restored.push_back(std::move(job));
    }
    // Saved as restored, so that the file says what the list shows: a job the last run
    // was rendering is paused, not rendering at 0 %.
    if (restored != stored)
        publishAndSave(std::move(restored));
    else
        subject_.send(std::move(restored));
    run();
}

void ExportCenter::exportClips(std::vector<DAVuvuvoziz::OriginalSpec> originals)
{
    if (originals.empty())
        return;
    // Read once, so the clips of one call share the same creation time.
    const QDateTime now = dependencies_.now();
    auto jobs = subject_.value();
    for (auto& original : originals)
        jobs.push_back(ExportJob::clip(newJobId(), std::move(original), now));
    publishAndSave(std::move(jobs));
    run();
}

QString ExportCenter::exportEdit(QString editId, QString title, std::optional<EditProject> project,
                                 YDVideoEditModel::ExportSettings settings)
{
    const QString id = newJobId();
    auto job = ExportJob::edit(id, editId, settings, std::move(title), dependencies_.now());
    // With a project in hand the job is tied to that state of the edit. The mark is set even if
    // the copy fails to write: readProject then reports the copy as lost instead of rendering
    // whatever the edit has become.
    if (project) {
        job.editorsProject = ExportJob::EditorsProject::kept;
        writeProjectCopy(id, *project);
    } else {
        // Loading starts now rather than when the job's turn comes, since an earlier edit may
        // still be rendering. readProject finds the task under the job's id and waits for it.
        readingProjects_.insert(id, runtime::spawnOnMain([weak = weak_from_this(), id, editId,
                                                          projects = dependencies_.projects] {
                                    return loadProject(weak, id, editId, projects);
                                }));
    }
    auto jobs = subject_.value();
    jobs.push_back(std::move(job));
    // The job has to be in the list before run(), which picks its work from there.
    publishAndSave(std::move(jobs));
    run();
    return id;
}

runtime::Task<EditProject> ExportCenter::loadProject(std::weak_ptr<ExportCenter> weak, QString id, QString editId,
                                                     std::shared_ptr<ProjectLoading> projects)
{
    EditProject project = co_await projects->load(editId);
    // Keeps a load that was cancelled from writing a copy after cancel() or wipe() has already
    // deleted the job's files.
    runtime::checkCancellation();
    if (const auto self = weak.lock())
        self->writeProjectCopy(id, project);
    co_return project;
}

void ExportCenter::retry(const QString& id)
{
    // A job that can't be retried is left as it is, which update() treats as no change. The call
    // to run() afterwards is harmless then.
    update(id, [](ExportJob& job) {
        if (!job.canRetry())
            return;
        job.phase = ExportJob::Phase::queued;
        job.progress = 0;
        job.message.reset();
    });
    run();
}

void ExportCenter::cancel(const QString& id)
{
    // An id that is no job id names no file: "" or "abc" would otherwise take every
    // name that begins with it.
    if (!isJobId(id))
        return;
    // Out of running_ first, so that whatever the cancelled task still reports is ignored.
    stopRun(id);
    readingProjects_.take(id).cancel();
    if (const auto handle = handles_.take(id))
        handle->finish(false);
    backgroundTimes_->release(id);
    auto jobs = subject_.value();
    std::erase_if(jobs, [&](const ExportJob& job) { return job.id == id; });
    publishAndSave(std::move(jobs));
    deleteFiles(id);
    // The cancelled job may have held the only edit place or one of the three clip places, so the
    // next in line can start.
    run();
}

void ExportCenter::clearFinished()
{
    auto jobs = subject_.value();
    // Failed jobs stay in the list, so that they can still be retried.
    std::erase_if(jobs, [](const ExportJob& job) { return job.phase == ExportJob::Phase::done; });
    publishAndSave(std::move(jobs));
}

// Puts interrupted jobs back in the queue, whether they were paused, expired or waiting for a
// connection. While the center is paused it does nothing, so resume() has to come first.
void ExportCenter::resumeInterrupted()
{
    if (isPaused_)
        return;
    for (const auto& job : subject_.value()) {
        if (job.phase != ExportJob::Phase::interrupted)
            continue;
        update(job.id, [](ExportJob& job) {
            job.phase = ExportJob::Phase::queued;
            job.progress = 0;
            job.message.reset();
        });
    }
    run();
}

void ExportCenter::pause()
{
    // Set before the runs are stopped; from here run() starts nothing, and jobs added meanwhile
    // stay queued until resume().
    isPaused_ = true;
    for (const QString& id : runningIds()) {
        stopRun(id);
        if (const auto handle = handles_.take(id))
            handle->finish(false);
        backgroundTimes_->release(id);
        update(id, [](ExportJob& job) {
            job.phase = ExportJob::Phase::interrupted;
            job.progress = 0;
        });
    }
}

// Starts what is queued. Jobs that pause() interrupted are not queued and need resumeInterrupted()
// after this.
void ExportCenter::resume()
{
    isPaused_ = false;
    run();
}

void ExportCenter::wipe()
{
    // keys() returns a copy, which matters because stopRun removes entries from running_ inside
    // the loop.
    for (const QString& id : running_.keys()) {
        stopRun(id);
        if (const auto handle = handles_.take(id))
            handle->finish(false);
        backgroundTimes_->release(id);
    }
    for (const auto& reading : std::as_const(readingProjects_))
        reading.cancel();
    readingProjects_.clear();
    // Files are found through the job ids, so this has to happen before the list is emptied.
    for (const auto& job : subject_.value())
        deleteFiles(job.id);
    // The folder is the account's: a partial file no listed job names goes too.
    mediaexport::PartialFiles::removeLeft(dependencies_.directory, std::chrono::seconds(0));
    // A wipe replaces the list even when it could not be read at the start.
    (void)dependencies_.store.overwrite({});
    // Subscribers see the empty list once runs, readings and files have been dealt with. There is
    // no call to run(), as nothing is left to start.
    subject_.send({});
}

// MARK: Scheduling

void ExportCenter::run()
{
    // Starts as many queued jobs as the limits allow: one edit and three clips at a time. It can
    // be called at any moment, since it counts what is running afresh.
    if (isPaused_)
        return;
    int clipsRunning = 0;
    bool editRunning = false;
    const auto jobs = subject_.value();
    // Counted in a pass of its own, because a running job may stand behind a queued one in the
    // list.
    for (const auto& job : jobs) {
        if (!running_.contains(job.id))
            continue;
        if (job.isEdit())
            editRunning = true;
        else
            ++clipsRunning;
    }
    for (const auto& job : jobs) {
        // A job just started can still be marked queued until its task changes the phase; the look
        // into running_ keeps it from being started twice.
        if (job.phase != ExportJob::Phase::queued || running_.contains(job.id))
            continue;
        if (job.isEdit()) {
            // Skips instead of stopping, so a waiting edit does not hold up clips behind it. With
            // two clips running and edit A, edit B, clip C and clip D queued, A and C start while
            // B and D wait.
            if (editRunning)
                continue;
            editRunning = true;
        } else {
            if (clipsRunning >= 3)
                continue;
            ++clipsRunning;
        }
        startRun(job);
    }
}

void ExportCenter::startRun(const ExportJob& job)
{
    // New for every run, also of the same job, so that updates from an earlier run can be told
    // apart.
    const QUuid runId = QUuid::createUuid();
    auto task = runtime::spawnOnMain(
        [weak = weak_from_this(), id = job.id, runId] { return runJob(weak, id, runId); });
    running_.insert(job.id, Run{runId, std::move(task)});
}

void ExportCenter::stopRun(const QString& id)
{
    // Removing the entry makes isCurrent false for that run at once, although the task may take a
    // while to notice the cancellation. The job's phase is left alone; callers set it or remove
    // the job.
    running_.take(id).task.cancel();
}

void ExportCenter::endRun(const QString& id, const QUuid& runId)
{
    // A run that was stopped or replaced must not take away the newer run's entry or finish its
    // handle.
    if (!isCurrent(id, runId))
        return;
    // Removed before run() below, or the finished job would still take up a place.
    running_.remove(id);
    const auto finished = job(id);
    const bool done = finished && finished->phase == ExportJob::Phase::done;
    if (const auto handle = handles_.take(id))
        handle->finish(done);
    backgroundTimes_->release(id);
    run();
}

void ExportCenter::launched(std::shared_ptr<PelloraCore::ContinuedTaskHandle> handle)
{
    const QString id = handle->identifier();
    const auto current = job(id);
    // The handle arrives some time after it was requested, and by then the job may have been
    // cancelled or have ended.
    if (!current || !current->isUnfinished()) {
        handle->finish(false);
        return;
    }
    handles_.insert(id, handle);
    handle->setExpirationHandler([weak = weak_from_this(), id] {
        if (const auto self = weak.lock())
            self->expire(id);
    });
    // An interrupted job launched by the scheduler goes back in the queue. If its run is already
    // going, the handle simply joins it.
    if (!running_.contains(id)) {
        update(id, [](ExportJob& job) { job.phase = ExportJob::Phase::queued; });
        run();
    }
    reportToHandle(id);
}

void ExportCenter::expire(const QString& id)
{
    // Stopped first, so that the cancelled run can't overwrite the phase set next. The change uses
    // update(), not updateIfCurrent(), because the job has no current run any more.
    stopRun(id);
    update(id, [](ExportJob& job) {
        job.phase = ExportJob::Phase::interrupted;
        job.progress = 0;
        job.message = pausedText();
    });
    if (const auto handle = handles_.take(id))
        handle->finish(false);
    backgroundTimes_->release(id);
}

void ExportCenter::reportToHandle(const QString& id)
{
    const auto handle = handles_.value(id);
    const auto current = job(id);
    if (!handle || !current)
        return;
    handle->update(savingTitle(current->title), current->statusText(dependencies_.destination->placeName()),
                   current->overallProgress());
}

void ExportCenter::applyStage(const QString& id, const QUuid& runId, RenderStage stage)
{
    // Stages reach the center through a callback that outlives a stopped run, hence the check of
    // the run id.
    updateIfCurrent(id, runId, [stage](ExportJob& job) {
        switch (stage.kind) {
        case RenderStage::Kind::gathering:
            job.phase = ExportJob::Phase::downloading;
            break;
        case RenderStage::Kind::removingBackgrounds:
            job.phase = ExportJob::Phase::rendering;
            job.removingBackgrounds = true;
            break;
        case RenderStage::Kind::rendering:
            job.phase = ExportJob::Phase::rendering;
            // Stays unset for a render that removes no backgrounds; only one that went through
            // that stage turns from true to false.
            if (job.removingBackgrounds)
                job.removingBackgrounds = false;
            break;
        }
        // The fraction of this stage alone, so it starts again near 0 when the next stage begins.
        job.progress = stage.fraction;
    });
}

// MARK: The jobs folder

QString ExportCenter::fileOf(const QString& id, const QString& extension) const
{
    // The jobs folder holds files named by job id: the project copy as json, the render as mp4, a
    // clip's copy with its own extension. deleteFiles depends on the id being everything before
    // the first dot.
    return QDir(dependencies_.directory).filePath(extension.isEmpty() ? id : id + QLatin1Char('.') + extension);
}

void ExportCenter::writeProjectCopy(const QString& id, const EditProject& project) const
{
    try {
        makeJobsFolder(dependencies_.directory);
        const QByteArray bytes = project.write();
        // QSaveFile writes to a temporary file and renames it on commit, so a write that breaks
        // off does not leave half a project under the real name.
        QSaveFile file(fileOf(id, QStringLiteral("json")));
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) || file.write(bytes) != bytes.size()
            || !file.commit())
            throw std::system_error(EIO, std::generic_category(), file.errorString().toStdString());
    } catch (...) {
        // A failed write is only logged here; whether the export can go on is decided in
        // readProject.
        exportsLog().error("Export {}: its project didn't write: {}", runtime::pub(id),
                           runtime::pub(describeForLog(std::current_exception())));
    }
}

void ExportCenter::deleteFiles(const QString& id, const std::optional<QString>& keeping) const
{
    if (!isJobId(id))
        return;
    const QDir folder(dependencies_.directory);
    // Hidden and system entries are asked for too, since QDir leaves out dot files and broken
    // links by default.
    const auto names = folder.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Compares the whole part before the first dot, so names that merely begin with the id are not
    // touched. `keeping` is a full path; without one, every file of the job goes.
    for (const QString& name : names)
        if (name.section(QLatin1Char('.'), 0, 0) == id && folder.filePath(name) != keeping)
            QFile::remove(folder.filePath(name));
    // The hidden file a killed render was writing; a running render's stays, and goes
    // with that render.
    mediaexport::PartialFiles::removeLeftOf(fileOf(id, QStringLiteral("mp4")));
}


// MARK: One run

runtime::Task<void> ExportCenter::runJob(std::weak_ptr<ExportCenter> weak, QString id, QUuid runId)
{
    // Copied out of the center, which is held only inside the block below. Holding it across the
    // waits would keep it alive for the length of a render.
    ExportJob job;
    std::shared_ptr<DAVuvuvoziz::BackgroundWork> background;
    {
        const auto self = weak.lock();
        if (!self)
            co_return;
        const auto found = self->job(id);
        if (!found) {
            self->endRun(id, runId);
            co_return;
        }
        job = *found;
        background = self->dependencies_.background;
    }
    // Begun once the job is known to exist; errors are caught below, so end(token) is reached on
    // failure as well.
    const QUuid token = background->begin();
    std::optional<Saved> saved;
    std::exception_ptr error;
    try {
        if (job.isEdit())
            saved = co_await renderEdit(weak, job, runId);
        else
            saved = co_await saveOriginal(weak, job, runId);
    } catch (...) {
        error = std::current_exception();
    }
    // The center may have gone during the wait. Then the outcome is dropped and only the
    // background work is ended.
    const auto self = weak.lock();
    if (self && saved) {
        // Has no effect if the run was stopped while the destination was saving, so a cancelled or
        // paused job is not turned into a finished one.
        self->updateIfCurrent(id, runId, [&](ExportJob& job) {
            job.phase = ExportJob::Phase::done;
            job.progress = 1.0;
            job.message = saved->note;
            if (const auto* file = std::get_if<SavedExport::File>(&saved->saved.place))
                job.savedFile = file->url;
            else if (const auto* photos = std::get_if<SavedExport::Photos>(&saved->saved.place))
                job.photosIdentifier = photos->identifier;
        });
        self->deleteFiles(id);
    } else if (self) {
        self->failed(id, runId, error);
    }
    background->end(token);
    if (self)
        self->endRun(id, runId);
}

runtime::Task<ExportCenter::Saved> ExportCenter::renderEdit(std::weak_ptr<ExportCenter> weak, ExportJob job,
                                                            QUuid runId)
{
    const QString id = job.id;
    // A copy of the dependencies, so that the renderer and the destination can be used between
    // waits without holding the center.
    std::optional<Dependencies> held;
    {
        const auto self = weak.lock();
        if (!self)
            throw runtime::CancellationError();
        held.emplace(self->dependencies_);
        self->updateIfCurrent(id, runId, [](ExportJob& job) {
            job.phase = ExportJob::Phase::downloading;
            job.progress = 0;
            job.removingBackgrounds.reset();
        });
        // When the scheduler accepts, the handle comes later through launched(). When it refuses,
        // background time is held instead. Both lead to expire() when the time runs out.
        const bool accepted = held->scheduler->request(
            id, savingTitle(job.title), NewerEditWords::localizedText(QStringLiteral("Getting the clips ready")));
        if (!accepted)
            self->backgroundTimes_->hold(id, QStringLiteral("Render ") + id, [weak, id] {
                if (const auto self = weak.lock())
                    self->expire(id);
            });
    }
    const Dependencies& dependencies = *held;
    EditProject project = co_await readProject(weak, job);
    runtime::checkCancellation();

    const QString output = QDir(dependencies.directory).filePath(id + QStringLiteral(".mp4"));
    // The renderer expects the folder of its output to exist.
    makeJobsFolder(dependencies.directory);
    const auto* edit = job.editKind();
    const auto report = co_await dependencies.renderer->render(
        std::move(project), edit->settings, QUrl::fromLocalFile(output), [weak, id, runId](RenderStage stage) {
            if (const auto self = weak.lock()) {
                self->applyStage(id, runId, stage);
                self->reportToHandle(id);
            }
        });
    // A job cancelled during the render must not go on to be saved at the destination.
    runtime::checkCancellation();
    QFile::setPermissions(output, kOwnerOnly);

    if (const auto self = weak.lock()) {
        self->updateIfCurrent(id, runId, [](ExportJob& job) {
            job.phase = ExportJob::Phase::saving;
            job.progress = 1.0;
        });
        self->reportToHandle(id);
    }
    auto saved = co_await dependencies.destination->save(QUrl::fromLocalFile(output), job.title);
    co_return Saved{savedNote(report, dependencies.destination->placeName()), std::move(saved)};
}

runtime::Task<EditProject> ExportCenter::readProject(std::weak_ptr<ExportCenter> weak, ExportJob job)
{
    std::optional<runtime::TaskHandle<EditProject>> reading;
    std::shared_ptr<ProjectLoading> projects;
    QString copy;
    {
        const auto self = weak.lock();
        if (!self)
            throw runtime::CancellationError();
        // The entry stays in the map while it is awaited, so that cancel() and wipe() can still
        // reach the loading.
        if (const auto found = self->readingProjects_.constFind(job.id); found != self->readingProjects_.constEnd())
            reading = *found;
        projects = self->dependencies_.projects;
        copy = self->fileOf(job.id, QStringLiteral("json"));
    }
    if (reading) {
        std::optional<EditProject> project;
        std::exception_ptr error;
        try {
            project = co_await reading->value();
        } catch (...) {
            error = std::current_exception();
        }
        // Removed after success and failure alike, so a retry does not wait for the same ended
        // task again. It goes only if it is still the one awaited here.
        if (const auto self = weak.lock(); self && self->readingProjects_.value(job.id) == *reading)
            self->readingProjects_.remove(job.id);
        if (error)
            std::rethrow_exception(error);
        co_return std::move(*project);
    }

    std::exception_ptr unreadable;
    try {
        auto file = runtime::RegularFile::open(copy);
        // The size is checked before anything is read, and the read itself is limited as well, in
        // case the file grows in between.
        if (file.size() > kLargestProjectCopy)
            throw std::system_error(EFBIG, std::generic_category(), "The project copy is too large");
        co_return EditProject::read(file.read(kLargestProjectCopy));
    } catch (...) {
        // C++ allows no co_await inside a catch block, so the error is kept and the loading
        // happens after it.
        unreadable = std::current_exception();
    }
    // Only a job without an editor's project may fall back to the edit as it is now. One exported
    // from the editor fails instead, since the edit may have changed since then.
    if (!job.editorsProject)
        co_return co_await projects->load(job.editKind()->editId);
    exportsLog().error("Export {}: the editor's project kept at the tap didn't read, so the export fails: {}",
                       runtime::pub(job.id), runtime::pub(describeForLog(unreadable)));
    throw ProjectCopyLost();
}

runtime::Task<ExportCenter::Saved> ExportCenter::saveOriginal(std::weak_ptr<ExportCenter> weak, ExportJob job,
                                                              QUuid runId)
{
    if (!job.original)
        throw notFound();
    const QString id = job.id;
    std::optional<Dependencies> held;
    {
        const auto self = weak.lock();
        if (!self)
            throw runtime::CancellationError();
        held.emplace(self->dependencies_);
        self->updateIfCurrent(id, runId, [](ExportJob& job) {
            job.phase = ExportJob::Phase::downloading;
            job.progress = 0;
        });
    }
    const Dependencies& dependencies = *held;
    const auto urls = co_await dependencies.originals->originals({*job.original}, [weak, id, runId](double fraction) {
        if (const auto self = weak.lock())
            self->updateIfCurrent(id, runId, [fraction](ExportJob& job) { job.progress = fraction; });
    });
    runtime::checkCancellation();
    // The result is looked up by clip id, and a clip missing from it is treated like one that has
    // no original.
    const auto found = urls.constFind(job.original->clipId);
    if (found == urls.constEnd())
        throw notFound();
    if (const auto self = weak.lock())
        self->updateIfCurrent(id, runId, [](ExportJob& job) { job.phase = ExportJob::Phase::saving; });

    // suffix() is what follows the last dot: "beach.day.mov" gives "mov", so the copy is the job
    // id with .mov, a name deleteFiles recognises.
    const QString extension = QFileInfo(found->toLocalFile()).suffix();
    const QString copy = QDir(dependencies.directory).filePath(extension.isEmpty() ? id : id + QLatin1Char('.') + extension);
    makeJobsFolder(dependencies.directory);
    // The destination is given the job's own copy, so the clean-up after the run removes that and
    // leaves the cached original alone.
    co_await copyFile(found->toLocalFile(), copy);
    auto saved = co_await dependencies.destination->save(QUrl::fromLocalFile(copy), job.title);
    co_return Saved{std::nullopt, std::move(saved)};
}

void ExportCenter::failed(const QString& id, const QUuid& runId, const std::exception_ptr& error)
{
    // A cancelled run has not failed: whatever stopped it has already set the job's phase or
    // removed the job.
    if (!error || holds<runtime::CancellationError>(error))
        return;
    if (holds<RenderInterrupted>(error)) {
        updateIfCurrent(id, runId, [](ExportJob& job) {
            job.phase = ExportJob::Phase::interrupted;
            job.progress = 0;
            job.message = pausedText();
        });
        return;
    }
    // Only an offline error counts, and only where waiting is switched on; otherwise it falls
    // through and the job fails like any other.
    if (dependencies_.waitsForConnection
        && RUZadedaDUR::APIFailure::from(error).kind() == RUZadedaDUR::APIFailure::Kind::offline) {
        updateIfCurrent(id, runId, [](ExportJob& job) {
            job.phase = ExportJob::Phase::interrupted;
            job.progress = 0;
            job.message = waitingForConnectionText();
        });
        return;
    }
    exportsLog().error("Export {} failed: {}", runtime::pub(id), runtime::pub(describeForLog(error)));
    const bool lost = holds<ProjectCopyLost>(error);
    QString text;
    // Causes with their own wording come first; the general description is used for what remains.
    if (isCaptionFontUnavailable(error))
        text = NewerEditWords::localizedText(QStringLiteral("The captions' font didn't download. Try again."));
    else if (lost)
        text = NewerEditWords::localizedText(
            QStringLiteral("The edit as you exported it wasn't kept. Export it again from the editor."));
    else if (holds<YDVideoEditModel::NewerEditProject>(error))
        text = NewerEditWords::updateTitle();
    else
        text = dependencies_.describe(error);
    // Checked before the files are deleted, because a newer run of the same job uses the same
    // names.
    if (!isCurrent(id, runId))
        return;
    update(id, [&](ExportJob& job) {
        // The lost mark is set in the same change as the phase, so that both are stored.
        job.phase = ExportJob::Phase::failed;
        job.message = text;
        if (lost)
            job.editorsProject = ExportJob::EditorsProject::lost;
    });
    // A failed export leaves nothing behind (a whole render on a full disk), but the
    // editor's project copy that its retry renders from; a project loaded from its edit
    // is loaded again.
    const auto ended = job(id);
    // Judged on the job as it is after the update. A kept copy survives for the retry; once the
    // job is marked lost, or when it was loaded from its edit, the json goes with the rest.
    const bool retriesFromCopy =
        ended && ended->canRetry() && ended->editorsProject == ExportJob::EditorsProject::kept;
    deleteFiles(id, retriesFromCopy ? std::optional<QString>(fileOf(id, QStringLiteral("json"))) : std::nullopt);
}

} // namespace YDExports
