// Edit copies on a real library file: making a copy, the change that asks the service
// for it, and the answers that keep or discard it (with everything made for it).

#include "app-sync/PelloraEditCopyRecord.h"
#include "app-sync/PelloraEditCopySyncDomain.h"
#include "app-sync/PelloraEditsStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "app-sync/PelloraTimelineOrigin.h"
#include "app-sync/SyncNotice.h"
#include "app-sync/tests/stores/StoreFixture.h"

using namespace AppSync;
using namespace YDSync;

namespace {

// Runs the edits store and the copy domain against one database. makeCopy() writes a copy together
// with its request, pending() reads the changes the domain would send, and apply() hands the
// domain an answer, matched to the request by mutation id. The tests then read the rows, the kept
// documents and the notice counter to see what stayed. Each test starts with an edit "source"
// whose timeline origin is kept at version 5.
class EditCopyTest : public AppSync::testing::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        insert(editRow(QStringLiteral("source")));
        // No project document is kept for the source, so a copy's project can come from the
        // argument of makeCopy() alone. Version 5 stands both in the payload and as the version
        // read at, which makes a value wrongly carried into a copy easy to see.
        keep(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("source"),
             R"({"baseDocumentVersion":5,"cutNumber":2,"referenceOverlays":[{"line":"Hi","outcome":"placed"}]})", 5);
    }
    PelloraEditCopy makeCopy(const QString& source, const QString& copy, const QByteArray& project = R"({"v":1})")
    {
        // The blanks around the name are deliberate: the tests expect "Copy", so the store has to
        // trim it.
        return await(store().makeCopy(source, copy, QStringLiteral("  Copy  "), project, QStringLiteral("2025-03-01")));
    }
    PelloraEditsStore store() { return PelloraEditsStore(pool); }
    std::vector<SyncChange> pending()
    {
        return read([this](sql::Connection& db) { return domain.pendingChanges(db, 100); });
    }
    void apply(SyncDomainResult result)
    {
        write([&](sql::Connection& db) { domain.apply(result, db); });
    }
    std::int64_t refusedCount()
    {
        // The notice has no row until something is refused, and a missing row counts as zero.
        return read([](sql::Connection& db) {
            return db.fetchValue<std::int64_t>(QStringLiteral("SELECT count FROM syncNotice WHERE notice = ?"),
                                               {toRaw(PelloraSyncNotice::editCopyRefused)})
                .value_or(0);
        });
    }

    PelloraEditCopySyncDomain domain;
};

TEST_F(EditCopyTest, makesTheCopyItsRequestAndItsDocumentsAtOnce)
{
    // Ids go in as upper case and come out as lower case: "SOURCE" has to find the row "source",
    // and the copy is stored as "copy".
    const auto answer = makeCopy(QStringLiteral("SOURCE"), QStringLiteral("COPY"));
    EXPECT_EQ(answer.kind, PelloraEditCopy::Case::made);
    EXPECT_EQ(answer.edit.id, QStringLiteral("copy"));
    EXPECT_EQ(answer.edit.name, QStringLiteral("Copy"));

    const auto copy = row<PelloraVideoEditRecord>(QStringLiteral("copy"));
    ASSERT_TRUE(copy);
    // The copy starts its own numbering, with document version 1 and row version 0.
    EXPECT_EQ(copy->documentVersion, 1);
    EXPECT_EQ(copy->createdAt, QStringLiteral("2025-03-01"));
    EXPECT_EQ(copy->updatedAt, QStringLiteral("2025-03-01"));
    // The edit row carries no pending mutation. What waits to be sent is the separate copy record
    // read below.
    EXPECT_FALSE(copy->pendingMutationId);
    EXPECT_FALSE(copy->cutFailure);
    EXPECT_EQ(copy->version, 0);
    EXPECT_EQ(copy->cutNumber, 2);

    const auto request = row<PelloraEditCopyRecord>(QStringLiteral("copy"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->copyOf, QStringLiteral("source"));
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("copy"))->payload, QByteArray(R"({"v":1})"));
    const auto origin =
        PelloraTimelineOrigin::read(kept(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("copy"))->payload);
    ASSERT_TRUE(origin);
    // The origin is rewritten for the copy, not duplicated: its base goes from the source's 5 to
    // 1, the copy's own document version, while the cut number and the overlays are carried over.
    EXPECT_EQ(origin->baseDocumentVersion, 1);
    EXPECT_EQ(origin->cutNumber, 2);
    ASSERT_TRUE(origin->referenceOverlays);
    EXPECT_EQ(origin->referenceOverlays->at(0).line, QStringLiteral("Hi"));
    EXPECT_TRUE(await(store().hasCopy(QStringLiteral("COPY"))));
}

TEST_F(EditCopyTest, answersAnExistingCopyOrABusySourceWithoutWriting)
{
    makeCopy(QStringLiteral("source"), QStringLiteral("copy"));
    // The source turns busy after the copy exists. Repeating the same call must still answer made,
    // so an existing copy has to be looked for before the source's state is checked.
    write([](sql::Connection& db) { db.execute(QStringLiteral("UPDATE videoEdit SET cutState = 'cutting' WHERE id = 'source'")); });
    EXPECT_EQ(makeCopy(QStringLiteral("source"), QStringLiteral("copy")).kind, PelloraEditCopy::Case::made);
    const auto busy = makeCopy(QStringLiteral("source"), QStringLiteral("other"));
    EXPECT_EQ(busy.kind, PelloraEditCopy::Case::busy);
    // A busy answer carries the source edit, as there is no copy to return.
    EXPECT_EQ(busy.edit.id, QStringLiteral("source"));
    EXPECT_FALSE(row<PelloraVideoEditRecord>(QStringLiteral("other")));
    EXPECT_EQ(count<PelloraEditCopyRecord>(), 1);

    // A deleted edit still occupies its id, so asking for that copy again throws instead of
    // answering made.
    write([](sql::Connection& db) { db.execute(QStringLiteral("UPDATE videoEdit SET isDeleted = 1 WHERE id = 'copy'")); });
    EXPECT_THROW(makeCopy(QStringLiteral("source"), QStringLiteral("copy")), PelloraSyncStoreError);
    EXPECT_THROW(makeCopy(QStringLiteral("missing"), QStringLiteral("third")), PelloraSyncStoreError);
    // The name is blank once trimmed. The source is still cutting here, so the error also shows
    // that the name is checked before a busy source is reported.
    EXPECT_THROW(await(store().makeCopy(QStringLiteral("source"), QStringLiteral("x"), QStringLiteral(" "), "{}",
                                        QStringLiteral("t"))),
                 PelloraSyncStoreError);
}

TEST_F(EditCopyTest, theChangeCarriesTheCopysValuesAndNullForWhatIsGone)
{
    makeCopy(QStringLiteral("source"), QStringLiteral("a"));
    makeCopy(QStringLiteral("source"), QStringLiteral("b"), "not json");
    // The edit row of "b" goes but its copy record stays, so a request remains whose values can no
    // longer be read.
    write([](sql::Connection& db) { sql::deleteByKey<PelloraVideoEditRecord>(db, {QStringLiteral("b")}); });

    const auto changes = pending();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].id, QStringLiteral("a"));
    EXPECT_EQ(changes[0].domain, QStringLiteral("edit_copy"));
    EXPECT_EQ(*changes[0].fields, SyncJSON::object({
                                      {QStringLiteral("copyOf"), SyncJSON::string(QStringLiteral("source"))},
                                      {QStringLiteral("cutNumber"), SyncJSON::integer(2)},
                                      {QStringLiteral("name"), SyncJSON::string(QStringLiteral("Copy"))},
                                      {QStringLiteral("project"), SyncJSON::object({{QStringLiteral("v"), SyncJSON::integer(1)}})},
                                  }));
    // copyOf comes from the copy record and survives. The change is still listed, with nulls,
    // instead of being skipped, so the service can answer it and the record does not wait forever.
    EXPECT_EQ(*changes[1].fields, SyncJSON::object({
                                      {QStringLiteral("copyOf"), SyncJSON::string(QStringLiteral("source"))},
                                      {QStringLiteral("cutNumber"), SyncJSON::null()},
                                      {QStringLiteral("name"), SyncJSON::null()},
                                      {QStringLiteral("project"), SyncJSON::null()},
                                  }));
}

TEST_F(EditCopyTest, anAcknowledgementKeepsTheCopyReadAtTheServicesVersion)
{
    makeCopy(QStringLiteral("source"), QStringLiteral("copy"));
    const auto change = pending().at(0);
    apply({.accepted = {{QStringLiteral("edit_copy"), QStringLiteral("copy"), change.mutationId, 12}}});

    // The request is done and removed, while the edit it made stays. Both of the copy's documents
    // move to version 12, and the source's origin stays at 5.
    EXPECT_EQ(count<PelloraEditCopyRecord>(), 0);
    EXPECT_TRUE(row<PelloraVideoEditRecord>(QStringLiteral("copy")));
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("copy"))->readAtVersion, 12);
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("copy"))->readAtVersion, 12);
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("source"))->readAtVersion, 5);
    // hasCopy() asks for a copy that still waits, so it is false here although the edit row
    // exists.
    EXPECT_FALSE(await(store().hasCopy(QStringLiteral("copy"))));

    // An answer for a mutation no copy carries changes nothing.
    apply({.accepted = {{QStringLiteral("edit_copy"), QStringLiteral("copy"), change.mutationId, 13}},
           .rejected = {{QStringLiteral("edit_copy"), QStringLiteral("copy"), QUuid::createUuid(), QStringLiteral("x"), std::nullopt}}});
    // The first acknowledgement removed the record, so the repeated one with version 13 finds
    // nothing to match and the document stays at 12. The rejection has a mutation id no copy has,
    // so it raises no notice.
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("copy"))->readAtVersion, 12);
    EXPECT_EQ(refusedCount(), 0);
}

TEST_F(EditCopyTest, aRefusalDiscardsTheCopyAndEveryCopyMadeFromIt)
{
    makeCopy(QStringLiteral("source"), QStringLiteral("first"));
    // A chain of source, first and second, with a save waiting on the last. Refusing "first" must
    // reach rows two steps away.
    makeCopy(QStringLiteral("first"), QStringLiteral("second"));
    PelloraEditProjectSaveRecord save;
    save.editId = QStringLiteral("second");
    save.project = "{}";
    save.pendingMutationId = QUuid::createUuid();
    insert(save);
    const auto first = *row<PelloraEditCopyRecord>(QStringLiteral("first"));
    apply({.rejected = {{QStringLiteral("edit_copy"), QStringLiteral("first"), first.pendingMutationId,
                         QStringLiteral("edit_not_found"), std::nullopt}}});

    for (const auto* id : {"first", "second"}) {
        EXPECT_FALSE(row<PelloraVideoEditRecord>(QString::fromLatin1(id)));
        EXPECT_FALSE(kept(PelloraKeptDocumentKind::editProject, QString::fromLatin1(id)));
        EXPECT_FALSE(kept(PelloraKeptDocumentKind::editTimelineOrigin, QString::fromLatin1(id)));
    }
    EXPECT_EQ(count<PelloraEditCopyRecord>(), 0);
    EXPECT_EQ(count<PelloraEditProjectSaveRecord>(), 0);
    // One refusal arrives but two copies are discarded, and each counts.
    EXPECT_EQ(refusedCount(), 2);
    // Discarding goes from a copy to the copies made from it, not back to its source.
    EXPECT_TRUE(row<PelloraVideoEditRecord>(QStringLiteral("source")));
}

TEST_F(EditCopyTest, aChangeSetAsideIsDiscardedLikeARefusal)
{
    makeCopy(QStringLiteral("source"), QStringLiteral("copy"));
    const auto change = pending().at(0);
    write([&](sql::Connection& db) { domain.setAside(change, db); });
    EXPECT_EQ(count<PelloraEditCopyRecord>(), 0);
    EXPECT_FALSE(row<PelloraVideoEditRecord>(QStringLiteral("copy")));
    EXPECT_EQ(refusedCount(), 1);
    // A reset leaves waiting copies alone.
    makeCopy(QStringLiteral("source"), QStringLiteral("again"));
    write([&](sql::Connection& db) { domain.reset(db); });
    // The one record left is "again", since "copy" was discarded before the reset.
    EXPECT_EQ(count<PelloraEditCopyRecord>(), 1);
}

} // namespace
