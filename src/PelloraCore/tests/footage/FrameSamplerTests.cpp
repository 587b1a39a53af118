// Frames sampled from videos ffmpeg made: spacing, near duplicates of a still scene,
// the JPEG limit, the frame limit, and the hash's bit order on drawn pictures.

#include "PelloraCore/footage/FrameSampler.h"
#include "platform/media/ImageGenerator.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/OpenFiles.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <mutex>

namespace {

using PelloraCore::FrameSampler;
using PelloraCore::SampledFrame;

// Needs an ffmpeg with libx264 on the path. Each case gets its own temporary folder, which goes
// away with its videos.
class Sampling : public ::testing::Test {
protected:
    QTemporaryDir folder;

    // `source` is a lavfi picture generator and `filters` are joined into one -vf chain.
    // `keyEvery` is the largest distance between key frames, counted in frames: 30 at 30 frames a
    // second means at least one key frame each second.
    QString video(const QString& name, const QString& source, double seconds, const QStringList& filters = {},
                  int keyEvery = 30)
    {
        const QString path = folder.filePath(name);
        QProcess process;
        QStringList arguments = {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-t", QString::number(seconds)};
        if (!filters.isEmpty())
            arguments << "-vf" << filters.join(',');
        arguments << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-g" << QString::number(keyEvery) << path;
        process.start("ffmpeg", arguments);
        // An ASSERT cannot stand in a function that returns a value, so a failed ffmpeg run is
        // reported here and the path is still returned; the sampling that follows then works on a
        // missing or broken file. The limit is in milliseconds, two minutes.
        EXPECT_TRUE(process.waitForFinished(120'000) && process.exitCode() == 0) << process.readAllStandardError().toStdString();
        return path;
    }

    // Runs the sampling task to its end, for three minutes at most. An exception from the task
    // comes out of this call, which the missing file case relies on.
    std::vector<SampledFrame> sample(const QString& path, FrameSampler::Rules rules = FrameSampler::Rules::standard())
    {
        return runtime::test::runTask([&] { return FrameSampler(rules).sample(QUrl::fromLocalFile(path)); },
                                      std::chrono::minutes(3));
    }

    static std::vector<std::int64_t> times(const std::vector<SampledFrame>& frames)
    {
        std::vector<std::int64_t> result;
        for (const auto& frame : frames)
            result.push_back(frame.atMs);
        return result;
    }
};

TEST_F(Sampling, AStillVideoGivesOneFrameUntilTenSecondsPass)
{
    // Six seconds offer the times 0, 2000 and 4000, but the last two look like the first and are
    // dropped.
    const auto short_ = sample(video("still.mp4", "color=c=0x3060a0:size=640x360:rate=30", 6));
    ASSERT_EQ(times(short_), (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(QImage::fromData(short_[0].jpeg, "JPEG").width() == 640);

    // A near duplicate is still kept once ten seconds have passed since the last kept frame, so 21
    // seconds of one colour give 0, 10000 and 20000.
    const auto long_ = sample(video("still-long.mp4", "color=c=0x3060a0:size=320x180:rate=30", 21));
    EXPECT_EQ(times(long_), (std::vector<std::int64_t>{0, 10000, 20000}));

    // With no bit limit, frames are not compared at all, and the same six-second file gives every
    // spaced time.
    FrameSampler::Rules everyFrame = FrameSampler::Rules::standard();
    everyFrame.nearDuplicateBits.reset();
    EXPECT_EQ(times(sample(folder.filePath("still.mp4"), everyFrame)), (std::vector<std::int64_t>{0, 2000, 4000}));
}

TEST_F(Sampling, ChangingPicturesAreTakenAtEverySpacingUpToTheLimit)
{
    // Turning a third of a circle every two seconds: every sample looks new.
    const QString moving = video("moving.mp4", "testsrc2=size=1280x720:rate=30", 5.3, {"rotate=PI*t/3"});
    // The video is 5.3 seconds long, so 4000 is the last multiple of the spacing inside it.
    const auto frames = sample(moving);
    EXPECT_EQ(times(frames), (std::vector<std::int64_t>{0, 2000, 4000}));
    for (const auto& frame : frames) {
        const QImage image = QImage::fromData(frame.jpeg, "JPEG");
        // The longer side is brought down to 640 and the shape is kept: 1280x720 is halved.
        EXPECT_EQ(image.size(), QSize(640, 360));
    }

    FrameSampler::Rules two = FrameSampler::Rules::standard();
    two.limit = 2;
    EXPECT_EQ(times(sample(moving, two)), (std::vector<std::int64_t>{0, 2000}));
}

TEST_F(Sampling, JPEGsStayUnderTheLimitOrTheFrameIsDropped)
{
    // Full-frame noise is the hardest picture to compress.
    const QString noisy = video("noise.mp4", "testsrc2=size=1920x1080:rate=30", 4.5, {"rotate=PI*t/3", "noise=alls=100:allf=t"});
    // 4.5 seconds offer three times. The count must stay at three, so the limit is met by
    // compressing harder and not by losing frames.
    const auto frames = sample(noisy);
    EXPECT_EQ(frames.size(), 3u);
    for (const auto& frame : frames)
        EXPECT_LE(frame.jpeg.size(), 262144);

    FrameSampler::Rules tiny = FrameSampler::Rules::standard();
    // No frame of this noise fits in 200 bytes. Each one is dropped and the sampling ends normally
    // with an empty list; it does not throw.
    tiny.maximumJPEGBytes = 200;
    EXPECT_TRUE(sample(noisy, tiny).empty());
}

TEST_F(Sampling, AFileWithoutADurationFails)
{
    EXPECT_ANY_THROW(sample(folder.filePath("missing.mp4")));
}

// Draws one upright band for each grey, 10 wide and 80 high. Nine greys make a 90x80 picture: nine
// columns give eight neighbour pairs in a row, and eight such rows fill the 64 bits of the hash.
QImage bands(const std::vector<int>& greys)
{
    QImage image(static_cast<int>(greys.size()) * 10, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    for (std::size_t i = 0; i < greys.size(); ++i)
        painter.fillRect(static_cast<int>(i) * 10, 0, 10, 80, QColor(greys[i], greys[i], greys[i]));
    return image;
}

TEST(DifferenceHash, BrighterLeftNeighboursSetTheBits)
{
    // Greys falling from left to right make every left neighbour the brighter one, so all bits are
    // set; the rising order below sets none.
    EXPECT_EQ(FrameSampler::differenceHash(bands({250, 220, 190, 160, 130, 100, 70, 40, 10})), ~std::uint64_t(0));
    EXPECT_EQ(FrameSampler::differenceHash(bands({10, 40, 70, 100, 130, 160, 190, 220, 250})), 0u);
    // Only the first column is brighter than its neighbour: bit 7 of every row byte.
    EXPECT_EQ(FrameSampler::differenceHash(bands({250, 10, 10, 10, 10, 10, 10, 10, 10})), 0x8080808080808080u);

    // A bright top row only: its comparisons are the highest byte.
    QImage top(90, 80, QImage::Format_RGB32);
    // Everything under the top row stays black, and equal neighbours set no bit. The nine top
    // cells fall from 250 to 10, so all eight bits of the first row are set and the other seven
    // bytes stay zero.
    top.fill(Qt::black);
    QPainter painter(&top);
    for (int x = 0; x < 9; ++x)
        painter.fillRect(x * 10, 0, 10, 10, QColor(250 - x * 30, 250 - x * 30, 250 - x * 30));
    // Drawing has to be finished before the picture is read.
    painter.end();
    EXPECT_EQ(FrameSampler::differenceHash(top), 0xFF00000000000000u);
}

TEST(EncodeJPEG, LowersTheQualityOnceThenGivesUp)
{
    QImage noise(640, 640, QImage::Format_RGB32);
    // A fixed seed and arithmetic that wraps at 32 bits give the same noise on every run. The
    // shift leaves 24 bits, one byte for each colour.
    std::uint32_t state = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, state >> 8);
        }
    // The limit is far above any size this picture can reach, so the first quality is accepted and
    // its size becomes the measure for the next step.
    const auto at70 = FrameSampler::encodeJPEG(noise, 100'000'000);
    ASSERT_TRUE(at70);
    // One byte less than the first result rules out the first quality and forces the lower one.
    const auto at40 = FrameSampler::encodeJPEG(noise, at70->size() - 1);
    ASSERT_TRUE(at40);
    EXPECT_LT(at40->size(), at70->size());
    // One byte less than the second result: there is no third quality to try, so nothing comes
    // back.
    EXPECT_FALSE(FrameSampler::encodeJPEG(noise, at40->size() - 1));
}

} // namespace

namespace {

// The picture a decoder opened for this one frame alone gives, as the sampler asks for it.
QImage pictureOpenedFor(const QString& path, std::int64_t atMs)
{
    // These settings have to match the sampler's own, or the byte comparison below would fail for
    // reasons that have nothing to do with sharing a decoder. MediaTime takes a value and its
    // scale, so the tolerance is 250/1000 of a second either way.
    auto generator = media::ImageGenerator::make(media::Asset::make(QUrl::fromLocalFile(path)));
    generator->setAppliesPreferredTrackTransform(true);
    generator->setMaximumSize(QSizeF(640, 640));
    generator->setRequestedTimeTolerance(media::MediaTime(250, 1000), media::MediaTime(250, 1000));
    // The lock lets the callback arrive on another thread while this one polls for the picture.
    std::mutex mutex;
    std::optional<QImage> made;
    generator->generateImage(media::MediaTime(atMs, 1000), [&](QImage image, media::MediaTime, std::exception_ptr) {
        std::lock_guard lock(mutex);
        made = std::move(image);
    });
    EXPECT_TRUE(runtime::test::runUntil([&] {
        std::lock_guard lock(mutex);
        return made.has_value();
    }));
    std::lock_guard lock(mutex);
    return made.value_or(QImage());
}

} // namespace

// One decoder serves a whole sampling with the very pictures a decoder opened for each
// frame gives: key frames inside each window (seeking forward to them) and key frames
// far apart (decoding on to the time) alike. The file is let go when the job ends.
TEST_F(Sampling, OneDecoderSamplesTheTakeWithThePicturesOfOneOpenedPerFrame)
{
    // Without the comparison of neighbours no time is skipped, so both runs have the full list of
    // frames to compare.
    FrameSampler::Rules every = FrameSampler::Rules::standard();
    every.nearDuplicateBits.reset();
    // At 30 frames a second, a distance of 30 puts a key frame into every two-second step, while
    // 100 lets them lie up to 3.3 seconds apart, so some steps have none to seek to.
    for (const int keyEvery : {30, 100}) {
        SCOPED_TRACE(keyEvery);
        const QString path = video(QStringLiteral("keys-%1.mp4").arg(keyEvery), "testsrc2=size=960x540:rate=30", 9.5,
                                   {"rotate=PI*t/3"}, keyEvery);
        const auto frames = sample(path, every);
        ASSERT_EQ(times(frames), (std::vector<std::int64_t>{0, 2000, 4000, 6000, 8000}));
        // The decoder may close the file a little after the task has ended, so this waits for the
        // count to reach zero instead of checking once.
        EXPECT_TRUE(runtime::test::runUntil([&] { return runtime::test::openFilesOn(path.toStdString()) == 0; }))
            << "the decoder outlived the job";
        // Both sides go through the same encoder with the same limit, so equal pictures give equal
        // bytes and no pixel tolerance is needed.
        for (const auto& frame : frames)
            EXPECT_EQ(frame.jpeg, FrameSampler::encodeJPEG(pictureOpenedFor(path, frame.atMs), every.maximumJPEGBytes))
                << frame.atMs;
    }
}
