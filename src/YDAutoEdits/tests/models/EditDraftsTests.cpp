/*
 * Checks the draft store against a real scratch folder: what it writes, what it accepts when
 * reading, and what it leaves alone. Saves and removals are queued and reach the disk later, while
 * draft() already answers with their result. A test therefore calls waitForWrites() before it
 * looks at files or opens a second store on the folder. The tests also pin down failed writes, ids
 * that could lead out of the folder, and the state after a wipe, in which saves are ignored until
 * resume().
 */
#include "YDAutoEdits/models/EditDrafts.h"

#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace YDAutoEdits;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::EditProject;

namespace {

// Written in capitals on purpose: file names use the id in small letters, while editId has to keep
// these.
const QString kId = QStringLiteral("7A1C3E2B-90D4-4C1E-8F00-ABCDEF012345");

EditProject squareProject()
{
    EditProject project;
    project.aspect = EditAspect::ratio1x1;
    project.jlCuts = false;
    return project;
}

// Gives the permission bits alone, without the file type. A path that cannot be read gives 0,
// which matches neither 0600 nor 0700, so a missing file fails the check.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Takes ISO text with or without milliseconds; the Z at the end makes it UTC.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

// The store member is built before SetUp clears the folder. That works because building a store
// does not create the folder; only a save does.
class EditDraftsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = runtime::test::scratchPath(QStringLiteral("EditDrafts"));
        QDir(folder).removeRecursively();
    }

    // Repeats the store's own naming rule, so it has to change along with it.
    QString fileOf(const QString& id) const { return folder + "/" + id.toLower() + ".json"; }

    // Puts bytes where the store looks, without going through it. The file is closed when the
    // function returns, so the bytes are there for the next draft() call. A failed ASSERT leaves
    // only this function, not the test.
    void writeRaw(const QString& id, const QByteArray& bytes) const
    {
        QDir().mkpath(folder);
        QFile file(fileOf(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString folder;
    EditDraftStore store{runtime::test::scratchPath(QStringLiteral("EditDrafts"))};
};

TEST_F(EditDraftsTest, KeepsOneDraftPerEditWhateverTheCaseOfItsId)
{
    EXPECT_FALSE(QFileInfo::exists(folder)); // made by the first save, not by the store
    const EditDraft first{kId, 3, at("2025-03-02T10:15:30Z"), EditProject()};
    const EditDraft second{kId, 4, at("2025-03-02T10:16:00Z"), squareProject()};
    store.save(first);
    store.save(second);

    // Capitals, small letters and a mix of both (7a1c3e2b-90D4-...) must all find the second save.
    for (const QString& asked : {kId, kId.toLower(), kId.left(8).toLower() + kId.mid(8)}) {
        const auto read = store.draft(asked);
        ASSERT_TRUE(read) << asked.toStdString();
        EXPECT_EQ(*read, second); // editId keeps its capitals
    }
    store.waitForWrites();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{kId.toLower() + ".json"});
    EXPECT_EQ(modeOf(fileOf(kId)), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
}

TEST_F(EditDraftsTest, DropsAFractionOfASecondWhenWriting)
{
    // The 750 ms are cut off, not rounded: 10:15:30.750 comes back as 10:15:30. The fraction is
    // the only difference between the two drafts, as the checks on the other fields show.
    const EditDraft saved{kId, 9, at("2025-03-02T10:15:30.750Z"), squareProject()};
    store.save(saved);
    const auto read = store.draft(kId);
    ASSERT_TRUE(read);
    EXPECT_NE(*read, saved);
    EXPECT_EQ(read->changedAt, at("2025-03-02T10:15:30Z"));
    EXPECT_EQ(read->editId, saved.editId);
    EXPECT_EQ(read->baseVersion, 9);
    EXPECT_EQ(read->project, saved.project);
}

TEST_F(EditDraftsTest, ReadsFilesByTheirContentNotTheirLayout)
{
    // A real project as the model writes it, so a case fails only for the part it changes.
    const QByteArray project = EditProject().write();
    QByteArray newer = project;
    {
        json::Json tree = json::parse(project);
        // Only the version number is raised; the rest stays a valid project, so the refusal comes
        // from the number alone.
        tree["version"] = 99;
        newer = json::dumpBytes(tree);
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        bool readable;
    };
    const Case cases[] = {
        {"keys reordered, an extra key", R"({"project":)" + project + R"(,"extra":[1,2],"changedAt":"2025-03-02T10:15:30Z","baseVersion":5,"editId":"X"})", true},
        {"a space for T, no zone", R"({"editId":"X","baseVersion":5,"changedAt":"2025-03-02 10:15:30","project":)" + project + "}", true},
        {"a date that is a word", R"({"editId":"X","baseVersion":5,"changedAt":"yesterday","project":)" + project + "}", false},
        {"no baseVersion", R"({"editId":"X","changedAt":"2025-03-02T10:15:30Z","project":)" + project + "}", false},
        {"baseVersion as text", R"({"editId":"X","baseVersion":"5","changedAt":"2025-03-02T10:15:30Z","project":)" + project + "}", false},
        {"a project of a newer format", R"({"editId":"X","baseVersion":5,"changedAt":"2025-03-02T10:15:30Z","project":)" + newer + "}", false},
        {"a project that is no object", R"({"editId":"X","baseVersion":5,"changedAt":"2025-03-02T10:15:30Z","project":[]})", false},
        {"cut short", R"({"editId":"X","baseVersion":5,"chang)", false},
        {"not JSON", "draft", false},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file under one store, so draft() has to read the disk
        // again and not answer from an earlier case.
        writeRaw(kId, c.bytes);
        const auto read = store.draft(kId);
        EXPECT_EQ(read.has_value(), c.readable) << c.name;
        if (read) {
            EXPECT_EQ(read->editId, "X") << c.name; // not compared with the asked id
            // Holds for the date without a zone too: it is read as UTC, not as local time.
            EXPECT_EQ(read->changedAt, at("2025-03-02T10:15:30Z")) << c.name;
        } else {
            EXPECT_TRUE(QFileInfo::exists(fileOf(kId))) << c.name << ": an unreadable draft stays in place";
        }
    }
}

TEST_F(EditDraftsTest, IdsThatAreNoUuidNameNoFile)
{
    QDir().mkpath(folder);
    const QString outside = runtime::test::scratchPath(QStringLiteral("outside.json"));
    store.save(EditDraft{kId, 1, at("2025-03-02T10:15:30Z"), EditProject()});
    store.waitForWrites();
    // A valid draft outside the folder. Pasted into a path, "../outside" would name an
    // outside.json one level up, and a store that did so could read, overwrite or remove it.
    QFile::copy(fileOf(kId), outside);

    // The id in braces is a form QUuid itself accepts, yet the store must refuse it, or one edit
    // could have two names.
    for (const QString& id : {QStringLiteral("../outside"), QStringLiteral("a/b"), QStringLiteral(""),
                              QStringLiteral("{") + kId + "}", kId + "/"}) {
        store.save(EditDraft{id, 1, at("2025-03-02T10:15:30Z"), EditProject()});
        EXPECT_FALSE(store.draft(id)) << id.toStdString();
        store.remove(id);
    }
    store.waitForWrites();
    EXPECT_TRUE(QFileInfo::exists(outside));
    // Hidden files are listed as well, because an empty id would give the file name ".json".
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{kId.toLower() + ".json"});
    QFile::remove(outside);
}

TEST_F(EditDraftsTest, RemoveAndWipe)
{
    store.remove(kId); // nothing there: nothing happens
    store.waitForWrites();
    EXPECT_FALSE(QFileInfo::exists(folder));

    const QString other = QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100");
    store.save(EditDraft{kId, 1, at("2025-03-02T10:15:30Z"), EditProject()});
    store.save(EditDraft{other, 2, at("2025-03-02T10:15:30Z"), EditProject()});
    store.remove(kId.toLower());
    // Read before any wait: the removal, asked for in small letters, already hides the draft saved
    // in capitals.
    EXPECT_FALSE(store.draft(kId));
    EXPECT_TRUE(store.draft(other));

    store.wipe();
    EXPECT_FALSE(store.draft(other)); // also before the wipe reached the disk
    store.waitForWrites();
    EXPECT_FALSE(store.draft(other));
    EXPECT_FALSE(QFileInfo::exists(folder));
    store.wipe(); // a missing folder is fine

    // The account is gone: an editor closing now keeps nothing of it, until an account
    // owns the store again.
    store.save(EditDraft{other, 3, at("2025-03-02T10:15:30Z"), EditProject()});
    // After the wait the folder is still missing, so the save was ignored and not just delayed.
    store.waitForWrites();
    EXPECT_FALSE(store.draft(other));
    EXPECT_FALSE(QFileInfo::exists(folder));
    store.resume();
    store.save(EditDraft{other, 4, at("2025-03-02T10:15:30Z"), EditProject()});
    ASSERT_TRUE(store.draft(other));
    EXPECT_EQ(store.draft(other)->baseVersion, 4);
}

TEST_F(EditDraftsTest, AFailedWriteKeepsTheEarlierDraft)
{
    const EditDraft first{kId, 1, at("2025-03-02T10:15:30Z"), EditProject()};
    store.save(first);
    // An invalid date cannot be written; the earlier draft must not be replaced by a part.
    store.save(EditDraft{kId, 2, QDateTime(), squareProject()});
    store.waitForWrites();
    // draft() falls back to version 1 once the write of version 2 has failed; the queued draft
    // does not linger in memory.
    ASSERT_TRUE(store.draft(kId));
    EXPECT_EQ(*store.draft(kId), first);

    // A folder that cannot be written to: the save is dropped without a word.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    store.save(EditDraft{kId, 3, at("2025-03-02T10:15:31Z"), squareProject()});
    store.waitForWrites();
    // Write permission comes back before the checks, also so that the next SetUp can clear the
    // folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root may write whatever the permission bits say, so for root version 3 can reach the disk
    // and the check would not hold.
    if (::geteuid() != 0)
        EXPECT_EQ(store.draft(kId)->baseVersion, 1);
}

} // namespace

namespace {

TEST_F(EditDraftsTest, TheLastChangeWinsWhileTheWriterCatchesUp)
{
    // Twenty saves without a wait in between: draft() must give version 20 however far the writer
    // has got.
    for (int version = 1; version <= 20; ++version)
        store.save(EditDraft{kId, version, at("2025-03-02T10:15:30Z"), EditProject()});
    EXPECT_EQ(store.draft(kId)->baseVersion, 20);
    store.remove(kId);
    EXPECT_FALSE(store.draft(kId)); // a removal still queued already counts
    store.save(EditDraft{kId, 21, at("2025-03-02T10:15:30Z"), squareProject()});
    store.waitForWrites();

    // A second store shares no memory with the first, so it sees only what is on disk. The save
    // after the removal must have been applied last.
    EditDraftStore reopened(folder); // what the next launch finds
    ASSERT_TRUE(reopened.draft(kId));
    EXPECT_EQ(reopened.draft(kId)->baseVersion, 21);
    EXPECT_EQ(reopened.draft(kId)->project, squareProject());
}

// No waitForWrites() here: the store's destructor has to finish the queue before the inner block
// ends, or the next store would find no draft.
TEST_F(EditDraftsTest, GoingAwayFinishesTheQueuedWrites)
{
    {
        EditDraftStore leaving(folder);
        leaving.save(EditDraft{kId, 5, at("2025-03-02T10:15:30Z"), squareProject()});
    }
    EXPECT_EQ(EditDraftStore(folder).draft(kId)->baseVersion, 5);
}

} // namespace
