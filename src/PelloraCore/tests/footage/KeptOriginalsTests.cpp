// Originals kept over the real originals store: a keep links the user's file (same
// inode, bytes untouched, still in place), the first keep stays, accounts see only what
// they own, and across file systems a copy shows up once complete.

#include "PelloraCore/footage/KeptOriginals.h"
#include "platform/runtime/testing/EventLoop.h"

#include "PelloraCore/tests/UserFiles.h" // beside this file

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

using namespace PelloraCore;
using runtime::test::drainEvents;
using runtime::test::runUntil;

const QString clipA = "0b7e3c2a-1d4f-4a8e-9c6b-2f5d8e1a3b7c";
const QString clipB = "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d";
using PelloraCore::testing::contents;
using PelloraCore::testing::inodeOf;
using PelloraCore::testing::write;


class Kept : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString originals = folder.filePath("Originals");
    std::shared_ptr<DAVuvuvoziz::OriginalsStore> store =
        DAVuvuvoziz::OriginalsStore::make(nullptr, nullptr, originals, [] { return QDateTime::currentDateTimeUtc(); });
    std::optional<QString> signedIn = QString("acct-1");
    std::optional<QString> owner = QString("acct-1");
    std::shared_ptr<KeptOriginals> kept = KeptOriginals::make({.store = store,
                                                               .directory = originals,
                                                               .signedInAccount = [this] { return signedIn; },
                                                               .owner = [this] { return owner; }});

    QString userFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        write(path, bytes);
        return path;
    }
};

TEST_F(Kept, KeepingLinksTheUsersFileAndLeavesItAsItWas)
{
    const QString mine = userFile("My take.MOV", "take bytes");
    QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const auto permissions = QFile::permissions(mine);
    const ino_t inode = inodeOf(mine);

    kept->keep(QUrl::fromLocalFile(mine), clipA);
    const auto file = kept->keptFile(clipA);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->toLocalFile(), QDir(originals).filePath(clipA + ".mov"));
    EXPECT_EQ(inodeOf(file->toLocalFile()), inode);
    EXPECT_EQ(inodeOf(mine), inode);
    EXPECT_EQ(contents(mine), "take bytes");
    EXPECT_EQ(QFile::permissions(mine), permissions);

    // Forgetting the clip removes the store's name only.
    kept->forget({clipA});
    EXPECT_FALSE(kept->keptFile(clipA));
    EXPECT_EQ(inodeOf(mine), inode);
    EXPECT_EQ(contents(mine), "take bytes");
    // Nothing staged is left in the store's folder.
    EXPECT_TRUE(QDir(originals).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).filter(".keep-").isEmpty());
}

TEST_F(Kept, TheFirstKeepStays)
{
    kept->keep(QUrl::fromLocalFile(userFile("first.mp4", "first")), clipA);
    EXPECT_NO_THROW(kept->keep(QUrl::fromLocalFile(userFile("second.mov", "second")), clipA));
    ASSERT_TRUE(kept->keptFile(clipA));
    EXPECT_EQ(contents(kept->keptFile(clipA)->toLocalFile()), "first");
}

TEST_F(Kept, NobodySignedIn)
{
    kept->keep(QUrl::fromLocalFile(userFile("a.mp4", "a")), clipA);
    signedIn.reset();
    EXPECT_FALSE(kept->keptFile(clipA));
    EXPECT_THROW(kept->keep(QUrl::fromLocalFile(userFile("b.mp4", "b")), clipB), KeptOriginals::NoAccount);
    kept->forget({clipA}); // does nothing
    signedIn = "acct-1";
    EXPECT_TRUE(kept->keptFile(clipA));
    EXPECT_FALSE(kept->keptFile(clipB));
}

TEST_F(Kept, ForgettingWhatIsNotKeptChangesNothing)
{
    kept->keep(QUrl::fromLocalFile(userFile("a.mp4", "a")), clipA);
    kept->forget({});
    kept->forget({clipB, "not-a-uuid"});
    EXPECT_TRUE(kept->keptFile(clipA));
}

TEST_F(Kept, AccountsFindOnlyWhatTheyOwn)
{
    kept->keep(QUrl::fromLocalFile(userFile("a.mp4", "a")), clipA);
    // Another account signed in before the store changed hands sees nothing.
    signedIn = "acct-2";
    EXPECT_FALSE(kept->keptFile(clipA));

    // Forgetting an account that does not own the store keeps the owner's originals.
    signedIn = "acct-1";
    kept->forgetAccount("acct-2");
    EXPECT_TRUE(kept->keptFile(clipA));

    // The owner's account, even signed out, loses everything.
    signedIn.reset();
    kept->forgetAccount("acct-1");
    signedIn = "acct-1";
    EXPECT_FALSE(kept->keptFile(clipA));
}

TEST_F(Kept, KeepingFailsLoudlyWhenTheFileCannotBeKept)
{
    EXPECT_THROW(kept->keep(QUrl::fromLocalFile(folder.filePath("gone.mp4")), clipA), std::system_error);
    EXPECT_THROW(kept->keep(QUrl::fromLocalFile(folder.path()), clipA), std::system_error);
    EXPECT_THROW(kept->keep(QUrl::fromLocalFile(userFile("a.mp4", "a")), "../escape"), std::system_error);
    EXPECT_FALSE(kept->keptFile(clipA));
}

TEST_F(Kept, AcrossFileSystemsACopyShowsUpOnceComplete)
{
    // /dev/shm is another file system than the temporary folder on this machine's
    // layouts; where it is not, the keep links and the test still holds.
    QTemporaryDir other(QStringLiteral("/dev/shm/kept-XXXXXX"));
    if (!other.isValid())
        GTEST_SKIP() << "no second file system";
    const QString mine = other.filePath("far.mp4");
    write(mine, QByteArray(3 << 20, 'x'));
    const ino_t inode = inodeOf(mine);

    kept->keep(QUrl::fromLocalFile(mine), clipA);
    EXPECT_NO_THROW(kept->keep(QUrl::fromLocalFile(mine), clipA)); // a copy under way counts as kept
    ASSERT_TRUE(runUntil([&] { return kept->keptFile(clipA).has_value(); }));
    EXPECT_EQ(contents(kept->keptFile(clipA)->toLocalFile()).size(), 3 << 20);
    EXPECT_EQ(inodeOf(mine), inode);
    EXPECT_EQ(contents(mine).size(), 3 << 20);
}

} // namespace
