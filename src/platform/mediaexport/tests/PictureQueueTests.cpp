// The pictures' way to the encoder: order, the window, stopping. Whole exports through
// it are read back frame by frame in ExportSessionTests.

#include "platform/mediaexport/PictureQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace mediaexport::detail {
namespace {

// A picture that says which frame it is.
FramePtr picture(std::int64_t index)
{
    FramePtr frame(av_frame_alloc());
    frame->pts = index;
    return frame;
}

TEST(PictureQueue, handsOutInFrameOrderWhateverOrderTheyCameIn)
{
    // One picture; exactly a window's worth; a window and one more (which must wait for
    // the first to go); several windows from two producers racing each other.
    struct Case {
        const char* name;
        std::int64_t count;
        int producers;
    };
    const Case cases[] = {{"one", 1, 1}, {"a window", 6, 1}, {"a window and one", 7, 1}, {"racing", 40, 2}};
    for (const Case& c : cases) {
        PictureQueue queue(6);
        std::vector<std::thread> producers;
        for (int p = 0; p < c.producers; ++p) {
            producers.emplace_back([&, p] {
                // Within each window, the later frames first.
                for (std::int64_t base = 0; base < c.count; base += 6)
                    for (std::int64_t i = std::min(base + 5, c.count - 1); i >= base; --i)
                        if (i % c.producers == p)
                            ASSERT_TRUE(queue.push(i, picture(i)));
            });
        }
        for (std::int64_t i = 0; i < c.count; ++i) {
            const FramePtr next = queue.pop();
            ASSERT_TRUE(next) << c.name << ' ' << i;
            EXPECT_EQ(next->pts, i) << c.name;
        }
        for (auto& producer : producers)
            producer.join();
    }
}

TEST(PictureQueue, aPictureAWindowAheadWaitsForTheEncoderToTakeOne)
{
    PictureQueue queue(3);
    for (std::int64_t i = 1; i < 3; ++i)
        ASSERT_TRUE(queue.push(i, picture(i)));
    std::atomic<bool> pushed{false};
    std::thread ahead([&] {
        EXPECT_TRUE(queue.push(3, picture(3)));
        pushed = true;
    });
    // Frame 0 is still missing: 3 is a window past it and stays out.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(pushed.load());
    ASSERT_TRUE(queue.push(0, picture(0)));
    EXPECT_EQ(queue.pop()->pts, 0);
    ahead.join();
    EXPECT_TRUE(pushed.load());
    for (std::int64_t i = 1; i <= 3; ++i)
        EXPECT_EQ(queue.pop()->pts, i);
}

TEST(PictureQueue, stoppingEndsEveryWaitAndHandsOutNothingMore)
{
    PictureQueue queue(2);
    ASSERT_TRUE(queue.push(0, picture(0)));
    ASSERT_TRUE(queue.push(1, picture(1)));
    std::atomic<int> ended{0};
    std::thread blockedPush([&] {
        EXPECT_FALSE(queue.push(2, picture(2)));
        ++ended;
    });
    PictureQueue empty(2);
    std::thread blockedPop([&] {
        EXPECT_FALSE(empty.pop());
        ++ended;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.stop();
    empty.stop();
    blockedPush.join();
    blockedPop.join();
    EXPECT_EQ(ended.load(), 2);
    // What was waiting stays unhanded: the encoder stops at once.
    EXPECT_FALSE(queue.pop());
    EXPECT_FALSE(queue.push(0, picture(0)));
}

} // namespace
} // namespace mediaexport::detail
