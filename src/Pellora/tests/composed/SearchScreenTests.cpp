// The take search as its factory builds it, offscreen over a scripted search: the rows of
// each phase, a take's group positions and its more row through the real hit test,
// picking and the Auto Edit button, a limit failure without Try Again, tones, a moment
// opening the take preview, and screenshots light and dark.

#include "Pellora/search/SearchFactory.h"
#include "Pellora/search/SearchViewController.h"
#include "Pellora/tests/ScreenFakes.h"
#include "Pellora/tests/search/SearchFakes.h"
#include "Pellora/versions/PreviewFactory.h"
#include "Pellora/versions/PreviewViewController.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using SearchMomentSchema = PelloraAPIContract::Components::Schemas::SearchMoment;

namespace {

// Presents the take search over a window's root, drives it through its view model and through
// taps, and reads back the collection's items, the status texts and the preview it opens. Results
// come from the coroutine stored in the scripted search, which returns the fixture's hits by
// default; a test changes hits or replaces that coroutine before it searches again. Cells can be
// read or tapped only after layout, so the helpers that open, search and tap each end by settling
// the screen.
SearchViewModel::Clip searchClip(QString id, QString name)
{
    SearchViewModel::Clip made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.createdAt = QStringLiteral("2026-03-05T10:00:00Z");
    made.durationSeconds = 42;
    return made;
}

// The moments start 12 seconds apart and last 4 seconds each: three of them cover 3 to 7, 15 to 19
// and 27 to 31. Only index 1 is a frame, so a hit with a single moment holds speech alone.
SearchViewModel::Hit searchHit(QString clipId, int moments)
{
    SearchViewModel::Hit made;
    made.clipId = std::move(clipId);
    for (int i = 0; i < moments; ++i) {
        SearchMomentSchema moment;
        moment.kind = i == 1 ? SearchMomentSchema::KindPayload::frame : SearchMomentSchema::KindPayload::speech;
        moment.start = 12.0 * i + 3;
        moment.end = moment.start + 4;
        moment.text = QStringLiteral("Welcome to the beach, where the morning light is best");
        made.moments.push_back(moment);
    }
    return made;
}

class SearchScreenTest : public ::testing::Test {
protected:
    SearchScreenTest()
    {
        clips->setAll({searchClip("0000-00ff", "Welcome take"), searchClip("0000-0012", "Sunset walk")});
        // Captures the fixture and not a copy of hits, so the list is read when the search runs. A
        // test that clears hits changes what the next search returns.
        search->answer = [this](PelloraCore::SearchQuery) -> runtime::Task<std::vector<SearchViewModel::Hit>> { co_return hits; };
    }
    ~SearchScreenTest() override
    {
        // The window goes first, so that the drain after it can run the deletions its teardown
        // leaves pending while the theme and the fakes still exist.
        window.reset();
        ui::test::drainAndDelete();
    }

    // Builds a fresh window, root and screen for one look. It can be called again within a test:
    // the old window is dropped before the theme is replaced, because its screen was built with
    // that theme.
    void open(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        window.reset();
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        root = new ui::ViewController;
        if (look == YDDesignSystem::AppTheme::dark)
            root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window = std::make_unique<ui::Window>();
        window->setRootViewController(root);
        ui::test::showWindow(window.get(), QSize(430, 900));
        // The preview test depends on the null footage: with it, the link of a take ends as failed
        // instead of ready.
        screen = SearchFactory{{.search = search, .footage = nullptr, .library = library, .clips = clips, .posters = nullptr,
                                .downloads = nullptr, .previews = PreviewFactory::previews(nullptr), .theme = *theme,
                                .autoEdit = nullptr}}
                     .make();
        auto* navigation = new PelloraUI::PelloraNavigationController(*theme, screen, false, true);
        if (look == YDDesignSystem::AppTheme::dark)
            navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        root->present(navigation, false);
        settle();
    }
    // Runs the waiting events, lays the cells out at once, then runs what that layout has queued.
    // Without the layout step a new snapshot could still lack the cells that the tests look up.
    void settle()
    {
        runtime::test::drainEvents(10);
        if (screen)
            screen->collection()->layoutCellsNow();
        runtime::test::drainEvents(5);
    }
    // Runs the search straight on the view model and waits for it to leave the searching phase, so
    // results, a failure and the idle state all end the wait. A failed ASSERT returns from this
    // helper only; the calling test goes on.
    void searchFor(const QString& text, SearchViewModel::Mode mode = SearchViewModel::Mode::meaning)
    {
        screen->viewModel()->setMode(mode);
        screen->viewModel()->text = text;
        screen->viewModel()->runSearch();
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return screen->viewModel()->state().phase.kind != SearchViewModel::Phase::Kind::searching; }));
        settle();
    }
    // Joins the sections into one list in screen order. It reads the snapshot and not the cells,
    // so rows scrolled out of sight are included.
    QStringList items() const
    {
        QStringList out;
        for (const auto& section : screen->collection()->snapshot().sections())
            for (const auto& item : section.items)
                out << item;
        return out;
    }
    // Scrolls the item to the middle and lays out again before asking for its cell, since an item
    // out of view may have none. The tap is sent to the window at the cell's centre, so the hit
    // test decides which view receives it.
    void tapItem(const QString& item)
    {
        const auto path = screen->collection()->indexPath(item);
        ASSERT_TRUE(path) << item.toStdString();
        screen->collection()->scrollToItem(*path, ui::ScrollPosition::centeredVertically, false);
        screen->collection()->layoutCellsNow();
        auto* cell = screen->collection()->cellForItem(*path);
        ASSERT_NE(cell, nullptr);
        ui::test::tap(window.get(), cell->mapTo(window.get(), QPointF(cell->rect().center())));
        runtime::test::drainEvents(20);
        settle();
    }
    // Gives "only" when the item is absent, has no cell at present or is not drawn by a group
    // cell. The tests expect first, middle or last, so this fallback fails their comparison and
    // cannot pass for a real position.
    PelloraUI::PelloraGroupPosition positionOf(const QString& item) const
    {
        const auto path = screen->collection()->indexPath(item);
        auto* cell = path ? dynamic_cast<PelloraUI::PelloraGroupCell*>(screen->collection()->cellForItem(*path)) : nullptr;
        return cell ? cell->position() : PelloraUI::PelloraGroupPosition::only;
    }
    // Compares whole texts: a part of a longer status line does not count as shown.
    bool statusShows(const QString& text) const
    {
        const auto& shown = screen->status()->shown();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    void shoot(const QString& name)
    {
        settle();
        // Every control of a pictured screen can be named by a screen reader.
        const QStringList unnamed = ui::test::unnamedControls(window.get());
        // An EXPECT, so the picture is still saved when a control has no name.
        EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(window->grab().toImage(), QStringLiteral("search-") + name);
    }

    // Four moments in all. The first take has three, enough to get a more row, and the second has
    // one, which needs none. The ids are those of the clips set in the constructor.
    std::vector<SearchViewModel::Hit> hits{searchHit("0000-00ff", 3), searchHit("0000-0012", 1)};
    std::shared_ptr<ScriptedSearch> search = std::make_shared<ScriptedSearch>();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    // Both are set by open. A QPointer turns null when its object is deleted, which is what lets
    // settle check the screen before laying out its cells.
    QPointer<ui::ViewController> root;
    QPointer<SearchViewController> screen;
};

// The last two characters are read as one hexadecimal number: "1a" is 1 × 16 + 10 = 26. Characters
// that are not hex digits give 0, and so does a text shorter than two characters, even though "f"
// alone would be a valid digit.
TEST(SearchToneTest, TheLastTwoCharactersAsHex)
{
    const std::vector<std::pair<const char*, int>> cases{{"0000-00ff", 255}, {"0000-0000", 0}, {"0000-00zz", 0}, {"1a", 26}, {"f", 0}};
    for (const auto& [id, tone] : cases)
        EXPECT_EQ(SearchViewController::tone(QString::fromLatin1(id)), tone) << id;
}

TEST_F(SearchScreenTest, PhasesShowTheirRows)
{
    open();
    EXPECT_EQ(items(), (QStringList{"field", "filters", "state"}));
    EXPECT_TRUE(statusShows(QStringLiteral("Find a moment")));

    searchFor(QStringLiteral("beach"), SearchViewModel::Mode::words);
    const QString welcome = QStringLiteral("0000-00ff"), sunset = QStringLiteral("0000-0012");
    // Two of the welcome take's three moments are listed and the third waits behind the more row.
    // The sunset take shows its single moment, which therefore closes its group.
    EXPECT_EQ(items(), (QStringList{"field", "filters", "count", SearchItem::take(welcome), SearchItem::moment(welcome, 0),
                                    SearchItem::moment(welcome, 1), SearchItem::more(welcome), SearchItem::take(sunset),
                                    SearchItem::moment(sunset, 0), "hint"}));
    using P = PelloraUI::PelloraGroupPosition;
    EXPECT_EQ(positionOf(SearchItem::take(welcome)), P::first);
    EXPECT_EQ(positionOf(SearchItem::moment(welcome, 1)), P::middle);
    EXPECT_EQ(positionOf(SearchItem::more(welcome)), P::last);
    EXPECT_EQ(positionOf(SearchItem::moment(sunset, 0)), P::last);

    // The tap replaces the more row with the third moment, index 2, which takes over the last
    // position in the group.
    tapItem(SearchItem::more(welcome));
    EXPECT_TRUE(items().contains(SearchItem::moment(welcome, 2)));
    EXPECT_FALSE(items().contains(SearchItem::more(welcome)));
    EXPECT_EQ(positionOf(SearchItem::moment(welcome, 2)), P::last);

    hits.clear();
    // Both modes get the same empty result, but the advice differs: a words search points to
    // Meaning, which would make no sense in a search already run by meaning.
    searchFor(QStringLiteral("zebra"), SearchViewModel::Mode::words);
    EXPECT_TRUE(statusShows(QStringLiteral("No take says those words. Try Meaning to find what they show.")));
    searchFor(QStringLiteral("zebra"), SearchViewModel::Mode::meaning);
    EXPECT_TRUE(statusShows(QStringLiteral("Try other words, or another video or tag.")));
    searchFor(QStringLiteral(""));
    EXPECT_TRUE(statusShows(QStringLiteral("Find a moment"))) << "Return on an empty field goes back";
}

TEST_F(SearchScreenTest, PickingShowsAutoEditAndALimitOffersNoRetry)
{
    open();
    searchFor(QStringLiteral("beach"));
    EXPECT_FALSE(screen->autoEditButton()->isVisible());
    tapItem(SearchItem::take(QStringLiteral("0000-0012")));
    EXPECT_EQ(screen->viewModel()->state().picked, std::vector<QString>{"0000-0012"});
    EXPECT_TRUE(screen->autoEditButton()->isVisible());
    EXPECT_EQ(screen->autoEditButton()->title(), QStringLiteral("Auto Edit 1 Clip"));
    EXPECT_GT(screen->collection()->contentInset().bottom, 0) << "the results stay clear of the button";
    // A second tap on the same take removes the pick, and both the button and the room kept for it
    // below the results go away.
    tapItem(SearchItem::take(QStringLiteral("0000-0012")));
    EXPECT_FALSE(screen->autoEditButton()->isVisible());
    EXPECT_EQ(screen->collection()->contentInset().bottom, 0);

    search->answer = [](PelloraCore::SearchQuery) -> runtime::Task<std::vector<SearchViewModel::Hit>> {
        throw RUZadedaDUR::APIFailure::server(429, RUZadedaDUR::APIFailure::Code::dailyLimit);
        // Never reached, but it makes the lambda a coroutine. The failure is then stored in the
        // task and comes out where the search awaits it, not from the call that creates the task.
        co_return std::vector<SearchViewModel::Hit>{};
    };
    searchFor(QStringLiteral("beach"));
    EXPECT_TRUE(statusShows(QStringLiteral("Couldn’t search")));
    EXPECT_FALSE(statusShows(QStringLiteral("Try Again")));
}

TEST_F(SearchScreenTest, AMomentOpensThePreviewAtItsPage)
{
    open();
    searchFor(QStringLiteral("beach"));
    tapItem(SearchItem::moment(QStringLiteral("0000-0012"), 0));
    auto* preview = dynamic_cast<PreviewViewController*>(screen->presentedViewController());
    ASSERT_TRUE(preview);
    // The pages follow the moments, not the takes, and include the one hidden behind the more row:
    // 3 + 1 = 4. The index counts from 0 and the subtitle from 1, so index 3 reads "4 of 4".
    EXPECT_EQ(preview->viewModel()->state().index, 3) << "three moments of the first take come before";
    EXPECT_EQ(preview->viewModel()->state().items.size(), 4u);
    settle();
    EXPECT_EQ(preview->titleLabel()->text(), QStringLiteral("Sunset walk"));
    EXPECT_EQ(preview->subtitleLabel()->text(), QStringLiteral("4 of 4"));
    // Links are kept by clip id, so the four pages need only two, one for each take.
    ASSERT_TRUE(runtime::test::runUntil([&] { return preview->viewModel()->state().links.size() == 2; }));
    ui::test::drainEvents(10);
    EXPECT_EQ(preview->viewModel()->state().links.at("0000-0012").kind, PreviewViewModel::Link::Kind::failed)
        << "no footage client here: the take shows why it cannot play";
}

TEST_F(SearchScreenTest, Screenshots)
{
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        const QString suffix = look == YDDesignSystem::AppTheme::light ? QStringLiteral("-light") : QStringLiteral("-dark");
        // The light pass ends with an answer that throws. Without setting it back, the dark pass
        // would picture a failure in place of the results.
        search->answer = [this](PelloraCore::SearchQuery) -> runtime::Task<std::vector<SearchViewModel::Hit>> { co_return hits; };
        open(look);
        shoot(QStringLiteral("search-idle") + suffix);
        searchFor(QStringLiteral("beach"), SearchViewModel::Mode::words);
        shoot(QStringLiteral("search-results-more") + suffix);
        search->answer = [](PelloraCore::SearchQuery) -> runtime::Task<std::vector<SearchViewModel::Hit>> {
            throw RUZadedaDUR::APIFailure::server(429, RUZadedaDUR::APIFailure::Code::dailyLimit);
            co_return std::vector<SearchViewModel::Hit>{};
        };
        searchFor(QStringLiteral("beach"));
        shoot(QStringLiteral("search-failed") + suffix);
    }
}

} // namespace

// Tab goes as the screen reads: the field and the filter chips above the results come
// before the list.
TEST_F(SearchScreenTest, TabReadsTheFieldAndTheFiltersBeforeTheResults)
{
    open();
    searchFor(QStringLiteral("beach"));
    const std::vector<QWidget*> stops = ui::tabStops(screen->view());
    // Finds the first stop that is the view itself or lies inside it, since a control may leave
    // the focus to a child. A view without a stop gets the number of stops as its place.
    const auto place = [&](const QWidget* view) {
        return std::find_if(stops.begin(), stops.end(), [view](QWidget* stop) { return stop == view || view->isAncestorOf(stop); })
               - stops.begin();
    };
    auto* videoChip = screen->view()->findChild<QWidget*>(QStringLiteral("search.video"));
    ASSERT_TRUE(videoChip);
    // The list holds them all: its own stop is found by itself.
    const auto list = std::find(stops.begin(), stops.end(), screen->collection()) - stops.begin();
    // The three checks form a chain: field before chip, chip before list, list below the number of
    // stops. Something not found would sit at that number, so the chain also proves that all three
    // have a stop.
    EXPECT_LT(place(screen->field()), place(videoChip));
    EXPECT_LT(place(videoChip), list);
    EXPECT_LT(list, std::ssize(stops));
}
