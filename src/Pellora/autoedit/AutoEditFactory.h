#pragma once
// AutoEditFactory: every auto edit starts in one sheet. A screen that offers an auto edit
// (or the editor host, for a re-cut of the open edit) fills the factory with the
// composition root's services and calls `present`; the factory builds the router, the
// clip catalogue, the auto-edit model, the reference library and the sheet, wraps the
// sheet in the kit's navigation controller and presents it as a page sheet.
//
// AutoEditRouter is the model's navigation: it closes the sheet, pushes the advanced
// options, shows a failed start as an error toast over the sheet, and once edits started
// (or were queued behind their uploads) takes the user to their video's versions in the
// main window, or for a re-cut back to the editor that asked.
//
//   AutoEditFactory{deps}.present(AutoEditOrigin::footage(ids, videoId),
//                                 AutoEditRouter::Finishing::versions(), videoPage);
//
// Main thread only. The router holds the presenter, the sheet and the model weakly; the
// closures the factory makes hold the router and the model weakly.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "Pellora/desktop/notifications/PelloraNotificationAsk.h"
#include "Pellora/autoedit/ReferenceLibrary.h"
#include "Pellora/basics/RemoteSetting.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/defaults/Defaults.h"
#include "platform/http/NetworkSession.h"
#include "platform/ui/containers/NavigationController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

// The index of the last page in `controllers` that shows the video; none when no page does.
std::optional<std::size_t> videoPageIndex(const std::vector<ui::ViewController*>& controllers, const QString& projectId);

// The screens the router and the sheet open, made by the screens hub.
struct AutoEditScreens {
    // The page of one video (with its versions).
    std::function<ui::ViewController*(QString videoId)> makeVideoPage;
    // The versions of all videos.
    std::function<ui::ViewController*()> makeAllVersions;
    // The user's overlay library, pushed over the sheet; none: nothing is pushed.
    std::function<ui::ViewController*()> makeOverlayLibrary;
    // The reference picker (in its own navigation controller), given the sheet's library,
    // the chosen id and where picks and forgotten references go; none: nothing is presented.
    std::function<ui::ViewController*(std::shared_ptr<ReferenceLibrary> library, std::optional<QString> pickedId,
                                      std::function<void(YDAutoEdits::AutoEditReference)> picked,
                                      std::function<void(QString)> forgot)>
        makeReferencePicker;
};

class AutoEditRouter final : public YDAutoEdits::AutoEditRouting, public std::enable_shared_from_this<AutoEditRouter> {
public:
    struct Finishing {
        // Set for a re-cut begun from the editor: the new edit ids and whether they wait
        // for their takes. Empty: the versions in the main window.
        std::function<void(std::vector<QString>, bool)> intoEditor;

        static Finishing versions() { return {}; }
        static Finishing into(std::function<void(std::vector<QString>, bool)> handler) { return {std::move(handler)}; }
        bool isIntoEditor() const { return bool(intoEditor); }
    };

    AutoEditRouter(Finishing finishing, std::shared_ptr<PelloraNotificationAsk> notificationAsk,
                   YDDesignSystem::ComponentTheme theme, AutoEditScreens screens);
    ~AutoEditRouter() override;

    void chooseGroup(std::optional<QString> current, std::function<void(std::optional<QString>)> chosen) override;
    runtime::Task<std::vector<QString>> pickClips(std::optional<QString> groupId, QSet<QString> chosen) override;
    void showAdvanced(std::shared_ptr<YDAutoEdits::AutoEditViewModel> model) override;
    void close() override;
    void started(std::vector<QString> editIds) override;
    void queued() override;
    void finishRecut(std::vector<QString> editIds, bool waiting) override;
    void say(QString text) override;

    PelloraUI::PelloraToaster& toaster() const { return *toaster_; }

    const Finishing finishing;
    const std::shared_ptr<PelloraNotificationAsk> notificationAsk;
    const YDDesignSystem::ComponentTheme theme;
    const AutoEditScreens screens;
    QPointer<ui::ViewController> presenter;
    QPointer<ui::NavigationController> sheet;
    std::weak_ptr<YDAutoEdits::AutoEditViewModel> viewModel;
    // Where the started edits' states are read: the ask for a ping is offered only while
    // one of them is still being cut, not over edits already ready or failed.
    std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits;
    // Where queued edits wait for their takes: the ask is offered over a queued edit only
    // while it still waits or is being cut, not once it was given up for a failed take.
    std::shared_ptr<YDAutoEdits::WaitingEditsProtocol> waitingEdits;
    // Told the ids of every started edit and re-cut.
    std::function<void(const std::vector<QString>&)> awaitEdits;

private:
    void finish(bool waiting, std::vector<QString> editIds = {});
    ui::ViewController* openVersions(const std::optional<QString>& videoId);

    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
};

struct AutoEditFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits;
        std::shared_ptr<YDAutoEdits::WaitingEditsProtocol> waitingEdits;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<defaults::Store> defaults;
        // A new reference library per sheet (required).
        std::function<std::shared_ptr<ReferenceLibrary>()> references;
        RemoteSetting<bool> editsLikeAVideo;
        std::shared_ptr<http::NetworkSession> downloads; // none: no reference posters
        std::shared_ptr<OverlaysClientProtocol> overlays;
        std::shared_ptr<PelloraNotificationAsk> notificationAsk;
        // Told the ids of started edits, which the user is pinged about once they are
        // ready or have failed; none: nobody is told.
        std::function<void(const std::vector<QString>&)> awaitEdits;
        YDDesignSystem::ComponentTheme theme;
        AutoEditScreens screens;
    };

    Dependencies dependencies;

    // Builds and presents the sheet over `presenter`; the model, which callers may ignore.
    std::shared_ptr<YDAutoEdits::AutoEditViewModel> present(YDAutoEdits::AutoEditOrigin origin,
                                                            AutoEditRouter::Finishing finishing,
                                                            ui::ViewController* presenter) const;
    // A re-cut of `edit`: every take of its video comes from `allTakes`, and its reference is
    // copied while the edit-like-a-video gate reads true now.
    std::shared_ptr<YDAutoEdits::AutoEditViewModel> presentRecut(const YDAutoEdits::Edit& edit,
                                                                 YDAutoEdits::AutoEditOrigin::AllTakes allTakes,
                                                                 ui::ViewController* presenter,
                                                                 AutoEditRouter::Finishing finishing) const;
};

} // namespace Pellora
