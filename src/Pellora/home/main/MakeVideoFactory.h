#pragma once
// Makes and presents the "New Video" sheet: its router, the plain-version maker it was
// handed, the model (started at once) and the screen inside the kit's navigation
// controller, a page sheet at the large detent.
//
//   MakeVideoFactory{dependencies}.make(homeScreen, folderId);
//
// Main thread only. The returned model may be dropped: the screen owns it.

#include "Pellora/desktop/EditorPresenting.h"
#include "Pellora/home/main/MakeVideoRouter.h"
#include "Pellora/home/main/MakeVideoViewModel.h"
#include "Pellora/services/PosterStore.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <memory>

namespace Pellora {

struct MakeVideoFactory {
    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<PelloraCore::ClipFirstLinesProtocol> firstLines;
        std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;
        // Plain versions of the new video's takes.
        std::shared_ptr<PlainVersionMaking> versions;
        std::shared_ptr<PosterStoreProtocol> posters;
        YDDesignSystem::ComponentTheme theme;
        MakeVideoScreens screens;
        std::shared_ptr<EditorPresenting> editors;
    };
    Dependencies dependencies;

    std::shared_ptr<MakeVideoViewModel> make(ui::ViewController* presenter, std::optional<QString> folderId) const;
};

} // namespace Pellora
