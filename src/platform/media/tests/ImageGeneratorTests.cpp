/*
 * Exercises still pictures taken from a movie: which frame a requested time yields, at what thread
 * priority it is decoded, how queued requests are cancelled, and how long a decoder stays open.
 * The fixture writes small movies once for the suite, and the tests recognise a picture by the
 * frame number drawn into it as bars. Completions arrive on the decoding thread, so results cross
 * back through a mutex or atomics while the test thread waits in runUntil. One test goes below the
 * generator and drives a VideoTrackReader directly, because it needs the count of decoded frames.
 */
#include "platform/media/ImageGenerator.h"

#include "platform/media/MediaError.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/OpenFiles.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <future>
#include <mutex>

#include <sys/resource.h>
#include <unistd.h>

namespace media {
namespace {

// What one completion delivered. A default one, with a null image and no error, stands for a
// request that was not answered in time.
struct Generated {
    QImage image;
    MediaTime actual;
    std::exception_ptr error;
};

// Turns the asynchronous request into a blocking call: the completion fills an optional under the
// mutex, and the wait ends once it holds a value, be it a picture or a failure.
Generated generate(ImageGenerator& generator, MediaTime time)
{
    std::mutex mutex;
    std::optional<Generated> result;
    generator.generateImage(time, [&](QImage image, MediaTime actual, std::exception_ptr error) {
        std::lock_guard lock(mutex);
        result = Generated{std::move(image), actual, error};
    });
    EXPECT_TRUE(runtime::test::runUntil([&] {
        std::lock_guard lock(mutex);
        return result.has_value();
    }));
    std::lock_guard lock(mutex);
    // If the wait gave up, the expectation above has already failed the test, and the empty value
    // keeps this read valid.
    return result.value_or(Generated{});
}

class ImageGeneratorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        // Numbered frames at 30 per second, a key frame every 12 (0.4 s).
        testing::writeTestMedia(dir_->filePath(QStringLiteral("numbered.mp4")),
                                {.width = 320, .height = 180, .frameCount = 90, .frameNumberBars = true});
        // The matrix maps (x, y) to (180 - y, x), so the 320x180 picture stands upright as 180x320
        // with its corner at the origin.
        testing::writeTestMedia(dir_->filePath(QStringLiteral("turned.mp4")),
                                {.width = 320, .height = 180, .frameCount = 10,
                                 .displayTransform = AffineTransform(0, 1, -1, 0, 180, 0)});
        // No frames, only sound: the input for the request that has no picture to give.
        testing::writeTestMedia(dir_->filePath(QStringLiteral("tone.m4a")), {.frameCount = 0, .audioSeconds = 0.5});
    }
    static void TearDownTestSuite() { delete dir_; }
    static std::shared_ptr<Asset> asset(const char* name)
    {
        return Asset::make(QUrl::fromLocalFile(dir_->filePath(QString::fromLatin1(name))));
    }
    inline static QTemporaryDir* dir_ = nullptr;
};

TEST_F(ImageGeneratorTest, ExactTimesGiveTheFrameShownThenAndTolerancesAKeyFrameNearIt)
{
    auto exact = ImageGenerator::make(asset("numbered.mp4"));
    const Generated shown = generate(*exact, MediaTime::fromSeconds(1.25));
    ASSERT_FALSE(shown.error);
    // 1.25 s x 30 = 37.5: frame 37 is on screen from 1.233 s until frame 38 starts at 1.267 s.
    EXPECT_EQ(testing::readFrameNumber(shown.image), 37);
    EXPECT_EQ(shown.actual, MediaTime(37, 30));

    auto near = ImageGenerator::make(asset("numbered.mp4"));
    // 150/600 is 0.25 s each way, a window of 1.0 to 1.5 s. Key frames fall at 0.8, 1.2 and 1.6 s,
    // so just one lies inside.
    near->setRequestedTimeTolerance(MediaTime(150, 600), MediaTime(150, 600));
    const Generated close = generate(*near, MediaTime::fromSeconds(1.25));
    // The key frame at 1.2 s (frame 36) lies in the window: taken as it is.
    EXPECT_EQ(testing::readFrameNumber(close.image), 36);
}

// Decoding in the background gives the same picture, decoded at the lowest priority;
// a generator left as it is decodes at the caller's.
TEST_F(ImageGeneratorTest, DecodingInTheBackgroundGivesTheSamePictureAtTheLowestPriority)
{
    // Linux keeps a nice value per thread, so asking with the thread's own id reads the calling
    // thread and not the whole process.
    const auto priority = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        auto generator = ImageGenerator::make(asset("numbered.mp4"));
        generator->setDecodesInBackground(background);
        // Outside the nice range of -20 to 19, so it can only mean that no completion has run yet.
        std::atomic<int> decodedAt{-100};
        std::atomic<int> number{-1};
        generator->generateImage(MediaTime::fromSeconds(1.25), [&](QImage image, MediaTime, std::exception_ptr) {
            // The completion runs where the picture was decoded.
            number = testing::readFrameNumber(image);
            // Stored last, since the wait below watches this value: once it changes, the frame
            // number is already there.
            decodedAt = priority();
        });
        ASSERT_TRUE(runtime::test::runUntil([&] { return decodedAt != -100; }));
        EXPECT_EQ(number, 37);
        // 19 is the weakest nice value. Otherwise priority() is evaluated here, on the requesting
        // thread, for comparison.
        EXPECT_EQ(decodedAt, background ? 19 : priority());
    }
}

// Requests waiting when cancelWaiting() is called fail without a picture; the one being
// decoded and those made later are answered as usual. The first completion holds the
// generator's serial executor while the others queue.
TEST_F(ImageGeneratorTest, CancellingTheWaitingRequestsFailsThemAndLeavesLaterOnesAlone)
{
    auto generator = ImageGenerator::make(asset("numbered.mp4"));
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> decoding{false};
    std::mutex mutex;
    std::vector<std::pair<int, bool>> answers; // request, cancelled
    const auto answer = [&](int request) {
        // The request number is captured by value because the parameter is gone once answer()
        // returns; the mutex and the list outlive the wait and are captured by reference.
        return [&, request](QImage image, MediaTime, std::exception_ptr error) {
            bool cancelled = false;
            try {
                if (error)
                    std::rethrow_exception(error);
            } catch (const runtime::CancellationError&) {
                cancelled = true;
            } catch (...) {
            }
            // Holds both ways: a cancelled request brings no picture, and a request that failed
            // for another reason is caught here too, as its image would be null without a
            // cancellation.
            EXPECT_EQ(image.isNull(), cancelled) << request;
            std::lock_guard lock(mutex);
            answers.emplace_back(request, cancelled);
        };
    };
    generator->generateImage(MediaTime::fromSeconds(0.5), [&, first = answer(0)](QImage image, MediaTime t, std::exception_ptr e) {
        decoding = true;
        released.wait();
        first(std::move(image), t, e);
    });
    // Request 0 must have left the queue before cancelWaiting(), or it could be cancelled with the
    // others.
    ASSERT_TRUE(runtime::test::runUntil([&] { return decoding.load(); }));
    generator->generateImage(MediaTime::fromSeconds(1.0), answer(1));
    generator->generateImage(MediaTime::fromSeconds(1.5), answer(2));
    generator->cancelWaiting();
    // Queued while request 0 still blocks the executor, which shows that the cancellation covers
    // what was waiting at the call and not what joins the same queue afterwards.
    generator->generateImage(MediaTime::fromSeconds(2.0), answer(3));
    release.set_value();
    ASSERT_TRUE(runtime::test::runUntil([&] {
        std::lock_guard lock(mutex);
        return answers.size() == 4;
    }));
    // The comparison covers order as well: cancelled requests are answered in their turn, after 0
    // and before 3.
    const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, true}, {2, true}, {3, false}};
    EXPECT_EQ(answers, expected);
}

// One request at a time through a file in time order, each answered before the next is
// made: a decoder kept open serves them all with the pictures a decoder opened for each
// gives, and closes once the generator is gone.
TEST_F(ImageGeneratorTest, AKeptDecoderServesOneRequestAtATimeAndClosesWithTheGenerator)
{
    const QString path = dir_->filePath(QStringLiteral("numbered.mp4"));
    const std::vector<double> times{0.1, 0.7, 1.25, 2.0, 2.9};
    for (const bool near : {false, true}) {
        SCOPED_TRACE(near ? "within a tolerance" : "exact");
        std::vector<int> shown[2];
        for (const bool keeps : {false, true}) {
            auto generator = ImageGenerator::make(asset("numbered.mp4"));
            if (near)
                generator->setRequestedTimeTolerance(MediaTime(150, 600), MediaTime(150, 600));
            generator->setKeepsDecoderOpen(keeps);
            for (const double seconds : times) {
                const Generated made = generate(*generator, MediaTime::fromSeconds(seconds));
                ASSERT_FALSE(made.error);
                shown[keeps].push_back(testing::readFrameNumber(made.image));
            }
            EXPECT_EQ(generator->decoderOpenCount(), keeps ? 1 : std::int64_t(times.size()));
            if (!keeps) {
                // Checked at once, without waiting: the decoder must have let go of the file by
                // the time the answer is seen.
                EXPECT_EQ(runtime::test::openFilesOn(path.toStdString()), 0) << "a decoder stayed open between requests";
                continue;
            }
            EXPECT_GE(runtime::test::openFilesOn(path.toStdString()), 1) << "the kept decoder holds the file";
            generator.reset();
            // Polled, because the file may be closed a little after reset() returns.
            EXPECT_TRUE(runtime::test::runUntil([&] { return runtime::test::openFilesOn(path.toStdString()) == 0; }))
                << "still open after the generator";
        }
        EXPECT_EQ(shown[1], shown[0]);
        if (!near)
            EXPECT_EQ(shown[0], (std::vector<int>{3, 21, 37, 60, 87}));
    }
}

TEST_F(ImageGeneratorTest, FrameNearDecodesOnlyTheKeyFrameInsideTheWindow)
{
    const auto tracks = runtime::test::runTask([] { return asset("numbered.mp4")->loadTracks(MediaType::video); });
    VideoTrackReader reader(*tracks.at(0));
    // Puts the decoder at the start of the file, so the count taken next excludes opening and the
    // first frame.
    reader.frameAt(MediaTime::zero());
    const auto before = reader.decodedFrameCount();
    // 2.35 s: the key frame at 2.4 s is inside ±0.25 s; decoding on from 0 would take 70.
    const auto frame = reader.frameNear(MediaTime::fromSeconds(2.35), MediaTime(150, 600), MediaTime(150, 600));
    ASSERT_TRUE(frame);
    // The window is 2.10 to 2.60 s, and 72/30 is the key frame at 2.4 s.
    EXPECT_EQ(frame->presentationTime, MediaTime(72, 30));
    EXPECT_LE(reader.decodedFrameCount() - before, 3);
    // A frame handed out already inside the next window serves it without decoding.
    const auto decoded = reader.decodedFrameCount();
    const auto again = reader.frameNear(MediaTime::fromSeconds(2.55), MediaTime(150, 600), MediaTime(150, 600));
    ASSERT_TRUE(again);
    // The window is now 2.30 to 2.80 s. The frame at 2.4 s still fits, so it is returned again
    // although 2.55 s was asked for.
    EXPECT_EQ(again->presentationTime, MediaTime(72, 30));
    EXPECT_EQ(reader.decodedFrameCount(), decoded);
    // No key frame inside a narrow window: the exact frame.
    const auto exact = reader.frameNear(MediaTime::fromSeconds(2.6), MediaTime(6, 600), MediaTime(6, 600));
    ASSERT_TRUE(exact);
    // 6/600 is 0.01 s, and the nearest key frames are at 2.4 and 2.8 s, so 2.6 x 30 = frame 78 is
    // decoded.
    EXPECT_EQ(exact->presentationTime, MediaTime(78, 30));
}

TEST_F(ImageGeneratorTest, PicturesFitTheMaximumSizeUprightAndFailWithoutVideo)
{
    auto turned = ImageGenerator::make(asset("turned.mp4"));
    turned->setAppliesPreferredTrackTransform(true);
    turned->setMaximumSize(QSizeF(100, 100));
    const Generated upright = generate(*turned, MediaTime::zero());
    // The upright 180x320 is scaled by 100/320: the height becomes 100 and the width 56.25,
    // rounded to 56.
    EXPECT_EQ(upright.image.size(), QSize(56, 100));

    auto sound = ImageGenerator::make(asset("tone.m4a"));
    const Generated none = generate(*sound, MediaTime::zero());
    EXPECT_TRUE(none.image.isNull());
    EXPECT_THROW(std::rethrow_exception(none.error), MediaError);
}

} // namespace
} // namespace media
