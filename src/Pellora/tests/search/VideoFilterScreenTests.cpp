// The "Search in" sheet presented offscreen over a fake library: the rows a query leaves
// (trimmed, case and accents ignored), the no-results state, the check mark of the video
// chosen before, choosing through the real hit test (the choice handed over once, the sheet
// closed), typing into the real field, a cover arriving later, screenshots light and dark.

#include "Pellora/search/VideoFilterFactory.h"
#include "Pellora/search/VideoFilterViewController.h"
#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/lists/PelloraRowContentView.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;

namespace {

// The stores live as long as the fixture, while open() builds theme, window and sheet anew, so a
// test may open several times over the same library. Each test opens for itself because the chosen
// video and the look differ.
class VideoFilterScreenTest : public ::testing::Test {
protected:
    VideoFilterScreenTest()
    {
        LibraryState state;
        for (const auto& [id, name, count] : std::vector<std::tuple<QString, QString, int>>{
                 {"v1", "Beach day", 2}, {"v2", "Café trip", 1}, {"v3", "Launch teaser", 0}}) {
            LibraryClientProtocol::Project project;
            project.id = id;
            project.name = name;
            project.clipCount = count;
            state.projects.push_back(project);
        }
        library->subject.send(state);
        // Only v1 gets a clip here, although v2 counts one too: the counts come from the project
        // records, the covers from the clips store. The cover test relies on this when it expects
        // a single poster load.
        PelloraAPIContract::Components::Schemas::Clip cover;
        cover.id = QStringLiteral("c1");
        cover.projectId = QStringLiteral("v1");
        cover.hasPoster = true;
        clips->set(ClipScope::all(), ClipPages{.clips = {cover}, .phase = ClipPages::Phase::loaded()});
    }
    ~VideoFilterScreenTest() override
    {
        // The window goes while the theme and the fake stores are still alive, and the drain runs
        // before the members are destroyed.
        window.reset();
        ui::test::drainAndDelete();
    }

    // No id stands for All Videos. Both the library and the clips are filled by the constructor,
    // so the rows are there by the time this returns.
    void open(std::optional<QString> pickedId, YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        // On a second open the old window has to go first, since the next line destroys the theme
        // its sheet was made with.
        window.reset();
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        root = new ui::ViewController;
        if (look == YDDesignSystem::AppTheme::dark)
            root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window = std::make_unique<ui::Window>();
        window->setRootViewController(root);
        ui::test::showWindow(window.get(), QSize(430, 800));
        // Every call of the callback is appended, so a choice handed over twice shows up as two
        // entries in picks.
        sheet = VideoFilterFactory::make(std::move(pickedId), [this](std::optional<QString> id) { picks.push_back(id); },
                                         {.library = library, .clips = clips, .posters = posters, .theme = *theme});
        if (look == YDDesignSystem::AppTheme::dark)
            sheet->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        root->present(sheet, false);
        // The cast leaves screen null when another kind of controller is on top, which is why the
        // tests assert screen right after open().
        screen = dynamic_cast<VideoFilterViewController*>(
            static_cast<ui::NavigationController*>(sheet.data())->topViewController());
        settle();
    }
    // The first drain lets pending updates reach the list, the layout makes the cells that rowOf
    // and tapItem look up, and the second drain runs what the layout itself started, such as
    // poster loads.
    void settle()
    {
        runtime::test::drainEvents(10);
        if (screen)
            screen->collection()->layoutCellsNow();
        runtime::test::drainEvents(5);
    }
    // Reads the snapshot, not the cells, so the order is the list's own and rows without a cell
    // count too.
    QStringList items() const
    {
        QStringList out;
        for (const auto& section : screen->collection()->snapshot().sections())
            for (const auto& item : section.items)
                out << item;
        return out;
    }
    // Null when the item is not in the list, has no cell at the moment, or has a cell of another
    // type; callers check before they use it.
    PelloraUI::PelloraRowContentView* rowOf(const QString& item) const
    {
        const auto path = screen->collection()->indexPath(item);
        auto* cell = path ? dynamic_cast<PelloraUI::PelloraListCell*>(screen->collection()->cellForItem(*path)) : nullptr;
        return cell ? cell->rowContent() : nullptr;
    }
    // A failed ASSERT here ends only this helper and the calling test runs on, so the caller must
    // still check what the tap did.
    void tapItem(const QString& item)
    {
        const auto path = screen->collection()->indexPath(item);
        ASSERT_TRUE(path);
        auto* cell = screen->collection()->cellForItem(*path);
        ASSERT_NE(cell, nullptr);
        ui::test::tap(cell, cell->rect().center());
        runtime::test::drainEvents(10);
    }

    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<Pellora::testing::FakePosterStore> posters = std::make_shared<Pellora::testing::FakePosterStore>();
    // Declared before the window, so it is destroyed after it.
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    // These three become null by themselves once their objects are deleted, so nothing dangles
    // after a sheet closes or a window is replaced.
    QPointer<ui::ViewController> root;
    QPointer<ui::ViewController> sheet;
    QPointer<VideoFilterViewController> screen;
    // An entry without a value is the All Videos row; an empty vector means nothing was handed
    // over.
    std::vector<std::optional<QString>> picks;
};

} // namespace

TEST_F(VideoFilterScreenTest, QueriesLeaveTheMatchingVideos)
{
    struct Case {
        const char* name;
        QString typed;
        QStringList items;
        bool noResults;
    };
    // The cases run in order on one open screen, so the last one also proves that the list comes
    // back after the no-results state. The query "  a " is cut to "a", which is found in Beach,
    // Café and Launch alike.
    const Case cases[] = {
        {"empty: All Videos, then every video in library order", "", {"all", "video.v1", "video.v2", "video.v3"}, false},
        {"only spaces count as empty", "   ", {"all", "video.v1", "video.v2", "video.v3"}, false},
        {"case and accents are ignored, no All Videos row", "CAFE", {"video.v2"}, false},
        {"a part of a name", "  a ", {"video.v1", "video.v2", "video.v3"}, false},
        {"nothing matches", "zebra", {}, true},
        {"cleared again", "", {"all", "video.v1", "video.v2", "video.v3"}, false},
    };
    open(std::nullopt);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem().title, "Search in");
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The model gets the query directly, so this table does not depend on the field reporting
        // its changes; the typing test covers that path.
        screen->field()->field()->setText(each.typed);
        screen->viewModel()->setQuery(each.typed);
        settle();
        EXPECT_EQ(items(), each.items);
        EXPECT_EQ(screen->status()->isHidden(), !each.noResults);
        if (each.noResults) {
            const auto& shown = screen->status()->shown();
            EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("No videos match")), shown.end());
            EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("Try another name.")), shown.end());
        }
    }
}

TEST_F(VideoFilterScreenTest, TypingInTheFieldNarrowsTheList)
{
    open(std::nullopt);
    ASSERT_TRUE(screen);
    ui::TextField* field = screen->field()->field();
    EXPECT_EQ(field->objectName(), "videoFilter.field");
    // The tap gives the field the focus before any key arrives.
    ui::test::tap(field, field->rect().center());
    // Each letter is its own key event with key code 0, so only the event's text carries it.
    for (const QChar c : QStringLiteral("launch"))
        ui::test::keyClick(field, 0, QString(c));
    settle();
    EXPECT_EQ(screen->viewModel()->state().query, "launch");
    EXPECT_EQ(items(), QStringList{"video.v3"});
}

TEST_F(VideoFilterScreenTest, TheVideoChosenBeforeCarriesTheCheck)
{
    for (const auto& [picked, checkedItem] : std::vector<std::pair<std::optional<QString>, QString>>{
             {std::nullopt, "all"}, {QStringLiteral("v2"), "video.v2"}}) {
        open(picked);
        ASSERT_TRUE(screen);
        for (const QString& item : items()) {
            auto* content = rowOf(item);
            ASSERT_NE(content, nullptr) << item.toStdString();
            // isHidden() reads the view's own flag; isVisible() would also depend on its ancestors
            // being shown.
            const bool checked = std::any_of(content->trailingViews().begin(), content->trailingViews().end(),
                                             [](QWidget* view) { return !view->isHidden(); });
            // Compared for every row, so a missing check fails as well as a second one.
            EXPECT_EQ(checked, item == checkedItem) << item.toStdString();
        }
        EXPECT_EQ(rowOf("all")->subtitleLabel()->text(), "3 videos");
    }
}

TEST_F(VideoFilterScreenTest, ChoosingHandsTheVideoOverOnceAndCloses)
{
    // Both cases open with v2 chosen, so the second shows that choosing the same video again still
    // hands it over and closes the sheet.
    const std::pair<QString, std::optional<QString>> cases[] = {{"all", std::nullopt}, {"video.v2", QStringLiteral("v2")}};
    for (const auto& [item, handed] : cases) {
        picks.clear();
        open(QStringLiteral("v2"));
        ASSERT_TRUE(screen);
        tapItem(item);
        // Further turns for the dismissal, and for a second hand-over to show itself if there were
        // one.
        runtime::test::drainEvents(20);
        ASSERT_EQ(picks.size(), 1u) << item.toStdString();
        EXPECT_EQ(picks.front(), handed);
        EXPECT_EQ(root->presentedViewController(), nullptr) << "the sheet closed";
    }
}

TEST_F(VideoFilterScreenTest, ACoverArrivingLaterDrawsItsRow)
{
    posters->store(QStringLiteral("c1"), Qt::blue);
    open(std::nullopt);
    ASSERT_TRUE(screen);
    // open() has settled once already; this second round gives the poster load time to land and
    // the row time to draw it.
    settle();
    auto* beach = rowOf("video.v1");
    ASSERT_NE(beach, nullptr);
    ASSERT_NE(beach->leadingPoster(), nullptr);
    EXPECT_FALSE(beach->leadingPoster()->image().isNull());
    // The whole list is compared, so a repeated load of c1 would fail here too.
    EXPECT_EQ(posters->loads, QStringList{"clip c1"}) << "only the video with a cover asks";
    auto* teaser = rowOf("video.v3");
    ASSERT_NE(teaser, nullptr);
    EXPECT_NE(teaser->leadingMark(), nullptr) << "a video without takes shows the empty mark";
}

TEST_F(VideoFilterScreenTest, Screenshots)
{
    posters->store(QStringLiteral("c1"), QColor(0x2a, 0x7a, 0xe2));
    // Each look opens a fresh sheet and saves two pictures, the full list and then the no-results
    // state, with the look in the file name so that neither overwrites the other.
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        open(QStringLiteral("v2"), look);
        ASSERT_TRUE(screen);
        settle();
        const QString name = look == YDDesignSystem::AppTheme::light ? "light" : "dark";
        ui::test::saveScreenshot(window->grab().toImage(), "videofilter-" + name);
        screen->viewModel()->setQuery("zebra");
        settle();
        ui::test::saveScreenshot(window->grab().toImage(), "videofilter-noresults-" + name);
    }
}
