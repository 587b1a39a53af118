/*
 * Builds one edit with default options and a name not yet taken, then either queues it or sends
 * it. Takes that are still uploading send it straight to the waiting queue. Otherwise it is
 * remembered, sent, and sent again while the service does not know the video; being offline also
 * ends in the queue. The caller gets the edit's id when it was created, or a PlainVersionWait
 * telling what it waits for.
 */
#include "Pellora/project/PlainVersions.h"

#include "RUZadedaDUR/APIFailure.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "platform/runtime/Sleep.h"

#include <QCoreApplication>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace Pellora {

namespace {

using RUZadedaDUR::APIFailure;

bool isUnknownVideo(const APIFailure& failure)
{
    return failure.kind() == APIFailure::Kind::server && failure.code() == QStringLiteral("project_not_found");
}

// Forgets an edit remembered as being sent when the attempts end, however they end (an
// edit handed to the queue has left the remembered ones already).
class ForgetWhenSent {
public:
    ForgetWhenSent(std::shared_ptr<YDAutoEdits::WaitingEditsProtocol> waiting, QString id)
        : waiting_(std::move(waiting)), id_(std::move(id))
    {
    }
    // Not copyable, since the destructor of a copy would forget the edit while it is still being
    // sent.
    ForgetWhenSent(const ForgetWhenSent&) = delete;
    ForgetWhenSent& operator=(const ForgetWhenSent&) = delete;
    ~ForgetWhenSent() { waiting_->forgetSending({id_}); }

private:
    std::shared_ptr<YDAutoEdits::WaitingEditsProtocol> waiting_;
    QString id_;
};

} // namespace

const PelloraCore::EditOptions& PlainVersions::plainOptions()
{
    static const PelloraCore::EditOptions options{};
    return options;
}

QString PlainVersions::newEditId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

runtime::Task<PlainVersions::Answer> PlainVersions::make(std::vector<QString> clipIds, std::optional<QString> videoId)
{
    // The coroutine works on its own copy and reads no member after this line, so its shared
    // owners last through the waits.
    const Dependencies deps = dependencies_;
    if (!deps.edits || !deps.waiting || !deps.uploads || !deps.library)
        throw APIFailure::invalidResponse();
    // Chosen once, so that every attempt and the queue use the same id.
    const QString id = deps.makeId ? deps.makeId() : newEditId();

    QSet<QString> taken;
    const auto edits = deps.edits->state();
    for (const auto* list : {&edits.processing, &edits.projects})
        for (const auto& edit : *list)
            taken.insert(edit.name);
    // Waiting edits are not in the lists above, and their names count as taken too.
    for (const auto& waiting : deps.waiting->waiting())
        taken.insert(waiting.edit.name);
    // Stays the base name when there is no video or the library does not list it.
    QString base = QCoreApplication::translate("PlainVersions", "New version");
    if (videoId)
        for (const auto& project : deps.library->state().projects)
            if (project.id == *videoId) {
                base = project.name;
                break;
            }

    const PelloraCore::NewEdit edit{
        .id = id,
        .name = YDAutoEdits::AutoEditViewModel::uniqueName(base, taken),
        .clipIds = clipIds,
        .groupId = videoId,
        .options = plainOptions(),
        .referenceId = std::nullopt,
        .referenceParts = std::nullopt,
    };

    const auto jobs = deps.uploads->state().jobs;
    // A failed upload is not done either, so it counts as busy. A clip without a job does not.
    const bool busy = std::any_of(clipIds.begin(), clipIds.end(), [&](const QString& clipId) {
        return std::any_of(jobs.begin(), jobs.end(), [&](const DAVuvuvoziz::UploadJob& job) {
            return job.id == clipId && job.phase.kind != DAVuvuvoziz::UploadPhase::Kind::done;
        });
    });
    if (busy) {
        deps.waiting->add({edit});
        co_return PlainVersionWait::takes();
    }

    // Remembered while it is sent, so that an application that ends first makes it at its
    // next start.
    deps.waiting->rememberSending({edit});
    // Needs a name: a temporary would be destroyed at once and forget the edit before the first
    // attempt.
    const ForgetWhenSent forget(deps.waiting, id);
    for (int attempt = 1;; ++attempt) {
        // Kept outside the handler because co_await is not allowed inside a catch block.
        std::optional<APIFailure> failure;
        try {
            co_await deps.edits->create({edit});
            co_return id;
        } catch (...) {
            failure = APIFailure::from(std::current_exception());
        }
        // Attempts 1 to 3 wait and go round again, at most 6 s of waiting in all. The fourth falls
        // through and throws.
        if (isUnknownVideo(*failure) && attempt < attempts) {
            // A cancelled caller ends here: the sleep throws, and no attempt follows.
            co_await runtime::sleepFor(between, deps.clock);
            continue;
        }
        if (failure->kind() == APIFailure::Kind::offline) {
            deps.waiting->add({edit});
            co_return PlainVersionWait::connection();
        }
        throw *failure;
    }
}

} // namespace Pellora
