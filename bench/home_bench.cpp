// The home screen's model rebuilt over a large library (500 videos, 200 folders, 10,000
// clips, 2,000 edits), as on every store change; and one new state applied to the
// screen and painted at 1440 × 900.
#include "Pellora/home/HomeViewController.h"
#include "Pellora/testing/FakeLibrary.h"
#include "Pellora/tests/home/HomeStores.h"
#include "PelloraUI/tokens/PelloraPalette.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

using namespace Pellora;

// Stands in for the navigation around the home screen. The callbacks it is handed are dropped
// without being called, so nothing that waits for a name or a confirmation goes on.
class NoRoutes final : public HomeRouting {
public:
    void openFolder(const QString&) override {}
    void leave() override {}
    void askName(QString, QString, std::function<void(QString)>) override {}
    void confirm(QString, QString, QString, std::function<void()>) override {}
    void openEdit(const QString&) override {}
    void openLibrary() override {}
    void openVideo(const QString&) override {}
    void makeVideo(const std::optional<QString>&) override {}
    void renameFolder(QString, std::function<void(QString)>) override {}
    void newFolder(QString, std::function<void(QString)>) override {}
    void newFolderForDrop(QStringList, std::function<void(QString)>) override {}
    void moveToFolder(FolderMoveSubject, std::function<void(MovedToFolder)>) override {}
};

// The stores behind the home screen, filled with made-up data. The clips, overlays and edits are
// created by their initialisers before the constructor body runs; library stays null until the
// body has built its state. Ids must agree across the stores, because clips and edits point to
// videos by id.
struct Library {
    std::shared_ptr<Pellora::testing::FakeLibrary> library;
    std::shared_ptr<PelloraCore::testing::FakeClipsStore> clips =
        std::make_shared<PelloraCore::testing::FakeClipsStore>();
    std::shared_ptr<Pellora::testing::FakeOverlaysClient> overlays = testing::homeOverlays();
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits =
        std::make_shared<YDAutoEdits::test::FakeEditsClient>();

    Library()
    {
        LibraryState state = LibraryState::initial();
        state.phase = LibraryState::Phase::loaded();
        // The first 40 folders are at the top level. The other 160 sit inside them, four to each:
        // f0 holds f40, f80, f120 and f160.
        for (int i = 0; i < 200; ++i)
            state.folders.push_back(VideoFolder{QStringLiteral("f%1").arg(i), QStringLiteral("Folder %1").arg(i),
                                                i < 40 ? std::nullopt : std::optional(QStringLiteral("f%1").arg(i % 40)),
                                                QStringLiteral("2026-03-01T10:00:00Z")});
        for (int i = 0; i < 500; ++i) {
            LibraryClientProtocol::Project video;
            // Padded to three digits, as in v007. The clips' projectId and the edits' groupId
            // below are written in the same form and would match no video if one of them changed
            // alone.
            video.id = QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0'));
            video.name = QStringLiteral("Video %1").arg(i);
            // Every third video, 167 in all, lies outside the folders; the others are spread by
            // number, so v202 goes into f2.
            video.folderId = i % 3 == 0 ? std::nullopt : std::optional(QStringLiteral("f%1").arg(i % 200));
            // Agrees with the clips made below: 10,000 clips over 500 videos is 20 each.
            video.clipCount = 20;
            state.projects.push_back(video);
        }
        library = std::make_shared<Pellora::testing::FakeLibrary>(state);
        std::vector<PelloraCore::testing::FakeClipsStore::Clip> all;
        for (int i = 0; i < 10000; ++i) {
            PelloraCore::testing::FakeClipsStore::Clip clip;
            clip.id = QStringLiteral("c%1").arg(i);
            // Deals the clips out in turn, so c7, c507 and c1007 belong to v007.
            clip.projectId = QStringLiteral("v%1").arg(i % 500, 3, 10, QLatin1Char('0'));
            clip.state = PelloraCore::testing::FakeClipsStore::Clip::StatePayload::ready;
            all.push_back(clip);
        }
        clips->setAll(std::move(all));
        std::vector<PelloraCore::Edit> list;
        for (int i = 0; i < 2000; ++i) {
            PelloraCore::Edit edit;
            edit.id = QStringLiteral("e%1").arg(i);
            edit.name = QStringLiteral("Edit %1").arg(i);
            edit.state = PelloraCore::EditState::ready;
            // Four edits to a video. Edit e507 belongs to v007 and uses clip c507, which is a clip
            // of that same video.
            edit.groupId = QStringLiteral("v%1").arg(i % 500, 3, 10, QLatin1Char('0'));
            edit.durationSeconds = 30 + i % 60;
            // Days 1 to 5 and hours 10 to 19; e7 gets 2026-03-03T17:00:00Z. There are ten
            // different stamps in all, so 200 edits share each one and ordering by time meets many
            // ties.
            edit.updatedAt = QStringLiteral("2026-03-0%1T1%2:00:00Z").arg(1 + i % 5).arg(i % 10);
            edit.clipIds = {QStringLiteral("c%1").arg(i)};
            list.push_back(edit);
        }
        edits->publish(testing::loadedEdits(std::move(list)));
    }

    // Each call makes a separate model over the same shared stores and hands it back already
    // started.
    std::shared_ptr<HomeViewModel> model(HomeLayout layout)
    {
        auto made = HomeViewModel::create(std::nullopt, layout,
                                          {library, clips, overlays, edits, std::make_shared<NoRoutes>(),
                                           std::make_shared<defaults::InMemoryStore>(), {}, {}});
        made->start();
        return made;
    }
};

Library& bigLibrary()
{
    // Filled on first use and kept for the whole program, so the benchmarks share one library and
    // its building falls outside their timed loops.
    static Library library;
    return library;
}

void rebuildHome(benchmark::State& state)
{
    // Argument 0 measures the stack layout and 1 the sidebar.
    auto model = bigLibrary().model(state.range(0) == 0 ? HomeLayout::stack : HomeLayout::sidebar);
    auto& overlays = bigLibrary().overlays;
    // Two states that differ by one overlay. Sending them in turn makes each send a real change
    // from the one before.
    OverlaysState one = OverlaysState::initial();
    one.overlays.resize(1);
    int turn = 0;
    for (auto _ : state) {
        // A store change, as the subscription delivers it: the rebuild with its pruning.
        overlays->subject.send(turn++ % 2 == 0 ? one : OverlaysState::initial());
        // Delivers queued events now. No event loop is running here, so work the send has posted
        // would otherwise fall outside the iteration that caused it.
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(model->state().videos.size());
    }
}
BENCHMARK(rebuildHome)->Arg(0)->Arg(1)->ArgName("sidebar")->Unit(benchmark::kMillisecond);

void applyAndPaint(benchmark::State& state)
{
    auto model = bigLibrary().model(HomeLayout::sidebar);
    HomeViewController home(model, YDDesignSystem::ComponentTheme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)},
                            nullptr);
    QWidget* view = home.view();
    view->resize(1440, 900);
    view->show();
    // Lets the first showing of the window settle before timing starts.
    QCoreApplication::processEvents();
    int turn = 0;
    for (auto _ : state) {
        // The text alternates between empty and "1", so the screen does not get the same request
        // twice running. The rebuild itself is inside the timed part.
        model->rebuild(turn++ % 2 == 0 ? QString() : QStringLiteral("1"), std::nullopt);
        home.render(model->sharedState(), false);
        // Places the cells at once, so that the picture taken next shows the new state and the
        // layout cost belongs to this iteration.
        home.collection()->layoutCellsNow();
        // grab() renders the widget into a pixmap, which is how painting gets measured without a
        // screen.
        benchmark::DoNotOptimize(view->grab());
    }
}
BENCHMARK(applyAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A value already
    // set in the environment is kept, so the benchmark can still be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
