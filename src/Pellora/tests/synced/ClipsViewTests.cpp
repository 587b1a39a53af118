// What the clips store holds of a library, on a real library file: pages across videos
// a page at a time with the count of the rest and each video's first clip, a video's
// every clip, and after a write either the changed rows read again (one row for a
// rename) or the whole view, so that it always equals a whole read of the library then.

#include "Pellora/synced/ClipsView.h"

#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/testing/LibraryTesting.h"
#include "platform/runtime/testing/Recorder.h"
#include "platform/runtime/testing/RunTask.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraCore::ClipScope;
using Store = AppSync::PelloraLibraryStore;
using Clip = ClipsView::Clip;

namespace {

const ClipScope clipsViewVideo{.projectId = QStringLiteral("p1")};

class ClipsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // A file of its own each time, as a case starts the library anew.
        pool = AppSync::testing::openLibrary(QDir(folder.path()).filePath(QStringLiteral("library%1.sqlite").arg(++opened)));
        pool->writeSync([](sql::Connection& db) {
            for (const char* id : {"p1", "p2", "p3"})
                sql::insert(db, AppSync::testing::syncedProject(QString::fromLatin1(id)));
            sql::insert(db, AppSync::testing::syncedTag(QStringLiteral("t1")));
            // Eight clips, c0 the oldest: p1 holds the even ones, p2 the odd ones but c7,
            // which is in no video; c1 and c2 carry t1.
            for (int index = 0; index < 8; ++index) {
                auto clip = AppSync::testing::syncedClip(QStringLiteral("c%1").arg(index));
                clip.createdAt = QStringLiteral("2026-01-0%1T00:00:00Z").arg(index + 1);
                if (index != 7)
                    clip.projectId = index % 2 == 0 ? QStringLiteral("p1") : QStringLiteral("p2");
                sql::insert(db, clip);
            }
        });
        runtime::test::runTask([store = store()] {
            return store.retagClips({.clipIds = {QStringLiteral("c1"), QStringLiteral("c2")}, .addTagIds = {QStringLiteral("t1")}});
        });
        wanted.scopes = {{ClipScope::all(), 2}, {clipsViewVideo, std::nullopt}, {ClipScope{.tagId = QStringLiteral("t1")}, 1}};
        wanted.lookUps = {QStringLiteral("c1")};
    }
    void TearDown() override { pool->close(); }

    Store store() const { return Store(pool); }
    ClipsView readWhole() { return pool->readSync([this](sql::Connection& db) { return ClipsView::read(wanted, db); }); }

    // What `write` changed, as the store is told.
    sql::CommittedChanges changesOf(const std::function<runtime::Task<void>(const Store&)>& write)
    {
        runtime::test::Recorder<sql::CommittedChanges> told;
        auto token = told.attach(store().observeClipChanges());
        runtime::test::runTask([&, store = store()] { return write(store); });
        EXPECT_TRUE(runtime::test::runUntil([&] { return !told.snapshot().empty(); }));
        runtime::test::drainEvents();
        sql::CommittedChanges all;
        for (const auto& each : told.snapshot())
            all.merge(each);
        return all;
    }

    static std::vector<QString> ids(const std::vector<Clip>& clips)
    {
        std::vector<QString> out;
        for (const auto& clip : clips)
            out.push_back(clip.id);
        return out;
    }

    QTemporaryDir folder;
    int opened = 0;
    std::shared_ptr<sql::DatabasePool> pool;
    ClipsView::Wanted wanted;
};

runtime::Task<void> runSQL(const Store& store, QString sql)
{
    co_await store.database()->write([sql](sql::Connection& db) { db.execute(sql); });
}

} // namespace

TEST_F(ClipsViewTest, AScopeAcrossVideosIsReadAPageAtATimeAndAVideoWhole)
{
    const ClipsView view = readWhole();
    const auto& all = view.pages.at(ClipScope::all());
    EXPECT_EQ(ids(all.clips), (std::vector<QString>{"c7", "c6"}));
    EXPECT_EQ(all.more, 6);
    EXPECT_EQ(ids(view.pages.at(clipsViewVideo).clips), (std::vector<QString>{"c6", "c4", "c2", "c0"}));
    EXPECT_EQ(view.pages.at(clipsViewVideo).more, 0);
    const auto& tagged = view.pages.at(ClipScope{.tagId = QStringLiteral("t1")});
    EXPECT_EQ(ids(tagged.clips), std::vector<QString>{"c2"});
    EXPECT_EQ(tagged.more, 1);
    // Each video's first clip, past the page too; c7 stands outside every video.
    ASSERT_EQ(view.covers.size(), 2);
    EXPECT_EQ(view.covers.value(QStringLiteral("p1")).id, QStringLiteral("c6"));
    EXPECT_EQ(view.covers.value(QStringLiteral("p2")).id, QStringLiteral("c5"));
    EXPECT_TRUE(view.outsideVideos);
    EXPECT_EQ(ids(view.lookedUp), std::vector<QString>{"c1"});

    // A page that holds the whole scope is not counted; its covers are the first clips of
    // the page itself.
    wanted.scopes = {{ClipScope::all(), 8}};
    const ClipsView whole = readWhole();
    EXPECT_EQ(whole.pages.at(ClipScope::all()).more, 0);
    ASSERT_EQ(whole.covers.size(), 2);
    EXPECT_EQ(whole.covers.value(QStringLiteral("p1")).id, QStringLiteral("c6"));
    EXPECT_EQ(whole.covers.value(QStringLiteral("p2")).id, QStringLiteral("c5"));
    EXPECT_FALSE(whole.outsideVideos);
}

// After each write the view equals a whole read of the library; the writes that move no
// clip in or out of a page read only their rows: a count that a whole read would put
// right stays as it was.
TEST_F(ClipsViewTest, AWriteThatMovesNoClipReadsItsRowsAgainAnyOtherTheWholeView)
{
    struct Case {
        const char* name;
        std::function<runtime::Task<void>(const Store&)> write;
        enum { rowsAgain, whole, nothing } read;
        QString renamed = {}; // the clip whose name every page must show as "Renamed"
        bool unnamed = false; // told as a change of the clips whose rows are not named
    };
    const Case cases[] = {
        {"a rename of a clip of the first page", [](const Store& store) { return store.renameClip("c6", "Renamed"); },
         Case::rowsAgain, "c6"},
        {"a rename of a clip held only in its video's page",
         [](const Store& store) { return store.renameClip("c4", "Renamed"); }, Case::rowsAgain, "c4"},
        {"a poster come for a clip held only as its video's first",
         [](const Store& store) { return runSQL(store, "UPDATE clip SET hasPoster = 1 WHERE id = 'c5'"); }, Case::rowsAgain},
        {"a rename of a clip held only as a lookup", [](const Store& store) { return store.renameClip("c1", "Renamed"); },
         Case::whole, "c1"},
        {"a rename of a clip held nowhere", [](const Store& store) { return store.renameClip("c3", "Renamed"); },
         Case::whole},
        {"a rename whose rows were not named", [](const Store& store) { return store.renameClip("c6", "Renamed"); },
         Case::whole, "c6", true},
        {"a clip moved to another video", [](const Store& store) { return store.moveClips({"c6"}, QStringLiteral("p2")); },
         Case::whole},
        {"a clip re-dated", [](const Store& store) { return runSQL(store, "UPDATE clip SET createdAt = '2027' WHERE id = 'c5'"); },
         Case::whole},
        {"a clip tagged", [](const Store& store) { return store.retagClips({.clipIds = {"c6"}, .addTagIds = {"t1"}}); },
         Case::whole},
        {"a clip deleted", [](const Store& store) { return store.removeClips({"c6"}); }, Case::whole},
        {"a clip made", [](const Store& store) { return store.keepImportedClip([] {
             Clip clip;
             clip.id = QStringLiteral("c8");
             clip.name = QStringLiteral("New");
             clip.contentType = QStringLiteral("video/mp4");
             clip.createdAt = QStringLiteral("2026-02-01T00:00:00Z");
             return clip;
         }()); },
         Case::whole},
        {"a video deleted", [](const Store& store) { return store.deleteProject("p2"); }, Case::whole},
        {"a video renamed", [](const Store& store) -> runtime::Task<void> { co_await store.renameProject("p2", "Trip"); },
         Case::nothing},
        {"a tag deleted", [](const Store& store) { return store.deleteTag("t1"); }, Case::whole},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        TearDown();
        SetUp();
        // A count no whole read would give shows which way the view was brought up to date.
        ClipsView before = readWhole();
        before.pages.at(ClipScope::all()).more = 99;
        auto changes = changesOf(each.write);
        if (each.unnamed)
            changes.noteTable(QStringLiteral("clip"));
        const auto after = pool->readSync(
            [&](sql::Connection& db) { return ClipsView::updated(before, wanted, changes, db); });
        if (each.read == Case::nothing) {
            EXPECT_FALSE(after);
            continue;
        }
        ASSERT_TRUE(after);
        const bool rowsAgain = after->pages.at(ClipScope::all()).more == 99;
        EXPECT_EQ(rowsAgain, each.read == Case::rowsAgain);
        ClipsView expected = readWhole();
        if (rowsAgain)
            expected.pages.at(ClipScope::all()).more = 99;
        EXPECT_EQ(*after, expected);
        if (!each.renamed.isEmpty()) {
            int shown = 0;
            for (const auto& [scope, page] : after->pages)
                for (const auto& clip : page.clips)
                    if (clip.id == each.renamed)
                        shown += clip.name == QStringLiteral("Renamed") ? 1 : -100;
            for (const auto& clip : after->lookedUp)
                if (clip.id == each.renamed)
                    shown += clip.name == QStringLiteral("Renamed") ? 1 : -100;
            EXPECT_GT(shown, 0);
        }
    }
}
