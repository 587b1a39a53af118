// The library store on a real library file: its views and publishers, and the local
// writes on projects, folders, tags and clips.

#include "YDSync/SyncStores.h"
#include "app-sync/PelloraClipTagRecord.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "app-sync/tests/stores/StoreFixture.h"
#include "platform/runtime/testing/Recorder.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <map>

using namespace AppSync;
namespace Schemas = PelloraAPIContract::Components::Schemas;
using Code = PelloraSyncStoreError::Code;

namespace {

// Creates its rows mostly through the store's own calls, so they start as local changes do, with
// version 0 and a pending mark. Tests then use synced to make a row known to the service, and
// compare marks before and after a call to see whether it stamped a row.
class LibraryStoreTest : public AppSync::testing::StoreFixture {
protected:
    PelloraLibraryStore store() { return PelloraLibraryStore(pool); }

    // Runs a call that must fail and hands back its error code. If nothing is thrown the test is
    // already marked as failed, so the code returned after that only satisfies the return type.
    // Errors of other types are not caught here.
    template <class T>
    Code failure(runtime::Task<T> task)
    {
        try {
            await(std::move(task));
        } catch (const PelloraSyncStoreError& error) {
            return error.code();
        }
        ADD_FAILURE() << "no store error";
        return Code::notFound;
    }

    static QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }

    // Projects get the same creation time unless a test gives one; tests that check the order of
    // the list pass their own.
    QString project(const QString& name, std::optional<QString> folder = std::nullopt,
                    const QString& createdAt = QStringLiteral("2025-01-01"))
    {
        return await(store().createProject(QUuid::createUuid(), name, folder, createdAt)).id;
    }
    QString folder(const QString& name, std::optional<QString> parent = std::nullopt)
    {
        return await(store().createFolder(QUuid::createUuid(), name, parent, QStringLiteral("2025-01-01"))).id;
    }
    QString tag(const QString& name) { return await(store().createTag(QUuid::createUuid(), name, QStringLiteral("t"))).id; }
    // Puts a row in the state the service leaves after taking it: a version and no pending mark.
    // Several rules depend on this, such as what moves out of a deleted folder and which creations
    // count as unsent.
    void synced(const QString& table, const QString& id)
    {
        write([=](sql::Connection& db) {
            // A table name cannot be bound as a parameter, so it is quoted into the statement,
            // while the id is bound.
            db.execute(QStringLiteral("UPDATE %1 SET version = 1, pendingMutationId = NULL WHERE id = ?")
                           .arg(sql::quotedIdentifier(table)),
                       {id});
        });
    }
    // Reads a row's pending mark. A write that stamps a row gives it a new mark, so an equal mark
    // before and after shows that a call left the row alone.
    std::optional<QUuid> markOf(const QString& table, const QString& id)
    {
        return read([=](sql::Connection& db) {
            return db.fetchValue<QUuid>(QStringLiteral("SELECT pendingMutationId FROM %1 WHERE id = ?")
                                            .arg(sql::quotedIdentifier(table)),
                                        {id});
        });
    }
};

// Length is counted in UTF-16 units after trimming. 199 letters and one emoji look like 200
// characters but come to 199 + 2 = 201 units, one over the maximum of 200.
TEST_F(LibraryStoreTest, theNameCheckTrimsAndBounds)
{
    const QString astral = QString::fromUtf8("\U0001F600"); // two UTF-16 units
    struct Case {
        const char* name;
        QString text;
        qsizetype maximum;
        std::optional<QString> result;
    };
    const std::vector<Case> cases{
        {"trimmed", QStringLiteral(" \tName\n"), 10, QStringLiteral("Name")},
        {"spaces only", QStringLiteral("   "), 10, std::nullopt},
        {"at the maximum", QString(199, QLatin1Char('a')) + QLatin1Char('b'), 200, QString(199, QLatin1Char('a')) + QLatin1Char('b')},
        {"one unit over", QString(201, QLatin1Char('a')), 200, std::nullopt},
        {"astral counts two", QString(199, QLatin1Char('a')) + astral, 200, std::nullopt},
        {"NUL inside", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), 10, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways out are checked: a name returned where none is expected fails the comparison,
        // and an error where a name is expected fails in the catch block.
        try {
            EXPECT_EQ(PelloraLibraryStore::checkedName(c.text, c.maximum), c.result);
        } catch (const PelloraSyncStoreError& error) {
            EXPECT_FALSE(c.result);
            EXPECT_EQ(error.code(), Code::invalidName);
        }
    }
}

// A new project is marked as edited in its name but not in its folder, although it was created
// inside one. The folder given in upper case is stored under its lower-case id.
TEST_F(LibraryStoreTest, projectsAreCreatedRenamedAndScripted)
{
    const QString parent = folder(QStringLiteral("Parent"));
    const auto created =
        await(store().createProject(QUuid::createUuid(), QStringLiteral("  Video\n"), parent.toUpper(), QStringLiteral("t")));
    EXPECT_EQ(created.name, QStringLiteral("Video"));
    EXPECT_EQ(created.folderId, parent);
    EXPECT_EQ(created.clipCount, 0);
    const auto stored = *row<PelloraProjectRecord>(created.id);
    EXPECT_TRUE(stored.nameEdited);
    EXPECT_FALSE(stored.folderEdited);
    EXPECT_EQ(stored.version, 0);
    EXPECT_TRUE(stored.pendingMutationId);

    // Unlike names, a script is kept with its outer spaces.
    const auto scripted = await(store().setProjectScript(created.id.toUpper(), QStringLiteral("  say hi  ")));
    EXPECT_EQ(scripted.script, QStringLiteral("  say hi  "));
    // Clearing a script stores no text, but the script stays marked as edited, so the row still
    // records that it was changed and not merely never written.
    await(store().setProjectScript(created.id, QString()));
    EXPECT_FALSE(row<PelloraProjectRecord>(created.id)->script);
    EXPECT_TRUE(row<PelloraProjectRecord>(created.id)->scriptEdited);
    EXPECT_EQ(failure(store().setProjectScript(created.id, QString(20001, QLatin1Char('s')))), Code::invalidName);

    EXPECT_EQ(failure(store().createProject(QUuid::createUuid(), QStringLiteral("x"), QStringLiteral("nope"), {})),
              Code::notFound);
    await(store().deleteProject(created.id));
    // Deleting a second time raises no error, while renaming the deleted project does.
    await(store().deleteProject(created.id));
    EXPECT_EQ(failure(store().renameProject(created.id, QStringLiteral("again"))), Code::notFound);
    EXPECT_TRUE(await(store().projects()).empty());
}

// A project in a deleted folder is listed under the nearest live one above it, without its row
// being changed for that. The list runs from the newest project to the oldest.
TEST_F(LibraryStoreTest, projectsListWithLiveClipCountsAndTheirNearestLiveFolder)
{
    const QString top = folder(QStringLiteral("Top"));
    const QString middle = folder(QStringLiteral("Middle"), top);
    const QString a = project(QStringLiteral("A"), middle, QStringLiteral("2025-01-02"));
    const QString b = project(QStringLiteral("B"), std::nullopt, QStringLiteral("2025-01-01"));
    await(store().deleteFolder(middle));
    synced(LibraryTable::project, a); // stays in the deleted folder (both known), lists under Top
    // Deleting the folder moved the project up to Top, because the service did not know it yet.
    // This puts it back into the deleted folder; without it the stored folder would already be Top
    // and the lookup would not be tested.
    write([=](sql::Connection& db) {
        db.execute(QStringLiteral("UPDATE project SET folderId = ? WHERE id = ?"), {middle, a});
        db.execute(QStringLiteral("UPDATE videoFolder SET version = 1 WHERE id = ?"), {middle});
    });
    auto live = clipRow(QStringLiteral("c1"));
    live.projectId = a;
    auto dead = clipRow(QStringLiteral("c2"));
    // A tombstoned clip in the same project, so a count of 2 would mean that deleted clips are
    // included.
    dead.projectId = a;
    dead.isDeleted = true;
    insert(live);
    insert(dead);

    const auto projects = await(store().projects());
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].id, a);
    EXPECT_EQ(projects[0].folderId, top);
    EXPECT_EQ(projects[0].clipCount, 1);
    EXPECT_EQ(projects[1].id, b);
    EXPECT_FALSE(projects[1].folderId);
}

// The whole library counts every project's clips in one pass over the clips, one project
// through its own query: both must count the same clips.
TEST_F(LibraryStoreTest, everyProjectCountsTheLiveClipsNamingItExactly)
{
    const QString a = project(QStringLiteral("A"));
    const QString b = project(QStringLiteral("B"));
    const QString empty = project(QStringLiteral("Empty"));
    const QString gone = project(QStringLiteral("Gone"));
    await(store().deleteProject(gone));
    struct Case {
        const char* clip;
        std::optional<QString> projectId;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {"c1", a, false},           {"c2", a, false},    {"c3", a, true},
        {"c4", b, false},           {"c5", std::nullopt, false}, {"c6", gone, false},
        {"c7", QStringLiteral("nobody"), false},
    };
    for (const auto& c : cases) {
        auto row = clipRow(QString::fromLatin1(c.clip));
        row.projectId = c.projectId;
        row.isDeleted = c.deleted;
        insert(row);
    }

    const auto projects = await(store().projects());
    std::map<QString, std::int64_t> counts;
    for (const auto& project : projects)
        counts[project.id] = project.clipCount;
    // Comparing the whole map also shows that the deleted project is not listed, and that one
    // without clips is there with 0 and not left out.
    EXPECT_EQ(counts, (std::map<QString, std::int64_t>{{a, 2}, {b, 1}, {empty, 0}}));
    for (const auto& project : projects)
        EXPECT_EQ(read([&](sql::Connection& db) { return PelloraLibraryStore::projectWithClipCount(project.id, db); }).clipCount,
                  project.clipCount)
            << project.id.toStdString();
}

// A move is all or nothing. The existing project comes first in the list, so it would have been
// moved before the missing one was found; its empty folder shows that the change was undone.
TEST_F(LibraryStoreTest, movesRollBackWhenOneTargetIsMissing)
{
    const QString target = folder(QStringLiteral("Target"));
    const QString first = project(QStringLiteral("First"));
    EXPECT_EQ(failure(store().moveProjects({first, QStringLiteral("missing")}, target)), Code::notFound);
    EXPECT_FALSE(row<PelloraProjectRecord>(first)->folderId);
    await(store().deleteFolder(target));
    // Nothing is to be moved here, yet the deleted target is still refused: the target is checked
    // whatever the list holds.
    EXPECT_EQ(failure(store().moveProjects({}, target)), Code::notFound);

    insert(clipRow(QStringLiteral("c1")));
    EXPECT_EQ(failure(store().moveClips({QStringLiteral("c1"), QStringLiteral("missing")}, first)), Code::notFound);
    EXPECT_FALSE(row<PelloraClipRecord>(QStringLiteral("c1"))->projectId);
    await(store().moveClips({QStringLiteral("C1")}, first.toUpper()));
    // Moving out of a project is a change of its own. The clip ends where it began, with no
    // project, but is now marked as edited and has a pending mark.
    await(store().moveClips({QStringLiteral("c1")}, std::nullopt));
    const auto clip = *row<PelloraClipRecord>(QStringLiteral("c1"));
    EXPECT_FALSE(clip.projectId);
    EXPECT_TRUE(clip.projectEdited);
    EXPECT_TRUE(clip.pendingMutationId);
}

// The folders form a chain, A over B over C. Moving A into C would make a loop although C is not
// directly in A, so the check has to follow the whole chain of parents and not just one step.
TEST_F(LibraryStoreTest, aFolderNeverMovesIntoItself)
{
    const QString a = folder(QStringLiteral("A"));
    const QString b = folder(QStringLiteral("B"), a);
    const QString c = folder(QStringLiteral("C"), b);
    EXPECT_EQ(failure(store().moveFolder(a, a)), Code::folderInsideItself);
    EXPECT_EQ(failure(store().moveFolder(a.toUpper(), c)), Code::folderInsideItself);
    const auto before = markOf(LibraryTable::videoFolder, b);
    // B is already in A, so only its mark changes. Such a move is still written as a local change.
    await(store().moveFolder(b, a));
    EXPECT_NE(markOf(LibraryTable::videoFolder, b), before);
    await(store().moveFolder(c, std::nullopt));
    EXPECT_FALSE(row<PelloraVideoFolderRecord>(c)->parentFolderId);
    EXPECT_TRUE(row<PelloraVideoFolderRecord>(c)->parentEdited);
}

// What happens to the contents depends on whether the service knows them. Known projects and
// folders keep pointing at the deleted folder; a project it has never seen moves up to the parent
// and is marked as edited, so that it is not created in a folder that is gone.
TEST_F(LibraryStoreTest, deletingAFolderMovesWhatTheServiceCannotKeepThereUpALevel)
{
    const QString parent = folder(QStringLiteral("Parent"));
    const QString doomed = folder(QStringLiteral("Doomed"), parent);
    const QString knownProject = project(QStringLiteral("Known"), doomed);
    const QString newProject = project(QStringLiteral("New"), doomed);
    const QString knownChild = folder(QStringLiteral("Known child"), doomed);
    // The project "New" is left out of this on purpose: it stays at version 0 and is the one row
    // that has to move.
    for (const auto& id : {parent, doomed, knownChild})
        synced(LibraryTable::videoFolder, id);
    synced(LibraryTable::project, knownProject);

    await(store().deleteFolder(doomed));
    EXPECT_TRUE(row<PelloraVideoFolderRecord>(doomed)->isDeleted);
    EXPECT_EQ(row<PelloraProjectRecord>(knownProject)->folderId, doomed);
    EXPECT_EQ(row<PelloraProjectRecord>(newProject)->folderId, parent);
    EXPECT_TRUE(row<PelloraProjectRecord>(newProject)->folderEdited);
    EXPECT_EQ(row<PelloraVideoFolderRecord>(knownChild)->parentFolderId, doomed);
    const auto mark = markOf(LibraryTable::videoFolder, doomed);
    // A second deletion must not stamp the folder again, so the change that is already pending
    // keeps its mark.
    await(store().deleteFolder(doomed));
    EXPECT_EQ(markOf(LibraryTable::videoFolder, doomed), mark);
}

// Renaming a folder the service has not seen gives it a new mark, and then everything pending
// below it gets one too: the inner folder's project and even the clip in that project, three
// levels down. Otherwise the contents could be sent ahead of the folder they need.
TEST_F(LibraryStoreTest, restampingANewFolderMovesItsPendingContentsBehindIt)
{
    const QString outer = folder(QStringLiteral("Outer"));
    const QString inner = folder(QStringLiteral("Inner"), outer);
    const QString deep = project(QStringLiteral("Deep"), inner);
    insert(clipRow(QStringLiteral("c1")));
    await(store().moveClips({QStringLiteral("c1")}, deep));
    const auto clipBefore = markOf(LibraryTable::clip, QStringLiteral("c1"));
    const auto projectBefore = markOf(LibraryTable::project, deep);
    await(store().renameFolder(outer, QStringLiteral("Outer 2")));
    EXPECT_NE(markOf(LibraryTable::project, deep), projectBefore);
    EXPECT_NE(markOf(LibraryTable::clip, QStringLiteral("c1")), clipBefore);

    // A folder the service knows re-stamps nothing below it.
    synced(LibraryTable::videoFolder, outer);
    const auto innerBefore = markOf(LibraryTable::videoFolder, inner);
    await(store().renameFolder(outer, QStringLiteral("Outer 3")));
    EXPECT_EQ(markOf(LibraryTable::videoFolder, inner), innerBefore);
}

// Forgetting takes an id and removes the refusals up to and including it. Of ids 1 to 3,
// forgetting up to 2 leaves 3.
TEST_F(LibraryStoreTest, refusedMovesAreForgottenUpToAnId)
{
    write([](sql::Connection& db) {
        for (int i = 0; i < 3; ++i)
            db.execute(QStringLiteral("INSERT INTO folderMoveRefusal (reason, folderId) VALUES ('folder_not_found', NULL)"));
    });
    runtime::test::Recorder<std::vector<PelloraFolderMoveRefusal>> refusals;
    auto token = refusals.attach(store().observeFolderMoveRefusals());
    ASSERT_TRUE(runtime::test::runUntil([&] { return refusals.snapshot().size() == 1; }));
    EXPECT_EQ(refusals.snapshot().at(0).size(), 3u);
    // No refusal has an id of 0 or less, so this removes nothing. The next value seen is the list
    // after the second call, with one refusal in it.
    await(store().forgetFolderMoveRefusal(0));
    await(store().forgetFolderMoveRefusal(2));
    ASSERT_TRUE(runtime::test::runUntil([&] { return refusals.snapshot().size() == 2; }));
    ASSERT_EQ(refusals.snapshot().at(1).size(), 1u);
    EXPECT_EQ(refusals.snapshot().at(1).at(0).id, 3);
}

// Creating a tag whose name exists in another case returns the existing tag with its first
// spelling. A deleted tag is not found this way, so "Beta" gets a new id.
TEST_F(LibraryStoreTest, tagsAreFoundByNameInAnyCaseAndBounded)
{
    const QString beta = tag(QStringLiteral("beta"));
    const auto alpha = await(store().createTag(QUuid::createUuid(), QStringLiteral(" Alpha "), QStringLiteral("t")));
    const auto again = await(store().createTag(QUuid::createUuid(), QStringLiteral("ALPHA"), QStringLiteral("t")));
    EXPECT_EQ(again, alpha);
    EXPECT_EQ(again.name, QStringLiteral("Alpha"));
    await(store().deleteTag(beta));
    EXPECT_NE(tag(QStringLiteral("Beta")), beta);
    EXPECT_EQ(failure(store().createTag(QUuid::createUuid(), QString(61, QLatin1Char('t')), {})), Code::invalidName);

    // Alpha and the new Beta are two live tags; 997 more make 999. One further tag reaches 1000
    // and the next is refused. The deleted "beta" must not count, or the thousandth would already
    // fail.
    write([](sql::Connection& db) {
        for (int i = 0; i < 997; ++i)
            db.execute(QStringLiteral("INSERT INTO tag (id, name, createdAt, isDeleted, version) VALUES (?, ?, 't', 0, 1)"),
                       {QStringLiteral("bulk%1").arg(i), QStringLiteral("bulk %1").arg(i)});
    });
    tag(QStringLiteral("the thousandth"));
    EXPECT_EQ(failure(store().createTag(QUuid::createUuid(), QStringLiteral("one more"), {})), Code::limitReached);
    // Works with the library full, because the name is found before a new tag would have to be
    // added.
    EXPECT_EQ(tag(QStringLiteral("BULK 5")), QStringLiteral("bulk5"));
}

// "Alpha" and "alpha" are equal in lower case, so the id decides and t2 comes before t3. The rows
// are inserted in another order, so the list cannot match by chance.
TEST_F(LibraryStoreTest, tagsListByLowerCasedNameThenId)
{
    write([](sql::Connection& db) {
        for (const auto& [id, name] : std::vector<std::pair<QString, QString>>{
                 {"t1", "beta"}, {"t3", "Alpha"}, {"t2", "alpha"}})
            db.execute(QStringLiteral("INSERT INTO tag (id, name, createdAt, isDeleted, version) VALUES (?, ?, 't', 0, 1)"),
                       {id, name});
    });
    const auto tags = await(store().tags());
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].id, QStringLiteral("t2"));
    EXPECT_EQ(tags[1].id, QStringLiteral("t3"));
    EXPECT_EQ(tags[2].id, QStringLiteral("t1"));
}

// Clip "a" tests values that do not map directly, and "b" links that lead to deleted rows. A
// deleted tag or project is dropped from the clip as it is read, not removed from its row or
// links.
TEST_F(LibraryStoreTest, clipsInAScopeCarryTheirLiveTagsAndLiveProject)
{
    const QString kept = project(QStringLiteral("Kept"));
    const QString gone = project(QStringLiteral("Gone"));
    const QString liveTag = tag(QStringLiteral("live"));
    const QString deadTag = tag(QStringLiteral("dead"));
    // An unknown words state is read as pending, and an upload state of "pending" as uploading, so
    // the clip can still be listed.
    auto a = clipRow(QStringLiteral("a"), QStringLiteral("mystery"));
    a.projectId = kept;
    // Four of the original file's five values are set. A partly filled original is read as none,
    // while "b", with all five, gives one.
    a.uploadState = QStringLiteral("pending");
    a.originalName = QStringLiteral("a.mov");
    a.originalSize = 1;
    a.originalDurationSeconds = 2;
    a.originalModifiedAt = QStringLiteral("m");
    auto b = clipRow(QStringLiteral("b"));
    b.projectId = gone;
    b.createdAt = QStringLiteral("2026");
    b.setOriginal(Schemas::OriginalFile{{}, QStringLiteral("b.mov"), 10, 3.5, QStringLiteral("m"), QStringLiteral("f")});
    insert(a);
    insert(b);
    await(store().retagClips({.clipIds = {QStringLiteral("a"), QStringLiteral("b")}, .addTagIds = {liveTag, deadTag}}));
    await(store().retagClips({.clipIds = {QStringLiteral("b")}, .removeTagIds = {liveTag}}));
    await(store().deleteTag(deadTag));
    await(store().deleteProject(gone));

    const auto all = await(store().clips(std::nullopt, std::nullopt));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, QStringLiteral("b"));
    EXPECT_FALSE(all[0].projectId);
    EXPECT_TRUE(all[0].tagIds.empty());
    ASSERT_TRUE(all[0].original);
    EXPECT_EQ(all[0].original->byteSize, 10);
    EXPECT_EQ(all[1].projectId, kept);
    EXPECT_EQ(all[1].tagIds, std::vector<QString>{liveTag});
    EXPECT_EQ(all[1].state, Schemas::Clip::StatePayload::uploading);
    EXPECT_EQ(all[1].wordsState, Schemas::Clip::WordsStatePayload::pending);
    EXPECT_FALSE(all[1].original);

    // Only "a" is left under this tag, since its link to "b" was removed above. The tag id is
    // accepted in upper case.
    EXPECT_EQ(await(store().clips(std::nullopt, liveTag.toUpper())).size(), 1u);
    EXPECT_EQ(await(store().clips(std::nullopt, deadTag)).size(), 2u); // the link alone decides the scope
    EXPECT_EQ(await(store().clips(kept, liveTag)).size(), 1u);
    // A deleted project gives no clips, although the row of "b" still names it. Tags behave
    // differently, as the line for the deleted tag shows.
    EXPECT_TRUE(await(store().clips(gone, std::nullopt)).empty());
}

// The whole library's clips take their tags from every live link at once, a scope's from
// the links of its clips: a clip carries the same live tags, in tag id order, either way.
TEST_F(LibraryStoreTest, wholeLibraryClipsCarryTheTagsTheirScopeGives)
{
    const QString p = project(QStringLiteral("P"));
    const QString first = tag(QStringLiteral("first"));
    const QString second = tag(QStringLiteral("second"));
    const QString dropped = tag(QStringLiteral("dropped"));
    for (const char* id : {"a", "b", "c", "d"}) {
        auto row = clipRow(QString::fromLatin1(id));
        row.projectId = p;
        insert(row);
    }
    await(store().retagClips({.clipIds = {"a", "b", "c", "d"}, .addTagIds = {second, first, dropped}}));
    await(store().retagClips({.clipIds = {"b"}, .removeTagIds = {first}}));
    await(store().retagClips({.clipIds = {"c"}, .removeTagIds = {first, second}}));
    await(store().deleteTag(dropped));
    await(store().removeClips({"d"}));

    const auto all = await(store().clips(std::nullopt, std::nullopt));
    const auto scoped = await(store().clips(p, std::nullopt));
    std::map<QString, std::vector<QString>> tagsOfAll, tagsOfScope;
    for (const auto& clip : all)
        tagsOfAll[clip.id] = clip.tagIds;
    for (const auto& clip : scoped)
        tagsOfScope[clip.id] = clip.tagIds;
    // Tag ids are random, so which of the two comes first changes from run to run. Sorting gives
    // the id order the store promises.
    auto both = std::vector<QString>{first, second};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(tagsOfAll, (std::map<QString, std::vector<QString>>{{"a", both}, {"b", {second}}, {"c", {}}}));
    EXPECT_EQ(tagsOfAll, tagsOfScope);
}

// What the clips store reads of a large library a page at a time: counts per scope, each
// video's first clip, whether a clip stands outside every video, and rows again by rowid
// or id, each as `clips` gives them; and which rows a write changed.
TEST_F(LibraryStoreTest, pageReadsCountCoverAndReadRowsAgainAsTheWholeReadGivesThem)
{
    const QString p = project(QStringLiteral("P"));
    const QString q = project(QStringLiteral("Q"));
    const QString gone = project(QStringLiteral("Gone"));
    const QString liked = tag(QStringLiteral("liked"));
    const auto place = [&](const char* id, const QString& video, const char* createdAt) {
        auto row = clipRow(QString::fromLatin1(id));
        row.projectId = video;
        row.createdAt = QString::fromLatin1(createdAt);
        insert(row);
    };
    // In P: a (newest), b and c at one time (c has the larger id, so comes first), d deleted
    // and newer than them all.
    place("a", p, "2026-03");
    place("b", p, "2026-02");
    place("c", p, "2026-02");
    place("d", p, "2026-04");
    place("e", q, "2026-01");
    place("f", gone, "2026-05");
    await(store().removeClips({QStringLiteral("d")}));
    await(store().deleteProject(gone));
    await(store().retagClips({.clipIds = {QStringLiteral("b"), QStringLiteral("e")}, .addTagIds = {liked}}));

    const auto counted = [&](std::optional<QString> video, std::optional<QString> tagId) {
        return read([=](sql::Connection& db) { return PelloraLibraryStore::clipCount(video, tagId, db); });
    };
    // Five clips are live: a, b, c, e and f. Clip f counts in the whole library although its video
    // is deleted, but the count for that video is 0. Of the two liked clips, b and e, only b is in
    // P.
    EXPECT_EQ(counted(std::nullopt, std::nullopt), 5);
    EXPECT_EQ(counted(p, std::nullopt), 3);
    EXPECT_EQ(counted(std::nullopt, liked), 2);
    EXPECT_EQ(counted(p, liked), 1);
    EXPECT_EQ(counted(gone, std::nullopt), 0);

    // The first clip of each live video, as the whole read orders them and with its tags.
    const auto whole = await(store().clips(std::nullopt, std::nullopt));
    // Builds the expected covers from the whole read by taking the first clip met for each video.
    // Clip f has no project there, because its video is deleted, and so gives no cover.
    std::map<QString, Schemas::Clip> firstOfWhole;
    for (const auto& clip : whole)
        if (clip.projectId && !firstOfWhole.contains(*clip.projectId))
            firstOfWhole.emplace(*clip.projectId, clip);
    std::map<QString, Schemas::Clip> covers;
    for (auto& clip : read([](sql::Connection& db) { return PelloraLibraryStore::firstClipOfEachVideo(db); }))
        covers.emplace(*clip.projectId, clip);
    EXPECT_EQ(covers, firstOfWhole);
    EXPECT_EQ(covers.at(p).id, QStringLiteral("a"));
    EXPECT_EQ(covers.at(q).tagIds, std::vector<QString>{liked});

    // "f" is in a deleted video: outside every video, as one without any is.
    const auto outside = [&] { return read([](sql::Connection& db) { return PelloraLibraryStore::hasClipsOutsideVideos(db); }); };
    EXPECT_TRUE(outside());
    // With f gone, the live clips left are all in P or Q. Moving e out of its video afterwards
    // makes the answer true again, this time through a clip with no video at all.
    await(store().removeClips({QStringLiteral("f")}));
    EXPECT_FALSE(outside());
    await(store().moveClips({QStringLiteral("e")}, std::nullopt));
    EXPECT_TRUE(outside());

    // Rows again by rowid (a deleted one flagged, a missing one left out) and by id.
    const auto rowidOf = [&](const char* id) {
        return *read([=](sql::Connection& db) {
            return db.fetchValue<std::int64_t>(QStringLiteral("SELECT rowid FROM clip WHERE id = ?"), {QString::fromLatin1(id)});
        });
    };
    // One live row, one tombstone and a rowid that no clip has. Two rows come back, so a caller
    // has to match them by clip and not by position.
    const std::vector<std::int64_t> rowids{rowidOf("b"), rowidOf("d"), 9999};
    const auto rows = read([&](sql::Connection& db) { return PelloraLibraryStore::clipRows(rowids, db); });
    ASSERT_EQ(rows.size(), 2u);
    // Keyed by clip id, so the test does not depend on the order in which the rows are returned.
    std::map<QString, PelloraLibraryStore::ClipRow> byId;
    for (const auto& each : rows)
        byId.emplace(each.clip.id, each);
    EXPECT_FALSE(byId.at(QStringLiteral("b")).isDeleted);
    EXPECT_TRUE(byId.at(QStringLiteral("d")).isDeleted);
    // Read again because clips were removed and moved since the first whole read; the comparison
    // has to be between two views of the same state.
    const auto wholeAgain = await(store().clips(std::nullopt, std::nullopt));
    const auto b = std::find_if(wholeAgain.begin(), wholeAgain.end(), [](const auto& clip) { return clip.id == "b"; });
    EXPECT_EQ(byId.at(QStringLiteral("b")).clip, *b);
    // The upper-case id is found, the deleted clip is left out, and the result comes as a, c and
    // not in the order asked for.
    const auto named = read([](sql::Connection& db) {
        return PelloraLibraryStore::clipsWithIds({QStringLiteral("C"), QStringLiteral("d"), QStringLiteral("a")}, db);
    });
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].id, QStringLiteral("a"));
    EXPECT_EQ(named[1].id, QStringLiteral("c"));

    // A rename names its clip's row; a retag, the tag links that changed.
    runtime::test::Recorder<sql::CommittedChanges> changes;
    // Attached only now, so the changes made while setting up are not among those recorded.
    auto token = changes.attach(store().observeClipChanges());
    await(store().renameClip(QStringLiteral("a"), QStringLiteral("Intro")));
    const std::int64_t renamedRow = rowidOf("a");
    ASSERT_TRUE(runtime::test::runUntil([&] { return !changes.snapshot().empty(); }));
    // Keeps a copy of the recorded changes, because the pointer taken next refers to rows inside
    // it.
    const auto told = changes.snapshot();
    const auto* renamed = told.back().rows(QStringLiteral("clip"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(*renamed, (QHash<std::int64_t, sql::RowChangeKind>{{renamedRow, sql::RowChangeKind::updated}}));
    await(store().retagClips({.clipIds = {QStringLiteral("a")}, .addTagIds = {liked}}));
    ASSERT_TRUE(runtime::test::runUntil([&] { return changes.snapshot().size() == 2; }));
    // The table is asked for in lower case although statements spell it clipTag.
    EXPECT_TRUE(changes.snapshot().back().changed(QStringLiteral("cliptag")));
}

// Follows one link as it is added, removed and brought back. Removing keeps the row as a
// tombstone, so adding the tag again can reuse it with its version instead of starting at 0.
TEST_F(LibraryStoreTest, retaggingRevivesLinksAndHoldsTwentyTagsPerClip)
{
    insert(clipRow(QStringLiteral("c")));
    std::set<QString> twenty;
    for (int i = 0; i < 21; ++i)
        twenty.insert(tag(QStringLiteral("tag %1").arg(i)));
    // Takes the largest id as the tag left over. The other 20 fill the clip, and "first" is the
    // smallest of them.
    const QString extra = *twenty.rbegin();
    twenty.erase(extra);
    await(store().retagClips({.clipIds = {QStringLiteral("C")}, .addTagIds = twenty}));
    const QString first = *twenty.begin();
    const auto firstLink = *row<PelloraClipTagRecord>(PelloraClipTagRecord::linkID(QStringLiteral("c"), first));

    EXPECT_EQ(failure(store().retagClips({.clipIds = {QStringLiteral("c")}, .addTagIds = {extra}})), Code::limitReached);
    // The limit applies to the result of the whole call. The same tag was refused on its own, but
    // one added and one removed leaves 20.
    await(store().retagClips({.clipIds = {QStringLiteral("c")}, .addTagIds = {extra}, .removeTagIds = {first}}));
    const auto removed = *row<PelloraClipTagRecord>(firstLink.id);
    EXPECT_TRUE(removed.isDeleted);
    EXPECT_NE(removed.pendingMutationId, firstLink.pendingMutationId);

    // Adding a live link again writes nothing; a removed one comes back with its version.
    write([&](sql::Connection& db) { db.execute(QStringLiteral("UPDATE clipTag SET version = 4 WHERE id = ?"), {firstLink.id}); });
    const auto extraLink = *row<PelloraClipTagRecord>(PelloraClipTagRecord::linkID(QStringLiteral("c"), extra));
    await(store().retagClips(
        {.clipIds = {QStringLiteral("c")}, .addTagIds = {extra}, .removeTagIds = {QStringLiteral("never-linked")}}));
    EXPECT_EQ(*row<PelloraClipTagRecord>(extraLink.id), extraLink);
    // Makes room: the clip goes from 20 tags to 19, so bringing "first" back ends at 20 again and
    // stays within the limit.
    await(store().retagClips({.clipIds = {QStringLiteral("c")}, .removeTagIds = {extra}}));
    await(store().retagClips({.clipIds = {QStringLiteral("c")}, .addTagIds = {first}}));
    const auto revived = *row<PelloraClipTagRecord>(firstLink.id);
    EXPECT_FALSE(revived.isDeleted);
    EXPECT_EQ(revived.version, 4);

    // The tag is checked even though no clips are given, so an unknown id is refused and not
    // ignored.
    EXPECT_EQ(failure(store().retagClips({.addTagIds = {QStringLiteral("unknown")}})), Code::notFound);
    // One missing clip fails the whole call, and the link of the clip that does exist stays live.
    EXPECT_EQ(failure(store().retagClips(
                  {.clipIds = {QStringLiteral("c"), QStringLiteral("missing")}, .removeTagIds = {first}})),
              Code::notFound);
    EXPECT_FALSE(row<PelloraClipTagRecord>(firstLink.id)->isDeleted);
}

// Removing a clip sets a pending deletion, and ids that are not in the library are passed over.
// Neither a second removal nor a take-back of the same clip replaces its mark, so the deletion
// already waiting stays the same one.
TEST_F(LibraryStoreTest, clipsGoAsTombstonesAndUnknownUploadsAsPlaceholders)
{
    insert(clipRow(QStringLiteral("c")));
    await(store().removeClips({QStringLiteral("C"), QStringLiteral("missing")}));
    const auto mark = markOf(LibraryTable::clip, QStringLiteral("c"));
    EXPECT_TRUE(mark);
    await(store().removeClips({QStringLiteral("c")}));
    await(store().deleteTakenBackClip(QStringLiteral("c")));
    EXPECT_EQ(markOf(LibraryTable::clip, QStringLiteral("c")), mark);

    // For an upload the library has no row for, the deletion itself needs one. A deleted
    // placeholder with version 0 and a mark is written under the lower-case id; for other calls,
    // such as renaming, it does not exist.
    await(store().deleteTakenBackClip(QStringLiteral("NEVER-SEEN")));
    const auto placeholder = row<PelloraClipRecord>(QStringLiteral("never-seen"));
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isDeleted);
    EXPECT_TRUE(placeholder->pendingMutationId);
    EXPECT_EQ(placeholder->version, 0);
    EXPECT_EQ(placeholder->uploadState, QStringLiteral("uploading"));
    EXPECT_EQ(failure(store().renameClip(QStringLiteral("never-seen"), QStringLiteral("x"))), Code::notFound);
}

// An imported clip is stored without a pending mark, because it is no local change to send. The
// row is provisional and gives way as soon as sync has its own.
TEST_F(LibraryStoreTest, importedClipsAreKeptOnlyUntilSyncKnowsThem)
{
    Schemas::Clip clip;
    clip.id = QStringLiteral("IMPORTED");
    clip.name = QStringLiteral("Take 1");
    clip.projectId = QStringLiteral("P1");
    clip.tagIds = {QStringLiteral("T1")};
    clip.contentType = QStringLiteral("video/mp4");
    clip.state = Schemas::Clip::StatePayload::ready;
    clip.wordsState = Schemas::Clip::WordsStatePayload::preparing;
    clip.createdAt = QStringLiteral("now");
    await(store().keepImportedClip(clip));
    auto stored = *row<PelloraClipRecord>(QStringLiteral("imported"));
    EXPECT_EQ(stored.projectId, QStringLiteral("p1"));
    EXPECT_EQ(stored.uploadState, QStringLiteral("ready"));
    EXPECT_EQ(stored.wordsState, QStringLiteral("preparing"));
    EXPECT_FALSE(stored.pendingMutationId);
    // The link's id is made of the clip's and the tag's lower-case ids. That is why "T1" here and
    // "t1" later lead to one link, and the count below is 2 and not 3.
    EXPECT_TRUE(row<PelloraClipTagRecord>(QStringLiteral("imported/t1")));

    // Kept again before any sync: the provisional row is replaced, links only added.
    clip.name = QStringLiteral("Take 2");
    clip.tagIds = {QStringLiteral("t1"), QStringLiteral("t2")};
    await(store().keepImportedClip(clip));
    EXPECT_EQ(row<PelloraClipRecord>(QStringLiteral("imported"))->name, QStringLiteral("Take 2"));
    EXPECT_EQ(count<PelloraClipTagRecord>(), 2);

    // Known to sync (a version, a pending change, or a held service row): untouched.
    write([](sql::Connection& db) { db.execute(QStringLiteral("UPDATE clip SET version = 3")); });
    clip.name = QStringLiteral("Take 3");
    await(store().keepImportedClip(clip));
    EXPECT_EQ(row<PelloraClipRecord>(QStringLiteral("imported"))->name, QStringLiteral("Take 2"));
    // Here the library has no clip row, only a row of the service that is being held. That is
    // enough for the import to be left out, so no second source for the clip appears.
    write([](sql::Connection& db) {
        YDSync::SyncRow held;
        held.domain = QStringLiteral("clip");
        held.id = QStringLiteral("held");
        YDSync::SyncServerRows::store(held, db);
    });
    clip.id = QStringLiteral("held");
    await(store().keepImportedClip(clip));
    EXPECT_FALSE(row<PelloraClipRecord>(QStringLiteral("held")));
}

// Tells whether something an action refers to has yet to reach the service. Naming nothing gives
// false, even with unsent rows in the library.
TEST_F(LibraryStoreTest, unsentCreationsAreProjectsAndTagsTheServiceHasNotAcknowledged)
{
    const QString p = project(QStringLiteral("P"));
    const QString t = tag(QStringLiteral("t"));
    EXPECT_FALSE(await(store().hasUnsentCreations(std::nullopt, {})));
    EXPECT_TRUE(await(store().hasUnsentCreations(p, {})));
    EXPECT_TRUE(await(store().hasUnsentCreations(std::nullopt, {t.toUpper()})));
    // Deleting the project does not settle its creation: it still counts as unsent until the
    // service has answered for the row.
    await(store().deleteProject(p));
    EXPECT_TRUE(await(store().hasUnsentCreations(p.toUpper(), {})));
    synced(LibraryTable::project, p);
    synced(LibraryTable::tag, t);
    EXPECT_FALSE(await(store().hasUnsentCreations(p, {t})));
}

// Observers get a value at the start and then one when their own view changes. Renaming the
// project and adding a tag give those two views a second value, while the folder view stays at
// one.
TEST_F(LibraryStoreTest, publishersDeliverOncePerChangeOfTheirView)
{
    const QString parent = folder(QStringLiteral("Folder"));
    const QString p = project(QStringLiteral("P"), parent);
    runtime::test::Recorder<std::vector<Schemas::Project>> projects;
    runtime::test::Recorder<std::vector<Schemas::Tag>> tags;
    runtime::test::Recorder<std::vector<PelloraFolder>> folders;
    auto projectsToken = projects.attach(store().observeProjects().map([](const auto& shared) { return *shared; }));
    auto tagsToken = tags.attach(store().observeTags());
    auto foldersToken = folders.attach(store().observeFolders());
    bool offMain = false;
    // Records whether a value ever arrives away from the application's thread. It only sets the
    // flag, and the check waits until all deliveries are done.
    auto threadToken = store().observeProjects().sink(
        [&](const auto&) { offMain |= QThread::currentThread() != qApp->thread(); });
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return projects.snapshot().size() == 1 && tags.snapshot().size() == 1 && folders.snapshot().size() == 1;
    }));
    EXPECT_TRUE(tags.snapshot().at(0).empty());

    // Moving a project into the folder it is in writes a new mark only: no new value.
    await(store().moveProjects({p}, parent));
    await(store().renameProject(p, QStringLiteral("Renamed")));
    tag(QStringLiteral("new"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return projects.snapshot().size() == 2 && tags.snapshot().size() == 2; }));
    // Waiting for two values would not notice a third that is still on its way. Turning the queued
    // events first makes the exact counts below meaningful.
    runtime::test::drainEvents();
    EXPECT_EQ(projects.snapshot().size(), 2u);
    EXPECT_EQ(projects.snapshot().at(1).at(0).name, QStringLiteral("Renamed"));
    EXPECT_EQ(folders.snapshot().size(), 1u);
    EXPECT_FALSE(offMain);
}

// The clip and project views are read whole and paced while pages land one after
// another (a first sync): after every run of pages they must still end on the library
// as a fresh read sees it, in every scope.
TEST_F(LibraryStoreTest, observedClipsAndProjectsEndOnEachRunOfPagesAsAFreshRead)
{
    const QString first = project(QStringLiteral("First"), std::nullopt, QStringLiteral("2025-01-01"));
    const QString second = project(QStringLiteral("Second"), std::nullopt, QStringLiteral("2025-01-02"));
    const QString liked = tag(QStringLiteral("liked"));
    const QString spare = tag(QStringLiteral("spare"));
    const QString shelf = folder(QStringLiteral("Shelf"));
    const auto clipId = [](int index) { return QStringLiteral("c%1").arg(index, 3, 10, QChar('0')); };
    // Adds the clips from one index up to but not including the next. Odd ones go to the first
    // project and even ones to the second. There are only seven creation days, so many clips share
    // one and the order among equal times is tested as well.
    const auto addClips = [&](int from, int to) {
        return [=](sql::Connection& db) {
            for (int index = from; index < to; ++index) {
                auto clip = clipRow(clipId(index));
                clip.projectId = index % 2 ? first : second;
                clip.createdAt = QStringLiteral("2025-02-%1").arg(10 + index % 7);
                sql::insert(db, clip);
            }
        };
    };
    const auto run = [](const char* sql) { return [sql](sql::Connection& db) { db.execute(QString::fromUtf8(sql)); }; };
    const auto link = [&](int clip, const QString& tagId) {
        return [=](sql::Connection& db) {
            sql::insert(db, PelloraClipTagRecord{.id = PelloraClipTagRecord::linkID(clipId(clip), tagId),
                                                 .clipId = clipId(clip),
                                                 .tagId = tagId,
                                                 .version = 1});
        };
    };
    using Page = std::function<void(sql::Connection&)>;
    struct Run {
        const char* name;
        std::vector<Page> pages;
        std::chrono::milliseconds between{0};
    };
    // The runs build on each other and their order matters. Of c000 to c079, c001 and c002 end as
    // tombstones and c003 is removed outright. Of the tag links, only the one between c005 and
    // "liked" is left live, because c004 is unlinked and "spare" is deleted.
    const std::vector<Run> runs = {
        {"clips added in pages back to back", {addClips(0, 20), addClips(20, 40), addClips(40, 60), addClips(60, 80)}},
        {"clips renamed and moved", {run("UPDATE clip SET name = name || ' renamed' WHERE id < 'c010'"),
                                     [&](sql::Connection& db) {
                                         db.execute(QStringLiteral("UPDATE clip SET projectId = ? WHERE id >= 'c070'"), {first});
                                     }}},
        {"clips tombstoned and removed", {run("UPDATE clip SET isDeleted = 1 WHERE id IN ('c001', 'c002')"),
                                          run("DELETE FROM clip WHERE id = 'c003'")}},
        {"tags linked, unlinked and deleted", {link(4, liked), link(5, liked), link(5, spare), link(6, spare),
                                               run("UPDATE clipTag SET isDeleted = 1 WHERE clipId = 'c004'"),
                                               [&](sql::Connection& db) {
                                                   db.execute(QStringLiteral("UPDATE tag SET isDeleted = 1 WHERE id = ?"), {spare});
                                               }}},
        // Count changes alone keep the videos read before: a video renamed or a folder gone
        // amid them must still be read whole.
        {"a video renamed and its folder deleted amid count changes",
         {run("UPDATE clip SET isDeleted = 0 WHERE id = 'c001'"),
          [&](sql::Connection& db) {
              // Sits between two pages that only change clip counts. A view that reused the videos
              // it had read before would miss the new name and folder here.
              db.execute(QStringLiteral("UPDATE project SET name = 'First renamed', folderId = ? WHERE id = ?"),
                         {shelf, first});
          },
          run("UPDATE clip SET isDeleted = 1 WHERE id = 'c001'"),
          [&](sql::Connection& db) {
              db.execute(QStringLiteral("UPDATE videoFolder SET isDeleted = 1 WHERE id = ?"), {shelf});
          },
          run("UPDATE clip SET projectId = projectId WHERE id = 'c000'")},
         std::chrono::milliseconds(30)},
        {"a video deleted under its clips", {[&](sql::Connection& db) {
             db.execute(QStringLiteral("UPDATE project SET isDeleted = 1 WHERE id = ?"), {second});
         }}},
        {"pages landing while reads run", {addClips(80, 90), addClips(90, 100), addClips(100, 110), addClips(110, 120),
                                           run("UPDATE clip SET name = 'late' WHERE id = 'c111'")},
         std::chrono::milliseconds(30)},
        {"the last page alone after a quiet moment", {run("UPDATE clip SET name = 'last' WHERE id = 'c000'")},
         std::chrono::milliseconds(150)},
    };

    struct Scope {
        std::optional<QString> projectId;
        std::optional<QString> tagId;
    };
    // The whole library, one video, one tag, and the video that a later run deletes. The checks at
    // the end refer to these by position, so a new scope belongs at the end.
    const std::vector<Scope> scopes = {{}, {first, {}}, {{}, liked}, {second, {}}};
    // Held by pointer, so that a recorder stays in place when the vector grows after a publisher
    // has been attached to it.
    std::vector<std::unique_ptr<runtime::test::Recorder<std::vector<Schemas::Clip>>>> clips;
    std::vector<runtime::AnyCancellable> tokens;
    for (const auto& scope : scopes) {
        clips.push_back(std::make_unique<runtime::test::Recorder<std::vector<Schemas::Clip>>>());
        tokens.push_back(clips.back()->attach(
            store().observeClips(scope.projectId, scope.tagId).map([](const auto& shared) { return *shared; })));
    }
    runtime::test::Recorder<std::vector<Schemas::Project>> projects;
    tokens.push_back(projects.attach(store().observeProjects().map([](const auto& shared) { return *shared; })));
    // True once the last value of each view equals a direct read made at that moment. A view that
    // has not delivered yet gives false, so the waiting loop just tries again.
    const auto onFreshRead = [&] {
        const auto freshProjects =
            read([](sql::Connection& db) { return PelloraLibraryStore::projectsWithClipCounts(std::nullopt, db); });
        if (projects.snapshot().empty() || projects.snapshot().back() != freshProjects)
            return false;
        for (std::size_t i = 0; i < scopes.size(); ++i) {
            const auto fresh = read([&](sql::Connection& db) {
                return PelloraLibraryStore::clipsInScope(scopes[i].projectId, scopes[i].tagId, db);
            });
            const auto seen = clips[i]->snapshot();
            if (seen.empty() || seen.back() != fresh)
                return false;
        }
        return true;
    };
    // The first values have to be in before any page is written. If they never arrive the later
    // runs have nothing to show, so the test stops here.
    ASSERT_TRUE(runtime::test::runUntil(onFreshRead));

    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        for (const auto& page : run.pages) {
            // Events keep turning meanwhile, so pages land amid reads and deliveries.
            const auto due = std::chrono::steady_clock::now() + run.between;
            // With no pause set the loop ends at once and the pages follow back to back. Runs with
            // 30 or 150 milliseconds let reads start and finish between pages.
            while (std::chrono::steady_clock::now() < due)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            write(page);
        }
        // A run that does not settle is reported by its name, and the following runs still go on.
        EXPECT_TRUE(runtime::test::runUntil(onFreshRead));
    }
    // Spot checks that the runs did what they say.
    const auto firstNow =
        read([&](sql::Connection& db) { return PelloraLibraryStore::projectWithClipCount(first, db); });
    EXPECT_EQ(firstNow.name, QStringLiteral("First renamed"));
    EXPECT_EQ(firstNow.folderId, std::nullopt); // its folder gone
    const auto all = clips[0]->snapshot().back();
    // 120 clips were added, c000 to c119. Without c001, c002 and c003 that leaves 117; the clips
    // of the deleted video are still counted in the whole library.
    EXPECT_EQ(all.size(), 117u);
    EXPECT_TRUE(clips[3]->snapshot().back().empty()); // the deleted video shows no clips
    ASSERT_EQ(clips[2]->snapshot().back().size(), 1u);
    EXPECT_EQ(clips[2]->snapshot().back().front().id, clipId(5));
}

} // namespace
