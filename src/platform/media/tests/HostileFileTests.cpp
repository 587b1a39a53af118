// Files crafted to attack the readers: display matrices that scale, skew or collapse
// the picture, scripts and playlists that name further files, and movies whose clock
// does not tick (a zero time scale).
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/InputFile.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieTimescales.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t U = 0x10000; // 1.0 in 16.16
constexpr std::int32_t W = 1 << 30; // 1.0 in 2.30

class HostileFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        testing::writeTestMedia(path("plain.mp4"), {.width = 160, .height = 90, .frameCount = 3});
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const QString& name) { return dir_->filePath(name); }
    static void writeText(const QString& name, const QByteArray& text)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    static std::vector<AssetTrackPtr> videoTracks(const QString& file)
    {
        auto asset = Asset::make(QUrl::fromLocalFile(file));
        return runtime::test::runTask([asset] { return asset->loadTracks(MediaType::video); });
    }

    struct Thumbnail {
        QImage image;
        std::exception_ptr error;
    };
    static Thumbnail thumbnail(const QString& file, QSizeF maximum)
    {
        auto generator = ImageGenerator::make(Asset::make(QUrl::fromLocalFile(file)));
        generator->setAppliesPreferredTrackTransform(true);
        generator->setMaximumSize(maximum);
        std::promise<Thumbnail> made;
        generator->generateImage(MediaTime::zero(), [&made](QImage image, MediaTime, std::exception_ptr error) {
            made.set_value({std::move(image), error});
        });
        return made.get_future().get();
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* HostileFileTest::dir_ = nullptr;

std::optional<MediaError::Code> failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const MediaError& error) {
        return error.code();
    }
    return std::nullopt;
}

TEST_F(HostileFileTest, OnlyTheRightAngleTurnOfADisplayMatrixIsTakenAndThumbnailsFitTheMaximum)
{
    struct Case {
        const char* name;
        std::int32_t matrix[9];
        // The transform the track reports; none when the file must be refused.
        std::optional<AffineTransform> turn;
    };
    const Case cases[] = {
        // w = 1 in 2.30 scales everything by 2^30.
        {"scale-by-w", {U, 0, 0, 0, U, 0, 0, 0, 1}, AffineTransform()},
        {"largest-scale", {0x7fffffff, 0, 0, 0, 0x7fffffff, 0, 0, 0, W}, AffineTransform()},
        {"far-translation", {U, 0, 0, 0, U, 0, 0x7fff0000, 0x7fff0000, W}, AffineTransform()},
        {"turn-scaled", {0, 2 * U, 0, -2 * U, 0, 0, 0, 0, W}, AffineTransform(0, 1, -1, 0, 90, 0)},
        {"turn-back", {0, -U, 0, U, 0, 0, 0, 160 * U, W}, AffineTransform(0, -1, 1, 0, 0, 160)},
        {"half-turn", {-U, 0, 0, 0, -U, 0, 0, 0, W}, AffineTransform(-1, 0, 0, -1, 160, 90)},
        {"mirror", {-U / 4, 0, 0, 0, 3 * U, 0, 0, 0, W}, AffineTransform(-1, 0, 0, 1, 160, 0)},
        // A turn computed in floating point keeps a trace of the cosine.
        {"turn-rounded", {3, U, 0, -U, -2, 0, 90 * U, 0, W}, AffineTransform(0, 1, -1, 0, 90, 0)},
        {"forty-five-degrees", {46341, 46341, 0, -46341, 46341, 0, 0, 0, W}, std::nullopt},
        {"shear", {U, 0, 0, U / 2, U, 0, 0, 0, W}, std::nullopt},
        {"singular", {U, U, 0, U, U, 0, 0, 0, W}, std::nullopt},
        {"zero", {0, 0, 0, 0, 0, 0, 0, 0, W}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + ".mp4");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(path("plain.mp4"), file));
        testing::patchTrackMatrix(file, c.matrix);

        const Thumbnail made = thumbnail(file, QSizeF(160, 160));
        if (!c.turn) {
            EXPECT_EQ(failureOf([&] { videoTracks(file); }), MediaError::Code::cannotOpen);
            // Never a null picture without a failure.
            EXPECT_TRUE(made.image.isNull());
            EXPECT_TRUE(made.error);
            continue;
        }
        const auto tracks = videoTracks(file);
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0]->preferredTransform, *c.turn);
        const QRectF upright = tracks[0]->preferredTransform.mapRect(QRectF(QPointF(), tracks[0]->naturalSize));
        EXPECT_EQ(upright.topLeft(), QPointF(0, 0));

        ASSERT_FALSE(made.error);
        EXPECT_EQ(made.image.size(), upright.size().toSize());
        EXPECT_LE(made.image.width(), 160);
        EXPECT_LE(made.image.height(), 160);
        // Smaller maximums are kept too, the aspect with them.
        const Thumbnail small = thumbnail(file, QSizeF(40, 40));
        ASSERT_FALSE(small.error);
        EXPECT_LE(small.image.width(), 40);
        EXPECT_LE(small.image.height(), 40);
        EXPECT_EQ(small.image.width() > small.image.height(), upright.width() > upright.height());
    }
}

TEST_F(HostileFileTest, ScriptsPlaylistsAndImageSequencesAreRefusedWithoutOpeningWhatTheyName)
{
    const QByteArray fifo = QFile::encodeName(path("pipe.mp4"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    writeText("fifo.ffconcat", "ffconcat version 1.0\nfile 'pipe.mp4'\n");
    writeText("self.ffconcat", "ffconcat version 1.0\nfile 'self.ffconcat'\nfile 'self.ffconcat'\n");
    writeText("list.m3u8", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n"
                           "#EXTINF:0.1,\nplain.mp4\n#EXT-X-ENDLIST\n");
    // A picture named as a numbered sequence, with its numbered pictures beside it.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const char* name : {"shot%03d.png", "shot001.png", "shot002.png"})
        ASSERT_TRUE(picture.save(path(QString::fromLatin1(name)), "PNG"));

    for (const char* name : {"fifo.ffconcat", "self.ffconcat", "list.m3u8", "shot%03d.png"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        // Run aside so that a read stuck on the FIFO can be freed and reported.
        auto opened = std::async(std::launch::async, [file] {
            return failureOf([&] {
                std::atomic<bool> stop{false};
                InputFile::open(QUrl::fromLocalFile(file), &stop);
            });
        });
        if (opened.wait_for(30s) != std::future_status::ready) {
            const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
            ADD_FAILURE() << "opening blocked on a file the script names";
        }
        EXPECT_EQ(opened.get(), MediaError::Code::cannotOpen);
        EXPECT_EQ(failureOf([&] { videoTracks(file); }), MediaError::Code::cannotOpen);
    }
}

// Every kind of file taken opens, by its own demuxer. Those whose opening bytes name
// their container open by that name with no format probe run (libavformat's probe tries
// every demuxer it has, whatever the allowed list); a bare sound stream or a tagged file
// is probed among the allowed ones; what no allowed demuxer reads is refused, whatever
// its name says.
TEST_F(HostileFileTest, EveryKindTakenOpensByItsOwnDemuxerAndOnlyBareStreamsAreProbed)
{
    for (const char* name : {"clip.mov", "clip.mkv", "clip.avi", "clip.ts"})
        testing::writeTestMedia(path(QString::fromLatin1(name)), {.frameCount = 3, .audioSeconds = 0.2});
    for (const char* name : {"tone.m4a", "tone.aac"})
        testing::writeTestMedia(path(QString::fromLatin1(name)), {.frameCount = 0, .audioSeconds = 0.2});
    const QStringList tone{"-f", "lavfi", "-i", "sine=f=440:sample_rate=48000:d=0.2"};
    const QStringList picture{"-f", "lavfi", "-i", "testsrc2=size=64x36:rate=10:d=0.3"};
    const struct {
        const char* name;
        QStringList made; // how ffmpeg makes it; empty when made above
        const char* demuxer;
        bool probed;
    } cases[] = {
        {"plain.mp4", {}, "mov,mp4", false},
        {"clip.mov", {}, "mov,mp4", false},
        {"clip.mkv", {}, "matroska", false},
        {"clip.webm", picture + tone + QStringList{"-c:v", "libvpx-vp9", "-c:a", "libopus"}, "matroska", false},
        {"clip.avi", {}, "avi", false},
        {"clip.ts", {}, "mpegts", false},
        {"camera.m2ts", tone + QStringList{"-f", "mpegts", "-mpegts_m2ts_mode", "1", "-c:a", "mp2"}, "mpegts", false},
        {"tone.m4a", {}, "mov,mp4", false},
        {"tone.wav", tone + QStringList{"-c:a", "pcm_s16le"}, "wav", false},
        {"tone.aiff", tone + QStringList{"-c:a", "pcm_s16be"}, "aiff", false},
        {"tone.caf", tone + QStringList{"-c:a", "pcm_s16le"}, "caf", false},
        {"tone.flac", tone + QStringList{"-c:a", "flac"}, "flac", false},
        {"tone.ogg", tone + QStringList{"-c:a", "libvorbis"}, "ogg", false},
        {"tone.opus", tone + QStringList{"-c:a", "libopus"}, "ogg", false},
        {"tone.aac", {}, "aac", true},
        {"tone.mp3", tone + QStringList{"-c:a", "libmp3lame"}, "mp3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        if (!c.made.isEmpty())
            ASSERT_EQ(testing::runFfmpeg(c.made + QStringList{file}), QString());
        std::atomic<bool> stop{false};
        std::unique_ptr<InputFile> opened;
        ASSERT_EQ(failureOf([&] { opened = InputFile::open(QUrl::fromLocalFile(file), &stop); }), std::nullopt);
        EXPECT_TRUE(std::strncmp(opened->format()->iformat->name, c.demuxer, std::strlen(c.demuxer)) == 0)
            << opened->format()->iformat->name;
        // libavformat scores a file only when it probed for its demuxer.
        EXPECT_EQ(opened->format()->probe_score > 0, c.probed);
    }

    // A picture, a movie's head before nothing a movie holds, a Matroska head before
    // noise: each refused, though named as a movie.
    QImage still(16, 16, QImage::Format_RGB32);
    still.fill(Qt::red);
    ASSERT_TRUE(still.save(path("picture.mov"), "PNG"));
    writeText("head only.mp4", QByteArray("\0\0\0\x14" "ftypisom\0\0\x02\0isom", 20) + QByteArray(64, 'x'));
    writeText("noise.mkv", QByteArray("\x1A\x45\xDF\xA3", 4) + QByteArray(4096, '\x5A'));
    for (const char* name : {"picture.mov", "head only.mp4", "noise.mkv"}) {
        SCOPED_TRACE(name);
        std::atomic<bool> stop{false};
        EXPECT_EQ(failureOf([&] { InputFile::open(QUrl::fromLocalFile(path(QString::fromLatin1(name))), &stop); }),
                  MediaError::Code::cannotOpen);
    }
}

// A zero time scale in the movie's header or in a track's makes the movie unreadable, as
// a malformed one is: libavformat would read on with every sample seconds apart (a 2 s
// clip as a 2,000 s one).
TEST_F(HostileFileTest, AMovieWhoseClockDoesNotTickIsRefused)
{
    testing::writeTestMedia(path("timed.mp4"), {.width = 160, .height = 90, .frameCount = 3, .audioSeconds = 0.2});
    const struct {
        const char* name;
        const char* box;
        int nth;
        std::uint32_t timescale;
        bool opens;
    } cases[] = {
        {"the movie's", "mvhd", 0, 0, false},
        {"the picture's", "mdhd", 0, 0, false},
        {"the sound's", "mdhd", 1, 0, false},
        {"one tick a second, odd but a clock", "mdhd", 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + ".mp4");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(path("timed.mp4"), file));
        testing::patchTimescale(file, c.box, c.nth, c.timescale);
        const auto scales = readMovieTimescales(file);
        ASSERT_TRUE(scales);
        EXPECT_EQ(scales->tracks.size(), 2u);
        EXPECT_EQ(scales->hasZero(), !c.opens);
        EXPECT_EQ(failureOf([&] { videoTracks(file); }), c.opens ? std::nullopt : std::optional(MediaError::Code::cannotOpen));
    }
    // What is not a movie, or is one cut short of its index, has no time scales to read.
    writeText("text.mp4", "not a movie at all");
    EXPECT_FALSE(readMovieTimescales(path("text.mp4")));
    EXPECT_FALSE(readMovieTimescales(path("missing.mp4")));
}

} // namespace
} // namespace media
