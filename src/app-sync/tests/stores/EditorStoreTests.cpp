// The editor store on a real library file: timelines from saves and kept documents,
// saves and their answers, the documents the library wants, and clip words.

#include "YDSync/SyncStores.h"
#include "app-sync/PelloraEditorStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "app-sync/tests/stores/StoreFixture.h"
#include "platform/runtime/testing/Recorder.h"

using namespace AppSync;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

// Base version 3 and cut 1 differ from the edit row's 5 and 2 and from a queued save's 2 and 9.
// The numbers in a timeline therefore show which source they were taken from; making two sources
// equal would let a wrong choice pass.
constexpr const char* kOrigin = R"({"baseDocumentVersion":3,"cutNumber":1,"referenceOverlays":[{"line":"L","outcome":"placed"}]})";

// Seeds the rows a timeline is made from: the edit row, the kept documents, the version recorded
// for a document and the edit's save. Tests write these rows straight into the library and then
// ask the store, so each state can be set up without a service answering.
class EditorStoreTest : public AppSync::testing::StoreFixture {
protected:
    // Each call makes a new store over the same pool, so what one call wrote reaches the next
    // through the library and not through a store object held by the test.
    PelloraEditorStore store() { return PelloraEditorStore(pool); }
    // Records the version the service is taken to have for a document. The store weighs it against
    // the version the document was kept at to tell a current document from a stale one.
    void report(const QString& kind, const QString& key, std::int64_t version)
    {
        write([=](sql::Connection& db) { YDSync::SyncDocumentStore::record(kind, key, version, db); });
    }
    // Writes a save in one of two states: with a refusal it is answered and has no pending mark;
    // without one it gets a fresh mark and counts as waiting. Setting both would describe neither
    // state.
    void queueSave(const QString& id, std::optional<QString> refusal = std::nullopt)
    {
        PelloraEditProjectSaveRecord save;
        save.editId = id;
        save.project = "saved";
        save.baseDocumentVersion = 2;
        save.cutNumber = 9;
        if (refusal)
            save.refusal = refusal;
        else
            save.pendingMutationId = QUuid::createUuid();
        write([save](sql::Connection& db) { sql::save(db, save); });
    }
};

// Checks the order of sources. A waiting save wins over everything; then comes the kept document,
// but only together with its origin; otherwise there is no project and the numbers are the edit
// row's. A refused save is passed over as if it were not there.
TEST_F(EditorStoreTest, aTimelineComesFromTheOpenSaveThenTheKeptDocument)
{
    // Edit row: document version 5, cut 2.
    struct Case {
        const char* name;
        bool keptDocument;
        bool origin;
        // Without a value no version is recorded at all, which the read stamp shows as 0. A kept
        // document then still counts as current, since nothing says that a newer one exists.
        std::optional<std::int64_t> reported;
        std::optional<QString> save; // "pending" or a refusal
        std::optional<QByteArray> project;
        bool isCurrent;
        std::int64_t base;
        std::int64_t cut;
    };
    // The kept document is at version 7. Reported 7 makes it current, and base and cut come from
    // the edit row, 5 and 2. Reported 8 makes it stale, and they come from the origin it was read
    // with, 3 and 1. With nothing reported it is current but also uses the origin's 3 and 1.
    const std::vector<Case> cases{
        {"nothing kept", false, false, std::nullopt, std::nullopt, std::nullopt, false, 5, 2},
        {"kept without origin", true, false, std::nullopt, std::nullopt, std::nullopt, false, 5, 2},
        {"kept, nothing reported", true, true, std::nullopt, std::nullopt, QByteArray("kept"), true, 3, 1},
        {"kept at the reported version", true, true, 7, std::nullopt, QByteArray("kept"), true, 5, 2},
        {"kept below the reported version", true, true, 8, std::nullopt, QByteArray("kept"), false, 3, 1},
        {"pending save over a newer document", true, true, 8, QStringLiteral("pending"), QByteArray("saved"), true, 2, 9},
        {"refused save is ignored", true, true, 7, QStringLiteral("edit_busy"), QByteArray("kept"), true, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same edit id, so rows left by the case before, such as a reported
        // version or a save, would change the source the next one picks.
        write([](sql::Connection& db) {
            db.execute(QStringLiteral("DELETE FROM videoEdit; DELETE FROM keptDocument; DELETE FROM editProjectSave; "
                                      "DELETE FROM ydSyncDocument"));
        });
        insert(editRow(QStringLiteral("e")));
        if (c.keptDocument)
            keep(PelloraKeptDocumentKind::editProject, QStringLiteral("e"), "kept", 7);
        if (c.origin)
            keep(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("e"), kOrigin, 7);
        if (c.reported)
            report(QStringLiteral("edit_project"), QStringLiteral("e"), *c.reported);
        // The word "pending" is turned into no refusal, which makes queueSave write a waiting
        // save; any other text is passed on as the refusal itself.
        if (c.save)
            queueSave(QStringLiteral("e"), *c.save == QStringLiteral("pending") ? std::nullopt : c.save);
        // Asked with an upper-case id while the row is stored as "e"; the id checked at the end of
        // the loop shows the stored form is what comes back.
        const auto timeline = await(store().timeline(QStringLiteral("E")));
        ASSERT_TRUE(timeline);
        EXPECT_EQ(timeline->project, c.project);
        EXPECT_EQ(timeline->isCurrent, c.isCurrent);
        EXPECT_EQ(timeline->baseDocumentVersion, c.base);
        EXPECT_EQ(timeline->cutNumber, c.cut);
        // The overlays come from the origin even when the project comes from a waiting save: the
        // pending case has project "saved" and still carries overlays.
        EXPECT_EQ(timeline->referenceOverlays.has_value(), c.origin);
        // The stamp describes the edit row and the reported version, not the chosen source. In the
        // pending case the timeline is on base 2 and cut 9, yet its stamp is 5, 2 and 8.
        EXPECT_EQ(timeline->readStamp, (PelloraTimelineStamp{5, 2, c.reported.value_or(0)}));
        EXPECT_EQ(timeline->edit.id, QStringLiteral("e"));
    }
}

// A kept document counts as the library's own accepted save when three versions agree, the one it
// was kept at, the reported one and the edit row's, while its origin names another base. Kept at
// 5, reported 5, row at 5 and origin 3 gives 3; an origin of 5 means it was simply read at 5 and
// gives nothing.
TEST_F(EditorStoreTest, aKeptSaveTheServiceTookTellsTheVersionItWasBuiltOn)
{
    // Edit row: document version 5. The kept document and its origin are kept at `keptAt`.
    struct Case {
        const char* name;
        std::int64_t keptAt;
        std::int64_t originBase;
        std::optional<std::int64_t> reported;
        std::optional<std::int64_t> acceptedSaveBase;
        QByteArray ownSaves = {}; // more of the origin
        std::optional<std::int64_t> ownSavesSince = std::nullopt;
    };
    // The last three cases add a run of own saves. From 2 to 3 ends on the origin's base 3, so the
    // run reaches back to 2. From 1 to 2 does not meet base 3, so only the accepted base 3 is
    // told. Once version 6 is reported, neither is.
    const std::vector<Case> cases{
        {"a save on 3 the service took as 5", 5, 3, 5, 3},
        {"a document read at 5", 5, 5, 5, std::nullopt},
        {"the save was taken, then the service moved on", 5, 3, 6, std::nullopt},
        {"the save was taken, nothing reported", 5, 3, std::nullopt, std::nullopt},
        {"the edit row has not caught up with the save", 7, 3, 7, std::nullopt},
        {"a save on 3, made while the save before it on 2 was taken as 3", 5, 3, 5, 3,
         R"(,"ownSavesFrom":2,"ownSavesTo":3)", 2},
        {"own saves that led to another version than the save's base", 5, 3, 5, 3,
         R"(,"ownSavesFrom":1,"ownSavesTo":2)", std::nullopt},
        {"own saves, then the service moved on", 5, 3, 6, std::nullopt, R"(,"ownSavesFrom":2,"ownSavesTo":3)",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write([](sql::Connection& db) {
            db.execute(QStringLiteral("DELETE FROM videoEdit; DELETE FROM keptDocument; DELETE FROM ydSyncDocument"));
        });
        insert(editRow(QStringLiteral("e")));
        keep(PelloraKeptDocumentKind::editProject, QStringLiteral("e"), "kept", c.keptAt);
        // The origin is put together as text, with the extra members placed before the closing
        // brace. That is why each extra text starts with a comma and an empty one still leaves
        // valid JSON.
        keep(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("e"),
             QByteArray(R"({"baseDocumentVersion":)") + QByteArray::number(c.originBase) + R"(,"cutNumber":2)" +
                 c.ownSaves + "}",
             c.keptAt);
        if (c.reported)
            report(QStringLiteral("edit_project"), QStringLiteral("e"), *c.reported);
        const auto timeline = await(store().timeline(QStringLiteral("e")));
        ASSERT_TRUE(timeline);
        EXPECT_EQ(timeline->acceptedSaveBase, c.acceptedSaveBase);
        EXPECT_EQ(timeline->ownSavesSince, c.ownSavesSince);
    }
}

// Deletion wins over a waiting save, which would otherwise supply a timeline. The two writes
// differ: keeping a document for a deleted edit quietly does nothing, while saving one throws, so
// the caller learns that its work was not taken.
TEST_F(EditorStoreTest, deletedEditsHaveNoTimelineAndKeepNothing)
{
    auto deleted = editRow(QStringLiteral("e"));
    deleted.isDeleted = true;
    insert(deleted);
    queueSave(QStringLiteral("e"));
    EXPECT_FALSE(await(store().timeline(QStringLiteral("e"))));
    await(store().keepTimeline(QStringLiteral("e"), "doc", std::nullopt, {1, 1, 1}));
    EXPECT_FALSE(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("e")));
    EXPECT_THROW(await(store().saveTimeline(QStringLiteral("e"), "p", 1, 1)), PelloraSyncStoreError);
}

// An edit row without a document version is stamped 0. This also leaves the origin as the source
// of the base version, so the 6 expected at the end can only come from the stamp passed in with
// "v4b".
TEST_F(EditorStoreTest, keepingNeverReplacesADocumentReadAtANewerVersion)
{
    auto noVersion = editRow(QStringLiteral("e"));
    noVersion.documentVersion.reset();
    insert(noVersion);
    EXPECT_EQ(await(store().timeline(QStringLiteral("e")))->readStamp, (PelloraTimelineStamp{0, 2, 0}));

    await(store().keepTimeline(QStringLiteral("E"), "v4", std::nullopt, {4, 2, 4}));
    // This read carries lower versions than the "v4" already kept, as happens when an older read
    // finishes late, and is dropped without an error.
    await(store().keepTimeline(QStringLiteral("e"), "v3", std::nullopt, {3, 2, 3}));
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("e"))->payload, QByteArray("v4"));
    std::vector<Schemas::ReferenceOverlayOutcome> overlays(1);
    overlays[0].line = QStringLiteral("line");
    overlays[0].outcome = QStringLiteral("unmatched");
    // The last number of the stamp equals that of "v4" and the first is higher, so this document
    // replaces it. An equal reported version does not block keeping.
    await(store().keepTimeline(QStringLiteral("e"), "v4b", overlays, {6, 3, 4}));
    EXPECT_EQ(kept(PelloraKeptDocumentKind::editProject, QStringLiteral("e"))->payload, QByteArray("v4b"));
    const auto timeline = await(store().timeline(QStringLiteral("e")));
    EXPECT_EQ(timeline->project, QByteArray("v4b"));
    EXPECT_EQ(timeline->projectDigest, PelloraEditorStore::documentDigest("v4b"));
    EXPECT_EQ(timeline->referenceOverlays, overlays);
    EXPECT_EQ(timeline->baseDocumentVersion, 6);
}

// An edit has one save row, so a second save overwrites the first with its own project, base and
// cut. It also gets a new pending mark, which tells the two saves apart although they share a row.
TEST_F(EditorStoreTest, savesReplaceEachOtherAndWaitForAReadyEdit)
{
    insert(editRow(QStringLiteral("e")));
    const auto one = await(store().saveTimeline(QStringLiteral("E"), "one", 1, 1));
    EXPECT_EQ(one.kind, PelloraTimelineSave::Case::kept);
    EXPECT_EQ(one.projectDigest, PelloraEditorStore::documentDigest("one"));
    EXPECT_EQ(await(store().timeline(QStringLiteral("e")))->projectDigest, one.projectDigest);
    const auto first = *row<PelloraEditProjectSaveRecord>(QStringLiteral("e"));
    await(store().saveTimeline(QStringLiteral("e"), "two", 2, 3));
    const auto second = *row<PelloraEditProjectSaveRecord>(QStringLiteral("e"));
    EXPECT_EQ(second.project, QByteArray("two"));
    EXPECT_EQ(second.baseDocumentVersion, 2);
    EXPECT_EQ(second.cutNumber, 3);
    EXPECT_NE(second.pendingMutationId, first.pendingMutationId);

    // While the edit is being cut, a save answers busy with the edit's state instead of throwing.
    // The comparison with the earlier row covers its pending mark too, so a refused attempt must
    // not touch the waiting save.
    write([](sql::Connection& db) { db.execute(QStringLiteral("UPDATE videoEdit SET cutState = 'cutting'")); });
    const auto busy = await(store().saveTimeline(QStringLiteral("e"), "three", 4, 4));
    EXPECT_EQ(busy.kind, PelloraTimelineSave::Case::busy);
    EXPECT_EQ(busy.edit.state, Schemas::EditState::cutting);
    EXPECT_EQ(*row<PelloraEditProjectSaveRecord>(QStringLiteral("e")), second);
}

// The caller still names base 3 because it has not read the timeline again. The store moves the
// base to 7 only if the kept document has the digest of the caller's previous save, was built on
// that same base, has a version above 0, and no save row is waiting or refused.
TEST_F(EditorStoreTest, aSaveAfterTheServiceTookThePreviousOneBuildsOnTheVersionItGaveIt)
{
    // The caller's previous save: "mine" on base 3. The library keeps a document at version
    // 7 with an origin on base 3 unless the case says otherwise.
    struct Case {
        const char* name;
        std::optional<QByteArray> previous;
        QByteArray keptPayload;
        std::int64_t keptAt;
        std::int64_t originBase;
        // Without a value there is no save row at all. "replaced" writes one that has neither a
        // mark nor a refusal but an acknowledged version, and it counts as taken just like a
        // missing row.
        std::optional<QString> row; // "pending", "replaced" or a refusal
        std::int64_t base;
    };
    const std::vector<Case> cases{
        {"taken", QByteArray("mine"), "mine", 7, 3, std::nullopt, 7},
        {"taken over a newer document", QByteArray("mine"), "mine", 7, 3, QStringLiteral("replaced"), 7},
        {"no previous save", std::nullopt, "mine", 7, 3, std::nullopt, 3},
        {"the kept document is another's", QByteArray("mine"), "theirs", 7, 3, std::nullopt, 3},
        {"the kept document was read on another base", QByteArray("mine"), "mine", 7, 5, std::nullopt, 3},
        {"the previous save still waits", QByteArray("mine"), "mine", 7, 3, QStringLiteral("pending"), 3},
        {"the previous save was refused", QByteArray("mine"), "mine", 7, 3, QStringLiteral("edit_busy"), 3},
        {"taken without a version", QByteArray("mine"), "mine", 0, 3, std::nullopt, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write([](sql::Connection& db) {
            db.execute(QStringLiteral("DELETE FROM videoEdit; DELETE FROM keptDocument; DELETE FROM editProjectSave"));
        });
        insert(editRow(QStringLiteral("e")));
        keep(PelloraKeptDocumentKind::editProject, QStringLiteral("e"), c.keptPayload, c.keptAt);
        keep(PelloraKeptDocumentKind::editTimelineOrigin, QStringLiteral("e"),
             QByteArray(R"({"baseDocumentVersion":)") + QByteArray::number(c.originBase) + R"(,"cutNumber":1})", c.keptAt);
        if (c.row) {
            PelloraEditProjectSaveRecord save;
            save.editId = QStringLiteral("e");
            save.project = "mine";
            save.baseDocumentVersion = 3;
            save.cutNumber = 1;
            if (*c.row == QStringLiteral("pending"))
                save.pendingMutationId = QUuid::createUuid();
            else if (*c.row == QStringLiteral("replaced")) {
                save.acknowledgedVersion = c.keptAt;
                save.replacedNewer = true;
            } else
                save.refusal = c.row;
            write([save](sql::Connection& db) { sql::save(db, save); });
        }
        // The caller names its previous document by digest, as its save handed it out.
        std::optional<QByteArray> previous;
        if (c.previous)
            previous = PelloraEditorStore::documentDigest(*c.previous);
        const auto saved = await(store().saveTimeline(QStringLiteral("E"), "next", 3, 1, previous));
        EXPECT_EQ(saved.kind, PelloraTimelineSave::Case::kept);
        EXPECT_EQ(saved.baseDocumentVersion, c.base);
        // The base handed back and the base stored must agree, since the caller uses the first for
        // its next save while the row holds the second.
        EXPECT_EQ(row<PelloraEditProjectSaveRecord>(QStringLiteral("e"))->baseDocumentVersion, c.base);
    }
}

// Follows one save from waiting to answered to dismissed. The watcher reports only whether an
// answer is there, so saving by itself adds no value and the whole sequence is false, true, false.
TEST_F(EditorStoreTest, answersAreWatchedReadAndDismissedOnlyWhileUnchanged)
{
    insert(editRow(QStringLiteral("e")));
    runtime::test::Recorder<bool> waiting;
    auto token = waiting.attach(store().observeAnswerWaiting(QStringLiteral("E")));
    ASSERT_TRUE(runtime::test::runUntil([&] { return waiting.snapshot().size() == 1; }));

    await(store().saveTimeline(QStringLiteral("e"), "p", 1, 1));
    EXPECT_FALSE(await(store().answeredSave(QStringLiteral("e"))));
    // Puts the row in the state of a refused save: the mark is cleared and the reason set.
    // Clearing the mark is part of it, because a row that still waits has no answer.
    write([](sql::Connection& db) {
        db.execute(QStringLiteral("UPDATE editProjectSave SET pendingMutationId = NULL, refusal = 'unsendable'"));
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return waiting.snapshot().size() == 2; }));
    const auto answer = await(store().answeredSave(QStringLiteral("e")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (PelloraAnsweredSave{"p", 1, false, QStringLiteral("unsendable")}));

    // Dismissing passes the answer that was read. This one names another project, so the row
    // stays; an answer that arrived after the caller's read cannot be thrown away by mistake.
    await(store().dismissAnswer(QStringLiteral("e"), PelloraAnsweredSave{"other", 1, false, QStringLiteral("unsendable")}));
    EXPECT_TRUE(await(store().answeredSave(QStringLiteral("e"))));
    await(store().dismissAnswer(QStringLiteral("E"), *answer));
    EXPECT_FALSE(row<PelloraEditProjectSaveRecord>(QStringLiteral("e")));
    ASSERT_TRUE(runtime::test::runUntil([&] { return waiting.snapshot().size() == 3; }));
    EXPECT_EQ(waiting.snapshot(), (std::vector<bool>{false, true, false}));
}

// A document is wanted when it is not kept or when a newer version is reported. Only the ten
// newest ready edits count, here e02 to e11, together with the clips they use.
TEST_F(EditorStoreTest, wantsTheDocumentsOfTheTenNewestReadyEditsAndTheirClips)
{
    // Twelve ready edits e00..e11 (e11 newest); e00 and e01 fall outside the ten.
    for (int i = 0; i < 12; ++i) {
        const QString id = QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0'));
        auto edit = editRow(id, QStringLiteral("ready"), {QStringLiteral("c") + id});
        // Adding 10 gives days of two digits, "2025-01-10" to "2025-01-21", so that comparing the
        // dates as text gives their order in time.
        edit.updatedAt = QStringLiteral("2025-01-%1").arg(i + 10);
        insert(edit);
        insert(clipRow(QStringLiteral("c") + id));
        keep(PelloraKeptDocumentKind::editProject, id, "{}", 0);
        keep(PelloraKeptDocumentKind::clipWords, QStringLiteral("c") + id, "[]", 0);
    }
    // Newest of all by date but not ready: it is not wanted, nor are the words of its clip, and it
    // takes none of the ten places, since e02 still counts.
    auto cutting = editRow(QStringLiteral("cutting"), QStringLiteral("cutting"), {QStringLiteral("ccut")});
    cutting.updatedAt = QStringLiteral("2026");
    insert(cutting);
    insert(clipRow(QStringLiteral("ccut")));
    // e11: stale document; e10: no document, nothing reported; e09: a pending save, its
    // clip without words; e08 shares e09's clip; e02 (oldest kept in the ten): reported.
    report(QStringLiteral("edit_project"), QStringLiteral("e11"), 4);
    write([](sql::Connection& db) {
        db.execute(QStringLiteral("DELETE FROM keptDocument WHERE key IN ('e10', 'ce09', 'e00', 'ce00')"));
        db.execute(QStringLiteral("UPDATE videoEdit SET clipIds = '[\"ce09\",\"ce08\"]' WHERE id = 'e08'"));
    });
    queueSave(QStringLiteral("e09"));
    report(QStringLiteral("clip_words"), QStringLiteral("ce02"), 1);

    using Kind = PelloraWantedDocument::Kind;
    // e11 was kept at 0 and is reported at 4, so 4 is wanted; e10 has no document and no known
    // version. ce09 is used by both e09 and e08 but is listed once. Timelines come before words.
    const std::vector<PelloraWantedDocument> expected{
        {Kind::timeline, QStringLiteral("e11"), 4},
        {Kind::timeline, QStringLiteral("e10"), std::nullopt},
        {Kind::words, QStringLiteral("ce02"), 1},
        {Kind::words, QStringLiteral("ce09"), std::nullopt},
    };
    EXPECT_EQ(await(store().wantedDocuments()), expected);
}

// Words are stored with the version reported when they are kept, here 3. Once 4 is reported the
// same words are still handed out, but as stale.
TEST_F(EditorStoreTest, clipWordsAreKeptForReadyClipsAndReadCurrentOrStale)
{
    insert(clipRow(QStringLiteral("ready")));
    insert(clipRow(QStringLiteral("preparing"), QStringLiteral("preparing")));
    auto deleted = clipRow(QStringLiteral("deleted"));
    deleted.isDeleted = true;
    insert(deleted);
    report(QStringLiteral("clip_words"), QStringLiteral("ready"), 3);
    const std::vector<Schemas::Word> words{{{}, QStringLiteral("Hello"), 0.5, 0.9}};
    await(store().keepClipWords({{QStringLiteral("READY"), words},
                                 {QStringLiteral("preparing"), words},
                                 {QStringLiteral("deleted"), words}}));
    EXPECT_EQ(kept(PelloraKeptDocumentKind::clipWords, QStringLiteral("ready"))->readAtVersion, 3);
    EXPECT_FALSE(kept(PelloraKeptDocumentKind::clipWords, QStringLiteral("preparing")));

    // Well-formed JSON whose text is a number, so it cannot be read as words. It appears in
    // neither result and does not make the whole read fail.
    keep(PelloraKeptDocumentKind::clipWords, QStringLiteral("garbled"), "[{\"text\":1}]", 0);
    report(QStringLiteral("clip_words"), QStringLiteral("ready"), 4);
    // Two spellings of one id are asked for and give a single entry under the lower-case id.
    const auto [current, stale] =
        await(store().clipWords({QStringLiteral("Ready"), QStringLiteral("ready"), QStringLiteral("garbled")}));
    EXPECT_TRUE(current.empty());
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale.at(QStringLiteral("ready")), words);

    EXPECT_EQ(await(store().wordsState(QStringLiteral("PREPARING"))), QStringLiteral("preparing"));
    EXPECT_FALSE(await(store().wordsState(QStringLiteral("deleted"))));
}

} // namespace
