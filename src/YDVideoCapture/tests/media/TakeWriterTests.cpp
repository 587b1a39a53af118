// A take written from synthetic buffers, on the output executor as the live session
// writes it: where it starts and ends for each way the stop comes, the 2.0 s wait for a
// last frame, frames of another size, the turn, the file's owner-only mode, the
// failures that delete the file, and a disk that fills mid-take, which keeps the whole
// fragments.
#include "YDVideoCapture/takes/TakeWriter.h"

#include "platform/capture/testing/SyntheticDevices.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/FullDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <future>

#include <sys/stat.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace YDVideoCapture {
namespace {

using media::MediaTime;
using namespace std::chrono_literals;

constexpr std::int64_t kSecond = 1'000'000'000;
// Frames are stamped from 500 s on the capture clock, 30 a second.
constexpr std::int64_t kBase = 500 * kSecond;
constexpr std::int64_t kFrame = kSecond / 30;

capture::CameraFrame frame(std::int64_t time, QSize size = {64, 36}, std::int64_t duration = kFrame)
{
    return {capture::plainPicture(capture::PixelFormat::nv12, size, 120), time, duration, 1};
}

capture::AudioBuffer sound(std::int64_t time, int frames = 480)
{
    return {std::make_shared<std::vector<float>>(static_cast<std::size_t>(frames), 0.2f), 1, 48000, time};
}

MediaTime at(std::int64_t nanoseconds) { return MediaTime(nanoseconds, 1'000'000'000); }

// One writer on a serial executor of its own, driven from the test thread.
class WriterFixture {
public:
    // The take is `name` in a folder of its own, or in `directory` when one is given.
    explicit WriterFixture(double angle = 0, const QString& name = QStringLiteral("take-01.mov"),
                           const QString& directory = {})
        : queue_(runtime::SerialExecutor::create("test.output")), clock_(std::make_shared<runtime::ManualClock>())
    {
        done_ = done.get_future().share();
        url = QUrl::fromLocalFile(directory.isEmpty() ? folder.filePath(name) : QDir(directory).filePath(name));
        const TakeRecipe recipe = TakeRecipe::make({.codec = CaptureCodec::h264, .width = 64, .height = 36, .frameRate = 30},
                                                   TakeAudioSettings{.sampleRate = 48000, .channels = 1}, angle);
        run([&] {
            writer = std::make_shared<TakeWriter>(url, recipe, queue_, clock_);
            writer->onFinish = [this](TakeOutcome outcome) { done.set_value(std::move(outcome)); };
            writer->onFirstVideoFrame = [this](const capture::CameraFrame& first) { firstSeen = first.time; };
        });
    }
    ~WriterFixture()
    {
        run([&] { writer.reset(); });
    }

    void run(const std::function<void()>& work)
    {
        std::promise<void> ran;
        queue_->enqueue([&] {
            work();
            ran.set_value();
        });
        ran.get_future().wait();
    }
    void start(std::int64_t from) { run([&] { writer->start(at(from)); }); }
    void video(std::int64_t time, QSize size = {64, 36}) { run([&] { writer->appendVideo(frame(time, size)); }); }
    void audio(std::int64_t time) { run([&] { writer->appendAudio(sound(time)); }); }
    // Frames from `from` to `to` (exclusive), a frame length apart, with their sound.
    void frames(std::int64_t from, std::int64_t to)
    {
        for (std::int64_t t = from; t < to; t += kFrame) {
            audio(t);
            // These tests are about where a take ends, not about the frames a busy
            // encoder drops: each frame waits until the encoder has room for it.
            waitForRoom();
            video(t);
        }
    }
    void waitForRoom()
    {
        const auto until = std::chrono::steady_clock::now() + 30s;
        bool room = false;
        while (!room && std::chrono::steady_clock::now() < until) {
            run([&] { room = writer->isOver() || writer->takesPictures(); });
            if (!room)
                std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(room) << "the encoder took no picture for 30 s";
    }
    void end(std::int64_t time) { run([&] { writer->end(at(time)); }); }
    TakeOutcome outcome()
    {
        EXPECT_EQ(done_.wait_for(30s), std::future_status::ready);
        return done_.get();
    }
    bool finished() { return done_.wait_for(0s) == std::future_status::ready; }
    void advance(std::chrono::nanoseconds by)
    {
        clock_->advance(by);
        run([] {}); // the wait's work item runs on the queue
    }

    QTemporaryDir folder;
    QUrl url;
    std::shared_ptr<TakeWriter> writer;
    std::optional<std::int64_t> firstSeen;

private:
    std::shared_ptr<runtime::SerialExecutor> queue_;
    std::shared_ptr<runtime::ManualClock> clock_;
    std::promise<TakeOutcome> done;
    std::shared_future<TakeOutcome> done_;
};

CaptureTakeResult result(const TakeOutcome& outcome)
{
    if (const auto* error = std::get_if<CaptureError>(&outcome))
        ADD_FAILURE() << error->what();
    return std::get<CaptureTakeResult>(outcome);
}

TEST(TakeWriter, WhereATakeEndsForEachKindOfStop)
{
    const struct {
        const char* name;
        // The stop time, and the first frame that comes at or after it.
        std::int64_t stop;
        std::int64_t late;
        double duration;
    } cases[] = {
        {"a frame within one frame length ends it there", kBase + 30 * kFrame, kBase + 30 * kFrame + kFrame / 2,
         (30.5 * kFrame) / 1e9},
        {"a frame three frame lengths late ends it at the stop", kBase + 30 * kFrame, kBase + 33 * kFrame,
         (30.0 * kFrame) / 1e9},
    };
    for (const auto& c : cases) {
        WriterFixture take;
        take.start(kBase - 5 * kFrame);
        // Earlier than the start: never the first frame.
        take.video(kBase - 6 * kFrame);
        take.frames(kBase, kBase + 30 * kFrame);
        take.end(c.stop);
        take.video(c.late);
        const CaptureTakeResult made = result(take.outcome());
        EXPECT_EQ(take.firstSeen, kBase) << c.name;
        EXPECT_NEAR(made.duration, c.duration, 1e-6) << c.name;
        EXPECT_EQ(made.size, QSizeF(64, 36)) << c.name;
        EXPECT_TRUE(QFileInfo::exists(made.url.toLocalFile())) << c.name;
        // A take is the user's own, like the rest of the profile, whatever the umask.
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(made.url.toLocalFile()).constData(), &status), 0) << c.name;
        EXPECT_EQ(status.st_mode & 0777, 0600u) << c.name;
    }
}

TEST(TakeWriter, WithoutALaterFrameItEndsTwoSecondsOnAtTheLastFramesEnd)
{
    WriterFixture take;
    take.start(kBase);
    take.frames(kBase, kBase + 20 * kFrame);
    take.end(kBase + 25 * kFrame);
    take.advance(1900ms);
    EXPECT_FALSE(take.finished());
    take.advance(200ms);
    const CaptureTakeResult made = result(take.outcome());
    // The last frame keeps its full length.
    EXPECT_NEAR(made.duration, 20.0 * kFrame / 1e9, 1e-6);
    // A second stop changes nothing.
    take.end(kBase + 3 * kFrame);

    const QStringList streams = media::testing::probeFile(made.url.toLocalFile(), QStringLiteral("stream=codec_type,duration"));
    ASSERT_EQ(streams.size(), 2);
    EXPECT_NEAR(streams[0].split(u',').value(1).toDouble(), made.duration, 1.0 / 30);
}

TEST(TakeWriter, ATakeWithoutPicturesFailsAndLeavesNoFile)
{
    const struct {
        const char* name;
        std::function<void(WriterFixture&)> script;
    } cases[] = {
        {"stopped at its first frame",
         [](WriterFixture& take) {
             take.frames(kBase, kBase + 3 * kFrame);
             take.end(kBase);
         }},
        {"no frame within 2 s of the stop",
         [](WriterFixture& take) {
             take.audio(kBase);
             take.end(kBase + kFrame);
             take.advance(2s);
         }},
    };
    for (const auto& c : cases) {
        WriterFixture take;
        take.start(kBase);
        c.script(take);
        const TakeOutcome outcome = take.outcome();
        ASSERT_TRUE(std::holds_alternative<CaptureError>(outcome)) << c.name;
        EXPECT_EQ(std::get<CaptureError>(outcome), CaptureError::recordingFailed(QStringLiteral("the camera sent no picture")))
            << c.name;
        EXPECT_FALSE(QFileInfo::exists(take.url.toLocalFile())) << c.name;
    }
}

TEST(TakeWriter, FramesOfAnotherSizeAreDroppedAndTheTakeGoesOn)
{
    WriterFixture take;
    take.start(kBase);
    take.frames(kBase, kBase + 10 * kFrame);
    take.video(kBase + 10 * kFrame, {32, 18});
    take.frames(kBase + 11 * kFrame, kBase + 20 * kFrame);
    take.end(kBase + 20 * kFrame);
    take.advance(2s);
    const CaptureTakeResult made = result(take.outcome());
    EXPECT_NEAR(made.duration, 20.0 * kFrame / 1e9, 1e-6);
    const QStringList frames = media::testing::probeFile(made.url.toLocalFile(), QStringLiteral("stream=nb_read_frames"),
                                                         {QStringLiteral("-count_frames"), QStringLiteral("-select_streams"),
                                                          QStringLiteral("v")});
    // The odd one is left out (and the encoder may have been too busy for one or two more).
    EXPECT_LE(frames.value(0).toInt(), 19);
    EXPECT_GE(frames.value(0).toInt(), 15);
}

TEST(TakeWriter, AQuarterTurnStandsThePictureUpright)
{
    WriterFixture take(90);
    take.start(kBase);
    take.frames(kBase, kBase + 10 * kFrame);
    take.end(kBase + 10 * kFrame);
    take.video(kBase + 10 * kFrame);
    const CaptureTakeResult made = result(take.outcome());
    EXPECT_EQ(made.size, QSizeF(36, 64));
    EXPECT_TRUE(media::testing::probeFile(made.url.toLocalFile(), QStringLiteral("stream_side_data=rotation"))
                    .contains(QStringLiteral("-90")));
}

// A take whose disk runs out of room, by the file-size limit or on a small volume:
// frames come until the writer gives up, at most 30 s of them.
struct FullDiskCase {
    const char* name;
    qint64 room;
    // The length of what is kept; none when the take fails.
    std::optional<double> kept;
};

void recordUntilTheDiskIsFull(const FullDiskCase& c, bool onSmallVolume)
{
    std::optional<runtime::test::SmallVolume> volume;
    if (onSmallVolume)
        volume.emplace(c.room);
    WriterFixture take(0, QStringLiteral("take-01.mov"), volume ? volume->path() : QString());
    std::optional<runtime::test::FileSizeLimit> limit;
    if (!onSmallVolume)
        limit.emplace(static_cast<rlim_t>(c.room));
    take.start(kBase);
    for (std::int64_t t = kBase; t < kBase + 30 * kSecond && !take.finished(); t += kFrame) {
        take.audio(t);
        // A writer whose file failed has no room ever again: the frame given to it then
        // is the one that ends the take.
        bool room = false;
        for (int tries = 0; tries < 300 && !room; ++tries) {
            take.run([&] { room = take.writer->isOver() || take.writer->takesPictures(); });
            if (!room)
                std::this_thread::sleep_for(1ms);
        }
        take.video(t);
    }
    const TakeOutcome outcome = take.outcome();
    limit.reset();
    bool ranOut = false;
    take.run([&] { ranOut = take.writer->ranOutOfRoom(); });
    EXPECT_TRUE(ranOut) << c.name;
    const QString path = take.url.toLocalFile();
    if (!c.kept) {
        ASSERT_TRUE(std::holds_alternative<CaptureError>(outcome)) << c.name;
        EXPECT_EQ(std::get<CaptureError>(outcome), CaptureError::recordingFailed(CaptureError::diskFullText())) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.name;
        return;
    }
    const CaptureTakeResult made = result(outcome);
    EXPECT_NEAR(made.duration, *c.kept, 1.0 / 30) << c.name;
    EXPECT_EQ(made.size, QSizeF(64, 36)) << c.name;
    EXPECT_LE(QFileInfo(path).size(), c.room) << c.name;
    // The file holds just the whole fragments, and stays the user's own.
    const QStringList streams = media::testing::probeFile(path, QStringLiteral("stream=codec_type,duration"));
    ASSERT_EQ(streams.size(), 2) << c.name;
    EXPECT_NEAR(streams[0].split(u',').value(1).toDouble(), made.duration, 1.0 / 30) << c.name;
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << c.name;
    EXPECT_EQ(status.st_mode & 0777, 0600u) << c.name;
}

// A second of this take is some 25 KB, nearly all of it sound, and fragments are 10 s:
// 400 KB holds the first fragment and not the second, 100 KB not even the first.
const FullDiskCase kFullDisks[] = {
    {"room for one fragment", 400 * 1024, 10.0},
    {"room for none", 100 * 1024, std::nullopt},
};

TEST(TakeWriter, AFileThatMayGrowNoFurtherKeepsTheWholeFragments)
{
    for (const auto& c : kFullDisks)
        recordUntilTheDiskIsFull(c, false);
}

TEST(TakeWriter, AFullVolumeKeepsTheWholeFragments)
{
    if (const runtime::test::SmallVolume probe(4096); !probe.reason().isEmpty())
        GTEST_SKIP() << probe.reason().toStdString();
    for (const auto& c : kFullDisks)
        recordUntilTheDiskIsFull(c, true);
}

TEST(TakeWriter, StartingTwiceOrWhereNoFileCanBeMadeIsRefused)
{
    WriterFixture take;
    take.start(kBase);
    take.run([&] {
        try {
            take.writer->start(at(kBase));
            ADD_FAILURE() << "started twice";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.code, CaptureError::Code::alreadyRecording);
        }
    });
    WriterFixture nowhere(0, QStringLiteral("missing/take-01.mov"));
    nowhere.run([&] {
        try {
            nowhere.writer->start(at(kBase));
            ADD_FAILURE() << "a file was made where there is no folder";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.code, CaptureError::Code::recordingFailed);
            EXPECT_FALSE(error.text.isEmpty());
        }
    });
}

} // namespace
} // namespace YDVideoCapture
