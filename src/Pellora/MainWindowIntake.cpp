#include "Pellora/MainWindowIntake.h"

#include "Pellora/AppServices.h"
#include "Pellora/MacIntake.h"

namespace Pellora {

MainWindowIntake::Take MainWindowIntake::make(const AppServices& services, Window window)
{
    auto router = std::make_shared<MacDropRouter>(MacDropRouter::Dependencies{
        .toast = window.toast,
        .openPage = window.openPage,
        .autoEdit = window.autoEdit,
    });
    auto shown = [window]() {
        FinderDropTaking::Shown shown;
        shown.folderId = window.shownFolder ? window.shownFolder() : std::nullopt;
        shown.videoId = window.shownVideo ? window.shownVideo() : std::nullopt;
        shown.foldersOpen = window.foldersOpen && window.foldersOpen();
        return shown;
    };
    auto intake = MacIntake::make(services, services.uploads,
                                  MacIntake::Window{.window = window.window,
                                                    .router = router,
                                                    .shown = shown,
                                                    .presentsSomething = window.presentsSomething});
    if (window.mainArea)
        intake->attach(window.mainArea);
    return [intake](std::vector<DroppedItem> items, DropTarget target) {
        runtime::spawnOnMain([drops = intake->finderDrops(), items = std::move(items),
                              target = std::move(target)]() -> runtime::Task<void> {
            co_await drops->take(items, 0, target);
        });
    };
}

} // namespace Pellora
