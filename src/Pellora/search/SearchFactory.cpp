/*
 * Wires the take search in the order its parts dictate: the router goes into the model, the model
 * into the screen, and only then can the router learn which screen it works over.
 */
#include "Pellora/search/SearchFactory.h"

#include "Pellora/search/SearchRouter.h"
#include "Pellora/search/SearchViewController.h"
#include "PelloraUI/haptics/PelloraHaptics.h"

namespace Pellora {

SearchViewController* SearchFactory::make() const
{
    const Dependencies& deps = dependencies;
    auto router = std::make_shared<SearchRouter>(deps);
    auto model = SearchViewModel::create({
        .search = deps.search,
        .footage = deps.footage,
        .library = deps.library,
        .clips = deps.clips,
        .router = router,
        .calendar = {},
        .play = [](PelloraUI::PelloraHaptic haptic) { PelloraUI::PelloraHaptics::shared().play(haptic); },
    });
    // Stays null without a download session, and the screen is then given no image cache.
    std::shared_ptr<RUZadedaDUR::SignedImageCache> frames;
    if (deps.downloads)
        frames = std::make_shared<RUZadedaDUR::SignedImageCache>(std::make_shared<RUZadedaDUR::SignedImageLoader>(deps.downloads));
    auto* screen = new SearchViewController(model, deps.theme, deps.posters, std::move(frames));
    screen->setObjectName(QStringLiteral("search.screen.controller"));
    router->controller = screen;
    return screen;
}

} // namespace Pellora
