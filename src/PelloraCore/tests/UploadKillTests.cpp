// The upload queue survives a kill: a helper process runs the real center, transfer
// service, working copies and upload endpoints against the footage stand-in here, is
// killed with SIGKILL at a chosen point, and a fresh process on the same folder finishes
// the upload. The stand-in then holds the uploaded file byte for byte, once; the queue
// file reads after every kill; no slice or partial working copy is left; nothing was
// taken for complete too early. Also: a full disk while slicing or copying fails the
// record, and the next start with the space back finishes it.

#include "DAVuvuvoziz/uploads/CRC32.h"
#include "DAVuvuvoziz/uploads/UploadRecord.h"
#include "platform/runtime/testing/CrashChild.h"
#include "service-contract/testing/FootageStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>

using namespace DAVuvuvoziz;

namespace {

constexpr std::int64_t partSize = 256 * 1024;

// The takes, made once with ffmpeg: one small enough to be sent as it is (about 2.4 MB,
// nine parts), one that gets a working copy (1080 × 1920, a second).
class Takes {
public:
    static const Takes& get()
    {
        static const Takes takes;
        return takes;
    }
    QString sentAsItIs() const { return dir.filePath("kept.mp4"); }
    QString copied() const { return dir.filePath("hd.mp4"); }

private:
    Takes()
    {
        make(sentAsItIs(), "720x1280", "7");
        make(copied(), "1080x1920", "1");
    }
    static void make(const QString& path, const char* size, const char* seconds)
    {
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", QString("testsrc2=size=%1:rate=30").arg(size), "-f",
                                "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", seconds, "-c:v", "libx264",
                                "-preset", "ultrafast", "-b:v", "3000k", "-maxrate", "3000k", "-bufsize", "1500k",
                                "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "96k", "-shortest", path});
        if (!ffmpeg.waitForFinished(120'000) || ffmpeg.exitCode() != 0)
            ADD_FAILURE() << "ffmpeg: " << ffmpeg.readAllStandardError().toStdString();
    }
    QTemporaryDir dir;
};

std::uint32_t crcOf(const QByteArray& bytes)
{
    CRC32 crc;
    crc.update(bytes);
    return crc.value;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UploadKills : public ::testing::Test {
protected:
    PelloraAPIContract::Testing::ServiceStandIn service;
    PelloraAPIContract::Testing::FootageStandIn footage{service, {.partSize = partSize}};

    // A fresh support folder with the take as the user's file.
    std::unique_ptr<QTemporaryDir> folderWith(const QString& take)
    {
        auto dir = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(QFile::copy(take, dir->filePath("take.mp4")));
        return dir;
    }

    std::string point(const std::string& name) const
    {
        return name + ":" + std::to_string(service.origin().port());
    }

    ::testing::AssertionResult killAt(const QTemporaryDir& dir, const std::string& name)
    {
        return runtime::test::killAtPoint(UPLOAD_KILL_HELPER, dir.path(), point(name).c_str());
    }

    // Runs a fresh helper until nothing in the queue is underway; gives its last line.
    std::string runFresh(const QTemporaryDir& dir, const std::string& name = "finish", const std::string& more = {})
    {
        auto child = runtime::test::launchCrashHelper(UPLOAD_KILL_HELPER, dir.path(), (point(name) + more).c_str());
        EXPECT_GT(child.pid, 0);
        const std::string line = runtime::test::readChildLine(child);
        const int status = runtime::test::reapChild(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " ended with " << status;
        return line;
    }

    // The queue file as it is now; it must read.
    static std::vector<UploadRecord> queue(const QTemporaryDir& dir)
    {
        const QString path = dir.filePath("Support/uploads.json");
        const auto records = UploadRecords::File(path).load();
        EXPECT_TRUE(records.has_value()) << "uploads.json does not read";
        QDir support(dir.filePath("Support"));
        EXPECT_TRUE(support.entryList({"uploads.json.damaged*"}).isEmpty()) << "uploads.json was set aside";
        return records.value_or(std::vector<UploadRecord>{});
    }

    // Slices and partial working copies anywhere under the uploads folder.
    static QStringList leftovers(const QTemporaryDir& dir)
    {
        QStringList found;
        QDirIterator it(dir.filePath("Support/Uploads"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.startsWith("part-") || name == "working-partial.mp4")
                found << name;
        }
        return found;
    }

    // The one record is done, the stand-in holds its file whole and complete, and the
    // upload was never started over.
    void expectUploadedOnce(const QTemporaryDir& dir, const std::optional<QByteArray>& sentBytes)
    {
        const auto records = queue(dir);
        ASSERT_EQ(records.size(), 1u);
        const UploadRecord& record = records[0];
        EXPECT_EQ(record.phase, UploadRecord::Phase::done) << record.message.value_or("").toStdString();
        const QByteArray stored = QByteArray::fromStdString(footage.file(record.id.toStdString()));
        EXPECT_EQ(stored.size(), record.size);
        ASSERT_TRUE(record.crc32.has_value());
        EXPECT_EQ(crcOf(stored), *record.crc32);
        if (sentBytes)
            EXPECT_TRUE(stored == *sentBytes) << "the stand-in's file differs from the take";
        EXPECT_EQ(record.restarts, 0) << "the upload was started over";
        const auto clip = footage.clipJSON(record.id.toStdString());
        ASSERT_TRUE(clip.has_value());
        EXPECT_NE(clip->find(R"("state":"ready")"), std::string::npos) << *clip;
        EXPECT_EQ(leftovers(dir), QStringList());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Support/Uploads/" + record.id)));
    }
};

TEST_F(UploadKills, AKillBetweenPartsOrAroundTheCompletionIsFinishedByTheNextProcess)
{
    const QByteArray take = contents(Takes::get().sentAsItIs());
    ASSERT_GT(take.size(), 8 * partSize) << "the take must need more than eight parts";
    for (const std::string name : {"etags-3", "inflight", "completed", "done"}) {
        SCOPED_TRACE(name);
        const auto dir = folderWith(Takes::get().sentAsItIs());
        ASSERT_TRUE(killAt(*dir, name));
        const auto killed = queue(*dir);
        ASSERT_EQ(killed.size(), 1u);
        if (name == "etags-3")
            EXPECT_GE(killed[0].etags.size(), 3u);
        EXPECT_EQ(runFresh(*dir), "ended");
        expectUploadedOnce(*dir, take);
        EXPECT_TRUE(contents(dir->filePath("take.mp4")) == take) << "the user's file changed";
    }
}

// The service completed the clip and then lost its parts: the second completion is
// answered "upload_incomplete", the upload starts over, and the new start finds the clip
// ready.
TEST_F(UploadKills, ACompletionAnsweredIncompleteAfterAKillStartsOverAndEndsReady)
{
    const QByteArray take = contents(Takes::get().sentAsItIs());
    const auto dir = folderWith(Takes::get().sentAsItIs());
    ASSERT_TRUE(killAt(*dir, "completed"));
    service.answerError("completeClip", 409, "upload_incomplete");
    EXPECT_EQ(runFresh(*dir), "ended");
    const auto records = queue(*dir);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].phase, UploadRecord::Phase::done) << records[0].message.value_or("").toStdString();
    EXPECT_EQ(records[0].restarts, 1);
    EXPECT_EQ(service.requests("completeClip").size(), 2u);
    EXPECT_EQ(service.requests("startClip").size(), 2u);
    EXPECT_EQ(crcOf(QByteArray::fromStdString(footage.file(records[0].id.toStdString()))), records[0].crc32);
    EXPECT_EQ(leftovers(*dir), QStringList());
}

TEST_F(UploadKills, AKillDuringTheWorkingCopyMakesItAgain)
{
    const auto dir = folderWith(Takes::get().copied());
    ASSERT_TRUE(killAt(*dir, "copy"));
    const auto killed = queue(*dir);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0].phase, UploadRecord::Phase::preparing);
    EXPECT_FALSE(killed[0].upload.has_value());
    EXPECT_EQ(runFresh(*dir), "ended");
    // The working copy is gone with the clip's folder: its CRC-32 stands for it.
    expectUploadedOnce(*dir, std::nullopt);
    EXPECT_EQ(queue(*dir)[0].upload->fileName, "working.mp4");
}

TEST_F(UploadKills, AKillWhileCopyingIntoTheQueueFailsTheRecordAndLeavesTheUsersFile)
{
    const QByteArray take = contents(Takes::get().sentAsItIs());
    const auto dir = folderWith(Takes::get().sentAsItIs());
    ASSERT_TRUE(killAt(*dir, "picked"));
    EXPECT_EQ(runFresh(*dir), "ended");
    const auto records = queue(*dir);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].phase, UploadRecord::Phase::failed);
    EXPECT_EQ(records[0].message, "The app closed before this clip was ready. Add it again.");
    EXPECT_TRUE(contents(dir->filePath("take.mp4")) == take);
}

// Every file the process writes stops at 100 KiB: the queue file and the journal fit, a
// slice of 256 KiB does not, nor does a working copy. The take fails for want of room and
// goes again by itself at the next start, with room, and uploads once; a retry of the
// user's on top of that changes nothing.
TEST_F(UploadKills, AFullDiskFailsTheTakeUntilTheNextStartWithRoomFinishesIt)
{
    struct Case {
        const char* what;
        QString take;
        bool sentAsItIs;
        std::string next;
    };
    const Case cases[] = {
        {"while slicing", Takes::get().sentAsItIs(), true, "finish"},
        {"while slicing, then retried", Takes::get().sentAsItIs(), true, "retry"},
        {"while copying", Takes::get().copied(), false, "finish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray take = contents(c.take);
        const auto dir = folderWith(c.take);
        EXPECT_EQ(runFresh(*dir, "fulldisk", ":102400"),
                  "failed: Not enough space on this Mac. Free up some space and try again.");
        EXPECT_EQ(leftovers(*dir), QStringList()) << "a cut-short slice or copy was left";
        ASSERT_EQ(queue(*dir).size(), 1u);
        EXPECT_EQ(queue(*dir)[0].goesAgain, true);
        EXPECT_EQ(runFresh(*dir, c.next), "ended");
        expectUploadedOnce(*dir, c.sentAsItIs ? std::optional(take) : std::nullopt);
    }
}

} // namespace
