#pragma once
// Builds the tag picker for some clips: its router, its model (started at once) and its
// screen inside a navigation controller made a page sheet with the medium and large
// detents. The caller presents what it returns.
//
//   screen->present(TagsFactory::make(clipIds, library, clips, theme), true);
//
// Main thread only.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "PelloraCore/library/ClipPages.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace Pellora::TagsFactory {

ui::ViewController* make(std::vector<QString> clipIds, std::shared_ptr<LibraryClientProtocol> library,
                         std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips, const YDDesignSystem::ComponentTheme& theme);

} // namespace Pellora::TagsFactory
