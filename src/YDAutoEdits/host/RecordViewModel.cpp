/*
 * Queues recorded takes for upload as they arrive and settles at the end which go on as uploads
 * and which go to the photo library. A take's id sits in `jobs_` once its upload is queued or in
 * `unsent_` with its name when queueing failed, and `finish` sorts the screen's takes by these two
 * maps. The model has to be owned by a shared pointer, because `finish` hands itself to tasks that
 * can outlive the call.
 */
#include "YDAutoEdits/host/RecordViewModel.h"

#include "platform/format/Dates.h"

#include <QCoreApplication>

namespace YDAutoEdits {

namespace {

// The English text is the lookup key in this context; Qt returns it unchanged when there is no
// translation.
QString recordText(const char* text)
{
    return QCoreApplication::translate("RecordViewModel", text);
}

} // namespace

RecordViewModel::RecordViewModel(std::optional<QString> groupId, Dependencies dependencies,
                                 std::shared_ptr<RecordRouting> router)
    : groupId(std::move(groupId)), dependencies(std::move(dependencies)), router(std::move(router))
{
}

std::optional<QString> RecordViewModel::subtitle() const
{
    const auto title = dependencies.groupTitle ? dependencies.groupTitle() : std::nullopt;
    if (!title)
        return std::nullopt;
    return recordText("For: ") + *title;
}

QString RecordViewModel::nextName()
{
    // Counts takes recorded, not takes kept, so a number is not used twice: after deleting "Take
    // 2" the next one is "Take 3".
    ++taken_;
    const auto title = dependencies.groupTitle ? dependencies.groupTitle() : std::nullopt;
    if (title)
        return *title + recordText(" · Take ") + QString::number(taken_);
    const QDateTime now = dependencies.now ? dependencies.now() : QDateTime::currentDateTimeUtc();
    return recordText("Take ") + QString::number(taken_) + QStringLiteral(" · ") +
           format::monthNameDayAndTime(now, format::Calendar::current());
}

// None covers both a missing upload service and a failed start, so callers treat the two alike.
std::optional<QString> RecordViewModel::enqueue(const YDVideoCapture::RecordedTake& take, const QString& name)
{
    if (!dependencies.uploads)
        return std::nullopt;
    try {
        return dependencies.uploads->enqueueFile(take.url, name, groupId);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void RecordViewModel::takeRecorded(const YDVideoCapture::RecordedTake& take)
{
    const QString name = nextName();
    if (const auto id = enqueue(take, name)) {
        jobs_.insert(take.id, *id);
        return;
    }
    // The name is kept so that the second try in `finish` uses the same number instead of drawing
    // a new one.
    unsent_.insert(take.id, name);
    if (router)
        router->showNotice(recordText("Couldn't start that take's upload. Done tries again."));
}

std::optional<QString> RecordViewModel::uploadId(const QUuid& take) const
{
    const auto found = jobs_.constFind(take);
    return found == jobs_.constEnd() ? std::nullopt : std::optional(*found);
}

void RecordViewModel::takeDeleted(const QUuid& take)
{
    unsent_.remove(take);
    // Read before the entry is removed, as the id is still needed for the cancel below. A take
    // that was never queued has none and nothing is cancelled.
    const auto id = uploadId(take);
    jobs_.remove(take);
    if (id && dependencies.uploads)
        dependencies.uploads->cancel(*id);
}

void RecordViewModel::finish(const std::vector<YDVideoCapture::RecordedTake>& takes)
{
    std::vector<QString> sent;
    std::vector<YDVideoCapture::RecordedTake> failed;
    // Runs only for a take that has an upload id, so the recorded file of a failed take stays for
    // the library save.
    const auto sentOne = [&](const YDVideoCapture::RecordedTake& take, const QString& id) {
        sent.push_back(id);
        if (dependencies.removeFile)
            dependencies.removeFile(take.url);
    };
    for (const auto& take : takes) {
        if (const auto id = uploadId(take.id)) {
            sentOne(take, *id);
        } else if (unsent_.contains(take.id)) {
            if (const auto id = enqueue(take, unsent_.value(take.id))) {
                jobs_.insert(take.id, *id);
                sentOne(take, *id);
            } else {
                failed.push_back(take);
            }
        } else {
            // A take in neither map has no name to queue it under, so it goes straight to the
            // library.
            failed.push_back(take);
        }
    }
    // With nothing to hand over, the screen closes only after the library saves are through. An
    // empty list of takes also comes this way: no save, no notice, just the close.
    if (sent.empty()) {
        runtime::spawnOnMain([self = shared_from_this(), failed] {
            return saveToLibrary(self, failed, [router = self->router] {
                if (router)
                    router->closeRecording();
            });
        });
        return;
    }
    // Here the hand-over does not wait for the library; the failed takes are saved by their own
    // task, which reports with a notice.
    if (!failed.empty())
        runtime::spawnOnMain([self = shared_from_this(), failed] { return saveToLibrary(self, failed, {}); });
    if (router)
        router->handOver(sent, groupId, dependencies.groupTitle ? dependencies.groupTitle() : std::nullopt,
                         dependencies.offersAutoEdit && dependencies.offersAutoEdit());
}

void RecordViewModel::cancel()
{
    if (dependencies.uploads) {
        std::vector<QString> ids;
        for (const QString& id : std::as_const(jobs_))
            ids.push_back(id);
        dependencies.uploads->cancelClips(ids);
    }
    jobs_.clear();
    unsent_.clear();
    if (router)
        router->closeRecording();
}

// Static with its arguments by value, so the task holds the model, the takes and the callback
// itself across each wait.
runtime::Task<void> RecordViewModel::saveToLibrary(std::shared_ptr<RecordViewModel> self,
                                                   std::vector<YDVideoCapture::RecordedTake> takes,
                                                   std::function<void()> then)
{
    int failures = 0;
    for (const auto& take : takes) {
        try {
            // A missing library counts as a failed save, so the user is told about the take either
            // way.
            if (!self->dependencies.photos)
                throw DAVuvuvoziz::PhotoLibraryError::saveFailed();
            co_await self->dependencies.photos->saveVideo(take.url, true);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (const std::exception&) {
            ++failures;
        }
    }
    if (!takes.empty() && self->router) {
        const auto count = static_cast<qlonglong>(takes.size());
        QString text;
        // Failed saves decide the wording first; the count of all takes matters only when every
        // save worked. Two takes with one failed save give the "Record it again" text.
        if (failures == 1)
            text = recordText("A take couldn't upload or be saved to Photos. Record it again.");
        else if (failures > 1)
            text = QLocale().toString(failures) + recordText(" takes couldn't upload or be saved to Photos. Record them again.");
        else if (count == 1)
            text = recordText("A take couldn't upload, so it's in Photos. Add it from there.");
        else
            text = QLocale().toString(count) + recordText(" takes couldn't upload, so they're in Photos. Add them from there.");
        self->router->showNotice(text);
    }
    if (then)
        then();
}

} // namespace YDAutoEdits
