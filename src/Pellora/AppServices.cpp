#include "Pellora/AppServices.h"

#include "DAVuvuvoziz/OriginalFileReader.h"
#include "Pellora/MovieProbes.h"

#include "PelloraCore/APIConfiguration.h"
#include "PelloraCore/APIOperationGroups.h"
#include "PelloraCore/ClipLinks.h"
#include "PelloraCore/KeychainSessionStore.h"
#include "PelloraCore/LiveFootageAPI.h"
#include "PelloraCore/SessionEnding.h"
#include "PelloraCore/SupportAPI.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "RUZadedaDUR/BearerMiddleware.h"
#include "RUZadedaDUR/URLSessionTransport.h"
#include "DAVuvuvoziz/OwnedCacheFolder.h"
#include "foundation/YDDevicePlatform/NetworkPathMonitor.h"
#include "foundation/YDDevicePlatform/NetworkReachabilityClient.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/secrets/InMemorySecretStore.h"

#include <QDir>

namespace Pellora {

using PelloraCore::SessionState;
using YDSync::AppLifecycleEvent;

namespace {

QString under(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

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
    };
    return build;
}

AppInfrastructure AppInfrastructure::live(const LiveBuild& build, const LiveParts& parts)
{
    http::SessionConfiguration configuration;
    configuration.allowsPlainHTTPToLoopback = parts.allowsPlainHTTPToLoopback;
    auto http = std::make_shared<http::NetworkSession>(configuration);

    std::shared_ptr<PelloraCore::SessionStoring> sessionStore;
    if (parts.allowsPlainHTTPToLoopback)
        sessionStore = std::make_shared<PelloraCore::KeychainSessionStore>(
            std::make_shared<secrets::InMemorySecretStore>(), PelloraCore::KeychainSessionStore::serviceName,
            PelloraCore::KeychainSessionStore::accountFor(build.serverURL), build.defaults);
    else
        sessionStore = PelloraCore::KeychainSessionStore::live(build.serverURL, build.defaults);

    auto network = std::make_shared<YDDevicePlatform::NetworkReachabilityClient>(
        YDDevicePlatform::makeSystemNetworkPathMonitor());
    network->start();

    DAVuvuvoziz::BackgroundTransfers::Options transferOptions;
    transferOptions.allowsPlainHTTPToLoopback = parts.allowsPlainHTTPToLoopback;
    auto transfers = DAVuvuvoziz::BackgroundTransfers::make(DAVuvuvoziz::TransferSessionKind::whileOpen(),
                                                            under(build.directories.caches, QStringLiteral("Transfers")),
                                                            LaunchFacts::describe, transferOptions);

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
        .remoteConfig = makeRemoteConfigClient(buildSetting, build.defaults),
        .webDomain = buildSetting(QStringLiteral("PelloraWebDomain")).value_or(QVariant()).toString().toLower(),
    };
}

std::shared_ptr<AppServices> AppServices::create(AppInfrastructure infrastructure, LaunchOptions launch)
{
    return std::make_shared<AppServices>(Private{}, std::move(infrastructure), std::move(launch));
}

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
    const QString& supportFolder = directories.support;
    const QString& caches = directories.caches;

    auto ending = std::make_shared<PelloraCore::LiveSessionEnding>(serverURL, infrastructure.transport);
    session = PelloraCore::SessionClient::create(infrastructure.sessionStore, ending, std::chrono::seconds(2));

    const auto& limits = PelloraCore::APIOperationGroups::bodyLimits();
    auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(session, PelloraCore::APIOperationGroups::unauthenticated(),
                                                                  limits);
    client = std::make_shared<PelloraAPIContract::Client>(serverURL, RUZadedaDUR::URLSessionTransport::compact(),
                                                          infrastructure.transport,
                                                          std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});

    lifecycle = std::make_shared<AppLifecycle>();
    librarySync = LibrarySync::create(client, session, lifecycle, std::make_shared<PausableNetwork>(network),
                                      serverURL.toString(QUrl::FullyEncoded), LibrarySync::databaseRoot(supportFolder));

    footage = std::make_shared<PelloraCore::LiveFootageAPI>(client);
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
    const QString originalsFolder = under(caches, QStringLiteral("Originals"));
    originals = DAVuvuvoziz::OriginalsStore::make(std::make_shared<PelloraCore::LiveDownloadLinks>(footage), transfers,
                                                  originalsFolder, LaunchFacts::now);
    std::weak_ptr<PelloraCore::SessionClient> weakSession = session;
    auto owner = defaults;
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
    onboarding = PelloraCore::OnboardingClient::create(account, session, sessionDefaults->defaults);
    pendingReferralCode = std::make_shared<PendingReferralCode>(onboarding);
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

    ownership = std::make_shared<DAVuvuvoziz::PhoneOwnership>(
        std::vector<std::shared_ptr<DAVuvuvoziz::OwnedStore>>{
            sessionDefaults,
            originals,
            posters,
            registry,
            std::make_shared<DAVuvuvoziz::OwnedCacheFolder>(under(caches, QStringLiteral("CleanAudio"))),
            std::make_shared<DAVuvuvoziz::OwnedCacheFolder>(under(caches, QStringLiteral("Cutouts"))),
        },
        DAVuvuvoziz::kPhoneOwnerKey, defaults);
    remoteConfigUser = std::make_shared<RemoteConfigUser>(remoteConfig, session);
    // Takes that never came in through a file go to the originals store's keeper.
    originalBookmarks = std::make_shared<OriginalBookmarks>(OriginalBookmarks::Dependencies{
        .directory = under(supportFolder, QStringLiteral("OriginalBookmarks")),
        .session = session,
        .reader = std::make_shared<DAVuvuvoziz::OriginalFileReader>(),
        .volumes = std::make_shared<LiveMountedVolumes>(),
        .keeper = keptOriginals});
    relinkPrompt = makeRelinkPrompt(clips, originalBookmarks);
}

void AppServices::start()
{
    runtime::assertMainThread("AppServices::start");
    lifecycle->start();
    updates->start();
    session->start();
    remoteConfigUser->start();
    librarySync->start();
    library->start();
    clips->start();
    onboarding->start();
    pendingReferralCode->start();
    support->start();
    registry->load();
    originals->start();

    std::weak_ptr<AppServices> weak = weak_from_this();
    subscriptions_.push_back(session->statePublisher().receiveOnMain().removeDuplicates().sink(
        [weak](const SessionState& state) {
            if (auto self = weak.lock())
                self->sessionChanged(state);
        }));
    subscriptions_.push_back(lifecycle->eventPublisher().receiveOnMain().sink([weak](const AppLifecycleEvent& event) {
        if (auto self = weak.lock())
            self->lifecycleChanged(event);
    }));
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
    transfers->start();
}

void AppServices::sessionChanged(const SessionState& state)
{
    switch (state.kind) {
    case SessionState::Kind::restoring:
        return;
    case SessionState::Kind::signedOut:
        if (signedInAs) {
            resetAccountState();
        } else if (!storesPaused_) {
            // A launch that settles signed out: the last account's stores stop here too.
            ownership->pauseStores();
            storesPaused_ = true;
        }
        signedInAs.reset();
        return;
    case SessionState::Kind::signedIn:
        if (signedInAs == state.accountId)
            return;
        if (signedInAs)
            resetAccountState();
        signedInAs = state.accountId;
        ownership->claim(state.accountId);
        storesPaused_ = false;
        return;
    }
}

void AppServices::resetAccountState()
{
    posterLinks->forgetAll();
    support->reset();
    ownership->pauseStores();
    storesPaused_ = true;
}

void AppServices::lifecycleChanged(AppLifecycleEvent event)
{
    switch (event) {
    case AppLifecycleEvent::willEnterForeground:
        session->endSignedOut();
        break;
    case AppLifecycleEvent::active:
    case AppLifecycleEvent::background:
    case AppLifecycleEvent::initial:
    case AppLifecycleEvent::inactive:
    case AppLifecycleEvent::willTerminate:
        // The upload center, working copies, waiting edits and export center act on
        // these; they join with their modules.
        break;
    }
}

void AppServices::cameOnline()
{
    std::weak_ptr<PelloraCore::SupportClientProtocol> weakSupport = support;
    runtime::spawnOnMain([weakSupport]() -> runtime::Task<void> {
        if (auto held = weakSupport.lock()) {
            try {
                co_await held->resendUnconfirmed();
            } catch (...) {
                // The support client reports its own failures.
            }
        }
    });
}

} // namespace Pellora
