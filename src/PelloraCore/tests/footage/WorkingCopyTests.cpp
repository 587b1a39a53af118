// Working copies of takes that ffmpeg made: the plan's table, the copy's codec, size, bit
// rate, key frames, sound, orientation and HDR profile as ffprobe reads them; a small take
// sent as it is; cancelling; takes without pictures or too damaged to copy.

#include "PelloraCore/tests/UserFiles.h" // beside this file

#include "PelloraCore/footage/WorkingCopy.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace PelloraCore;
namespace Copy = PelloraCore::WorkingCopy;

// Each case gives the take's measurements and the whole plan expected for them. The bit rate
// follows the frame rate here: 3'000'000 at 25 and 30 frames a second, 4'500'000 at 59.94 and 60.
// A frame rate of zero or less is planned as 30, and 120 comes down to 60.
TEST(WorkingCopyPlan, SizesRatesAndWhenTheTakeIsSentAsItIs)
{
    struct Case {
        double width, height, frameRate, dataRate;
        Copy::Plan plan;
    };
    // The longer side comes down to 1280 and the shorter follows: 1080x1920 is scaled by
    // 1280/1920, which gives 720x1280. A take within that size is kept up to and including 1.25
    // times the planned bit rate: 1.25 * 3'000'000 = 3'750'000 is kept and 4e6 is copied, while at
    // 60 frames the edge is 5'625'000. The 120 frame take is copied although its bit rate is low,
    // and the 1x1 take is kept although its planned sides are rounded up to 2.
    const std::vector<Case> cases = {
        {1080, 1920, 30, 12e6, {720, 1280, 30, 3'000'000, false}},
        {3840, 2160, 59.94, 40e6, {1280, 720, 59.94, 4'500'000, false}},
        {720, 1280, 30, 3.5e6, {720, 1280, 30, 3'000'000, true}},
        {720, 1280, 30, 3.75e6, {720, 1280, 30, 3'000'000, true}},
        {720, 1280, 30, 4e6, {720, 1280, 30, 3'000'000, false}},
        {1280, 720, 120, 1e6, {1280, 720, 60, 4'500'000, false}},
        {721, 541, 25, 0, {722, 542, 25, 3'000'000, false}},   // odd sides round up; no rate: copied
        {-1080, 1920, 0, 1e6, {720, 1280, 30, 3'000'000, false}}, // a negative side counts as its size
        {640, 360, -5, 1e6, {640, 360, 30, 3'000'000, true}},
        {640, 360, 60, 5.625e6, {640, 360, 60, 4'500'000, true}},
        {1, 1, 30, 1e5, {2, 2, 30, 3'000'000, true}},
    };
    for (const auto& c : cases) {
        const auto got = Copy::plan(c.width, c.height, c.frameRate, c.dataRate);
        // The expectation compares the whole plan at once, so the message spells out the take and
        // each planned value to show which one differs.
        EXPECT_EQ(got, c.plan) << c.width << "x" << c.height << "@" << c.frameRate << " " << c.dataRate << " gave "
                               << got.width << "x" << got.height << "@" << got.frameRate << " " << got.bitRate << " "
                               << got.keepsSource;
    }
}

// ffmpeg makes the takes; ffprobe reads the copies.
QString ffmpeg(const QStringList& arguments)
{
    // Gives an empty string on success and ffmpeg's error text otherwise. The fixed words at the
    // end keep the result from being empty when ffmpeg could not start or said nothing, since
    // callers judge success by emptiness alone.
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments);
    if (!process.waitForFinished(120'000) || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError()) + " (ffmpeg failed)";
    return {};
}

QJsonObject probe(const QString& path, const QStringList& extra = {})
{
    // Nothing is reported when ffprobe fails: output that is no JSON parses to an empty object, so
    // the caller's expectations on single fields are what fail.
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  QStringList{"-v", "error", "-print_format", "json", "-show_streams", "-show_format"} + extra + QStringList{path});
    process.waitForFinished(60'000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QJsonObject streamOf(const QJsonObject& probed, const QString& type)
{
    // Takes the first stream of the type. Without one the object is empty, which is how a test
    // shows that a copy has no sound.
    for (const auto& stream : probed["streams"].toArray()) {
        if (stream.toObject()["codec_type"].toString() == type)
            return stream.toObject();
    }
    return {};
}

// Key frame times of the first video stream.
std::vector<double> keyFrameTimes(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "packet=pts_time,flags", "-of", "csv=p=0", path});
    process.waitForFinished(60'000);
    std::vector<double> times;
    // Each line describes one packet as its time and its flags, so "2.000000,K__" splits into 2.0
    // and a flag that starts with K, the mark of a key frame.
    for (const auto& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const auto fields = line.split(',');
        if (fields.size() >= 2 && fields[1].startsWith('K'))
            times.push_back(fields[0].toDouble());
    }
    // ffprobe lists packets in the order they are stored, which can differ from the order they are
    // shown, so the times are sorted before callers measure the gaps between them.
    std::sort(times.begin(), times.end());
    return times;
}

class WorkingCopies : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::vector<double> reports;

    QString take(const QString& name, const QStringList& arguments)
    {
        const QString path = folder.filePath(name);
        const QString failed = ffmpeg(arguments + QStringList{path});
        // An expectation rather than an assertion, because GoogleTest's ASSERT macros need a
        // function that returns void. After a failure the path is still returned and the test runs
        // on with a take that may be missing.
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        return path;
    }

    DAVuvuvoziz::PreparedUpload copy(const QString& source)
    {
        // Runs the copy to its end on the event loop, with a limit of five minutes. What the copy
        // throws comes out of this call, and the tests for damaged takes depend on that.
        return runtime::test::runTask(
            [this, source] {
                return Copy::make(QUrl::fromLocalFile(source), QUrl::fromLocalFile(folder.path()),
                                  [this](double done) { reports.push_back(done); });
            },
            std::chrono::minutes(5));
    }

    QString working() const { return folder.filePath("working.mp4"); }
};

TEST_F(WorkingCopies, AnUprightHDTakeBecomesA720pHEVCCopy)
{
    // The sound is made as mono at 44100 Hz on purpose: the copy is expected in stereo at 48000
    // Hz, so sound passed through unconverted would fail the checks below.
    const QString source = take("tall.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1080x1920:rate=30:duration=5", "-f", "lavfi",
                                             "-i", "sine=frequency=440:sample_rate=44100:duration=5", "-c:v", "libx264",
                                             "-preset", "ultrafast", "-b:v", "12M", "-c:a", "aac", "-ac", "1"});
    const auto prepared = copy(source);
    EXPECT_EQ(prepared.fileName, "working.mp4");
    EXPECT_EQ(prepared.contentType, "video/mp4");
    // The partial file is the name used while a copy is being written; once the copy is finished,
    // working.mp4 alone remains.
    EXPECT_FALSE(QFile::exists(folder.filePath("working-partial.mp4")));
    // Qt's permission flags are hexadecimal digits, not octal ones: 0x0070 covers the group and
    // 0x0007 the others. Zero under this mask means that the copy is open to its owner alone.
    EXPECT_EQ(QFile::permissions(working()) & 0x0077, 0);

    const auto probed = probe(working());
    const auto video = streamOf(probed, "video");
    EXPECT_EQ(video["codec_name"].toString(), "hevc");
    EXPECT_EQ(video["codec_tag_string"].toString(), "hvc1");
    EXPECT_EQ(video["profile"].toString(), "Main");
    EXPECT_EQ(video["width"].toInt(), 720);
    EXPECT_EQ(video["height"].toInt(), 1280);
    // ffprobe writes bit rates as JSON strings, hence the detour through text. The bounds are the
    // planned 3'000'000 less and plus 40 percent, because an encoder does not hit its target
    // exactly on a short take.
    const double bitRate = video["bit_rate"].toString().toDouble();
    EXPECT_GT(bitRate, 1.8e6);
    EXPECT_LT(bitRate, 4.2e6);
    const auto audio = streamOf(probed, "audio");
    EXPECT_EQ(audio["codec_name"].toString(), "aac");
    EXPECT_EQ(audio["sample_rate"].toString(), "48000");
    EXPECT_EQ(audio["channels"].toInt(), 2);
    EXPECT_NEAR(probed["format"].toObject()["duration"].toString().toDouble(), 5.0, 0.15);

    const auto keys = keyFrameTimes(working());
    ASSERT_FALSE(keys.empty());
    EXPECT_NEAR(keys.front(), 0, 0.05);
    // Starting from zero makes the first gap count as well. Keys at 0, 2 and 4 pass; keys at 0 and
    // 3 fail with a gap of 3.
    double last = 0;
    for (const double key : keys) {
        EXPECT_LE(key - last, 2.0 + 1e-3);
        last = key;
    }
    // The loop measures gaps between keys and misses the stretch after the last one. With keys at
    // 0 and 2 alone, 5.0 - 2 = 3 would fail here. The slack of 0.04 is a little over one frame at
    // 30 a second.
    EXPECT_LE(5.0 - last, 2.0 + 0.04);

    ASSERT_FALSE(reports.empty());
    // Sorted and without equal neighbours together mean that progress strictly rises from 0. The
    // last report need not be exactly 1, only close to it.
    EXPECT_EQ(reports.front(), 0);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(std::adjacent_find(reports.begin(), reports.end()), reports.end()); // each once
    EXPECT_GE(reports.back(), 0.95);
}

TEST_F(WorkingCopies, ARotatedTakeKeepsItsMatrixAndSilentOneStaysSilent)
{
    const QString source = take("turned.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=1", "-c:v",
                                               "libx264", "-preset", "ultrafast"});
    // A phone held upright: the stored picture turned a quarter on showing.
    const std::int32_t quarterTurn[9] = {0, 0x10000, 0, -0x10000, 0, 0, 0, 0, 0x40000000};
    // In a QuickTime matrix 0x10000 is 1.0 and the last entry, 0x40000000, is 1.0 in its own finer
    // scale. The entries send a stored point (x, y) to (-y, x), so a 1920x1080 picture shows as
    // 1080x1920.
    media::testing::patchTrackMatrix(source, quarterTurn);
    // Checked before copying: if the source carried no matrix, the test could say nothing about
    // whether the copy keeps it.
    ASSERT_FALSE(streamOf(probe(source), "video")["side_data_list"].toArray().isEmpty()) << "ffmpeg wrote no matrix";
    copy(source);
    const auto probed = probe(working());
    const auto video = streamOf(probed, "video");
    EXPECT_EQ(video["width"].toInt(), 1280); // stored as it was, turned on showing
    EXPECT_EQ(video["height"].toInt(), 720);
    const auto sideData = video["side_data_list"].toArray();
    ASSERT_FALSE(sideData.isEmpty());
    // The absolute value accepts a turn reported as 90 or as -90, so this checks that the quarter
    // turn survives but not its direction.
    EXPECT_EQ(std::abs(sideData[0].toObject()["rotation"].toInt()), 90);
    EXPECT_TRUE(streamOf(probed, "audio").isEmpty());
}

TEST_F(WorkingCopies, ATenBitHDRTakeGivesMainTen)
{
    // The take is larger than 1280x720, so it has to be encoded anew and cannot pass by being sent
    // as it is. x265 logs on its own account, which is why it is quietened separately from ffmpeg.
    const QString source = take("hdr.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=1", "-pix_fmt",
                                            "yuv420p10le", "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                            "log-level=error", "-color_primaries", "bt2020", "-color_trc", "smpte2084",
                                            "-colorspace", "bt2020nc", "-tag:v", "hvc1"});
    copy(source);
    const auto video = streamOf(probe(working()), "video");
    // Ten bits alone are not enough for HDR: the transfer curve and the primaries must survive
    // too, or a player would show the right samples with the wrong brightness and colours.
    EXPECT_EQ(video["profile"].toString(), "Main 10");
    EXPECT_EQ(video["pix_fmt"].toString(), "yuv420p10le");
    EXPECT_EQ(video["color_transfer"].toString(), "smpte2084");
    EXPECT_EQ(video["color_primaries"].toString(), "bt2020");
    EXPECT_EQ(video["width"].toInt(), 1280);
    EXPECT_EQ(video["height"].toInt(), 720);
}

TEST_F(WorkingCopies, ASmallTakeIsSentAsItIs)
{
    const QString source = take("Small take.MOV", {"-f", "lavfi", "-i", "testsrc2=size=720x1280:rate=30:duration=2", "-c:v",
                                                   "libx264", "-preset", "ultrafast", "-b:v", "1500k", "-f", "mov"});
    // Read before the copy, so that the last expectation can show the user's take to be unchanged
    // byte for byte.
    const auto before = PelloraCore::testing::contents(source);
    const auto prepared = copy(source);
    // The name goes out with its space and its capitals, and the type is that of a QuickTime
    // movie, not the video/mp4 of a working copy.
    EXPECT_EQ(prepared.fileName, "Small take.MOV");
    EXPECT_EQ(prepared.contentType, "video/quicktime");
    EXPECT_FALSE(QFile::exists(working()));
    // Progress belongs to encoding; a take that is sent as it is reports none, not even the
    // opening 0.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(PelloraCore::testing::contents(source), before);
}

// A small take is sent as it is only once a picture of it has been read: damaged copies
// of one that would be sent so are refused, and nothing is written for them.
TEST_F(WorkingCopies, ASmallTakeWhosePicturesCannotBeReadIsNotSent)
{
    const QString good = folder.filePath("good.mp4");
    ASSERT_EQ(media::testing::writeTakeToDamage(good, 360, 640, 4), QString());
    // The undamaged take goes first: it shows that size and rate let the take through, so each
    // refusal below comes from the damage.
    EXPECT_EQ(copy(good).fileName, "good.mp4");
    for (const auto& damaged : media::testing::damagedTakes()) {
        SCOPED_TRACE(damaged.fileName);
        const QString source = folder.filePath(damaged.fileName);
        media::testing::writeDamagedTake(good, source, damaged.damage);
        EXPECT_THROW(copy(source), DAVuvuvoziz::UnreadableTake);
        EXPECT_FALSE(QFile::exists(working()));
        EXPECT_FALSE(QFile::exists(folder.filePath("working-partial.mp4")));
    }
}

// A small take sent as it is holds all its pictures: bytes zeroed where no sampled picture
// falls (its index at the front left whole, as a faulty disk or copy leaves it) break its
// pictures off and it is refused; a picture or two zeroed, and a picture that stays still
// for seconds in a take of varying rate, pass.
TEST_F(WorkingCopies, ASmallTakeWhosePicturesBreakOffBetweenItsSamplesIsNotSent)
{
    // Eight seconds, a key picture a second: the checked samples lie at 2, 4 and 6 s.
    const QString whole = take("whole.mp4", {"-f", "lavfi", "-i", "testsrc2=size=360x640:rate=30:duration=8", "-f",
                                             "lavfi", "-i", "sine=frequency=440:duration=8", "-c:v", "libx264", "-g", "30",
                                             "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"});
    // The picture at 1 s shows for 3 s, its sound going on beneath it.
    const QString still = take("still.mp4", {"-f", "lavfi", "-i", "testsrc2=size=360x640:rate=30:duration=5", "-f", "lavfi",
                                             "-i", "sine=frequency=440:duration=8", "-vf",
                                             "setpts='if(gt(N,30),PTS+3/TB,PTS)'", "-fps_mode", "vfr", "-c:v", "libx264",
                                             "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"});
    // The bounds are shares of the take. Over eight seconds, 0.31 to 0.45 is roughly 2.5 to 3.6 s,
    // which lies between the samples at 2 and 4 s; 0.6 to 0.61 is roughly 0.08 s, two or three
    // pictures.
    const auto zeroed = [&](const QString& name, double from, double to) {
        const QString path = folder.filePath(name);
        media::testing::writeZeroedCopy(whole, path, from, to);
        return path;
    };
    const struct {
        QString source;
        bool sent;
    } cases[] = {
        {whole, true},
        {still, true},
        {zeroed("between-samples.mp4", 0.31, 0.45), false},
        {zeroed("one-percent.mp4", 0.6, 0.61), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        if (c.sent) {
            EXPECT_EQ(copy(c.source).fileName, QFileInfo(c.source).fileName());
            continue;
        }
        // A try block instead of EXPECT_THROW, because the message matters: it has to show that
        // the refusal came from pictures breaking off and not from some other unreadable part.
        try {
            copy(c.source);
            ADD_FAILURE() << "sent as it is";
        } catch (const DAVuvuvoziz::UnreadableTake& unreadable) {
            EXPECT_NE(std::string(unreadable.what()).find("break off"), std::string::npos) << unreadable.what();
        }
        EXPECT_FALSE(QFile::exists(working()));
    }
}

TEST_F(WorkingCopies, CancellingLeavesNoCopyBehind)
{
    const QString source = take("long.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1080x1920:rate=30:duration=20", "-c:v",
                                             "libx264", "-preset", "ultrafast"});
    // Stands at the final name before the copy starts, so the test can tell whether a cancelled
    // copy touches the result of an earlier one.
    PelloraCore::testing::write(working(), "an earlier copy");
    auto task = runtime::spawnOnMain([this, source]() -> runtime::Task<DAVuvuvoziz::PreparedUpload> {
        co_return co_await Copy::make(QUrl::fromLocalFile(source), QUrl::fromLocalFile(folder.path()),
                                      [this](double done) { reports.push_back(done); });
    });
    // Waits for the first report so that the cancel lands while the copy is under way. The take
    // lasts twenty seconds to leave work to interrupt.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !reports.empty(); }));
    task.cancel();
    // Cancelling is a request, so the loop runs until the task has ended. Only then is its result
    // taken, and the partial file has to be gone by that time.
    ASSERT_TRUE(runtime::test::runUntil([&] { return task.isFinished(); }));
    EXPECT_THROW(task.get(), runtime::CancellationError);
    EXPECT_FALSE(QFile::exists(folder.filePath("working-partial.mp4")));
    EXPECT_EQ(PelloraCore::testing::contents(working()), "an earlier copy");
}

TEST_F(WorkingCopies, ATakeWithoutPicturesFails)
{
    const QString source = take("voice.m4a", {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac"});
    // The exact text is compared, so a change to this message in the copying code has to be made
    // here as well.
    try {
        copy(source);
        ADD_FAILURE() << "copied";
    } catch (const DAVuvuvoziz::UnreadableTake& failure) {
        EXPECT_STREQ(failure.what(), "no video track");
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("working-partial.mp4")));
}

// A take that must be copied and cannot be read says so, for the upload queue to give it
// up rather than offer a retry that fails the same way: its sound does not decode, its
// file is cut halfway through its media, it is no movie at all. A copy that goes wrong for
// another reason is no such take.
TEST_F(WorkingCopies, ATakeThatCannotBeCopiedForItsOwnDamageSaysSo)
{
    // At 1080x1920 the take is too large to be sent as it is, so each damaged version has to go
    // through the encoder.
    const QString good = take("good.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1080x1920:rate=30:duration=3", "-f", "lavfi",
                                           "-i", "sine=frequency=440:duration=3", "-c:v", "libx264", "-preset", "ultrafast",
                                           "-c:a", "aac", "-shortest", "-movflags", "+faststart"});
    // The streams are copied without encoding and the noise filter is applied to the audio packets
    // alone, so the pictures stay readable and the sound is what fails.
    const QString badSound =
        take("bad sound.mp4", {"-i", good, "-c", "copy", "-bsf:a", "noise=amount=2", "-movflags", "+faststart"});
    const QString cut = folder.filePath("cut.mp4");
    {
        QFile whole(good);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        // The good take has its index at the front, so the first half still opens as a movie, but
        // its index points to samples beyond the end of the file.
        PelloraCore::testing::write(cut, bytes.left(bytes.size() / 2));
    }
    const QString text = folder.filePath("notes.mp4");
    PelloraCore::testing::write(text, QByteArray("not a movie\n").repeated(50));
    for (const QString& source : {badSound, cut, text}) {
        SCOPED_TRACE(source.toStdString());
        try {
            copy(source);
            ADD_FAILURE() << "copied";
        } catch (const DAVuvuvoziz::UnreadableTake& failure) {
            // The wording is left open here, since the three kinds of damage may be described
            // differently; it just must not be empty.
            EXPECT_STRNE(failure.what(), "");
        } catch (const std::exception& other) {
            ADD_FAILURE() << "not told as unreadable: " << other.what();
        }
        EXPECT_FALSE(QFile::exists(working()));
        EXPECT_FALSE(QFile::exists(folder.filePath("working-partial.mp4")));
    }
    // The good take is copied last, in the same folder, which shows that the three refusals came
    // from the damage and left nothing behind that stops a later copy.
    EXPECT_EQ(copy(good).fileName, "working.mp4");
}

} // namespace
