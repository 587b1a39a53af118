// Working copies of very short and very fast takes that ffmpeg made, read back with
// ffprobe: every copy is written, the service's and the preview's each in its codec, its
// pictures where the take had them and its video track as long as the take's pictures
// show; and of takes whose sound does not start with the picture, read back with ffmpeg:
// the sound stays where the picture has it.

#include "platform/mediaexport/WorkingCopyTranscoder.h"

#include "platform/media/testing/TestMedia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <vector>

namespace mediaexport::workingcopy {
namespace {

QString runFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-hide_banner", "-nostdin", "-v", "error", "-y"} + arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return "ffmpeg failed: " + QString::fromUtf8(process.readAllStandardError());
    return {};
}

// Start, duration and frames of the stream of `type`, in ffprobe's order.
QStringList streamFields(const QString& path, const QString& type)
{
    for (const QString& line : media::testing::probeFile(path, "stream=codec_type,nb_frames,start_time,duration")) {
        QStringList fields = line.split(',');
        if (fields.size() == 4 && fields.takeFirst() == type)
            return fields;
    }
    return {};
}

// The codec of the first video stream, as ffprobe names it.
QString videoCodec(const QString& path)
{
    for (const QString& line : media::testing::probeFile(path, "stream=codec_type,codec_name,codec_tag_string")) {
        const QStringList fields = line.split(',');
        if (fields.size() == 3 && fields[1] == "video")
            return fields[0] + "/" + fields[2];
    }
    return {};
}

// Either reader's copy: the service's in HEVC, the preview's in H.264.
struct Reader {
    const char* name;
    WorkingCopyReader reader;
    const char* codec; // ffprobe's name and tag
};
const Reader kReaders[] = {{"the service's", WorkingCopyReader::service, "hevc/hvc1"},
                           {"the preview's", WorkingCopyReader::preview, "h264/avc1"}};

TEST(WorkingCopyTranscoder, ShortAndFastTakesCopyEveryTimeWithTheirPicturesLength)
{
    struct Case {
        const char* name;
        QString pictures; // the lavfi source of the take's video
        double soundSeconds;
        int runs;
        int frames;         // in the copy
        double videoLength; // seconds
    };
    const std::vector<Case> cases = {
        // Fewer pictures than the encoder holds back for B pictures: each run once met
        // a decoding time the encoder never set.
        {"one picture, three seconds of sound", "testsrc2=size=360x640:rate=30,trim=end_frame=1", 3, 20, 1, 1 / 30.0},
        {"two pictures, a second of sound", "testsrc2=size=360x640:rate=30,trim=end_frame=2", 1, 10, 2, 2 / 30.0},
        {"a second without sound", "testsrc2=size=360x640:rate=30:duration=1", 0, 1, 30, 1},
        // Every other picture kept: the last one kept shows on through the one left out.
        {"half a second at 120 fps", "testsrc2=size=360x640:rate=120:duration=0.5", 0.5, 1, 30, 0.5},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString take = dir.filePath("take.mp4");
        QStringList arguments{"-f", "lavfi", "-i", c.pictures};
        if (c.soundSeconds > 0)
            arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(c.soundSeconds);
        arguments << "-c:v" << "libx264" << "-pix_fmt" << "yuv420p" << "-c:a" << "aac" << take;
        ASSERT_EQ(runFfmpeg(arguments), QString());
        for (int run = 0; run < c.runs * 2; ++run) {
            const Reader& reader = kReaders[run % 2];
            SCOPED_TRACE(reader.name);
            SCOPED_TRACE(run / 2);
            const QString copy = dir.filePath(QStringLiteral("copy-%1.mp4").arg(run));
            try {
                writeWorkingCopy({.source = take, .destination = copy, .width = 360, .height = 640,
                                  .bitRate = 1'000'000, .frameRate = 30, .readBy = reader.reader},
                                 [](double) {}, nullptr);
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
                continue;
            }
            EXPECT_EQ(videoCodec(copy), reader.codec);
            const QStringList video = streamFields(copy, "video");
            ASSERT_EQ(video.size(), 3);
            EXPECT_NEAR(video[0].toDouble(), 0, 1e-6);
            EXPECT_NEAR(video[1].toDouble(), c.videoLength, 0.001);
            EXPECT_EQ(video[2].toInt(), c.frames);
            const QStringList sound = streamFields(copy, "audio");
            if (c.soundSeconds > 0) {
                ASSERT_EQ(sound.size(), 3);
                EXPECT_NEAR(sound[0].toDouble(), 0, 1e-6);
                EXPECT_NEAR(sound[1].toDouble(), c.soundSeconds, 0.05);
            } else {
                EXPECT_TRUE(sound.isEmpty());
            }
        }
    }
}

// A 30 fps take's pictures begin at 1/30 s steps, which microseconds hold only
// rounded: each copied picture must begin at or before its own time and after the one
// before's, or a reader asking for k/30 s gets the picture before.
TEST(WorkingCopyTranscoder, EachPictureIsOnScreenAtItsOwnTime)
{
    QTemporaryDir dir;
    const QString take = dir.filePath("take.mp4");
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=0.5", "-c:v", "libx264",
                         "-pix_fmt", "yuv420p", "-bf", "2", take}),
              QString());
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        const QString copy = dir.filePath(QStringLiteral("copy-%1.mp4").arg(int(reader.reader)));
        writeWorkingCopy({.source = take, .destination = copy, .width = 320, .height = 180, .bitRate = 500'000,
                          .frameRate = 30, .readBy = reader.reader},
                         [](double) {}, nullptr);
        const QStringList lines = media::testing::probeFile(copy, "stream=time_base", {"-select_streams", "v"});
        ASSERT_EQ(lines.value(0), "1/1000000");
        QStringList stamps = media::testing::probeFile(copy, "packet=pts", {"-select_streams", "v"});
        std::vector<std::int64_t> starts;
        for (const QString& stamp : stamps)
            starts.push_back(stamp.toLongLong());
        std::sort(starts.begin(), starts.end());
        ASSERT_EQ(starts.size(), 15u);
        for (std::size_t k = 0; k < starts.size(); ++k) {
            SCOPED_TRACE(k);
            // At k/30 s, in the copy's microseconds as a reader rounds it down.
            const std::int64_t asked = static_cast<std::int64_t>(k) * 1'000'000 / 30;
            EXPECT_LE(starts[k], asked);
            if (k > 0)
                EXPECT_GT(starts[k], static_cast<std::int64_t>(k - 1) * 1'000'000 / 30);
        }
    }
}

// A white flash at 2 s and a beep at 2 s of the take's timeline, the sound starting late,
// early or with a jump in its times: the copy keeps the flash where the take has it and
// the beep on the flash, as ffmpeg plays the take.
TEST(WorkingCopyTranscoder, SoundKeepsItsPlaceAgainstThePicture)
{
    constexpr double event = 2.0;
    QTemporaryDir dir;
    for (const auto& layout : media::testing::soundLayouts()) {
        SCOPED_TRACE(layout.name);
        const QString take = dir.filePath(QStringLiteral("take.") + layout.extension);
        ASSERT_EQ(media::testing::writeBeepTake(take, layout, event), QString());
        const double takeOffset =
            media::testing::firstLoudSound(take) - media::testing::firstBrightPicture(take);
        // ffmpeg's own AAC in Matroska keeps its encoder delay: a frame late.
        ASSERT_NEAR(takeOffset, 0, 0.025);

        for (const Reader& reader : kReaders) {
            SCOPED_TRACE(reader.name);
            const QString copy = dir.filePath(QStringLiteral("copy-%1.mp4").arg(layout.extension));
            writeWorkingCopy({.source = take, .destination = copy, .width = 128, .height = 128, .bitRate = 500'000,
                              .frameRate = 30, .readBy = reader.reader},
                             [](double) {}, nullptr);
            EXPECT_NEAR(media::testing::firstBrightPicture(copy), media::testing::firstBrightPicture(take), 0.001);
            EXPECT_NEAR(media::testing::firstLoudSound(copy) - media::testing::firstBrightPicture(copy), takeOffset,
                        0.005);
        }
    }
}

// A WebM take that libavformat 59.27 wrote, with its name or without, its flash and its
// beep at 2 s as the take was made: as ffmpeg reads it, its beep comes 7.5 ms before its
// flash (that muxer left the sound's codec delay out of its times). The copy has the beep
// where ffmpeg hears the take's, so words timed on the copy and on a take sent as it is
// fall on one sound, and the flash back on the beep.
TEST(WorkingCopyTranscoder, AWebmTakesCopyHasItsPictureOnItsSound)
{
    QTemporaryDir dir;
    for (const QStringList& options : {QStringList{}, QStringList{"-fflags", "+bitexact"}}) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const QString take = dir.filePath("take.webm");
        ASSERT_EQ(runFfmpeg(QStringList{"-f", "lavfi", "-i",
                                        "color=c=black:size=128x128:rate=30:duration=4,"
                                        "drawbox=c=white:t=fill:enable='between(t,2,2.099)'",
                                        "-f", "lavfi", "-i", "aevalsrc='if(between(t,2,2.1),0.5*sin(2*PI*1000*t),0)':s=48000:d=4",
                                        "-c:v", "libvpx", "-b:v", "300k", "-c:a", "libopus"}
                            + options + QStringList{take}),
                  QString());
        const double heard = media::testing::firstLoudSound(take);
        ASSERT_NEAR(media::testing::firstBrightPicture(take) - heard, 0.0075, 0.001) << "not the take meant";

        const QString copy = dir.filePath("copy.mp4");
        writeWorkingCopy({.source = take, .destination = copy, .width = 128, .height = 128, .bitRate = 500'000,
                          .frameRate = 30},
                         [](double) {}, nullptr);
        EXPECT_NEAR(media::testing::firstLoudSound(copy), heard, 0.003);
        EXPECT_NEAR(media::testing::firstBrightPicture(copy), media::testing::firstLoudSound(copy), 0.003);
    }
}

// Copies of good takes damaged byte by byte: a copy that reads no picture, or whose
// pictures stop halfway, fails rather than stand for the take; a good take's copy holds
// all four seconds. A Matroska take states no length per track: cut at half its bytes,
// it reads short of the length its file states and fails too, while one picture over a
// longer voice is a whole take.
TEST(WorkingCopyTranscoder, ACopyWithoutTheTakesPicturesFails)
{
    using media::testing::TakeDamage;
    QTemporaryDir dir;
    const QString good = dir.filePath("good.mp4");
    ASSERT_EQ(media::testing::writeTakeToDamage(good, 360, 640, 4), QString());
    // Without sound, whose reading would fail first where the file is cut.
    const QString silent = dir.filePath("silent.mp4");
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=360x640:rate=30:duration=4", "-c:v", "libx264", "-pix_fmt",
                         "yuv420p", "-movflags", "+faststart", silent}),
              QString());
    const QString undecodable = dir.filePath("undecodable.mp4");
    const QString cut = dir.filePath("cut.mp4");
    media::testing::writeDamagedTake(good, undecodable, TakeDamage::descriptionSize);
    media::testing::writeDamagedTake(silent, cut, TakeDamage::cutHalfway);
    const QString matroska = dir.filePath("good.mkv");
    ASSERT_EQ(runFfmpeg({"-i", good, "-c", "copy", matroska}), QString());
    const QString matroskaHalf = dir.filePath("half.mkv");
    media::testing::writeCutFile(matroska, matroskaHalf, 0.5);
    const QString still = dir.filePath("still.mkv");
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-t", "0.1", "-i", "testsrc2=size=360x640:rate=30", "-f", "lavfi", "-i",
                         "sine=frequency=440:duration=4", "-c:v", "libx264", "-c:a", "aac", still}),
              QString());
    // Bytes of the file zeroed, its index at the front left whole, as a faulty disk or copy
    // leaves it: from 30 % to 70 % of its length the copy would hold the picture before
    // over the sound after; a stretch of 1 % is a picture or two, the rest still decodes.
    const auto zeroed = [&](const QString& name, double from, double to) {
        const QString path = dir.filePath(name);
        media::testing::writeZeroedCopy(good, path, from, to);
        return path;
    };
    const QString zeroedMiddle = zeroed("zeroed-middle.mp4", 0.3, 0.7);
    const QString zeroedLittle = zeroed("zeroed-little.mp4", 0.5, 0.51);
    struct Case {
        QString source;
        bool copies;
        std::optional<double> seconds = 4; // the copy's video track
    };
    for (const Case& c : std::vector<Case>{{good, true},
                                           {silent, true},
                                           {undecodable, false},
                                           {cut, false},
                                           {matroska, true},
                                           {matroskaHalf, false},
                                           {still, true, std::nullopt},
                                           {zeroedMiddle, false},
                                           {zeroedLittle, true}}) {
        SCOPED_TRACE(c.source.toStdString());
        const QString copy = dir.filePath("copy.mp4");
        const auto write = [&] {
            writeWorkingCopy({.source = c.source, .destination = copy, .width = 360, .height = 640, .bitRate = 1'000'000,
                              .frameRate = 30},
                             [](double) {}, nullptr);
        };
        if (!c.copies) {
            try {
                write();
                ADD_FAILURE() << "copied";
            } catch (const WorkingCopyFailure& failure) {
                EXPECT_EQ(failure.writeError(), 0) << "no write was refused";
                EXPECT_TRUE(failure.takeUnreadable()) << failure.what();
            }
            continue;
        }
        ASSERT_NO_THROW(write());
        const QStringList video = streamFields(copy, "video");
        ASSERT_EQ(video.size(), 3);
        if (c.seconds)
            EXPECT_NEAR(video[1].toDouble(), *c.seconds, 0.05);
    }
}

// Detail finer than the copy's pixels becomes their average: a take whose every third
// column is a white line, made a third as wide, is an even grey at a third of white, where
// a scaler that samples rather than averages would keep some lines and lose the rest.
TEST(WorkingCopyTranscoder, DetailFinerThanTheCopysPixelsIsAveraged)
{
    QTemporaryDir dir;
    const QString take = dir.filePath("lines.mp4");
    ASSERT_EQ(runFfmpeg({"-f", "lavfi", "-i", "color=black:size=960x540:rate=30:duration=0.2,format=gray,"
                         "geq=lum='255*eq(mod(X,3),0)',format=yuv420p",
                         "-c:v", "libx264", "-qp", "0", take}),
              QString());
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        const QString copy = dir.filePath(QStringLiteral("copy-%1.mp4").arg(int(reader.reader)));
        writeWorkingCopy({.source = take, .destination = copy, .width = 320, .height = 180, .bitRate = 2'000'000,
                          .frameRate = 30, .readBy = reader.reader},
                         [](double) {}, nullptr);
        const QString luma = dir.filePath(QStringLiteral("luma-%1.gray").arg(int(reader.reader)));
        ASSERT_EQ(runFfmpeg({"-i", copy, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", luma}), QString());
        QFile file(luma);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pixels = file.readAll();
        ASSERT_EQ(pixels.size(), 320 * 180);
        // The lines' levels pass through as the take stores them (0 and 255): a third is 85.
        // A middle row, away from the edges.
        for (int x = 8; x < 312; ++x) {
            const int level = static_cast<unsigned char>(pixels[90 * 320 + x]);
            EXPECT_NEAR(level, 85, 12) << "column " << x;
        }
    }
}

// A copy onto a disk without room fails with the system's word for it, which the upload
// queue takes as a passing reason.
TEST(WorkingCopyTranscoder, ACopyThatFindsNoRoomSaysSo)
{
    QTemporaryDir dir;
    const QString take = dir.filePath("take.mp4");
    ASSERT_EQ(media::testing::writeTakeToDamage(take, 360, 640, 1), QString());
    try {
        writeWorkingCopy({.source = take, .destination = "/dev/full", .width = 360, .height = 640, .bitRate = 1'000'000,
                          .frameRate = 30},
                         [](double) {}, nullptr);
        ADD_FAILURE() << "a copy was written to a full device";
    } catch (const WorkingCopyFailure& failure) {
        EXPECT_EQ(failure.writeError(), ENOSPC) << failure.what();
        EXPECT_FALSE(failure.takeUnreadable()) << "a full disk is no damage of the take";
    }
}

} // namespace
} // namespace mediaexport::workingcopy
