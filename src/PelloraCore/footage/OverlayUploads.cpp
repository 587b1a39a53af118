/*
 * Drives each queued picture through one step at a time: local write, start call for a token,
 * image PUT, preview PUT. Every step ends back in send(), which reads the record and decides what
 * comes next, so progress lives in the record's token, isImageUp and failure. The sets writing_,
 * inFlight_ and held_ keep an id from being sent while something else is pending for it. start()
 * has to finish reconnecting and resume() has to be called before anything goes out, in either
 * order. Asynchronous work holds the queue weakly, so an answer that comes after its end is
 * ignored.
 */
#include "PelloraCore/footage/OverlayUploads.h"

#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Executor.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace PelloraCore {

namespace {

using DAVuvuvoziz::TransferEvent;
using DAVuvuvoziz::TransferKey;

using StartAnswer = std::variant<QString, APIFailure>;

const QString imageName = QStringLiteral("image.png");
const QString previewName = QStringLiteral("preview.jpg");

// Keeps a path the origin already has: "/api" gives "/api/v1/overlays/file", and an empty path
// gives "/v1/overlays/file".
QUrl endpoint(QUrl origin, const QString& path)
{
    QString base = origin.path();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    origin.setPath(base + path);
    return origin;
}

void deleteFolder(const QString& path)
{
    QDir(path).removeRecursively();
}

bool writePrivately(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a write that fails
    // halfway leaves no partial file under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the first byte is written, so the content is not readable by others in the
    // meantime.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(bytes) == bytes.size() && file.commit();
}

// Off the main thread: the upload's folder (0700), then the PNG, then the preview.
runtime::Task<bool> writeFiles(QString folder, QByteArray png, QByteArray preview)
{
    // The arguments are taken by value because the coroutine goes on after its caller has
    // returned.
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        co_return false;
    // The preview has to come last: start() and send() test only for the preview file and take it
    // as proof that the image is there too.
    co_return writePrivately(folder + QLatin1Char('/') + imageName, png) &&
        writePrivately(folder + QLatin1Char('/') + previewName, preview);
}

bool isOverlayKey(const TransferKey& key)
{
    return key.kind() == TransferKey::Kind::overlayImage || key.kind() == TransferKey::Kind::overlayPreview;
}

} // namespace

std::shared_ptr<OverlayUploads> OverlayUploads::make(std::shared_ptr<OverlaysAPIProtocol> api,
                                                     std::shared_ptr<DAVuvuvoziz::BackgroundTransfersProtocol> transfers,
                                                     std::shared_ptr<DAVuvuvoziz::BackgroundTimeProtocol> backgroundTime,
                                                     QUrl origin, QString store, QString directory,
                                                     DeviceWords deviceWords)
{
    // The Private tag keeps construction to this class while make_shared can still reach the
    // public constructor. The queue must be owned by a shared_ptr, since its callbacks rely on
    // weak_from_this().
    return std::make_shared<OverlayUploads>(Private{}, std::move(api), std::move(transfers), std::move(backgroundTime),
                                            std::move(origin), std::move(store), std::move(directory), deviceWords);
}

OverlayUploads::OverlayUploads(Private, std::shared_ptr<OverlaysAPIProtocol> api,
                               std::shared_ptr<DAVuvuvoziz::BackgroundTransfersProtocol> transfers,
                               std::shared_ptr<DAVuvuvoziz::BackgroundTimeProtocol> backgroundTime, QUrl origin,
                               QString store, QString directory, DeviceWords deviceWords)
    : api(std::move(api))
    , transfers(std::move(transfers))
    , imageEndpoint(endpoint(origin, QStringLiteral("v1/overlays/file")))
    , previewEndpoint(endpoint(origin, QStringLiteral("v1/overlays/preview")))
    , store(std::move(store))
    , directory(std::move(directory))
    , deviceWords(deviceWords)
    , backgroundTimes_(DAVuvuvoziz::BackgroundTimeHolds::make(std::move(backgroundTime)))
{
}

QString OverlayUploads::noRoomText() const
{
    return deviceWords == DeviceWords::iPhone
        ? QCoreApplication::translate("OverlayUploads",
                                      "There’s no room on this iPhone to keep it. Delete it, then add it again.")
        : QCoreApplication::translate("OverlayUploads",
                                      "There’s no room on this Mac to keep it. Delete it, then add it again.");
}

QString OverlayUploads::folderOf(const QString& id) const
{
    return directory + QLatin1Char('/') + id;
}

OverlayUpload* OverlayUploads::record(const QString& id)
{
    // The pointer leads into list_, so it is good only until a record is added or erased. Null
    // when the id is not listed.
    const auto found = std::find_if(list_.begin(), list_.end(), [&](const OverlayUpload& upload) { return upload.id == id; });
    return found == list_.end() ? nullptr : &*found;
}

void OverlayUploads::publish()
{
    subject_.send(list_);
}

void OverlayUploads::save() const
{
    store.save(list_);
}

std::optional<OverlayFiles> OverlayUploads::files(const QString& id) const
{
    const auto found = std::find_if(list_.begin(), list_.end(), [&](const OverlayUpload& upload) { return upload.id == id; });
    if (found == list_.end())
        return std::nullopt;
    // Being listed is enough for an answer; whether the files exist on disk is not checked here.
    return OverlayFiles{QUrl::fromLocalFile(folderOf(id) + QLatin1Char('/') + imageName),
                        QUrl::fromLocalFile(folderOf(id) + QLatin1Char('/') + previewName)};
}

void OverlayUploads::start()
{
    // Subscribed before the active transfers are asked for, so that one ending in between is
    // noticed. The weak pointer keeps the subscription, which this object owns, from keeping the
    // object alive.
    std::weak_ptr<OverlayUploads> weak = weak_from_this();
    subscription_ = transfers->events().sink([weak](const TransferEvent& event) {
        if (auto self = weak.lock())
            self->handleEvent(event);
    });
    DAVuvuvoziz::UploadFiles::makeFolder(QUrl::fromLocalFile(directory));
    ::chmod(QFile::encodeName(directory).constData(), 0700);

    auto read = store.read();
    // A queue file that could not be read now is left for the next start: this one starts
    // from nothing and sweeps none of the folders the file names.
    const bool unread = read.failure && read.failure->passes();
    auto loaded = std::move(read.document).value_or(std::vector<OverlayUpload>{});
    // save() writes the whole list, so the file can name an upload whose pictures were still being
    // written when the application ended. Such a record has no preview file and is dropped here.
    std::erase_if(loaded, [&](const OverlayUpload& upload) {
        return !QFileInfo(folderOf(upload.id) + QLatin1Char('/') + previewName).isFile();
    });
    list_ = std::move(loaded);
    publish();
    save();

    // The folder holds one subfolder per kept record and nothing else (the backup tag
    // aside, which makeFolder keeps there).
    const QDir folder(directory);
    if (folder.exists() && !unread) {
        // Hidden and system entries are listed too, otherwise leftovers of those kinds would stay
        // behind.
        for (const QString& name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            if (name == QLatin1String("CACHEDIR.TAG") || record(name))
                continue;
            const QString path = folder.filePath(name);
            const QFileInfo info(path);
            // A link to a folder also counts as a folder, so links are told apart and only the
            // link itself is removed, not what it points to.
            if (info.isDir() && !info.isSymLink())
                deleteFolder(path);
            else
                QFile::remove(path);
        }
    }

    // Paired with end() below. The task holds the service itself, so end() is reached even when
    // the queue is gone by then.
    const QUuid work = transfers->begin();
    auto service = transfers;
    runtime::spawnOnMain([weak, service, work]() -> runtime::Task<void> {
        if (weak.lock()) {
            QSet<TransferKey> live;
            try {
                // If the keys cannot be read, the set stays empty and the uploads are sent as if
                // none were in flight.
                live = co_await service->activeKeys();
            } catch (...) {
            }
            if (auto self = weak.lock()) {
                for (const auto& key : live)
                    if (isOverlayKey(key) && !self->endedWhileReconnecting_.contains(key.id()))
                        self->inFlight_.insert(key.id());
                // Has to be cleared before sendAll(), because send() returns at once while it is
                // set. If the queue is still paused, sendAll() sends nothing and resume() does it
                // later.
                self->isReconnecting_ = false;
                self->endedWhileReconnecting_.clear();
                self->sendAll();
            }
        }
        service->end(work);
    });
}

void OverlayUploads::add(const PreparedOverlay& prepared, const QString& id, const QString& createdAt)
{
    // Ids name folders: only canonical lower-case UUIDs are taken.
    if (!FolderId::isValid(id))
        return;
    // The empty braces stand for the base class; the values after them follow the order of
    // OverlayUpload's fields, so moving a field there means changing this line.
    list_.push_back(OverlayUpload{{}, id, prepared.name, prepared.width, prepared.height,
                                  static_cast<std::int64_t>(prepared.png.size()), createdAt, std::nullopt, false,
                                  std::nullopt});
    publish();
    // Holds send() back until both files are written. The record is shown at once, but add()
    // itself does not save it; finishWrite() does after a successful write.
    writing_.insert(id);
    std::weak_ptr<OverlayUploads> weak = weak_from_this();
    runtime::spawnOnMain([weak, id, folder = folderOf(id), png = prepared.png,
                          preview = prepared.preview]() -> runtime::Task<void> {
        const bool success = co_await writeFiles(folder, png, preview);
        co_await runtime::resumeOnMain();
        if (auto self = weak.lock())
            self->finishWrite(id, success);
    });
}

void OverlayUploads::finishWrite(const QString& id, bool success)
{
    // drop() and wipe() take the id out of writing_, so a missing id means the upload went away
    // during the write.
    if (writing_.remove(id)) {
        if (success)
            save();
        // Also called after a failed write: send() then finds no preview file and marks the record
        // failed with noRoomText(). While paused, this waits for resume().
        send(id);
    } else {
        // Removed or wiped while writing: the write may have made the folder anew.
        deleteFolder(folderOf(id));
    }
}

// Can be called at any time and for any id: it does nothing unless the upload is listed, unfailed
// and idle. A new record passes here three times: without a token it makes the start call, with a
// token it sends the image, and with isImageUp set it sends the preview.
void OverlayUploads::send(const QString& id)
{
    if (isPaused_ || isReconnecting_ || writing_.contains(id) || held_.contains(id) || inFlight_.contains(id))
        return;
    const OverlayUpload* upload = record(id);
    if (!upload || upload->failure)
        return;
    const auto files = this->files(id);
    if (!QFileInfo(files->preview.toLocalFile()).isFile()) {
        markFailed(id, noRoomText());
        return;
    }
    // Set before the call or transfer begins, so a second send() for the same id does not start it
    // twice. Whoever handles the end has to remove it before calling send() again.
    inFlight_.insert(id);
    if (!upload->token) {
        startCall(*upload);
        return;
    }
    const bool isImage = !upload->isImageUp;
    const QByteArray contentType = isImage ? "image/png" : "image/jpeg";
    transfers::UploadRequest request{isImage ? imageEndpoint : previewEndpoint,
                                     "PUT",
                                     {{"X-Upload-Token", upload->token->toUtf8()}, {"Content-Type", contentType}}};
    transfers->upload(isImage ? files->image : files->preview, request,
                      isImage ? TransferKey::overlayImage(id) : TransferKey::overlayPreview(id));
}

void OverlayUploads::sendAll()
{
    // The ids are copied first because send() may mark a record failed and publish, and the loop
    // should not depend on list_ staying as it is.
    std::vector<QString> ids;
    for (const auto& upload : list_)
        ids.push_back(upload.id);
    for (const auto& id : ids)
        send(id);
}

void OverlayUploads::startCall(const OverlayUpload& upload)
{
    const QUuid work = transfers->begin();
    const QString id = upload.id;
    // Held until handleStart() releases it, whichever way the call ends.
    backgroundTimes_->hold(id, QStringLiteral("Overlay ") + id, [] {});
    std::weak_ptr<OverlayUploads> weak = weak_from_this();
    starts_.start(
        id,
        [api = api, upload]() -> runtime::Task<StartAnswer> {
            // An APIFailure becomes an ordinary answer, so handleStart() can choose by its
            // verdict.
            try {
                co_return StartAnswer(co_await api->start(upload));
            } catch (const APIFailure& failure) {
                co_return StartAnswer(failure);
            }
        },
        YDConcurrency::Settle([weak, id, work, service = transfers](std::optional<StartAnswer> answer) {
            if (auto self = weak.lock())
                self->handleStart(id, std::move(answer));
            service->end(work);
        }));
}

void OverlayUploads::handleStart(const QString& id, std::optional<StartAnswer> answer)
{
    // Without an answer there is nothing to record. If another call for this id is running, the
    // hold under the same id belongs to that call and has to stay.
    if (!answer) {
        if (!starts_.isRunning(id))
            backgroundTimes_->release(id);
        return;
    }
    // A token goes into a request header: one with a control character in it could
    // add lines of its own, so it counts as an unreadable answer.
    if (const auto* token = std::get_if<QString>(&*answer);
        token && std::any_of(token->begin(), token->end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        answer = StartAnswer(APIFailure::invalidResponse());
    // remove() and stop() take the id out of inFlight_, so a late answer to a call they gave up
    // changes nothing and only the hold is released.
    if (inFlight_.remove(id)) {
        if (const auto* token = std::get_if<QString>(&*answer)) {
            if (auto* upload = record(id)) {
                upload->token = *token;
                // Saved before the image goes out, so a relaunch continues with this token instead
                // of starting the overlay again.
                save();
            }
            send(id);
        } else {
            const auto& failure = std::get<APIFailure>(*answer);
            switch (failure.verdict()) {
            case APIFailure::Verdict::gone:
                drop(id);
                break;
            case APIFailure::Verdict::refused:
                markFailed(id, message(failure));
                break;
            case APIFailure::Verdict::retrySoon:
            case APIFailure::Verdict::waitForAccess:
            // Held like a passing failure, because a start call is made without a token and there
            // is none to renew.
            case APIFailure::Verdict::renewLink:
                held_.insert(id);
                break;
            }
        }
    }
    // Released last, after send() has handed the image to the transfer service.
    backgroundTimes_->release(id);
}

void OverlayUploads::handleEvent(const TransferEvent& event)
{
    if (!isOverlayKey(event.key))
        return;
    const QString id = event.key.id();
    const bool isPreview = event.key.kind() == TransferKey::Kind::overlayPreview;
    if (const auto* uploaded = std::get_if<TransferEvent::Uploaded>(&event.payload)) {
        // Noted for start(), whose list of active keys may still name this transfer.
        if (isReconnecting_)
            endedWhileReconnecting_.insert(id);
        inFlight_.remove(id);
        handleUpload(id, isPreview, uploaded->status, uploaded->body);
    } else if (const auto* failed = std::get_if<TransferEvent::Failed>(&event.payload)) {
        if (isReconnecting_)
            endedWhileReconnecting_.insert(id);
        inFlight_.remove(id);
        // A cancelled transfer is sent again at once. After pause() or remove() this comes to
        // nothing, since send() stops at isPaused_ or at the missing record.
        if (failed->wasCancelled)
            send(id);
        else
            held_.insert(id);
    }
}

void OverlayUploads::handleUpload(const QString& id, bool isPreview, int status, const QByteArray& body)
{
    // An upload removed in the meantime has no record, and its late answer is ignored.
    OverlayUpload* upload = record(id);
    if (!upload)
        return;
    if (status == 204) {
        if (isPreview) {
            // Announced before drop(), which erases the record that upload points to and deletes
            // its files.
            finished_.send(*upload);
            drop(id);
        } else {
            // Saved before the preview is sent, so that a relaunch goes on with the preview and
            // does not send the image again.
            upload->isImageUp = true;
            save();
            send(id);
        }
        return;
    }
    const auto failure = APIFailure::fromAnswer(status, body);
    switch (failure.verdict()) {
    case APIFailure::Verdict::gone:
        drop(id);
        break;
    case APIFailure::Verdict::renewLink:
        // Only the token is cleared; isImageUp stays. If the preview is answered this way after
        // the image was accepted, send() fetches a new token and then sends just the preview.
        upload->token.reset();
        save();
        send(id);
        break;
    case APIFailure::Verdict::refused:
        markFailed(id, message(failure));
        break;
    case APIFailure::Verdict::retrySoon:
    case APIFailure::Verdict::waitForAccess:
        held_.insert(id);
        break;
    }
}

void OverlayUploads::markFailed(const QString& id, const QString& text)
{
    if (auto* upload = record(id)) {
        // While this is set, send() skips the record; retry() clears it.
        upload->failure = text;
        save();
        publish();
    }
}

// Leaves inFlight_ alone, so callers take the id out first. The id must not refer to the erased
// record's own field, since it is still needed afterwards for the folder.
void OverlayUploads::drop(const QString& id)
{
    writing_.remove(id);
    held_.remove(id);
    std::erase_if(list_, [&](const OverlayUpload& upload) { return upload.id == id; });
    publish();
    // Saved before the folder is deleted: if the application ends in between, the folder has no
    // record and start() sweeps it.
    save();
    deleteFolder(folderOf(id));
}

void OverlayUploads::retry(const QString& id)
{
    auto* upload = record(id);
    if (!upload || !upload->failure)
        return;
    // Token and isImageUp are kept, so the upload resumes at the step that failed.
    upload->failure.reset();
    save();
    publish();
    send(id);
}

void OverlayUploads::remove(const QString& id)
{
    if (!record(id))
        return;
    // A running start call is not cancelled here; with its id gone from inFlight_, handleStart()
    // ignores the answer.
    if (inFlight_.remove(id)) {
        auto service = transfers;
        runtime::spawnOnMain([service, id]() -> runtime::Task<void> { co_await service->cancel(id); });
    }
    drop(id);
}

void OverlayUploads::retryHeld()
{
    // Emptied before the loop, because send() refuses ids that are still in held_ and may not be
    // iterated over a set that later failures add to.
    const auto ids = std::exchange(held_, {});
    for (const auto& id : ids)
        send(id);
}

void OverlayUploads::stop()
{
    starts_.cancelAll();
    inFlight_.clear();
    // Copied now because the task outlasts this call and wipe() clears list_ right after it.
    std::vector<QString> ids;
    for (const auto& upload : list_)
        ids.push_back(upload.id);
    auto service = transfers;
    runtime::spawnOnMain([service, ids]() -> runtime::Task<void> {
        for (const auto& id : ids)
            co_await service->cancel(id);
    });
}

void OverlayUploads::pause()
{
    // Set before stop(), so that the cancellations it causes do not make handleEvent() send the
    // uploads again.
    isPaused_ = true;
    stop();
}

void OverlayUploads::resume()
{
    isPaused_ = false;
    // sendAll() covers every listed upload, the held ones included, but send() would skip them if
    // they stayed in the set.
    held_.clear();
    sendAll();
}

void OverlayUploads::wipe()
{
    // Has to come first, since stop() takes the ids to cancel from list_.
    stop();
    // A write still running then finds its id missing, and finishWrite() deletes the folder it
    // made.
    writing_.clear();
    held_.clear();
    list_.clear();
    publish();
    // Whatever the file holds goes, even one that could not be read.
    (void)store.overwrite(list_);
    deleteFolder(directory);
    // Made again here with narrow rights, because writeFiles() would create a missing parent but
    // narrows only the upload's own folder.
    DAVuvuvoziz::UploadFiles::makeFolder(QUrl::fromLocalFile(directory));
    ::chmod(QFile::encodeName(directory).constData(), 0700);
}

} // namespace PelloraCore
