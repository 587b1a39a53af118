#pragma once
// AppServices: the composition root. Built once at launch from the platform-made parts
// (AppInfrastructure) and the launch options, it creates every service of the
// application once, in a fixed order, and keeps them for the life of the process;
// screens, windows and the shell take services from here and never make their own.
// `start` then starts them in order and installs the four subscriptions that keep them
// in step with the upload queue, the session, the lifecycle and the network.
//
//   auto infrastructure = Pellora::AppInfrastructure::live(build, parts);
//   auto services = Pellora::AppServices::create(std::move(infrastructure), options, makeWindows);
//   services->start();   // once
//
// Main thread only, construction and teardown included. Nothing is torn down before the
// process ends; the subscriptions hold the services weakly.
//

#include "YDVideoCapture/session/CaptureSessionControlling.h"
#include "Pellora/edits/pings/PelloraEditNotifications.h"
#include "Pellora/desktop/notifications/PelloraNotificationDelegate.h"
#include "Pellora/desktop/notifications/PelloraNotificationPermission.h"
#include "Pellora/desktop/windows/PelloraPushRegistration.h"
#include "Pellora/basics/RemoteSetting.h"
#include "Pellora/desktop/windows/SoftwareUpdates.h"
#include "platform/runtime/Sources.h"
#include "PelloraCore/values/ContinuedProcessing.h"
#include "PelloraCore/account/FeedbackAPI.h"
#include "PelloraCore/footage/OverlayDrafting.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "RUZadedaDUR/SignedImages.h"
#include "YDNotifications/NotificationClient.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutting.h"
#include "Pellora/autoedit/CameraRollViewModel.h"
#include "Pellora/launch/AppLifecycle.h"
#include "Pellora/earnings/model/EarningsReturnLinks.h"
#include "Pellora/launch/InviteTapClaim.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "Pellora/account/asked-deletion/AskedDeletion.h"
#include "Pellora/synced/LibrarySync.h"
#include "Pellora/launch/PendingAppLink.h"
#include "Pellora/launch/PendingReferralCode.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/versions/PreviewCache.h"
#include "Pellora/facts/gates/RemoteConfigUse.h"
#include "Pellora/synced/SyncedClipsStore.h"
#include "Pellora/relink/bookmarks/OriginalBookmarks.h"
#include "Pellora/intake/PendingIntakes.h"
#include "Pellora/relink/RelinkPrompt.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/editor-host/EditorHostFactory.h"
#include "Pellora/edits/EditorReadAhead.h"
#include "Pellora/intake/MoviesFolderDestination.h"
#include "Pellora/desktop/OpenRecuts.h"
#include "Pellora/overlays/OverlayPictures.h"
#include "Pellora/edits/SyncedEditDocuments.h"
#include "Pellora/edits/SyncedEditsClient.h"
#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraCore/footage/ClipFirstLines.h"
#include "PelloraCore/footage/CloudCopies.h"
#include "PelloraCore/footage/FrameUploads.h"
#include "PelloraCore/footage/ReferenceUploads.h"
#include "PelloraCore/account/ReferencesAPIProtocol.h"
#include "PelloraCore/footage/WorkingCopies.h"
#include "YDAutoEdits/models/EditDrafts.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "YDExports/ExportCenter.h"
#include "YDVideoEditor/features/CutoutQueue.h"
#include "YDVideoEditorCore/audio/AudioCleaner.h"
#include "YDVideoEditorCore/cutout/CutoutMaker.h"
#include "DAVuvuvoziz/AccountForgetting.h"
#include "YDVideoEditorCore/render/PreviewProxies.h"
#include "DAVuvuvoziz/uploads/AppDirectories.h"
#include "DAVuvuvoziz/uploads/BackgroundTimeHolds.h"
#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/uploads/LocalAssetRegistry.h"
#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "DAVuvuvoziz/uploads/PhoneOwnership.h"
#include "DAVuvuvoziz/uploads/SessionDefaults.h"
#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/AppleAuthorizing.h"
#include "PelloraCore/library/FootageAPIProtocol.h"
#include "PelloraCore/footage/KeptOriginals.h"
#include "PelloraCore/account/OnboardingClient.h"
#include "PelloraCore/session/SessionClient.h"
#include "PelloraCore/session/SessionStoring.h"
#include "PelloraCore/account/SupportClient.h"
#include "PelloraCore/setup/UpdateGate.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "platform/apiclient/UniversalClient.h"
#include "platform/defaults/Defaults.h"
#include "platform/http/NetworkSession.h"
#include "service-contract/PelloraAPIContract/client/Client.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class MacWindows;

// The service origin, the defaults and the folders.
struct LiveBuild {
    QUrl serverURL;
    std::shared_ptr<defaults::Store> defaults;
    std::shared_ptr<DAVuvuvoziz::SessionDefaults> sessionDefaults;
    DAVuvuvoziz::AppDirectories directories;
    // A stand-in run: the flag client reads the stand-in profile's flag file.
    bool standIn = false;

    // The origin from the build settings (or the stand-in's), the standard defaults,
    // the suite "com.yarrowdune.vovuzu.sessionDefaults" and the folders of the profile.
    static LiveBuild make(const LaunchOptions& options);
};

// The parts only the platform shell can make.
struct LiveParts {
    std::shared_ptr<PelloraCore::AppleAuthorizing> apple;
    // The plug-in's updater; null when no plug-in loaded.
    std::shared_ptr<UpdaterControlling> updater;
    // True only for the stand-in: plain http to a loopback origin.
    bool allowsPlainHTTPToLoopback = false;
};

struct AppInfrastructure {
    QUrl serverURL;
    std::shared_ptr<http::NetworkSession> http;
    std::shared_ptr<apiclient::ClientTransport> transport;
    std::shared_ptr<PelloraCore::SessionStoring> sessionStore;
    std::shared_ptr<PelloraCore::AppleAuthorizing> apple;
    std::shared_ptr<YDPlatformInterface::NetworkReachabilityClientProtocol> network;
    std::shared_ptr<DAVuvuvoziz::BackgroundTransfersProtocol> transfers;
    std::shared_ptr<defaults::Store> defaults;
    std::shared_ptr<DAVuvuvoziz::SessionDefaults> sessionDefaults;
    DAVuvuvoziz::AppDirectories directories;
    std::shared_ptr<RemoteConfigClientProtocol> remoteConfig;
    // The product's web domain, for the link readers.
    QString webDomain;
    // Where exports are saved: "<Videos>/Tovo AI" when empty.
    QString exportsFolder;
    // The desktop's notification service, and whether this build asks for permission.
    std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications;
    bool asksNotifications = true;
    // The plug-in's updater; null when no plug-in loaded.
    std::shared_ptr<UpdaterControlling> updater;

    // Fills every field from the build and the parts; starts the reachability client
    // before the transfer service is made. In the stand-in profile the session lives in
    // memory only, so no real keyring item is touched.
    static AppInfrastructure live(const LiveBuild& build, const LiveParts& parts);
};

// Tools for looking inside a running application; nothing here uses them yet.
struct DebugTools {};

class AppServices : public std::enable_shared_from_this<AppServices> {
    struct Private {};

public:
    // Makes the window manager over the built services (its windows reach them weakly);
    // the record takes it before anyone else sees the record.
    using WindowsMaking = std::function<std::weak_ptr<MacWindows>(const std::shared_ptr<AppServices>&)>;

    // `makeWindows` is none where no windows are shown (services alone, in tests).
    static std::shared_ptr<AppServices> create(AppInfrastructure infrastructure, LaunchOptions launch,
                                               WindowsMaking makeWindows = {});
    AppServices(Private, AppInfrastructure infrastructure, LaunchOptions launch);

    // Starts every service in order and installs the subscriptions. Call once.
    void start();

    // The per-account stores in the order ownership calls them.
    std::vector<std::shared_ptr<DAVuvuvoziz::OwnedStore>> ownedStores() const { return ownership->stores(); }

    const QUrl serverURL;
    const LaunchOptions launch;
    const DAVuvuvoziz::AppDirectories directories;
    const QString webDomain;
    const std::shared_ptr<defaults::Store> defaults;
    const std::shared_ptr<DAVuvuvoziz::SessionDefaults> sessionDefaults;
    const std::shared_ptr<YDPlatformInterface::NetworkReachabilityClientProtocol> network;
    const std::shared_ptr<DAVuvuvoziz::BackgroundTransfersProtocol> transfers;
    const std::shared_ptr<PelloraCore::AppleAuthorizing> apple;
    const std::shared_ptr<RemoteConfigClientProtocol> remoteConfig;
    const std::shared_ptr<http::NetworkSession> downloads;

    std::shared_ptr<PelloraCore::SessionClient> session;
    std::shared_ptr<PelloraAPIContract::Client> client;
    std::shared_ptr<AppLifecycle> lifecycle;
    std::shared_ptr<LibrarySync> librarySync;
    std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;
    std::shared_ptr<PelloraCore::PosterLinksProtocol> posterLinks;
    std::shared_ptr<PosterStore> posters;
    // The take preview's local copies of takes (caches/"Previews").
    std::shared_ptr<PreviewCache> previews;
    std::shared_ptr<DAVuvuvoziz::LocalAssetRegistry> registry;
    std::shared_ptr<DAVuvuvoziz::BackgroundTimeProtocol> backgroundTime;
    std::shared_ptr<DAVuvuvoziz::OriginalsStore> originals;
    std::shared_ptr<PelloraCore::KeptOriginals> keptOriginals;
    std::shared_ptr<SyncedClipsStore> clips;
    std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
    // A deletion of the account asked of the service whose end is not known yet.
    std::shared_ptr<AskedDeletion> askedDeletion;
    std::shared_ptr<PelloraCore::OnboardingClient> onboarding;
    std::shared_ptr<PendingReferralCode> pendingReferralCode;
    std::shared_ptr<InviteTapClaim> inviteTapClaim;
    std::shared_ptr<PelloraCore::SupportClientProtocol> support;
    std::shared_ptr<PelloraCore::UpdateGate> updates;
    std::shared_ptr<YDDesignSystem::ComponentTheme> theme;
    std::shared_ptr<PendingAppLink> pendingLink;
    std::shared_ptr<SyncedLibraryClient> library;
    std::shared_ptr<DAVuvuvoziz::PhoneOwnership> ownership;
    // The one way this computer forgets an account the service deleted: every store that
    // keeps something of it, in order (its originals first, then the owned stores, its
    // library and the unfinished intakes).
    std::shared_ptr<DAVuvuvoziz::AccountForgetters> forgetting;
    std::shared_ptr<RemoteConfigUser> remoteConfigUser;
    // The one store of where each take's original lies, and the relink prompt over it
    // that editor hosts get as their originals finding.
    std::shared_ptr<OriginalBookmarks> originalBookmarks;
    std::shared_ptr<RelinkPrompt> relinkPrompt;
    // The intakes a killed process or an ended session left unfinished, per account.
    std::shared_ptr<const PendingIntakes> pendingIntakes;
    // Links to takes named by bytes that are not UTF-8, made by the intake and removed
    // by the upload queue with their records.
    std::shared_ptr<const DAVuvuvoziz::LinkedTakes> linkedTakes;

    // Uploads: the engine's queue behind the center that also keeps each take and
    // samples its frames, and the working copies the engine prepares files through.
    std::shared_ptr<PelloraCore::WorkingCopies> workingCopies;
    std::shared_ptr<PelloraCore::FrameUploads> frames;
    std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
    // Editing and exporting.
    std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos;
    std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media;
    std::shared_ptr<YDVideoEditorCore::AudioCleaner> audioCleaner;
    std::shared_ptr<YDAutoEdits::EditDraftStore> editDrafts;
    std::shared_ptr<YDVideoEditorCore::CutoutMaker> cutoutMaker;
    std::shared_ptr<YDVideoEditor::CutoutMaking> cutouts;
    std::shared_ptr<YDVideoEditorCore::PreviewProxies> previewProxies;
    std::shared_ptr<PelloraCore::EditsAPIProtocol> editsAPI;
    std::shared_ptr<SyncedEditDocuments> editDocuments;
    PelloraCore::CloudCopies cloudCopies;
    std::shared_ptr<MoviesFolderDestination> exportDestination;
    std::shared_ptr<YDExports::ExportCenter> exports;
    std::shared_ptr<SyncedEditsClient> edits;
    std::shared_ptr<YDAutoEdits::WaitingEdits> waitingEdits;
    std::shared_ptr<EditorReadAhead> editorReadAhead;
    std::shared_ptr<PelloraCore::CaptionsAPIProtocol> captions;
    std::shared_ptr<OpenRecuts> openRecuts;
    // Overlays: their upload queue, their pictures, the synced library of them and the
    // editor's view of their pictures.
    std::shared_ptr<PelloraCore::OverlayUploadsProtocol> overlayUploads;
    std::shared_ptr<OverlayPictures> overlayPictures;
    std::shared_ptr<OverlaysClientProtocol> overlays;
    std::shared_ptr<YDVideoEditorCore::EditorImageProviding> overlayImages;
    // The first spoken words of clips, for the clip grids.
    std::shared_ptr<PelloraCore::ClipFirstLines> firstLines;
    // The reference videos an auto edit may follow, and their sample uploads.
    std::shared_ptr<PelloraCore::ReferencesAPIProtocol> references;
    std::shared_ptr<PelloraCore::ReferenceUploadsProtocol> referenceUploads;
    // Reveals a saved export in the file manager.
    std::function<void(QUrl)> showsSavedFile;
    // What the user is told when no file manager showed a saved file (a toast naming its
    // folder); whoever builds another showsSavedFile hands it on.
    std::function<void(const QUrl&)> tellsSavedFileNotShown;
    // The camera the retake screen records with; absent: the computer's (a build with
    // tests may play a movie as the camera instead).
    std::function<std::shared_ptr<YDVideoCapture::CaptureSessionControlling>()> cameraSession;

    // The updater (the menu's Check for Updates… reads the same object) and whether
    // onboarding asks for a referral code, which on the desktop it always does.
    std::shared_ptr<SoftwareUpdates> softwareUpdates;
    std::shared_ptr<AppUpdating> updater;
    RemoteSetting<bool> referralStep{[] { return true; }, runtime::just(true)};
    std::shared_ptr<PelloraCore::FeedbackAPIProtocol> feedback;
    // What editor hosts ask to find moved originals: the relink prompt.
    std::shared_ptr<OriginalsFinding> originalsFinding;
    std::shared_ptr<PelloraCore::OverlayBatchDrafting> overlayDrafts;
    std::shared_ptr<RUZadedaDUR::OverlayImageLoading> draftImages;
    std::shared_ptr<YDVideoEditorCore::StillCutting> stillCutout;
    std::shared_ptr<CameraRollLibrary> cameraRoll;
    // Keeps renders going while the application is open; the export center's.
    std::shared_ptr<PelloraCore::ContinuedProcessingProtocol> scheduler;
    std::shared_ptr<PelloraUI::PelloraToaster> toaster;
    // The window manager `create` was given (the Settings window's way in); none without.
    std::weak_ptr<MacWindows> windows;
    DebugTools debug;
    // Notifications: permission, the push token's registration per signed-in session, and
    // the delegate that holds or opens a tapped notification.
    std::shared_ptr<YDNotifications::NotificationClientProtocol> notificationClient;
    std::shared_ptr<PelloraNotificationPermission> notificationPermission;
    std::shared_ptr<PelloraPushRegistration> push;
    std::shared_ptr<PelloraNotificationDelegate> notifications;
    // The desktop's notifications of edits that became ready or failed while it runs.
    std::shared_ptr<PelloraEditNotifications> editNotifications;
    // Where "vovuzu-earnings:" links arrive: the payout bank link waiting for its return.
    std::shared_ptr<EarningsReturnLinks> earningsReturnLinks = std::make_shared<EarningsReturnLinks>();

    // The host of one edit's editor window. `shell` says how the window closes and how
    // another edit's window opens; both may be empty.
    struct EditorWindowParts {
        std::function<void(QWidget* window)> closesWindow;
        std::function<void(const QString& editId, ui::ViewController* from)> editors;
    };
    EditorHostViewController* makeEditorHost(const QString& editId, const EditorWindowParts& shell);

    // The account the per-account state belongs to; follows the session once started.
    std::optional<QString> signedInAs;

private:
    void sessionChanged(const PelloraCore::SessionState& state);
    void lifecycleChanged(YDLifecycle::AppLifecycleEvent event);
    void cameOnline();
    void resetAccountState();
    // What this computer kept of an account the service said it does not know: every
    // store forgets it, the session goes, and then the deletion's mark.
    void eraseDeletedAccount(const QString& accountId);

    std::vector<runtime::AnyCancellable> subscriptions_;
    // The stores are paused once a launch settles signed out, even with nobody to reset.
    bool storesPaused_ = false;
};

} // namespace Pellora
