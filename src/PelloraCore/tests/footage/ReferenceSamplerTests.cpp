// The reference sampler over videos made on the spot: the strip's size and layout at
// ten pictures a second, a frame every 500 ms and the poster's time, the "strictly
// before the duration" rule, upright pictures for turned and mirrored videos, and the
// refusals in the order they are checked.

#include "PelloraCore/footage/ReferenceSampler.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTransform>

namespace {

using PelloraCore::ReferenceSampler;
using PelloraCore::ReferenceSamples;
using PelloraCore::ReferenceSamplingFailure;
using media::testing::TestMediaSpec;

class Sampling : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QUrl video(const char* name, TestMediaSpec spec)
    {
        const QString path = dir.filePath(name);
        media::testing::writeTestMedia(path, spec);
        return QUrl::fromLocalFile(path);
    }
    QUrl folder(const char* name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    ReferenceSamples sample(const QUrl& movie, const QUrl& into)
    {
        return runtime::test::runTask([movie, into] { return ReferenceSampler().sample(movie, into); });
    }
    ReferenceSamplingFailure failureOf(const QUrl& movie, const QUrl& into)
    {
        try {
            (void)sample(movie, into);
        } catch (const ReferenceSamplingFailure& failure) {
            return failure;
        }
        ADD_FAILURE() << "sampled";
        return ReferenceSamplingFailure::unreadable();
    }
};

TEST_F(Sampling, TimesSizesAndFiles)
{
    // 10.05 s at 20 frames a second, each frame showing its number.
    TestMediaSpec spec{.width = 320, .height = 180, .frameCount = 201, .frameRate = 20};
    spec.frameDurations.assign(201, 30);
    spec.frameNumberBars = true;
    spec.audioSeconds = 10.05;
    const QUrl movie = video("clip.mp4", spec);
    const auto samples = sample(movie, folder("samples"));
    EXPECT_NEAR(samples.durationSeconds, 10.05, 0.03);
    ASSERT_EQ(samples.frameTimesMs.size(), 21u);
    EXPECT_EQ(samples.frameTimesMs.back(), 10000);
    EXPECT_EQ(samples.frameURL(500), QUrl::fromLocalFile(dir.filePath("samples/frames/500.jpg")));
    EXPECT_EQ(QFileInfo(samples.strip.toLocalFile()).size(), 101 * 1024);
    EXPECT_TRUE(QFileInfo(samples.audio.toLocalFile()).size() > 0);

    // The frame at 1500 ms is the one on screen then (frame 30), 512 wide.
    const QImage frame(samples.frameURL(1500).toLocalFile());
    EXPECT_EQ(frame.size(), QSize(512, 288));
    EXPECT_EQ(media::testing::readFrameNumber(frame.convertToFormat(QImage::Format_RGB32)), 30);
    // The poster at 1 s, its longer side 640.
    const QImage poster(samples.poster.toLocalFile());
    EXPECT_EQ(poster.size(), QSize(640, 360));
    EXPECT_EQ(media::testing::readFrameNumber(poster.convertToFormat(QImage::Format_RGB32)), 20);
    EXPECT_EQ(QDir(dir.filePath("samples/frames")).entryList(QDir::Files).size(), 21);
    EXPECT_FALSE(QFile::permissions(samples.strip.toLocalFile()) & QFileDevice::ReadOther);

    // A second run on the folder starts from an empty one.
    QFile stray(dir.filePath("samples/frames/99999.jpg"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    (void)sample(movie, folder("samples"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("samples/frames/99999.jpg")));
}

TEST_F(Sampling, ALateFirstFrameServesTheEarlyTimes)
{
    // The first frame is shown at 0.2 s; the video lasts 1.2 s.
    TestMediaSpec spec{.width = 160, .height = 90, .frameCount = 10, .frameRate = 10};
    spec.frameNumberBars = true;
    spec.startOffsetMicroseconds = 200000;
    spec.audioSeconds = 1.2;
    const auto samples = sample(video("late.mov", spec), folder("late"));
    ASSERT_FALSE(samples.frameTimesMs.empty());
    EXPECT_EQ(samples.frameTimesMs.front(), 0);
    const QImage first(samples.frameURL(0).toLocalFile());
    EXPECT_EQ(media::testing::readFrameNumber(first.convertToFormat(QImage::Format_RGB32)), 0);
    // Strip pictures at 0 and 0.1 s are the same first frame.
    QFile strip(samples.strip.toLocalFile());
    ASSERT_TRUE(strip.open(QIODevice::ReadOnly));
    const QByteArray bytes = strip.readAll();
    ASSERT_GE(bytes.size(), 2 * 1024);
    EXPECT_EQ(bytes.left(1024), bytes.mid(1024, 1024));
}

TEST_F(Sampling, TurnedAndMirroredVideosComeOutUpright)
{
    TestMediaSpec upright{.width = 320, .height = 180, .frameCount = 12, .frameRate = 10};
    upright.frameNumberBars = true;
    upright.audioSeconds = 1.2;
    const auto plain = sample(video("upright.mp4", upright), folder("upright"));
    QFile plainStrip(plain.strip.toLocalFile());
    ASSERT_TRUE(plainStrip.open(QIODevice::ReadOnly));
    const QByteArray plainSquare = plainStrip.read(1024);

    struct Case {
        const char* what;
        media::AffineTransform transform;
        QSize frame;
        QSize poster;
        int orientation;
    };
    for (const auto& c : {Case{"90", {0, 1, -1, 0, 180, 0}, QSize(512, 910), QSize(360, 640), 6},
                          Case{"180", {-1, 0, 0, -1, 320, 180}, QSize(512, 288), QSize(640, 360), 3},
                          Case{"270", {0, -1, 1, 0, 0, 320}, QSize(512, 910), QSize(360, 640), 8},
                          Case{"mirrored", {-1, 0, 0, 1, 320, 0}, QSize(512, 288), QSize(640, 360), 2}}) {
        SCOPED_TRACE(c.what);
        auto spec = upright;
        spec.displayTransform = c.transform;
        const QString name = QString("turned-%1").arg(c.what);
        const auto samples = sample(video(qPrintable(name + ".mp4"), spec), folder(qPrintable(name)));
        const ReferenceSampler::Orientation orientation = ReferenceSampler::Orientation::of(c.transform);
        EXPECT_EQ(orientation.imageOrientation(), c.orientation);
        const QImage frame(samples.frameURL(500).toLocalFile());
        EXPECT_EQ(frame.size(), c.frame);
        EXPECT_EQ(QImage(samples.poster.toLocalFile()).size(), c.poster);
        // Turned back by the display transform's inverse, the stored frame number reads:
        // the picture was turned by that transform, in that direction.
        const QTransform shown(orientation.a, orientation.b, orientation.c, orientation.d, 0, 0);
        EXPECT_EQ(media::testing::readFrameNumber(
                      frame.transformed(shown.inverted()).convertToFormat(QImage::Format_RGB32)),
                  5);
        // Each strip square is the stored square turned by the same orientation.
        QFile strip(samples.strip.toLocalFile());
        ASSERT_TRUE(strip.open(QIODevice::ReadOnly));
        EXPECT_EQ(strip.size(), 12 * 1024);
        EXPECT_EQ(strip.read(1024), orientation.upright(plainSquare, 32));
    }

    // The square's corners move as the display transform moves them: a quarter turn
    // clockwise takes the top-left byte to the top-right corner.
    QByteArray square(32 * 32, '\0');
    square[0] = 'A';
    const auto right = ReferenceSampler::Orientation{0, 1, -1, 0}.upright(square, 32);
    EXPECT_EQ(right[31], 'A');
    const auto mirrored = ReferenceSampler::Orientation{-1, 0, 0, 1}.upright(square, 32);
    EXPECT_EQ(mirrored[31], 'A');
    // A transform outside the eight leaves pictures as stored.
    EXPECT_EQ((ReferenceSampler::Orientation{0, 2, -1, 0}.upright(square, 32)), square);
    EXPECT_EQ(ReferenceSampler::Orientation::of({0.4, 1.2, -0.6, 0.0, 5, 5}), (ReferenceSampler::Orientation{0, 1, -1, 0}));
}

TEST_F(Sampling, RefusalsInTheOrderTheyAreChecked)
{
    struct Case {
        const char* what;
        std::vector<int> frameDurations; // in 1/600 s
        double audioSeconds;
        ReferenceSamplingFailure failure;
    };
    for (const auto& c : {Case{"0.99 s", {594}, 0, ReferenceSamplingFailure::tooShort(0.99)},
                          Case{"180.5 s without audio", {600, 107700}, 0, ReferenceSamplingFailure::tooLong(180.5)},
                          Case{"silent", {300, 300}, 0, ReferenceSamplingFailure::noAudio()}}) {
        SCOPED_TRACE(c.what);
        TestMediaSpec spec{.width = 64, .height = 36, .frameCount = static_cast<int>(c.frameDurations.size())};
        spec.frameDurations = c.frameDurations;
        spec.audioSeconds = c.audioSeconds;
        const auto failure = failureOf(video("refused.mp4", spec), folder("refused"));
        EXPECT_EQ(failure.kind(), c.failure.kind());
        EXPECT_NEAR(failure.seconds(), c.failure.seconds(), 0.005);
    }
    // The silent video got as far as making "frames".
    EXPECT_TRUE(QFileInfo(dir.filePath("refused/frames")).isDir());

    // Audio only, and no file at all, are unreadable.
    TestMediaSpec audioOnly{.frameCount = 0};
    audioOnly.audioSeconds = 2;
    EXPECT_EQ(failureOf(video("audio.m4a", audioOnly), folder("a")).kind(), ReferenceSamplingFailure::Kind::unreadable);
    EXPECT_EQ(failureOf(QUrl::fromLocalFile(dir.filePath("missing.mp4")), folder("m")).kind(),
              ReferenceSamplingFailure::Kind::unreadable);

    // Exactly one second passes, with ten strip pictures and frames at 0 and 500 ms.
    TestMediaSpec second{.width = 64, .height = 36, .frameCount = 10, .frameRate = 10};
    second.audioSeconds = 1.0;
    const auto samples = sample(video("second.mp4", second), folder("second"));
    EXPECT_EQ(samples.frameTimesMs, (std::vector<std::int64_t>{0, 500}));
    EXPECT_EQ(QFileInfo(samples.strip.toLocalFile()).size(), 10 * 1024);
}

} // namespace
