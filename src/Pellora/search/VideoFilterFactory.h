#pragma once
// Makes the "Search in" sheet: its router, its model (started at once) and its screen in
// the kit's navigation controller, a page sheet at the medium and large detents.
//
//   auto* sheet = VideoFilterFactory::make(currentVideoId, [](auto id) { setScope(id); }, dependencies);
//   presenter->present(sheet, true);
//
// Main thread only.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/services/PosterStore.h"
#include "PelloraCore/library/ClipPages.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

namespace VideoFilterFactory {

struct Dependencies {
    std::shared_ptr<LibraryClientProtocol> library;
    std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
    std::shared_ptr<PosterStoreProtocol> posters;
    YDDesignSystem::ComponentTheme theme;
};

// The sheet's navigation controller, for the caller to present animated.
ui::ViewController* make(std::optional<QString> pickedId, std::function<void(std::optional<QString>)> picked,
                         const Dependencies& dependencies);

} // namespace VideoFilterFactory

} // namespace Pellora
