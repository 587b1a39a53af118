#pragma once
// One row of `editCopy`: a copy of an edit made on this computer whose request waits for
// the service. The row lives exactly as long as the request is outstanding, so its
// pending mark is never cleared; the row goes when the service answers.

#include "platform/sql/Record.h"

#include <QString>
#include <QUuid>

namespace AppSync {

struct PelloraEditCopyRecord {
    QString editId; // the copy's edit id
    QString copyOf; // the source edit's id
    QUuid pendingMutationId;

    static constexpr std::string_view databaseTableName = "editCopy";
    static auto databaseColumns()
    {
        using T = PelloraEditCopyRecord;
        return std::tuple(sql::column("editId", &T::editId), sql::column("copyOf", &T::copyOf),
                          sql::column("pendingMutationId", &T::pendingMutationId));
    }
    friend bool operator==(const PelloraEditCopyRecord&, const PelloraEditCopyRecord&) = default;

    // `expression` is the edit id of some copy waiting for the service.
    static sql::Expression editIdContains(const sql::Expression& expression);
    // `expression` is the source of some copy waiting for the service.
    static sql::Expression copyOfContains(const sql::Expression& expression);
};

} // namespace AppSync
