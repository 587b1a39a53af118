#include "app-sync/SyncNotice.h"

#include "app-sync/LibraryDatabase.h"

namespace AppSync {

QString toRaw(PelloraSyncNotice notice)
{
    switch (notice) {
    case PelloraSyncNotice::tagNameTaken:
        return QStringLiteral("tag_name_taken");
    case PelloraSyncNotice::editCopyRefused:
        return QStringLiteral("edit_copy_refused");
    }
    return {};
}

void recordSyncNotice(sql::Connection& db, PelloraSyncNotice notice)
{
    db.execute(QStringLiteral("INSERT INTO %1 (notice, count) VALUES (?, 1)\n"
                              "ON CONFLICT(notice) DO UPDATE SET count = count + 1")
                   .arg(sql::quotedIdentifier(LibraryTable::syncNotice)),
               {toRaw(notice)});
}

} // namespace AppSync
