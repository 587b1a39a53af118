#pragma once
// Makes the page of one video: the video's router and model, its versions list in the
// wide layout (hosted by the page), and the page over them. The shell pushes it when a
// video is opened from Home, the intake after Make a Video, the auto-edit sheet once a
// cut started.
//
//   MacVideoPageFactory factory{.dependencies = {.library = services.library, ...}};
//   navigation->pushViewController(factory.makeVideoPage(projectId), true);
//
// Main thread only.

#include "Pellora/versions/EditsFactory.h"
#include "Pellora/windows/MacVideoPageController.h"
#include "Pellora/versions/VideoRouter.h"

namespace Pellora {

struct MacVideoPageFactory {
    struct Dependencies {
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PosterStoreProtocol> posters;
        PelloraUI::ComponentTheme theme;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        // The versions list's services; its `editor` opens "Open in Editor".
        EditsFactory::Dependencies edits;
        // New Version: the auto-edit sheet for the takes over the page; none only logs.
        std::function<void(std::vector<QString> clipIds, std::optional<QString> videoId, ui::ViewController* presenter)>
            autoEditSheet;
        // The screen of the video's takes; none only logs.
        std::function<ui::ViewController*(QString videoId)> takesScreen;
    };

    Dependencies dependencies;

    MacVideoPageController* makeVideoPage(const QString& projectId) const;
};

} // namespace Pellora
