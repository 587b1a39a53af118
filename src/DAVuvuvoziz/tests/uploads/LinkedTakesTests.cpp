// Links that give takes named by bytes that are not UTF-8 a name Qt can open.
#include "DAVuvuvoziz/uploads/LinkedTakes.h"

#include "platform/files/NativePath.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using DAVuvuvoziz::LinkedTakes;

namespace {

// Takes live in the footage folder and links under a separate support folder, so a test can tell
// an original from what LinkedTakes made.
class LinkedTakesTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed. QTemporaryDir removes its tree through decoded names,
    // which do not lead back to the bytes of these takes, so the tree is removed here first.
    ~LinkedTakesTest() override { runtime::test::removeTree(footage.path()); }

    // A file at `name` (bytes) in the footage folder, made as a program that knows no
    // UTF-8 makes one; its URL carries the bytes.
    QUrl take(const QByteArray& name, const QByteArray& bytes = "take bytes", const QTemporaryDir* in = nullptr)
    {
        // Only the folder's path goes through Qt's encoding; the name is appended as raw bytes,
        // which a QString could not carry.
        const QByteArray path = QFile::encodeName((in ? in : &footage)->path()) + "/" + name;
        // O_EXCL makes a name used twice in one test fail here instead of overwriting the earlier
        // take.
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        EXPECT_GE(descriptor, 0) << path.toStdString();
        EXPECT_EQ(::write(descriptor, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        ::close(descriptor);
        return files::urlOfNativePath(path);
    }
    static struct stat status(const QUrl& file)
    {
        // Zeroed first, so a failed stat reports a test failure and returns zeros, not leftover
        // memory.
        struct stat info {};
        EXPECT_EQ(::stat(files::nativePath(file).value_or("").constData(), &info), 0);
        return info;
    }
    static QByteArray contents(const QUrl& file)
    {
        QFile opened(file.toLocalFile());
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray("(unopened)");
    }
    // The folders made under the links' directory.
    QStringList folders() const { return QDir(directory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
    QString directory() const { return support.filePath("LinkedTakes"); }

    QTemporaryDir footage;
    QTemporaryDir support;
    LinkedTakes links{support.filePath("LinkedTakes")};
};

TEST_F(LinkedTakesTest, aNameThatIsNotUTF8IsHardLinkedUnderItsLossyNameAndOneThatIsIsLeftAlone)
{
    const QUrl latin = take("take-\xe9t\xe9.mov");
    const QUrl linked = links.stage(latin);
    EXPECT_NE(linked, latin);
    // A lone Latin-1 byte such as e9 is not valid UTF-8, so each of the two decodes to U+FFFD,
    // which is the three bytes ef bf bd.
    EXPECT_EQ(linked.fileName(), QString::fromUtf8("take-\xef\xbf\xbdt\xef\xbf\xbd.mov"));
    EXPECT_TRUE(links.holds(linked.toLocalFile()));
    EXPECT_EQ(contents(linked), "take bytes") << "Qt opens the link by its name";
    EXPECT_EQ(status(linked).st_ino, status(latin).st_ino) << "a link, not a copy";
    // Qt keeps one hex digit of flags per class of user, so 0x0077 selects group and others; the
    // folder around the link must grant them nothing.
    EXPECT_EQ(QFileInfo(QFileInfo(linked.toLocalFile()).path()).permissions() & 0x0077, 0) << "private";

    // Two names that decode alike get folders of their own.
    const QUrl other = links.stage(take("take-\xe8t\xe8.mov", "other"));
    EXPECT_EQ(other.fileName(), linked.fileName());
    EXPECT_EQ(contents(other), "other");
    EXPECT_EQ(folders().size(), 2);

    // The first name is valid UTF-8 and also holds a literal %20, which must not be decoded to a
    // space on its way through the URL.
    for (const QByteArray& name : {QByteArray("caf\xc3\xa9 %20.mov"), QByteArray("plain.mov")}) {
        const QUrl unicode = take(name);
        EXPECT_EQ(links.stage(unicode), unicode) << name.toStdString();
    }
    EXPECT_EQ(folders().size(), 2);
}

// A name of 200 Latin-1 letters is 600 bytes once decoded: the stem is cut, the extension kept.
TEST_F(LinkedTakesTest, aLossyNameTooLongForAFolderEntryKeepsItsExtension)
{
    const QUrl linked = links.stage(take(QByteArray(200, '\xe9') + ".mov"));
    // The limit counts encoded bytes, not characters: 200 replacement characters would pass a
    // character count and still not fit.
    EXPECT_LE(QFile::encodeName(linked.fileName()).size(), 255);
    EXPECT_TRUE(linked.fileName().endsWith(".mov"));
    EXPECT_EQ(contents(linked), "take bytes");
}

TEST_F(LinkedTakesTest, onlyARegularFileIsLinkedAndAFailureLeavesNothing)
{
    const QByteArray root = QFile::encodeName(footage.path());
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(root + "/pipe-\xe9.mov", 0600), 0);
    ASSERT_EQ(::mkdir(root + "/folder-\xe9.mov", 0700), 0);
    take("real-\xe9.mov");
    // The target exists and is a regular file, so EINVAL for this row is about the link itself,
    // not about where it leads.
    ASSERT_EQ(::symlink(root + "/real-\xe9.mov", root + "/link-\xe9.mov"), 0);
    struct Case {
        QByteArray name;
        int error;
    };
    for (const Case& c : std::vector<Case>{{"pipe-\xe9.mov", EINVAL}, {"folder-\xe9.mov", EINVAL},
                                           {"link-\xe9.mov", EINVAL}, {"missing-\xe9.mov", ENOENT}}) {
        SCOPED_TRACE(c.name.toStdString());
        try {
            links.stage(files::urlOfNativePath(root + "/" + c.name));
            ADD_FAILURE() << "staged";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().value(), c.error);
        }
    }
    // A folder made for a link that then fails has to be gone again, whichever row failed.
    EXPECT_TRUE(folders().isEmpty());
}

// /dev/shm is another file system here: no link can reach it, so the bytes are copied.
TEST_F(LinkedTakesTest, aTakeOnAnotherFileSystemIsCopied)
{
    QTemporaryDir memory(QStringLiteral("/dev/shm/linked-XXXXXX"));
    // The order matters: without a valid folder, status would record a test failure instead of a
    // skip. The comparison is with the support folder, because that is where the link would be
    // made.
    if (!memory.isValid() || status(QUrl::fromLocalFile(memory.path())).st_dev == status(QUrl::fromLocalFile(support.path())).st_dev)
        GTEST_SKIP() << "no second file system";
    // An odd length, 3,145,735 bytes, so a copy made in even-sized blocks has to handle a short
    // last one.
    const QUrl latin = take("far-\xe9.mov", QByteArray(3 * 1024 * 1024 + 7, 'x'), &memory);
    const QUrl copied = links.stage(latin);
    EXPECT_NE(status(copied).st_ino, status(latin).st_ino);
    EXPECT_EQ(contents(copied), QByteArray(3 * 1024 * 1024 + 7, 'x'));
    // A hard link would share the original's mode, and take() asks for 0644; a copy is a new file,
    // readable by its owner alone.
    EXPECT_EQ(status(copied).st_mode & 0777, 0600u);
    // The fixture's destructor clears only the footage folder, so this one needs its own removal.
    runtime::test::removeTree(memory.path());
}

TEST_F(LinkedTakesTest, releaseAndSweepRemoveOnlyLinksMadeHere)
{
    const QUrl first = links.stage(take("a-\xe9.mov"));
    const QUrl second = links.stage(take("b-\xe9.mov"));
    const QUrl third = links.stage(take("c-\xe9.mov"));
    const QUrl outside = take("d.mov");

    links.release(first.toLocalFile());
    links.release(outside.toLocalFile());
    // Starts with the links' directory, but the .. leads back out of it, so a matching prefix
    // alone does not make a path one of the links.
    links.release(directory() + "/../d.mov");
    EXPECT_FALSE(QFileInfo::exists(first.toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(outside.toLocalFile()));
    EXPECT_EQ(folders().size(), 2);

    QFile stray(directory() + "/stray");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // The list names what to keep. The third link is not on it and goes, as does the stray file;
    // the outside path is no link, and naming it changes nothing.
    links.sweep({second.toLocalFile(), outside.toLocalFile()});
    EXPECT_TRUE(QFileInfo::exists(second.toLocalFile()));
    EXPECT_FALSE(QFileInfo::exists(third.toLocalFile()));
    EXPECT_FALSE(stray.exists());
    EXPECT_EQ(folders().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(outside.toLocalFile()));
    // Removing a hard link drops one name of the file and leaves the other. The size is that of
    // the default content, "take bytes": 10 bytes.
    EXPECT_EQ(status(files::urlOfNativePath(QFile::encodeName(footage.path()) + "/c-\xe9.mov")).st_size, 10)
        << "the original stays";
}

} // namespace
