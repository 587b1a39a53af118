#pragma once
// The router of the screen of a video's takes: the name prompt, the stop-upload and delete
// dialogs, the script editor's sheet, the auto-edit sheet, Add Footage (up the responder
// chain to the window's upload panel), the tag picker, the move-takes sheet and the
// edit's editor window and the take preview. Record opens the camera screen for the
// video (`TakeRecording`); without one to open it only logs.
//
//   auto router = std::make_shared<ProjectRouter>(theme, library, windows);
//   router->controller = screen;
//
// Main thread only. Every operation does nothing once the screen is gone.

#include "Pellora/desktop/EditorPresenting.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/common/TakePreviews.h"
#include "Pellora/project/ProjectRouting.h"
#include "Pellora/project/TakeRecording.h"
#include "PelloraCore/library/ClipPages.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class MacWindows;

class ProjectRouter final : public ProjectRouting {
public:
    ProjectRouter(YDDesignSystem::ComponentTheme theme, std::shared_ptr<LibraryClientProtocol> library,
                  std::shared_ptr<MacWindows> windows);

    void editScript(Project video) override;
    void preview(std::vector<PreviewItem> items, int index, Links links, std::function<std::optional<bool>(QString)> isPicked,
                 std::function<void(QString)> pickTake) override;
    void editTags(std::vector<QString> clipIds) override;
    void moveTakes(std::vector<QString> clipIds, std::optional<QString> from, std::function<void(MovedTakes)> moved) override;
    void askName(QString title, QString name, std::function<void(QString)> done) override;
    void autoEdit(std::vector<QString> clipIds, std::optional<QString> projectId) override;
    void confirmStopUpload(QString name, std::function<void()> stop) override;
    void confirmDelete(QString title, QString message, std::function<void()> deleteClips) override;
    void openEditor(QString editId) override;
    void importFootage(std::optional<QString> projectId) override;
    void record(std::optional<Project> video) override;

    // The screen; the router never keeps it alive.
    QPointer<ui::ViewController> controller;
    // The tag picker's and the move sheet's stores, set by whoever makes the router;
    // without them those sheets only log.
    std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
    std::shared_ptr<PosterStoreProtocol> posters;
    // Makes the take preview; none: it does not open.
    TakePreviews previews;
    // Opens editor windows when the router has no Mac windows service of its own.
    std::shared_ptr<EditorPresenting> editors;
    // Opens the auto-edit sheet for the takes over the given screen; none: only logged.
    std::function<void(std::vector<QString> clipIds, std::optional<QString> videoId, ui::ViewController* presenter)>
        autoEditSheet;
    // What filming new takes needs; none: Record only logs.
    std::optional<TakeRecording::Dependencies> recording;

private:
    // The camera screen's run while it shows.
    std::shared_ptr<TakeRecording> filming_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<LibraryClientProtocol> library_;
    std::shared_ptr<MacWindows> windows_;
};

} // namespace Pellora
