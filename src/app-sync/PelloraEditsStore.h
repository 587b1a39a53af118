#pragma once
// The user's auto edits as the library holds them, in the service's own schema: a
// publisher of the list, one edit by id, and the local changes (rename, delete) that the
// edit domain later sends. An edit still transcribing counts the clips whose words are
// settled as its progress.
//
// Edit copies: `makeCopy` makes a new edit from a ready one at once on this computer
// (its row, its project document and timeline origin) and queues the request that asks
// the service for the same copy; `hasCopy` tells whether that request still waits.

#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"
#include "platform/sql/DatabasePool.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"

#include <QByteArray>
#include <QSet>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace AppSync {

struct PelloraVideoEditRecord;

// The answer of `makeCopy`.
struct PelloraEditCopy {
    enum class Case {
        made, // the copy exists on this computer (now, or from an earlier call): the copy
        busy  // the source is not ready to be copied; nothing was made: the source
    };
    Case kind = Case::made;
    PelloraAPIContract::Components::Schemas::Edit edit;

    static PelloraEditCopy made(PelloraAPIContract::Components::Schemas::Edit edit)
    {
        return {Case::made, std::move(edit)};
    }
    static PelloraEditCopy busy(PelloraAPIContract::Components::Schemas::Edit edit)
    {
        return {Case::busy, std::move(edit)};
    }
    friend bool operator==(const PelloraEditCopy&, const PelloraEditCopy&) = default;
};

class PelloraEditsStore {
public:
    using Edit = PelloraAPIContract::Components::Schemas::Edit;

    explicit PelloraEditsStore(std::shared_ptr<sql::DatabasePool> database) : database(std::move(database)) {}

    // The live edits, most recently updated first, on the main thread at once and after
    // every committed change that alters the list. A database error ends the stream and
    // goes to `onError` first.
    runtime::Publisher<std::vector<Edit>> observe(std::function<void(std::exception_ptr)> onError = {}) const;
    runtime::Task<std::optional<Edit>> edit(QString id) const;
    // invalidName (more than 3200 UTF-16 units or 200 characters), notFound.
    runtime::Task<void> rename(QString id, QString name) const;
    // Missing or already deleted edits are skipped. ("delete" is a keyword.)
    runtime::Task<void> delete_(std::vector<QString> ids) const;
    // Whether one of the edits was deleted here and the service has not acknowledged it.
    runtime::Task<bool> hasPendingDeletion(std::vector<QString> ids) const;

    // invalidName, notFound, database and encoding errors.
    runtime::Task<PelloraEditCopy> makeCopy(QString sourceId, QString copyId, QString name, QByteArray project,
                                            QString createdAt) const;
    runtime::Task<bool> hasCopy(QString editId) const;

    // Steps inside a caller's transaction.
    static std::vector<Edit> readEdits(sql::Connection& db);
    static std::optional<Edit> readEdit(const QString& id, sql::Connection& db);
    // The ids among `clipIds` (compared exactly) of clips whose words are ready or none.
    static QSet<QString> settledClipIds(const std::vector<QString>& clipIds, sql::Connection& db);
    // The edit value of a row, or none for a cut state that is none of the four.
    static std::optional<Edit> editOfRow(const PelloraVideoEditRecord& row, const QSet<QString>& settled);
    static PelloraEditCopy makeEditCopy(const QString& sourceId, const QString& copyId, const QString& name,
                                        const QByteArray& project, const QString& createdAt, sql::Connection& db);

    const std::shared_ptr<sql::DatabasePool> database;
};

} // namespace AppSync
