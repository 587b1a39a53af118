#pragma once
// Builds the take search: its router, its model (bound to the library at once) and its
// screen, for the main container to push. The router opens, over the search screen, the
// take preview at a moment, the "Search in" sheet and the auto-edit sheet of the picked
// takes.
//
//   auto* search = SearchFactory{screens.searchDependencies()}.make();
//   navigation->push(search, true);
//
// Main thread only. Each `make` builds a new screen, model and router; the screen owns
// the model, the model the router, which holds the screen weakly.

#include "Pellora/services/PosterStore.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/common/TakePreviews.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/library/FootageAPIProtocol.h"
#include "PelloraCore/footage/SearchAPIProtocol.h"
#include "RUZadedaDUR/SignedImages.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace Pellora {

class SearchViewController;

struct SearchFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::SearchAPIProtocol> search;
        std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<PosterStoreProtocol> posters;
        // Where frame pictures of seen moments are fetched.
        std::shared_ptr<RUZadedaDUR::SignedLinkSession> downloads;
        // Makes the take preview over the application's cache of played takes; none: it does
        // not open.
        TakePreviews previews;
        YDDesignSystem::ComponentTheme theme;
        // Opens the auto-edit sheet for the picked takes over the given screen.
        std::function<void(std::vector<QString> clipIds, ui::ViewController* presenter)> autoEdit;
    };
    Dependencies dependencies;

    SearchViewController* make() const;
};

} // namespace Pellora
