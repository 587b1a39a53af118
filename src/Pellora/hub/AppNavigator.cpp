/*
 * Fills records of closures that each make one screen when called, so building a record constructs
 * no screen. The constructor puts the video page's closure into a shared page maker, and the other
 * methods read it from there or hand it on. Library screens feed the home screens, and those feed
 * the main screens. The closures capture copies of the hub and not the navigator's address, so a
 * record may outlive the navigator that made it.
 */
#include "Pellora/hub/AppNavigator.h"

#include "Pellora/earnings/EarningsCodeFactory.h"
#include "Pellora/earnings/EarningsFactory.h"
#include "Pellora/earnings/EarningsViewController.h"
#include "Pellora/home/main/TransfersFactory.h"
#include "Pellora/overlays/OverlaysFactory.h"
#include "Pellora/project/ProjectFactory.h"
#include "Pellora/search/SearchFactory.h"
#include "Pellora/search/SearchViewController.h"
#include "Pellora/versions/EditsFactory.h"
#include "Pellora/windows/MacVideoPageFactory.h"

namespace Pellora {

AppNavigator::AppNavigator(AppScreens hub, std::shared_ptr<EditorPresenting> editors, SignedInReads reads,
                           std::function<void()> pickVideos)
    : hub_(std::move(hub)), editors_(std::move(editors)), reads_(std::move(reads)), pickVideos_(std::move(pickVideos)),
      pages_(std::make_shared<PageMaker>())
{
    // Without the edits store the page maker stays empty: `videoPage()` then answers an empty
    // function and `makeVideoPage` of the auto-edit sheet answers null.
    if (!hub_.services->edits)
        return;
    // The page reaches the sheet through a copy of this navigator that holds the page
    // maker weakly: the page maker holds the page's closures.
    AppNavigator weak = *this;
    // Dropping the strong pointer breaks a ring: the page maker owns `make`, `make` owns
    // `footageSheet`, and that owns this copy. With `pages_` left in place the page maker would
    // never be freed.
    weak.pages_ = nullptr;
    const auto held = std::weak_ptr<PageMaker>(pages_);
    const auto footageSheet = [weak, held](std::vector<QString> clipIds, std::optional<QString> id,
                                           ui::ViewController* presenter) {
        // A fresh copy for each call, so the strong pointer locked below lives only as long as
        // this call. If the page maker is already gone the sheet still opens, but its
        // `makeVideoPage` answers null.
        AppNavigator sheet = weak;
        sheet.pages_ = held.lock();
        sheet.autoEdit(YDAutoEdits::AutoEditOrigin::footage(std::move(clipIds), std::move(id)), presenter);
    };
    pages_->make = [hub = hub_, editors = editors_, footageSheet](QString projectId) -> ui::ViewController* {
        MacVideoPageFactory factory{.dependencies = hub.videoPageDependencies(
                                        editors, footageSheet,
                                        // The video's takes, from the page's footage row.
                                        [hub, editors, footageSheet](QString videoId) -> ui::ViewController* {
                                            // The takes screen gets the same `footageSheet`, so a
                                            // sheet opened from it reaches video pages by the same
                                            // weak route.
                                            return ProjectFactory{hub.projectFactoryDependencies(editors, footageSheet)}.make(
                                                std::move(videoId));
                                        })};
        return factory.makeVideoPage(projectId);
    };
}

AutoEditScreens AppNavigator::autoEditScreens(bool pickingReferences) const
{
    const AppScreens hub = hub_;
    AutoEditScreens screens{
        .makeVideoPage = [pages = std::weak_ptr<PageMaker>(pages_)](QString id) -> ui::ViewController* {
            // The lock keeps the page maker alive while it builds the page. The answer is null
            // both when no page maker is left and when `make` was never set, so a caller must
            // expect null.
            auto held = pages.lock();
            return held && held->make ? held->make(std::move(id)) : nullptr;
        },
        .makeAllVersions = nullptr,
        .makeOverlayLibrary = [hub]() -> ui::ViewController* { return OverlaysFactory{hub.overlaysDependencies()}.makeLibrary(); },
        .makeReferencePicker = nullptr,
    };
    // `autoEdit()` asks for the reference picker; the take search in `mainScreens()` does not and
    // leaves it null.
    if (pickingReferences)
        screens.makeReferencePicker = [hub](std::shared_ptr<ReferenceLibrary> library, std::optional<QString> pickedId,
                                            std::function<void(YDAutoEdits::AutoEditReference)> picked,
                                            std::function<void(QString)> forgot) {
            return hub.referencePicker(std::move(library), std::move(pickedId), std::move(picked), std::move(forgot));
        };
    return screens;
}

void AppNavigator::autoEdit(YDAutoEdits::AutoEditOrigin origin, ui::ViewController* over) const
{
    AutoEditFactory{hub_.autoEditDependencies(autoEditScreens(true))}.present(std::move(origin),
                                                                              AutoEditRouter::Finishing::versions(), over);
}

std::function<ui::ViewController*(QString projectId)> AppNavigator::videoPage() const
{
    if (!hub_.services->edits)
        return nullptr;
    // Held strongly, unlike in `autoEditScreens()`: this closure goes to records outside the page
    // maker, so it closes no ring, and it keeps the page maker alive for the sheets that hold it
    // weakly.
    return [pages = pages_](QString projectId) { return pages->make(std::move(projectId)); };
}

LibraryScreens AppNavigator::libraryScreens() const
{
    const AppScreens hub = hub_;
    LibraryScreens screens;
    // Without the edits store both entries stay empty functions, so a caller has to test them
    // before calling; the overlay library below is set either way.
    if (hub.services->edits) {
        screens.allVersions = [hub, editors = editors_]() -> ui::ViewController* {
            return EditsFactory{hub.editsDependencies(editors)}.make(EditsListPageKind::all, YDAutoEdits::EditsScope::all(),
                                                                     EditsListLayout::wide);
        };
        // A full copy with its strong page maker, so a sheet opened from all footage can still
        // open a video's page after this navigator is gone. The page maker never holds these
        // library screens, so no ring forms.
        const AppNavigator sheets = *this;
        screens.allFootage = [hub, editors = editors_, sheets]() -> ui::ViewController* {
            return ProjectFactory{hub.projectFactoryDependencies(
                                      editors,
                                      [sheets](std::vector<QString> clipIds, std::optional<QString> id,
                                               ui::ViewController* presenter) {
                                          sheets.autoEdit(YDAutoEdits::AutoEditOrigin::footage(std::move(clipIds), std::move(id)),
                                                          presenter);
                                      })}
                .make(std::nullopt);
        };
    }
    screens.overlays = [hub]() -> ui::ViewController* { return OverlaysFactory{hub.overlaysDependencies()}.makeLibrary(); };
    return screens;
}

HomeScreens AppNavigator::homeScreens() const
{
    const AppScreens hub = hub_;
    return HomeScreens{
        .editors = editors_,
        .library = [hub, pages = libraryScreens(), overlays = reads_.overlays]() -> ui::ViewController* {
            return LibraryFactory{hub.libraryDependencies(pages, overlays)}.make();
        },
        .videoPage = videoPage(),
        // A new video comes from movies picked in the window's panel.
        .makeVideo =
            [pick = pickVideos_](std::optional<QString>, ui::ViewController*) {
                // The folder and the presenter passed in are ignored, and an empty `pickVideos`
                // makes the call do nothing.
                if (pick)
                    pick();
            },
        // The move-to-folder sheet over the home screen that asked.
        .moveToFolder =
            [hub](FolderMoveSubject subject, std::function<void(MovedToFolder)> moved, ui::ViewController* from) {
                if (from)
                    from->present(hub.moveToFolder(std::move(subject), std::move(moved)), true);
            },
    };
}

MainScreens AppNavigator::mainScreens() const
{
    const AppScreens hub = hub_;
    // Built once and copied into the `home` closure, so each home screen, whatever its folder or
    // layout, starts from the same dependencies. The main library entry below is the very closure
    // the home screen uses.
    const HomeFactory::Dependencies home = hub.homeDependencies(homeScreens(), reads_);
    return MainScreens{
        .home = [home](std::optional<QString> folderId, HomeLayout layout) { return HomeFactory{home}.make(std::move(folderId), layout); },
        .library = home.screens.library,
        // With a code the earnings screen, without one the code claim.
        .earnings =
            [hub](std::optional<PelloraCore::Affiliate> affiliate) -> ui::ViewController* {
                if (affiliate)
                    return EarningsFactory{hub.earningsDependencies()}.make(*affiliate);
                return EarningsCodeFactory{hub.earningsCodeDependencies()}.make();
            },
        .videoPage = videoPage(),
        .transfers = [hub]() -> ui::ViewController* { return TransfersFactory{hub.transfersDependencies()}.make(); },
        // The take search, which only the bar chrome opens.
        .search = [hub, screens = autoEditScreens(false)]() -> ui::ViewController* {
            return SearchFactory{hub.searchDependencies(screens)}.make();
        },
        // The bar chrome's Settings list (the desktop's own way in is the Settings window).
        .settings = [hub](QString accountId) { return hub.settingsList(accountId); },
    };
}

} // namespace Pellora
