// The cutout run and maker on generated footage with the deterministic fake segmenter;
// mask movies are read back through the media layer frame by frame.
#include "YDVideoEditorCore/cutout/CutoutMaker.h"
#include "YDVideoEditorCore/cutout/PersonFrames.h"
#include "YDVideoEditorCore/testing/FakeCutoutSegmenter.h"

#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <mutex>

using namespace YDVideoEditorCore;
using YDVideoEditorCore::testing::FakeCutoutSegmenterFactory;
using YDVideoEditorCore::testing::ScriptedCutoutConditions;
using Kind = CutoutProgress::Kind;

namespace {

const QUuid kTalk = QUuid::fromString(QStringLiteral("{9b0e4f0e-0001-4e8e-8a43-6d1f6f1d0001}"));
const QUuid kFilm = QUuid::fromString(QStringLiteral("{9b0e4f0e-0002-4e8e-8a43-6d1f6f1d0002}"));

// Progress values in the order they arrived, from any thread.
struct ProgressLog {
    std::mutex mutex;
    std::vector<CutoutProgress> values;
    CutoutMaker::Progress callback()
    {
        return [this](const CutoutProgress& value) {
            std::lock_guard lock(mutex);
            values.push_back(value);
        };
    }
    std::vector<CutoutProgress> taken()
    {
        std::lock_guard lock(mutex);
        return values;
    }
};

// One mask movie read back: its grey levels at the left and right of every frame.
struct MaskFrame {
    double time;
    int left;
    int right;
    int top;
    int bottom;
};

std::vector<MaskFrame> readMasks(const QUrl& url, QSize* size = nullptr, double* duration = nullptr)
{
    auto asset = media::Asset::make(url);
    const auto tracks = runtime::test::runTask([asset] { return asset->loadTracks(media::MediaType::video); });
    EXPECT_EQ(tracks.size(), 1u);
    if (tracks.empty())
        return {};
    if (size)
        *size = tracks[0]->naturalSize.toSize();
    if (duration)
        *duration = tracks[0]->timeRange.duration.seconds();
    EXPECT_EQ(tracks[0]->preferredTransform, media::AffineTransform());
    media::VideoTrackReader reader(*tracks[0]);
    std::vector<MaskFrame> frames;
    auto frame = reader.frameAt(media::MediaTime::zero());
    while (frame) {
        const QImage& image = frame->image;
        const int w = image.width(), h = image.height();
        frames.push_back({frame->presentationTime.seconds(), qBlue(image.pixel(w / 8, h / 2)),
                          qBlue(image.pixel(w * 7 / 8, h / 2)), qBlue(image.pixel(w / 2, h / 8)),
                          qBlue(image.pixel(w / 2, h * 7 / 8))});
        if (!frame->endTime.isNumeric())
            break;
        auto next = reader.frameAt(frame->endTime);
        if (!next || next->presentationTime <= frame->presentationTime)
            break;
        frame = std::move(next);
    }
    return frames;
}

class CutoutMakerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        footage_ = new QTemporaryDir();
        using media::testing::writeTestMedia;
        writeTestMedia(footagePath("talk.mp4"), {.frameCount = 195});                  // 6.5 s at 30
        writeTestMedia(footagePath("fast.mp4"), {.frameCount = 150, .frameRate = 60}); // 2.5 s at 60
        writeTestMedia(footagePath("film.mp4"), {.frameCount = 60, .frameRate = 24});  // 2.5 s at 24
        writeTestMedia(footagePath("portrait.mp4"),
                       {.frameCount = 15, .displayTransform = media::AffineTransform(0, 1, -1, 0, 90, 0)});
        writeTestMedia(footagePath("voice.m4a"), {.frameCount = 0, .audioSeconds = 1});
    }
    static void TearDownTestSuite()
    {
        delete footage_;
        footage_ = nullptr;
    }
    static QString footagePath(const char* name) { return footage_->filePath(QString::fromLatin1(name)); }
    static std::shared_ptr<media::Asset> footage(const char* name)
    {
        return media::Asset::make(QUrl::fromLocalFile(footagePath(name)));
    }

    void SetUp() override
    {
        factory_ = std::make_shared<FakeCutoutSegmenterFactory>();
        conditions_ = std::make_shared<ScriptedCutoutConditions>();
        clock_ = std::make_shared<runtime::ManualClock>();
        maker_ = CutoutMaker::create(folderURL(), factory_, conditions_, clock_);
    }

    QUrl folderURL() const { return QUrl::fromLocalFile(folder_.filePath(QStringLiteral("Cutouts"))); }
    QStringList folderFiles() const
    {
        return QDir(folderURL().toLocalFile()).entryList(QDir::Files, QDir::Name);
    }

    // Runs a task to its end, moving the manual clock on whenever the task sleeps on it.
    template <typename T>
    T drive(const runtime::TaskHandle<T>& handle)
    {
        while (!handle.isFinished()) {
            const bool settled = runtime::test::runUntil(
                [&] { return handle.isFinished() || clock_->pendingCount() > 0; }, std::chrono::seconds(60));
            if (!settled)
                ADD_FAILURE() << "the task did not finish";
            if (!settled)
                break;
            if (clock_->pendingCount() > 0) {
                ++advances_;
                clock_->advance(std::chrono::milliseconds(500));
            }
        }
        return handle.get();
    }

    std::vector<CutoutSegment> make(const CutoutRequest& request, std::shared_ptr<media::Asset> asset,
                                    ProgressLog* log = nullptr)
    {
        auto maker = maker_;
        auto progress = log ? log->callback() : CutoutMaker::Progress{};
        return drive(runtime::spawnOnMain([maker, request, asset, progress] { return maker->make(request, asset, progress); }));
    }

    CutoutFailure::Code failureOf(const CutoutRequest& request, std::shared_ptr<media::Asset> asset)
    {
        try {
            make(request, asset);
        } catch (const CutoutFailure& failure) {
            return failure.code();
        }
        ADD_FAILURE() << "no failure";
        return CutoutFailure::Code::other;
    }

    QTemporaryDir folder_;
    std::shared_ptr<FakeCutoutSegmenterFactory> factory_;
    std::shared_ptr<ScriptedCutoutConditions> conditions_;
    std::shared_ptr<runtime::ManualClock> clock_;
    std::shared_ptr<CutoutMaker> maker_;
    int advances_ = 0;
    inline static QTemporaryDir* footage_ = nullptr;
};

TEST_F(CutoutMakerTest, MakesOneMaskMoviePerPieceThatReadsBackFrameByFrame)
{
    ProgressLog log;
    const auto segments = make(CutoutRequest(kTalk, {0, 6.5}, CutoutMethod::person), footage("talk.mp4"), &log);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].start, 0);
    EXPECT_EQ(segments[0].end, 5);
    EXPECT_EQ(segments[1].start, 5);
    EXPECT_EQ(segments[1].end, 6.5);
    EXPECT_EQ(PersonFrames::fromSegment(segments[0]), (PersonFrames{150, 150}));
    EXPECT_EQ(PersonFrames::fromSegment(segments[1]), (PersonFrames{45, 45}));
    EXPECT_EQ(factory_->sessionsMade.load(), 1);
    EXPECT_EQ(folderFiles().size(), 2);

    QSize size;
    double duration = 0;
    const auto frames = readMasks(segments[0].url, &size, &duration);
    EXPECT_EQ(size, QSize(160, 90));
    EXPECT_NEAR(duration, 5.0, 0.002);
    ASSERT_EQ(frames.size(), 150u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Movie time t is source time start + t; the fake puts the person on the left.
        EXPECT_NEAR(frames[i].time, static_cast<double>(i) / 30, 0.001);
        EXPECT_GE(frames[i].left, 220) << i;
        EXPECT_LE(frames[i].right, 35) << i;
    }
    const auto second = readMasks(segments[1].url, nullptr, &duration);
    EXPECT_EQ(second.size(), 45u);
    EXPECT_NEAR(duration, 1.5, 0.002);
    // The composition opens them and finds the whole request covered.
    const CutoutMasks masks = runtime::test::runTask([segments] { return CutoutMasks::load(segments); });
    EXPECT_TRUE(masks.covers(kTalk, 0, 6.5));

    const auto progress = log.taken();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), CutoutProgress::working(0));
    EXPECT_EQ(progress.back().kind, Kind::working);
    EXPECT_EQ(progress.back().fraction, 1);
    // The estimate appears with the 30th mask (the manual clock stands still: 5 s).
    EXPECT_FALSE(progress[29].secondsLeft);
    EXPECT_EQ(progress[30].secondsLeft, 5.0);
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].fraction, progress[i - 1].fraction);
}

TEST_F(CutoutMakerTest, SamplesAtMostThirtyMasksASecond)
{
    const auto fast = make(CutoutRequest(kTalk, {0, 2.5}, CutoutMethod::person), footage("fast.mp4"));
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_EQ(PersonFrames::fromSegment(fast[0]), (PersonFrames{75, 75})); // every second frame
    const auto film = make(CutoutRequest(kFilm, {0, 2.5}, CutoutMethod::person), footage("film.mp4"));
    ASSERT_EQ(film.size(), 1u);
    EXPECT_EQ(PersonFrames::fromSegment(film[0]), (PersonFrames{60, 60})); // every frame
    EXPECT_EQ(readMasks(film[0].url).size(), 60u);
}

TEST_F(CutoutMakerTest, MasksOfATurnedSourceAreStoredAsTheSourceIs)
{
    factory_->script.maskSize = QSize(18, 32); // the model's upright, portrait mask
    const auto segments = make(CutoutRequest(kTalk, {0, 0.5}, CutoutMethod::person), footage("portrait.mp4"));
    ASSERT_EQ(segments.size(), 1u);
    for (const int orientation : factory_->record->orientations())
        EXPECT_EQ(orientation, 6);
    QSize size;
    const auto frames = readMasks(segments[0].url, &size);
    EXPECT_EQ(size, QSize(160, 90));
    ASSERT_FALSE(frames.empty());
    // The upright left half is the stored picture's bottom half.
    EXPECT_GE(frames[0].bottom, 220);
    EXPECT_LE(frames[0].top, 35);
}

TEST_F(CutoutMakerTest, FinishedMasksAreReusedAndOnlyMissingTimeIsMade)
{
    auto asset = footage("talk.mp4");
    const auto first = make(CutoutRequest(kTalk, {0, 3}, CutoutMethod::person), asset);
    ASSERT_EQ(first.size(), 1u);
    const int callsForFirst = factory_->record->calls();
    EXPECT_EQ(callsForFirst, 90);

    const auto wider = make(CutoutRequest(kTalk, {0, 6.5}, CutoutMethod::person), asset);
    ASSERT_EQ(wider.size(), 2u);
    EXPECT_EQ(wider[0], first[0]);
    EXPECT_EQ(wider[1].start, 3);
    EXPECT_EQ(wider[1].end, 6.5);
    const auto times = factory_->record->times();
    for (std::size_t i = static_cast<std::size_t>(callsForFirst); i < times.size(); ++i)
        EXPECT_GE(times[i], 3.0 - 1e-9);

    // Covered already: answered from the folder, no job, no progress.
    ProgressLog log;
    const int callsBefore = factory_->record->calls();
    EXPECT_EQ(make(CutoutRequest(kTalk, {1, 6}, CutoutMethod::person), asset, &log), wider);
    EXPECT_EQ(factory_->record->calls(), callsBefore);
    EXPECT_TRUE(log.taken().empty());
    auto maker = maker_;
    EXPECT_EQ(runtime::test::runTask([maker, asset] {
                  return maker->finished(CutoutRequest(kTalk, {1, 6}, CutoutMethod::person), asset);
              }),
              wider);
    // Another method has nothing yet.
    EXPECT_TRUE(runtime::test::runTask([maker, asset] {
                    return maker->finished(CutoutRequest(kTalk, {1, 6}, CutoutMethod::combined), asset);
                }).empty());
}

TEST_F(CutoutMakerTest, CriticalHeatPausesUntilTheMachineIsFairAgain)
{
    using machine::ThermalState;
    conditions_->setThermal({ThermalState::critical, ThermalState::critical, ThermalState::serious,
                             ThermalState::serious, ThermalState::serious},
                            ThermalState::fair);
    ProgressLog log;
    const auto segments = make(CutoutRequest(kTalk, {0, 1}, CutoutMethod::person), footage("talk.mp4"), &log);
    ASSERT_EQ(segments.size(), 1u);
    const auto progress = log.taken();
    EXPECT_EQ(std::count_if(progress.begin(), progress.end(), [](const auto& p) { return p.kind == Kind::paused; }), 1);
    // Four one-second sleeps, each driven in two half-second steps of the manual clock.
    EXPECT_EQ(advances_, 8);

    // Serious heat alone never pauses.
    conditions_->setThermal({}, ThermalState::serious);
    advances_ = 0;
    ProgressLog calm;
    make(CutoutRequest(kTalk, {2, 3}, CutoutMethod::person), footage("talk.mp4"), &calm);
    for (const auto& p : calm.taken())
        EXPECT_NE(p.kind, Kind::paused);
    EXPECT_EQ(advances_, 0);
}

TEST_F(CutoutMakerTest, APieceThatFailsInTheBackgroundIsMadeAgainInTheForeground)
{
    factory_->script.failingCalls = {10};
    conditions_->setBackground({true, true}, false);
    ProgressLog log;
    const auto segments = make(CutoutRequest(kTalk, {0, 1}, CutoutMethod::person), footage("talk.mp4"), &log);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(PersonFrames::fromSegment(segments[0]), (PersonFrames{30, 30}));
    EXPECT_EQ(factory_->record->calls(), 40); // 9 made, the failed one, then all 30 again
    EXPECT_EQ(readMasks(segments[0].url).size(), 30u);
    const auto progress = log.taken();
    const auto paused = std::find_if(progress.begin(), progress.end(), [](const auto& p) { return p.kind == Kind::paused; });
    ASSERT_NE(paused, progress.end());
    ASSERT_NE(paused + 1, progress.end());
    // The progress made inside the failed piece was undone.
    EXPECT_LT((paused + 1)->fraction, (paused - 1)->fraction);
    EXPECT_EQ(advances_, 1);
}

TEST_F(CutoutMakerTest, AFailureInTheForegroundEndsTheJobAndLeavesNoFileOfThePiece)
{
    factory_->script.failingCalls = {35};
    EXPECT_EQ(failureOf(CutoutRequest(kTalk, {0, 6.5}, CutoutMethod::person), footage("talk.mp4")),
              CutoutFailure::Code::other);
    // The first piece failed at its 35th mask: nothing of it, partial or final, stays.
    EXPECT_TRUE(folderFiles().isEmpty());

    // Calls count on over both jobs: this fails the second piece's fifth mask.
    factory_->script.failingCalls = {35 + 150 + 5};
    EXPECT_EQ(failureOf(CutoutRequest(kTalk, {0, 6.5}, CutoutMethod::person), footage("talk.mp4")),
              CutoutFailure::Code::other);
    // The finished first piece stays as a final file.
    ASSERT_EQ(folderFiles().size(), 1);
    EXPECT_TRUE(folderFiles()[0].endsWith(QStringLiteral("_0_5000000_150-150.mov")));
}

TEST_F(CutoutMakerTest, APersonInLessThanATenthOfTheFramesMeansNoPerson)
{
    factory_->script.personAt = [](double) { return false; };
    EXPECT_EQ(failureOf(CutoutRequest(kTalk, {0, 1}, CutoutMethod::person), footage("talk.mp4")),
              CutoutFailure::Code::noPerson);
    EXPECT_TRUE(folderFiles().isEmpty());

    // Three frames of thirty: exactly a tenth passes.
    factory_->script.personAt = [](double t) { return t < 0.09; };
    const auto segments = make(CutoutRequest(kTalk, {0, 1}, CutoutMethod::person), footage("talk.mp4"));
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(PersonFrames::fromSegment(segments[0]), (PersonFrames{3, 30}));
}

TEST_F(CutoutMakerTest, FreeSpaceUnreadableSourcesAndMissingSessions)
{
    const CutoutRequest request(kTalk, {0, 0.5}, CutoutMethod::person);
    conditions_->setCapacity(299'999'999);
    EXPECT_EQ(failureOf(request, footage("talk.mp4")), CutoutFailure::Code::storageFull);
    EXPECT_EQ(factory_->record->calls(), 0);
    conditions_->setCapacity(300'000'000);
    EXPECT_EQ(make(request, footage("talk.mp4")).size(), 1u);

    // No video: unreadable before any job, and the folder is not created.
    QTemporaryDir other;
    const QUrl untouched = QUrl::fromLocalFile(other.filePath(QStringLiteral("Cutouts")));
    maker_ = CutoutMaker::create(untouched, factory_, conditions_, clock_);
    EXPECT_EQ(failureOf(request, footage("voice.m4a")), CutoutFailure::Code::unreadable);
    EXPECT_EQ(failureOf(request, footage("missing.mp4")), CutoutFailure::Code::unreadable);
    EXPECT_FALSE(QFileInfo::exists(untouched.toLocalFile()));
    auto maker = maker_;
    auto voice = footage("voice.m4a");
    EXPECT_TRUE(runtime::test::runTask([maker, request, voice] { return maker->finished(request, voice); }).empty());

    factory_->failsToMake = true;
    EXPECT_EQ(failureOf(request, footage("talk.mp4")), CutoutFailure::Code::other);
}

TEST_F(CutoutMakerTest, CallersOfOneRequestShareAJobAndLaterJobsWait)
{
    auto talk = footage("talk.mp4");
    auto film = footage("film.mp4");
    auto maker = maker_;
    const CutoutRequest request(kTalk, {0, 2}, CutoutMethod::person);
    ProgressLog firstLog;
    auto first = runtime::spawnOnMain([maker, request, talk, callback = firstLog.callback()] {
        return maker->make(request, talk, callback);
    });
    // The second caller leaves as soon as it hears anything; the job goes on for the first.
    auto second = std::make_shared<runtime::TaskHandle<std::vector<CutoutSegment>>>();
    std::atomic<int> heard{0};
    *second = runtime::spawnOnMain([maker, request, talk, second, &heard] {
        return maker->make(request, talk, [second, &heard](const CutoutProgress& p) {
            if (p.fraction > 0.2 && heard++ == 0)
                second->cancel();
        });
    });
    // A later request, once the shared job runs, waits for it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !firstLog.taken().empty(); }, std::chrono::seconds(30)));
    ProgressLog queuedLog;
    const CutoutRequest later(kFilm, {0, 1}, CutoutMethod::person);
    auto queued = runtime::spawnOnMain([maker, later, film, callback = queuedLog.callback()] {
        return maker->make(later, film, callback);
    });

    const auto segments = drive(first);
    EXPECT_EQ(segments.size(), 1u);
    EXPECT_THROW(drive(*second), runtime::CancellationError);
    EXPECT_GE(heard.load(), 1);
    EXPECT_EQ(drive(queued).size(), 1u);
    // One session per job: the shared one and the queued one.
    EXPECT_EQ(factory_->sessionsMade.load(), 2);
    const auto queuedProgress = queuedLog.taken();
    ASSERT_GE(queuedProgress.size(), 2u);
    EXPECT_EQ(queuedProgress[0], CutoutProgress::waiting());
    EXPECT_EQ(queuedProgress[1], CutoutProgress::working(0));
}

TEST_F(CutoutMakerTest, CancellingTheOnlyCallerStopsTheJobWithoutAFinalFile)
{
    auto maker = maker_;
    auto talk = footage("talk.mp4");
    // A partial file left by a crashed process goes when the next job starts.
    ASSERT_TRUE(QDir().mkpath(folderURL().toLocalFile()));
    QFile stale(QDir(folderURL().toLocalFile()).filePath(
        QStringLiteral("9b0e4f0e-0001-4e8e-8a43-6d1f6f1d0001_x_person_0_5000000.partial.mov")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    auto handle = std::make_shared<runtime::TaskHandle<std::vector<CutoutSegment>>>();
    *handle = runtime::spawnOnMain([maker, talk, handle] {
        return maker->make(CutoutRequest(kTalk, {0, 5}, CutoutMethod::person), talk, [handle](const CutoutProgress& p) {
            if (p.fraction > 0.3)
                handle->cancel();
        });
    });
    EXPECT_THROW(drive(*handle), runtime::CancellationError);
    // The job ends at its next check: then neither its partial file nor a final one is left.
    EXPECT_TRUE(runtime::test::runUntil([&] { return folderFiles().isEmpty(); }, std::chrono::seconds(30)))
        << folderFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(CutoutMakerTest, AWholeProjectIsMadeOncePerRequest)
{
    YDVideoEditModel::EditProject project;
    YDVideoEditModel::EditClip clip;
    clip.source = kTalk;
    clip.inPoint = 0;
    clip.outPoint = 1;
    clip.removeBackground = true;
    YDVideoEditModel::EditClip same = clip;
    YDVideoEditModel::EditClip kept = clip;
    kept.removeBackground = false;
    kept.inPoint = 4;
    kept.outPoint = 6;
    YDVideoEditModel::EditVideoLayer layer;
    layer.source = kFilm;
    layer.inPoint = 0;
    layer.outPoint = 1;
    layer.removeBackground = true;
    YDVideoEditModel::EditClip unknown = clip;
    unknown.source = QUuid::createUuid();
    project.clips = {clip, same, kept, unknown};
    project.videos = {layer};
    const std::map<QUuid, std::shared_ptr<media::Asset>> media{{kTalk, footage("talk.mp4")}, {kFilm, footage("film.mp4")}};

    auto maker = maker_;
    // The segments and every overall fraction reported.
    auto makeAll = [&](YDVideoEditModel::EditProject edit) {
        auto fractions = std::make_shared<std::vector<double>>();
        auto mutex = std::make_shared<std::mutex>();
        auto handle = runtime::spawnOnMain([maker, edit, media, fractions, mutex] {
            return maker->makeAll(edit, media, CutoutMethod::person, [fractions, mutex](double f) {
                std::lock_guard lock(*mutex);
                fractions->push_back(f);
            });
        });
        auto segments = drive(handle);
        std::lock_guard lock(*mutex);
        return std::pair(segments, *fractions);
    };

    const auto [all, fractions] = makeAll(project);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(factory_->sessionsMade.load(), 2);
    EXPECT_EQ(fractions.back(), 1.0);
    for (std::size_t i = 1; i < fractions.size(); ++i)
        EXPECT_GE(fractions[i], fractions[i - 1]);
    // The second request's first report comes in at half the way.
    EXPECT_NE(std::find(fractions.begin(), fractions.end(), 0.5), fractions.end());

    // A request that fails still brings what it has on disk.
    factory_->failsToMake = true;
    YDVideoEditModel::EditClip longer = clip;
    longer.outPoint = 2;
    project.clips = {longer};
    project.videos = {};
    const auto [partial, failedFractions] = makeAll(project);
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0].end, 1);
    EXPECT_EQ(failedFractions, std::vector<double>{1.0});

    // Nothing to cut out: no segments, and still a last report of 1.
    const auto [none, noneFractions] = makeAll(YDVideoEditModel::EditProject());
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(noneFractions, std::vector<double>{1.0});
}

} // namespace
