#pragma once
// The application's side of a video's scripts: ScriptsFactory builds a video's scripts
// entry (the feature's entry model, router and look) out of the feature's types and three
// objects of ours: the host that wraps the feature's screens in our sheets, the
// destination that makes a used script the video's script, and the look. It also gives
// the user texts of the scripts service's failures and the defaults key under which the
// number of scripts to write is remembered.
//
//   ScriptsFactory factory{screens.scriptsDependencies()};
//   auto scripts = factory.projectScripts(videoId);   // nothing loads until started
//   toast(ScriptsFactory::describeFailure(failure));
//
// Main thread only.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h" // PelloraToast.h holds a QPointer to it
#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/ScriptsEntryViewModel.h"
#include "YDScripts/ScriptsHosting.h"
#include "YDScripts/entry/ScriptsRouter.h"
#include "YDScripts/ScriptsServices.h"
#include "YDScripts/views/ScriptsStyle.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/defaults/Defaults.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

// Wraps the feature's screens in our sheets, opens the create-overlay sheet and shows the
// feature's short messages as toasts.
class PelloraScriptsHost final : public YDScripts::ScriptsHosting {
public:
    // The create-overlay sheet for the library, with its words (none: an empty sheet), ready
    // to present; the composition root makes it.
    using CreateOverlaySheet = std::function<ui::ViewController*(std::optional<QString> words)>;

    // `createOverlays` makes the create-overlay sheet; empty, the sheet never opens.
    PelloraScriptsHost(YDDesignSystem::ComponentTheme theme, CreateOverlaySheet createOverlays);

    ui::ViewController* sheet(ui::ViewController* screen,
                              std::vector<ui::SheetPresentationController::Detent> detents) override;
    void createOverlay(QString description, ui::ViewController* presenter) override;
    void say(QString text, QWidget* view) override;

    const YDDesignSystem::ComponentTheme theme;
    const CreateOverlaySheet createOverlays;
    PelloraUI::PelloraToaster& toaster() { return *toaster_; }

private:
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
};

struct ScriptsFactory {
    struct Dependencies {
        // The service client of one video's scripts.
        std::function<std::shared_ptr<YDScripts::ScriptsAPI>(QString videoId)> scriptsAPI;
        std::shared_ptr<YDScripts::ScriptProfileSaving> profiles;
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<defaults::Store> defaults;
        YDDesignSystem::ComponentTheme theme;
        // Makes the create-overlay sheet each time it opens.
        PelloraScriptsHost::CreateOverlaySheet createOverlays;
    };

    // The scripts entry of one video; the video screen and its script panel hold it.
    class ProjectScripts {
    public:
        ProjectScripts(std::shared_ptr<YDScripts::ScriptsEntryViewModel> viewModel,
                       std::shared_ptr<YDScripts::ScriptsRouter> router, YDScripts::ScriptsStyle style)
            : viewModel(std::move(viewModel)), router(std::move(router)), style(std::move(style))
        {
        }

        const std::shared_ptr<YDScripts::ScriptsEntryViewModel> viewModel;
        const std::shared_ptr<YDScripts::ScriptsRouter> router;
        const YDScripts::ScriptsStyle style;
        // Set once by the script panel when it first starts the entry model.
        bool isStarted = false;
    };

    // "scripts.count" in the application's defaults suite: 1, 2 or 3.
    static inline const QString scriptCountKey = QStringLiteral("scripts.count");

    // The models' codes say writing failed, the scripts' code that scripts are off; anything
    // else is the failure's own text.
    static QString describeFailure(const RUZadedaDUR::APIFailure& failure);

    Dependencies dependencies;

    std::shared_ptr<ProjectScripts> projectScripts(const QString& videoId) const;
};

} // namespace Pellora
