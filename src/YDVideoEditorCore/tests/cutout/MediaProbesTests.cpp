// Thumbnails and waveforms of generated footage.
#include "YDVideoEditorCore/cutout/ThumbnailProvider.h"
#include "YDVideoEditorCore/cutout/Waveform.h"

#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/BackgroundExecutor.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <future>

using namespace YDVideoEditorCore;

namespace {

const QUuid kClipA = QUuid::fromString(QStringLiteral("{51c0a9a4-0001-4b1f-9d1e-2f54d6a00001}"));
const QUuid kClipB = QUuid::fromString(QStringLiteral("{51c0a9a4-0002-4b1f-9d1e-2f54d6a00002}"));

class MediaProbesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        using media::testing::writeTestMedia;
        // 4 s of numbered frames at 30 per second, a key frame every 12, and 2 s of tone.
        writeTestMedia(path("numbered.mp4"), {.width = 320, .height = 180, .frameCount = 120, .frameNumberBars = true,
                                              .audioSeconds = 2});
        writeTestMedia(path("square.mp4"), {.width = 96, .height = 96, .frameCount = 30});
        writeTestMedia(path("turned.mp4"),
                       {.width = 320, .height = 180, .frameCount = 30, .displayTransform = media::AffineTransform(0, 1, -1, 0, 180, 0)});
        writeTestMedia(path("voice.m4a"), {.frameCount = 0, .audioSeconds = 1});
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const char* name) { return dir_->filePath(QString::fromLatin1(name)); }
    static std::shared_ptr<media::Asset> asset(const char* name) { return media::Asset::make(QUrl::fromLocalFile(path(name))); }

    static std::optional<QImage> thumbnail(const std::shared_ptr<ThumbnailProvider>& provider, const QUuid& source,
                                           std::shared_ptr<media::Asset> asset, double time)
    {
        return runtime::test::runTask([=] { return provider->thumbnail(source, asset, time); });
    }

    inline static QTemporaryDir* dir_ = nullptr;
};

TEST_F(MediaProbesTest, ThumbnailsAreOnePictureABucketFromNearItsMiddle)
{
    auto provider = ThumbnailProvider::create(0.5, 160, 600);
    auto numbered = asset("numbered.mp4");
    // Two requests inside bucket 2 at once: one generation at 1.25 s serves both.
    auto first = runtime::spawnOnMain([=] { return provider->thumbnail(kClipA, numbered, 1.1); });
    auto second = runtime::spawnOnMain([=] { return provider->thumbnail(kClipA, numbered, 1.4); });
    const auto a = runtime::test::runUntilDone(first);
    const auto b = runtime::test::runUntilDone(second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->cacheKey(), b->cacheKey());
    EXPECT_EQ(a->size(), QSize(160, 90));
    const int shown = media::testing::readFrameNumber(*a);
    EXPECT_GE(shown, 30); // within half a bucket of 1.25 s
    EXPECT_LE(shown, 45);

    // Before the start: bucket 0, around 0.25 s.
    const auto early = thumbnail(provider, kClipA, numbered, -3);
    ASSERT_TRUE(early);
    EXPECT_LE(media::testing::readFrameNumber(*early), 15);
    // A later request of the bucket is a cache hit.
    EXPECT_EQ(thumbnail(provider, kClipA, numbered, 1.0)->cacheKey(), a->cacheKey());
    EXPECT_FALSE(thumbnail(provider, kClipA, numbered, qQNaN()));
}

// A flash of two white pictures at 2 s, each a key frame to the encoder: no bucket shows
// it, since none has its middle on it; the pictures around it are what the take shows.
TEST_F(MediaProbesTest, AThumbnailIsThePictureAtItsTimeNotAFlashNearIt)
{
    const QString flash = path("flash.mp4");
    ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i",
                                         "testsrc2=size=160x90:rate=30:duration=4,"
                                         "drawbox=c=white:t=fill:enable='between(n,60,61)'",
                                         "-c:v", "libx264", "-pix_fmt", "yuv420p", flash}),
              QString());
    const auto white = [](const QImage& picture) {
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        int bright = 0;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                bright += grey.constScanLine(y)[x] > 240;
        return bright * 2 > grey.width() * grey.height();
    };
    auto provider = ThumbnailProvider::create(0.5, 160, 600);
    auto take = asset("flash.mp4");
    for (double time = 0.1; time < 4; time += 0.25) {
        const auto picture = thumbnail(provider, kClipA, take, time);
        ASSERT_TRUE(picture) << time;
        EXPECT_FALSE(white(*picture)) << "white at " << time;
    }
}

TEST_F(MediaProbesTest, ThumbnailsAreEvictedInTheOrderTheyWereStored)
{
    auto provider = ThumbnailProvider::create(0.5, 160, 2);
    auto numbered = asset("numbered.mp4");
    const auto zero = thumbnail(provider, kClipA, numbered, 0.1);
    const auto one = thumbnail(provider, kClipA, numbered, 0.6);
    // Asked again just before the third is stored: still the first out.
    EXPECT_EQ(thumbnail(provider, kClipA, numbered, 0.2)->cacheKey(), zero->cacheKey());
    thumbnail(provider, kClipA, numbered, 1.1);
    EXPECT_EQ(thumbnail(provider, kClipA, numbered, 0.6)->cacheKey(), one->cacheKey());
    EXPECT_NE(thumbnail(provider, kClipA, numbered, 0.1)->cacheKey(), zero->cacheKey());
}

TEST_F(MediaProbesTest, ThumbnailsFollowTheSourcesAssetFitTheSizeAndFailWithoutVideo)
{
    auto provider = ThumbnailProvider::create(0.5, 160, 600);
    const auto numbered = asset("numbered.mp4");
    const auto first = thumbnail(provider, kClipA, numbered, 0);
    EXPECT_EQ(first->size(), QSize(160, 90));
    // Another asset of the source (its proxy) is read for pictures not made yet; the
    // cached one stays.
    EXPECT_EQ(thumbnail(provider, kClipA, asset("square.mp4"), 0.6)->size(), QSize(96, 96));
    EXPECT_EQ(thumbnail(provider, kClipA, numbered, 0.1)->cacheKey(), first->cacheKey());
    EXPECT_EQ(thumbnail(provider, kClipB, asset("square.mp4"), 0.6)->size(), QSize(96, 96)); // never enlarged
    // Upright, as the display matrix turns it.
    EXPECT_EQ(thumbnail(provider, QUuid::createUuid(), asset("turned.mp4"), 0.5)->size(), QSize(90, 160));

    const QUuid silent = QUuid::createUuid();
    EXPECT_FALSE(thumbnail(provider, silent, asset("voice.m4a"), 0.2));
    EXPECT_FALSE(thumbnail(provider, silent, asset("voice.m4a"), 0.2)); // tried again, nothing cached
    EXPECT_FALSE(thumbnail(provider, QUuid::createUuid(), asset("missing.mp4"), 0.2));
}

// Both low-priority pool threads held by blocking jobs until released, so requests
// queue behind them in a known order.
class HeldBackgroundPool {
public:
    HeldBackgroundPool()
    {
        const std::shared_future<void> wait = release_.get_future().share();
        for (int i = 0; i < 2; ++i)
            runtime::backgroundExecutor()->enqueue([this, wait] {
                ++holding_;
                wait.wait();
            });
        runtime::test::runUntil([this] { return holding_.load() == 2; });
    }
    ~HeldBackgroundPool() { release(); }
    void release()
    {
        if (!released_)
            release_.set_value();
        released_ = true;
    }

private:
    std::promise<void> release_;
    std::atomic<int> holding_{0};
    bool released_ = false;
};

TEST_F(MediaProbesTest, AClosedEditorsThumbnailsAreNotDecodedAndKeepNoOneWaiting)
{
    auto provider = ThumbnailProvider::create(0.5, 160, 600);
    const auto numbered = asset("numbered.mp4");
    HeldBackgroundPool pool;
    std::vector<runtime::TaskHandle<std::optional<QImage>>> asked;
    for (int bucket = 0; bucket < 8; ++bucket)
        asked.push_back(runtime::spawnOnMain([=] { return provider->thumbnail(kClipA, numbered, bucket * 0.5); }));
    // Answered on the provider's worker after every request above reached its generator.
    EXPECT_FALSE(thumbnail(provider, kClipA, numbered, qQNaN()));

    // The editor closes: its tiles' tasks are cancelled and the provider stopped; the
    // tasks hold the provider, so dropping it alone would stop nothing.
    for (const auto& task : asked)
        task.cancel();
    provider->stop();
    EXPECT_FALSE(thumbnail(provider, kClipA, numbered, 0.1)); // refused once stopped
    provider.reset();
    pool.release();
    int decoded = 0;
    for (const auto& task : asked) {
        ASSERT_TRUE(runtime::test::runUntil([&] { return task.isFinished(); }));
        try {
            decoded += task.get().has_value();
        } catch (const std::exception&) {
        }
    }
    EXPECT_EQ(decoded, 0);
    // The next editor's pictures are made.
    EXPECT_TRUE(thumbnail(ThumbnailProvider::create(0.5, 160, 600), kClipA, numbered, 0.1));
}

// Tiles scrolled away while their editor stays open: a picture every asker of which was
// cancelled is not decoded; one another tile still waits for is, for both; and a tile
// scrolled back, asking again after its cancel, gets its picture.
TEST_F(MediaProbesTest, ACancelledTilesPictureIsNotDecodedUnlessAnotherStillWaitsOrItIsAskedAgain)
{
    auto provider = ThumbnailProvider::create(0.5, 160, 600);
    const auto numbered = asset("numbered.mp4");
    HeldBackgroundPool pool;
    const auto ask = [&](double time) { return runtime::spawnOnMain([=] { return provider->thumbnail(kClipA, numbered, time); }); };
    std::vector<runtime::TaskHandle<std::optional<QImage>>> alone;
    for (int bucket = 0; bucket < 6; ++bucket)
        alone.push_back(ask(bucket * 0.5));
    auto sharedLeft = ask(3.1);
    auto sharedStays = ask(3.2);
    // Answered on the provider's worker after every request above reached it.
    EXPECT_FALSE(thumbnail(provider, kClipA, numbered, qQNaN()));

    for (int bucket = 0; bucket < 4; ++bucket)
        alone[std::size_t(bucket)].cancel();
    sharedLeft.cancel();
    EXPECT_FALSE(thumbnail(provider, kClipA, numbered, qQNaN())); // after the cancels reached the worker
    auto askedAgain = ask(0.6); // bucket 1, scrolled back
    EXPECT_FALSE(thumbnail(provider, kClipA, numbered, qQNaN()));
    pool.release();

    const auto frameOf = [](runtime::TaskHandle<std::optional<QImage>>& task) -> int {
        EXPECT_TRUE(runtime::test::runUntil([&] { return task.isFinished(); }));
        try {
            const auto picture = task.get();
            return picture ? media::testing::readFrameNumber(*picture) : -1;
        } catch (const std::exception&) {
            return -1;
        }
    };
    std::vector<int> frames;
    for (auto& task : alone)
        frames.push_back(frameOf(task));
    // Buckets 0 to 3 cancelled: no picture; 4 and 5 shown at their middles (2.25 s, 2.75 s).
    EXPECT_EQ(frames, (std::vector<int>{-1, -1, -1, -1, 67, 82}));
    EXPECT_EQ(frameOf(sharedStays), 97) << "a picture another tile waits for was dropped";
    EXPECT_EQ(frameOf(sharedLeft), 97);
    EXPECT_EQ(frameOf(askedAgain), 22) << "a tile asked again after its cancel is left blank";
}

TEST(WaveformPeaks, PeaksAreTheLargestMagnitudeOfEachStretch)
{
    EXPECT_EQ(PeakReducer::samplesPerPeak(50), 160);
    EXPECT_EQ(PeakReducer::samplesPerPeak(30), 266);
    EXPECT_EQ(PeakReducer::samplesPerPeak(60), 133);
    EXPECT_EQ(PeakReducer::samplesPerPeak(8001), 1);
    EXPECT_EQ(PeakReducer::samplesPerPeak(0), 1);

    // 1.01 s at 8 kHz and 50 per second: 51 peaks, the last of 80 samples. Stretches
    // run across buffers.
    PeakReducer reducer(160);
    std::vector<float> peaks;
    std::vector<std::int16_t> quiet(8000, 0);
    quiet[5] = -32768;
    quiet[200] = 16384;
    reducer.add(std::span(quiet).first(100), peaks);
    reducer.add(std::span(quiet).subspan(100), peaks);
    std::vector<std::int16_t> tail(80, -100);
    reducer.add(tail, peaks);
    reducer.finish(peaks);
    ASSERT_EQ(peaks.size(), 51u);
    EXPECT_EQ(peaks[0], 1.0f);
    EXPECT_FLOAT_EQ(peaks[1], 16384.0f / 32767.0f);
    EXPECT_EQ(peaks[2], 0.0f);
    EXPECT_FLOAT_EQ(peaks[50], 100.0f / 32767.0f);
}

TEST(WaveformSlices, SlicesCoverTheSpanAsAViewOfThePeaks)
{
    Waveform waveform{50, std::vector<float>(100, 0.5f)};
    const auto one = waveform.slice(1.25, 1.26);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.data(), waveform.peaks.data() + 62);
    EXPECT_TRUE(waveform.slice(10, 5).empty());
    const auto beyond = waveform.slice(3, 4);
    EXPECT_TRUE(beyond.empty());
    EXPECT_EQ(beyond.data(), waveform.peaks.data() + 100);
    EXPECT_EQ(waveform.slice(-1, 0.5).size(), 25u);
    EXPECT_TRUE(waveform.slice(qQNaN(), 1).empty());
    EXPECT_TRUE(waveform.slice(0, qInf()).empty());
}

TEST_F(MediaProbesTest, WaveformsAreReadOnceAndKept)
{
    auto sampler = WaveformSampler::create(50);
    auto numbered = asset("numbered.mp4");
    auto first = runtime::spawnOnMain([=] { return sampler->cachedWaveform(kClipA, numbered); });
    auto second = runtime::spawnOnMain([=] { return sampler->cachedWaveform(kClipA, numbered); });
    const Waveform a = runtime::test::runUntilDone(first);
    const Waveform b = runtime::test::runUntilDone(second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.samplesPerSecond, 50);
    // Two seconds of a tone at half scale, through AAC.
    EXPECT_NEAR(static_cast<double>(a.peaks.size()), 100, 3);
    // Every 20 ms holds a crest of the tone (the encoder overshoots here and there).
    std::vector<float> middle(a.peaks.begin() + 10, a.peaks.begin() + 90);
    for (const float peak : middle)
        EXPECT_TRUE(peak > 0.4f && peak <= 1.0f) << peak;
    std::nth_element(middle.begin(), middle.begin() + 40, middle.end());
    EXPECT_NEAR(middle[40], 0.5, 0.06);
    // Answered from the cache, even with another asset.
    EXPECT_EQ(runtime::test::runTask([=] { return sampler->cachedWaveform(kClipA, asset("voice.m4a")); }), a);

    // Without audio: the requested rate and no peaks.
    const Waveform silent = runtime::test::runTask([=] { return WaveformSampler::waveform(asset("square.mp4"), 30); });
    EXPECT_EQ(silent, (Waveform{30, {}}));
    // A file that cannot be read fails, and is tried again on the next call.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_ANY_THROW(runtime::test::runTask([=] { return sampler->cachedWaveform(kClipB, asset("missing.mp4")); }));
}

// A beep at 2 s of the take, its sound starting late, early or jumping in its times: the
// waveform's first loud peak stands for where the take plays it.
TEST_F(MediaProbesTest, AWaveformLaysTheSoundOutOnItsTimeline)
{
    constexpr double beep = 2.0;
    constexpr int perSecond = 50;
    for (const auto& layout : media::testing::soundLayouts()) {
        SCOPED_TRACE(layout.name);
        const QString take = dir_->filePath(QStringLiteral("laid-out.") + layout.extension);
        ASSERT_EQ(media::testing::writeBeepTake(take, layout, beep), QString());
        const double heard = media::testing::firstLoudSound(take);
        ASSERT_NEAR(heard, beep, 0.025);
        const Waveform waveform = runtime::test::runTask(
            [=] { return WaveformSampler::waveform(media::Asset::make(QUrl::fromLocalFile(take)), perSecond); });
        const auto loud = std::find_if(waveform.peaks.begin(), waveform.peaks.end(), [](float peak) { return peak > 0.3f; });
        ASSERT_NE(loud, waveform.peaks.end());
        // The peak whose 20 ms hold the beep's start.
        EXPECT_NEAR(double(loud - waveform.peaks.begin()) / perSecond, heard, 1.0 / perSecond);
    }
}

} // namespace
