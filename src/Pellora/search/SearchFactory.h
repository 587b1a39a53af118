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

#include "Pellora/autoedit/AutoEditFactory.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/synced/LibraryClientProtocol.h"
#include "Pellora/versions/PreviewCache.h"
#include "PelloraCore/ClipPages.h"
#include "PelloraCore/FootageAPIProtocol.h"
#include "PelloraCore/SearchAPIProtocol.h"
#include "RUZadedaDUR/SignedImages.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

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
        // Where the preview keeps the takes it plays; none plays local links only.
        std::shared_ptr<PreviewCache> previews;
        YDDesignSystem::ComponentTheme theme;
        // The auto-edit sheet's services, asked for when it opens.
        std::function<AutoEditFactory::Dependencies()> autoEdit;
    };
    Dependencies dependencies;

    SearchViewController* make() const;
};

} // namespace Pellora
