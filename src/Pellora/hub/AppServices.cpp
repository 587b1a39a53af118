/*
 * Builds the signed-in application's object graph and runs it. Launch options become a
 * `LiveBuild`, then the platform clients of an `AppInfrastructure`, and from these the constructor
 * wires stores in dependency order; `start()` then starts them and subscribes to session,
 * lifecycle and network changes. `signedInAs` and `storesPaused_` record which account the stores
 * now serve and whether they are paused, and the session handler moves both together with the
 * ownership calls. Closures handed to long-lived parts mostly hold their targets weakly and do
 * nothing, or answer empty, once the target is gone. Use it on the main thread.
 */
#include "Pellora/hub/AppServices.h"

#include "PelloraCore/values/FailureTexts.h"

#include "Pellora/facts/WebPages.h"
#include "Pellora/earnings/model/EarningsWebWindow.h"
#include "YDNotifications/DesktopNotifications.h"

#include <QGuiApplication>

#include "Pellora/desktop/windows/MacUpdateFloor.h"
#include "Pellora/account/asked-deletion/AskedDeletion.h"
#include "Pellora/desktop/notifications/NotificationIdentity.h"
#include "Pellora/editor-host/EditorHostFactory.h"
#include "Pellora/project/TakeRecording.h"
#include "YDAutoEdits/host/ReplaceClipFlow.h"
#include "YDVideoCapture/takes/TakeStore.h"
#include "platform/openurl/OpenURL.h"
#include "Pellora/facts/gates/StandInGates.h"
#include "platform/featureflags/FeatureFlagService.h"
#include "Pellora/services/plain/FailureDescription.h"
#include "Pellora/launch/PrivateFolders.h"

#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "Pellora/versions/CappedRenderer.h"
#include "Pellora/editing/EditorAdapters.h"
#include "Pellora/desktop/windows/Harbormate.h"
#include "Pellora/relink/bookmarks/MovieProbes.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/autoedit/NoCameraRoll.h"
#include "PelloraCore/footage/LiveOverlayDrafts.h"
#include "YDNotifications/UserNotificationCenter.h"
#include "YDVideoEditorCore/cutout/segmenters/ObjectStillCutout.h"

#include "DAVuvuvoziz/uploads/AudioTrackFile.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "PelloraCore/footage/FramedUploadCenter.h"
#include "PelloraCore/edits/LiveCaptionsAPI.h"
#include "PelloraCore/edits/LiveEditsAPI.h"
#include "PelloraCore/footage/LiveFramesAPI.h"
#include "PelloraCore/footage/LiveOverlaysAPI.h"
#include "PelloraCore/account/LiveReferencesAPI.h"
#include "Pellora/synced/SyncedOverlaysClient.h"
#include "PelloraCore/footage/LiveUploadEndpoints.h"
#include "YDAutoEdits/models/EditProjectLoader.h"
#include "YDAutoEdits/host/EditorMedia.h"
#include "YDExports/renderer/EditRenderer.h"
#include "YDExports/ForegroundProcessing.h"
#include "YDVideoEditorCore/cutout/CutoutConditions.h"
#include "YDVideoEditorCore/cutout/segmenters/VisionCutoutSegmenters.h"
#include "platform/runtime/Sleep.h"

#include "PelloraCore/setup/APIConfiguration.h"
#include "PelloraCore/session/APIOperationGroups.h"
#include "PelloraCore/library/ClipLinks.h"
#include "PelloraCore/setup/KeychainSessionStore.h"
#include "PelloraCore/footage/LiveFootageAPI.h"
#include "PelloraCore/session/SessionEnding.h"
#include "PelloraCore/account/SupportAPI.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "DAVuvuvoziz/uploads/OwnedCacheFolder.h"
#include "foundation/YDDevicePlatform/NetworkPathMonitor.h"
#include "foundation/YDDevicePlatform/NetworkReachabilityClient.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace Pellora {

using PelloraCore::SessionState;
using YDLifecycle::AppLifecycleEvent;

namespace {

// Only joins the path: nothing is created or checked on disk, so whoever gets the path must make
// the folder. An absolute `name` would replace `folder` altogether.
QString under(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// The upload center as the frame uploads follow it: each published job's standing.
class UploadStandings final : public PelloraCore::UploadStandingsSource {
public:
    explicit UploadStandings(std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> engine) : engine_(std::move(engine)) {}

    // The snapshot and the publisher below go through the same `standingsOf`, so a reader that
    // takes one and then follows the other sees jobs judged by one rule.
    Standings standings() const override { return standingsOf(engine_->state().jobs); }
    bool canRetry(const QString& clipId) const override { return engine_->canRetry(clipId); }
    runtime::Publisher<Standings> standingsPublisher() const override
    {
        return engine_->statePublisher().map(
            [](const DAVuvuvoziz::UploadQueueState& state) { return standingsOf(state.jobs); });
    }

private:
    std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> engine_;
};

} // namespace

LiveBuild LiveBuild::make(const LaunchOptions& options)
{
    LiveBuild build{
        .serverURL = options.standInOrigin ? *options.standInOrigin
                                           : PelloraCore::APIConfiguration::originOrPlaceholder(buildSetting),
        .defaults = defaults::FileStore::standard(),
        .sessionDefaults = std::make_shared<DAVuvuvoziz::SessionDefaults>(
            QStringLiteral("com.yarrowdune.vovuzu.sessionDefaults")),
        .directories = DAVuvuvoziz::AppDirectories(LaunchFacts::profileName(options)),
        .standIn = options.usesStandIn(),
    };
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The settings folder is in this list too, and the call comes before the toolkit is told to
    // keep its settings there, so that folder is dealt with before anything is written into it
    // through the next line.
    keepProfileFoldersPrivate({build.directories.support, build.directories.caches, settings});
    keepToolkitSettingsIn(settings);
    // A stand-in run shows the gates of the screens being built (its own profile's file).
    if (build.standIn)
        StandInGates::keep(featureflags::JsonFileValueFetcher::configuredPath());
    return build;
}

AppInfrastructure AppInfrastructure::live(const LiveBuild& build, const LiveParts& parts)
{
    http::SessionConfiguration configuration;
    // The same permission is set again on the background transfers below. The two take separate
    // options, so a change made to one alone would let plain loopback requests through on one path
    // and refuse them on the other.
    configuration.allowsPlainHTTPToLoopback = parts.allowsPlainHTTPToLoopback;
    auto http = std::make_shared<http::NetworkSession>(configuration);

    // The stand-in's session is kept in the keyring too, under its own item (its loopback
    // origin's, never the real service's), so that a stand-in run stays signed in; memory
    // only when no keyring answers.
    std::shared_ptr<PelloraCore::SessionStoring> sessionStore =
        PelloraCore::KeychainSessionStore::live(build.serverURL, build.defaults);

    auto network = std::make_shared<YDDevicePlatform::NetworkReachabilityClient>(
        YDDevicePlatform::makeSystemNetworkPathMonitor());
    // Started here and not in `AppServices::start()`, because the constructor already passes this
    // client to `followNetwork`, which words failures by whether the network is up.
    network->start();

    DAVuvuvoziz::BackgroundTransfers::Options transferOptions;
    transferOptions.allowsPlainHTTPToLoopback = parts.allowsPlainHTTPToLoopback;
    auto transfers = DAVuvuvoziz::BackgroundTransfers::make(DAVuvuvoziz::TransferSessionKind::whileOpen(),
                                                            under(build.directories.caches, QStringLiteral("Transfers")),
                                                            describeFailure, transferOptions);

    return AppInfrastructure{
        .serverURL = build.serverURL,
        .http = http,
        .transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(http, PelloraCore::APIOperationGroups::bodyLimits()),
        .sessionStore = std::move(sessionStore),
        .apple = parts.apple,
        .network = std::move(network),
        .transfers = std::move(transfers),
        .defaults = build.defaults,
        .sessionDefaults = build.sessionDefaults,
        .directories = build.directories,
        .remoteConfig = makeRemoteConfigClient(build.standIn ? StandInGates::setting : buildSetting, build.defaults),
        // A stand-in service serves the product's pages itself, on its loopback origin.
        .webDomain = build.standIn ? standInWebDomain(build.serverURL)
                                   : buildSetting(QStringLiteral("PelloraWebDomain")).value_or(QVariant()).toString().toLower(),
        .exportsFolder = {},
        .notifications = YDNotifications::NotificationClient::live(QCoreApplication::applicationDirPath()),
        .asksNotifications = true,
        .updater = parts.updater,
    };
}

// The way to get an instance: the object has to be owned by a shared pointer, since `start()`
// takes weak pointers to itself and `makeEditorHost()` a strong one.
std::shared_ptr<AppServices> AppServices::create(AppInfrastructure infrastructure, LaunchOptions launch,
                                                 WindowsMaking makeWindows)
{
    auto made = std::make_shared<AppServices>(Private{}, std::move(infrastructure), std::move(launch));
    // Runs after construction because the windows maker needs the finished shared pointer, which
    // does not exist inside the constructor. An empty maker leaves `windows` as it was.
    if (makeWindows)
        made->windows = makeWindows(made);
    return made;
}

// Wires the parts together, while most of them wait for `start()`. The order of the body matters:
// a shared pointer passed on before it is assigned would be copied as null, and a weak pointer
// taken from it would never lock, with no error at this point.
AppServices::AppServices(Private, AppInfrastructure infrastructure, LaunchOptions launchOptions)
    : serverURL(infrastructure.serverURL)
    , launch(std::move(launchOptions))
    , directories(infrastructure.directories)
    , webDomain(infrastructure.webDomain)
    , defaults(infrastructure.defaults)
    , sessionDefaults(infrastructure.sessionDefaults)
    , network(infrastructure.network)
    , transfers(infrastructure.transfers)
    , apple(infrastructure.apple)
    , remoteConfig(infrastructure.remoteConfig)
    , downloads(infrastructure.http)
{
    runtime::assertMainThread("AppServices");
    // A call that cannot reach the service while this network is up says the server
    // cannot be reached, not that the user is offline.
    PelloraCore::followNetwork(network);
    const QString& supportFolder = directories.support;
    const QString& caches = directories.caches;

    // Ending a session goes straight through the transport and not through `client`. The client
    // needs the bearer middleware, the middleware needs the session, and the session needs this
    // object, so using the client here would close a circle that cannot be built.
    auto ending = std::make_shared<PelloraCore::LiveSessionEnding>(serverURL, infrastructure.transport);
    session = PelloraCore::SessionClient::create(infrastructure.sessionStore, ending, std::chrono::seconds(2));

    const auto& limits = PelloraCore::APIOperationGroups::bodyLimits();
    // Takes the session itself and not a token, so requests made after a sign-in or an account
    // change go by the session as it then stands. The APIs built on `client` below all pass
    // through this middleware.
    auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(session, PelloraCore::APIOperationGroups::unauthenticated(),
                                                                  limits);
    client = std::make_shared<PelloraAPIContract::Client>(serverURL, RUZadedaDUR::URLSessionTransport::compact(),
                                                          infrastructure.transport,
                                                          std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});

    lifecycle = std::make_shared<AppLifecycle>();
    // Comes early because clips, library, overlays, edit documents, edits and the editor's
    // read-ahead are all built over this one sync. They share its database and its passes.
    librarySync = LibrarySync::create(client, session, lifecycle, std::make_shared<PausableNetwork>(network),
                                      LaunchFacts::libraryEnvironment(launch, serverURL),
                                      LibrarySync::databaseRoot(supportFolder));

    footage = std::make_shared<PelloraCore::LiveFootageAPI>(client);
    // Kept as a member besides being given to the poster store, because `resetAccountState()`
    // makes it forget its links when the account changes.
    posterLinks = PelloraCore::LivePosterLinks::make(footage, LaunchFacts::now);
    posters = PosterStore::create({
        .links = posterLinks,
        .directory = under(caches, QStringLiteral("Posters")),
        .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(
            std::make_shared<RUZadedaDUR::NetworkSignedLinkSession>(infrastructure.http)),
        .allowsLoopbackLinks = launch.usesStandIn(),
    });
    registry = std::make_shared<DAVuvuvoziz::LocalAssetRegistry>(
        DAVuvuvoziz::StoredJSON<DAVuvuvoziz::LocalAssetTable>(under(supportFolder, QStringLiteral("local-assets.json"))));
    backgroundTime = std::make_shared<DAVuvuvoziz::BackgroundTime>();
    // The editor's proxies of takes too costly for its preview to decode; the working
    // copy an upload makes of such a take is kept as its proxy.
    previewProxies =
        YDVideoEditorCore::PreviewProxies::create({.folder = under(caches, QStringLiteral("PreviewProxies"))});
    // The originals store and the kept originals are given this same folder, and the second also
    // holds the first. A change of path has to reach both, or they would look for the same movies
    // in different places.
    const QString originalsFolder = under(caches, QStringLiteral("Originals"));
    previews = PreviewCache::make({.directory = under(caches, QStringLiteral("Previews")),
                                   .download = PreviewCache::throughTransfers(transfers)});
    originals = DAVuvuvoziz::OriginalsStore::make(std::make_shared<PelloraCore::LiveDownloadLinks>(footage), transfers,
                                                  originalsFolder, LaunchFacts::now);
    // Held weakly by the closure below, which can be asked long after construction. Once the
    // session is gone it answers no account, as it does while the session is restoring or signed
    // out.
    std::weak_ptr<PelloraCore::SessionClient> weakSession = session;
    // The owner lives in the session suite, whose wipe removes it and whose claim writes
    // it back. Builds before this one kept it in the standard suite: it moves over once,
    // so that another account signing in still finds this one's data owned and wipes it.
    auto owner = sessionDefaults->defaults;
    if (const auto earlier = defaults->value<QString>(DAVuvuvoziz::kPhoneOwnerKey)) {
        try {
            // An owner already in the session suite wins. With A there and B in the standard
            // suite, A stays and B is only removed; with nothing there, B is copied first.
            if (!owner->value<QString>(DAVuvuvoziz::kPhoneOwnerKey))
                owner->set(DAVuvuvoziz::kPhoneOwnerKey, *earlier);
            // Runs after the copy has been written. If writing throws, this line is skipped, so
            // the earlier value is still there for another attempt and the owner is never missing
            // from both suites.
            defaults->remove(DAVuvuvoziz::kPhoneOwnerKey);
        } catch (const defaults::SaveError&) {
            // Read from the standard suite again at the next launch; the store has logged why.
        }
    }
    keptOriginals = PelloraCore::KeptOriginals::make({
        .store = originals,
        .directory = originalsFolder,
        .signedInAccount = [weakSession]() -> std::optional<QString> {
            auto held = weakSession.lock();
            if (!held || held->state().kind != SessionState::Kind::signedIn)
                return std::nullopt;
            return held->state().accountId;
        },
        .owner = [owner]() { return owner->value<QString>(DAVuvuvoziz::kPhoneOwnerKey); },
    });
    clips = SyncedClipsStore::create(librarySync, keptOriginals);

    account = std::make_shared<PelloraCore::LiveAccountAPI>(client);
    askedDeletion = AskedDeletion::create(defaults, account);
    onboarding = PelloraCore::OnboardingClient::create(account, session, sessionDefaults->defaults);
    pendingReferralCode = std::make_shared<PendingReferralCode>(onboarding);
    // Stays empty when the build carries no version, and goes to the update gate that way, so the
    // gate can tell an unknown version from an empty one.
    std::optional<QString> version;
    if (const auto setting = buildSetting(QStringLiteral("CFBundleShortVersionString")))
        version = setting->toString();
    updates = PelloraCore::UpdateGate::create(PelloraCore::UpdateGate::liveDependencies(client, defaults, serverURL, version));
    theme = std::make_shared<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::system));
    pendingLink = std::make_shared<PendingAppLink>();
    inviteTapClaim = std::make_shared<InviteTapClaim>(account, pendingReferralCode, InviteTapClaim::currentSignals, defaults);
    support = std::make_shared<PelloraCore::SupportClient>(std::make_shared<PelloraCore::LiveSupportAPI>(client),
                                                           sessionDefaults->defaults,
                                                           PelloraCore::SupportClient::storageHost(serverURL),
                                                           PelloraCore::SupportClient::currentMetadata());
    library = SyncedLibraryClient::create(librarySync, LaunchFacts::now);

    remoteConfigUser = std::make_shared<RemoteConfigUser>(remoteConfig, session);
    // Takes that never came in through a file go to the originals store's keeper.
    originalBookmarks = std::make_shared<OriginalBookmarks>(OriginalBookmarks::Dependencies{
        .directory = under(supportFolder, QStringLiteral("OriginalBookmarks")),
        .session = session,
        .reader = std::make_shared<DAVuvuvoziz::OriginalFileReader>(),
        .volumes = std::make_shared<LiveMountedVolumes>(),
        .keeper = keptOriginals});
    // Needs both the clips and the bookmarks, so it follows them. The same object is published
    // again further down as `originalsFinding`.
    relinkPrompt = makeRelinkPrompt(clips, originalBookmarks);
    pendingIntakes = std::make_shared<const PendingIntakes>(under(supportFolder, QStringLiteral("Intakes")));
    // Beside the support folder's other files, so that a take on the same disk is linked, not copied.
    linkedTakes = std::make_shared<const DAVuvuvoziz::LinkedTakes>(under(supportFolder, QStringLiteral("LinkedTakes")));

    // Uploads. Every take in the queue reaches the service in the parts its start answer
    // asks for, so the stand-in's small parts are what is sent there.
    const auto isInFront = [] { return true; };
    // The working copies and the upload center get an `isInFront` that is constantly true, so they
    // do not hold back when the window loses focus. The edit notifications further down use a
    // different one, which reads the real application state.
    workingCopies = PelloraCore::WorkingCopies::create(std::make_shared<YDExports::ForegroundProcessing>(), isInFront);
    // The upload endpoints outlive single calls, so they reach the library weakly: an upload
    // running late must not keep the whole sync alive.
    std::weak_ptr<LibrarySync> weakSync = librarySync;
    auto endpoints = std::make_shared<PelloraCore::LiveUploadEndpoints>(
        footage, clips,
        [weakSync] {
            if (auto held = weakSync.lock())
                held->requestPass();
        },
        [weakSync](std::optional<QString> projectId, std::vector<QString> tagIds) -> runtime::Task<bool> {
            // False tells the upload that its project and tags were not sent, which is also the
            // answer when the sync is gone. Otherwise the sync is given ten seconds for it, and
            // the held pointer keeps it alive across the wait.
            auto held = weakSync.lock();
            if (!held)
                co_return false;
            co_return co_await held->sendProjectAndTags(std::move(projectId), std::move(tagIds), std::chrono::seconds(10));
        },
        serverURL);
    const QUrl uploadsFolder = QUrl::fromLocalFile(under(supportFolder, QStringLiteral("Uploads")));
    // Taken before the engine is made, because its closures capture them. The engine would
    // otherwise own the poster store and the working copies through callbacks alone.
    std::weak_ptr<PosterStore> weakPosters = posters;
    std::weak_ptr<PelloraCore::WorkingCopies> weakCopies = workingCopies;
    // The engine has its jobs in one JSON file and its working files in `uploadsFolder`, both
    // under support and not under caches, because a queue of unfinished uploads has to survive a
    // cleared cache.
    auto engine = DAVuvuvoziz::UploadCenter::make({
        .endpoints = endpoints,
        .transfers = transfers,
        .keepPoster =
            [weakPosters](QByteArray jpeg, QString clipId) {
                if (auto held = weakPosters.lock())
                    held->keep(jpeg, clipId);
            },
        .describe = &describeFailure,
        .registry = registry,
        .store = DAVuvuvoziz::UploadRecords::File(under(supportFolder, QStringLiteral("uploads.json"))),
        .directory = uploadsFolder,
        .audioTrack = [](QUrl movie, QUrl destination) -> runtime::Task<bool> {
            // The contract's size; a take of any length whose sound fits it gets its track,
            // so the service never has to hear the whole movie.
            const auto file = DAVuvuvoziz::AudioTrackFile::forTakes(PelloraCore::APIOperationGroups::audioTrack().maxBytes);
            // The upload center learns only whether a track was made: a result becomes true, no
            // result becomes false. False thus covers a movie whose track could not be made within
            // the size limit.
            co_return (co_await file.make(std::move(movie), std::move(destination))).has_value();
        },
        .prepare = [weakCopies, proxies = previewProxies](DAVuvuvoziz::UploadPreparation preparation)
            -> runtime::Task<std::optional<DAVuvuvoziz::PreparedUpload>> {
            // Without the working copies the take cannot be prepared now, so this throws
            // `PrepareLater` and does not return an empty result, which the return type would also
            // allow and which would mean something else to the engine.
            auto held = weakCopies.lock();
            if (!held)
                throw DAVuvuvoziz::PrepareLater();
            // Copied into a local before the first wait. A coroutine keeps its locals in its own
            // frame, whereas a capture lives in the closure object, which need not last as long.
            const auto keeper = proxies;
            // The clip id, source and folder are read out here because `preparation` is moved into
            // `prepare()` below, and the proxy step after it still needs them.
            const QUuid take = QUuid::fromString(preparation.clipId);
            const QUrl source = preparation.source;
            const QUrl folder = preparation.folder;
            auto prepared = co_await held->prepare(std::move(preparation));
            // The copy made for the upload is the preview's proxy of the take, if it wants
            // one, before the upload's folder goes.
            if (prepared.fileName == QStringLiteral("working.mp4") && keeper)
                co_await keeper->keep(take, source,
                                      QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(prepared.fileName)));
            co_return prepared;
        },
        .now = &LaunchFacts::now,
        .wait = [](std::chrono::milliseconds delay) { return runtime::sleepFor(delay, runtime::continuousClock()); },
        .freeSpace = [uploadsFolder] { return DAVuvuvoziz::UploadFiles::freeSpace(uploadsFolder); },
        .checksum = [](QUrl file) { return DAVuvuvoziz::UploadFiles::crc32(std::move(file)); },
        .backgroundTime = backgroundTime,
        .isInFront = isInFront,
        .inspect = {},
        .linkedTakes = linkedTakes,
    });
    // Follows the engine itself through `UploadStandings` and not the wrapped center below, which
    // is built from these frames and so cannot exist yet.
    frames = PelloraCore::FrameUploads::create(std::make_shared<PelloraCore::LiveFramesAPI>(client),
                                               std::make_shared<UploadStandings>(engine), PelloraCore::FrameSampler(),
                                               under(supportFolder, QStringLiteral("frames.json")),
                                               under(supportFolder, QStringLiteral("Frames")));
    // From here on the application uses this wrapper, which joins the engine, its frames and the
    // original bookmarks. Passing `engine` to a new part would bypass the other two.
    uploads = std::make_shared<PelloraCore::FramedUploadCenter>(engine, frames, originalBookmarks);

    // Editing and exporting.
    photos = std::make_shared<DAVuvuvoziz::PhotoLibrary>(QStringLiteral("Tovo AI"));
    std::weak_ptr<OriginalBookmarks> weakBookmarks = originalBookmarks;
    std::weak_ptr<SyncedClipsStore> weakClips = clips;
    // Gives the editor and the export renderer one view of where a take's movie may be: the
    // bookmarked file, the registry, the photo library or the originals store. The bookmark
    // closure answers nothing for a take without a kept file.
    media = std::make_shared<YDAutoEdits::EditorMedia>(
        [weakBookmarks](const QString& clipId) -> std::optional<QUrl> {
            auto held = weakBookmarks.lock();
            return held ? held->keptFile(clipId) : std::nullopt;
        },
        registry, photos, originals,
        [weakClips](std::vector<QString> clipIds) -> runtime::Task<QHash<QString, DAVuvuvoziz::OriginalSpec>> {
            auto held = weakClips.lock();
            QHash<QString, DAVuvuvoziz::OriginalSpec> specs;
            if (!held)
                co_return specs;
            // A clip the store does not hold yet is read by its id.
            co_await held->lookUp(clipIds);
            // Clips still unknown after the lookup are left out and raise no error. Asked for A, B
            // and C with C not found, the answer has entries for A and B, so a caller must check
            // for each id.
            for (const QString& id : clipIds)
                if (const auto clip = held->clip(id))
                    specs.insert(id, PelloraCore::originalSpec(*clip));
            co_return specs;
        });
    // The folder name appears again in the ownership list at the end of the constructor, as do
    // `Cutouts` and `PreviewProxies`. These caches are owned there by path alone, so a folder
    // renamed here has to be renamed there too.
    audioCleaner = YDVideoEditorCore::AudioCleaner::create(under(caches, QStringLiteral("CleanAudio")));
    editDrafts = std::make_shared<YDAutoEdits::EditDraftStore>(under(supportFolder, QStringLiteral("EditDrafts")));
    auto overlaysAPI = std::make_shared<PelloraCore::LiveOverlaysAPI>(client);
    overlayUploads = PelloraCore::OverlayUploads::make(
        overlaysAPI, transfers, backgroundTime, serverURL, under(supportFolder, QStringLiteral("overlay-uploads.json")),
        under(supportFolder, QStringLiteral("OverlayUploads")), YDPlatformInterface::DeviceWords::mac);
    overlayPictures = OverlayPictures::create({
        .api = overlaysAPI,
        .uploads = overlayUploads,
        .directory = under(caches, QStringLiteral("Overlays")),
        .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(
            std::make_shared<RUZadedaDUR::NetworkSignedLinkSession>(infrastructure.http)),
        .allowsLoopbackLinks = launch.usesStandIn(),
    });
    std::weak_ptr<OverlayPictures> weakPictures = overlayPictures;
    // The overlay client tells the picture store when an overlay is added or forgotten, through
    // weak pointers. If the picture store is gone the overlay itself is still kept or forgotten,
    // just without its cached picture.
    overlays = SyncedOverlaysClient::create({
        .library = librarySync,
        .session = session,
        .api = overlaysAPI,
        .uploads = overlayUploads,
        .keep =
            [weakPictures](const PreparedOverlay& prepared, const QString& id) {
                if (auto held = weakPictures.lock())
                    held->keep(prepared, id);
            },
        .forget =
            [weakPictures](const QString& id) {
                if (auto held = weakPictures.lock())
                    held->forget(id);
            },
        .now = &LaunchFacts::now,
    });
    overlayImages = std::make_shared<LibraryOverlayImages>(overlays, overlayPictures);
    auto conditions = std::make_shared<YDVideoEditorCore::SystemCutoutConditions>();
    cutoutMaker = YDVideoEditorCore::CutoutMaker::create(QUrl::fromLocalFile(under(caches, QStringLiteral("Cutouts"))),
                                                         std::make_shared<YDVideoEditorCore::VisionCutoutSegmenters>(),
                                                         conditions);
    // Wraps the same maker that the export renderer receives below, so the editor and an export
    // share one folder of finished cutouts and do not compute them twice into separate places.
    cutouts = YDVideoEditor::CutoutMaking::over(cutoutMaker);
    editsAPI = std::make_shared<PelloraCore::LiveEditsAPI>(client);
    // The exports' project loader, the edits client and the editor's read-ahead all read through
    // this one object, which also knows the local drafts. A second instance would give them
    // separate views of the same edit.
    editDocuments = SyncedEditDocuments::create(librarySync, editsAPI, editDrafts, &LaunchFacts::now);
    cloudCopies = PelloraCore::CloudCopies::fromLookups(originalBookmarks, registry, photos);
    // A folder named by the infrastructure is used as it is. When it is empty, the exports go to
    // the application's own subfolder of the user's movies folder.
    exportDestination = std::make_shared<MoviesFolderDestination>(
        infrastructure.exportsFolder.isEmpty()
            ? under(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation), QStringLiteral("Tovo AI"))
            : infrastructure.exportsFolder);
    // Shares media, overlay images, cleaned audio and cutouts with the rest of the application. It
    // is not given to the export center directly but inside `CappedRenderer`, which also consults
    // the cloud copies.
    auto renderer = std::make_shared<YDExports::EditRenderer>(YDExports::EditRenderer::Tools{
        .media = media,
        .images = overlayImages,
        .fonts = std::make_shared<YDExports::NoImportedFonts>(),
        .audioCleaner = audioCleaner,
        .cutouts = cutoutMaker,
        .conditions = conditions,
        .environment = {},
    });
    scheduler = std::make_shared<YDExports::ForegroundProcessing>();
    // The jobs are written to a file under support so that an export cut short by a quit is still
    // known at the next launch, where `resumeInterrupted()` takes it up. It uses its own
    // scheduler, separate from the one made for the working copies.
    exports = YDExports::ExportCenter::make({
        .originals = originals,
        .destination = exportDestination,
        .projects = std::make_shared<YDAutoEdits::EditProjectLoader>(editDocuments),
        .renderer = std::make_shared<CappedRenderer>(renderer, cloudCopies),
        .scheduler = scheduler,
        .backgroundTime = backgroundTime,
        .background = transfers,
        .store = YDExports::ExportJobsFile(under(supportFolder, QStringLiteral("exports.json"))),
        .directory = under(supportFolder, QStringLiteral("Exports")),
        .now = &LaunchFacts::now,
        .describe = &describeFailure,
        .waitsForConnection = true,
    });
    edits = SyncedEditsClient::create(librarySync, editsAPI, editDocuments, lifecycle);
    // Joins edits to uploads, so it comes after both, and it has a file of its own: an edit asked
    // for while its takes are still uploading has to be remembered across launches.
    waitingEdits = YDAutoEdits::WaitingEdits::create({
        .edits = edits,
        .uploads = uploads,
        .background = transfers,
        .describe = &describeFailure,
        .file = under(supportFolder, QStringLiteral("waiting-edits.json")),
        .clock = runtime::continuousClock(),
    });
    references = std::make_shared<PelloraCore::LiveReferencesAPI>(client);
    referenceUploads = PelloraCore::ReferenceUploads::make(references, PelloraCore::ReferenceSampler(),
                                                           {std::chrono::seconds(1), std::chrono::seconds(4)},
                                                           under(caches, QStringLiteral("References")));
    firstLines = PelloraCore::ClipFirstLines::create(footage, session, std::chrono::seconds(30));
    editorReadAhead = std::make_shared<EditorReadAhead>(librarySync, editDocuments, footage);
    captions = std::make_shared<PelloraCore::LiveCaptionsAPI>(client);
    openRecuts = std::make_shared<OpenRecuts>();
    softwareUpdates = std::make_shared<SoftwareUpdates>(infrastructure.updater, SoftwareUpdates::buildFeedURL());
    // The update-required floor over every window, started with the updater.
    softwareUpdates->openURL = [](QUrl url) {
        runtime::spawnOnMain([url]() -> runtime::Task<void> { co_await openurl::openURL(url); });
    };
    // The openURL closure is assigned before this point because the floor copies it. The floor
    // holds the updater weakly, as the updater owns the floor and a strong pointer back would keep
    // both alive for good.
    softwareUpdates->floor = std::make_shared<MacUpdateFloor>(MacUpdateFloor::Dependencies{
        .gate = updates,
        .theme = *theme,
        .lifecycle = lifecycle,
        .updates = std::weak_ptr<SoftwareUpdates>(softwareUpdates),
        .openURL = softwareUpdates->openURL,
        .webDomain = webDomain,
        .windows = {}});
    updater = softwareUpdates;
    feedback = std::make_shared<PelloraCore::LiveFeedbackAPI>(client);
    originalsFinding = relinkPrompt;
    overlayDrafts = std::make_shared<PelloraCore::LiveOverlayDrafts>(client);
    draftImages = std::make_shared<RUZadedaDUR::SignedImageLoader>(
        std::make_shared<RUZadedaDUR::NetworkSignedLinkSession>(infrastructure.http));
    // People and things: a product shot held up has no person in it.
    stillCutout = std::make_shared<YDVideoEditorCore::ObjectStillCutout>();
    cameraRoll = std::make_shared<NoCameraRoll>();
    notificationClient = infrastructure.notifications;
    notificationPermission = std::make_shared<PelloraNotificationPermission>(
        notificationClient, infrastructure.asksNotifications, defaults, PelloraNotificationPermission::systemStatus(defaults));
    push = PelloraPushRegistration::create(notificationClient, account, describeFailure);
    notifications = std::make_shared<PelloraNotificationDelegate>(openRecuts);
    // Listens to the edits client, which therefore exists already, while the callback back to that
    // client is weak so that notifications do not keep it alive. Whether the application is in
    // front is read afresh at each question.
    editNotifications = PelloraEditNotifications::start({
        .edits = edits->statePublisher(),
        .permission = notificationPermission,
        .desktop = YDNotifications::freedesktopNotifications(notificationIdentity(QCoreApplication::applicationDirPath())),
        .delegate = notifications,
        .isInFront = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
        .keepFollowing =
            [edits = std::weak_ptr<SyncedEditsClient>(edits)](bool follow) {
                if (auto held = edits.lock())
                    held->followWhileAway(follow);
            },
    });
    // The bank page's return scheme, known to the web engine before any page loads it.
    EarningsWebWindow::declareReturnScheme();
    toaster = std::make_shared<PelloraUI::PelloraToaster>(*theme);
    // No file manager showed a saved file: the toast says which folder it is in.
    tellsSavedFileNotShown = [toaster = std::weak_ptr<PelloraUI::PelloraToaster>(toaster)](const QUrl& file) {
        // With the toaster gone the message is dropped. The toast is placed over whichever window
        // is active at that moment, and `activeWindow()` may be null when the application has no
        // focus.
        if (auto held = toaster.lock())
            held->show(savedFileNotShownText(file), PelloraUI::PelloraToaster::Feel::neutral, std::nullopt,
                       QApplication::activeWindow());
    };
    // The callback is set before the object is put to use, and the closure stored in
    // `showsSavedFile` keeps the object alive after the constructor's own pointer ends.
    auto reveal = std::make_shared<FinderReveal>(nullptr);
    reveal->onNotShown = tellsSavedFileNotShown;
    showsSavedFile = [reveal](QUrl file) { reveal->reveal(file); };

    // The per-account stores in the order ownership calls them.
    ownership = std::make_shared<DAVuvuvoziz::PhoneOwnership>(
        std::vector<std::shared_ptr<DAVuvuvoziz::OwnedStore>>{
            sessionDefaults,
            uploads,
            waitingEdits,
            frames,
            exports,
            editDrafts,
            originals,
            posters,
            previews,
            overlayUploads,
            overlayPictures,
            referenceUploads,
            registry,
            std::make_shared<DAVuvuvoziz::OwnedCacheFolder>(under(caches, QStringLiteral("CleanAudio"))),
            std::make_shared<DAVuvuvoziz::OwnedCacheFolder>(under(caches, QStringLiteral("Cutouts"))),
            std::make_shared<DAVuvuvoziz::OwnedCacheFolder>(under(caches, QStringLiteral("PreviewProxies"))),
        },
        DAVuvuvoziz::kPhoneOwnerKey, sessionDefaults->defaults);

    // Every store that keeps something of an account, as a deletion forgets it: the
    // originals first (the bookmarks hand the kept copies on to their keeper), then the
    // owned stores (the upload queue, its working copies and drafts among them), paused
    // before the library goes, since an upload waiting for its video to reach the service
    // would find nothing left to wait for and start; then the library and the intakes
    // left unfinished.
    std::weak_ptr<OriginalBookmarks> bookmarksToForget = originalBookmarks;
    // The steps reach the bookmarks and the ownership weakly and are skipped if those are gone;
    // the library and the intakes are held strongly. `eraseDeletedAccount()` is what runs this
    // list.
    forgetting = std::make_shared<DAVuvuvoziz::AccountForgetters>(std::vector<std::shared_ptr<DAVuvuvoziz::AccountForgetting>>{
        DAVuvuvoziz::AccountForgetters::step([bookmarksToForget](const QString& accountId) {
            if (auto held = bookmarksToForget.lock())
                held->forgetAccount(accountId);
        }),
        DAVuvuvoziz::AccountForgetters::step(
            [owned = std::weak_ptr<DAVuvuvoziz::PhoneOwnership>(ownership)](const QString& accountId) {
                if (auto held = owned.lock())
                    held->forget(accountId);
            }),
        librarySync,
        DAVuvuvoziz::AccountForgetters::step([intakes = pendingIntakes](const QString& accountId) {
            intakes->forgetAccount(accountId);
        }),
    });
}

// Goes through `shared_from_this()`, so it works only on an object made by `create()` and never
// inside the constructor. The hub made here is a temporary that holds the services strongly.
EditorHostViewController* AppServices::makeEditorHost(const QString& editId, const EditorWindowParts& shell)
{
    return EditorHostFactory{AppScreens(shared_from_this()).editorHostDependencies(shell), 0}.make(editId);
}

// Called once after `create()`: each call would add another set of subscriptions. The plain starts
// come first and the upload center, waiting edits and exports later, when the library, the edits
// and the working copies they depend on are running.
void AppServices::start()
{
    runtime::assertMainThread("AppServices::start");
    // A camera screen of a run that was killed left its session folder with its takes;
    // none of this run is open yet, so what is there goes now rather than when a camera
    // screen next opens.
    YDVideoCapture::TakeStore::removeSessions(TakeRecording::takesFolder(directories.caches));
    const QDir replaceFolders(EditorHostFactory::replaceFoldersRoot(directories.caches));
    // There is one folder per edit here, each with its own recordings folder inside. Plain files
    // are passed over, and when the root does not exist yet the list is empty and the loop does
    // nothing.
    for (const QString& edit : replaceFolders.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        YDVideoCapture::TakeStore::removeSessions(YDAutoEdits::ReplaceClipFlow::recordingsFolder(replaceFolders.filePath(edit)));
    lifecycle->start();
    YDNotifications::UserNotificationCenter::current().setDelegate(notifications);
    updates->start();
    session->start();
    remoteConfigUser->start();
    librarySync->start();
    library->start();
    clips->start();
    edits->start();
    overlays->start();
    editorReadAhead->start();
    onboarding->start();
    pendingReferralCode->start();
    support->start();
    overlayUploads->start();
    referenceUploads->start();
    firstLines->start();
    registry->load();
    workingCopies->start();

    std::weak_ptr<AppServices> weak = weak_from_this();
    // Subscribed before `uploads->start()` below, so that the states published while the queue is
    // loaded already reach the working copies. The copies are held strongly, so this does not
    // depend on the services object still being there.
    subscriptions_.push_back(uploads->statePublisher().receiveOnMain().sink(
        [copies = workingCopies](const DAVuvuvoziz::UploadQueueState& state) { copies->refresh(state.jobs, state.isPaused); }));
    originals->start();
    uploads->start();
    waitingEdits->start();
    frames->start();
    exports->start();

    // The service does not know the account whose deletion's answer was lost: it is gone.
    subscriptions_.push_back(askedDeletion->gone().sink([weak](const QString& accountId) {
        if (auto self = weak.lock())
            self->eraseDeletedAccount(accountId);
    }));
    // Delivered on the main thread and without repeats, so `sessionChanged()` can compare and set
    // its members without a lock and is not run twice for an unchanged state.
    subscriptions_.push_back(session->statePublisher().receiveOnMain().removeDuplicates().sink(
        [weak](const SessionState& state) {
            if (auto self = weak.lock())
                self->sessionChanged(state);
        }));
    // The upload center and the working copies are held strongly: they hear `active` and
    // `background` even once the rest is gone.
    subscriptions_.push_back(lifecycle->eventPublisher().receiveOnMain().sink(
        [weak, uploads = uploads, copies = workingCopies](const AppLifecycleEvent& event) {
            if (event == AppLifecycleEvent::active) {
                // The queue hears of the activation first and its state is read afterwards, so the
                // working copies are refreshed from what the queue decided and not from the state
                // before it.
                uploads->becameActive();
                const auto state = uploads->state();
                copies->refresh(state.jobs, state.isPaused);
            } else if (event == AppLifecycleEvent::background) {
                uploads->enteredBackground();
            }
            if (auto self = weak.lock())
                self->lifecycleChanged(event);
        }));
    // Repeats are removed before the filter, so only a change to online counts. The sequence
    // online, online, offline, online calls `cameOnline()` twice; with the two steps swapped, the
    // second arrival would look like a repeat and be dropped.
    subscriptions_.push_back(network->statePublisher()
                                 .receiveOnMain()
                                 .removeDuplicates()
                                 .filter([](const YDPlatformInterface::NetworkReachabilityState& state) {
                                     return state == YDPlatformInterface::NetworkReachabilityState::online;
                                 })
                                 .sink([weak](const YDPlatformInterface::NetworkReachabilityState&) {
                                     if (auto self = weak.lock())
                                         self->cameOnline();
                                 }));
    // Comes last, after the originals, uploads, waiting edits and exports that were given these
    // transfers, so that they are running before transfers from an earlier run are taken up again.
    transfers->start();
}

// Turns session states into account changes, with `signedInAs` as the account the stores were last
// claimed for. From A signed in, another report of A does nothing, B resets A and then claims for
// B, and signed out resets A and leaves no account.
void AppServices::sessionChanged(const SessionState& state)
{
    switch (state.kind) {
    case SessionState::Kind::restoring:
        // The outcome is still open, so the stores are neither paused nor claimed. The state that
        // follows decides.
        return;
    case SessionState::Kind::signedOut:
        if (signedInAs) {
            // A refused session erases nothing, even with a deletion's answer lost: the
            // account's work stays here, paused, until the service says the account is gone.
            resetAccountState();
        } else if (!storesPaused_) {
            // A launch that settles signed out: the last account's stores stop here too.
            ownership->pauseStores();
            // Remembers the pause, so a further signed-out state does not pause the stores again.
            // `resetAccountState()` sets the same flag, and a claim clears it.
            storesPaused_ = true;
        }
        signedInAs.reset();
        return;
    case SessionState::Kind::signedIn:
        if (signedInAs == state.accountId)
            return;
        // Changing straight from one account to another passes through the same reset as a
        // sign-out, and it has to come before the claim: the reset pauses the stores, and
        // afterwards it would stop those just claimed for the new account.
        if (signedInAs)
            resetAccountState();
        signedInAs = state.accountId;
        ownership->claim(state.accountId);
        storesPaused_ = false;
        // The user is here: what a killed run or a sign-out paused starts again now, not
        // only at the next time the application becomes active.
        if (lifecycle->currentEvent() == AppLifecycleEvent::active)
            exports->resumeInterrupted();
        push->sessionStarted();
        // An earlier deletion may have been carried out without its answer arriving. If the
        // service no longer knows the account, the `gone()` subscription in `start()` leads to
        // `eraseDeletedAccount()`.
        askedDeletion->check(state.accountId);
        return;
    }
}

// Works as a task of its own with its own pointers to the parts it needs, so the erasing does not
// depend on this object living until it ends.
void AppServices::eraseDeletedAccount(const QString& accountId)
{
    runtime::spawnOnMain([forgetting = forgetting, session = session, asked = askedDeletion,
                          accountId]() -> runtime::Task<void> {
        // Waited for before the session and the mark are touched. If the process ends during this
        // step the mark is still there, so the next sign-in check can find the deletion again.
        co_await forgetting->forgetAccount(accountId);
        // Its token belongs to no account any more; cleared before the mark, so that a
        // process killed between the two keeps no session of it.
        const PelloraCore::SessionState state = session->state();
        // The state is read after the wait because the user may have changed accounts in the
        // meantime. If A was deleted and B is signed in by now, B's session stays.
        if (state.kind == SessionState::Kind::signedIn && state.accountId == accountId)
            session->forget();
        asked->forget();
    });
}

// Detaches the application from the current account without erasing its files: the stores are
// paused and keep what they hold. `signedInAs` is left to the caller, which clears it after a
// sign-out or overwrites it with the next account.
void AppServices::resetAccountState()
{
    // A token that arrives after this belongs to nobody.
    push->endSession();
    edits->reset();
    // Links fetched for the account that is leaving must not serve the next one; the poster store
    // asks through this same object.
    posterLinks->forgetAll();
    support->reset();
    ownership->pauseStores();
    storesPaused_ = true;
}

// Handles what depends on the services object; the upload queue and the working copies get the
// same events directly in `start()`, which is why `background` has nothing to do here.
void AppServices::lifecycleChanged(AppLifecycleEvent event)
{
    switch (event) {
    case AppLifecycleEvent::willEnterForeground:
        // Lifts a hold only: a sign-out's pause stays.
        frames->refresh();
        // Coming back to the front is a chance for overlay uploads that were held after a failure;
        // `cameOnline()` gives them the same chance when the network returns.
        overlayUploads->retryHeld();
        session->endSignedOut();
        push->registerAgain();
        break;
    case AppLifecycleEvent::active:
        waitingEdits->retryNow();
        // Also called after a sign-in and when the network returns, each time only while the
        // application is active, so an export that misses those moments is taken up here.
        exports->resumeInterrupted();
        break;
    case AppLifecycleEvent::background:
    case AppLifecycleEvent::initial:
    case AppLifecycleEvent::inactive:
    case AppLifecycleEvent::willTerminate:
        break;
    }
}

void AppServices::cameOnline()
{
    // The check needs an account to ask about, so it is skipped while signed out;
    // `sessionChanged()` makes the same check at the next sign-in.
    if (signedInAs)
        askedDeletion->check(*signedInAs);
    waitingEdits->retryNow();
    overlayUploads->retryHeld();
    // The task starts later on the main thread, so it takes the support client weakly and does
    // nothing if that is gone by then. Once locked, the pointer keeps the client alive until the
    // resend has finished.
    std::weak_ptr<PelloraCore::SupportClientProtocol> weakSupport = support;
    runtime::spawnOnMain([weakSupport]() -> runtime::Task<void> {
        if (auto held = weakSupport.lock()) {
            try {
                // Nobody waits for this task, so an exception has no caller to reach and is
                // stopped here; a failed resend does not disturb the other work done on coming
                // online.
                co_await held->resendUnconfirmed();
            } catch (...) {
                // The support client reports its own failures.
            }
        }
    });
    // When the network returns while the application is not active, interrupted exports are left
    // alone; the next `active` event resumes them through `lifecycleChanged()`.
    if (lifecycle->currentEvent() == AppLifecycleEvent::active)
        exports->resumeInterrupted();
}

} // namespace Pellora
