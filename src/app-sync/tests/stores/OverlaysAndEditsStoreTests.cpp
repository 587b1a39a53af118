// The overlays, edits and settings stores on a real library file.

#include "YDSync/SyncStores.h"
#include "app-sync/PelloraAccountSettingsRecord.h"
#include "app-sync/PelloraEditsStore.h"
#include "app-sync/PelloraOverlayRecord.h"
#include "app-sync/PelloraOverlaysStore.h"
#include "app-sync/PelloraSettingsStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "app-sync/tests/stores/StoreFixture.h"
#include "platform/runtime/testing/Recorder.h"

using namespace AppSync;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

using Overlay = Schemas::Overlay;

// Builds a library row with version 1 and no pending mark; tests that need a mark or a tombstone
// set it on the returned row. The default createdAt is the same for each row, so a test that
// checks order must pass its own.
PelloraOverlayRecord overlayRow(const QString& id, const QString& contentType, const QString& uploadState,
                                const QString& createdAt = QStringLiteral("2025-01-01"))
{
    PelloraOverlayRecord row;
    row.id = id;
    row.name = QStringLiteral("Overlay ") + id;
    row.contentType = contentType;
    row.width = 10;
    row.height = 20;
    row.uploadState = uploadState;
    row.createdAt = createdAt;
    row.version = 1;
    return row;
}

// Builds the service's side of an overlay. The name "Logo" differs from the "Overlay <id>" that
// overlayRow writes, so a test can tell which side a stored name came from.
Overlay overlayValue(const QString& id, Overlay::StatePayload state = Overlay::StatePayload::ready, bool preview = true)
{
    Overlay overlay;
    overlay.id = id;
    overlay.name = QStringLiteral("Logo");
    overlay.contentType = Overlay::ContentTypePayload::imageJpeg;
    overlay.width = 100;
    overlay.height = 50;
    overlay.state = state;
    overlay.hasPreview = preview;
    overlay.createdAt = QStringLiteral("2025-02-02");
    return overlay;
}

class OverlaysStoreTest : public AppSync::testing::StoreFixture {
protected:
    // Each call makes a new store over the fixture's pool, so results carry from one call to the
    // next through the database.
    PelloraOverlaysStore store() { return PelloraOverlaysStore(pool); }
};

TEST_F(OverlaysStoreTest, listsKnownPictureTypesNewestFirst)
{
    insert(overlayRow(QStringLiteral("a"), QStringLiteral("image/png"), QStringLiteral("ready"), QStringLiteral("1")));
    insert(overlayRow(QStringLiteral("b"), QStringLiteral("image/jpeg"), QStringLiteral("pending"), QStringLiteral("2")));
    // The GIF row has the highest createdAt, so it would come first if the content type were not
    // filtered.
    insert(overlayRow(QStringLiteral("c"), QStringLiteral("image/gif"), QStringLiteral("ready"), QStringLiteral("3")));
    const auto list = await(store().overlays());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, QStringLiteral("b"));
    EXPECT_EQ(list[0].contentType, Overlay::ContentTypePayload::imageJpeg);
    // A stored "pending" reaches callers as uploading; the published state is mapped, not copied.
    EXPECT_EQ(list[0].state, Overlay::StatePayload::uploading);
    EXPECT_EQ(list[1].state, Overlay::StatePayload::ready);
}

TEST_F(OverlaysStoreTest, recordKeepsWhatTheServiceValueAdds)
{
    // Unknown to the library: inserted without a pending mark.
    EXPECT_TRUE(await(store().record(overlayValue(QStringLiteral("NEW")))));
    // Recorded as "NEW" and found as "new": ids are matched in lower case.
    const auto inserted = row<PelloraOverlayRecord>(QStringLiteral("new"));
    ASSERT_TRUE(inserted);
    EXPECT_FALSE(inserted->pendingMutationId);
    EXPECT_EQ(inserted->version, 0);
    EXPECT_EQ(inserted->contentType, QStringLiteral("image/jpeg"));

    // Unknown, but the engine holds the service's row: nothing inserted.
    write([](sql::Connection& db) {
        YDSync::SyncRow row;
        row.domain = QStringLiteral("overlay");
        row.id = QStringLiteral("held");
        row.version = 2;
        YDSync::SyncServerRows::store(row, db);
    });
    // No overlay record exists under this id, so the false comes from the engine's row alone.
    // Inserting here would put a version 0 row beside a service row already at version 2.
    EXPECT_FALSE(await(store().record(overlayValue(QStringLiteral("held")))));
    EXPECT_FALSE(row<PelloraOverlayRecord>(QStringLiteral("held")));

    // An uploading row becomes ready, keeping its name and pending mark.
    auto uploading = overlayRow(QStringLiteral("up"), QStringLiteral("image/png"), QStringLiteral("uploading"));
    // The mark stands for a local change still waiting to sync; record must neither clear nor
    // replace it.
    uploading.pendingMutationId = QUuid::createUuid();
    insert(uploading);
    EXPECT_TRUE(await(store().record(overlayValue(QStringLiteral("up")))));
    auto updated = *row<PelloraOverlayRecord>(QStringLiteral("up"));
    EXPECT_EQ(updated.uploadState, QStringLiteral("ready"));
    EXPECT_TRUE(updated.hasPreview);
    // The incoming value says "Logo", but the row's own name wins, so a rename not yet synced
    // survives.
    EXPECT_EQ(updated.name, uploading.name);
    EXPECT_EQ(updated.pendingMutationId, uploading.pendingMutationId);
    // An uploading value leaves a ready row alone; a tombstone answers false.
    EXPECT_TRUE(await(store().record(overlayValue(QStringLiteral("up"), Overlay::StatePayload::uploading, false))));
    // The incoming value had hasPreview false. The call still answered true, so true means the
    // library has a live row for the overlay, not that something was written.
    EXPECT_TRUE(row<PelloraOverlayRecord>(QStringLiteral("up"))->hasPreview);
    auto tombstone = overlayRow(QStringLiteral("dead"), QStringLiteral("image/png"), QStringLiteral("uploading"));
    tombstone.isDeleted = true;
    insert(tombstone);
    EXPECT_FALSE(await(store().record(overlayValue(QStringLiteral("dead")))));
    // The tombstone starts as uploading so that a wrongly applied ready value would show.
    EXPECT_EQ(row<PelloraOverlayRecord>(QStringLiteral("dead"))->uploadState, QStringLiteral("uploading"));
}

TEST_F(OverlaysStoreTest, renameAndDeleteMarkTheRowForSync)
{
    // No row "o" exists yet, so rename first inserts one from the value and then names it. The
    // text is 202 characters long, but the two trailing spaces are trimmed before the limit of 200
    // is checked.
    await(store().rename(overlayValue(QStringLiteral("o")), QString(200, QLatin1Char('n')) + QStringLiteral("  ")));
    const auto renamed = row<PelloraOverlayRecord>(QStringLiteral("o"));
    EXPECT_EQ(renamed->name.size(), 200);
    EXPECT_TRUE(renamed->pendingMutationId);
    EXPECT_THROW(await(store().rename(overlayValue(QStringLiteral("o")), QString(201, QLatin1Char('n')))),
                 PelloraSyncStoreError);

    await(store().delete_(overlayValue(QStringLiteral("o"))));
    // Deletion keeps the row as a tombstone, because the sync still has to send it; only the list
    // hides it.
    EXPECT_TRUE(row<PelloraOverlayRecord>(QStringLiteral("o"))->isDeleted);
    EXPECT_TRUE(await(store().overlays()).empty());
    // Renaming a deleted overlay fails and leaves nothing behind; neither does renaming
    // one whose insert the same call would have made.
    EXPECT_THROW(await(store().rename(overlayValue(QStringLiteral("o")), QStringLiteral("x"))), PelloraSyncStoreError);
    // With the service's row held by the engine, the insert that rename relies on is refused,
    // which leaves no row to rename and makes the call throw.
    write([](sql::Connection& db) {
        YDSync::SyncRow row;
        row.domain = QStringLiteral("overlay");
        row.id = QStringLiteral("held");
        YDSync::SyncServerRows::store(row, db);
    });
    EXPECT_THROW(await(store().rename(overlayValue(QStringLiteral("held")), QStringLiteral("x"))), PelloraSyncStoreError);
    // The one row is the tombstone "o"; the failed rename of "held" added none.
    EXPECT_EQ(count<PelloraOverlayRecord>(), 1);
}

class EditsStoreTest : public AppSync::testing::StoreFixture {
protected:
    PelloraEditsStore store() { return PelloraEditsStore(pool); }
};

TEST_F(EditsStoreTest, transcribingEditsCountTheirSettledClips)
{
    // Clip "a" is listed twice on purpose: progress counts list entries, not distinct clips. Two
    // entries of "a" are ready and "b" is still preparing, which gives 2 of 3.
    insert(editRow(QStringLiteral("e"), QStringLiteral("transcribing"),
                   {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
    insert(clipRow(QStringLiteral("a"), QStringLiteral("ready")));
    insert(clipRow(QStringLiteral("b"), QStringLiteral("preparing")));
    auto edit = await(store().edit(QStringLiteral("E")));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->progress.clipsReady, 2);
    EXPECT_EQ(edit->progress.clipsTotal, 3);
    EXPECT_EQ(edit->version, 0);
    EXPECT_FALSE(edit->project);

    write([](sql::Connection& db) { db.execute(QStringLiteral("UPDATE videoEdit SET cutState = 'cutting'")); });
    const auto list = await(store().edit(QStringLiteral("e")));
    // Clip "b" is still preparing, yet all 3 count as ready: past transcribing, the clips' own
    // states no longer lower the figure.
    EXPECT_EQ(list->progress.clipsReady, 3);
}

TEST_F(EditsStoreTest, publishesKnownStatesOnceAndAgainOnlyWhenTheListChanges)
{
    auto first = editRow(QStringLiteral("a"));
    first.updatedAt = QStringLiteral("2");
    auto second = editRow(QStringLiteral("b"), QStringLiteral("failed"));
    second.cutFailure = QStringLiteral("no_footage");
    second.updatedAt = QStringLiteral("1");
    insert(first);
    insert(second);
    // "queued" is not a state the published type knows, so the row is left out of the list and
    // edit() answers empty for it as well.
    insert(editRow(QStringLiteral("odd"), QStringLiteral("queued")));

    runtime::test::Recorder<std::vector<Schemas::Edit>> recorder;
    auto token = recorder.attach(store().observe());
    // Wait for the first list before writing, or it could already contain the changes made below.
    ASSERT_TRUE(runtime::test::runUntil([&] { return recorder.snapshot().size() == 1; }));
    const auto edits = recorder.snapshot().at(0);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].id, QStringLiteral("a"));
    EXPECT_EQ(edits[1].failure, Schemas::EditFailure::noFootage);
    EXPECT_FALSE(await(store().edit(QStringLiteral("odd"))));

    // A new pending mark alone changes no published value; a rename does.
    write([](sql::Connection& db) {
        db.execute(QStringLiteral("UPDATE videoEdit SET pendingMutationId = randomblob(16) WHERE id = 'a'"));
    });
    await(store().rename(QStringLiteral("A"), QStringLiteral("Renamed")));
    ASSERT_TRUE(runtime::test::runUntil([&] { return recorder.snapshot().size() == 2; }));
    // The wait above ends as soon as there are two lists; draining gives a surplus third one the
    // chance to arrive before the count is checked.
    runtime::test::drainEvents();
    EXPECT_EQ(recorder.snapshot().size(), 2u);
    // Had the pending mark been published by itself, this second list would still carry the old
    // name.
    EXPECT_EQ(recorder.snapshot().at(1).at(0).name, QStringLiteral("Renamed"));
}

TEST_F(EditsStoreTest, editNamesCountUserPerceivedCharacters)
{
    insert(editRow(QStringLiteral("e")));
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character, 8 units
    QString name;
    // 200 families make 1600 UTF-16 units, so a limit based on QString::size() would refuse a name
    // that is exactly at the limit.
    for (int i = 0; i < 200; ++i)
        name += family;
    await(store().rename(QStringLiteral("e"), name));
    EXPECT_EQ(row<PelloraVideoEditRecord>(QStringLiteral("e"))->name, name);
    EXPECT_THROW(await(store().rename(QStringLiteral("e"), QString(201, QLatin1Char('x')))), PelloraSyncStoreError);
    // Unlike the overlay rename, this one gets only an id and has nothing to insert from, so an
    // unknown edit is an error.
    EXPECT_THROW(await(store().rename(QStringLiteral("missing"), QStringLiteral("x"))), PelloraSyncStoreError);
}

TEST_F(EditsStoreTest, deletionsStayPendingUntilAcknowledged)
{
    insert(editRow(QStringLiteral("e")));
    auto gone = editRow(QStringLiteral("gone"));
    gone.isDeleted = true;
    insert(gone);
    // Unknown and already deleted ids are skipped without an error, and the rest of the list is
    // still handled.
    await(store().delete_({QStringLiteral("missing"), QStringLiteral("gone"), QStringLiteral("E")}));
    // An existing tombstone gets no new mark, so its deletion is not queued a second time.
    EXPECT_FALSE(row<PelloraVideoEditRecord>(QStringLiteral("gone"))->pendingMutationId);
    EXPECT_TRUE(row<PelloraVideoEditRecord>(QStringLiteral("e"))->isDeleted);
    EXPECT_TRUE(await(store().hasPendingDeletion({QStringLiteral("E")})));
    // An empty list answers false even while the deletion of "e" is pending; only the ids asked
    // about count.
    EXPECT_FALSE(await(store().hasPendingDeletion({})));
    EXPECT_FALSE(await(store().edit(QStringLiteral("e"))));
    // Clearing the mark plays the part of the acknowledgement. The row stays deleted, so a pending
    // deletion needs both the tombstone and the mark.
    write([](sql::Connection& db) { db.execute(QStringLiteral("UPDATE videoEdit SET pendingMutationId = NULL")); });
    EXPECT_FALSE(await(store().hasPendingDeletion({QStringLiteral("e")})));
}

class SettingsStoreTest : public AppSync::testing::StoreFixture {
protected:
    const QUuid account = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    PelloraSettingsStore store() { return PelloraSettingsStore(pool, account); }
};

TEST_F(SettingsStoreTest, everySetMarksTheRowAndKeepsItsVersion)
{
    EXPECT_FALSE(await(store().defaultCaptionLook()));
    // Setting no look still creates the row and marks it, so clearing the default is a change to
    // sync like any other.
    await(store().setDefaultCaptionLook(std::nullopt));
    // The row's key is the account id in lower case without braces, though the id was given in
    // upper case.
    const auto created = row<PelloraAccountSettingsRecord>(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->version, 0);
    EXPECT_TRUE(created->pendingMutationId);
    EXPECT_FALSE(created->defaultCaptionLook);

    // Moves the row off version 0, so that a set which rebuilt the row instead of updating it
    // would be noticed.
    write([](sql::Connection& db) { db.execute(QStringLiteral("UPDATE accountSettings SET version = 7")); });
    const auto look = YDSync::decodeJSON<Schemas::CaptionLook>(
        R"({"font":"Inter","case":"upper","color":"#FFFFFF","keywords":true})");
    await(store().setDefaultCaptionLook(look));
    const auto updated = *row<PelloraAccountSettingsRecord>(created->id);
    EXPECT_EQ(updated.version, 7);
    // The second set replaces the earlier mark, which keeps the two changes distinguishable.
    EXPECT_NE(updated.pendingMutationId, created->pendingMutationId);
    EXPECT_EQ(await(store().defaultCaptionLook()), look);
}

} // namespace
