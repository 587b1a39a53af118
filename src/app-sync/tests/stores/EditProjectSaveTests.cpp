// Edit-project saves on a real library file: the change a queued save sends, and the
// service's answers recorded on the save row and in the edit's kept documents.

#include "YDSync/testing/SyncTesting.h"
#include "app-sync/PelloraEditCopyRecord.h"
#include "app-sync/PelloraEditProjectSyncDomain.h"
#include "app-sync/PelloraSyncAnswers.h"
#include "app-sync/PelloraTimelineOrigin.h"
#include "app-sync/tests/stores/StoreFixture.h"

using namespace AppSync;
using namespace YDSync;

namespace {

// Queues saves as rows in the library, reads the change the save domain makes of each, and applies
// answers built by hand. What an answer does depends on whether its mutation id is still the one
// on the row, on the version it brings, and on the replaced-newer mark, which is recorded in the
// shared answers object before apply() and taken by it. The last test runs the same domain inside
// a real sync engine with a fake transport.
class EditProjectSaveTest : public AppSync::testing::StoreFixture {
protected:
    // There is one row per edit, so queueing again for the same edit replaces the earlier save.
    // The returned id then stands for a save that is on its way while a newer one waits.
    QUuid queue(const QString& editId, const QByteArray& project = R"({"clips":[]})", std::int64_t base = 4,
                std::int64_t cut = 2)
    {
        PelloraEditProjectSaveRecord save;
        save.editId = editId;
        save.project = project;
        save.baseDocumentVersion = base;
        save.cutNumber = cut;
        save.pendingMutationId = QUuid::createUuid();
        write([save](sql::Connection& db) { sql::save(db, save); });
        return *save.pendingMutationId;
    }
    std::vector<SyncChange> pending()
    {
        return read([this](sql::Connection& db) { return domain.pendingChanges(db, 100); });
    }
    void apply(SyncDomainResult result)
    {
        write([&](sql::Connection& db) { domain.apply(result, db); });
    }
    static SyncAcknowledgement accepted(const QString& id, const QUuid& mutation, std::optional<std::int64_t> version)
    {
        return {QStringLiteral("edit_project"), id, mutation, version};
    }
    static SyncRejection refused(const QString& id, const QUuid& mutation, const QString& reason)
    {
        return {QStringLiteral("edit_project"), id, mutation, reason, std::nullopt};
    }

    // Declared before the domain because the domain is built with it. Tests record marks in this
    // object and afterwards check that the domain took them.
    std::shared_ptr<PelloraSyncAnswers> answers = std::make_shared<PelloraSyncAnswers>();
    PelloraEditProjectSyncDomain domain{answers};
};

TEST_F(EditProjectSaveTest, aQueuedSaveSendsItsVersionsAndDocument)
{
    const QUuid mutation = queue(QStringLiteral("e1"));
    queue(QStringLiteral("bad"), "not json");
    queue(QStringLiteral("copy"));
    insert(PelloraEditCopyRecord{QStringLiteral("copy"), QStringLiteral("e1"), QUuid::createUuid()});

    const auto changes = pending();
    // Three saves are queued but two are sent: "copy" still has a copy record, so the service does
    // not know that edit yet and its save is held back.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].domain, QStringLiteral("edit_project"));
    EXPECT_EQ(changes[0].id, QStringLiteral("e1"));
    EXPECT_EQ(changes[0].mutationId, mutation);
    // The version the save builds on travels inside the fields, as baseDocumentVersion 4, and not
    // as the change's own base version.
    EXPECT_FALSE(changes[0].baseVersion);
    EXPECT_EQ(*changes[0].fields,
              SyncJSON::object({{QStringLiteral("baseDocumentVersion"), SyncJSON::integer(4)},
                                {QStringLiteral("cutNumber"), SyncJSON::integer(2)},
                                {QStringLiteral("project"),
                                 SyncJSON::object({{QStringLiteral("clips"), SyncJSON::array({})}})}}));
    // Bytes that are not JSON travel as null; the save of a waiting copy waits.
    EXPECT_EQ(changes[1].id, QStringLiteral("bad"));
    EXPECT_EQ(changes[1].fields->toJson()["project"], nullptr);
}

TEST_F(EditProjectSaveTest, anAcceptedSaveBecomesTheKeptDocumentAndRewritesTheOrigin)
{
    keep(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("e1"),
         R"({"baseDocumentVersion":1,"cutNumber":1,"referenceOverlays":[{"line":"L","outcome":"missed"}]})", 1);
    const QUuid plain = queue(QStringLiteral("e1"), R"({"a":1})", 7, 3);
    const QUuid replacing = queue(QStringLiteral("e2"), R"({"b":2})", 8, 1);
    // The mark has to be recorded before apply(), which looks it up while it handles the
    // acknowledgement.
    answers->recordReplacedNewer({replacing});
    apply({.accepted = {accepted(QStringLiteral("e1"), plain, 20), accepted(QStringLiteral("e2"), replacing, 21)}});

    // A save taken plainly needs no further word, so its row goes. One taken over a newer document
    // keeps its row, without a pending id, so that the replacement can still be told.
    EXPECT_FALSE(row<PelloraEditProjectSaveRecord>(QStringLiteral("e1")));
    const auto answered = row<PelloraEditProjectSaveRecord>(QStringLiteral("e2"));
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->replacedNewer);
    EXPECT_FALSE(answered->pendingMutationId);
    EXPECT_EQ(answered->acknowledgedVersion, 21);
    EXPECT_FALSE(answers->takeReplacedNewer(replacing));

    // The saved bytes become the kept document under the version the service gave, 20 for e1 and
    // 21 for e2.
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("e1"))->payload, QByteArray(R"({"a":1})"));
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("e2"))->readAtVersion, 21);
    const auto origin = kept(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("e1"));
    EXPECT_EQ(origin->readAtVersion, 20);
    const auto read = PelloraTimelineOrigin::read(origin->payload);
    ASSERT_TRUE(read);
    // Two versions meet here: the origin is kept as read at 20, the service's version, but its
    // base is 7, the one the save was built on. The cut number also comes from the save, while the
    // overlays are carried over from the old origin.
    EXPECT_EQ(read->baseDocumentVersion, 7);
    EXPECT_EQ(read->cutNumber, 3);
    ASSERT_TRUE(read->referenceOverlays);
    EXPECT_EQ(read->referenceOverlays->at(0).outcome, QStringLiteral("missed"));
}

TEST_F(EditProjectSaveTest, aSaveQueuedWhileTheLastWasOnItsWayBuildsOnTheVersionTheServiceGaveIt)
{
    struct Case {
        const char* name;
        bool replacedNewer;
        std::optional<std::int64_t> version;
        std::int64_t base;
    };
    // The waiting save's base moves only forward and only after a plain acceptance with a version:
    // from 4 to 5 in the first case. Version 3 would move it back, so it stays at 4.
    const std::vector<Case> cases{
        {"taken plainly", false, 5, 5},
        {"taken over a newer document: the next save tells it too", true, 5, 4},
        {"taken without a version", false, std::nullopt, 4},
        {"taken at a version below the waiting save's base", false, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both saves are for one edit, so the row holds the second alone, and the first is known
        // just by its mutation id. Each round overwrites the row left by the one before.
        const QUuid sent = queue(QStringLiteral("e1"), R"({"a":1})", 4);
        const QUuid waiting = queue(QStringLiteral("e1"), R"({"a":2})", 4);
        if (c.replacedNewer)
            answers->recordReplacedNewer({sent});
        // The answer names the edit in upper case and must still find the row "e1".
        apply({.accepted = {accepted(QStringLiteral("E1"), sent, c.version)}});
        // The method needs this-> because the local variable has the same name and is already in
        // scope in its own initialiser.
        const auto row = this->row<PelloraEditProjectSaveRecord>(QStringLiteral("e1"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->pendingMutationId, waiting);
        EXPECT_EQ(row->project, QByteArray(R"({"a":2})"));
        EXPECT_EQ(row->baseDocumentVersion, c.base);
        EXPECT_FALSE(answers->takeReplacedNewer(sent)) << "the mark goes with its acknowledgement";
        EXPECT_FALSE(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("e1")))
            << "the replaced bytes are not the service's document";
    }
    // Another edit's waiting save is not touched.
    queue(QStringLiteral("e2"), R"({"b":1})", 4);
    apply({.accepted = {accepted(QStringLiteral("e3"), QUuid::createUuid(), 9)}});
    EXPECT_EQ(row<PelloraEditProjectSaveRecord>(QStringLiteral("e2"))->baseDocumentVersion, 4);
}

// Saves that follow one another faster than the service answers: each taken plainly
// moves the next onto its version, and the edit's origin keeps the run of versions this
// Mac made, from the first save's base; the last save taken keeps it only when it too was
// taken over nothing newer.
TEST_F(EditProjectSaveTest, savesQueuedBehindOneAnotherKeepTheRunOfVersionsTheyMade)
{
    for (const bool lastReplacedNewer : {false, true}) {
        SCOPED_TRACE(lastReplacedNewer ? "the last taken over a newer document" : "all taken plainly");
        // Writing the origin anew in each round clears the run of versions recorded by the round
        // before.
        keep(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("e1"),
             R"({"baseDocumentVersion":4,"cutNumber":2,"referenceOverlays":[]})", 4);
        const QUuid first = queue(QStringLiteral("e1"), R"({"a":1})", 4);
        const QUuid second = queue(QStringLiteral("e1"), R"({"a":2})", 4);
        apply({.accepted = {accepted(QStringLiteral("e1"), first, 5)}});
        // Reads the kept origin again at every call, so each check sees the state after the latest
        // apply(). It dereferences the result and so needs an origin that is kept and readable.
        const auto origin = [this] {
            return *PelloraTimelineOrigin::read(kept(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("e1"))->payload);
        };
        EXPECT_EQ(origin().baseDocumentVersion, 4) << "the kept document is still the one read";
        // The run starts at 4, the base of the first save, and ends at 5, the version that save
        // became.
        EXPECT_EQ(origin().ownSavesFrom, 4);
        EXPECT_EQ(origin().ownSavesTo, 5);

        // The third is queued while the second is on its way, on the version the first became.
        const QUuid third = queue(QStringLiteral("e1"), R"({"a":3})", 5);
        // The second save is taken at 6, so the third moves from base 5 to 6 and the run grows to
        // 4 through 6.
        apply({.accepted = {accepted(QStringLiteral("e1"), second, 6)}});
        EXPECT_EQ(row<PelloraEditProjectSaveRecord>(QStringLiteral("e1"))->baseDocumentVersion, 6);
        EXPECT_EQ(origin().ownSavesFrom, 4);
        EXPECT_EQ(origin().ownSavesTo, 6);

        if (lastReplacedNewer)
            answers->recordReplacedNewer({third});
        apply({.accepted = {accepted(QStringLiteral("e1"), third, 7)}});
        EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("e1"))->payload, QByteArray(R"({"a":3})"));
        // No save waits behind the third, so its bytes become the kept document and the origin
        // takes its base, 6. The run ends at that base and not at 7, the version just given.
        EXPECT_EQ(origin().baseDocumentVersion, 6);
        // If the third save replaced a newer document, something other than this run of saves came
        // in between, so the run is dropped and not kept in part.
        EXPECT_EQ(origin().ownSavesFrom, lastReplacedNewer ? std::nullopt : std::optional<std::int64_t>(4));
        EXPECT_EQ(origin().ownSavesTo, lastReplacedNewer ? std::nullopt : std::optional<std::int64_t>(6));
        EXPECT_TRUE(origin().referenceOverlays);
        // A save taken over a newer document leaves its row behind, so the table is emptied at the
        // end of each round.
        write([](sql::Connection& db) { db.execute(QStringLiteral("DELETE FROM editProjectSave")); });
    }
}

TEST_F(EditProjectSaveTest, anAcknowledgementWithoutVersionKeepsDocumentsAtZero)
{
    const QUuid mutation = queue(QStringLiteral("e1"));
    // The mark is what keeps the row after the acknowledgement. Without it the row would be gone
    // and there would be no acknowledged version to look at.
    answers->recordReplacedNewer({mutation});
    apply({.accepted = {accepted(QStringLiteral("e1"), mutation, std::nullopt)}});
    EXPECT_FALSE(row<PelloraEditProjectSaveRecord>(QStringLiteral("e1"))->acknowledgedVersion);
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("e1"))->readAtVersion, 0);
    // No origin was kept for this edit before, so accepting a save also creates one.
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("e1"))->readAtVersion, 0);
}

TEST_F(EditProjectSaveTest, refusalsAreKeptWithTheirReasonExceptAMissingEdit)
{
    // Four outcomes in one go: an edit that is missing, one that is busy, one set aside and one
    // whose refused save has already been replaced.
    const QUuid missing = queue(QStringLiteral("gone"));
    const QUuid busy = queue(QStringLiteral("busy"));
    const QUuid tooBig = queue(QStringLiteral("big"));
    const QUuid replaced = queue(QStringLiteral("newer"));
    queue(QStringLiteral("newer")); // a newer save replaced the one on its way
    apply({.rejected = {refused(QStringLiteral("gone"), missing, QStringLiteral("edit_not_found")),
                        refused(QStringLiteral("busy"), busy, QStringLiteral("edit_busy")),
                        refused(QStringLiteral("newer"), replaced, QStringLiteral("edit_busy"))}});
    // The big save gets no answer from the service but is set aside, and its row then shows the
    // reason "unsendable". The reset comes last, so the checks below also show that it clears
    // neither recorded refusals nor a waiting save.
    write([&](sql::Connection& db) {
        SyncChange change;
        change.domain = QStringLiteral("edit_project");
        change.id = QStringLiteral("big");
        change.mutationId = tooBig;
        domain.setAside(change, db);
        domain.reset(db);
    });

    // With the edit itself missing, a kept refusal would have nothing to belong to, so the row
    // goes.
    EXPECT_FALSE(row<PelloraEditProjectSaveRecord>(QStringLiteral("gone")));
    const auto refusal = row<PelloraEditProjectSaveRecord>(QStringLiteral("busy"));
    EXPECT_EQ(refusal->refusal, QStringLiteral("edit_busy"));
    EXPECT_FALSE(refusal->pendingMutationId);
    EXPECT_FALSE(refusal->replacedNewer);
    EXPECT_EQ(row<PelloraEditProjectSaveRecord>(QStringLiteral("big"))->refusal, QStringLiteral("unsendable"));
    // The refusal carries the replaced save's mutation id, which no longer matches the row. The
    // newer save stays pending and gets no refusal.
    EXPECT_TRUE(row<PelloraEditProjectSaveRecord>(QStringLiteral("newer"))->pendingMutationId);
    EXPECT_FALSE(row<PelloraEditProjectSaveRecord>(QStringLiteral("newer"))->refusal);
    // Refused bytes do not become the edit's kept document.
    EXPECT_FALSE(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("busy")));
}

TEST_F(EditProjectSaveTest, theEngineSendsOneSavePerRequest)
{
    const QUuid first = queue(QStringLiteral("e1"));
    const QUuid second = queue(QStringLiteral("e2"));
    auto transport = std::make_shared<YDSync::testing::FakeTransport>();
    // Accepts every change it is sent at version 2. No mark is recorded for them, so each row is
    // deleted once answered, and that is what the wait below looks for.
    transport->handler = [](const SyncRequest& request) {
        SyncResponse answer;
        answer.feed = QStringLiteral("feed-1");
        for (const auto& change : request.changes)
            answer.accepted.push_back({change.domain, change.id, change.mutationId, 2});
        return answer;
    };
    SyncEngine::Dependencies dependencies;
    dependencies.database = pool;
    dependencies.transport = transport;
    dependencies.domains = {std::make_shared<PelloraEditProjectSyncDomain>(answers)};
    dependencies.reachability = std::make_shared<YDSync::testing::FakeReachability>();
    dependencies.lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
    auto engine = SyncEngine::create(dependencies);
    engine->start();
    ASSERT_TRUE(runtime::test::runUntil([&] { return count<PelloraEditProjectSaveRecord>() == 0; }));
    // The engine is stopped before the recorded requests are read, so none is added while the loop
    // runs.
    runtime::test::runTask([engine] { return engine->stop(); });

    std::vector<std::vector<QUuid>> sent;
    for (const auto& request : transport->requests) {
        std::vector<QUuid> ids;
        for (const auto& change : request.changes)
            ids.push_back(change.mutationId);
        // Requests that carry no change are left out, since the test is about how saves are spread
        // over requests.
        if (!ids.empty())
            sent.push_back(ids);
    }
    // Each inner list is one request. Both saves were waiting when the engine started, so sending
    // them together would give {{first, second}} instead.
    EXPECT_EQ(sent, (std::vector<std::vector<QUuid>>{{first}, {second}}));
}

} // namespace
