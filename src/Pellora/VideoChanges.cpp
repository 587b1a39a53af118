#include "Pellora/VideoChanges.h"

#include "PelloraCore/FailureTexts.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

QString changeFailureText(const std::exception_ptr& error)
{
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
}

} // namespace

void VideoChanges::rename(const Project& video, QString name, Failed failed) const
{
    runtime::spawnOnMain([library = library, id = video.id, name = std::move(name),
                          failed = std::move(failed)]() -> runtime::Task<void> {
        std::exception_ptr failure;
        try {
            co_await library->renameProject(id, name);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && failed)
            failed(changeFailureText(failure));
    });
}

void VideoChanges::remove(const Project& video, Failed failed) const
{
    const QString title = QCoreApplication::translate("VideoChanges", "Delete “%1”?").arg(video.name);
    const QString message =
        QCoreApplication::translate("VideoChanges", "Its takes stay in All Footage, and its versions in Edits.");
    confirm(title, message, QCoreApplication::translate("VideoChanges", "Delete"),
            [library = library, id = video.id, failed = std::move(failed)] {
                runtime::spawnOnMain([library, id, failed]() -> runtime::Task<void> {
                    std::exception_ptr failure;
                    try {
                        co_await library->deleteProject(id);
                    } catch (...) {
                        failure = std::current_exception();
                    }
                    if (failure && failed)
                        failed(changeFailureText(failure));
                });
            });
}

} // namespace Pellora
