#pragma once
// The row records of the library's synced tables. Every record is a plain value with
// one field per column: the lower-case text `id`, the service `version` it was last
// applied or acknowledged at (0 before the service ever had it) and the pending mark
// `pendingMutationId` (set while a local change waits to be sent). Deletable records
// also carry `isDeleted`: a local deletion stays in the table as a tombstone until the
// service acknowledges it.
//
// Some records carry local edit flags (`nameEdited`, ...): they never travel; a change
// sends a flagged field only while its flag is set, and the service's acknowledgement or
// row clears them.

#include "YDSync/SyncDomain.h"

#include <concepts>

namespace AppSync {

template <class R>
concept PelloraSyncedRow = YDSync::SyncedRowRecord<R> && std::equality_comparable<R>;

template <class R>
concept PelloraDeletableRow = PelloraSyncedRow<R> && requires(R row) {
    { row.isDeleted } -> std::same_as<bool&>;
};

} // namespace AppSync
