#include "YDVideoEditorCore/render/renderer/MixLimiter.h"

#include "platform/audio/CafReader.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <string>

using namespace YDVideoEditorCore;
using namespace std::chrono_literals;

namespace {

// A stereo tone in chunks; optionally holds its first read until released.
class ToneChunks final : public AudioChunks {
public:
    ToneChunks(std::int64_t frames, bool blocks) : left_(frames), blocks_(blocks) {}
    ~ToneChunks() override { release(); }

    int channels() const override { return 2; }
    std::optional<AudioChunk> read(int maxFrames) override
    {
        {
            std::unique_lock lock(mutex_);
            while (blocks_)
                wake_.wait(lock);
        }
        if (left_ <= 0)
            return std::nullopt;
        const auto frames = static_cast<std::size_t>(std::min<std::int64_t>(left_, maxFrames));
        left_ -= static_cast<std::int64_t>(frames);
        return AudioChunk(2, std::vector<float>(frames, 0.5f));
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        blocks_ = false;
        wake_.notify_all();
    }

private:
    std::int64_t left_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool blocks_;
};

class MixLimiterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::shared_ptr<Mix> makeMix(std::int64_t frames, bool blocks = false)
    {
        auto chunks = std::make_unique<ToneChunks>(frames, blocks);
        decoder = chunks.get();
        return std::make_shared<Mix>(std::move(chunks), CleanedFile::create(path(), 2, CleanedFile::none),
                                     PeakLimiter(2, 1.0f), clock);
    }
    QString path() const { return dir.filePath("mix.caf"); }

    // Turns the loop and the manual clock in 100 ms steps until the task ends.
    template <typename T>
    double secondsUntilDone(const runtime::TaskHandle<T>& handle, double limit)
    {
        double elapsed = 0;
        runtime::test::drainEvents();
        while (!handle.isFinished() && elapsed < limit) {
            clock->advance(100ms);
            elapsed += 0.1;
            runtime::test::drainEvents();
        }
        return elapsed;
    }

    QTemporaryDir dir;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    ToneChunks* decoder = nullptr;
};

} // namespace

TEST_F(MixLimiterTest, WritesEveryFrameThroughTheLimiterAndReportsFromItsOwnThread)
{
    constexpr std::int64_t frames = 150'000; // three chunks, the last a short one
    auto mix = makeMix(frames);
    std::mutex mutex;
    std::vector<double> reported;
    std::set<std::string> threads;
    runtime::test::runTask([&, mix]() {
        return MixLimiter::render(10s, mix,
                                  [&](double m) {
                                      char name[32] = {};
                                      pthread_getname_np(pthread_self(), name, sizeof name);
                                      std::lock_guard lock(mutex);
                                      reported.push_back(m);
                                      threads.insert(name);
                                  },
                                  100'000);
    }, 120s); // 150,000 frames through the limiter in a Debug sanitizer build
    audio::CafReader reader(path());
    EXPECT_EQ(reader.length(), frames); // the limiter's delay is flushed at the end
    EXPECT_EQ(reader.channels(), 2);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_DOUBLE_EQ(reported[0], 65536.0 / 100'000);
    EXPECT_DOUBLE_EQ(reported[1], 1.0); // capped at 1
    EXPECT_EQ(threads, std::set<std::string>{"MixLimiter"});
    EXPECT_EQ(clock->pendingCount(), 0u); // the watchdog ended with the mix
}

TEST_F(MixLimiterTest, ADecoderThatDeliversNothingStallsBetweenTenAndElevenSeconds)
{
    auto mix = makeMix(48'000, /*blocks*/ true);
    auto handle = runtime::spawnOnMain([mix]() { return MixLimiter::render(10s, mix, {}, 48'000); });
    const double elapsed = secondsUntilDone(handle, 20);
    EXPECT_GT(elapsed, 10.0);
    EXPECT_LE(elapsed, 11.05);
    EXPECT_THROW(handle.get(), MixLimiter::Stalled);
    EXPECT_TRUE(mix->isGivenUp.load());
    decoder->release(); // the thread stops at its next chunk
}

TEST_F(MixLimiterTest, ChunksThatKeepComingKeepTheMixAlive)
{
    auto mix = makeMix(48'000, /*blocks*/ true);
    auto handle = runtime::spawnOnMain([mix]() { return MixLimiter::render(10s, mix, {}, 48'000); });
    for (int second = 0; second < 30; ++second) {
        clock->advance(1s);
        mix->setLastChunk(clock->now()); // as a chunk written now would
        runtime::test::drainEvents();
    }
    EXPECT_FALSE(handle.isFinished());
    decoder->release();
    runtime::test::runUntilDone(handle);
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(MixLimiterTest, CancellingTheCallerEndsTheRenderAtOnce)
{
    auto mix = makeMix(48'000, /*blocks*/ true);
    auto handle = runtime::spawnOnMain([mix]() { return MixLimiter::render(10s, mix, {}, 48'000); });
    runtime::test::drainEvents();
    handle.cancel();
    runtime::test::drainEvents();
    ASSERT_TRUE(handle.isFinished()); // without waiting for the blocked thread
    EXPECT_THROW(handle.get(), runtime::CancellationError);
    EXPECT_TRUE(mix->isGivenUp.load());
    decoder->release();
}

namespace {

// Threads of this process named "MixLimiter".
int mixThreads()
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "MixLimiter")
            ++count;
    }
    return count;
}

} // namespace

TEST_F(MixLimiterTest, AMixGivenUpWhileItsDecoderIsHeldEndsWithItsThread)
{
    // Threads of mixes of the tests before end once their decoders let go.
    ASSERT_TRUE(runtime::test::runUntil([] { return mixThreads() == 0; }, 10s));
    std::weak_ptr<Mix> watched;
    {
        auto mix = makeMix(48'000, /*blocks*/ true);
        watched = mix;
        auto handle = runtime::spawnOnMain([mix]() { return MixLimiter::render(10s, mix, {}, 48'000); });
        runtime::test::drainEvents();
        EXPECT_EQ(mixThreads(), 1);
        handle.cancel();
        runtime::test::drainEvents();
        ASSERT_TRUE(handle.isFinished());
    }
    runtime::test::drainEvents();
    // The thread holds the mix while its decoder is held up...
    EXPECT_FALSE(watched.expired());
    decoder->release();
    // ...and the mix and its thread end together once it lets go.
    EXPECT_TRUE(runtime::test::runUntil([&] { return watched.expired() && mixThreads() == 0; }, 10s));
}
