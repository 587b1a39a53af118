/*
 * Builds the small notes database and plays the service and the transport that the sync tests run
 * against. Server rows reach a notes table through SQL made once per table, and the variants for
 * pulled pages leave a row with a pending mutation untouched; editNote is what sets that mark. On
 * the other side FakeService keeps one log in sequence order and answers a request by first taking
 * in its changes, then cutting a page after its cursor. FakeTransport records a request, waits if
 * told to, and passes it to a scripted answer or else to its handler. The last two functions turn
 * the Qt event loop by hand until the engine has reported or stopped.
 */
#include "YDSync/testing/SyncTesting.h"

#include "YDSync/SyncSchema.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <map>
#include <mutex>

namespace YDSync::testing {

sql::Migrator makeMigrator()
{
    sql::Migrator migrator;
    SyncSchema::migrate(migrator);
    migrator.registerMigration(QStringLiteral("v1-notes"), [](sql::Connection& db) {
        for (const char* table : {"note", "tag"}) {
            // pendingMutationId is NULL while no local edit waits and holds the edit's mutation id
            // otherwise. The statements below test this column to decide whether a server row may
            // overwrite the local one.
            db.execute(QStringLiteral("CREATE TABLE %1 (id TEXT NOT NULL PRIMARY KEY, title TEXT NOT NULL, "
                                      "version INTEGER NOT NULL, pendingMutationId BLOB)")
                           .arg(QLatin1String(table)));
            // editNote writes only the row itself, so an edit gets its place in the edit order
            // from these triggers.
            SyncEditOrder::installTriggers(QLatin1String(table), db);
        }
        SyncKeptDocuments<KeptDocument>::createTable(db);
    });
    return migrator;
}

std::shared_ptr<sql::DatabasePool> openDatabase(const QString& path)
{
    auto pool = sql::DatabasePool::open(path);
    makeMigrator().migrate(*pool);
    return pool;
}

namespace {

// The statements of one notes table, made once per table rather than once per row.
struct NoteStatements {
    QString remove;
    QString upsert;
    QString removeUnlessPending;
    QString upsertUnlessPending;
    QString isPending;

    // The returned reference outlives the lock: a std::map does not move its elements when others
    // are added, and no entry is ever removed or changed.
    static const NoteStatements& of(const QString& table)
    {
        static std::mutex mutex;
        static std::map<QString, NoteStatements> made;
        const std::lock_guard lock(mutex);
        auto found = made.find(table);
        if (found == made.end()) {
            const QString quoted = sql::quotedIdentifier(table);
            // The update also clears pendingMutationId, so applyNoteRow replaces a local edit
            // together with its mark.
            const QString upsert =
                QStringLiteral("INSERT INTO %1 (id, title, version, pendingMutationId) VALUES (?, ?, ?, NULL)\n"
                               "ON CONFLICT(id) DO UPDATE SET title = excluded.title, version = excluded.version, "
                               "pendingMutationId = NULL")
                    .arg(quoted);
            NoteStatements statements;
            statements.remove = QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(quoted);
            statements.upsert = upsert;
            statements.removeUnlessPending =
                QStringLiteral("DELETE FROM %1 WHERE id = ? AND pendingMutationId IS NULL").arg(quoted);
            // The condition belongs to DO UPDATE: an unknown id is still inserted, while an
            // existing row is updated only if it has no pending mutation.
            statements.upsertUnlessPending = upsert + QStringLiteral("\nWHERE pendingMutationId IS NULL");
            statements.isPending =
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE id = ? AND pendingMutationId IS NOT NULL)")
                    .arg(quoted);
            found = made.emplace(table, std::move(statements)).first;
        }
        return found->second;
    }
};

// The row's title, or none (and the row recorded as unreadable) when its fields lack a
// text "title".
const json::Value* readableTitle(const QString& domain, const SyncRow& row, sql::Connection& db)
{
    const json::Value* title = row.fields ? row.fields->member(QStringLiteral("title")) : nullptr;
    if (!title || title->kind() != SyncJSON::Kind::string) {
        SyncUnreadableRows::record(domain, row.id, row.version, db);
        return nullptr;
    }
    return title;
}

} // namespace

bool applyNoteRow(const QString& domain, const QString& table, const SyncRow& row, sql::Connection& db)
{
    const NoteStatements& statements = NoteStatements::of(table);
    if (row.deleted) {
        // Deleting a row that is not there also counts as applied, unlike in the pending-aware
        // variant, which answers by the number of rows changed.
        db.execute(statements.remove, {row.id});
        return true;
    }
    const json::Value* title = readableTitle(domain, row, db);
    if (!title)
        return false;
    db.execute(statements.upsert, {row.id, title->stringValue(), row.version});
    return true;
}

namespace {

// applyNoteRowUnlessPending, with the upsert (by far the most common statement) made by
// the caller: once per page rather than looked up again for every row.
bool applyNoteRowUnlessPending(const NoteStatements& statements, sql::Statement& upsert, const QString& domain,
                               const SyncRow& row, sql::Connection& db)
{
    if (row.deleted) {
        db.execute(statements.removeUnlessPending, {row.id});
        // False when the local row is pending, and also when there was no row to delete.
        return db.changesCount() > 0;
    }
    const json::Value* title = row.fields ? row.fields->member(QStringLiteral("title")) : nullptr;
    if (!title || title->kind() != SyncJSON::Kind::string) {
        // Rare: only here is the pending mark looked up on its own, so that a pending
        // row's unreadable server copy is not recorded.
        if (db.fetchValue<bool>(statements.isPending, {row.id}).value_or(false))
            return false;
        // The title is already known to be missing or not text, so this call is made for its
        // recording and the result is false.
        return readableTitle(domain, row, db) != nullptr;
    }
    // The upsert's condition keeps a row with a pending change as it is.
    upsert.execute({row.id, title->stringValue(), row.version});
    return db.changesCount() > 0;
}

} // namespace

bool applyNoteRowUnlessPending(const QString& domain, const QString& table, const SyncRow& row, sql::Connection& db)
{
    const NoteStatements& statements = NoteStatements::of(table);
    auto upsert = db.prepare(statements.upsertUnlessPending);
    return applyNoteRowUnlessPending(statements, upsert, domain, row, db);
}

void applyNoteRowsUnlessPending(const QString& domain, const QString& table, const std::vector<SyncRow>& rows,
                                sql::Connection& db)
{
    if (rows.empty())
        return;
    const NoteStatements& statements = NoteStatements::of(table);
    auto upsert = db.prepare(statements.upsertUnlessPending);
    // Versions are not compared, so a later copy of a row wins whatever its version; the rows have
    // to come in feed order.
    for (const auto& row : rows)
        applyNoteRowUnlessPending(statements, upsert, domain, row, db);
}

// A row first made here gets version 0, which TestDomain::change turns into a change without a
// base version. An existing row keeps its version, and a second edit replaces the mutation id of
// the first.
QUuid editNote(sql::Connection& db, const QString& id, const QString& title, const QString& table)
{
    const QUuid mutation = QUuid::createUuid();
    db.execute(QStringLiteral("INSERT INTO %1 (id, title, version, pendingMutationId) VALUES (?, ?, 0, ?)\n"
                              "ON CONFLICT(id) DO UPDATE SET title = excluded.title, "
                              "pendingMutationId = excluded.pendingMutationId")
                   .arg(sql::quotedIdentifier(table)),
               {id, title, mutation});
    return mutation;
}

std::optional<NoteRow> note(sql::Connection& db, const QString& id, const QString& table)
{
    return sql::fetchOne<NoteRow>(
        db, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(sql::quotedIdentifier(table)), {id});
}

// MARK: FakeService

void FakeService::put(const QString& domain, const QString& id, const QString& title)
{
    // A rewritten row leaves its old place and goes to the end of the log under a new sequence, so
    // clients already past the old entry receive it again. For example, a row at sequence 2,
    // version 1, rewritten when nextSequence is 6, becomes sequence 6, version 2.
    std::int64_t version = 1;
    for (auto it = log.begin(); it != log.end(); ++it) {
        if (it->row.domain == domain && it->row.id == id) {
            version = it->row.version + 1;
            log.erase(it);
            break;
        }
    }
    SyncRow row;
    row.domain = domain;
    row.id = id;
    row.version = version;
    row.fields = SyncJSON::object({{QStringLiteral("title"), SyncJSON::string(title)}});
    log.push_back(Entry{nextSequence++, row});
}

// Appends without put's search for an older entry, so seed a domain once; count must not be
// negative, as it is cast for the reserve.
void FakeService::seed(const QString& domain, int count)
{
    log.reserve(log.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SyncRow row;
        row.domain = domain;
        row.id = QStringLiteral("n%1").arg(i);
        row.version = 1;
        row.fields = SyncJSON::object({{QStringLiteral("title"), SyncJSON::string(QStringLiteral("Note %1").arg(i))}});
        log.push_back(Entry{nextSequence++, std::move(row)});
    }
}

SyncResponse FakeService::answer(const SyncRequest& request)
{
    ++requests;
    SyncResponse response;
    // Changes go into the log before the page is cut, so an accepted change can come back as a row
    // of the same answer if the page reaches the log's end.
    for (const auto& change : request.changes) {
        if (const auto found = rejections.find(change.mutationId); found != rejections.end()) {
            SyncRejection rejection;
            rejection.domain = change.domain;
            rejection.id = change.id;
            rejection.mutationId = change.mutationId;
            rejection.reason = found->second;
            // A rejection carries the server's current copy, or no row when the log has none; the
            // log itself stays as it was.
            for (const auto& entry : log)
                if (entry.row.domain == change.domain && entry.row.id == change.id)
                    rejection.row = entry.row;
            response.rejected.push_back(rejection);
            continue;
        }
        const json::Value* title = change.fields ? change.fields->member(QStringLiteral("title")) : nullptr;
        put(change.domain, change.id, title ? title->stringValue() : QString());
        SyncAcknowledgement acknowledgement;
        acknowledgement.domain = change.domain;
        acknowledgement.id = change.id;
        acknowledgement.mutationId = change.mutationId;
        // put has just appended this change's row, so the last entry holds its new version.
        acknowledgement.version = log.back().row.version;
        response.accepted.push_back(acknowledgement);
    }
    // An answer without rows hands the request's own cursor back.
    response.cursor = request.cursor;
    std::int64_t taken = 0;
    std::size_t index = 0;
    while (index < log.size() && log[index].sequence <= request.cursor)
        ++index;
    // A page of the size it will have, so that a big page is not grown (and faulted in)
    // step by step.
    const auto room = static_cast<std::size_t>(std::max<std::int64_t>(pageSize, 0));
    response.rows.reserve(std::min(log.size() - index, room));
    for (; index < log.size() && taken < pageSize; ++index, ++taken) {
        response.rows.push_back(log[index].row);
        response.cursor = log[index].sequence;
    }
    // With 250 entries and pages of 100 this is true at cursors 100 and 200, and false at 250.
    response.hasMore = index < log.size();
    response.feed = feed;
    response.domains = domains;
    response.newest = newestOverride ? *newestOverride : nextSequence - 1;
    return response;
}

// MARK: FakeTransport

runtime::Task<SyncResponse> FakeTransport::send(SyncRequest request)
{
    // Recorded before the sleep, so a test can wait for the request while its answer is still held
    // back.
    requests.push_back(request);
    if (clock && delay.count() > 0)
        co_await runtime::sleepFor(delay, clock);
    if (!script.empty()) {
        // Taken off the queue before it runs, so an answer that throws is used up as well.
        auto next = std::move(script.front());
        script.pop_front();
        co_return next(request);
    }
    co_return handler(request);
}

std::function<SyncResponse(const SyncRequest&)> failWith(SyncTransportError::Code code)
{
    // The return type is spelled out because a body that only throws would be deduced as void.
    return [code](const SyncRequest&) -> SyncResponse { throw SyncTransportError(code); };
}

void startAndAwaitFirstPass(SyncEngine& engine)
{
    bool done = false;
    // Subscribed before the start so that the first report cannot be missed; the token keeps the
    // subscription until the function returns.
    auto token = engine.reports().sink([&](const SyncPassReport&) { done = true; });
    engine.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void stopAndAwait(const std::shared_ptr<SyncEngine>& engine)
{
    auto stop = runtime::spawnOnMain([engine]() { return engine->stop(); });
    // AllEvents returns when nothing is queued, so isFinished is checked again instead of blocking
    // on an event that may not come.
    while (!stop.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace YDSync::testing
