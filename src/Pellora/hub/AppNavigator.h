#pragma once
// AppNavigator: who opens what in the signed-in main window. It fills the navigation
// records the main window's screens are handed (`HomeScreens`, `LibraryScreens`,
// `MainScreens`, `AutoEditScreens`) from the hub, so each screen family says only what it
// opens and the hub alone says which screen that is. The auto-edit sheet opens a video's
// page once its edit started, and the page opens the sheet again: the page maker reaches
// the sheet's screens weakly, so the records do not hold themselves.
//
//   AppNavigator navigator(hub, editors, reads, [shell] { shell->pickVideos(); });
//   auto made = hub.shellDependencies(editors, navigator.mainScreens());
//
// Main thread only. A value; copies share one page maker.

#include "Pellora/autoedit/AutoEditFactory.h"
#include "Pellora/home/HomeFactory.h"
#include "Pellora/home/LibraryFactory.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/windows/MainController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class AppNavigator {
public:
    // `editors` opens an edit's editor window; `pickVideos` opens the window's panel of
    // movies for a new video (none: Make a Video on the home screen does nothing).
    AppNavigator(AppScreens hub, std::shared_ptr<EditorPresenting> editors, SignedInReads reads,
                 std::function<void()> pickVideos);

    // What the auto-edit sheet opens: the video's page once an edit started, the overlay
    // library, and the reference picker when `pickingReferences`.
    AutoEditScreens autoEditScreens(bool pickingReferences) const;
    // The auto-edit sheet for `origin` over `over`; it ends in the video's versions.
    void autoEdit(YDAutoEdits::AutoEditOrigin origin, ui::ViewController* over) const;
    // The page of one video; none without the edits store.
    std::function<ui::ViewController*(QString projectId)> videoPage() const;
    // The library section's rows: all footage and all versions (with the edits store),
    // the overlay library.
    LibraryScreens libraryScreens() const;
    // What the home screen opens.
    HomeScreens homeScreens() const;
    // The main container's sections and bar pages. `earnings` answers null where this
    // build has no earnings screen for the account.
    MainScreens mainScreens() const;

private:
    struct PageMaker {
        std::function<ui::ViewController*(QString projectId)> make;
    };

    AppScreens hub_;
    std::shared_ptr<EditorPresenting> editors_;
    SignedInReads reads_;
    std::function<void()> pickVideos_;
    std::shared_ptr<PageMaker> pages_;
};

} // namespace Pellora
