#pragma once
// AppScreens: the one place screens get their services. Each method fills one screen
// factory's Dependencies record from the composition root: the shared services as they
// are, the small live clients a screen owns made afresh, the theme, and the session
// suite's defaults. A value over AppServices; copies share it and it keeps nothing
// between calls.
//
//   AppScreens screens(services);
//   auto* host = EditorHostFactory{screens.editorHostDependencies(shell), 0}.make(editId);
//
// Main thread only, like the screens that call it.

#include "service-contract/PelloraAPIContract/AccountSchemas.h"
#include "Pellora/windows/MainController.h"
#include "Pellora/hub/AppServices.h"
#include "Pellora/autoedit/AutoEditFactory.h"
#include "Pellora/earnings/EarningsCodeFactory.h"
#include "Pellora/earnings/EarningsFactory.h"
#include "Pellora/earnings/EarningsHistoryFactory.h"
#include "Pellora/earnings/EarningsQRSheetFactory.h"
#include "Pellora/earnings/EarningsScriptFactory.h"
#include "Pellora/editor-host/EditorHostFactory.h"
#include "Pellora/feedback/FeedbackFactory.h"
#include "Pellora/overlays/CreateOverlayFactory.h"
#include "Pellora/overlays/OverlaysFactory.h"
#include "Pellora/search/SearchFactory.h"
#include "Pellora/versions/EditsFactory.h"
#include "Pellora/versions/ExportFactory.h"
#include "Pellora/home/HomeFactory.h"
#include "Pellora/home/LibraryFactory.h"
#include "Pellora/windows/intake/TakeIntake.h"
#include "Pellora/intake/MacDropController.h"
#include "Pellora/home/main/MoveToFolderFactory.h"
#include "Pellora/home/main/TransfersFactory.h"
#include "Pellora/account/settings/MacSettingsFactory.h"
#include "Pellora/account/settings/SettingsTabsController.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "Pellora/windows/MacShellController.h"
#include "Pellora/windows/MacVideoPageFactory.h"
#include "Pellora/windows/MacWelcomeViewController.h"
#include "Pellora/windows/UploadsPopoverViewController.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "Pellora/project/ProjectFactory.h"
#include "Pellora/project/ProjectViewModel.h"
#include "Pellora/account/DeleteAccountFactory.h"
#include "Pellora/account/SettingsFactory.h"
#include "Pellora/account/SettingsRouter.h"
#include "Pellora/basics/RemoteSetting.h"
#include "Pellora/onboarding/OnboardingFlowFactory.h"
#include "Pellora/versions/VideoViewModel.h"

#include <memory>

namespace Pellora {

// The edits and overlays the home screen reads beside the library.
struct SignedInReads {
    std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits;
    std::shared_ptr<OverlaysClientProtocol> overlays;

    // Reads that know of no edits and no overlays, for a window whose composition root
    // keeps none yet.
    static SignedInReads quiet();
};

class AppScreens {
public:
    explicit AppScreens(std::shared_ptr<AppServices> services) : services(std::move(services)) {}

    // The signed-in home screen over `reads`; `screens` are what it opens.
    HomeFactory::Dependencies homeDependencies(HomeScreens screens, SignedInReads reads) const;
    // The library section over `overlays`; `pages` are what its rows open.
    LibraryFactory::Dependencies libraryDependencies(LibraryScreens pages,
                                                     std::shared_ptr<OverlaysClientProtocol> overlays) const;
    // The transfers list: the upload and export queues, where saves go, the posters.
    TransfersFactory::Dependencies transfersDependencies() const;
    // The move-to-folder sheet for `subject` over the library; `moved` hears the move.
    ui::ViewController* moveToFolder(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved) const;
    // The page of one video; `editors` opens an edit's editor window, `autoEditSheet` the
    // auto-edit sheet over the page and `takesScreen` the screen of the video's takes.
    MacVideoPageFactory::Dependencies videoPageDependencies(
        std::shared_ptr<EditorPresenting> editors,
        std::function<void(std::vector<QString>, std::optional<QString>, ui::ViewController*)> autoEditSheet,
        std::function<ui::ViewController*(QString videoId)> takesScreen) const;
    // The signed-in main window: the library it follows, the main container beside the
    // sidebar (`editors` and `screens` as for mainDependencies) and the sidebar's Settings,
    // which opens the Settings window or raises it. Where the window's other parts join
    // (drops, picked files, the uploads card) its composition root adds.
    MacShellFactory::Dependencies shellDependencies(std::shared_ptr<EditorPresenting> editors, MainScreens screens) const;
    // The uploads popover over the upload queue and the library.
    UploadsPopoverDependencies uploadsPopoverDependencies() const;
    // The Settings window of the signed-in `accountId`: the page under each tab (with the
    // Help tab's `help`) and the window's tabs over `windows`.
    MacSettingsFactory::Dependencies settingsWindowDependencies(HelpTabViewController::Actions help) const;
    SettingsTabsController::Dependencies settingsTabsDependencies(MacSettingsFactory factory, QString accountId,
                                                                  std::shared_ptr<MacWindows> windows) const;
    // The signed-out welcome with Sign in with Apple.
    MacWelcomeFactory::Dependencies welcomeDependencies() const;
    // A main window's drop controller and the router of what it shows: `toast` says a text,
    // `openPage` opens a video's page, `autoEdit` starts the auto-edit sheet.
    MacDropController::Dependencies dropControllerDependencies() const;
    // The take intake of a main window over `uploads`: the library with its clips, the
    // session, the originals' bookmarks, the unfinished intakes and the links of files
    // named by bytes that are not UTF-8, with the live folder walk, facts reader and clock.
    TakeIntake::Dependencies takeIntakeDependencies(std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads) const;
    MacDropRouter::Dependencies dropRouterDependencies(
        std::function<void(const QString& text)> toast,
        std::function<void(const QString& projectId, std::function<void(ui::ViewController* topPage)> whenShown)> openPage,
        std::function<void(YDAutoEdits::AutoEditOrigin origin, ui::ViewController* over)> autoEdit) const;
    // The model of one video's page; `router` is the page's.
    VideoViewModel::Dependencies videoDependencies(std::shared_ptr<VideoRouting> router) const;
    // The takes of one video; `router` is the screen's, `versions` makes its plain versions
    // and `play` plays its haptics.
    ProjectViewModel::Dependencies projectDependencies(std::shared_ptr<ProjectRouting> router,
                                                       std::shared_ptr<PlainVersionMaking> versions,
                                                       std::function<void(PelloraUI::PelloraHaptic)> play) const;
    // The auto-edit sheet; `screens` are the pages the sheet opens when it is done.
    AutoEditFactory::Dependencies autoEditDependencies(AutoEditScreens screens) const;
    // The versions lists; `editor` opens an edit's editor window.
    EditsFactory::Dependencies editsDependencies(std::shared_ptr<EditorPresenting> editor) const;
    // The export sheet and the export pack.
    ExportFactory::Dependencies exportDependencies() const;
    // The main container beside the sidebar; `editors` opens edits' windows and `screens`
    // makes the sections and the pages it opens.
    MainFactory::Dependencies mainDependencies(std::shared_ptr<EditorPresenting> editors, MainScreens screens) const;
    // The editor window's host of one edit; `shell` says how that window closes and how
    // another edit's window opens.
    EditorHostFactory::Dependencies editorHostDependencies(const AppServices::EditorWindowParts& shell) const;

    // Asks the updater to check, for screens that offer an update; empty unless the
    // updater runs now.
    std::function<void()> updateAction() const;

    // This build and machine as feedback names them, read afresh on each call: the build's
    // version texts (empty when unset), the firmware's model, the system's version.
    static FeedbackDevice feedbackDevice();
    // The beta feedback form: the feedback client, this device and the theme.
    FeedbackFactory::Dependencies feedbackDependencies() const;
    // The create-overlay sheet: the overlay library, the drafting client, its pictures'
    // loader and the cut-out.
    CreateOverlayFactory::Dependencies createOverlayDependencies() const;
    // The overlay library, pushed or picking: the overlays client, their pictures and the
    // create-overlay sheet's services.
    OverlaysFactory::Dependencies overlaysDependencies() const;
    // The take search: the search and footage clients, the library and its clips, the
    // posters, the frame pictures' downloads and the auto-edit sheet (opened with `screens`).
    SearchFactory::Dependencies searchDependencies(AutoEditScreens screens) const;
    // A video's scripts entry (and the hub itself, for the create-overlay sheet).
    ScriptsFactory::Dependencies scriptsDependencies() const;
    // The screen of a video's takes (or of all footage); `editors` opens an edit's editor
    // window, `autoEditSheet` opens the auto-edit sheet over the screen.
    ProjectFactory::Dependencies projectFactoryDependencies(
        std::shared_ptr<EditorPresenting> editors,
        std::function<void(std::vector<QString>, std::optional<QString>, ui::ViewController*)> autoEditSheet) const;

    // The "Edit Like a Video" sheet over the auto-edit sheet's library, in its own
    // navigation controller, ready to present.
    ui::ViewController* referencePicker(std::shared_ptr<ReferenceLibrary> library, std::optional<QString> pickedId,
                                        std::function<void(YDAutoEdits::AutoEditReference)> picked,
                                        std::function<void(QString)> forgot) const;

    // Onboarding: the root's onboarding screen for the account's first name (start 0, the
    // account save, the root exit, the pending referral code, the referral-step gate and
    // the invite-tap claim).
    OnboardingFlowFactory onboarding(std::optional<QString> firstName) const;

    // Account and settings: the settings model's services, the screens its router opens
    // (support, deletion, earnings, pages in the browser), the deletion sheet's services,
    // and the bar chrome's Settings list for an account, ready for the container's sheet.
    SettingsFactory::Dependencies settingsDependencies() const;
    // The registry of the application's windows while its window manager lives; none after.
    std::function<LiveSceneRequests*()> sceneRegistry() const;
    // Whether an open editor window holds changes that were not saved.
    bool editorsHoldUnsavedChanges() const;
    SettingsRouter::Screens settingsScreens() const;
    // The contact-support sheet, ready to present (from the settings and the Help menu).
    ui::ViewController* support() const;
    DeleteAccountFactory::Dependencies deleteAccountDependencies() const;
    ui::ViewController* settingsList(const QString& accountId) const;

    // Earnings: each screen's dependencies, filled afresh on each call (a new live affiliate
    // client each time), and how the area's screens open one another over them.
    EarningsFactory::Dependencies earningsDependencies() const;
    EarningsCodeFactory::Dependencies earningsCodeDependencies() const;
    EarningsHistoryFactory::Dependencies earningsHistoryDependencies() const;
    EarningsQRSheetFactory::Dependencies earningsQRSheetDependencies() const;
    EarningsScriptFactory::Dependencies earningsScriptDependencies() const;
    EarningsScreens earningsScreens() const;

    // A feature gate of the remote configuration: false until the configuration says otherwise.
    RemoteSetting<bool> gate(const QString& name) const;
    // A gate that is on and stays on.
    static RemoteSetting<bool> alwaysOn();

    const std::shared_ptr<AppServices> services;
};

} // namespace Pellora
