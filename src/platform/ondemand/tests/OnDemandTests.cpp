// The stubs of the FFmpeg group in a program that links FFmpeg only through them: nothing
// of it is mapped until its first call, each first call reaches its function with every
// argument as passed (integers, pointers, doubles, structures by value), first calls from
// several threads at once all arrive, and a group whose object or function is missing
// ends the process as the dynamic loader would.

#include "platform/ondemand/OnDemand.h"

#include <QFile>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/rational.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool ffmpegIsMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavutil.so");
}

} // namespace

#ifdef TOVO_ONDEMAND_STUBS

// One test, in this order: what runs before the group's first call must come first.
TEST(OnDemandTest, TheGroupLoadsOnItsFirstCallAndEveryArgumentArrives)
{
    EXPECT_FALSE(ffmpegIsMapped());
    EXPECT_FALSE(ondemand::isLoaded("ffmpeg"));

    // Each of these is the function's first call, so each goes through the resolver.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ(av_strerror(AVERROR(EINVAL), text, sizeof text), 0); // int, pointer, size
    EXPECT_STREQ(text, "Invalid argument");
    EXPECT_TRUE(ffmpegIsMapped());
    EXPECT_TRUE(ondemand::isLoaded("ffmpeg"));

    const AVRational half = av_d2q(0.5, 1000); // a double in a vector register
    EXPECT_EQ(half.num, 1);
    EXPECT_EQ(half.den, 2);
    // Two structures by value and an enumeration after a 64-bit integer.
    EXPECT_EQ(av_rescale_q_rnd(90'001, AVRational{1, 90'000}, AVRational{1, 1000}, AV_ROUND_UP), 1001);
    EXPECT_EQ(av_rescale_q(90'000, AVRational{1, 90'000}, AVRational{1, 1000}), 1000);
    int num = 0;
    int den = 0;
    EXPECT_EQ(av_reduce(&num, &den, 6, 8, 100), 1); // pointers, then 64-bit integers
    EXPECT_EQ(num, 3);
    EXPECT_EQ(den, 4);
    // A later call jumps straight there.
    EXPECT_EQ(av_rescale_q(45'000, AVRational{1, 90'000}, AVRational{1, 1000}), 500);
}

TEST(OnDemandTest, FirstCallsFromSeveralThreadsAtOnceAllArrive)
{
    std::atomic<int> ready = 0;
    std::atomic<int> right = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([&, thread] {
            ++ready;
            while (ready.load() < 8) {
            }
            // av_rescale has not been called before in this program.
            if (av_rescale(thread + 1, 1000, 10) == (thread + 1) * 100)
                ++right;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(right.load(), 8);
}

TEST(OnDemandTest, AMissingObjectOrFunctionEndsTheProcessAsTheLoaderWould)
{
    static const char* const missingObject[] = {"libtovo-no-such-library.so.1", nullptr};
    static const char* const realObject[] = {"libavutil.so.57", nullptr};
    static const char* const functions[] = {"tovo_no_such_function", nullptr};
    static void* slots[1] = {};
    struct Case {
        const char* name;
        const char* const* sonames;
        const char* says;
    };
    for (const Case& c : {Case{"tovo-missing-object", missingObject, "cannot load a shared library it needs"},
                          Case{"tovo-missing-function", realObject, "lacks a function: tovo_no_such_function"}}) {
        const ondemand::Group group{c.name, c.sonames, functions, slots, 1};
        EXPECT_EXIT(tovo_ondemand_resolve(&group, 0), ::testing::ExitedWithCode(127), c.says) << c.name;
    }
}

#else

TEST(OnDemandTest, WithoutTheStubsTheLibrariesAreLinkedAsUsual)
{
    EXPECT_TRUE(ffmpegIsMapped());
    EXPECT_FALSE(ondemand::isLoaded("ffmpeg"));
}

#endif
