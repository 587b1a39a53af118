// The folder walk over a warm tree of 20,000 entries, planning a drop of 500 files again
// (what the drop target does as the pointer moves between targets), the longest
// main-thread stretch of a 200-file intake, and that of the drop card coming up over a
// 1440 x 900 window as a drag enters it (its picture of what lies beneath blurred).
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "Pellora/intake/DropPlan.h"
#include "Pellora/intake/DropTargetView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "Pellora/services/plain/FolderListing.h"
#include "Pellora/windows/intake/TakeIntake.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "platform/runtime/Subject.h"

#include <chrono>

#include <benchmark/benchmark.h>

#include "main_thread_watch.h"
#include "temporary_folder.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QFile>

namespace {

// 100 folders of 199 files each, plus the folders: 20,000 entries.
const bench::TemporaryFolder& tree()
{
    static bench::TemporaryFolder dir;
    // A static initialised by a lambda, so the files are written once, on the first call; the
    // value itself is not used. 100 * 199 files and 100 folders come to 20,000.
    static const bool made = [] {
        for (int folder = 0; folder < 100; ++folder) {
            const QString path = dir.filePath(QStringLiteral("shoot %1").arg(folder));
            // Opening a file does not create its folder, so the folder has to come first.
            QDir().mkpath(path);
            for (int file = 0; file < 199; ++file) {
                QFile take(path + QStringLiteral("/clip %1.mov").arg(file));
                take.open(QIODevice::WriteOnly);
                take.write("x");
            }
        }
        return true;
    }();
    (void)made;
    return dir;
}

void walkTwentyThousand(benchmark::State& state)
{
    // Asking for the tree here has it built before the timed loop.
    const QUrl folder = QUrl::fromLocalFile(tree().path());
    const Pellora::LiveFolderListing listing;
    for (auto _ : state) {
        const Pellora::FolderWalk walk = listing.files(folder);
        benchmark::DoNotOptimize(walk.files.data());
        // The count takes in the 100 folders as well as the 19,900 files, but not the root. A walk
        // that stops early would look fast, so a different count is reported as an error and not
        // as a time.
        if (walk.examined != 20'000)
            state.SkipWithError("the tree is not 20,000 entries");
    }
}
BENCHMARK(walkTwentyThousand)->Unit(benchmark::kMillisecond);

void replanFiveHundred(benchmark::State& state)
{
    // One dropped folder whose listing is already in memory, so planning is timed without the
    // walk.
    std::vector<Pellora::DroppedListing> listings(1);
    listings[0].item = {.url = QUrl::fromLocalFile("/home/ana/Trip"), .kind = Pellora::DroppedItem::Kind::folder};
    // Counts down and spreads the files over seven day folders: clip 500 is in day 3, clip 499 in
    // day 2. The plan thus gets its files neither in name order nor grouped by folder.
    for (int index = 500; index > 0; --index) {
        const QString relative = QStringLiteral("day %1/clip %2.mov").arg(index % 7).arg(index);
        listings[0].files.push_back({.url = QUrl::fromLocalFile("/home/ana/Trip/" + relative), .relativePath = relative});
    }
    // Both the dropped folder's own name and a numbered form of it are in use, so the plan is
    // given a name clash to deal with.
    const QSet<QString> taken{"Trip", "Trip (2)"};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Gives a fixed name whatever the date and the names in use, so making a default name adds
    // next to nothing to the time.
    const auto naming = [](const QDateTime&, const QSet<QString>&) { return QStringLiteral("Video · Dec 16"); };
    for (auto _ : state) {
        const auto plan = Pellora::DropPlan::plan(listings, Pellora::DropTarget::library(std::nullopt), taken, now, naming);
        benchmark::DoNotOptimize(plan.videos.data());
    }
}
BENCHMARK(replanFiveHundred)->Unit(benchmark::kMillisecond);

// The neighbours of an intake, answering at once: only the intake's own work is measured
// (the tests' library, which logs every call and keeps every video made, would add to it).
class Library final : public Pellora::LibraryClientProtocol {
public:
    Pellora::LibraryState state() const override { return {}; }
    runtime::Publisher<Pellora::LibraryState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    // Not a coroutine itself: it passes on the task of the overload below.
    runtime::Task<Project> createProject(QString name) override { return createProject(name, std::nullopt); }
    runtime::Task<Project> createProject(QString name, std::optional<QString>) override
    {
        // Every video gets the id "v". That is enough here, where one dropped folder is expected
        // to become one video, but two videos from this library could not be told apart by id.
        Project project;
        project.id = QStringLiteral("v");
        project.name = name;
        co_return project;
    }
    runtime::Task<void> renameProject(QString, QString) override { co_return; }
    runtime::Task<void> setScript(QString, QString) override { co_return; }
    void applyScript(QString, QString) override {}
    runtime::Task<void> deleteProject(QString) override { co_return; }
    runtime::Task<Pellora::VideoFolder> createFolder(QString, std::optional<QString>) override { co_return Pellora::VideoFolder{}; }
    runtime::Task<void> renameFolder(QString, QString) override { co_return; }
    runtime::Task<void> moveFolder(QString, std::optional<QString>) override { co_return; }
    runtime::Task<void> moveProjects(std::vector<QString>, std::optional<QString>) override { co_return; }
    runtime::Task<void> deleteFolder(QString) override { co_return; }
    runtime::Task<void> forgetRefusals(std::vector<std::int64_t>) override { co_return; }
    runtime::Task<Tag> createTag(QString) override { co_return Tag{}; }
    // Nothing is sent through it, so it stays at the default state, the same one state() returns.
    runtime::CurrentValueSubject<Pellora::LibraryState> subject{Pellora::LibraryState{}};
};

// An upload queue that uploads nothing and whose state stays empty. Only enqueueOriginal gives
// back a usable id; the other ways of adding files return empty results.
class Uploads final : public DAVuvuvoziz::UploadCenterProtocol {
public:
    DAVuvuvoziz::UploadQueueState state() const override { return {}; }
    runtime::Publisher<DAVuvuvoziz::UploadQueueState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    std::vector<QString> enqueue(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>, std::optional<QString>,
                                 std::vector<QString>) override
    {
        return {};
    }
    QString enqueueFile(const QUrl&, const QString&, std::optional<QString>) override { return {}; }
    QString enqueueOriginal(const QUrl&, const DAVuvuvoziz::OriginalFacts&, const QString&, std::optional<QString>) override
    {
        // Numbers the clips c1, c2 and so on. The count is not reset between iterations, so the
        // second intake of 200 files starts at c201 and ids do not repeat within a run.
        return QStringLiteral("c%1").arg(++count);
    }
    void retry(const QString&) override {}
    bool canRetry(const QString&) const override { return false; }
    void cancel(const QString&) override {}
    void cancelClips(const std::vector<QString>&) override {}
    void clearFinished() override {}
    std::optional<QString> statusText(const QString&) const override { return std::nullopt; }
    void becameActive() override {}
    void enteredBackground() override {}
    void pause() override {}
    void resume() override {}
    void wipe() override {}
    runtime::CurrentValueSubject<DAVuvuvoziz::UploadQueueState> subject{DAVuvuvoziz::UploadQueueState{}};
    int count = 0;
};

// Keeps nothing on adopt, and so answers notKept for every clip.
class Bookmarks final : public Pellora::OriginalBookmarking {
public:
    void adopt(const QUrl&, const DAVuvuvoziz::OriginalFacts&, const QString&) override {}
    Pellora::OriginalReach reach(const QString&) override { return Pellora::OriginalReach::notKept(); }
};

// 200 movies in one folder.
const bench::TemporaryFolder& twoHundred()
{
    // Made once, like the larger tree. The names differ, which matters because the intake
    // benchmark derives each file's fingerprint from its name.
    static bench::TemporaryFolder dir;
    static const bool made = [] {
        for (int file = 0; file < 200; ++file) {
            QFile take(dir.filePath(QStringLiteral("clip %1.mov").arg(file)));
            take.open(QIODevice::WriteOnly);
            take.write("x");
        }
        return true;
    }();
    (void)made;
    return dir;
}

// The longest stretch the intake holds the main thread: the facts of each file are read
// off it, as the live reader does, so the stretches run between those reads.
void intakeTwoHundredLongestStretch(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    // The first stretch holds the folder walk, which runs off the main thread; the
    // planning's own main-thread part is what replanFiveHundred measures.
    std::optional<Clock::time_point> resumed;
    // Together with resumed, this measures the time between two reads: resumed is when the main
    // thread got control back, and longest is the greatest span seen since then. They are plain
    // variables without a lock, so they may be touched on the main thread only.
    Clock::duration longest{};
    // Ends a stretch. Before the first read has come back there is no starting time, and nothing
    // is recorded.
    auto note = [&] {
        if (resumed)
            longest = std::max(longest, Clock::now() - *resumed);
    };
    // The reader holds references to resumed, longest and note. They are declared first and so
    // outlive this pointer. The folder listing is the real one, while the library, uploads and
    // bookmarks answer at once.
    auto intake = std::make_shared<Pellora::TakeIntake>(Pellora::TakeIntake::Dependencies{
        .library = std::make_shared<Library>(),
        .session =
            std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedIn("acct")),
        .uploads = std::make_shared<Uploads>(),
        .bookmarks = std::make_shared<Bookmarks>(),
        .clips = std::make_shared<PelloraCore::testing::FakeClipsStore>(),
        .listing = std::make_shared<Pellora::LiveFolderListing>(),
        .reader = [&](QUrl file) -> runtime::Task<DAVuvuvoziz::OriginalFacts> {
            // Must stay ahead of the switch to the pool: the stretch ends where the intake lets go
            // of the main thread.
            note();
            co_await runtime::resumeOn(runtime::threadPoolExecutor());
            DAVuvuvoziz::OriginalFacts facts;
            facts.fileName = file.fileName();
            facts.byteSize = 1000 + file.fileName().size();
            // Pads the name with zeros on the left to 64 characters: "clip 7.mov" has 10, so 54
            // zeros go before it. Different names give different fingerprints, so no two of the
            // 200 files look like the same take.
            facts.fingerprint.wire = QString(64 - facts.fileName.size(), QLatin1Char('0')) + facts.fileName;
            // The clock is read after the return to the main thread. Read earlier, it would count
            // the wait for that thread as time spent holding it.
            co_await runtime::resumeOnMain();
            resumed = Clock::now();
            co_return facts;
        },
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .defaultName = [](const QDateTime&, const QSet<QString>&) { return QStringLiteral("Video · Dec 16"); },
    });
    const std::vector<Pellora::DroppedItem> items{
        {.url = QUrl::fromLocalFile(twoHundred().path()), .kind = Pellora::DroppedItem::Kind::folder}};
    for (auto _ : state) {
        // Both are cleared so that each iteration stands alone. With an old resumed left in place,
        // the first read would be measured from the end of the previous intake and take in the
        // folder walk.
        longest = {};
        resumed.reset();
        auto task = runtime::spawnOnMain([&]() -> runtime::Task<Pellora::IntakeReceipt> {
            auto receipt = co_await intake->intake(items, 0, Pellora::DropTarget::library(std::nullopt));
            // Closes the last stretch, from the final read to the finished receipt, which no
            // further read would end.
            note();
            co_return receipt;
        });
        // The intake's main-thread parts run inside these calls, as the task was spawned on this
        // thread.
        while (!task.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // An empty list is tested first, since front() needs at least one video. An intake that
        // dropped files would have less to do, so its time is not accepted.
        if (task.get().videos.empty() || task.get().videos.front().clipIds.size() != 200)
            state.SkipWithError("the intake did not add 200 takes");
        state.counters["longestStretchMs"] = std::chrono::duration<double, std::milli>(longest).count();
    }
}
BENCHMARK(intakeTwoHundredLongestStretch)->Unit(benchmark::kMillisecond)->Iterations(20);

// A window's worth of something to blur.
class Striped final : public QWidget {
protected:
    // Fills 8 of every 16 pixels, which is 90 stripes across 1440. The hard edges give the blur
    // something to work on.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 16)
            painter.fillRect(QRect(x, 0, 8, height()), QColor(40, 120, 200));
    }
};

void dropCardOverAWindow(benchmark::State& state)
{
    PelloraUI::ComponentTheme theme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
    Striped area;
    area.resize(1440, 900);
    // Lets show() make the widget visible to Qt without putting a window on the screen.
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.show();
    // Deals with the events of showing the window first, so they are not counted against the card.
    QCoreApplication::processEvents();
    bench::MainThreadWatch watch;
    // Kept outside the loop, so the counter at the end holds the worst stretch of all iterations.
    double longest = 0;
    for (auto _ : state) {
        // A new card each time, so none starts with its picture of the window already made.
        auto* card = new Pellora::DropTargetView(theme);
        watch.run(
            [&] {
                // Setting a parent hides a widget, so the card has to be made visible again
                // afterwards. The show call below takes a preview and is the card's own, which is
                // why setVisible follows it.
                card->setParent(&area);
                card->setGeometry(0, 0, 1440, 900);
                card->show({.into = Pellora::DropPreview::Into::library(std::nullopt), .folders = {}, .files = 1});
                card->setVisible(true);
            },
            [&] { return card->showsBeneath(); });
        longest = std::max(longest, watch.longestMilliseconds());
        // Deleting the card also takes it out of its parent. Left in place, the cards would pile
        // up over the window and be part of what the next one has beneath it.
        delete card;
    }
    state.counters["longest_main_thread_ms"] = longest;
}
BENCHMARK(dropCardOverAWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The full QApplication is needed because the drop card benchmark creates widgets; the intake
    // benchmark processes its events through the same object.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
