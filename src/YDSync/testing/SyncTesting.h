#pragma once
// Test doubles of the sync engine, shared by its tests, its crash helper and its
// benchmark: a row domain over a small "note" table, a stand-in of the service that
// pages its feed and acknowledges changes, a scripted transport, and reachability and
// lifecycle sources a test drives.

#include "YDSync/SyncDomain.h"
#include "YDSync/SyncEngine.h"
#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "foundation/YDLifecycle/YDLifecycle.h"
#include "YDSync/SyncKeptDocuments.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"
#include "platform/sql/Migrator.h"

#include <QString>
#include <QUuid>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace YDSync::testing {

// A local row of a test domain's table.
struct NoteRow {
    QString id;
    QString title;
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;

    static constexpr std::string_view databaseTableName = "note";
    static auto databaseColumns()
    {
        return std::tuple(sql::column("id", &NoteRow::id), sql::column("title", &NoteRow::title),
                          sql::column("version", &NoteRow::version),
                          sql::column("pendingMutationId", &NoteRow::pendingMutationId));
    }
    friend bool operator==(const NoteRow&, const NoteRow&) = default;
};

struct KeptDocument {
    QString kind;
    QString key;
    QByteArray payload;
    std::int64_t readAtVersion = 0;

    static constexpr std::string_view databaseTableName = "keptDocument";
    static auto databaseColumns()
    {
        return std::tuple(sql::column("kind", &KeptDocument::kind), sql::column("key", &KeptDocument::key),
                          sql::column("payload", &KeptDocument::payload),
                          sql::column("readAtVersion", &KeptDocument::readAtVersion));
    }
};

// The engine's migrations, then "v1-notes": the tables "note" and "tag" (both with the
// edit-order triggers) and "keptDocument".
sql::Migrator makeMigrator();
// Opens (creating) a database file migrated with makeMigrator().
std::shared_ptr<sql::DatabasePool> openDatabase(const QString& path);

struct TagRow {
    QString id;
    QString title;
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;

    static constexpr std::string_view databaseTableName = "tag";
    static auto databaseColumns()
    {
        return std::tuple(sql::column("id", &TagRow::id), sql::column("title", &TagRow::title),
                          sql::column("version", &TagRow::version),
                          sql::column("pendingMutationId", &TagRow::pendingMutationId));
    }
};

// Applies a server row to a table of notes or tags; false (and recorded as unreadable)
// when its fields lack a text "title".
bool applyNoteRow(const QString& domain, const QString& table, const SyncRow& row, sql::Connection& db);
// applyNoteRow, unless the local row has a pending change: then nothing happens (not
// even an unreadable row is recorded) and it returns false.
bool applyNoteRowUnlessPending(const QString& domain, const QString& table, const SyncRow& row, sql::Connection& db);
// applyNoteRowUnlessPending for each row, in order, the upsert prepared once.
void applyNoteRowsUnlessPending(const QString& domain, const QString& table, const std::vector<SyncRow>& rows,
                                sql::Connection& db);

// A row domain over the "note" table (or "tag": same columns). Its fields are
// {"title": text}. Rejected changes are thrown away like changes set aside.
template <class Row>
class TestDomain final : public SyncRowDomain<Row> {
public:
    explicit TestDomain(QString name) : name_(std::move(name)) {}

    QString name() const override { return name_; }
    std::int64_t readerVersion() const override { return readerVersion_; }
    std::int64_t maximumChangesPerRequest() const override { return maximumChanges_; }

    void apply(const SyncDomainResult& result, sql::Connection& db) const override
    {
        ++applies;
        if (onApply)
            onApply(db);
        if (!ignoreAcknowledgements)
            for (const auto& acknowledgement : result.accepted)
                this->acknowledge(acknowledgement, db);
        for (const auto& rejection : result.rejected) {
            if (this->pendingRecord(rejection.id, rejection.mutationId, db)) {
                SyncChange change;
                change.domain = name_;
                change.id = rejection.id;
                change.mutationId = rejection.mutationId;
                this->setAsideRow(change, db);
            }
        }
        applyNoteRowsUnlessPending(name_, sql::tableName<Row>(), result.rows, db);
    }

    std::vector<QString> serverRowsToForget(const QString&, sql::Connection&) const override
    {
        ++forgetQueries;
        return forget;
    }

    void reset(sql::Connection& db) const override
    {
        ++resets;
        db.execute(QStringLiteral("DELETE FROM %1 WHERE pendingMutationId IS NULL")
                       .arg(sql::quotedIdentifier(sql::tableName<Row>())));
    }

    std::optional<Row> localRow(const QString& id, sql::Connection& db) const override
    {
        return sql::fetchByKey<Row>(db, {id});
    }

    SyncChange change(const Row& row, const QUuid& mutationId) const override
    {
        SyncChange change;
        change.domain = name_;
        change.id = row.id;
        change.mutationId = mutationId;
        change.operation = SyncOperation::upsert;
        if (row.version > 0)
            change.baseVersion = row.version;
        change.fields = SyncJSON::object({{QStringLiteral("title"), SyncJSON::string(row.title)}});
        return change;
    }

    bool applyRow(const SyncRow& row, sql::Connection& db) const override
    {
        return applyNoteRow(name_, sql::tableName<Row>(), row, db);
    }

    bool applyRowUnlessPending(const SyncRow& row, sql::Connection& db) const override
    {
        return applyNoteRowUnlessPending(name_, sql::tableName<Row>(), row, db);
    }

    bool keepsServerCopy(SyncRow& row) const override { return !keeps || keeps(row); }

    std::int64_t readerVersion_ = 1;
    std::int64_t maximumChanges_ = std::numeric_limits<std::int64_t>::max();
    std::vector<QString> forget;
    // Called inside each answer's write transaction, before anything is applied.
    std::function<void(sql::Connection&)> onApply;
    // Leaves acknowledged rows pending (a broken domain).
    bool ignoreAcknowledgements = false;
    // Which server rows the engine may keep a copy of; every row when unset.
    std::function<bool(const SyncRow&)> keeps;
    mutable std::atomic<int> resets{0};
    mutable std::atomic<int> forgetQueries{0};
    mutable std::atomic<int> applies{0};

private:
    QString name_;
};

using NoteDomain = TestDomain<NoteRow>;
using TagDomain = TestDomain<TagRow>;

// Writes a local edit: the row gets `title` and a new pending mutation.
QUuid editNote(sql::Connection& db, const QString& id, const QString& title, const QString& table = "note");
std::optional<NoteRow> note(sql::Connection& db, const QString& id, const QString& table = "note");

// A deterministic stand-in of the service: one feed of numbered changes; a request's
// changes are accepted (new versions) unless refused; rows go out in pages after the
// request's cursor.
class FakeService {
public:
    SyncResponse answer(const SyncRequest& request);

    // Adds a server row (as if another device wrote it).
    void put(const QString& domain, const QString& id, const QString& title);
    // Seeds `count` rows "n0".."n<count-1>".
    void seed(const QString& domain, int count);

    QString feed = QStringLiteral("feed-1");
    std::vector<QString> domains{QStringLiteral("note")};
    std::int64_t pageSize = 100;
    std::optional<std::int64_t> newestOverride;
    // Mutation ids answered as rejections with this reason.
    std::map<QUuid, QString> rejections;
    std::int64_t requests = 0;

    struct Entry {
        std::int64_t sequence;
        SyncRow row;
    };
    std::vector<Entry> log; // in feed order
    std::int64_t nextSequence = 1;
};

// A transport that hands each request to `handler` (by default a FakeService), records
// every request, and can hold a send until the test releases it.
class FakeTransport final : public SyncTransport {
public:
    runtime::Task<SyncResponse> send(SyncRequest request) override;

    std::function<SyncResponse(const SyncRequest&)> handler;
    // Answers queued for the next sends: each either a response or an error.
    std::deque<std::function<SyncResponse(const SyncRequest&)>> script;
    std::vector<SyncRequest> requests;
    // When set, each send first sleeps this long on `clock` (cancellable).
    std::shared_ptr<runtime::ManualClock> clock;
    runtime::Clock::Duration delay{0};
};

std::function<SyncResponse(const SyncRequest&)> failWith(SyncTransportError::Code code);

// For benchmarks on the main thread: starts the engine and turns the event loop until
// its first pass reports; then stops it and turns the loop until it has stopped.
void startAndAwaitFirstPass(SyncEngine& engine);
void stopAndAwait(const std::shared_ptr<SyncEngine>& engine);

class FakeReachability final : public YDPlatformInterface::NetworkReachabilityClientProtocol {
public:
    explicit FakeReachability(YDPlatformInterface::NetworkReachabilityState state = YDPlatformInterface::NetworkReachabilityState::online) : subject_(state) {}
    YDPlatformInterface::NetworkReachabilityState state() const override { return subject_.value(); }
    runtime::Publisher<YDPlatformInterface::NetworkReachabilityState> statePublisher() const override
    {
        return subject_.publisher().removeDuplicates();
    }
    void set(YDPlatformInterface::NetworkReachabilityState state) { subject_.send(state); }

private:
    runtime::CurrentValueSubject<YDPlatformInterface::NetworkReachabilityState> subject_;
};

class FakeLifecycle final : public YDLifecycle::AppLifecyclePublisherProtocol {
public:
    YDLifecycle::AppLifecycleEvent currentEvent() const override { return subject_.value(); }
    runtime::Publisher<YDLifecycle::AppLifecycleEvent> eventPublisher() const override { return subject_.publisher(); }
    void send(YDLifecycle::AppLifecycleEvent event) { subject_.send(event); }

private:
    runtime::CurrentValueSubject<YDLifecycle::AppLifecycleEvent> subject_{YDLifecycle::AppLifecycleEvent::active};
};

} // namespace YDSync::testing
