#pragma once
// Builds the move-to-folder sheet for some videos or one folder: its router, its model
// (started at once, so the rows are there when it shows) and its screen inside a
// navigation controller made a page sheet with the medium and large detents.
//
//   from->present(MoveToFolderFactory::make(FolderMoveSubject::videos(ids), moved, library, theme), true);
//
// Main thread only. `moved` is called once, after the sheet is down, for a finished move.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/home/main/MovedToFolder.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace Pellora {

namespace MoveToFolderFactory {

ui::ViewController* make(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved,
                         std::shared_ptr<LibraryClientProtocol> library, const YDDesignSystem::ComponentTheme& theme);

} // namespace MoveToFolderFactory

} // namespace Pellora
