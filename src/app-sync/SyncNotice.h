#pragma once
// Counters of notable refusals met in sync passes, one row of "syncNotice" per notice.
// Nothing reads them back in the application; they stay in the database for support.
//
//   AppSync::recordSyncNotice(db, AppSync::PelloraSyncNotice::tagNameTaken);   // inside a write

#include "platform/sql/Connection.h"

#include <QString>

namespace AppSync {

enum class PelloraSyncNotice { tagNameTaken, editCopyRefused };

// "tag_name_taken", "edit_copy_refused".
QString toRaw(PelloraSyncNotice notice);

// Adds one to the notice's counter, creating it at 1.
void recordSyncNotice(sql::Connection& db, PelloraSyncNotice notice);

} // namespace AppSync
