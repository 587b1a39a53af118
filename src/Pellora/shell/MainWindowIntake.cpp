/*
 * Joins the window's hooks to a drop router and a MacIntake, then returns the result as plain
 * callbacks. Picked movies go through take, and sidebar drags go through the sidebar callbacks;
 * both end at the same finder drops object. The router decides with the toast, page and auto-edit
 * hooks, while the intake asks the shown hook for the current state.
 */
#include "Pellora/shell/MainWindowIntake.h"

#include "Pellora/hub/AppServices.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/windows/intake/MacIntake.h"

namespace Pellora {

MainWindowIntake::Made MainWindowIntake::make(const std::shared_ptr<AppServices>& services, Window window)
{
    const AppScreens screens(services);
    auto router = std::make_shared<MacDropRouter>(screens.dropRouterDependencies(window.toast, window.openPage, window.autoEdit));
    // The state is read anew at each call, so it follows the user's navigation. A hook that was
    // not set counts as nothing shown, or as folders not open.
    auto shown = [window]() {
        FinderDropTaking::Shown shown;
        shown.folderId = window.shownFolder ? window.shownFolder() : std::nullopt;
        shown.videoId = window.shownVideo ? window.shownVideo() : std::nullopt;
        shown.foldersOpen = window.foldersOpen && window.foldersOpen();
        return shown;
    };
    auto intake = std::make_shared<MacIntake>(makeIntakeGate(screens.takeIntakeDependencies(services->uploads)),
                                              screens.dropControllerDependencies(),
                                              MacIntake::Window{.window = window.window,
                                                                .router = router,
                                                                .shown = shown,
                                                                .presentsSomething = window.presentsSomething});
    if (window.mainArea)
        intake->attach(window.mainArea);
    Made made;
    // This callback holds the intake, so the intake lives at least as long as take or a copy of
    // it. Items and target are moved into the task, which then does not depend on the caller's
    // arguments.
    made.take = [intake](std::vector<DroppedItem> items, DropTarget target) {
        runtime::spawnOnMain([drops = intake->finderDrops(), items = std::move(items),
                              target = std::move(target)]() -> runtime::Task<void> {
            co_await drops->take(items, 0, target);
        });
    };
    // The sidebar hands on drags from outside only (its own items it moves itself).
    const auto session = [](const QMimeData& drag) { return DropSession{.data = &drag, .isLocal = false}; };
    auto drops = intake->finderDrops();
    made.sidebar = {
        .canHandle = [drops, session](const QMimeData& drag) { return drops->canHandle(session(drag)); },
        .update =
            [drops, session](const QMimeData& drag, std::optional<std::optional<QString>> into) {
                // The two optional levels differ: an empty outer one gives no target, an outer one
                // holding an empty folder id gives the library without a folder, and one holding
                // "f1" gives folder "f1".
                drops->update(session(drag), into ? std::optional<DropTarget>(DropTarget::library(*into)) : std::nullopt,
                              FinderDropTaking::Source::sidebar);
            },
        .exit = [drops] { drops->exit(FinderDropTaking::Source::sidebar); },
        .end = [drops, session](const QMimeData& drag) { drops->end(session(drag)); },
        .take = [drops, session](const QMimeData& drag, std::optional<QString> folderId) {
            drops->perform(session(drag), DropTarget::library(std::move(folderId)));
        },
    };
    return made;
}

} // namespace Pellora
