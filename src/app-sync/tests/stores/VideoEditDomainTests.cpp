// The "edit" domain on a real library file: service rows in, renames and deletions out,
// copies in progress held back, and an edit's documents and answered saves going with it.

#include "YDSync/SyncStores.h"
#include "app-sync/PelloraEditCopyRecord.h"
#include "app-sync/PelloraVideoEditSyncDomain.h"
#include "app-sync/tests/stores/StoreFixture.h"
#include "platform/json/Json.h"

using namespace AppSync;
using namespace YDSync;

namespace {

class VideoEditDomainTest : public AppSync::testing::StoreFixture {
protected:
    std::vector<SyncChange> pending()
    {
        return read([this](sql::Connection& db) { return domain.pendingChanges(db, 100); });
    }
    void apply(SyncDomainResult result)
    {
        write([&](sql::Connection& db) { domain.apply(result, db); });
    }
    // Stands in for a local change: the row gets a new mutation id, which is returned for use in
    // acknowledgements and refusals. Marking again replaces the earlier id, and the default
    // argument also takes back a deletion mark. The row must already exist, as the fetched value
    // is used unchecked.
    QUuid mark(const QString& id, bool deleted = false)
    {
        return write([=](sql::Connection& db) {
            auto row = *sql::fetchByKey<PelloraVideoEditRecord>(db, {id});
            row.isDeleted = deleted;
            row.pendingMutationId = QUuid::createUuid();
            sql::update(db, row);
            return *row.pendingMutationId;
        });
    }
    // Documents and saves hanging on an edit: an answered save and both kept documents.
    void addDocuments(const QString& id, bool pendingSave)
    {
        keep(PelloraKeptDocumentKind::editProject, id, "{}", 1);
        keep(PelloraKeptDocumentKind::editTimelineOrigin, id, R"({"baseDocumentVersion":1,"cutNumber":1})", 1);
        // The save is in one of two states: waiting to be sent, with a mutation id, or answered,
        // with a refusal and no mutation id.
        PelloraEditProjectSaveRecord save;
        save.editId = id;
        save.project = "{}";
        if (pendingSave)
            save.pendingMutationId = QUuid::createUuid();
        else
            save.refusal = QStringLiteral("edit_busy");
        insert(save);
    }

    // Null fields give a row without any, used both for an unreadable row and as the start of a
    // deletion. The default version 9 is above the 3 of editRow, so the row is newer than the
    // local one.
    static SyncRow serviceRow(const QString& id, const char* fields, std::int64_t version = 9)
    {
        SyncRow row;
        row.domain = QStringLiteral("edit");
        row.id = id;
        row.version = version;
        if (fields)
            row.fields = SyncJSON::fromJson(json::parse(fields));
        return row;
    }

    PelloraVideoEditSyncDomain domain;
};

// The ids are partly in capitals to show that they are lowercased, while "Pacing" is plain text
// that has to keep its case.
constexpr const char* kFields = R"({"name":"Cut","projectId":"P1AB","clipIds":["C1","c2"],"referenceId":"REF",
    "referenceParts":["Pacing"],"cutState":"ready","options":{"auto":true,"overlapAudio":false,"removeFillers":true,
    "reorder":false,"captions":true},"cutNumber":4,"documentVersion":6,"createdAt":"a","updatedAt":"b"})";

TEST_F(VideoEditDomainTest, storesServiceRowsLowercasedAndRemembersUnreadableOnes)
{
    write([&](sql::Connection& db) {
        // Three outcomes: full fields are stored, no fields at all are unreadable, and fields
        // lacking required values are unreadable too. The last two return false and make up the
        // count of 2.
        EXPECT_TRUE(domain.applyRow(serviceRow(QStringLiteral("E1"), kFields), db));
        EXPECT_FALSE(domain.applyRow(serviceRow(QStringLiteral("e2"), nullptr), db));
        EXPECT_FALSE(domain.applyRow(serviceRow(QStringLiteral("e3"), R"({"name":"no state"})"), db));
        EXPECT_EQ(SyncUnreadableRows::count(db), 2);
    });
    const auto stored = row<PelloraVideoEditRecord>(QStringLiteral("e1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->projectId, QStringLiteral("p1ab"));
    EXPECT_EQ(stored->clipIds, (std::vector<QString>{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(stored->referenceId, QStringLiteral("ref"));
    EXPECT_EQ(stored->referenceParts, std::vector<QString>{QStringLiteral("Pacing")});
    EXPECT_TRUE(stored->options._auto);
    EXPECT_EQ(stored->cutNumber, 4);
    EXPECT_EQ(stored->version, 9);
    // A row from the service is not a local change, so it must not be left waiting to be sent.
    EXPECT_FALSE(stored->pendingMutationId);
}

TEST_F(VideoEditDomainTest, holdsBackChangesOfCopiesInProgressAndDeletionsOfTheirSources)
{
    for (const auto* id : {"source", "copy", "other"})
        insert(editRow(QString::fromLatin1(id)));
    // From here "copy" is a copy in progress made from "source". This record, and not anything in
    // the edit rows, is what holds the two changes back.
    insert(PelloraEditCopyRecord{QStringLiteral("copy"), QStringLiteral("source"), QUuid::createUuid()});
    mark(QStringLiteral("copy"));
    const QUuid sourceDeletion = mark(QStringLiteral("source"), true);
    const QUuid rename = mark(QStringLiteral("other"));

    // Three rows are marked but only "other" goes out. The copy's own change waits for the copy to
    // be made, and the source's deletion waits because a copy whose source is gone is refused by
    // the service.
    auto changes = pending();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].mutationId, rename);
    EXPECT_EQ(changes[0].operation, SyncOperation::upsert);
    // A rename carries the name alone and no base version, so it does not depend on which version
    // the row last had.
    EXPECT_FALSE(changes[0].baseVersion);
    EXPECT_EQ(*changes[0].fields, SyncJSON::object({{QStringLiteral("name"), SyncJSON::string(QStringLiteral("Edit other"))}}));

    // A pending rename of the source is not held back; only its deletion is.
    const QUuid sourceRename = mark(QStringLiteral("source"));
    EXPECT_EQ(pending().size(), 2u);
    Q_UNUSED(sourceDeletion);
    Q_UNUSED(sourceRename);

    // Once the copy row is gone the copy's own change goes out too.
    write([](sql::Connection& db) { sql::deleteByKey<PelloraEditCopyRecord>(db, {QStringLiteral("copy")}); });
    changes = pending();
    ASSERT_EQ(changes.size(), 3u);
}

TEST_F(VideoEditDomainTest, anEditLeavingTheTableTakesItsDocumentsAndAnsweredSavesAlong)
{
    insert(editRow(QStringLiteral("gone")));
    insert(editRow(QStringLiteral("kept")));
    addDocuments(QStringLiteral("gone"), false);
    addDocuments(QStringLiteral("kept"), true);
    SyncRow deleted = serviceRow(QStringLiteral("gone"), nullptr);
    deleted.deleted = true;
    SyncRow deletedWithPendingSave = serviceRow(QStringLiteral("kept"), nullptr);
    deletedWithPendingSave.deleted = true;
    // Both deletions go through one result, so the only difference between the two edits is
    // whether their save was answered or is still waiting.
    apply({.rows = {deleted, deletedWithPendingSave}});

    EXPECT_EQ(count<PelloraVideoEditRecord>(), 0);
    EXPECT_FALSE(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("gone")));
    // The kept documents go even for the edit whose save stays; only the waiting save outlives its
    // edit.
    EXPECT_FALSE(kept(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("kept")));
    EXPECT_FALSE(row<PelloraEditProjectSaveRecord>(QStringLiteral("gone")));
    // A save still waiting to be sent is not forgotten with its edit.
    EXPECT_TRUE(row<PelloraEditProjectSaveRecord>(QStringLiteral("kept")));
}

TEST_F(VideoEditDomainTest, acknowledgementsFinishDeletionsUnlessTheRowChangedAgain)
{
    insert(editRow(QStringLiteral("a")));
    insert(editRow(QStringLiteral("b")));
    addDocuments(QStringLiteral("a"), false);
    const QUuid deletion = mark(QStringLiteral("a"), true);
    // Two changes in a row on "b": the second id replaces the first, so the acknowledgement of the
    // first arrives for a change that is no longer the latest.
    const QUuid first = mark(QStringLiteral("b"));
    const QUuid second = mark(QStringLiteral("b"));
    apply({.accepted = {{QStringLiteral("edit"), QStringLiteral("a"), deletion, 10},
                        {QStringLiteral("edit"), QStringLiteral("b"), first, 11}}});

    EXPECT_FALSE(row<PelloraVideoEditRecord>(QStringLiteral("a")));
    EXPECT_FALSE(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("a")));
    const auto b = row<PelloraVideoEditRecord>(QStringLiteral("b"));
    ASSERT_TRUE(b);
    // The late acknowledgement leaves the row alone: the second change is still pending and the
    // version stays 3 instead of becoming 11. Clearing the mark here would lose the second change.
    EXPECT_EQ(b->pendingMutationId, second);
    EXPECT_EQ(b->version, 3);
}

TEST_F(VideoEditDomainTest, refusalsReplaceOrRemoveTheLocalRow)
{
    struct Case {
        const char* name;
        std::optional<SyncRow> serviceRow;
        bool rowRemains;
        bool documentsRemain;
    };
    // The documents follow the service, not the local row. An unreadable service row removes the
    // local row but leaves the documents, since the edit still exists there; with no service row
    // both go.
    const std::vector<Case> cases{
        {"service row applies", serviceRow(QStringLiteral("e"), kFields), true, true},
        {"service row unreadable", serviceRow(QStringLiteral("e"), R"({"name":1})"), false, true},
        {"no service row", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the id "e", so rows left by the one before would collide with the
        // inserts or hide a missing removal.
        write([](sql::Connection& db) {
            db.execute(QStringLiteral("DELETE FROM videoEdit; DELETE FROM keptDocument; DELETE FROM editProjectSave"));
        });
        insert(editRow(QStringLiteral("e")));
        addDocuments(QStringLiteral("e"), false);
        const QUuid mutation = mark(QStringLiteral("e"));
        // The refusal names "E" while the local row is "e", so the id has to be lowercased before
        // the row is looked up.
        apply({.rejected = {{QStringLiteral("edit"), QStringLiteral("E"), mutation, QStringLiteral("nope"), c.serviceRow}}});
        const auto local = row<PelloraVideoEditRecord>(QStringLiteral("e"));
        EXPECT_EQ(local.has_value(), c.rowRemains);
        // "Cut" comes from the service's fields; the local row was called "Edit e", so this shows
        // it was replaced and not merely kept.
        if (local)
            EXPECT_EQ(local->name, QStringLiteral("Cut"));
        EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("e")).has_value(), c.documentsRemain);
    }
}

TEST_F(VideoEditDomainTest, resetKeepsPendingEditsAndCopiesAndPrunesOrphanDocuments)
{
    for (const auto* id : {"plain", "pending", "copy"})
        insert(editRow(QString::fromLatin1(id)));
    mark(QStringLiteral("pending"));
    // Has no pending mark on its edit row, so this record alone must be enough to keep "copy"
    // through the reset.
    insert(PelloraEditCopyRecord{QStringLiteral("copy"), QStringLiteral("plain"), QUuid::createUuid()});
    for (const auto* id : {"plain", "pending", "copy"})
        keep(PelloraKeptDocumentKind::editProject, QString::fromLatin1(id), "{}", 0);
    // Stored under the same key as the edit that is dropped, to show that pruning goes by kind and
    // leaves a clip's words alone.
    keep(PelloraKeptDocumentKind::clipWords, QStringLiteral("plain"), "[]", 0);
    write([&](sql::Connection& db) { domain.reset(db); });

    EXPECT_FALSE(row<PelloraVideoEditRecord>(QStringLiteral("plain")));
    EXPECT_TRUE(row<PelloraVideoEditRecord>(QStringLiteral("pending")));
    EXPECT_TRUE(row<PelloraVideoEditRecord>(QStringLiteral("copy")));
    EXPECT_FALSE(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("plain")));
    EXPECT_TRUE(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("copy")));
    EXPECT_TRUE(kept(PelloraKeptDocumentKind::clipWords, QStringLiteral("plain")));
}

} // namespace
