/*
 * Exercises UploadFiles on real files in a temporary folder. The fixture's write puts a file in
 * place, its writePart runs the coroutine to its end through runTask, and read and modeOf look at
 * what is left on disk. Exceptions from a task come out of runTask, so failures are checked with
 * EXPECT_THROW around the whole call. Within a test the order of steps matters, since later ones
 * reuse names such as "part" that earlier ones left behind.
 */
#include "DAVuvuvoziz/uploads/CRC32.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cmath>
#include <numbers>
#include <system_error>

using namespace DAVuvuvoziz;

namespace {

// Gives the permission bits without the file type. A failed stat is reported and leaves the struct
// zeroed, so the result is 0 and matches none of the modes expected below.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 0777;
}

class UploadFilesTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so no test sees another's files;
    // QTemporaryDir deletes the folder with the fixture.
    QTemporaryDir folder;

    QString path(const QString& name) const { return folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // ASSERT_* needs a void function. A failed one returns from this helper only, and the calling
    // test goes on.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    void writePart(PartPlan plan, std::int64_t part, const QString& source, const QString& destination) const
    {
        // The lambda can capture by reference because runTask returns only once the task has
        // ended.
        runtime::test::runTask([&] { return UploadFiles::writePart(plan, part, url(source), url(destination)); });
    }
};

} // namespace

TEST_F(UploadFilesTest, APartIsItsSliceOfTheFile)
{
    write("source", "0123456789");
    // Longer than the slices written next, so bytes left over from the old file would show in the
    // comparison.
    write("part", "an older, longer slice of another run");
    struct Case {
        std::int64_t part;
        QByteArray bytes;
    };
    // Parts count from 1 and start at (part - 1) × 4. Part 3 starts at 8 and has 2 of the 10 bytes
    // left; part 4 would start at 12, past the end. Parts 4 and 0 give an empty file, not an
    // error.
    for (const auto& c : {Case{1, "0123"}, Case{3, "89"}, Case{4, ""}, Case{0, ""}}) {
        writePart(PartPlan{.size = 10, .partSize = 4}, c.part, "source", "part");
        EXPECT_EQ(read("part"), c.bytes) << c.part;
        EXPECT_EQ(modeOf(path("part")), 0600u);
    }
}

TEST_F(UploadFilesTest, APartFailsWithoutLeavingASliceWhenItsBytesAreNotThere)
{
    write("short", "012345"); // the plan thinks it has 10 bytes
    writePart(PartPlan{.size = 10, .partSize = 4}, 1, "short", "part");
    EXPECT_EQ(read("part"), "0123");
    // Part 2 is bytes 4 to 7, but the file ends after byte 5. The two bytes that exist are not
    // kept, and the good slice from the call above is gone too, so it can't be taken for part 2.
    EXPECT_THROW(writePart(PartPlan{.size = 10, .partSize = 4}, 2, "short", "part"), UploadFiles::CorruptFileError);
    EXPECT_FALSE(QFile::exists(path("part")));
    EXPECT_THROW(writePart(PartPlan{.size = 10, .partSize = 4}, 1, "missing", "part"), std::system_error);
    EXPECT_THROW(writePart(PartPlan{.size = 10, .partSize = 4}, 1, "short", "no-such-folder/part"), std::system_error);
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    EXPECT_THROW(writePart(PartPlan{.size = 10, .partSize = 4}, 1, "folder", "part"), std::system_error);
}

TEST_F(UploadFilesTest, ChecksumsAreZlibsOverEveryBlock)
{
    write("empty", "");
    write("check", "123456789");
    QByteArray big(20 * 1024 * 1024, 'a'); // blocks of 8, 8 and 4 MiB
    // The step of 4099 doesn't divide the block size, so the blocks differ; equal blocks would
    // hide one being read twice or out of order.
    for (qsizetype i = 0; i < big.size(); i += 4099)
        big[i] = static_cast<char>(i % 251);
    write("big", big);
    CRC32 whole;
    whole.update(big);

    EXPECT_EQ(runtime::test::runTask([&] { return UploadFiles::crc32(url("empty")); }), 0u);
    // The well-known CRC-32 check value for these nine digits. It pins the algorithm itself, which
    // a comparison with the CRC32 class alone would not.
    EXPECT_EQ(runtime::test::runTask([&] { return UploadFiles::crc32(url("check")); }), 0xCBF43926u);
    EXPECT_EQ(runtime::test::runTask([&] { return UploadFiles::crc32(url("big")); }), whole.value);
    EXPECT_THROW(runtime::test::runTask([&] { return UploadFiles::crc32(url("missing")); }), std::system_error);
}

TEST_F(UploadFilesTest, CancellingStopsChecksumsAndPartsAtTheNextBlock)
{
    write("big", QByteArray(24 * 1024 * 1024, 'b'));
    // Both tasks are cancelled before runUntilDone drives either to its end. The file spans
    // several blocks and the part covers all of it, so each has a block border to stop at.
    auto checksum = runtime::spawnOnMain([&] { return UploadFiles::crc32(url("big")); });
    auto part = runtime::spawnOnMain([&] {
        return UploadFiles::writePart(PartPlan{.size = 24 * 1024 * 1024, .partSize = 24 * 1024 * 1024}, 1, url("big"),
                                      url("part"));
    });
    checksum.cancel();
    part.cancel();
    EXPECT_THROW(runtime::test::runUntilDone(checksum), runtime::CancellationError);
    EXPECT_THROW(runtime::test::runUntilDone(part), runtime::CancellationError);
    EXPECT_FALSE(QFile::exists(path("part")));
}

TEST_F(UploadFilesTest, FileSizeIsNothingForAMissingFileAndFollowsLinks)
{
    write("ten", "0123456789");
    write("empty", "");
    EXPECT_EQ(UploadFiles::fileSize(url("ten")), 10);
    // An empty file has a size, 0, which stays distinct from the nullopt for no file.
    EXPECT_EQ(UploadFiles::fileSize(url("empty")), 0);
    EXPECT_EQ(UploadFiles::fileSize(url("missing")), std::nullopt);
    // A link is measured as the file it leads to, which is what gets read and sent.
    ASSERT_TRUE(QFile::link(path("ten"), path("link")));
    EXPECT_EQ(UploadFiles::fileSize(url("link")), 10);
    ASSERT_TRUE(QFile::link(path("missing"), path("dangling")));
    EXPECT_EQ(UploadFiles::fileSize(url("dangling")), std::nullopt);
}

TEST_F(UploadFilesTest, FreeSpaceOfTheVolumeOrNothing)
{
    const auto space = runtime::test::runTask([&] { return UploadFiles::freeSpace(QUrl::fromLocalFile(folder.path())); });
    ASSERT_TRUE(space);
    EXPECT_GT(*space, 0);
    EXPECT_EQ(runtime::test::runTask([&] { return UploadFiles::freeSpace(url("missing/folder")); }), std::nullopt);
}

TEST_F(UploadFilesTest, FoldersArePrivateAndTaggedOutOfBackups)
{
    UploadFiles::makeFolder(url("support/Uploads"));
    // One call creates both levels, and the parent must be as private as the folder asked for.
    EXPECT_EQ(modeOf(path("support")), 0700u);
    EXPECT_EQ(modeOf(path("support/Uploads")), 0700u);
    const QString tag = path("support/Uploads/CACHEDIR.TAG");
    EXPECT_TRUE(read("support/Uploads/CACHEDIR.TAG").startsWith("Signature: 8a477f597d28d172789f06886806bc55"));
    EXPECT_EQ(modeOf(tag), 0600u);

    // An existing folder keeps its mode and gets its tag once.
    ASSERT_TRUE(QDir(folder.path()).mkdir("shared"));
    // The mode mkdir gives depends on the umask, so 0750 is set explicitly. It differs from the
    // 0700 of new folders, which makes an unwanted change visible.
    ASSERT_TRUE(QFile::setPermissions(path("shared"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                          QFileDevice::ExeGroup));
    UploadFiles::makeFolder(url("shared"));
    UploadFiles::makeFolder(url("shared"));
    EXPECT_EQ(modeOf(path("shared")), 0750u);
    EXPECT_TRUE(QFile::exists(path("shared/CACHEDIR.TAG")));

    write("file", "x");
    UploadFiles::makeFolder(url("file/below")); // reports nothing
    EXPECT_FALSE(QFile::exists(path("file/below")));
}

TEST(UploadFiles, MimeTypesOfKnownExtensionsOnly)
{
    EXPECT_EQ(UploadFiles::mimeType("mp4"), "video/mp4");
    EXPECT_EQ(UploadFiles::mimeType("MOV"), "video/quicktime");
    EXPECT_EQ(UploadFiles::mimeType("zz9unknown"), "");
    EXPECT_EQ(UploadFiles::mimeType(""), "");
}

TEST_F(UploadFilesTest, InspectionTakesThePosterAtATenthOfTheMovieAtMostOneSecondIn)
{
    struct Case {
        const char* name;
        int frames; // at 10 frames a second
        int posterFrame;
    };
    // A tenth of 5 s is 0.5 s, frame 5 at 10 frames a second. A tenth of 60 s would be 6 s, so the
    // one-second limit applies and gives frame 10.
    for (const auto& c : {Case{"five.mp4", 50, 5}, Case{"sixty.mp4", 600, 10}}) {
        media::testing::writeTestMedia(path(c.name), {.width = 320, .height = 180, .frameCount = c.frames,
                                                      .frameRate = 10, .frameNumberBars = true});
        const auto inspection = runtime::test::runTask([&] { return UploadFiles::inspect(url(c.name)); });
        ASSERT_TRUE(inspection.durationSeconds) << c.name;
        EXPECT_NEAR(*inspection.durationSeconds, c.frames / 10.0, 0.05) << c.name;
        ASSERT_TRUE(inspection.posterJPEG) << c.name;
        const QImage poster = QImage::fromData(*inspection.posterJPEG, "JPEG");
        EXPECT_EQ(media::testing::readFrameNumber(poster.convertToFormat(QImage::Format_RGB32)), c.posterFrame) << c.name;
    }
}

TEST_F(UploadFilesTest, InspectionOfAPortraitMovieIsUprightAndFitsTheBox)
{
    // Stored as 1280 × 720 with a quarter turn for display, so upright it is 720 × 1280, and
    // halved to fit the box 360 × 640.
    media::testing::writeTestMedia(path("portrait.mp4"),
                                   {.width = 1280, .height = 720, .frameCount = 10, .frameRate = 10,
                                    .displayTransform = media::AffineTransform::rotation(std::numbers::pi / 2)});
    const auto inspection = runtime::test::runTask([&] { return UploadFiles::inspect(url("portrait.mp4")); });
    ASSERT_TRUE(inspection.posterJPEG);
    const QImage poster = QImage::fromData(*inspection.posterJPEG, "JPEG");
    EXPECT_EQ(poster.size(), QSize(360, 640));
}

TEST_F(UploadFilesTest, InspectionOfAFileThatIsNoMovieGivesNothing)
{
    write("notes.mp4", "not a movie at all");
    const auto inspection = runtime::test::runTask([&] { return UploadFiles::inspect(url("notes.mp4")); });
    // Content that can't be decoded is no exception: the result equals a default Inspection.
    EXPECT_EQ(inspection, UploadFiles::Inspection{});
    EXPECT_EQ(UploadFiles::posterJPEG(QImage()), std::nullopt);
}
