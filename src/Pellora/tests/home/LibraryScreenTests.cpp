// The library screen: its two counts from the clips store's pages and the overlays'
// state as a table, the screen drawn offscreen (light, dark, largest text) and its
// entries opened through the real hit test onto its navigation stack; and the leading
// element of the rows that list videos.

#include "Pellora/home/LibraryFactory.h"
#include "Pellora/services/ListTexts.h"
#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/tests/home/HomeStores.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/cells/PelloraTileCell.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;
using Clip = PelloraAPIContract::Components::Schemas::Clip;
using Overlay = PelloraAPIContract::Components::Schemas::Overlay;
using YDDesignSystem::AppTheme;

namespace {

// Builds distinct ids from the index, so clips(3) holds "c0", "c1" and "c2", and clips(0) is an
// empty list. No other field is set, because the counts depend only on how many clips there are.
std::vector<Clip> clips(int count)
{
    std::vector<Clip> out;
    for (int i = 0; i < count; ++i) {
        Clip clip;
        clip.id = QStringLiteral("c%1").arg(i);
        out.push_back(clip);
    }
    return out;
}

// Size and phase are set independently, so a case can pair them freely: overlays(4, loading) is a
// list already known while a load is running, and overlays(0, failed) is a failure with nothing
// known. The entries are default-made, as only their number is read.
OverlaysState overlays(int count, OverlaysState::Phase phase)
{
    OverlaysState state = OverlaysState::initial();
    state.overlays.resize(count);
    state.phase = phase;
    return state;
}

// One row of the table: the input state, then the two texts it must give. Rows are filled by
// position, so the field order matters. An empty expected text means that no count is shown, which
// differs from "None yet", the text for a loaded but empty list.
struct CountCase {
    const char* name;
    std::optional<ClipPages> all; // none: the scope was never read
    // The footage text on screen before this state came. Only footage has such an input; the
    // overlay count is worked out from the overlay state alone.
    std::optional<QString> shownBefore;
    OverlaysState overlays;
    std::optional<QString> footage;
    std::optional<QString> overlayCount;
};

void saveShot(QWidget* view, const QString& name)
{
    ui::test::saveScreenshot(ui::test::render(view), name);
}

} // namespace

TEST(LibraryViewModel, CountsFollowTheAllClipsScopeAndTheKnownOverlays)
{
    using Phase = ClipPages::Phase;
    using OPhase = OverlaysState::Phase;
    // The two counts follow different rules. Footage counts clips only when its pages are loaded:
    // while reloading, the 2 clips on hand are ignored and "12 clips" stays, and a failure clears
    // the text even though 2 clips are still held. Overlays count whatever is known, so 2 entries
    // while loading give "2 overlays", but an empty list says "None yet" only once loaded.
    const std::vector<CountCase> cases{
        {"never read", std::nullopt, std::nullopt, overlays(0, OPhase::loading()), std::nullopt, std::nullopt},
        {"loaded, none", ClipPages{{}, Phase::loaded()}, std::nullopt, overlays(0, OPhase::loaded()), "None yet", "None yet"},
        {"loaded, one", ClipPages{clips(1), Phase::loaded()}, std::nullopt, overlays(1, OPhase::loaded()), "1 clip", "1 overlay"},
        {"loaded, many", ClipPages{clips(12), Phase::loaded()}, std::nullopt, overlays(3, OPhase::loaded()), "12 clips", "3 overlays"},
        {"reloading keeps the count", ClipPages{clips(2), Phase::loading()}, "12 clips", overlays(0, OPhase::loading()), "12 clips",
         std::nullopt},
        {"first load shows nothing", ClipPages{{}, Phase::loading()}, std::nullopt, overlays(0, OPhase::failed("x")), std::nullopt,
         std::nullopt},
        {"a failed read drops it", ClipPages{clips(2), Phase::failed("Offline")}, "12 clips", overlays(2, OPhase::loading()),
         std::nullopt, "2 overlays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PelloraCore::ClipPagesTable table;
        if (c.all)
            table[ClipScope::all()] = *c.all;
        // Another scope's pages never count.
        table[ClipScope{.projectId = QStringLiteral("v1")}] = ClipPages{clips(5), ClipPages::Phase::loaded()};
        // The scope "v1" always holds 5 loaded clips here, so a count that mixed scopes would show
        // up: the "loaded, one" row would read 6 clips instead of 1, and the "never read" row
        // would no longer be empty.
        const auto state = LibraryViewModel::texts(table, c.overlays, c.shownBefore);
        EXPECT_EQ(state.footageCount, c.footage);
        EXPECT_EQ(state.overlayCount, c.overlayCount);
    }
}

namespace {

// Holds the fake stores and the window for one test. Members are destroyed in reverse order, so
// the window goes before the fixture lets go of the stores declared above it.
class LibraryScreenTest : public ::testing::Test {
protected:
    // The library as a navigation root in a window, made by its factory.
    LibraryViewController* open(AppTheme look)
    {
        // Can be called more than once in a test: each call makes a new screen and replaces the
        // window and the navigation controller, while the stores and the list of opened pages
        // carry over. A screen pointer from an earlier call must not be used afterwards.
        const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::provider(look));
        LibraryScreens pages{.allFootage = [this] { return page(QStringLiteral("allFootage")); },
                             .overlays = [this] { return page(QStringLiteral("overlays")); },
                             .allVersions = [this] { return page(QStringLiteral("allVersions")); }};
        auto* screen = LibraryFactory{{.clips = clipStore, .overlays = overlayStore, .theme = theme, .pages = pages}}
                           .make();
        window = std::make_unique<ui::Window>();
        navigation = new PelloraUI::PelloraNavigationController(theme, screen, true, true);
        window->setRootViewController(navigation);
        ui::test::showWindow(window.get(), QSize(900, 640));
        // The cells must be laid out before returning, since the tests look them up and tap them
        // straight away.
        settle(screen);
        return screen;
    }
    ui::ViewController* page(QString name)
    {
        // The name is recorded when the page is made, not when it is shown, so the list also
        // reveals pages built too early or twice.
        auto* made = new ui::ViewController();
        made->setObjectName(name);
        opened << name;
        return made;
    }
    void settle(LibraryViewController* screen)
    {
        // Draining delivers pending updates and the layout then applies them to the cells. It is
        // repeated because one round can leave work for the next.
        for (int i = 0; i < 3; ++i) {
            ui::test::drainEvents();
            screen->collection()->layoutCellsNow();
        }
    }
    ui::CollectionViewCell* cell(LibraryViewController* screen, LibraryItem item)
    {
        // Gives null both when the item is not in the collection and when it has no cell at
        // present, so callers check the result before using it.
        const auto path = screen->collection()->indexPath(LibraryViewController::identifier(item));
        return path ? screen->collection()->cellForItem(*path) : nullptr;
    }
    void click(LibraryViewController* screen, LibraryItem item)
    {
        auto* shown = cell(screen, item);
        // A fatal assertion leaves only this helper, not the test that called it; the caller's own
        // checks on the opened pages still run.
        ASSERT_TRUE(shown);
        // The tap is sent to the collection at the centre of the cell, in the collection's
        // coordinates, so the collection has to find the cell itself. Calling the cell directly
        // would pass even if something covered it.
        const QPointF at = shown->mapTo(screen->collection(), QPointF(shown->rect().center()));
        ui::test::tap(screen->collection(), at);
        ui::test::drainEvents(5);
    }

    std::shared_ptr<FakeClipsStore> clipStore = std::make_shared<FakeClipsStore>();
    std::shared_ptr<Pellora::testing::FakeOverlaysClient> overlayStore = homeOverlays();
    std::unique_ptr<ui::Window> window;
    PelloraUI::PelloraNavigationController* navigation = nullptr;
    QStringList opened;
};

} // namespace

TEST_F(LibraryScreenTest, ShowsTheTwoTilesAndTheRowWhateverTheCountsAndRedrawsOnlyOnChange)
{
    LibraryViewController* screen = open(AppTheme::light);
    EXPECT_EQ(screen->navigationItem().title, QStringLiteral("Library"));
    const auto& sections = screen->collection()->snapshot().sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].items, (std::vector<QString>{"allFootage", "overlays"}));
    EXPECT_EQ(sections[1].items, (std::vector<QString>{"allVersions"}));
    // This pointer is used again after the counts arrive, so the test relies on the cell being
    // updated in place rather than replaced.
    auto* footage = dynamic_cast<PelloraUI::PelloraTileCell*>(cell(screen, LibraryItem::allFootage));
    ASSERT_TRUE(footage);
    EXPECT_EQ(footage->content()->titleLabel()->text(), QStringLiteral("All Footage"));
    EXPECT_EQ(screen->shown()->footageCount, std::nullopt) << "nothing read the library yet";

    clipStore->set(ClipScope::all(), ClipPages{clips(1), ClipPages::Phase::loaded()});
    overlayStore->subject.send(overlays(4, OverlaysState::Phase::loading()));
    settle(screen);
    EXPECT_EQ(footage->content()->detailLabel()->text(), QStringLiteral("1 clip"));
    auto* overlayTile = dynamic_cast<PelloraUI::PelloraTileCell*>(cell(screen, LibraryItem::overlays));
    ASSERT_TRUE(overlayTile);
    EXPECT_EQ(overlayTile->content()->detailLabel()->text(), QStringLiteral("4 overlays")) << "a list shows while loading";
    // Taken after settling, so the redraws for the two counts are already included and any later
    // increase comes from the other scope.
    const int draws = screen->draws();
    // Another scope changes nothing the screen shows: no redraw.
    clipStore->set(ClipScope{.projectId = QStringLiteral("v1")}, ClipPages{clips(3), ClipPages::Phase::loaded()});
    settle(screen);
    EXPECT_EQ(screen->draws(), draws);
    EXPECT_EQ(screen->collection()->snapshot().sections().size(), 2u);
}

TEST_F(LibraryScreenTest, EachEntryPushesItsScreenThroughTheHitTest)
{
    LibraryViewController* screen = open(AppTheme::light);
    const std::vector<std::pair<LibraryItem, QString>> entries{{LibraryItem::allFootage, "allFootage"},
                                                               {LibraryItem::overlays, "overlays"},
                                                               {LibraryItem::allVersions, "allVersions"}};
    for (const auto& [item, name] : entries) {
        SCOPED_TRACE(name.toStdString());
        click(screen, item);
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.back(), name);
        EXPECT_EQ(navigation->topViewController()->objectName(), name);
        // The library must be on top again before the next tap, and popping without animation
        // leaves no transition to wait for.
        navigation->popToRootViewController(false);
        settle(screen);
    }
    // Three taps make exactly three pages; building them in advance or twice for one tap would
    // give more.
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(LibraryScreenTest, Screenshots)
{
    // The stores are filled before any screen opens, so every picture shows "128 clips" beside
    // "None yet".
    clipStore->set(ClipScope::all(), ClipPages{clips(128), ClipPages::Phase::loaded()});
    overlayStore->subject.send(overlays(0, OverlaysState::Phase::loaded()));
    for (const auto& [look, name] : {std::pair{AppTheme::light, QStringLiteral("light")}, std::pair{AppTheme::dark, QStringLiteral("dark")}}) {
        open(look);
        saveShot(window.get(), QStringLiteral("library-") + name);
    }
    // The text size is set before the screen is opened, so that its first layout already uses it.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge; });
    LibraryViewController* large = open(AppTheme::light);
    EXPECT_EQ(large->collection()->snapshot().sections().size(), 2u);
    saveShot(window.get(), QStringLiteral("library-largest-text"));
    // The setting does not belong to the fixture and would otherwise carry over to tests that run
    // later in the same process. The check above is non-fatal, so its failure still reaches this
    // line.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
}

TEST(ProjectListItem, TheLeadingElementIsTheEmptyMarkOrTheCoverPosterInTheVideosTone)
{
    using Leading = PelloraUI::PelloraRow::Leading;
    // Declared before the loads, whose lambda captures it by reference. Its colour is not
    // compared; only whether the row has an image is.
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    // The screen's poster loads hold the picture of "c1" only.
    ImageLoads<QString> loads([&](const QString& id) { return id == QStringLiteral("c1") ? std::optional<QImage>(picture) : std::nullopt; },
                              ImageLoads<QString>::Miss::stopAsking, [](const QString&) {});
    struct Case {
        const char* name;
        QString id;
        qint64 clipCount;
        std::optional<QString> cover;
        Leading::Kind kind;
        // Compared only for poster rows, as is hasPicture; a mark row is checked by its symbol
        // alone.
        int tone;
        bool hasPicture;
    };
    // The clip count decides first: with 0 takes the mark wins even over a loaded cover. The
    // expected tones match the end of the id read as hexadecimal: "v-ff" gives 255, "a" gives 10,
    // and "v-zz", which is not hexadecimal, gives 0.
    const std::vector<Case> cases{
        {"no takes, even with a cover", QStringLiteral("v-ff"), 0, QStringLiteral("c1"), Leading::Kind::mark, 0, false},
        {"takes and a loaded cover", QStringLiteral("v-ff"), 3, QStringLiteral("c1"), Leading::Kind::poster, 255, true},
        {"takes, cover not loaded yet", QStringLiteral("v-zz"), 2, QStringLiteral("c2"), Leading::Kind::poster, 0, false},
        {"takes, no cover", QStringLiteral("a"), 1, std::nullopt, Leading::Kind::poster, 10, false},
    };
    // A null store, passed for the rows without a cover, so building such a row must work with no
    // store at all.
    auto posters = std::shared_ptr<PosterStoreProtocol>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectListItem item;
        item.project.id = c.id;
        item.project.clipCount = c.clipCount;
        if (c.cover) {
            Clip cover;
            cover.id = *c.cover;
            item.cover = cover;
        }
        // A store is there only to load what the loads do not hold; none here.
        const Leading leading = ProjectListItem::leading(item, loads, c.cover ? std::make_shared<Pellora::testing::FakePosterStore>() : posters);
        EXPECT_EQ(leading.kind, c.kind);
        if (c.kind == Leading::Kind::mark)
            EXPECT_EQ(leading.symbol, PelloraUI::PelloraSymbol::emptyProject);
        else {
            EXPECT_EQ(leading.tone, c.tone);
            EXPECT_EQ(!leading.image.isNull(), c.hasPicture);
            EXPECT_EQ(leading.size, PelloraUI::PelloraRow::PosterSize::large);
        }
    }
}

// Every control a screen reader reaches on the library screen has a name, before and
// after the counts come.
TEST_F(LibraryScreenTest, EveryControlHasAName)
{
    // The order matters: the stores keep what they are given, so the pass without counts has to
    // come first. Each pass opens a new screen, so the second one has its counts from the start.
    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "counted" : "before the counts");
        if (counted) {
            clipStore->set(ClipScope::all(), ClipPages{clips(3), ClipPages::Phase::loaded()});
            overlayStore->subject.send(overlays(2, OverlaysState::Phase::loaded()));
        }
        open(AppTheme::light);
        const QStringList unnamed = ui::test::unnamedControls(window.get());
        // The unnamed controls are printed one per line, so a failure shows which ones need a
        // name.
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    }
}
