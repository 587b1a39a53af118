/*
 * Writes a project as bytes, or logs the error and throws a failure of the one kind that callers
 * already handle, so no encoding exception reaches them.
 */
#include "Pellora/edits/EncodedProject.h"

#include "Pellora/synced/SyncLog.h"
#include "RUZadedaDUR/APIFailure.h"

namespace Pellora {

QByteArray encodedProject(const YDVideoEditModel::EditProject& project, std::string_view failureLine)
{
    std::exception_ptr failure;
    try {
        return project.write();
    } catch (...) {
        failure = std::current_exception();
    }
    syncLog().error(failureLine, runtime::pub(errorDescription(failure)));
    throw RUZadedaDUR::APIFailure::invalidResponse();
}

} // namespace Pellora
