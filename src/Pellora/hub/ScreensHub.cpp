/*
 * Wires the app's screens to its services: the methods of AppScreens gather shared objects from
 * one AppServices into the Dependencies structs that screen factories take. Pages and sheets come
 * later, when a factory runs or a stored closure is called. Bundles nest, so a change to an inner
 * one reaches the outer: the shell's holds main's, the project's holds the scripts', the edits'
 * holds the export's. Closures reach back in two ways: a copied AppScreens shares ownership of the
 * services, while a weak pointer lets them go and then yields null, false or nothing. Bundle
 * builders use the services pointer unchecked, and many use sessionDefaults too, so both must be
 * set first.
 */
#include "Pellora/hub/ScreensHub.h"

#include "platform/runtime/Subject.h"

#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/services/plain/FolderListing.h"
#include "Pellora/windows/EditorSceneDelegate.h"
#include "Pellora/windows/EditorsBeforeQuit.h"
#include "RUZadedaDUR/APIFailure.h"

#include "Pellora/account/SettingsViewController.h"
#include "Pellora/account/SupportFactory.h"
#include "Pellora/autoedit/ReferenceLibrary.h"
#include "Pellora/autoedit/ReferencePickerViewController.h"
#include "Pellora/desktop/notifications/PelloraNotificationAsk.h"
#include "Pellora/earnings/EarningsCodeFactory.h"
#include "Pellora/earnings/EarningsFactory.h"
#include "Pellora/earnings/EarningsPhotoLibrary.h"
#include "Pellora/earnings/EarningsViewController.h"
#include "Pellora/editing/EditorAdapters.h"
#include "Pellora/facts/ReplaceClipsSetting.h"
#include "Pellora/facts/gates/RemoteConfigUse.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "Pellora/home/VideoPickerFactory.h"
#include "Pellora/launch/InviteTapClaim.h"
#include "Pellora/launch/PendingReferralCode.h"
#include "Pellora/services/plain/FailureDescription.h"
#include "Pellora/versions/PreviewFactory.h"
#include "Pellora/versions/TakesGathering.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraCore/account/DeviceFacts.h"
#include "PelloraCore/account/LiveScriptProfiles.h"
#include "PelloraCore/footage/LiveSearchAPI.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "RUZadedaDUR/SignedImages.h"
#include "YDScripts/LiveScriptsAPI.h"
#include "platform/openurl/OpenURL.h"

#include <QDir>
#include <QTimeZone>

namespace Pellora {

namespace {

// Every take of a video, for a re-cut: the coroutine holds what it awaits itself.
runtime::Task<std::vector<QString>> gatheredTakes(std::shared_ptr<TakesGathering> gathering, QString videoId)
{
    // The gatherer is a by-value parameter, so the coroutine frame owns a reference to it for as
    // long as the gathering runs, whatever happens to the closure that started it.
    co_return (co_await gathering->gather(std::move(videoId))).ids;
}

// An overlays client with nothing behind it. No method sends to the subject, so the state stays at
// its initial value however often start() or refresh() is called. Uploads answer nullopt or false,
// and a search completes with an empty list, so callers take their ordinary "nothing there" paths
// and need no null check on the client.
class QuietOverlays final : public OverlaysClientProtocol {
public:
    OverlaysState state() const override { return subject_.value(); }
    runtime::Publisher<OverlaysState> statePublisher() const override { return subject_.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    std::optional<QString> upload(const PreparedOverlay&) override { return std::nullopt; }
    bool upload(const PreparedOverlay&, const QString&) override { return false; }
    void retryUpload(const QString&) override {}
    runtime::Task<void> rename(QString, QString) override { co_return; }
    runtime::Task<void> delete_(QString) override { co_return; }
    runtime::Task<std::vector<Overlay>> search(QString, OverlaySearchMode) override { co_return std::vector<Overlay>{}; }

private:
    runtime::CurrentValueSubject<OverlaysState> subject_{OverlaysState::initial()};
};

// The edits counterpart of QuietOverlays. Results that can express "nothing" come back as nullopt,
// false or an empty list. The three calls that must yield an Edit or a save result have no such
// value, so they throw invalidResponse, and code handed this client has to be ready for that
// failure.
class QuietEdits final : public YDAutoEdits::EditsClientProtocol {
public:
    using Edit = YDAutoEdits::Edit;
    // With no co_await or co_return in its body this is a plain function, not a coroutine: the
    // exception leaves at the call itself, before any Task exists to await. A caller's try block
    // therefore has to cover the call as well as the await. The same goes for save() and
    // duplicate().
    runtime::Task<Edit> document(QString) override { throw RUZadedaDUR::APIFailure::invalidResponse(); }
    runtime::Task<YDAutoEdits::EditSaveResult> save(QString, std::int64_t, std::optional<QString>, YDVideoEditModel::EditProject) override
    {
        throw RUZadedaDUR::APIFailure::invalidResponse();
    }
    runtime::Task<std::optional<Edit>> rename(QString, QString) override { co_return std::nullopt; }
    // The getter and the publisher read one subject, so they cannot disagree about the state.
    YDAutoEdits::EditsState state() const override { return subject_.value(); }
    runtime::Publisher<YDAutoEdits::EditsState> statePublisher() const override { return subject_.publisher(); }
    runtime::Publisher<YDAutoEdits::EditsProblem> problems() const override { return problems_.publisher(); }
    runtime::Publisher<std::vector<Edit>> finished() const override { return finished_.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    void loadMore() override {}
    void setSort(YDAutoEdits::EditsSortOption) override {}
    void reset() override {}
    runtime::Task<std::vector<Edit>> create(std::vector<YDAutoEdits::NewEdit>) override { co_return std::vector<Edit>{}; }
    // False tells the caller that the redo was not started.
    runtime::Task<bool> redo(QString, YDAutoEdits::EditOptions, std::optional<QString>, std::vector<YDAutoEdits::ReferencePart>) override
    {
        co_return false;
    }
    void deleteEdits(std::vector<QString>) override {}
    runtime::Task<std::vector<Edit>> groupEdits(QString) override { co_return std::vector<Edit>{}; }
    runtime::Task<Edit> duplicate(QString, QString, QString, YDVideoEditModel::EditProject) override
    {
        throw RUZadedaDUR::APIFailure::invalidResponse();
    }

private:
    runtime::CurrentValueSubject<YDAutoEdits::EditsState> subject_{YDAutoEdits::EditsState{}};
    // Nothing is sent through this subject or the next, so subscribers hear of no problem and of
    // no finished edit.
    runtime::PassthroughSubject<YDAutoEdits::EditsProblem> problems_;
    runtime::PassthroughSubject<std::vector<Edit>> finished_;
};

} // namespace

// The braces fill the struct by position, edits first and overlays second. A new pair is made on
// each call, so two quiet results share no state.
SignedInReads SignedInReads::quiet() { return {std::make_shared<QuietEdits>(), std::make_shared<QuietOverlays>()}; }

// A setting with the shape of a remote one but a fixed answer: the getter returns true and the
// publisher carries true. It needs no config client, so it can be static, and it can replace
// gate() wherever a RemoteSetting is expected.
RemoteSetting<bool> AppScreens::alwaysOn()
{
    // The publisher holds the subject's core, so its one value outlives this call.
    return {[] { return true; }, runtime::CurrentValueSubject<bool>(true).publisher()};
}

RemoteSetting<bool> AppScreens::gate(const QString& name) const
{
    // The name is the flag's key in the remote config; the Gates constants used in this class are
    // such names.
    return RemoteSetting<bool>::gate(services->remoteConfig, name);
}

// Onboarding.
OnboardingFlowFactory AppScreens::onboarding(std::optional<QString> firstName) const
{
    // Needs pendingReferralCode to be set, as its subject is read at once, here in the builder.
    const AppServices& app = *services;
    // Held weakly so that a flow still on screen does not keep the claim alive. Once the claim is
    // gone, the closure below does nothing.
    std::weak_ptr<InviteTapClaim> claim = app.inviteTapClaim;
    // A referral code may arrive before or during the flow, so both routes are wired: the code
    // already waiting is read now, and the publisher carries the subject's codes to the flow. With
    // none waiting the flow starts from an empty string, not from a missing value.
    return OnboardingFlowFactory{
        .theme = *app.theme,
        .firstName = std::move(firstName),
        .start = 0,
        .save = std::make_shared<OnboardingAccountSave>(app.onboarding, app.account),
        .exit = OnboardingFlowExit::root(),
        .referralCode = app.pendingReferralCode->subject.value().value_or(QString()),
        .referralLinks = app.pendingReferralCode->subject.publisher(),
        .asksReferralCode = gate(Gates::referralStep),
        .claimReferralClick =
            [claim] {
                // The lock keeps the claim alive for the length of this call, even if its owner
                // lets go meanwhile.
                if (auto held = claim.lock())
                    held->claim();
            },
        .links = ContentLink(app.webDomain),
    };
}

// Overlays and edits come from the caller's reads and not from the services, while library, clips
// and posters are the app's own. Passing SignedInReads::quiet() thus gives a home whose overlays
// stay at their initial state and whose edits are empty, with no change to this method.
HomeFactory::Dependencies AppScreens::homeDependencies(HomeScreens screens, SignedInReads reads) const
{
    const AppServices& app = *services;
    return {.library = app.library,
            .clips = app.clips,
            .overlays = std::move(reads.overlays),
            .edits = std::move(reads.edits),
            .posters = app.posters,
            .defaults = app.sessionDefaults->defaults,
            .theme = *app.theme,
            .screens = std::move(screens)};
}

// As in homeDependencies, the caller chooses the overlays client, so the library page can be given
// the same one as the home around it.
LibraryFactory::Dependencies AppScreens::libraryDependencies(LibraryScreens pages,
                                                             std::shared_ptr<OverlaysClientProtocol> overlays) const
{
    const AppServices& app = *services;
    return {.clips = app.clips, .overlays = std::move(overlays), .theme = *app.theme, .pages = std::move(pages)};
}

TransfersFactory::Dependencies AppScreens::transfersDependencies() const
{
    const AppServices& app = *services;
    // The export destination may be missing. The place name is then an empty string, so whoever
    // shows it must cope with an empty name.
    return {.uploads = app.uploads,
            .exports = app.exports,
            .photos = app.photos,
            .placeName = app.exportDestination ? app.exportDestination->placeName() : QString(),
            .showsSavedFile = app.showsSavedFile,
            .posters = app.posters,
            .theme = *app.theme};
}

ui::ViewController* AppScreens::moveToFolder(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved) const
{
    // The move works on the app's one library. The callback goes to the factory with the subject,
    // and nothing of either is kept here.
    return MoveToFolderFactory::make(std::move(subject), std::move(moved), services->library, *services->theme);
}

// The editor presenter goes into the nested edits bundle and nowhere else. The auto-edit sheet and
// the takes screen arrive as closures, so the video page can open them without knowing their
// factories.
MacVideoPageFactory::Dependencies AppScreens::videoPageDependencies(
    std::shared_ptr<EditorPresenting> editors,
    std::function<void(std::vector<QString>, std::optional<QString>, ui::ViewController*)> autoEditSheet,
    std::function<ui::ViewController*(QString videoId)> takesScreen) const
{
    const AppServices& app = *services;
    return {.library = app.library,
            .posters = app.posters,
            .theme = *app.theme,
            .clips = app.clips,
            .uploads = app.uploads,
            .edits = editsDependencies(std::move(editors)),
            .autoEditSheet = std::move(autoEditSheet),
            .takesScreen = std::move(takesScreen)};
}

// The presenter is needed twice, by the shell and by the main bundle inside it, so it is copied in
// both places and must not be moved in the first. Both then open editors through the same object.
MacShellFactory::Dependencies AppScreens::shellDependencies(std::shared_ptr<EditorPresenting> editors,
                                                           MainScreens screens) const
{
    const AppServices& app = *services;
    MacShellFactory::Dependencies made{
        .clips = app.clips,
        .library = app.library,
        .defaults = app.sessionDefaults->defaults,
        .theme = *app.theme,
        .editors = editors,
        .main = mainDependencies(editors, std::move(screens)),
    };
    // Kept out of the struct's braces because it captures a weak pointer instead of the services.
    // A shell that outlives the services then fails to open settings quietly, and does not hold
    // the whole app alive through its own closure.
    made.openSettings = [weak = std::weak_ptr<AppServices>(services)](MacShellController& shell) {
        auto held = weak.lock();
        // Two links can be broken: the services may be gone, and they in turn hold the windows
        // weakly. Either way the result is null and nothing opens. A shell with no view, or one
        // whose window is not a ui::Window, still opens settings, with a null window passed along.
        if (auto windows = held ? held->windows.lock() : nullptr)
            windows->showSettings(dynamic_cast<ui::Window*>(shell.view() ? shell.view()->window() : nullptr));
    };
    return made;
}

UploadsPopoverDependencies AppScreens::uploadsPopoverDependencies() const
{
    const AppServices& app = *services;
    return {.uploads = app.uploads, .library = app.library, .theme = *app.theme, .posters = app.posters};
}

MacSettingsFactory::Dependencies AppScreens::settingsWindowDependencies(HelpTabViewController::Actions help) const
{
    // The closures below each take a copy of the hub, not `this`, as they are called after this
    // method returns and the AppScreens it was called on may be a temporary. The copy shares
    // ownership of the services, and each call builds a new settings bundle from them.
    const AppScreens screens = *this;
    return {.updates = services->softwareUpdates,
            .theme = *services->theme,
            .settings = [screens] { return screens.settingsDependencies(); },
            .settingsScreens = [screens] { return screens.settingsScreens(); },
            .help = std::move(help)};
}

SettingsTabsController::Dependencies AppScreens::settingsTabsDependencies(MacSettingsFactory factory, QString accountId,
                                                                          std::shared_ptr<MacWindows> windows) const
{
    // Tabs are made on request, while searchAndEditorHasRows is worked out once, here. If the
    // facts behind that answer change later, these dependencies keep the old one until they are
    // built again.
    return {.makeTab = [factory = std::move(factory), accountId = std::move(accountId)](MacSettingsTab tab) {
                return factory.makeTab(tab, accountId);
            },
            .searchAndEditorHasRows = SettingsFactory{settingsDependencies()}.searchAndEditorHasRows(),
            .windows = std::move(windows),
            .theme = *services->theme};
}

MacWelcomeFactory::Dependencies AppScreens::welcomeDependencies() const
{
    const AppServices& app = *services;
    // Filled by position, so the order must follow the struct's declaration: reordering its fields
    // changes what lands where.
    return {app.apple, app.account, app.onboarding, app.session, *app.theme};
}

MacDropController::Dependencies AppScreens::dropControllerDependencies() const
{
    const AppServices& app = *services;
    // The intake, router and shown slots are null in this bundle, so code that relies on them has
    // to fill them in first. The clock is a function, not a time, so each use reads the present
    // moment, in UTC.
    return {
        .intake = nullptr,
        .library = app.library,
        .listing = std::make_shared<LiveFolderListing>(),
        .router = nullptr,
        .theme = *app.theme,
        .shown = nullptr,
        .now = [] { return QDateTime::currentDateTimeUtc(); },
    };
}

// The upload center is the caller's and not app.uploads, which lets an intake send its takes
// through a center of another kind. Everything else comes from the services or is made here, and
// no default name is supplied.
TakeIntake::Dependencies AppScreens::takeIntakeDependencies(
    std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads) const
{
    const AppServices& app = *services;
    return {
        .library = app.library,
        .session = app.session,
        .uploads = std::move(uploads),
        .bookmarks = app.originalBookmarks,
        .clips = app.clips,
        .listing = std::make_shared<LiveFolderListing>(),
        .reader = TakeIntake::liveReader(),
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .defaultName = nullptr,
        .pending = app.pendingIntakes,
        .links = app.linkedTakes,
    };
}

MacDropRouter::Dependencies AppScreens::dropRouterDependencies(
    std::function<void(const QString& text)> toast,
    std::function<void(const QString& projectId, std::function<void(ui::ViewController* topPage)> whenShown)> openPage,
    std::function<void(YDAutoEdits::AutoEditOrigin origin, ui::ViewController* over)> autoEdit) const
{
    return {.toast = std::move(toast), .openPage = std::move(openPage), .autoEdit = std::move(autoEdit)};
}

VideoViewModel::Dependencies AppScreens::videoDependencies(std::shared_ptr<VideoRouting> router) const
{
    const AppServices& app = *services;
    return {.library = app.library, .clips = app.clips, .uploads = app.uploads, .router = std::move(router)};
}

// The router, the version maker and the haptic player belong to the page being built, so the
// caller supplies them. The model reaches the rest through the app's shared clients and sees the
// same library, clips and uploads as other pages.
ProjectViewModel::Dependencies AppScreens::projectDependencies(std::shared_ptr<ProjectRouting> router,
                                                                std::shared_ptr<PlainVersionMaking> versions,
                                                                std::function<void(PelloraUI::PelloraHaptic)> play) const
{
    const AppServices& app = *services;
    return {.library = app.library,
            .clips = app.clips,
            .uploads = app.uploads,
            .firstLines = app.firstLines,
            .footage = app.footage,
            .kept = app.originalBookmarks,
            .versions = std::move(versions),
            .router = std::move(router),
            .play = std::move(play)};
}

// Everything an auto-edit sheet needs, whichever page opens it. The pages it can lead to come in
// `screens`, and a caller may leave some of them null, as the editor's re-cut does.
AutoEditFactory::Dependencies AppScreens::autoEditDependencies(AutoEditScreens screens) const
{
    const AppServices& app = *services;
    return {.clips = app.clips,
            .library = app.library,
            .edits = app.edits,
            .waitingEdits = app.waitingEdits,
            .uploads = app.uploads,
            .defaults = app.sessionDefaults->defaults,
            .references =
                [api = app.references, uploads = app.referenceUploads] {
                    // A library is created at each call, not shared between sheets. The closure
                    // captures just the two clients it needs, so it does not hold the services as
                    // a whole. Failures are put into words by describeFailure.
                    return ReferenceLibrary::create(api, uploads, &describeFailure);
                },
            .editsLikeAVideo = gate(Gates::editLikeAVideo),
            .downloads = app.downloads,
            .overlays = app.overlays,
            .notificationAsk = std::make_shared<PelloraNotificationAsk>(app.notificationPermission, *app.theme),
            .awaitEdits =
                [pings = std::weak_ptr<PelloraEditNotifications>(app.editNotifications)](const std::vector<QString>& ids) {
                    // The notifications are held weakly: if they are gone when new edits start,
                    // the ids are dropped and the sheet carries on without the announcement.
                    if (auto held = pings.lock())
                        held->await(ids);
                },
            .theme = *app.theme,
            .screens = std::move(screens)};
}

// An empty function means that there is no update to offer. Holders must test it before calling,
// since calling an empty std::function throws std::bad_function_call.
std::function<void()> AppScreens::updateAction() const
{
    // Made only while the updater runs; one made then does nothing once it stops.
    if (!services->softwareUpdates || !services->softwareUpdates->isRunning())
        return {};
    // The state seen above may be out of date by the time of the call, so both checks are made
    // again: the updater must still exist and still be running.
    return [weak = std::weak_ptr<SoftwareUpdates>(services->softwareUpdates)] {
        if (auto updates = weak.lock(); updates && updates->isRunning())
            updates->checkForUpdates();
    };
}

// The update action is decided while the bundle is built. An updater that starts afterwards does
// not appear in bundles made earlier, only in new ones.
ExportFactory::Dependencies AppScreens::exportDependencies() const
{
    const AppServices& app = *services;
    return {.edits = app.edits,
            .exports = app.exports,
            .destination = app.exportDestination,
            .cloudCopies = app.cloudCopies,
            .defaults = app.sessionDefaults->defaults,
            .update = updateAction(),
            .theme = *app.theme};
}

EditsFactory::Dependencies AppScreens::editsDependencies(std::shared_ptr<EditorPresenting> editor) const
{
    const AppServices& app = *services;
    // The nested export factory gets a complete bundle of its own, with its own update action from
    // the same updater. The clock is passed as the address of LaunchFacts::now, so each call asks
    // it afresh; changing it to a called value would freeze the time at the moment of building.
    return {.edits = app.edits,
            .waitingEdits = app.waitingEdits,
            .exports = app.exports,
            .destination = app.exportDestination,
            .posters = app.posters,
            .theme = *app.theme,
            .editor = std::move(editor),
            .exportScreens = ExportFactory{exportDependencies()},
            .update = updateAction(),
            .now = &LaunchFacts::now,
            .soundless = soundlessTakes(app.clips)};
}

FeedbackDevice AppScreens::feedbackDevice()
{
    // Takes a build setting only if it is stored as a string; a missing one, or one of another
    // type, becomes empty. A version kept as the text "42" is reported as "42", while the same
    // version kept as the number 42 is reported as an empty string, because its type id is not
    // QString's.
    const auto text = [](const char* key) {
        const auto value = buildSetting(QString::fromLatin1(key));
        return value && value->typeId() == QMetaType::QString ? value->toString() : QString();
    };
    using Feedback = PelloraAPIContract::Components::Schemas::BetaFeedback;
    return {.appVersion = text("CFBundleShortVersionString"),
            .buildNumber = text("CFBundleVersion"),
            .model = PelloraCore::DeviceFacts::deviceModel(),
            .osVersion = PelloraCore::DeviceFacts::osVersion(),
            // The service's platforms are phones and Macs: this one goes unnamed.
            .platform = std::nullopt,
            .channel = Feedback::BuildChannelPayload::directDownload};
}

FeedbackFactory::Dependencies AppScreens::feedbackDependencies() const
{
    const AppServices& app = *services;
    // The device facts are collected on each call, so the report describes the build and system as
    // they are when the bundle is made.
    return {.api = app.feedback, .device = feedbackDevice(), .theme = *app.theme};
}

MainFactory::Dependencies AppScreens::mainDependencies(std::shared_ptr<EditorPresenting> editors,
                                                      MainScreens screens) const
{
    const AppServices& app = *services;
    // The affiliate client is made on each call and takes the system's time zone as it is now; a
    // client already made keeps its zone if the user changes it. The toaster is a raw pointer that
    // the services still own, so the main screens must not outlive them. With no library sync
    // there is no problem stream, which nullopt says.
    return {.affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone()),
            .theme = *app.theme,
            .toaster = app.toaster.get(),
            .editors = std::move(editors),
            .screens = std::move(screens),
            .uploads = app.uploads,
            .exports = app.exports,
            .waitingEdits = app.waitingEdits,
            .showsSearch = gate(Gates::footageSearch),
            .libraryProblems = app.librarySync ? std::optional(app.librarySync->problems()) : std::nullopt};
}

// Gathers what one editor window needs. `shell` carries the parts that belong to the window,
// namely how it closes and which presenter opens further editors, and the rest is shared through
// the services. The closures capture a copy of the hub because the editor calls them long after
// this method has returned.
EditorHostFactory::Dependencies AppScreens::editorHostDependencies(const AppServices::EditorWindowParts& shell) const
{
    const AppServices& app = *services;
    // Only the theme is given at construction; the other fields are assigned one by one below. A
    // field that is left out compiles without complaint and keeps its default, so a new field in
    // the struct needs its own line here.
    EditorHostFactory::Dependencies deps{.theme = *app.theme};
    deps.clips = app.clips;
    deps.footage = app.footage;
    // The editor's library is the sync object, not app.library, which the page bundles use.
    deps.library = app.librarySync;
    deps.editsAPI = app.editsAPI;
    deps.documents = app.editDocuments;
    deps.editDrafts = app.editDrafts;
    deps.captions = app.captions;
    deps.destination = app.exportDestination;
    deps.showsSavedFile = app.showsSavedFile;
    deps.cameraSession = app.cameraSession;
    deps.closesWindow = shell.closesWindow;
    deps.media = app.media;
    deps.overlayImages = app.overlayImages;
    deps.audioCleaner = app.audioCleaner;
    deps.cutouts = app.cutouts;
    deps.previewProxies = app.previewProxies;
    deps.overlays = app.overlays;
    deps.cloudCopies = app.cloudCopies;
    deps.originalsFinding = app.originalsFinding;
    // The create-overlay sheet for the edit's video; its new overlay's id in lower case.
    deps.overlayMaker = [screens = *this](QString line, std::function<void(std::optional<QString>)> answer) {
        // A line of nothing but spaces counts as no line: "   " trims to empty and becomes
        // nullopt. Trimming serves the test alone, so " hello " is passed on with its spaces. The
        // answer is called when the sheet reports a new overlay's id, and this closure does not
        // itself answer nullopt.
        CreateOverlayFactory factory{screens.createOverlayDependencies()};
        return factory
            .make(true, line.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(line),
                  [answer = std::move(answer)](QUuid id) { answer(id.toString(QUuid::WithoutBraces).toLower()); })
            .navigation;
    };
    // The overlay library picking one overlay for the edit's video.
    deps.overlayPicker = [screens = *this](QString line, std::function<void(std::optional<QString>)> answer) {
        // The same rule for blank lines as the maker above. Here the answer goes straight to the
        // picker, which calls it with an optional id in whatever form the picker uses.
        return OverlaysFactory{screens.overlaysDependencies()}.makePicker(
            line.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(line), std::move(answer));
    };
    // Feedback: the edit as the editor names it, with the editor's picture.
    deps.feedback = [screens = *this](PelloraCore::FeedbackEdit edit, QImage screenshot) {
        // A null image means that the editor has no picture to attach. It becomes nullopt, so the
        // form does not treat an empty image as a screenshot.
        return FeedbackFactory{screens.feedbackDependencies()}.make(
            std::move(edit), screenshot.isNull() ? std::nullopt : std::optional<QImage>(std::move(screenshot)),
            PickedScreenshot::Source::editor);
    };
    // Like the export bundle's, this action is settled when the editor opens and may be empty.
    deps.update = updateAction();
    // The access does not change while an editor is open: one value.
    deps.access = std::make_shared<runtime::CurrentValueSubject<PelloraEditor::Access>>(
        PelloraEditor::access(ReplaceClipsSetting{app.sessionDefaults->defaults}.isOn(), MacTakes{}.films));
    deps.openRecuts = app.openRecuts;
    deps.defaults = app.sessionDefaults->defaults;
    deps.editors = shell.editors;
    deps.exports = app.exports;
    deps.editsClient = app.edits;
    deps.waitingEdits = app.waitingEdits;
    deps.uploads = app.uploads;
    deps.originals = app.originals;
    deps.cachesFolder = app.directories.caches;
    // The clip picker reads the library and searches the footage with a client of its own.
    deps.videoPicker = [screens = *this](QSet<QString> used, std::optional<QString> videoId, VideoPickerPurpose purpose,
                                         std::function<void(std::optional<QString>)> answer) -> ui::ViewController* {
        // Read again from the captured hub. The outer `app` is a reference local to the enclosing
        // method and is not captured, whereas the hub's copy owns a share of the services and
        // keeps this reference valid during the call.
        const AppServices& app = *screens.services;
        VideoPickerFactory factory{{.clips = app.clips,
                                    .uploads = app.uploads,
                                    .firstLines = app.firstLines,
                                    .search = std::make_shared<PelloraCore::LiveSearchAPI>(app.client),
                                    .posters = app.posters,
                                    .theme = *app.theme}};
        return factory.make(std::move(used), std::move(videoId), purpose, std::move(answer));
    };
    // A re-cut from the editor: the auto-edit sheet with every take of the edit's video,
    // which leads back into the editor once the new versions have started.
    deps.recut = [screens = *this](PelloraCore::Edit edit, ui::ViewController* from,
                                   std::function<void(std::vector<QString>, bool)> started) {
        const AppServices& app = *screens.services;
        // The three page makers are null because this sheet finishes in the editor it came from.
        // The reference picker is the one further screen it is given.
        AutoEditScreens sheetScreens{
            .makeVideoPage = nullptr,
            .makeAllVersions = nullptr,
            .makeOverlayLibrary = nullptr,
            .makeReferencePicker =
                [screens](std::shared_ptr<ReferenceLibrary> library, std::optional<QString> pickedId,
                          std::function<void(YDAutoEdits::AutoEditReference)> picked, std::function<void(QString)> forgot) {
                    return screens.referencePicker(std::move(library), std::move(pickedId), std::move(picked),
                                                   std::move(forgot));
                },
        };
        auto gathering = std::make_shared<TakesGathering>(app.clips, app.uploads);
        // One gatherer is made per re-cut and shared with this closure, so it lives as long as the
        // sheet may still ask for takes. Calling a named coroutine, instead of making the lambda
        // one, matters: a lambda coroutine finds its captures in the closure object, which may be
        // destroyed while the gathering is suspended.
        const auto allTakes = [gathering](QString videoId) { return gatheredTakes(gathering, std::move(videoId)); };
        // The finishing choice carries the editor's `started` callback, which is how the new
        // versions reach the editor that asked for them.
        AutoEditFactory{screens.autoEditDependencies(std::move(sheetScreens))}.presentRecut(
            edit, allTakes, from, AutoEditRouter::Finishing::into(std::move(started)));
    };
    return deps;
}

SearchFactory::Dependencies AppScreens::searchDependencies(AutoEditScreens screens) const
{
    const AppServices& app = *services;
    // Stays null when the app has no downloads client. The search bundle then says "no downloads"
    // with a null session, instead of wrapping a null client in a live-looking one.
    std::shared_ptr<RUZadedaDUR::SignedLinkSession> downloads;
    if (app.downloads)
        downloads = std::make_shared<RUZadedaDUR::NetworkSignedLinkSession>(app.downloads);
    return {.search = std::make_shared<PelloraCore::LiveSearchAPI>(app.client),
            .footage = app.footage,
            .library = app.library,
            .clips = app.clips,
            .posters = app.posters,
            .downloads = std::move(downloads),
            .previews = PreviewFactory::previews(app.previews),
            .theme = *app.theme,
            .autoEdit = [hub = *this, screens = std::move(screens)](std::vector<QString> clipIds, ui::ViewController* presenter) {
                // The screens are copied at each call, not moved, because a search can start
                // several auto-edits and the closure needs them again the next time. The chosen
                // clips become a footage origin, and finishing leads to the versions.
                AutoEditFactory{hub.autoEditDependencies(screens)}.present(
                    YDAutoEdits::AutoEditOrigin::footage(std::move(clipIds), std::nullopt), AutoEditRouter::Finishing::versions(),
                    presenter);
            }};
}

OverlaysFactory::Dependencies AppScreens::overlaysDependencies() const
{
    // The create bundle is a closure, so it is built when the user asks for a new overlay and not
    // each time the overlay list is made.
    return {.overlays = services->overlays,
            .pictures = services->overlayPictures,
            .theme = *services->theme,
            .createOverlay = [screens = *this] { return screens.createOverlayDependencies(); }};
}

CreateOverlayFactory::Dependencies AppScreens::createOverlayDependencies() const
{
    const AppServices& app = *services;
    // The drafts and their images are the services' own objects, so each route to the create
    // sheet, from the editor, the overlay list or the scripts, works with the same ones.
    return {.overlays = app.overlays,
            .overlayDrafts = app.overlayDrafts,
            .draftImages = app.draftImages,
            .stillCutout = app.stillCutout,
            .theme = *app.theme};
}

ScriptsFactory::Dependencies AppScreens::scriptsDependencies() const
{
    const AppServices& app = *services;
    // A scripts API is tied to one video, so this is a maker and not an instance: each video id
    // gets its own object over the shared client.
    return {.scriptsAPI = [client = app.client](QString videoId) -> std::shared_ptr<YDScripts::ScriptsAPI> {
                return std::make_shared<YDScripts::LiveScriptsAPI>(client, std::move(videoId));
            },
            .profiles = std::make_shared<PelloraCore::LiveScriptProfiles>(app.client),
            .library = app.library,
            .defaults = app.sessionDefaults->defaults,
            .theme = *app.theme,
            .createOverlays = [hub = *this](std::optional<QString> words) -> ui::ViewController* {
                // The id of the new overlay is ignored, since the scripts screen asks for no
                // answer. The editor's maker passes true as the first argument and waits for that
                // id; here it is false.
                return CreateOverlayFactory{hub.createOverlayDependencies()}.make(false, std::move(words), [](QUuid) {}).navigation;
            }};
}

// The recording parts depend on MacTakes: where films is false they are nullopt, and the project
// page has no recorder to offer. Scripts are a whole nested bundle, so a change in
// scriptsDependencies() reaches the project page too.
ProjectFactory::Dependencies AppScreens::projectFactoryDependencies(
    std::shared_ptr<EditorPresenting> editors,
    std::function<void(std::vector<QString>, std::optional<QString>, ui::ViewController*)> autoEditSheet) const
{
    const AppServices& app = *services;
    return {.library = app.library,
            .clips = app.clips,
            .uploads = app.uploads,
            .firstLines = app.firstLines,
            .footage = app.footage,
            .kept = app.originalBookmarks,
            .edits = app.edits,
            .waitingEdits = app.waitingEdits,
            .posters = app.posters,
            // On the stand-in every video shows its scripts card, whatever the flag
            // service (which the stand-in does not answer) would say.
            .writesScripts = app.launch.usesStandIn() ? alwaysOn() : gate(Gates::scriptWriting),
            .theme = *app.theme,
            .scripts = scriptsDependencies(),
            .editors = std::move(editors),
            .autoEditSheet = std::move(autoEditSheet),
            .previews = PreviewFactory::previews(app.previews),
            // Record films takes for the video with the camera screen, as a retake does.
            .recording = MacTakes{}.films ? std::optional(TakeRecording::Dependencies{
                                                .uploads = app.uploads,
                                                .originals = app.originals,
                                                .folder = TakeRecording::takesFolder(app.directories.caches),
                                                .keptChoices = app.sessionDefaults->defaults,
                                                .cameraSession = app.cameraSession,
                                                .theme = *app.theme})
                                          : std::nullopt};
}

// Builds the picker from the inside out: the import router, then the picker's router, the model,
// the screen and the navigation. The routers are needed before the navigation exists, so they get
// their pointers to it at the end. The result is a raw pointer handed to the caller, which may be
// null.
ui::ViewController* AppScreens::referencePicker(std::shared_ptr<ReferenceLibrary> library, std::optional<QString> pickedId,
                                                std::function<void(YDAutoEdits::AutoEditReference)> picked,
                                                std::function<void(QString)> forgot) const
{
    // Without a library there is nothing to pick from. Callers get null and must check it before
    // presenting.
    if (!library)
        return nullptr;
    const AppServices& app = *services;
    // Limited to one video at a time. The picker's router gets the same object, so the controller
    // set on it below serves the imports that router starts.
    auto videos = std::make_shared<ImportRouter>(std::nullopt, ImportRouter::Picks::one);
    auto router = std::make_shared<ReferencePickerRouter>(std::move(picked), std::move(forgot), videos);
    auto model = std::make_shared<ReferencePickerViewModel>(std::move(library), std::move(pickedId), router,
                                                            [](PelloraUI::PelloraHaptic haptic) {
                                                                PelloraUI::PelloraHaptics::shared().play(haptic);
                                                            });
    // Started before the screen is built, so the screen is given a model that is already under
    // way.
    model->start();
    // Stays null without a downloads client, so the screen must manage with no poster cache.
    std::shared_ptr<RUZadedaDUR::SignedImageCache> posters;
    if (app.downloads)
        posters = std::make_shared<RUZadedaDUR::SignedImageCache>(std::make_shared<RUZadedaDUR::SignedImageLoader>(
            std::make_shared<RUZadedaDUR::NetworkSignedLinkSession>(app.downloads)));
    auto* screen = new ReferencePickerViewController(model, *app.theme, posters);
    auto* navigation = new PelloraUI::PelloraNavigationController(*app.theme, screen, false, true);
    navigation->setObjectName(QStringLiteral("references.sheet"));
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::large()});
    // These two links complete the wiring and have to come before the return: until they are set,
    // neither router has been given a controller to present from or to dismiss.
    router->sheet = navigation;
    videos->controller = navigation;
    return navigation;
}

// Returns a way to find the registry, not the registry, as the windows may come after or go before
// the moment it is needed. Each call looks again and gives null if the services or the windows are
// gone, or if the scenes are not a LiveSceneRequests.
std::function<LiveSceneRequests*()> AppScreens::sceneRegistry() const
{
    return [weak = std::weak_ptr<AppServices>(services)]() -> LiveSceneRequests* {
        auto held = weak.lock();
        auto windows = held ? held->windows.lock() : nullptr;
        // The local shared pointers are released on return, so the raw pointer is good only while
        // someone else owns the windows. Use it at once and do not store it.
        return windows ? dynamic_cast<LiveSceneRequests*>(&windows->scenes()) : nullptr;
    };
}

// Asks the open windows and stops at the first editor with unsaved work. Sessions whose delegate
// is not an editor are passed over: with a main window, an unchanged editor and a changed one, the
// third gives true.
bool AppScreens::editorsHoldUnsavedChanges() const
{
    // The first pair of parentheses makes the lookup and the second runs it. No registry means no
    // open editors that can be asked, so the answer is false.
    LiveSceneRequests* scenes = sceneRegistry()();
    if (!scenes)
        return false;
    for (SceneSession* session : scenes->sessions())
        if (auto* editor = dynamic_cast<EditorSceneDelegate*>(session->delegate.get()); editor && editor->hasUnsavedChanges())
            return true;
    return false;
}

// Account and settings.
SettingsFactory::Dependencies AppScreens::settingsDependencies() const
{
    const AppServices& app = *services;
    // Two clients are made on each call, for profiles and for affiliates, so screens that should
    // share them must share one bundle, as settingsList does. closeEditors receives the lookup and
    // not its result, so it finds the windows that exist when the editors are to close.
    return {.account = app.account,
            .profiles = std::make_shared<PelloraCore::LiveScriptProfiles>(app.client),
            .affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone()),
            .remoteConfig = app.remoteConfig,
            .defaults = app.sessionDefaults->defaults,
            .session = app.session,
            .notifications = app.notificationPermission,
            .lifecycle = app.lifecycle,
            .theme = *app.theme,
            // Replace Clips is offered where takes are filmed, as the editor's tool is.
            .films = MacTakes{}.films,
            .buildSetting = &buildSetting,
            .closeEditors = editorsInTurn(sceneRegistry())};
}

DeleteAccountFactory::Dependencies AppScreens::deleteAccountDependencies() const
{
    // The same account and session as the settings bundle uses, so a deletion acts on the account
    // that the settings show.
    const AppServices& app = *services;
    return {.apple = app.apple,
            .account = app.account,
            .affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone()),
            .remoteConfig = app.remoteConfig,
            .session = app.session,
            .forgetting = app.forgetting,
            .asked = app.askedDeletion,
            .theme = *app.theme};
}

ui::ViewController* AppScreens::support() const { return SupportFactory::make(services->support, *services->theme); }

// What the settings list can open. The closures hold the services weakly and rebuild an AppScreens
// from the locked pointer for a single call, so an open settings window does not keep the services
// alive. After they are gone the screen makers return null and nothing is shown.
SettingsRouter::Screens AppScreens::settingsScreens() const
{
    std::weak_ptr<AppServices> weak = services;
    return {.support = [weak]() -> ui::ViewController* {
                auto app = weak.lock();
                return app ? AppScreens(app).support() : nullptr;
            },
            .deleteAccount = [weak]() -> ui::ViewController* {
                auto app = weak.lock();
                return app ? DeleteAccountFactory{AppScreens(app).deleteAccountDependencies()}.make() : nullptr;
            },
            .earnings = [weak](PelloraCore::Affiliate affiliate) -> ui::ViewController* {
                auto app = weak.lock();
                return app ? EarningsFactory{AppScreens(app).earningsDependencies()}.make(affiliate) : nullptr;
            },
            .earningsCode = [weak]() -> ui::ViewController* {
                auto app = weak.lock();
                return app ? EarningsCodeFactory{AppScreens(app).earningsCodeDependencies()}.make() : nullptr;
            },
            .openURL = [](QUrl url) {
                // Opening a link is started and not waited for, so its result is dropped. The url
                // is captured by value because the caller's copy is gone by the time the task
                // runs.
                runtime::spawnOnMain([url]() -> runtime::Task<void> { co_await openurl::openURL(url); });
            },
            .webDomain = services->webDomain,
            .notifications = services->notificationPermission,
            .editorsHoldUnsavedChanges = [weak] {
                // Services that are gone count as having no unsaved changes, so the question does
                // not block whoever asks it.
                auto app = weak.lock();
                return app && AppScreens(app).editorsHoldUnsavedChanges();
            }};
}

namespace {

// The stand-in's own bank page is plain http on loopback; only then is it taken.
std::shared_ptr<PelloraCore::AffiliateClientProtocol> makeAffiliateClient(const AppServices& app)
{
    std::optional<QUrl> loopback;
    if (app.launch.usesStandIn())
        loopback = app.serverURL;
    return std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone(),
                                                              &QDateTime::currentDateTimeUtc, loopback);
}

} // namespace

EarningsFactory::Dependencies AppScreens::earningsDependencies() const
{
    const AppServices& app = *services;
    return {
        .affiliateClient = makeAffiliateClient(app),
        .remoteConfig = app.remoteConfig,
        .defaults = app.sessionDefaults ? app.sessionDefaults->defaults : app.defaults,
        .notificationAsk = std::make_shared<PelloraNotificationAsk>(app.notificationPermission, *app.theme),
        .theme = *app.theme,
        .isDemo = app.launch.isDemo,
        .screens = earningsScreens(),
        .webDomain = app.webDomain,
        // The stand-in's own bank page is plain http on loopback, like its bank link.
        .privatePage = app.launch.usesStandIn() ? EarningsWebWindow::Opener(&EarningsWebWindow::openTakingLoopbackHTTP)
                                                : EarningsWebWindow::Opener(&EarningsWebWindow::open),
        .returnLinks = app.earningsReturnLinks,
        .lifecycle = app.lifecycle,
        .openURL = EarningsFactory::desktopOpener(),
    };
}

EarningsCodeFactory::Dependencies AppScreens::earningsCodeDependencies() const
{
    const AppServices& app = *services;
    return {
        .affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone()),
        .theme = *app.theme,
        .screens = earningsScreens(),
    };
}

EarningsHistoryFactory::Dependencies AppScreens::earningsHistoryDependencies() const
{
    const AppServices& app = *services;
    return {
        .affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone()),
        .theme = *app.theme,
    };
}

EarningsQRSheetFactory::Dependencies AppScreens::earningsQRSheetDependencies() const
{
    const AppServices& app = *services;
    // The pictures folder is looked up when the bundle is built, not when a picture is saved.
    return {.theme = *app.theme, .webDomain = app.webDomain, .picturesFolder = EarningsPhotoLibrary::picturesFolder()};
}

EarningsScriptFactory::Dependencies AppScreens::earningsScriptDependencies() const
{
    const AppServices& app = *services;
    return {
        .affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone()),
        .theme = *app.theme,
        .screens = earningsScreens(),
    };
}

EarningsScreens AppScreens::earningsScreens() const
{
    // The screens refer to one another in a circle: the earnings bundle holds these closures, and
    // a closure here builds an earnings bundle. That ends only because the bundles are built
    // inside the closures; calling earningsDependencies() directly in this method would recurse
    // without end. The copied hub keeps the services alive for as long as a screen holds the
    // closures.
    const AppScreens hub = *this;
    return {
        .earnings = [hub](const PelloraCore::Affiliate& affiliate) -> ui::ViewController* {
            return EarningsFactory{hub.earningsDependencies()}.make(affiliate);
        },
        .history = [hub](const PelloraCore::Affiliate& affiliate) -> ui::ViewController* {
            return EarningsHistoryFactory{hub.earningsHistoryDependencies()}.make(affiliate);
        },
        .qrSheet = [hub](const PelloraCore::Affiliate& affiliate) -> ui::ViewController* {
            return EarningsQRSheetFactory{hub.earningsQRSheetDependencies()}.make(affiliate);
        },
        .script = [hub](const QString& scriptId, const PelloraCore::Affiliate& affiliate,
                        std::shared_ptr<EarningsPromoCity> cityStore,
                        std::shared_ptr<EarningsRecordedScripts> recordedScripts) -> ui::ViewController* {
            // The city and the recorded scripts come from the screen that opens the script, so
            // both screens work on the same two objects.
            return EarningsScriptFactory{hub.earningsScriptDependencies()}.make(scriptId, affiliate, std::move(cityStore),
                                                                                std::move(recordedScripts));
        },
        .theme = [services = services] { return *services->theme; },
    };
}

ui::ViewController* AppScreens::settingsList(const QString& accountId) const
{
    // Built once and used for both the router and the list. A second call would make another
    // profiles client, and the two would no longer share one.
    const SettingsFactory::Dependencies settings = settingsDependencies();
    // The router comes first because the list's model takes it, and so it starts without a root.
    // The list is linked back to it below, before anyone can tap a row.
    auto router = std::make_shared<SettingsRouter>(settings.account, settings.profiles, settings.theme, settingsScreens());
    auto* list = new SettingsViewController(SettingsFactory{settings}.make(accountId, router), settings.theme);
    // The container wraps the list in its own sheet: the router finds that navigation.
    router->root = list;
    return list;
}

} // namespace Pellora
