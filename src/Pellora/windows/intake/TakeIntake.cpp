#include "Pellora/windows/intake/TakeIntake.h"

#include "DAVuvuvoziz/uploads/LinkedTakes.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "Pellora/common/parts/DefaultVideoName.h"
#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/files/NativePath.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <set>
#include <utility>

namespace Pellora {

namespace {

const runtime::Logger& takeIntakeLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("intake"));
    return log;
}

QString describeIntakeError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// How a planned file is named in the kept intake: its path, or for a path that is not
// UTF-8 its URL, which keeps the bytes (a path never starts with "file:").
QString keptName(const QUrl& file)
{
    const std::optional<QByteArray> path = files::nativePath(file);
    if (path && !files::isUnicodePath(*path))
        return QString::fromLatin1(file.toEncoded());
    return file.toLocalFile();
}

QUrl keptFile(const QString& name)
{
    if (name.startsWith(QLatin1String("file:")))
        return QUrl::fromEncoded(name.toLatin1(), QUrl::StrictMode);
    return QUrl::fromLocalFile(name);
}

// The file is not the one whose facts were read any more: it grew, shrank or went
// between the read and its keeping.
bool isChangedFile(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OriginalBookmarks::NotThisTake&) {
        return true;
    } catch (const DAVuvuvoziz::OriginalFileError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isOutOfSpace(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& failure) {
        return failure.code() == std::errc::no_space_on_device;
    } catch (...) {
        return false;
    }
}

// Removes a link made for a file when the file's turn ends, unless `links` was cleared.
struct LinkRelease {
    const DAVuvuvoziz::LinkedTakes* links = nullptr;
    QUrl file;

    ~LinkRelease()
    {
        if (links)
            links->release(file.toLocalFile());
    }
};

// The take's name: the file's name without its extension, else "Clip".
QString takeName(const QUrl& file)
{
    const QString name = QFileInfo(file.toLocalFile()).completeBaseName();
    return name.isEmpty() ? QCoreApplication::translate("Pellora", "Clip") : name;
}

} // namespace

// Two files are the same take when size and fingerprint agree.
struct TakeIntake::Identity {
    std::int64_t byteSize = 0;
    QString fingerprint;

    friend auto operator<=>(const Identity& a, const Identity& b)
    {
        if (a.byteSize != b.byteSize)
            return a.byteSize <=> b.byteSize;
        return QString::compare(a.fingerprint, b.fingerprint) <=> 0;
    }
    friend bool operator==(const Identity&, const Identity&) = default;
};

TakeIntake::TakeIntake(Dependencies dependencies) : dependencies_(std::move(dependencies))
{
    if (!dependencies_.defaultName)
        dependencies_.defaultName = defaultVideoName;
    if (!dependencies_.reader)
        dependencies_.reader = liveReader();
    if (!dependencies_.now)
        dependencies_.now = [] { return QDateTime::currentDateTimeUtc(); };
}

TakeIntake::FactsReading TakeIntake::liveReader()
{
    static const auto reader = std::make_shared<const DAVuvuvoziz::OriginalFileReader>();
    return [](QUrl file) { return DAVuvuvoziz::OriginalFileReader::facts(std::move(file), reader); };
}

bool TakeIntake::stillSignedIn(const QString& accountId) const
{
    const PelloraCore::SessionState now = dependencies_.session->state();
    return now.kind == PelloraCore::SessionState::Kind::signedIn && now.accountId == accountId;
}

runtime::Task<IntakeReceipt> TakeIntake::intake(std::vector<DroppedItem> items, std::int64_t notInPlace, DropTarget into)
{
    const PelloraCore::SessionState start = dependencies_.session->state();
    const QDateTime now = dependencies_.now();
    const DropPlan plan = co_await planDrop(std::move(items), std::move(into), dependencies_.library, now,
                                            dependencies_.defaultName, dependencies_.listing);
    IntakeReceipt receipt;
    receipt.leftOut = plan.leftOut;
    receipt.notInPlace = notInPlace;
    if (plan.leftOut.tooMany)
        co_return receipt;
    const bool signedIn = start.kind == PelloraCore::SessionState::Kind::signedIn;
    // Each new video gets its id now, so that the record below names it before it exists.
    std::vector<VideoRun> runs;
    PendingIntake pending{{}, QUuid::createUuid().toString(QUuid::WithoutBraces), {}};
    for (const PlannedVideo& planned : plan.videos) {
        PendingIntakeVideo video;
        if (const auto* existing = std::get_if<PlannedVideo::Existing>(&planned.into)) {
            video.projectId = existing->projectId;
        } else {
            const auto& fresh = std::get<PlannedVideo::New>(planned.into);
            video.projectId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            video.isNew = true;
            video.name = fresh.name;
            video.folderId = fresh.folderId;
        }
        for (const QUrl& movie : planned.movies)
            video.files.push_back(keptName(movie));
        runs.push_back({.id = video.projectId, .mayHoldTakes = false});
        pending.videos.push_back(std::move(video));
    }
    Record record;
    if (signedIn && dependencies_.pending && !plan.videos.empty() && dependencies_.pending->add(start.accountId, pending))
        record.intakeId = pending.id;
    if (signedIn)
        co_await takeIn(plan.videos, std::move(runs), start.accountId, receipt, record);
    std::int64_t takes = 0;
    for (const auto& video : receipt.videos)
        takes += std::int64_t(video.clipIds.size());
    takeIntakeLog().info("intake_received videos={} takes={}", runtime::pub(long(receipt.videos.size())),
                     runtime::pub(long(takes)));
    co_return receipt;
}

runtime::Task<void> TakeIntake::resumePending()
{
    const PelloraCore::SessionState start = dependencies_.session->state();
    if (start.kind != PelloraCore::SessionState::Kind::signedIn || !dependencies_.pending)
        co_return;
    for (const PendingIntake& pending : dependencies_.pending->pending(start.accountId)) {
        std::vector<PlannedVideo> videos;
        std::vector<VideoRun> runs;
        for (const PendingIntakeVideo& video : pending.videos) {
            PlannedVideo planned;
            if (video.isNew)
                planned.into = PlannedVideo::New{.name = video.name, .folderId = video.folderId};
            else
                planned.into = PlannedVideo::Existing{.projectId = video.projectId};
            for (const QString& file : video.files)
                if (std::find(video.taken.begin(), video.taken.end(), file) == video.taken.end())
                    planned.movies.push_back(keptFile(file));
            videos.push_back(std::move(planned));
            runs.push_back({.id = video.projectId, .mayHoldTakes = !video.taken.empty()});
        }
        IntakeReceipt receipt;
        Record record{.intakeId = pending.id, .interrupted = false};
        co_await takeIn(std::move(videos), std::move(runs), start.accountId, receipt, record);
        std::int64_t takes = 0;
        for (const auto& video : receipt.videos)
            takes += std::int64_t(video.clipIds.size());
        takeIntakeLog().info("intake_resumed videos={} takes={}", runtime::pub(long(receipt.videos.size())),
                         runtime::pub(long(takes)));
        if (record.interrupted)
            co_return;
    }
}

runtime::Task<void> TakeIntake::takeIn(std::vector<PlannedVideo> videos, std::vector<VideoRun> runs, QString accountId,
                                       IntakeReceipt& receipt, Record& record)
{
    for (std::size_t index = 0; index < videos.size(); ++index) {
        if (!stillSignedIn(accountId)) {
            record.interrupted = true;
            break;
        }
        co_await addVideo(std::move(videos[index]), std::move(runs[index]), accountId, receipt, record);
    }
    // Kept while its session ended before it was done; its account takes it up again.
    if (record.intakeId && !record.interrupted)
        dependencies_.pending->remove(accountId, *record.intakeId);
}

runtime::Task<void> TakeIntake::addVideo(PlannedVideo planned, VideoRun run, QString accountId,
                                         IntakeReceipt& receipt, Record& record)
{
    std::set<Identity> known;
    std::optional<QString> videoId;
    QString name;
    bool isNew = false;
    std::optional<QString> folderId;
    if (const auto* existing = std::get_if<PlannedVideo::Existing>(&planned.into)) {
        videoId = existing->projectId;
        if (const auto project = dependencies_.library->state().project(existing->projectId))
            name = project->name;
        for (Identity& identity : co_await knownTakes(existing->projectId))
            known.insert(std::move(identity));
    } else {
        const auto& fresh = std::get<PlannedVideo::New>(planned.into);
        name = fresh.name;
        folderId = fresh.folderId;
        isNew = true;
    }
    // A handled file is marked, so that an intake taken up again skips it.
    const auto handled = [&](const QUrl& movie) {
        if (record.intakeId)
            dependencies_.pending->markTaken(accountId, *record.intakeId, run.id, keptName(movie));
    };

    std::vector<QString> clipIds;
    for (const QUrl& picked : planned.movies) {
        // The file as read, queued and kept: a link for a path that is not UTF-8, removed
        // again unless the take is queued.
        const std::pair<QUrl, std::exception_ptr> staged = co_await usable(picked);
        const QUrl& movie = staged.first;
        if (const std::exception_ptr& unusable = staged.second) {
            if (isOutOfSpace(unusable))
                ++receipt.failed;
            else
                receipt.unreadable.push_back(picked.fileName());
            handled(picked);
            continue;
        }
        // Goes with this file's turn of the loop, whichever way it ends, unless queued.
        LinkRelease link{.links = movie != picked ? dependencies_.links.get() : nullptr, .file = movie};
        DAVuvuvoziz::OriginalFacts facts;
        try {
            facts = co_await dependencies_.reader(movie);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (const DAVuvuvoziz::OriginalFileError& error) {
            if (error.kind() == DAVuvuvoziz::OriginalFileError::Kind::tooLong)
                receipt.tooLong.push_back(picked.fileName());
            else
                receipt.unreadable.push_back(picked.fileName());
            handled(picked);
            continue;
        } catch (...) {
            receipt.unreadable.push_back(picked.fileName());
            handled(picked);
            continue;
        }
        Identity identity{.byteSize = facts.byteSize, .fingerprint = facts.fingerprint.wire};
        if (known.contains(identity)) {
            ++receipt.alreadyThere;
            handled(picked);
            continue;
        }
        if (!stillSignedIn(accountId)) {
            record.interrupted = true;
            break;
        }
        if (!videoId) {
            try {
                const auto project = co_await dependencies_.library->createProject(name, folderId, run.id);
                videoId = project.id;
            } catch (const RUZadedaDUR::APIFailure& failure) {
                // The session ending under the call leaves the video to its next sign-in.
                if (failure.kind() == RUZadedaDUR::APIFailure::Kind::signedOut || !stillSignedIn(accountId))
                    record.interrupted = true;
                else
                    receipt.unmade[name] = PelloraCore::message(failure);
                co_return;
            }
            if (!stillSignedIn(accountId)) {
                record.interrupted = true;
                break;
            }
        }
        // A later copy of this file in the same video counts as already there, whether or
        // not this one starts.
        known.insert(identity);
        AddedTake added = addTake(movie, facts, *videoId);
        if (added.clipId) {
            clipIds.push_back(std::move(*added.clipId));
            link.links = nullptr; // the queue's record holds it now
        } else if (added.fileChanged) {
            receipt.unreadable.push_back(picked.fileName());
        } else {
            ++receipt.failed;
        }
        handled(picked);
    }
    // A new video none of whose files became a take would stand empty in the library
    // and on the service; the receipt says why its files are not there.
    if (videoId && isNew && clipIds.empty() && !record.interrupted && !run.mayHoldTakes
        && co_await removeEmptyVideo(*videoId))
        co_return;
    if (videoId)
        receipt.videos.push_back(
            {.projectId = *videoId, .name = name, .clipIds = std::move(clipIds), .isNew = isNew});
}

runtime::Task<std::pair<QUrl, std::exception_ptr>> TakeIntake::usable(QUrl file) const
{
    const std::optional<QByteArray> path = files::nativePath(file);
    if (!dependencies_.links || !path || files::isUnicodePath(*path))
        co_return std::make_pair(std::move(file), std::exception_ptr());
    // A link is quick, but a copy across file systems takes as long as the take is large.
    std::shared_ptr<const DAVuvuvoziz::LinkedTakes> links = dependencies_.links;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    std::pair<QUrl, std::exception_ptr> result{file, nullptr};
    bool cancelled = false;
    try {
        result.first = links->stage(file);
    } catch (const runtime::CancellationError&) {
        cancelled = true;
    } catch (...) {
        result.second = std::current_exception();
    }
    co_await runtime::resumeOnMain();
    if (cancelled)
        throw runtime::CancellationError();
    if (result.second)
        takeIntakeLog().error("intake_link_failed error={}", runtime::pub(describeIntakeError(result.second)));
    co_return result;
}

runtime::Task<std::vector<TakeIntake::Identity>> TakeIntake::knownTakes(QString projectId)
{
    const PelloraCore::ClipScope scope{.projectId = projectId, .tagId = std::nullopt};
    co_await dependencies_.clips->read(scope);
    std::vector<Identity> identities;
    const PelloraCore::ClipPagesTable pages = dependencies_.clips->pages();
    if (const auto found = pages.find(scope); found != pages.end())
        for (const auto& clip : found->second.clips)
            if (clip.original)
                identities.push_back({.byteSize = clip.original->byteSize, .fingerprint = clip.original->fingerprint});
    co_return identities;
}

TakeIntake::AddedTake TakeIntake::addTake(const QUrl& file, const DAVuvuvoziz::OriginalFacts& facts,
                                          const QString& videoId)
{
    QString clipId;
    try {
        clipId = dependencies_.uploads->enqueueOriginal(file, facts, takeName(file), videoId);
    } catch (...) {
        takeIntakeLog().error("intake_add_failed file={} error={}", file.toLocalFile(),
                          runtime::pub(describeIntakeError(std::current_exception())));
        return {};
    }
    try {
        dependencies_.bookmarks->adopt(file, facts, clipId);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        dependencies_.uploads->cancel(clipId);
        takeIntakeLog().error("intake_adopt_failed clip={} error={}", runtime::pub(clipId),
                          runtime::pub(describeIntakeError(error)));
        return {.clipId = std::nullopt, .fileChanged = isChangedFile(error)};
    }
    return {.clipId = std::move(clipId), .fileChanged = false};
}

runtime::Task<bool> TakeIntake::removeEmptyVideo(QString videoId)
{
    try {
        co_await dependencies_.library->deleteProject(videoId);
        co_return true;
    } catch (const RUZadedaDUR::APIFailure& failure) {
        takeIntakeLog().error("intake_empty_video_kept video={} error={}", runtime::pub(videoId),
                          runtime::pub(PelloraCore::message(failure)));
        co_return false;
    }
}

std::shared_ptr<IntakeGate> makeIntakeGate(TakeIntake::Dependencies dependencies)
{
    auto intake = std::make_shared<TakeIntake>(std::move(dependencies));
    // The window opens for a signed-in account: what its last run or session left is
    // finished now.
    runtime::spawnOnMain([intake]() { return intake->resumePending(); });
    return std::make_shared<IntakeGate>(std::move(intake));
}

} // namespace Pellora
