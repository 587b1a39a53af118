/*
 * Neither coroutine waits for anything: access is denied and no thumbnail is given.
 */
#include "Pellora/autoedit/NoCameraRoll.h"

namespace Pellora {

runtime::Task<RollAccess> NoCameraRoll::requestAccess() { co_return RollAccess::denied; }

runtime::Task<std::optional<QImage>> NoCameraRoll::thumbnail(QString, int, int) { co_return std::nullopt; }

} // namespace Pellora
