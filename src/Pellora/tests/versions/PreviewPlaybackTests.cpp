// The take preview's playback: the drag to close as a table, the cache of fetched takes,
// one page's playback on generated takes with their frame numbers drawn in (a manual
// clock moves them), and the pager's window of players through the real hit test.

#include "DAVuvuvoziz/testing/FakeTransfers.h"
#include "Pellora/services/ListTexts.h"
#include "Pellora/versions/PreviewCache.h"
#include "Pellora/versions/PreviewDragDown.h"
#include "Pellora/versions/PreviewFactory.h"
#include "Pellora/versions/PreviewPlayback.h"
#include "Pellora/versions/PreviewViewController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QUuid>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace std::chrono_literals;
using runtime::test::drainEvents;
using runtime::test::runUntil;

namespace {

// MARK: Drag to close

TEST(PreviewDragDownTest, AReleaseClosesWhenFastOrFarWhileNotMovingUp)
{
    struct Case {
        double distance, velocity;
        bool closes;
    };
    // Distance alone closes past 120 points, and 120 itself is not enough. Speed alone is enough
    // at 601 with no distance at all. Moving up at the release (-50) keeps the screen open even at
    // 130 points.
    const Case cases[] = {
        {100, 700, true},  {130, 0, true},     {130, -50, false}, {80, 300, false},
        {120, 0, false},   {0, 601, true},     {-40, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.distance << " at " << c.velocity);
        EXPECT_EQ(PreviewDragDown::closes(c.distance, c.velocity), c.closes);
    }
}

TEST(PreviewDragDownTest, TheScreenFollowsScaledAndRoundedAndOnlyDownwardDragsAboveTheFootBegin)
{
    // 450 of 900 points is half the height and takes off a quarter, so the scale is 0.75. The
    // offset is the drag times that scale: 20 × 0.75 = 15 and 450 × 0.75 = 337.5.
    const auto half = PreviewDragDown::follow(QPointF(20, 450), 900);
    EXPECT_DOUBLE_EQ(half.scale, 0.75);
    EXPECT_DOUBLE_EQ(half.cornerRadius, 10);
    EXPECT_EQ(half.offset, QPointF(15, 337.5));
    // The corners round off early in the drag: 60 points already give 5, while 450 give no more
    // than 10.
    EXPECT_DOUBLE_EQ(PreviewDragDown::follow(QPointF(0, 60), 900).cornerRadius, 5);
    EXPECT_DOUBLE_EQ(PreviewDragDown::follow(QPointF(0, -60), 900).scale, 1) << "upwards does not shrink";
    // More than twice the height would bring the scale below zero without a floor; it stops at one
    // half.
    EXPECT_DOUBLE_EQ(PreviewDragDown::follow(QPointF(0, 2000), 900).scale, 0.5);

    struct Case {
        QPointF motion, location;
        bool begins;
    };
    // The sideways part may equal the downward part but not exceed it, so (30, 30) begins and (31,
    // 30) does not. The foot starts at 700: a touch at 699 begins a drag, one at 700 does not.
    const Case cases[] = {
        {{0, 30}, {200, 300}, true},   {{30, 30}, {200, 300}, true},  {{31, 30}, {200, 300}, false},
        {{0, -30}, {200, 300}, false}, {{0, 30}, {200, 700}, false},  {{0, 30}, {200, 699}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.motion.x() << "," << c.motion.y() << " at " << c.location.y());
        EXPECT_EQ(PreviewDragDown::mayBegin(c.motion, c.location, 700), c.begins);
    }
}

// MARK: Cache

const QString kClipA = QStringLiteral("0b3c2f4e-8a1d-4c5e-9f60-1a2b3c4d5e6f");
const QString kClipB = QStringLiteral("1b3c2f4e-8a1d-4c5e-9f60-1a2b3c4d5e6f");
const QString kClipC = QStringLiteral("2b3c2f4e-8a1d-4c5e-9f60-1a2b3c4d5e6f");

// Runs the real cache on a temporary folder with a download that writes a small local file. The
// tests steer it through `bytes` and `beforeFinish`, and read in `downloads` what was really
// fetched.
class PreviewCacheTest : public ::testing::Test {
protected:
    // The download reads `bytes` and `beforeFinish` when it runs, not when the cache is made, so a
    // test can change them between two opens. It captures the fixture, so it must not run after
    // the test has ended.
    std::shared_ptr<PreviewCache> makeCache(std::int64_t budget)
    {
        return PreviewCache::make({
            .directory = dir.filePath(QStringLiteral("Previews")),
            .download = [this](QUrl, QString clipId) -> runtime::Task<QString> {
                // Noted before the first suspension, so a download that fails later is counted as
                // well.
                downloads.push_back(clipId);
                co_await runtime::yield(); // a download takes turns of the loop
                // Runs in the middle of a fetch, after it has started and before its file exists.
                // A throw from here is a failed download that leaves no file.
                if (beforeFinish)
                    beforeFinish();
                const QString path = dir.filePath(QStringLiteral("fetched-") + QString::number(downloads.size()));
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write(QByteArray(bytes, 'x'));
                co_return path;
            },
            .budget = budget,
        });
    }
    // Turns the loop until the open has ended and passes its exception on. The result carries
    // `use`: a caller who keeps the result keeps the file in use, and one who drops it lets the
    // file go.
    PreviewCache::Opened open(PreviewCache& cache, const QString& clipId)
    {
        return runtime::test::runTask([&] { return cache.open(clipId, QUrl(QStringLiteral("https://cdn.test/a"))); });
    }

    QTemporaryDir dir;
    std::vector<QString> downloads;
    // Size of one download; the budgets of 250 and 50 below are chosen against it.
    int bytes = 100;
    std::function<void()> beforeFinish;
};

TEST_F(PreviewCacheTest, AFetchedTakeIsKeptAndOnlyCanonicalIdsNameFiles)
{
    auto cache = makeCache(PreviewCache::defaultBudget);
    const auto first = open(*cache, kClipA);
    EXPECT_EQ(first.file, QUrl::fromLocalFile(dir.filePath(QStringLiteral("Previews/") + kClipA)));
    EXPECT_TRUE(QFileInfo(first.file.toLocalFile()).isFile());
    open(*cache, kClipA);
    EXPECT_EQ(downloads, std::vector<QString>{kClipA}) << "the kept file is played again";

    // A path that climbs out of the folder, the right id in capitals, and an empty id. They are
    // refused before any fetch, as the unchanged download count shows.
    for (const QString& bad : {QStringLiteral("../x"), QStringLiteral("0B3C2F4E-8A1D-4C5E-9F60-1A2B3C4D5E6F"), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(open(*cache, bad), std::invalid_argument);
    }
    EXPECT_EQ(downloads.size(), 1u);

    // A link in place of the file is no kept copy: fetched again, over it.
    const QString linked = dir.filePath(QStringLiteral("Previews/") + kClipB);
    // Puts a link to A's file under B's name before B was ever fetched, so a plain check for
    // existence would take it for a kept copy.
    QFile::link(first.file.toLocalFile(), linked);
    open(*cache, kClipB);
    EXPECT_EQ(downloads.size(), 2u);
    // The name now belongs to a real file, so A's file was not written through the link.
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
}

TEST_F(PreviewCacheTest, TheLeastRecentlyUsedGoFirstButNeverAFileInUse)
{
    auto cache = makeCache(250); // room for two of 100 bytes
    // Keeping `a` alive holds its file in use until the reset further down.
    auto a = open(*cache, kClipA);
    QFile(a.file.toLocalFile()).open(QIODevice::ReadWrite);
    QFile fileA(a.file.toLocalFile());
    fileA.open(QIODevice::ReadWrite);
    // The age is set by hand, A to 60 seconds ago and B to 30, so that their order does not depend
    // on how finely the file system keeps time.
    fileA.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime);
    fileA.close();
    // B's use is given back at once, which leaves it free to be removed.
    open(*cache, kClipB).use.reset();
    QFile fileB(dir.filePath(QStringLiteral("Previews/") + kClipB));
    fileB.open(QIODevice::ReadWrite);
    fileB.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-30), QFileDevice::FileModificationTime);
    fileB.close();
    // A is the oldest but is held: B goes.
    auto c = open(*cache, kClipC);
    EXPECT_TRUE(QFile::exists(a.file.toLocalFile()));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Previews/") + kClipB)));
    // With C there would be 300 bytes against a budget of 250, so one file of 100 has to go and
    // 200 stay.
    EXPECT_EQ(cache->storedBytes(), 200);
    // Released, A goes next.
    a.use.reset();
    // B is fetched again and makes it 300 once more. C is still held by `c`, and A is both free
    // and the oldest.
    open(*cache, kClipB);
    EXPECT_FALSE(QFile::exists(a.file.toLocalFile()));
    EXPECT_EQ(cache->storedBytes(), 200);
}

TEST_F(PreviewCacheTest, TwoPagesOfOneTakeShareOneDownload)
{
    auto cache = makeCache(PreviewCache::defaultBudget);
    const QUrl link(QStringLiteral("https://cdn.test/a"));
    // Both opens are spawned before the test turns the loop to wait, so they overlap on the same
    // clip.
    auto first = runtime::spawnOnMain([cache, link]() { return cache->open(kClipA, link); });
    auto second = runtime::spawnOnMain([cache, link]() { return cache->open(kClipA, link); });
    ASSERT_TRUE(runUntil([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_EQ(first.get().file, second.get().file);
    EXPECT_EQ(downloads, std::vector<QString>{kClipA});

    // A fetch that fails for one page is made again for the other.
    int failures = 1;
    // The counter lets the first download fail and the later ones pass: 1 > 0 throws, then 0 > 0
    // does not.
    beforeFinish = [&] {
        if (failures-- > 0)
            throw std::runtime_error("offline");
    };
    auto failing = runtime::spawnOnMain([cache, link]() { return cache->open(kClipB, link); });
    auto retrying = runtime::spawnOnMain([cache, link]() { return cache->open(kClipB, link); });
    ASSERT_TRUE(runUntil([&] { return failing.isFinished() && retrying.isFinished(); }));
    // The failure belongs to the page whose fetch it was; the other page gets its file from a
    // second fetch.
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_TRUE(QFileInfo(retrying.get().file.toLocalFile()).isFile());
    // One download for A, and two for B: the failed one and its repeat.
    EXPECT_EQ(downloads.size(), 3u);
}

TEST_F(PreviewCacheTest, AWipeEmptiesTheFolderAndAFetchUnderWayLandsNowhere)
{
    auto cache = makeCache(PreviewCache::defaultBudget);
    open(*cache, kClipA);
    // The wipe comes while B's download is under way, before its file has been written.
    beforeFinish = [&] { cache->wipe(); };
    // The open has to fail here: moving the file in would bring back a folder that was just wiped.
    EXPECT_THROW(open(*cache, kClipB), std::runtime_error);
    EXPECT_FALSE(QDir(cache->directory()).exists());
    EXPECT_EQ(cache->storedBytes(), 0);
    // A file larger than the whole budget is not kept.
    beforeFinish = {};
    // 50 bytes in all against a file of 100, so even an empty cache has no room for it.
    auto small = makeCache(50);
    EXPECT_THROW(open(*small, kClipC), std::runtime_error);
}

TEST_F(PreviewCacheTest, ThroughTheTransferServiceOnlyAFinishedDownloadOfTheTakesPreviewKeyIsKept)
{
    using DAVuvuvoziz::TransferEvent;
    using DAVuvuvoziz::TransferKey;
    // Writes a five-byte file and returns its URL, like a transfer that has just landed. The cases
    // call it only when their event is sent, so no file lies there earlier.
    const auto landed = [&](const QString& name) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("movie");
        return QUrl::fromLocalFile(path);
    };
    struct Case {
        const char* name;
        std::function<TransferEvent()> end;
        bool kept;
    };
    // A file lands in the first two cases, and the status decides between them: 200 is kept, 403
    // is not. The third ends without a file.
    const Case cases[] = {
        {"ok", [&] { return TransferEvent{TransferKey::takePreview(kClipA), TransferEvent::Downloaded{landed("a"), 200}}; }, true},
        {"refused", [&] { return TransferEvent{TransferKey::takePreview(kClipA), TransferEvent::Downloaded{landed("b"), 403}}; }, false},
        {"failed", [&] { return TransferEvent{TransferKey::takePreview(kClipA), TransferEvent::Failed{"offline", false}}; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto transfers = std::make_shared<DAVuvuvoziz::test::FakeTransfers>();
        // A folder for each case, so that a take kept by one cannot answer the next without a
        // transfer.
        auto cache = PreviewCache::make({.directory = dir.filePath(QStringLiteral("Previews-") + c.name),
                                         .download = PreviewCache::throughTransfers(transfers)});
        const QUrl link(QStringLiteral("https://cdn.test/a.mp4"));
        auto handle = runtime::spawnOnMain([cache, link]() { return cache->open(kClipA, link); });
        // The events are sent only once the cache has asked for its transfer.
        ASSERT_TRUE(runUntil([&] { return !transfers->downloads.empty(); }));
        EXPECT_EQ(transfers->downloads.front().first, link);
        EXPECT_EQ(transfers->downloads.front().second, TransferKey::takePreview(kClipA));
        // The same clip's original landing is not the preview.
        transfers->subject.send(TransferEvent{TransferKey::original(kClipA), TransferEvent::Downloaded{landed("orig"), 200}});
        // Gives the event for the other key time to have an effect; without this the check below
        // would prove nothing.
        drainEvents();
        EXPECT_FALSE(handle.isFinished());
        transfers->subject.send(c.end());
        ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
        if (c.kept) {
            EXPECT_EQ(handle.get().file, QUrl::fromLocalFile(cache->directory() + QStringLiteral("/") + kClipA));
            // The five bytes of "movie".
            EXPECT_EQ(cache->storedBytes(), 5);
        } else {
            // Only the fact that it throws matters here, as the refused and the failed case end in
            // different ways.
            EXPECT_ANY_THROW(handle.get());
            EXPECT_EQ(cache->storedBytes(), 0);
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b")))) << "a refused download is not left behind";

    // A wait that is cancelled ends at once.
    auto transfers = std::make_shared<DAVuvuvoziz::test::FakeTransfers>();
    auto cache = PreviewCache::make({.directory = dir.filePath(QStringLiteral("Previews-cancelled")),
                                     .download = PreviewCache::throughTransfers(transfers)});
    auto handle = runtime::spawnOnMain([cache]() { return cache->open(kClipB, QUrl(QStringLiteral("https://cdn.test/b.mp4"))); });
    ASSERT_TRUE(runUntil([&] { return !transfers->downloads.empty(); }));
    // No event is sent for this transfer, so the cancellation alone can end the wait.
    handle.cancel();
    ASSERT_TRUE(runUntil([&] { return handle.isFinished(); }));
    // The caller can tell a cancelled wait from a failed download by the type of the error.
    EXPECT_THROW(handle.get(), runtime::CancellationError);
}

// MARK: One page's playback

class PreviewPlaybackTest : public ::testing::Test {
protected:
    // Writes the films once for a whole suite, as encoding them for each test would be slow. The
    // window tests inherit this, so their suite gets a folder and films of its own.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        // 2 s of numbered portrait pictures at 30 fps, a key frame each half second.
        media::testing::writeTestMedia(portrait(), {.width = 108, .height = 192, .frameCount = 60, .frameNumberBars = true,
                                                    .h264 = true, .gopSize = 15});
        media::testing::writeTestMedia(landscape(), {.width = 192, .height = 108, .frameCount = 60, .frameNumberBars = true});
    }
    static void TearDownTestSuite()
    {
        // Deleting the folder object removes the films with it; the pointer is cleared so that it
        // does not dangle between the two suites.
        delete dir_;
        dir_ = nullptr;
    }
    // Valid only between the suite's setup and its teardown, since the path is built from `dir_`.
    static QString portrait() { return dir_->filePath(QStringLiteral("portrait.mp4")); }
    static QString landscape() { return dir_->filePath(QStringLiteral("landscape.mp4")); }

    // Makes a player on the manual clock and a playback of the portrait film over it. No end means
    // the whole take instead of a moment that loops. A second call replaces `player`, so the
    // fixture then looks at the new one only.
    std::shared_ptr<PreviewPlayback> make(double start, std::optional<double> end)
    {
        player = std::make_shared<player::Player>(player::Player::Options{.clock = clock});
        auto playback = std::make_shared<PreviewPlayback>(player, start, end,
                                                          [] { return PreviewPlayback::itemOfFile(portrait()); });
        // Set before observe(), so that the time reported when the playback becomes ready is not
        // missed.
        playback->onTime = [this](double seconds) { times.push_back(seconds); };
        playback->observe();
        return playback;
    }
    // Reads the number drawn into the picture on show, so a test can tell exactly which frame it
    // is; -1 means that there is no picture yet.
    int shown() const
    {
        const auto frame = player->videoOutput()->currentFrame();
        return frame ? media::testing::readFrameNumber(frame->image) : -1;
    }
    static inline QTemporaryDir* dir_ = nullptr;
    // The player's time moves only when a test advances this clock, which is why times can be
    // compared exactly.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<player::Player> player;
    std::vector<double> times;
};

TEST_F(PreviewPlaybackTest, AMomentLoopsBackToTheFrameAtItsStartExactly)
{
    auto playback = make(0.5, 1.0);
    EXPECT_TRUE(playback->isLooping());
    playback->setFront(true); // before ready: nothing plays yet
    EXPECT_EQ(player->rate(), 0.0);
    ASSERT_TRUE(runUntil([&] { return playback->isReady(); }));
    drainEvents();
    // The tests tick the output themselves to have it take up the picture for the current time.
    player->videoOutput()->tick();
    // Half a second at 30 pictures a second is picture 15, counted from 0.
    EXPECT_EQ(shown(), 15) << "ready at start";
    EXPECT_NE(std::find(times.begin(), times.end(), 0.5), times.end()) << "the ready time";
    EXPECT_EQ(player->rate(), 1.0);

    // Past the end: back at start, exactly, and playing on.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The moment lasts 500 ms, so 510 ms carries the time just past its end at 1.0. The second
        // round shows that the loop works again after the first jump back.
        clock->advance(510ms);
        ASSERT_TRUE(runUntil([&] { return player->currentTime() == PreviewPlayback::timeOf(0.5) && player->rate() == 1.0; }));
        // The time can be back at the start before the picture is, so the picture is waited for
        // separately, with a tick at every look.
        ASSERT_TRUE(runUntil([&] {
            player->videoOutput()->tick();
            return shown() == 15;
        }));
    }

    // Looping off: it plays past the end to the end of the file, then restarts at 0.
    playback->setLooping(false);
    // The clock moves as the loop turns: the seek in flight lands whenever its thread gets
    // to it, and from there the take must go past the moment's end.
    ASSERT_TRUE(runUntil([&] {
        // 1.2 lies past the moment's end at 1.0 and well before the end of the 2 s film, so
        // getting there shows that the loop no longer pulls the time back.
        clock->advance(10ms);
        return player->currentTime() > PreviewPlayback::timeOf(1.2);
    })) << "on past the moment's end";
    // A time below 0.5 cannot come from a jump to the moment's start, so it proves the restart at
    // 0.
    ASSERT_TRUE(runUntil([&] {
        clock->advance(10ms);
        return player->currentTime() < PreviewPlayback::timeOf(0.5) && player->rate() == 1.0;
    })) << "the end of the file restarts at 0";
}

TEST_F(PreviewPlaybackTest, APageBehindStaysPausedAtStartAndComingBackOutsideTheSpanStartsAgain)
{
    auto playback = make(0.5, 1.0);
    ASSERT_TRUE(runUntil([&] { return playback->isReady(); }));
    drainEvents();
    // It is ready but was not put in front, so it waits at its start without playing.
    EXPECT_EQ(player->rate(), 0.0);
    EXPECT_EQ(player->currentTime(), PreviewPlayback::timeOf(0.5));

    // Somewhere outside the span (a scrub left it there), then in front again.
    bool landed = false;
    // The seek ends later, on the loop; the flag makes sure the page comes to the front only after
    // it has landed.
    player->seek(PreviewPlayback::timeOf(1.5), {}, {}, [&](bool) { landed = true; });
    ASSERT_TRUE(runUntil([&] { return landed; }));
    playback->setFront(true);
    ASSERT_TRUE(runUntil([&] { return player->rate() == 1.0; }));
    // 1.5 is outside 0.5 to 1.0, so the page starts over. The clock has not moved, which allows an
    // exact comparison.
    EXPECT_EQ(player->currentTime(), PreviewPlayback::timeOf(0.5));

    // Inside the span it simply resumes.
    playback->setFront(false);
    // Leaving the front pauses at once, without a turn of the loop.
    EXPECT_EQ(player->rate(), 0.0);
    landed = false;
    player->seek(PreviewPlayback::timeOf(0.8), {}, {}, [&](bool) { landed = true; });
    ASSERT_TRUE(runUntil([&] { return landed; }));
    playback->setFront(true);
    drainEvents();
    EXPECT_EQ(player->rate(), 1.0);
    EXPECT_EQ(player->currentTime(), PreviewPlayback::timeOf(0.8));

    // Held by a scrub: paused whatever the page.
    playback->setHeld(true);
    // The page is still in front here, so the pause comes from the hold alone: being in front is
    // not enough to play.
    playback->applyPlayState();
    EXPECT_EQ(player->rate(), 0.0);
}

TEST_F(PreviewPlaybackTest, AWholeTakeRestartsFromZeroAndAStoppedOneNeverPlays)
{
    // Starts at 0.2 with no end, so reaching the end of the film leads back to 0 and not to 0.2.
    auto whole = make(0.2, std::nullopt);
    EXPECT_FALSE(whole->isLooping());
    whole->setFront(true);
    ASSERT_TRUE(runUntil([&] { return whole->isReady() && player->rate() == 1.0; }));
    ASSERT_TRUE(runUntil([&] {
        // In steps of 10 ms it takes about 180 of them from 0.2 to the end at 2 s. A time below
        // 0.2 can only be seen after the restart.
        clock->advance(10ms);
        return player->currentTime() < PreviewPlayback::timeOf(0.2) && player->rate() == 1.0;
    })) << "the whole file from 0 again";

    // Stopped while its item is being made or its ready seek runs: never ready.
    auto stopped = make(0.5, 1.0);
    stopped->setFront(true);
    // Stopped before the loop has turned, so whatever setFront() and observe() have put in motion
    // must come to nothing.
    stopped->stop();
    drainEvents(30);
    EXPECT_FALSE(stopped->isReady());
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_EQ(player->rate(), 0.0);
}

// MARK: The pager's window

class RecordingAudioSession final : public YDVideoEditor::EditorAudioSession {
public:
    void activate() override { ++activations; }
    // Counts first and throws after, so the refused call still shows in `deactivations`.
    void deactivate() override
    {
        ++deactivations;
        throw std::runtime_error("refused"); // ignored by the screen
    }
    int activations = 0;
    int deactivations = 0;
};

// Puts the whole preview screen in a window and drives it by touch or through its model. The
// fixture's manual clock is not given to the screen, so these tests wait with runUntil() instead
// of advancing time.
class PreviewWindowTest : public PreviewPlaybackTest {
protected:
    // Takes the window down first and then runs the pending deletions, while the theme and the
    // audio session that the screen was given are still there.
    ~PreviewWindowTest() override
    {
        window.reset();
        ui::test::drainAndDelete();
    }

    // Builds the screen anew and may be called several times in one test. The old window goes
    // first, because its screen was made with the theme that is replaced next. The default take is
    // looked up at each call, when the films exist.
    void open(int pages, int start, YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::dark,
              QString take = portrait(), QSize size = QSize(430, 900))
    {
        window.reset();
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        root = new ui::ViewController;
        window = std::make_unique<ui::Window>();
        window->setRootViewController(root);
        ui::test::showWindow(window.get(), size);
        std::vector<PreviewItem> items;
        // Even pages are a moment from 0.5 to 1.5 that loops; odd pages have no end and play the
        // whole take.
        for (int i = 0; i < pages; ++i)
            items.push_back({.clipId = QStringLiteral("clip-%1").arg(i), .title = QStringLiteral("Take %1").arg(i + 1),
                             .subtitle = QStringLiteral("Beach day"), .start = 0.5, .end = i % 2 == 0 ? std::optional(1.5) : std::nullopt,
                             .marks = {0.5}, .words = PelloraUI::PelloraText(QStringLiteral("Hi, welcome to the beach."))});
        auto router = std::make_shared<PreviewRouter>();
        auto model = std::make_shared<PreviewViewModel>(
            PreviewViewModel::Dependencies{
                .links = [take](QString) -> runtime::Task<std::optional<QUrl>> { co_return QUrl::fromLocalFile(take); },
                .isPicked = [](QString) -> std::optional<bool> { return false; },
                .pickTake = [](QString) {},
                .pickTitle = [](QString) { return QStringLiteral("Pick for Auto Edit"); },
                .cantPlay = PreviewFactory::cantPlayText(),
                .play = {},
                .router = router,
            },
            items, start);
        model->refreshPick();
        model->loadLinks(model->state().index);
        audio = std::make_shared<RecordingAudioSession>();
        preview = new PreviewViewController(model, *theme, audio);
        preview->setModalPresentationStyle(ui::ModalPresentationStyle::overFullScreen);
        // The model needs the router before the screen exists, so the router learns of the screen
        // only here, and this has to come before anything asks it to close.
        router->controller = preview;
        root->present(preview, false);
        drainEvents(15);
    }
    // The pages that have a player right now: the page in front and its direct neighbours.
    std::set<int> keys() const
    {
        std::set<int> out;
        for (const auto& [page, playback] : preview->playbacks())
            out.insert(page);
        return out;
    }
    // The points are given in `from`'s own coordinates and mapped to the window, so the press
    // reaches whatever the window finds at that place.
    void drag(QWidget* from, QPointF start, QPointF end)
    {
        ui::test::drag(window.get(), from->mapTo(window.get(), start), from->mapTo(window.get(), end), 6);
        drainEvents(10);
    }

    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    QPointer<ui::ViewController> root;
    // Turns null by itself when the screen is deleted, which is how a test can see that it is
    // gone.
    QPointer<PreviewViewController> preview;
    std::shared_ptr<RecordingAudioSession> audio;
};

TEST_F(PreviewWindowTest, PagingKeepsThreePlayersMuteReachesEveryOneAndClosingStopsThem)
{
    open(8, 4);
    EXPECT_EQ(audio->activations, 1);
    ASSERT_TRUE(runUntil([&] { return keys() == std::set<int>{3, 4, 5}; }));
    // Held here so that the playback can still be examined after the screen has given it up.
    const auto fourth = preview->playbacks().at(3);
    const auto front = preview->playbacks().at(4);
    ASSERT_TRUE(runUntil([&] { return front->isReady() && front->player()->rate() == 1.0; }));
    EXPECT_FALSE(preview->pageCell(4)->isLoading()) << "the picture is up";
    EXPECT_EQ(preview->pageCell(4)->video()->gravity(), PreviewVideoView::Gravity::fill) << "portrait fills";

    // Page 5 to page 6: page 4's player stops, page 7's is made, 5 and 6 stay.
    preview->viewModel()->show(5);
    // Page indices count from 0, so index 5 in front means players for 4, 5 and 6.
    ASSERT_TRUE(runUntil([&] { return keys() == std::set<int>{4, 5, 6}; }));
    EXPECT_TRUE(fourth->isStopped());
    EXPECT_EQ(fourth->player()->currentItem(), nullptr);
    // The same object as before, not a new one for the same page: it kept its player and only lost
    // the front.
    EXPECT_EQ(preview->playbacks().at(4), front);
    EXPECT_FALSE(front->isFront());
    ASSERT_TRUE(runUntil([&] { return front->player()->rate() == 0.0; }));

    // Taps the middle of the button through the window, so something lying over it would make the
    // test fail.
    ui::test::tap(window.get(), preview->muteButton()->mapTo(window.get(), QPointF(preview->muteButton()->rect().center())));
    ASSERT_TRUE(runUntil([&] { return preview->viewModel()->state().isMuted; }));
    drainEvents();
    for (const auto& [page, playback] : preview->playbacks())
        EXPECT_TRUE(playback->player()->isMuted()) << page;

    // A copy of the map: it keeps the three playbacks alive, so that they can be checked after the
    // screen has closed.
    const auto kept = preview->playbacks();
    ui::test::tap(window.get(), preview->closeButton()->mapTo(window.get(), QPointF(preview->closeButton()->rect().center())));
    ASSERT_TRUE(runUntil([&] { return !root->presentedViewController(); }));
    drainEvents();
    for (const auto& [page, playback] : kept)
        EXPECT_TRUE(playback->isStopped()) << page;
    EXPECT_EQ(audio->deactivations, 1) << "a refusal is ignored";
}

// Paging fast gives up pages whose players are still busy (a decoder opening its take,
// a ready seek in flight); the screen then goes away at once, while those players still
// wind down: nothing calls back into a page, a playback or the screen once they are gone
// (an address sanitizer build shows such a call).
TEST_F(PreviewWindowTest, PagesGivenUpAndTheScreenGoneWhileTheirPlayersStillWindDown)
{
    open(10, 0);
    // The first page has no neighbour before it, so there are two players and not three.
    ASSERT_TRUE(runUntil([&] { return keys() == std::set<int>{0, 1}; }));
    // Weak pointers, since a shared one would keep alive the very playbacks whose end is being
    // checked. A page that stays through several steps is listed more than once.
    std::vector<std::pair<int, std::weak_ptr<PreviewPlayback>>> seen;
    for (int page = 1; page < 9; ++page) {
        for (const auto& [key, playback] : preview->playbacks())
            seen.emplace_back(key, playback);
        preview->viewModel()->show(page);
        // Turns the loop by 0, 1 or 2 between the pages, so that players are given up at different
        // stages of their start.
        drainEvents(page % 3);
    }
    ASSERT_TRUE(runUntil([&] { return keys() == std::set<int>{7, 8, 9}; }));
    // Pages 7 to 9 are still in the window around page 8 and may live; the earlier ones must be
    // gone already.
    for (const auto& [key, weak] : seen)
        if (key < 7)
            EXPECT_TRUE(weak.expired()) << "page " << key << " was given up";

    // Gone with its players, before any of them has wound down.
    window.reset();
    ui::test::drainAndDelete();
    EXPECT_FALSE(preview);
    // Real time has to pass here, as the players wind down on their own. The condition turns true
    // only after 150 ms, and until then the loop keeps running so that late callbacks would
    // arrive.
    const auto woundDown = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    runUntil([&] { return std::chrono::steady_clock::now() >= woundDown; });
    // Now without exception, the last three pages included.
    for (const auto& [key, weak] : seen)
        EXPECT_TRUE(weak.expired()) << "page " << key << " outlived the screen";
}

// A neighbour's player starts making its item, and a new front page starts playing, only
// once the turn that made the change is over (its paint first); a page given up before
// then never opens its take nor plays, and the window made after it still comes up.
TEST_F(PreviewWindowTest, ANeighbourOpensItsTakeAndTheFrontPlaysAfterThePageChangeAndOneGivenUpFirstNever)
{
    // Built by hand instead of through open(), because this test passes its own item source to see
    // when a take is opened.
    theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark));
    root = new ui::ViewController;
    window = std::make_unique<ui::Window>();
    window->setRootViewController(root);
    ui::test::showWindow(window.get(), QSize(430, 900));
    std::vector<PreviewItem> items;
    for (int i = 0; i < 8; ++i)
        items.push_back({.clipId = QStringLiteral("clip-%1").arg(i), .title = QStringLiteral("Take %1").arg(i + 1)});
    auto model = std::make_shared<PreviewViewModel>(
        PreviewViewModel::Dependencies{
            .links = [](QString) -> runtime::Task<std::optional<QUrl>> { co_return QUrl::fromLocalFile(portrait()); },
            .isPicked = {},
            .pickTake = {},
            .pickTitle = {},
            .cantPlay = PreviewFactory::cantPlayText(),
            .play = {},
            .router = nullptr,
        },
        items, 0);
    std::vector<QString> opened;
    // The outer function is asked for a source, and the inner one runs when a playback really
    // opens its take. Only the inner one writes to `opened`, so a source that is made but not used
    // leaves no trace.
    preview = new PreviewViewController(model, *theme, nullptr, [&](const QString& clipId, const QUrl& link) {
        return PreviewPlayback::ItemSource([&opened, clipId, path = link.toLocalFile()] {
            opened.push_back(clipId);
            return PreviewPlayback::itemOfFile(path);
        });
    });
    preview->setModalPresentationStyle(ui::ModalPresentationStyle::overFullScreen);
    root->present(preview, false);
    // Every link known before paging, so each page change makes its players at once.
    for (const int page : {1, 4, 6})
        model->loadLinks(page);
    // The three loads together have to bring in the links of all eight pages, and the front has to
    // be at page 0 with its one neighbour.
    ASSERT_TRUE(runUntil([&] { return model->state().links.size() == 8 && keys() == std::set<int>{0, 1}; }));
    ASSERT_TRUE(runUntil([&] { return opened.size() == 2; }));
    const auto first = preview->playbacks().at(0);
    const auto second = preview->playbacks().at(1);
    ASSERT_TRUE(runUntil([&] { return first->player()->rate() == 1.0 && second->isReady(); }));
    // Emptied so that the counts below cover only what the next page changes open.
    opened.clear();

    // To page 1: the page left pauses in the change, the new front plays after it.
    model->show(1);
    // Delivers the events already posted, but does not let the loop go idle. What is put off until
    // after the page change has therefore not run when the next checks look.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(first->player()->rate(), 0.0);
    EXPECT_EQ(second->player()->rate(), 0.0) << "not within the page change";
    ASSERT_TRUE(runUntil([&] { return second->player()->rate() == 1.0; }));
    // Page 2 has to be settled before the next step, so that nothing left over from this change
    // mixes with it.
    ASSERT_TRUE(runUntil([&] { return keys() == std::set<int>{0, 1, 2} && preview->playbacks().at(2)->isReady(); }));
    opened.clear();

    // To page 3 and, before the loop is idle, on to page 6.
    model->show(3);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(keys(), (std::set<int>{2, 3, 4}));
    // Page 4 has a playback at this point but has not opened its take. The weak pointer shows
    // later that it was dropped in that state.
    const std::weak_ptr<PreviewPlayback> given = preview->playbacks().at(4);
    EXPECT_EQ(second->player()->rate(), 0.0);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), QStringLiteral("clip-4")), 0) << "not within the page change";
    model->show(6);
    QCoreApplication::sendPostedEvents();
    // None of 2, 3 and 4 is left, so this one change gives up three playbacks and makes three new
    // ones.
    ASSERT_EQ(keys(), (std::set<int>{5, 6, 7}));
    EXPECT_TRUE(given.expired());

    // The front page plays while both neighbours only get ready; the two checks below confirm that
    // they stay paused.
    ASSERT_TRUE(runUntil([&] {
        const auto& shown = preview->playbacks();
        return shown.at(6)->player()->rate() == 1.0 && shown.at(5)->isReady() && shown.at(7)->isReady();
    }));
    EXPECT_EQ(preview->playbacks().at(5)->player()->rate(), 0.0);
    EXPECT_EQ(preview->playbacks().at(7)->player()->rate(), 0.0);
    // Exactly once: a second entry would mean that a take was opened twice for one page.
    for (const char* clip : {"clip-5", "clip-6", "clip-7"})
        EXPECT_EQ(std::count(opened.begin(), opened.end(), QString::fromUtf8(clip)), 1) << clip;
    EXPECT_EQ(std::count(opened.begin(), opened.end(), QStringLiteral("clip-4")), 0) << "given up before it started";
}

TEST_F(PreviewWindowTest, AScrubHoldsTheTakeOnTheDraggedFrameAndItsReleasePlaysThrough)
{
    // Page 0 is a moment from 0.5 to 1.5, so it starts out looping and shows its pill.
    open(3, 0);
    ASSERT_TRUE(runUntil([&] { return preview->playbacks().contains(0) && preview->playbacks().at(0)->isReady(); }));
    const auto playback = preview->playbacks().at(0);
    ASSERT_TRUE(runUntil([&] { return preview->scrubber()->isEnabled(); }));
    EXPECT_TRUE(preview->loopPill()->isVisible());
    auto* scrubber = preview->scrubber();
    // The drag goes from 20% to 75% of the width. On a film of 2 s, 75% is 1.5 s, which the label
    // has to show before the release.
    const QPointF left(scrubber->width() * 0.2, scrubber->height() / 2);
    const QPointF right(scrubber->width() * 0.75, scrubber->height() / 2);
    ui::test::press(window.get(), scrubber->mapTo(window.get(), left));
    ui::test::move(window.get(), scrubber->mapTo(window.get(), right));
    drainEvents(10);
    // Still pressed at this point, so the playback is held and paused although its page is in
    // front.
    EXPECT_TRUE(playback->isHeld());
    EXPECT_EQ(playback->player()->rate(), 0.0);
    EXPECT_EQ(preview->timeLabel()->text(), durationText(0.75 * 2)) << "the label follows the drag";
    ui::test::release(window.get(), scrubber->mapTo(window.get(), right));
    ASSERT_TRUE(runUntil([&] { return playback->player()->rate() == 1.0; }));
    EXPECT_FALSE(playback->isHeld());
    EXPECT_FALSE(playback->isLooping());
    ASSERT_TRUE(runUntil([&] { return !preview->loopPill()->isVisible(); })) << "the loop ended";
    // The release was at 1.5; the limit of 1.4 leaves a little room for where the seek lands, and
    // still rules out a jump back to 0.5.
    EXPECT_GE(playback->player()->currentTime(), PreviewPlayback::timeOf(1.4));
}

TEST_F(PreviewWindowTest, ADownwardMouseDragAboveTheFootClosesAndOneFromTheFootDoesNot)
{
    open(3, 1);
    auto* foot = preview->foot();
    // 296 points down would be more than enough to close, so only the place where it starts, in
    // the foot, keeps the screen open.
    drag(foot, QPointF(foot->width() / 2, 4), QPointF(foot->width() / 2, 300));
    EXPECT_TRUE(root->presentedViewController()) << "from the foot";
    auto* page = preview->viewIfLoaded();
    // 20 points down is a valid start but too short to close; the scale has to return to 1 before
    // the next drag begins.
    drag(page, QPointF(200, 300), QPointF(200, 320));
    ASSERT_TRUE(runUntil([&] { return preview->dragScale() == 1.0; })) << "a short drag springs back";
    EXPECT_TRUE(root->presentedViewController());
    // 220 points, past the limit of 120, starting above the foot.
    drag(page, QPointF(200, 200), QPointF(200, 420));
    ASSERT_TRUE(runUntil([&] { return !root->presentedViewController(); })) << "past 120 points, not moving up";
}

// Made by the factory with a cache, as the app makes it: a take kept on this machine
// plays where it lies, and only a remote link goes to the cache's fetch; the pages view
// says whether the page's take plays.
TEST_F(PreviewWindowTest, AKeptTakePlaysWhereItLiesAndOnlyARemoteOneIsFetched)
{
    QTemporaryDir caches;
    std::vector<QUrl> fetched;
    auto cache = PreviewCache::make({
        .directory = caches.filePath(QStringLiteral("Previews")),
        .download = [&](QUrl link, QString) -> runtime::Task<QString> {
            // The link is noted before the failure, so `fetched` shows the attempts and not the
            // successes.
            fetched.push_back(link);
            co_await runtime::yield();
            throw std::runtime_error("offline");
        },
    });
    const QUrl remote(QStringLiteral("https://cdn.test/b"));
    theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark));
    root = new ui::ViewController;
    window = std::make_unique<ui::Window>();
    window->setRootViewController(root);
    ui::test::showWindow(window.get(), QSize(430, 900));
    // The factory returns a general controller; the cast gives null for another type, which the
    // check after it catches.
    preview = dynamic_cast<PreviewViewController*>(PreviewFactory::make({
        .items = {{.clipId = kClipA, .title = QStringLiteral("Kept")}, {.clipId = kClipB, .title = QStringLiteral("Remote")}},
        .start = 0,
        .links = [remote](QString clipId) -> runtime::Task<std::optional<QUrl>> {
            // Only the first clip has a local file; the second one gets a link that has to be
            // fetched.
            co_return clipId == kClipA ? QUrl::fromLocalFile(portrait()) : remote;
        },
        .isPicked = {},
        .pickTake = {},
        .pickTitle = {},
        .theme = *theme,
        .sourceView = {},
        .cache = cache,
    }));
    ASSERT_TRUE(preview);
    root->present(preview, false);
    ASSERT_TRUE(runUntil([&] {
        return preview->playbacks().contains(0) && preview->playbacks().at(0)->isReady() &&
               preview->playbacks().at(0)->player()->rate() == 1.0;
    })) << "the kept take plays";
    // Page 1 has not been shown yet: being next to the front page is enough for its take to be
    // fetched.
    ASSERT_TRUE(runUntil([&] { return !fetched.empty(); })) << "the neighbour's remote link is fetched";
    drainEvents(10);
    EXPECT_EQ(fetched, std::vector<QUrl>{remote}) << "never the kept file";

    // A page whose fetch failed waits, and says it does not play.
    preview->viewModel()->show(1);
    drainEvents(10);
    // Coming to the front does not make a page ready without its file, so it stays at rate 0.
    EXPECT_FALSE(preview->playbacks().at(1)->isReady());
    EXPECT_EQ(preview->playbacks().at(1)->player()->rate(), 0.0);
}

TEST_F(PreviewWindowTest, Screenshots)
{
    struct Shot {
        const char* name;
        YDDesignSystem::AppTheme look;
        QString take;
        QSize size;
        PreviewVideoView::Gravity gravity;
    };
    // The shape of the take decides, not that of the window: portrait fills, and landscape is
    // fitted even in the wide window of 900 by 560.
    const Shot shots[] = {
        {"playing-portrait-light", YDDesignSystem::AppTheme::light, portrait(), QSize(430, 900), PreviewVideoView::Gravity::fill},
        {"playing-portrait-dark", YDDesignSystem::AppTheme::dark, portrait(), QSize(430, 900), PreviewVideoView::Gravity::fill},
        {"playing-landscape-light", YDDesignSystem::AppTheme::light, landscape(), QSize(430, 900), PreviewVideoView::Gravity::fit},
        {"playing-landscape-dark", YDDesignSystem::AppTheme::dark, landscape(), QSize(900, 560), PreviewVideoView::Gravity::fit},
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        // Each shot gets a new window, theme and screen, so nothing carries over from the one
        // before.
        open(3, 0, shot.look, shot.take, shot.size);
        ASSERT_TRUE(runUntil([&] { return preview->playbacks().contains(0) && preview->playbacks().at(0)->isReady(); }));
        // Ready is not yet a picture on show. The output is ticked until the cell has stopped
        // loading, as the screenshot would otherwise catch the placeholder.
        ASSERT_TRUE(runUntil([&] {
            preview->pageCell(0)->video()->player()->videoOutput()->tick();
            return !preview->pageCell(0)->isLoading();
        }));
        EXPECT_EQ(preview->pageCell(0)->video()->gravity(), shot.gravity);
        drainEvents(10);
        ui::test::saveScreenshot(window->grab().toImage(), QStringLiteral("preview-play-") + QString::fromUtf8(shot.name));
    }
}

} // namespace
