// A picked file is copied beside the take, never moved or changed: names, extensions, a
// replaced target, the copy's mode and a missing file.

#include "PelloraCore/picked/DocumentPickerVideo.h"
#include "platform/runtime/testing/RunTask.h"

#include "PelloraCore/tests/UserFiles.h" // beside this file

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using PelloraCore::DocumentPickerVideo;
using PelloraCore::testing::contents;
using PelloraCore::testing::inodeOf;
using PelloraCore::testing::write;


// The folder stands for both the user's place and the app's, so picked files and their copies lie
// on the same disk. That is where a rename or a hard link would succeed and must be ruled out.
class PickedFile : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QUrl copy(const QString& picked, const QString& base)
    {
        auto video = std::make_shared<DocumentPickerVideo>(QUrl::fromLocalFile(picked));
        // The base is a path without an extension; the copy adds the picked file's own. Capturing
        // the shared pointer keeps the video alive until the task ends.
        return runtime::test::runTask([video, base] { return video->copyFile(QUrl::fromLocalFile(base)); });
    }
};

TEST_F(PickedFile, NamesAndExtensions)
{
    struct Case {
        QString file;
        QString name;
        QString copiedAs;
    };
    // The extension is what follows the last dot and keeps its case; without one the copy gets
    // mov. A leading dot starts a name, not an extension, so .hidden keeps its whole name.
    const std::vector<Case> cases = {
        {"My take.MOV", "My take", "source.MOV"},
        {"plain", "plain", "source.mov"},
        {"two.dots.mp4", "two.dots", "source.mp4"},
        {".hidden", ".hidden", "source.mov"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString picked = folder.filePath(c.file);
        write(picked, "bytes of " + c.file.toUtf8());
        EXPECT_EQ(DocumentPickerVideo(QUrl::fromLocalFile(picked)).name(), c.name);
        EXPECT_FALSE(DocumentPickerVideo(QUrl::fromLocalFile(picked)).assetIdentifier());
        // Each case gets a folder of its own, since plain and .hidden both end up as source.mov.
        const QString base = folder.filePath("take-" + c.name + "/source");
        const QUrl copied = copy(picked, base);
        EXPECT_EQ(copied.fileName(), c.copiedAs);
        EXPECT_EQ(contents(copied.toLocalFile()), "bytes of " + c.file.toUtf8());
    }
    // No such file was written, so the name comes from the path alone.
    EXPECT_EQ(DocumentPickerVideo(QUrl::fromLocalFile(folder.filePath(".mov"))).name(), ".mov");
}

TEST_F(PickedFile, TheUsersFileStaysAndTheCopyIsPrivate)
{
    const QString picked = folder.filePath("mine.mp4");
    write(picked, "original");
    // The inode identifies the file itself and not its name. A different one for the copy rules
    // out a hard link or a move, and the same one afterwards shows that the user's file was not
    // replaced by a duplicate.
    const ino_t inode = inodeOf(picked);
    const QString base = folder.filePath("Uploads/c1/source");
    QDir().mkpath(folder.filePath("Uploads/c1"));
    // Stands at the exact target path, so the copy has to replace it and not fail or keep the old
    // bytes.
    write(base + ".mp4", "an older copy");

    const QUrl copied = copy(picked, base);
    EXPECT_EQ(contents(copied.toLocalFile()), "original");
    EXPECT_NE(inodeOf(copied.toLocalFile()), inode);
    EXPECT_EQ(QFile::permissions(copied.toLocalFile()) & 0x0077, 0); // no group or other bits
    EXPECT_EQ(inodeOf(picked), inode);
    EXPECT_EQ(contents(picked), "original");
}

TEST_F(PickedFile, AFolderItMakesIsTheOwnersAlone)
{
    const QString picked = folder.filePath("a.mov");
    write(picked, "a");
    copy(picked, folder.filePath("New/source"));
    struct stat facts {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath("New")).constData(), &facts), 0);
    // The mask drops the bits for the file type and leaves the permissions. A folder made with
    // default rights under the common umask of 022 would show 0755 here.
    EXPECT_EQ(facts.st_mode & 0777, 0700u);
}

TEST_F(PickedFile, AMissingFileFails)
{
    // The failure comes as a std::system_error when the copy is made, and no empty file may be
    // left at the target, where it could pass for a take.
    EXPECT_THROW(copy(folder.filePath("gone.mov"), folder.filePath("x/source")), std::system_error);
    EXPECT_FALSE(QFile::exists(folder.filePath("x/source.mov")));
}

} // namespace
