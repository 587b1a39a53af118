#pragma once
// New edits carry this client's own random ids, so the service refusing one as taken
// means it holds that edit already: an earlier send reached it and its answer was lost
// (the process killed before its result was kept, a connection dropped after the send).

#include "RUZadedaDUR/APIFailure.h"

#include <QString>

namespace YDAutoEdits {

inline bool isTakenId(const RUZadedaDUR::APIFailure& failure)
{
    return failure.kind() == RUZadedaDUR::APIFailure::Kind::server && failure.status() == 409
        && failure.code() == QStringLiteral("id_taken");
}

} // namespace YDAutoEdits
