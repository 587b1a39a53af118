/*
 * Runs the cleaner from end to end on real files. The fixture writes a noisy voice, start()
 * requests a variant without waiting and clean() waits for its file. The tests then judge the
 * result by its samples, by the progress values the caller saw and by the file names left in the
 * cleaner's directory. Since a finished file is reused for the same variant, tests that need a
 * fresh run must ask for a variant not yet finished in their own temporary directory.
 */
#include "YDVideoEditorCore/audio/AudioCleaner.h"
#include "YDVideoEditorCore/audio/LoudnessMeter.h"
#include "YDVideoEditorCore/audio/NoiseFloorMeter.h"
#include "YDVideoEditorCore/report/AudioCleanerError.h"

#include "platform/audio/CafReader.h"
#include "platform/audio/testing/TestAudio.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <mutex>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace YDVideoEditorCore;
using YDVideoEditModel::LevelTarget;
using runtime::Task;
using runtime::TaskHandle;

namespace {

constexpr int rate = 48000;
const QUuid kCleanerSource = QUuid::fromString(QStringLiteral("{0b7e1f1c-0000-4000-8000-00000000c1ea}"));

const AudioCleanupSettings kFull{1.0, true, true, LevelTarget::natural};

// Progress values as a caller sees them, from any thread.
struct Progress {
    std::mutex mutex;
    std::vector<double> values;
    // The returned function keeps a pointer to this object, so a Progress must outlive the job
    // that reports to it. The tests read the values without the lock, once the job has ended.
    std::function<void(double)> callback()
    {
        return [this](double p) {
            std::lock_guard lock(mutex);
            values.push_back(p);
        };
    }
};

class AudioCleanerTest : public ::testing::Test {
protected:
    // Gives each test its own directory and eight seconds of audio, which is 384,000 frames. The
    // length expectations below are derived from the size of noisy_.
    void SetUp() override
    {
        cleaner_ = AudioCleaner::create(dir_.filePath("CleanAudio"));
        // A voice under room noise, about 8 dB quieter than the natural target.
        voice_ = audio::testing::voice(rate * 8, rate, 0.5);
        const auto noise = audio::testing::roomNoise(rate * 8, rate, 0.015);
        noisy_ = voice_;
        for (std::size_t i = 0; i < noisy_.size(); ++i)
            noisy_[i] += noise[i];
        audio::testing::writeTestAudio(dir_.filePath("noisy.wav"), {.channels = {noisy_}});
    }

    std::shared_ptr<media::Asset> asset(const QString& name)
    {
        return media::Asset::make(QUrl::fromLocalFile(dir_.filePath(name)));
    }

    // Returns at once with a handle, which lets a test start several callers or cancel one midway.
    // The task holds its own reference to the cleaner and so does not depend on the fixture's
    // pointer.
    TaskHandle<QUrl> start(std::shared_ptr<media::Asset> source, AudioVariant variant,
                           std::function<void(double)> progress = {})
    {
        auto cleaner = cleaner_;
        return runtime::spawnOnMain([cleaner, source, variant, progress]() {
            return cleaner->clean(source, variant, progress);
        });
    }

    // Waits up to 60 seconds for the result. Errors of the job are thrown from here, so the
    // refusal test can catch them around this call.
    QUrl clean(std::shared_ptr<media::Asset> source, AudioVariant variant, std::function<void(double)> progress = {})
    {
        return runtime::test::runUntilDone(start(source, variant, progress), std::chrono::seconds(60));
    }

    // Sorted by name, so the result can be compared with a whole list. Temporary files of running
    // jobs are listed too.
    QStringList files() const
    {
        return QDir(cleaner_->directory()).entryList(QDir::Files, QDir::Name);
    }

    // Waits until no job of the cleaner leaves a temporary file behind.
    bool settled()
    {
        // A cancelled caller may get its exception before the job has removed its temporary file,
        // so the directory has to be polled. False means that a temporary file was still there
        // after 30 seconds.
        return runtime::test::runUntil([&] { return files().filter(QStringLiteral(".partial.caf")).isEmpty(); },
                                       std::chrono::seconds(30));
    }

    // Reads the first channel in full, which is enough for the mono sources used here.
    static std::vector<float> samples(const QUrl& url)
    {
        audio::CafReader reader(url.toLocalFile());
        return reader.read(reader.length()).at(0);
    }

    QTemporaryDir dir_;
    std::shared_ptr<AudioCleaner> cleaner_;
    std::vector<float> voice_;
    std::vector<float> noisy_;
};

// Dereferences the measurement without a check, so pass audio long and loud enough to be measured,
// never an empty vector.
double loudnessOf(const std::vector<float>& samples)
{
    auto meter = LoudnessMeter::make(1, rate);
    meter->add({samples});
    return *meter->integrated();
}

// How far the background sits under the speech, in dB.
double floorUnderSpeech(const std::vector<float>& samples)
{
    NoiseFloorMeter meter(1, rate);
    meter.add({samples});
    const double loudness = loudnessOf(samples);
    // A larger result means a cleaner recording: speech at -16 with the floor at -60 gives 44. The
    // meter takes the loudness as an input, so that has to be measured first.
    return loudness - *meter.floor(loudness);
}

TEST_F(AudioCleanerTest, CleansANoisyVoiceToTheTargetWithTheNoiseFarBelowIt)
{
    EXPECT_TRUE(AudioCleaner::isVoiceIsolationAvailable());
    for (const LevelTarget target : {LevelTarget::natural, LevelTarget::social}) {
        Progress progress;
        AudioCleanupSettings settings = kFull;
        settings.levelTarget = target;
        const QUrl url = clean(asset("noisy.wav"), {kCleanerSource, settings, 1}, progress.callback());
        // The file name follows from the variant alone, so it can be predicted without asking the
        // cleaner.
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), AudioCleaner::fileName({kCleanerSource, settings, 1}));
        const auto cleaned = samples(url);
        // Equal length shows that no pass leaves its latency as extra frames or cuts off the end.
        ASSERT_EQ(cleaned.size(), noisy_.size());
        EXPECT_NEAR(loudnessOf(cleaned), target == LevelTarget::social ? -14 : -16, 0.3);
        // Compared as a distance from the speech, because levelling raises voice and noise
        // together and an absolute floor would not show the gain.
        EXPECT_GT(floorUnderSpeech(cleaned), floorUnderSpeech(noisy_) + 10);
        ASSERT_FALSE(progress.values.empty());
        // A first value of 0.0 also proves a fresh run, as a reused file reports nothing but 1.0.
        // The second target must therefore not be served with the file of the first.
        EXPECT_EQ(progress.values.front(), 0.0);
        EXPECT_EQ(progress.values.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
    }
    EXPECT_EQ(files().filter(QStringLiteral(".partial.caf")).size(), 0);
}

TEST_F(AudioCleanerTest, AFinishedFileIsReusedAndTouched)
{
    const AudioVariant variant{kCleanerSource, {0, true, false, LevelTarget::natural}, 1};
    const QUrl url = clean(asset("noisy.wav"), variant);
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    // Sets access and modification time to 1,000,000 seconds after the epoch, in January 1970. Any
    // later time seen below can then come only from the second request.
    const struct timespec old[2] = {{1'000'000, 0}, {1'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), old, 0), 0);
    Progress progress;
    EXPECT_EQ(clean(asset("noisy.wav"), variant, progress.callback()), url);
    EXPECT_EQ(progress.values, std::vector<double>{1.0});
    // The renewed time matters for trimming, which removes the files with the oldest times first:
    // a file still in use has to move to the back of that queue.
    EXPECT_GT(QFileInfo(url.toLocalFile()).lastModified().toSecsSinceEpoch(), 2'000'000);
    EXPECT_TRUE(runtime::test::runTask([this, variant] { return cleaner_->isCleaned(variant); }));
    // The finished file opens as a track for the composition, as long as its audio.
    const CleanedAudioTrack track = runtime::test::runTask([url] { return CleanedAudioTrack::load(url); });
    // 384,000 frames at 48,000 per second are 8 seconds.
    EXPECT_NEAR(track.timeRange.duration.seconds(), double(noisy_.size()) / rate, 1e-6);
    try {
        media::testing::writeTestMedia(dir_.filePath("silent.mp4"), {.frameCount = 5});
        runtime::test::runTask([&] { return CleanedAudioTrack::load(QUrl::fromLocalFile(dir_.filePath("silent.mp4"))); });
        ADD_FAILURE() << "a file without audio loaded";
    } catch (const AudioCleanerError& error) {
        EXPECT_EQ(error.code(), AudioCleanerError::Code::noAudio);
    }
    EXPECT_FALSE(runtime::test::runTask(
        [this] { return cleaner_->isCleaned({kCleanerSource, AudioCleanupSettings::off(), 3}); }));
}

TEST_F(AudioCleanerTest, CallersOfOneVariantShareOneJob)
{
    const AudioVariant variant{kCleanerSource, kFull, 1};
    Progress first, second;
    auto a = start(asset("noisy.wav"), variant, first.callback());
    auto b = start(asset("noisy.wav"), variant, second.callback());
    const QUrl url = runtime::test::runUntilDone(a, std::chrono::seconds(60));
    EXPECT_EQ(runtime::test::runUntilDone(b, std::chrono::seconds(60)), url);
    // One job: one finished file, and the second caller never saw the job start over.
    EXPECT_EQ(files(), QStringList{QFileInfo(url.toLocalFile()).fileName()});
    // The second caller may join before or after the start is reported. It sees 0.0 once as its
    // first value or not at all; a 0.0 further on would mean that the job had begun again.
    EXPECT_EQ(std::count(second.values.begin(), second.values.end(), 0.0), second.values.front() == 0.0 ? 1 : 0);
    EXPECT_EQ(second.values.back(), 1.0);
}

TEST_F(AudioCleanerTest, ALeavingCallerLeavesTheJobToTheOthersAndTheLastStopsIt)
{
    const AudioVariant variant{kCleanerSource, kFull, 1};
    // Declared ahead of the request because the callback needs the handle to cancel it.
    TaskHandle<QUrl> leaving;
    std::atomic<bool> left{false};
    leaving = start(asset("noisy.wav"), variant, [&](double p) {
        // The exchange lets just one report cancel, even if reports come from several threads.
        if (p >= 0.3 && !left.exchange(true))
            leaving.cancel();
    });
    // Joins the same variant without a callback and must still get a finished file after the other
    // caller has left.
    auto staying = start(asset("noisy.wav"), variant);
    EXPECT_THROW(runtime::test::runUntilDone(leaving, std::chrono::seconds(60)), runtime::CancellationError);
    EXPECT_TRUE(QFileInfo::exists(runtime::test::runUntilDone(staying, std::chrono::seconds(60)).toLocalFile()));

    // Both leave: no finished file, no temporaries, and the next request starts afresh.
    const AudioVariant other{kCleanerSource, {0.5, true, true, LevelTarget::social}, 1};
    TaskHandle<QUrl> first, second;
    std::atomic<bool> gone{false};
    // Shared by both callers: whichever report reaches 30 % first cancels the two together, so
    // nobody is left to keep the job going.
    const auto leaveBoth = [&](double p) {
        if (p >= 0.3 && !gone.exchange(true)) {
            first.cancel();
            second.cancel();
        }
    };
    first = start(asset("noisy.wav"), other, leaveBoth);
    second = start(asset("noisy.wav"), other, leaveBoth);
    EXPECT_THROW(runtime::test::runUntilDone(first, std::chrono::seconds(60)), runtime::CancellationError);
    EXPECT_THROW(runtime::test::runUntilDone(second, std::chrono::seconds(60)), runtime::CancellationError);
    // Both exceptions can arrive before the job has cleaned up, so the directory is looked at only
    // after it has settled.
    ASSERT_TRUE(settled());
    EXPECT_FALSE(files().contains(AudioCleaner::fileName(other)));
    // The same variant must run to its end now, which it could not if the cancelled job were still
    // on record.
    EXPECT_TRUE(QFileInfo::exists(clean(asset("noisy.wav"), other).toLocalFile()));
}

TEST_F(AudioCleanerTest, CancellingInAnyPassLeavesNoFileUnderItsName)
{
    struct Case {
        const char* pass;
        AudioVariant variant;
        double cancelAt;
    };
    // The cancel points choose the pass: 0.3 falls into the first one, 0.82 into levelling, and
    // 0.9 lies beyond the 85 % that belong to the base. The voice and level cases share a variant,
    // so the second is a real run only because the first leaves no finished file.
    const Case cases[] = {
        {"voice", {kCleanerSource, kFull, 1}, 0.3},
        {"plain copy", {kCleanerSource, {0, false, true, LevelTarget::natural}, 1}, 0.3},
        {"level", {kCleanerSource, kFull, 1}, 0.82},
        // The speed pass holds the worker, so the leaving caller's clean-up (which would
        // cancel the job) waits for it: the job finishes, and its file is whole.
        {"speed", {kCleanerSource, kFull, 1.5}, 0.9},
        {"speed without clean-up", {kCleanerSource, AudioCleanupSettings::off(), 2}, 0.3},
    };
    for (const Case& c : cases) {
        TaskHandle<QUrl> handle;
        std::atomic<bool> cancelled{false};
        handle = start(asset("noisy.wav"), c.variant, [&](double p) {
            if (p >= c.cancelAt && !cancelled.exchange(true))
                handle.cancel();
        });
        EXPECT_THROW(runtime::test::runUntilDone(handle, std::chrono::seconds(60)), runtime::CancellationError)
            << c.pass;
        ASSERT_TRUE(settled()) << c.pass;
        const QString name = AudioCleaner::fileName(c.variant);
        // At speed 1 a cancelled job must leave nothing under its final name. For the other speeds
        // the file may exist, but then it must be complete: 384,000 frames at speed 1.5 are
        // 256,000, give or take 2,400.
        if (c.variant.speed == 1) {
            EXPECT_FALSE(files().contains(name)) << c.pass;
        } else if (files().contains(name)) {
            const auto whole = samples(QUrl::fromLocalFile(QDir(cleaner_->directory()).filePath(name)));
            EXPECT_NEAR(double(whole.size()), noisy_.size() / c.variant.speed, rate * 0.05) << c.pass;
        }
    }
}

TEST_F(AudioCleanerTest, SpeedVariantsBuildOnTheirBaseWithoutHoldingUpTheWorker)
{
    const AudioVariant base{kCleanerSource, kFull, 1};
    // Two speeds of one base at once: both wait on the worker for the same base job.
    Progress faster;
    auto twice = start(asset("noisy.wav"), {kCleanerSource, kFull, 2}, faster.callback());
    auto half = start(asset("noisy.wav"), {kCleanerSource, kFull, 0.5});
    const auto twiceSamples = samples(runtime::test::runUntilDone(twice, std::chrono::seconds(60)));
    const auto halfSamples = samples(runtime::test::runUntilDone(half, std::chrono::seconds(60)));
    // Half of 384,000 frames is 192,000, and speed 0.5 gives 768,000. The stretching need not hit
    // the length exactly, so 50 ms of difference is allowed.
    EXPECT_NEAR(double(twiceSamples.size()), noisy_.size() / 2.0, rate * 0.05);
    EXPECT_NEAR(double(halfSamples.size()), noisy_.size() * 2.0, rate * 0.05);
    // The base stays, and asking for it is a reuse.
    EXPECT_TRUE(files().contains(AudioCleaner::fileName(base)));
    Progress reuse;
    clean(asset("noisy.wav"), base, reuse.callback());
    EXPECT_EQ(reuse.values, std::vector<double>{1.0});
    // The base's progress fills 85 %, the speed pass the rest.
    EXPECT_LE(*std::max_element(faster.values.begin(), faster.values.end() - 1), 1.0);
    // Looks for a value strictly between 0.85 and 1, which shows that the speed pass reports while
    // it runs instead of leaping to the end.
    EXPECT_TRUE(std::find_if(faster.values.begin(), faster.values.end(), [](double p) { return p > 0.85 && p < 1; })
                != faster.values.end());

    // Without clean-up the source is decoded directly: no speed-1 file.
    const QUrl plain = clean(asset("noisy.wav"), {kCleanerSource, AudioCleanupSettings::off(), 1.5});
    EXPECT_TRUE(QFileInfo::exists(plain.toLocalFile()));
    EXPECT_FALSE(files().contains(AudioCleaner::fileName({kCleanerSource, AudioCleanupSettings::off(), 1})));
}

TEST_F(AudioCleanerTest, RefusesSourcesThatAreTooLongOrWithoutAudio)
{
    // Two packets far apart: a long file that costs nothing to write.
    const auto longFile = [&](const char* name, double seconds) {
        // The first 1024 frames take about 0.02 s, which is subtracted from the jump so that the
        // second half starts exactly at the given second.
        audio::testing::writeTestAudio(dir_.filePath(QString::fromLatin1(name)),
                                       {.channels = {std::vector<float>(2048, 0.1f)},
                                        .jumpAtFrame = 1024,
                                        .jumpSeconds = seconds - 1024.0 / rate});
    };
    longFile("1300.mkv", 1300);
    longFile("1000.mkv", 1000);
    longFile("7200.mkv", 7200);
    media::testing::writeTestMedia(dir_.filePath("silent.mp4"), {.frameCount = 5});
    struct Case {
        const char* file;
        AudioVariant variant;
        AudioCleanerError::Code code;
    };
    const AudioCleanupSettings off = AudioCleanupSettings::off();
    // Both lengths count. 1300 s at speed 2 would give only 650 s but is refused for its source,
    // while 1000 s at speed 0.8 is refused because it would grow to 1250 s.
    const Case cases[] = {
        {"1300.mkv", {kCleanerSource, kFull, 1}, AudioCleanerError::Code::tooLong},
        {"1300.mkv", {kCleanerSource, off, 2}, AudioCleanerError::Code::tooLong},
        {"1000.mkv", {kCleanerSource, off, 0.8}, AudioCleanerError::Code::tooLong},
        {"7200.mkv", {kCleanerSource, kFull, 1}, AudioCleanerError::Code::tooLong},
        {"silent.mp4", {kCleanerSource, kFull, 1}, AudioCleanerError::Code::noAudio},
        {"silent.mp4", {kCleanerSource, off, 2}, AudioCleanerError::Code::noAudio},
    };
    for (const Case& c : cases) {
        try {
            clean(asset(QString::fromLatin1(c.file)), c.variant);
            ADD_FAILURE() << c.file << " was cleaned";
        } catch (const AudioCleanerError& error) {
            // Another type of exception is not caught here and fails the test as well.
            EXPECT_EQ(error.code(), c.code) << c.file;
        }
    }
    EXPECT_TRUE(files().filter(QStringLiteral(".partial.caf")).isEmpty());
}

TEST_F(AudioCleanerTest, EmptyAndShortSourcesAreCleanedAsTheyAre)
{
    audio::testing::writeTestAudio(dir_.filePath("empty.wav"), {.channels = {std::vector<float>()}});
    audio::testing::writeTestAudio(dir_.filePath("short.wav"), {.channels = {std::vector<float>(noisy_.begin(), noisy_.begin() + 1000)}});
    // No samples at all: an empty file; nothing to measure, so levelling is skipped.
    Progress progress;
    const QUrl empty = clean(asset("empty.wav"), {kCleanerSource, kFull, 1}, progress.callback());
    EXPECT_TRUE(samples(empty).empty());
    // Without frames there are no steps in between, so the caller sees just the start and the end.
    EXPECT_EQ(progress.values, (std::vector<double>{0.0, 1.0}));
    // Under one render block.
    const QUuid other = QUuid::createUuid();
    // Needs a source id of its own: files are found by variant and not by path, so with the shared
    // id this request would get the empty file finished above.
    EXPECT_EQ(samples(clean(asset("short.wav"), {other, kFull, 1})).size(), 1000u);
}

// Sets or clears a file's immutable flag; false where the file system or the process
// cannot.
bool setImmutable(const QString& path, bool immutable)
{
    // The flags are read first and written back with one bit changed, so other attributes of the
    // file survive. While the bit is set the file cannot be deleted or given new times.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Sparse files: large on paper, nothing on disk.
void makeCacheFile(const QString& path, std::int64_t size, std::int64_t age)
{
    // Returns nothing because the ASSERT macros need a void function; a failure ends this helper
    // but not the calling test.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
    file.close();
    // The times are set after closing, so that writing the file cannot renew them afterwards.
    const std::int64_t when = QDateTime::currentSecsSinceEpoch() - age;
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

TEST_F(AudioCleanerTest, AFileTheTrimCannotDeleteStillCountsAgainstTheLimit)
{
    QDir().mkpath(cleaner_->directory());
    const QDir cache(cleaner_->directory());
    makeCacheFile(cache.filePath("stuck.caf"), 600'000'000, 400);
    makeCacheFile(cache.filePath("older.caf"), 300'000'000, 300);
    makeCacheFile(cache.filePath("old.caf"), 300'000'000, 200);
    makeCacheFile(cache.filePath("newer.caf"), 300'000'000, 100);
    // Comes after the files have been given their ages, since the times of an immutable file can
    // no longer be set.
    if (!setImmutable(cache.filePath("stuck.caf"), true))
        GTEST_SKIP() << "files cannot be made undeletable here";
    // Any finished job will do here, as finishing one sets off the trim.
    clean(asset("noisy.wav"), {kCleanerSource, {0, true, false, LevelTarget::natural}, 1});
    // Cleared before the checks, because the temporary directory could not be removed with an
    // immutable file in it.
    setImmutable(cache.filePath("stuck.caf"), false);
    // 1.5 GB: the stuck file stays and is still counted, so two more go to reach 0.9 GB.
    const QStringList left = files();
    EXPECT_TRUE(left.contains("stuck.caf"));
    // If the stuck file were taken off the sum although it is still there, 1.5 GB would drop to
    // 0.9 GB at once and both of these files would stay.
    EXPECT_FALSE(left.contains("older.caf"));
    EXPECT_FALSE(left.contains("old.caf"));
    EXPECT_TRUE(left.contains("newer.caf"));
}

TEST_F(AudioCleanerTest, TheCacheIsTrimmedOldestFirstSparingTheNewFile)
{
    QDir().mkpath(cleaner_->directory());
    const auto make = [&](const QString& name, std::int64_t size, std::int64_t age) {
        makeCacheFile(QDir(cleaner_->directory()).filePath(name), size, age);
    };
    // 1.5 GB: the two oldest go, which leaves 0.9 GB and the new file.
    make("oldest.caf", 300'000'000, 400);
    make("older.caf", 300'000'000, 300);
    make("old.caf", 500'000'000, 200);
    make("newer.caf", 400'000'000, 100);
    // This file and the text file are the oldest and largest, yet they are neither removed nor
    // counted. Counted, they would bring the sum to 3.3 GB and cost the two newer files as well.
    make("running.partial.caf", 900'000'000, 500);
    make("notes.txt", 900'000'000, 500);
    clean(asset("noisy.wav"), {kCleanerSource, {0, true, false, LevelTarget::natural}, 1});
    const QStringList left = files();
    EXPECT_FALSE(left.contains("oldest.caf"));
    EXPECT_FALSE(left.contains("older.caf"));
    EXPECT_TRUE(left.contains("old.caf"));
    EXPECT_TRUE(left.contains("newer.caf"));
    EXPECT_TRUE(left.contains("running.partial.caf"));
    EXPECT_TRUE(left.contains("notes.txt"));
    EXPECT_TRUE(left.contains(AudioCleaner::fileName({kCleanerSource, {0, true, false, LevelTarget::natural}, 1})));
}

} // namespace
