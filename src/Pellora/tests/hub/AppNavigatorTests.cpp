// Who opens what in the signed-in main window: each navigation record the navigator fills
// opens the screen of its family, made from the composition root over the stand-in, and
// the page maker the auto-edit sheet is handed does not outlive the navigator.

#include "Pellora/hub/AppNavigator.h"
#include "Pellora/tests/hub/AppServicesFixture.h"

#include "Pellora/account/SettingsViewController.h"
#include "Pellora/earnings/EarningsCodeViewController.h"
#include "Pellora/earnings/EarningsViewController.h"
#include "Pellora/home/HomeViewController.h"
#include "Pellora/home/LibraryViewController.h"
#include "Pellora/home/main/TransfersViewController.h"
#include "Pellora/overlays/OverlaysViewController.h"
#include "Pellora/project/ProjectViewController.h"
#include "Pellora/search/SearchViewController.h"
#include "Pellora/versions/EditsViewController.h"
#include "Pellora/windows/MacVideoPageController.h"
#include "PelloraCore/account/AffiliateClient.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Pellora;
using namespace Pellora::testing;

namespace {

// Builds a navigator over the fixture's services with account A signed in, calls the functions
// stored in the records it hands out, and checks by dynamic_cast which screen class comes back.
// The fixture's constructor starts the services and signs in, so a test body begins with both
// done. Screens arrive as raw pointers that the tests take into unique_ptr. The last test instead
// varies how long the navigator and its records live, and looks for null where a page can no
// longer be made.
class NoEditors final : public EditorPresenting {
public:
    void presentEditor(const QString&, ui::ViewController*) override {}
};

// Makes a check that accepts a Screen or a subclass of it; null gives false, as dynamic_cast of
// null is null. Returning one std::function type lets a single table hold checks for different
// screens.
template <typename Screen>
std::function<bool(ui::ViewController*)> is()
{
    return [](ui::ViewController* made) { return dynamic_cast<Screen*>(made) != nullptr; };
}

class AppNavigatorTest : public AppServicesFixture {
protected:
    AppNavigatorTest()
    {
        // make() fills `services`, which signIn() dereferences, so it has to run first.
        make()->start();
        signIn(accountA);
    }

    // Each call makes a new navigator over the same services and editors. Its callback captures
    // `this`, so neither the navigator nor a record that keeps the callback may be used after the
    // fixture is gone.
    AppNavigator navigator() const
    {
        return AppNavigator(AppScreens(services), editors, SignedInReads::quiet(), [this] { ++picks; });
    }

    const QString videoId = QStringLiteral("00000000-0000-4000-8000-0000000000a1");
    // Kept by the fixture so that a test can compare it with the presenter a record carries.
    std::shared_ptr<EditorPresenting> editors = std::make_shared<NoEditors>();
    // Mutable because navigator() is const and its callback counts here.
    mutable int picks = 0;
};

} // namespace

TEST_F(AppNavigatorTest, EachRecordOpensTheScreenOfItsFamily)
{
    const AppNavigator navigation = navigator();
    const MainScreens main = navigation.mainScreens();
    const LibraryScreens library = navigation.libraryScreens();
    const AutoEditScreens sheet = navigation.autoEditScreens(false);
    PelloraAPIContract::Components::Schemas::AffiliateSummary summary;
    summary.code = QStringLiteral("SAM");
    // Whether an affiliate is passed decides the earnings screen: with this one the row expects
    // EarningsViewController, with nullopt EarningsCodeViewController.
    const PelloraCore::Affiliate affiliate = *PelloraCore::Affiliate::make(summary);

    // Opening is deferred to a function, so each screen is made in its own turn and under its own
    // trace. The rows capture the records by reference, so those must outlive the loop.
    struct Case {
        std::string record;
        std::function<ui::ViewController*()> open;
        std::function<bool(ui::ViewController*)> opened;
    };
    const std::vector<Case> cases = {
        {"main: home", [&] { return main.home(std::nullopt, HomeLayout::sidebar); }, is<HomeViewController>()},
        {"main: library", [&] { return main.library(); }, is<LibraryViewController>()},
        {"main: earnings with a code", [&] { return main.earnings(affiliate); }, is<EarningsViewController>()},
        {"main: earnings without one", [&] { return main.earnings(std::nullopt); }, is<EarningsCodeViewController>()},
        {"main: a video's page", [&] { return main.videoPage(videoId); }, is<MacVideoPageController>()},
        {"main: transfers", [&] { return main.transfers(); }, is<TransfersViewController>()},
        {"main: search", [&] { return main.search(); }, is<SearchViewController>()},
        {"main: settings", [&] { return main.settings(accountText(accountA)); }, is<SettingsViewController>()},
        {"library: all versions", [&] { return library.allVersions(); }, is<EditsViewController>()},
        {"library: all footage", [&] { return library.allFootage(); }, is<ProjectViewController>()},
        {"library: overlays", [&] { return library.overlays(); }, is<OverlaysViewController>()},
        {"auto edit: the video's page", [&] { return sheet.makeVideoPage(videoId); }, is<MacVideoPageController>()},
        {"auto edit: the overlay library", [&] { return sheet.makeOverlayLibrary(); }, is<OverlaysViewController>()},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.record);
        ASSERT_TRUE(item.open);
        std::unique_ptr<ui::ViewController> made(item.open());
        EXPECT_TRUE(made && item.opened(made.get()));
        // The screen goes before the events are drained, so what its end queued can run in this
        // case and not in the next.
        made.reset();
        settle();
    }
}

TEST_F(AppNavigatorTest, TheHomeScreensMakeAVideoInThePanelAndOnlyTheSheetPicksReferences)
{
    const AppNavigator navigation = navigator();
    const HomeScreens home = navigation.homeScreens();
    EXPECT_EQ(home.editors, editors);
    // Asserted, not expected: calling an empty std::function would throw on the next step.
    ASSERT_TRUE(home.makeVideo);
    home.makeVideo(std::nullopt, nullptr);
    // The count going from 0 to 1 shows that the home record's makeVideo reaches the callback
    // given to the navigator.
    EXPECT_EQ(picks, 1);
    // The search's auto-edit sheet picks no references; the one the pages open does.
    EXPECT_FALSE(navigation.autoEditScreens(false).makeReferencePicker);
    EXPECT_TRUE(navigation.autoEditScreens(true).makeReferencePicker);
}

TEST_F(AppNavigatorTest, TheSheetsPageMakerLastsAsLongAsTheRecordsThatHoldPages)
{
    // The navigator is a temporary, destroyed at the end of this statement; only the sheet's
    // record is left.
    AutoEditScreens alone = navigator().autoEditScreens(false);
    // The sheet reaches the pages weakly: with the navigator gone, nothing holds them.
    EXPECT_EQ(alone.makeVideoPage(videoId), nullptr);

    AutoEditScreens sheet;
    // Declared outside the block, so that both outlive the navigator made in it.
    std::function<ui::ViewController*(QString)> page;
    {
        const AppNavigator navigation = navigator();
        sheet = navigation.autoEditScreens(false);
        page = navigation.videoPage();
    }
    // The main window's record keeps the page maker, and the sheet opens pages through it.
    std::unique_ptr<ui::ViewController> kept(page(videoId));
    EXPECT_TRUE(dynamic_cast<MacVideoPageController*>(kept.get()));
    std::unique_ptr<ui::ViewController> opened(sheet.makeVideoPage(videoId));
    EXPECT_TRUE(dynamic_cast<MacVideoPageController*>(opened.get()));
    // Lets go of the last holder. The screens `kept` and `opened` are still alive here, so the
    // null that follows also shows that an open page does not keep the maker.
    page = nullptr;
    EXPECT_EQ(sheet.makeVideoPage(videoId), nullptr);
}
