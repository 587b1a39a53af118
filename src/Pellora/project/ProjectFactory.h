#pragma once
// Builds the screen of one video's takes, or the "All Footage" screen without a video:
// the router, the model (started at once), the plain-version maker, the video's scripts
// entry and the screen, joined so that the router and the scripts router present from the
// screen. Whoever shows the screen pushes it.
//
//   auto* screen = ProjectFactory{screens.projectFactoryDependencies(...)}.make(videoId);
//   navigation->pushViewController(screen, true);
//
// Main thread only. The screen holds the model, the model its router; the routers hold
// the screen weakly, so all of it goes when the screen is popped.

#include "Pellora/desktop/EditorPresenting.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/project/ProjectViewController.h"
#include "Pellora/basics/RemoteSetting.h"
#include "Pellora/scripts/ScriptsFactory.h"
#include "Pellora/project/TakeRecording.h"
#include "Pellora/common/TakePreviews.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraCore/footage/ClipFirstLines.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/library/FootageAPIProtocol.h"
#include "PelloraCore/values/KeptOriginalsProtocol.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class AppScreens;

struct ProjectFactory {
    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<PelloraCore::ClipFirstLinesProtocol> firstLines;
        std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;
        std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept;
        std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits;
        std::shared_ptr<YDAutoEdits::WaitingEditsProtocol> waitingEdits;
        std::shared_ptr<PosterStoreProtocol> posters;
        // Follows the remote gate "vovuzu_mac_script_writing".
        RemoteSetting<bool> writesScripts;
        YDDesignSystem::ComponentTheme theme;
        // The scripts entry's dependencies; none: no scripts entry.
        std::optional<ScriptsFactory::Dependencies> scripts;
        // Opens an edit's editor window.
        std::shared_ptr<EditorPresenting> editors;
        // The auto-edit sheet over the screen; none: only logged.
        std::function<void(std::vector<QString> clipIds, std::optional<QString> videoId, ui::ViewController* presenter)>
            autoEditSheet;
        // Makes the take preview over the application's cache of played takes.
        TakePreviews previews;
        // Filming new takes with the camera screen; none: Record does not show.
        std::optional<TakeRecording::Dependencies> recording;
    };

    Dependencies dependencies;

    ProjectViewController* make(const std::optional<QString>& projectId) const;
};

} // namespace Pellora
