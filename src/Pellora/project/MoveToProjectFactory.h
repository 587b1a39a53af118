#pragma once
// Builds the move-takes sheet for some takes of a video (or of none): its router, its
// model (started at once) and its screen inside a navigation controller made a page
// sheet with the medium and large detents. The caller presents what it returns.
//
//   screen->present(MoveToProjectFactory::make(clipIds, videoId, moved, library, clips, posters, theme), true);
//
// Main thread only. `moved` is called once, after the sheet is down, when every take is in.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/project/MovedTakes.h"
#include "Pellora/services/PosterStore.h"
#include "PelloraCore/library/ClipPages.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora::MoveToProjectFactory {

ui::ViewController* make(std::vector<QString> clipIds, std::optional<QString> projectId, std::function<void(MovedTakes)> moved,
                         std::shared_ptr<LibraryClientProtocol> library, std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                         std::shared_ptr<PosterStoreProtocol> posters, const YDDesignSystem::ComponentTheme& theme);

} // namespace Pellora::MoveToProjectFactory
