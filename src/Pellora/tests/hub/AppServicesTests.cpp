// The composition root started for real over the stand-in service, with real library
// files: who owns the per-account data as accounts sign in and out, and the launch that
// settles signed out.

#include "Pellora/tests/hub/AppServicesFixture.h"
#include "YDSync/SyncDatabaseFiles.h"
#include "YDNotifications/UserNotificationCenter.h"
#include "PelloraCore/account/DeviceFacts.h"

#include "Pellora/hub/ScreensHub.h"
#include "PelloraCore/footage/FramedUploadCenter.h"
#include "YDExports/ExportJob.h"

#include "platform/json/Json.h"
#include "platform/runtime/testing/LogCapture.h"

#include <QFileInfo>
#include <QUuid>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::SessionState;

using AppServicesTest = AppServicesFixture;


TEST_F(AppServicesTest, OwnershipFollowsSignInSignOutAndAnAccountSwitch)
{
    make()->start();
    settle();
    EXPECT_EQ(services->session->state(), SessionState::signedOut());
    EXPECT_FALSE(services->signedInAs);

    // The first account on this machine owns the data; nothing is wiped.
    const QString marked = mark();
    const QString proxy = mark(QStringLiteral("PreviewProxies"));
    signIn(accountA);
    EXPECT_EQ(services->signedInAs, accountText(accountA));
    EXPECT_EQ(sessionSuite->value<QString>(DAVuvuvoziz::kPhoneOwnerKey), accountText(accountA));
    EXPECT_TRUE(QFile::exists(marked));
    EXPECT_TRUE(QFile::exists(proxy));

    // Signing out pauses and keeps everything; the same account back wipes nothing.
    signOut();
    EXPECT_FALSE(services->signedInAs);
    EXPECT_TRUE(QFile::exists(marked));
    signIn(accountA);
    EXPECT_TRUE(QFile::exists(marked));

    // Another account: A's data goes before B owns the machine.
    signIn(accountB);
    EXPECT_EQ(services->signedInAs, accountText(accountB));
    EXPECT_EQ(sessionSuite->value<QString>(DAVuvuvoziz::kPhoneOwnerKey), accountText(accountB));
    EXPECT_FALSE(QFile::exists(marked));
    EXPECT_FALSE(QFile::exists(proxy)) << "the preview's proxies go with the account";

    // B again (a repeated sign-in) changes nothing.
    const QString markedAgain = mark();
    signIn(accountB);
    EXPECT_TRUE(QFile::exists(markedAgain));
}

// The owner is kept in the session suite, never in the standard one; an owner an earlier
// build kept in the standard suite still counts, so another account wipes its data.
TEST_F(AppServicesTest, TheOwnerIsKeptInTheSessionSuite)
{
    struct Case {
        const char* name;
        bool ownedInStandardSuite; // by account A, as earlier builds kept it
        bool ownedInSessionSuite;  // by account A
        bool signsInAsB;
        bool wipes;
    };
    const Case cases[] = {
        {"the first account", false, false, false, false},
        {"the owner again", false, true, false, false},
        {"another account", false, true, true, true},
        {"the owner an earlier build kept", true, false, false, false},
        {"another account than the one an earlier build kept", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.reset();
        defaults = std::make_shared<defaults::InMemoryStore>();
        sessionSuite = std::make_shared<defaults::InMemoryStore>();
        if (c.ownedInStandardSuite)
            defaults->set(DAVuvuvoziz::kPhoneOwnerKey, accountText(accountA));
        if (c.ownedInSessionSuite)
            sessionSuite->set(DAVuvuvoziz::kPhoneOwnerKey, accountText(accountA));
        make()->start();
        settle();
        const QString marked = mark();
        const QUuid account = c.signsInAsB ? accountB : accountA;
        signIn(account);
        EXPECT_EQ(services->signedInAs, accountText(account));
        EXPECT_EQ(QFile::exists(marked), !c.wipes);
        EXPECT_EQ(sessionSuite->value<QString>(DAVuvuvoziz::kPhoneOwnerKey), accountText(account));
        EXPECT_FALSE(defaults->object(DAVuvuvoziz::kPhoneOwnerKey));
        signOut();
        services->librarySync->sync()->stop();
        runtime::test::runTask([session = services->librarySync->sync()] { return session->waitForTeardown(); });
    }
}

TEST_F(AppServicesTest, EveryServiceIsMadeOnceAndTheAccountsOwnTheirStores)
{
    make();
    // Uploads, exports, edits and their documents are one object each, shared by whoever
    // holds them: the framed center over the engine the frames follow, the edits client
    // and the waiting edits over the same edits and uploads.
    const auto framed = std::dynamic_pointer_cast<PelloraCore::FramedUploadCenter>(services->uploads);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->frames, services->frames);
    EXPECT_EQ(framed->kept, services->originalBookmarks);
    for (const bool made : {bool(services->workingCopies), bool(services->photos), bool(services->media),
                            bool(services->audioCleaner), bool(services->editDrafts), bool(services->cutouts),
                            bool(services->previewProxies),
                            bool(services->editsAPI), bool(services->editDocuments), bool(services->cloudCopies.hasOriginal),
                            bool(services->exportDestination), bool(services->exports), bool(services->edits),
                            bool(services->waitingEdits), bool(services->editorReadAhead), bool(services->captions),
                            bool(services->openRecuts), bool(services->showsSavedFile), bool(services->overlayUploads),
                            bool(services->overlayPictures), bool(services->overlays), bool(services->overlayImages),
                            bool(services->updater), bool(services->feedback), bool(services->overlayDrafts),
                            bool(services->draftImages), bool(services->stillCutout), bool(services->cameraRoll),
                            bool(services->scheduler), bool(services->toaster), bool(services->notificationPermission),
                            bool(services->push), bool(services->notifications), bool(services->referralStep.read)})
        EXPECT_TRUE(made);
    EXPECT_EQ(services->updater, services->softwareUpdates);
    EXPECT_EQ(services->originalsFinding, services->relinkPrompt);
    EXPECT_EQ(services->notificationClient, notifications);
    EXPECT_TRUE(services->referralStep.read()) << "the desktop always asks for a referral code";
    EXPECT_EQ(services->exportDestination->placeName(), QStringLiteral("Videos"));

    // The per-account stores, in the order ownership calls them.
    const std::vector<std::shared_ptr<DAVuvuvoziz::OwnedStore>> expected{
        services->sessionDefaults, services->uploads,   services->waitingEdits, services->frames,
        services->exports,         services->editDrafts, services->originals,   services->posters,
        services->previews,        services->overlayUploads,  services->overlayPictures, services->referenceUploads,
        services->registry};
    const auto stores = services->ownedStores();
    // Then the cache folders of cleaned sound, cut-outs and preview proxies.
    ASSERT_EQ(stores.size(), expected.size() + 3);
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_EQ(stores[n], expected[n]) << n;

    // The queue sends nothing before someone signs in, and stops again on sign-out.
    services->start();
    settle();
    EXPECT_TRUE(services->uploads->state().isPaused);
    services->session->keep(signedIn(accountA));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !services->uploads->state().isPaused; }));
    services->session->forget();
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->uploads->state().isPaused; }));
}

TEST_F(AppServicesTest, AnEditorHostIsMadeFromTheSharedServices)
{
    make()->start();
    signIn(accountA);
    QString closedFrom;
    const auto deps = AppScreens(services).editorHostDependencies(
        {.closesWindow = {}, .editors = [&](const QString& editId, ui::ViewController*) { closedFrom = editId; }});
    EXPECT_EQ(deps.documents, services->editDocuments);
    EXPECT_EQ(deps.library, services->librarySync);
    EXPECT_EQ(deps.destination, services->exportDestination);
    EXPECT_EQ(deps.previewProxies, services->previewProxies);
    EXPECT_EQ(deps.originalsFinding, services->relinkPrompt);
    EXPECT_EQ(deps.openRecuts, services->openRecuts);
    EXPECT_EQ(deps.exports, services->exports);
    EXPECT_EQ(deps.editsClient, services->edits);
    EXPECT_EQ(deps.waitingEdits, services->waitingEdits);
    EXPECT_EQ(deps.uploads, services->uploads);
    EXPECT_EQ(deps.originals, services->originals);
    ASSERT_TRUE(deps.access);
    // Replacing clips is on and the camera screen is there: the replace-clip tool shows
    // (without a camera the screen itself says so).
    EXPECT_EQ(deps.access->value(), PelloraEditor::access(true, true));
    // Where takes are filmed, so that the tool can be turned off: the video page records,
    // and Settings shows its Search & Editor page with the Replace Clips switch.
    const AppScreens screens(services);
    EXPECT_TRUE(screens.projectFactoryDependencies(nullptr, {}).recording.has_value());
    const auto settings = screens.settingsDependencies();
    EXPECT_TRUE(settings.films);
    EXPECT_TRUE(SettingsFactory{settings}.searchAndEditorHasRows().read());
    deps.editors(QStringLiteral("e1"), nullptr);
    EXPECT_EQ(closedFrom, QStringLiteral("e1"));

    std::unique_ptr<EditorHostViewController> host(
        services->makeEditorHost(QStringLiteral("00000000-0000-4000-8000-000000000001"), {}));
    ASSERT_TRUE(host);
    host->shutDown();
}

TEST_F(AppServicesTest, ASessionKeptFromTheLastRunIsSignedInAtLaunch)
{
    defaults->set(DAVuvuvoziz::kPhoneOwnerKey, accountText(accountA));
    PelloraCore::KeychainSessionStore(secrets, PelloraCore::KeychainSessionStore::serviceName, QStringLiteral("127.0.0.1"),
                                      defaults)
        .save({.token = QStringLiteral("kept"), .accountId = accountText(accountA)});
    const QString folder = QDir(root.path()).filePath(QStringLiteral("caches/Cutouts"));
    QDir().mkpath(folder);
    QFile(QDir(folder).filePath(QStringLiteral("mark"))).open(QIODevice::WriteOnly);

    make()->start();
    EXPECT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
    settle();
    EXPECT_EQ(services->signedInAs, accountText(accountA));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("mark"))));
}

TEST_F(AppServicesTest, TheInviteTapIsClaimedOnceAndALinkCodeComesFirst)
{
    // An account that has not finished its onboarding: codes wait for its referral step.
    service.service.answer("getAccount",
                           {.body = R"({"id":")" + accountText(accountA).toStdString()
                                + R"(","createdAt":"2025-01-02T03:04:05Z","admin":false,"firstName":"Sam","onboarded":false,"visualSearchOnUpload":false,"plan":"pro"})"});
    make()->start();
    services->session->keep(signedIn(accountA));
    ASSERT_TRUE(runtime::test::runUntil(
        [&] { return services->onboarding->status().kind() == PelloraCore::OnboardingStatus::Kind::needed; }));
    InviteTapClaim::Claim signals;
    signals.screen = {.width = 1440, .height = 900, .scale = 2};
    signals.timeZone = QStringLiteral("Europe/Paris");
    signals.language = QStringLiteral("fr-FR");
    auto claimWith = [&](std::shared_ptr<defaults::Store> store) {
        return std::make_shared<InviteTapClaim>(services->account, services->pendingReferralCode,
                                                [signals] { return std::optional(signals); }, store);
    };
    auto finish = [](const std::shared_ptr<InviteTapClaim>& claim) {
        if (claim->task())
            runtime::test::runUntilDone(*claim->task());
    };

    // A code from a link waits: nothing is asked, the flag stays down.
    services->pendingReferralCode->offer(QStringLiteral("LINK1"));
    auto first = claimWith(defaults);
    first->claim();
    EXPECT_TRUE(service.service.requests("claimReferralClick").empty());
    EXPECT_FALSE(defaults->value<bool>(InviteTapClaim::claimedKey));

    // A failed claim is logged and never made again.
    services->pendingReferralCode->subject.send(std::nullopt);
    service.service.answerError("claimReferralClick", 500, "internal");
    runtime::test::LogCapture log;
    first->claim();
    finish(first);
    first->claim();
    finish(first);
    EXPECT_EQ(service.service.requests("claimReferralClick").size(), 1u);
    EXPECT_EQ(defaults->value<bool>(InviteTapClaim::claimedKey), true);
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("The invite page tap claim failed: ")));
    EXPECT_EQ(json::parse(service.service.requests("claimReferralClick")[0].body),
              json::parse(R"({"screen":{"width":1440,"height":900,"scale":2},"timeZone":"Europe/Paris","language":"fr-FR"})"));

    // On another computer's defaults the answer's code waits for the onboarding.
    service.service.answer("claimReferralClick", {.body = R"({"code":"TAP123"})"});
    auto second = claimWith(std::make_shared<defaults::InMemoryStore>());
    second->claim();
    finish(second);
    EXPECT_EQ(services->pendingReferralCode->subject.value(), QStringLiteral("TAP123"));
}

TEST_F(AppServicesTest, OneRelinkPromptOverTheBookmarksStoreOffersFindingOriginals)
{
    make()->start();
    settle();
    ASSERT_TRUE(services->originalBookmarks);
    ASSERT_TRUE(services->relinkPrompt);
    EXPECT_EQ(services->relinkPrompt->remedy(),
              (YDVideoEditor::EditorCloudCopyRemedy{YDVideoEditor::EditorCloudCopyRemedy::FindOriginals{"Find Original Files…"}}));
    // Signed out, no take has a kept original to look for.
    EXPECT_FALSE(services->relinkPrompt->isFindable(QStringLiteral("5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f")));
    EXPECT_FALSE(QFileInfo::exists(QDir(services->directories.support).filePath(QStringLiteral("OriginalBookmarks"))))
        << "the folder is made when an account's store is first written";
}

TEST_F(AppServicesTest, TheScreensHubFillsEachRecordFromTheSameServicesAndFollowsGates)
{
    make();
    const AppScreens screens(services);
    const auto home = screens.homeDependencies({}, SignedInReads{services->edits, services->overlays});
    EXPECT_EQ(home.library, services->library);
    EXPECT_EQ(home.edits, services->edits);
    EXPECT_EQ(home.overlays, services->overlays);
    EXPECT_EQ(home.posters, services->posters);
    EXPECT_EQ(home.defaults, services->sessionDefaults->defaults);
    EXPECT_EQ(screens.transfersDependencies().exports, services->exports);
    EXPECT_EQ(screens.uploadsPopoverDependencies().uploads, services->uploads);
    EXPECT_EQ(screens.dropControllerDependencies().library, services->library);
    EXPECT_EQ(screens.videoDependencies(nullptr).uploads, services->uploads);
    const auto takes = screens.projectDependencies(nullptr, nullptr, {});
    EXPECT_EQ(takes.firstLines, services->firstLines);
    EXPECT_EQ(takes.kept, services->originalBookmarks);

    const auto sheet = screens.autoEditDependencies({});
    EXPECT_EQ(sheet.waitingEdits, services->waitingEdits);
    EXPECT_EQ(sheet.uploads, services->uploads);
    ASSERT_TRUE(sheet.references);
    // Each sheet gets its own reference library over the one upload queue.
    EXPECT_NE(sheet.references(), sheet.references());

    const auto versions = screens.editsDependencies(nullptr);
    EXPECT_EQ(versions.exports, services->exports);
    EXPECT_EQ(versions.exportScreens.dependencies.destination, services->exportDestination);
    EXPECT_EQ(versions.posters, services->posters);
    EXPECT_FALSE(versions.update);

    // A gate the configuration does not define reads false and says so once; a flip to
    // true says true once, and a repeat says nothing.
    auto config = std::static_pointer_cast<YDRemoteConfigInterface::InMemoryRemoteConfigClient>(services->remoteConfig);
    const auto gate = sheet.editsLikeAVideo;
    EXPECT_FALSE(gate.read());
    std::vector<bool> seen;
    auto watching = gate.changes.sink([&](bool value) { seen.push_back(value); });
    settle();
    EXPECT_EQ(seen, std::vector<bool>{false});
    const YDRemoteConfigInterface::RemoteConfigKey<bool> key(Gates::editLikeAVideo, false);
    config->setRemoteValue(true, key);
    settle();
    config->setRemoteValue(true, key);
    settle();
    EXPECT_TRUE(gate.read());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(AppServicesTest, ExportsRetryWhenTheAppIsActiveAndOnlineOnlyWhileActive)
{
    using Phase = YDExports::ExportJob::Phase;
    // An export the last run was rendering: interrupted at start, until a retry.
    auto job = YDExports::ExportJob::edit(QStringLiteral("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"), QStringLiteral("e1"),
                                          YDVideoEditModel::ExportSettings(YDVideoEditModel::ExportSettings::Resolution::p720, 30),
                                          QStringLiteral("Edit"), QDateTime::currentDateTimeUtc());
    job.phase = Phase::rendering;
    QDir().mkpath(QDir(root.path()).filePath(QStringLiteral("support")));
    YDExports::ExportJobsFile(QDir(root.path()).filePath(QStringLiteral("support/exports.json"))).save({job});

    make()->start();
    signIn(accountA);
    ASSERT_EQ(services->exports->jobs().size(), 1u);
    std::vector<Phase> phases;
    auto watching = services->exports->jobsPublisher().sink([&](const std::vector<YDExports::ExportJob>& jobs) {
        if (!jobs.empty() && (phases.empty() || phases.back() != jobs.front().phase))
            phases.push_back(jobs.front().phase);
    });
    EXPECT_EQ(phases, std::vector<Phase>{Phase::interrupted});

    // The network comes back while the app is not active: no retry.
    services->lifecycle->subject.send(YDLifecycle::AppLifecycleEvent::inactive);
    network->subject.send(YDPlatformInterface::NetworkReachabilityState::offline);
    network->subject.send(YDPlatformInterface::NetworkReachabilityState::online);
    settle();
    EXPECT_EQ(phases, std::vector<Phase>{Phase::interrupted});

    // Active again: the interrupted export is queued once more.
    services->lifecycle->subject.send(YDLifecycle::AppLifecycleEvent::active);
    ASSERT_TRUE(runtime::test::runUntil([&] { return phases.size() > 1; }));
    EXPECT_EQ(phases[1], Phase::queued);
}

// A launch after an export was killed mid-render: "exports.json" says the job is paused
// from the start, the render's partial file goes as the render starts over, and the job
// runs again once the account is in while the application is active, though `active`
// came before the sign-in (as at a launch) and never again. Deleting the account then
// leaves no file of its exports, a partial file no job names included.
TEST_F(AppServicesTest, AKilledExportIsPausedOnDiskRunsAgainOnceTheUserIsInAndGoesWithTheAccount)
{
    using Phase = YDExports::ExportJob::Phase;
    const QString exportsFolder = QDir(root.path()).filePath(QStringLiteral("support/Exports"));
    QDir().mkpath(exportsFolder);
    auto job = YDExports::ExportJob::edit(QStringLiteral("5e4d3c2b-1a09-4f8e-9d7c-6b5a4f3e2d1c"), QStringLiteral("e1"),
                                          YDVideoEditModel::ExportSettings(YDVideoEditModel::ExportSettings::Resolution::p720, 30),
                                          QStringLiteral("Edit"), QDateTime::currentDateTimeUtc());
    job.phase = Phase::rendering;
    job.progress = 0.3;
    YDExports::ExportJobsFile(QDir(root.path()).filePath(QStringLiteral("support/exports.json"))).save({job});
    const auto place = [&](const QString& base) {
        const QString path = QDir(exportsFolder).filePath(QStringLiteral(".%1-00000000000000ab.partial.mp4").arg(base));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(524 * 1024, 'x'));
        return path;
    };
    const QString partial = place(job.id);

    make()->start();
    services->lifecycle->subject.send(YDLifecycle::AppLifecycleEvent::active);
    settle();
    const auto stored = YDExports::ExportJobsFile(QDir(root.path()).filePath(QStringLiteral("support/exports.json"))).load();
    ASSERT_TRUE(stored && stored->size() == 1u);
    EXPECT_EQ(stored->front().phase, Phase::interrupted);
    EXPECT_EQ(stored->front().message, QStringLiteral("Paused when you left the app. It starts again when you're back."));
    EXPECT_FALSE(QFileInfo::exists(partial)) << "the killed render's file stayed";

    std::vector<Phase> phases;
    auto watching = services->exports->jobsPublisher().sink([&](const std::vector<YDExports::ExportJob>& jobs) {
        if (!jobs.empty() && (phases.empty() || phases.back() != jobs.front().phase))
            phases.push_back(jobs.front().phase);
    });
    signIn(accountA);
    ASSERT_TRUE(runtime::test::runUntil([&] { return phases.size() > 1; })) << "the paused export never ran again";
    EXPECT_EQ(phases[0], Phase::interrupted);
    EXPECT_EQ(phases[1], Phase::queued);
    watching.cancel();

    // The account is deleted: its exports go, and a partial file that no job names too.
    const QString orphan = place(QUuid::createUuid().toString(QUuid::WithoutBraces));
    runtime::test::runTask([&] { return services->forgetting->forgetAccount(accountText(accountA)); });
    settle();
    QStringList left = QDir(exportsFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeAll(QStringLiteral("CACHEDIR.TAG"));
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_TRUE(services->exports->jobs().empty());
}

TEST_F(AppServicesTest, EachSignInIsAPushSessionAndTheForegroundRegistersOnlyWhileSignedIn)
{
    make()->start();
    settle();
    EXPECT_EQ(YDNotifications::UserNotificationCenter::current().delegate(), services->notifications);
    services->lifecycle->subject.send(YDLifecycle::AppLifecycleEvent::willEnterForeground);
    settle();
    EXPECT_EQ(notifications->registrations, 0) << "signed out: nothing to register for";

    signIn(accountA);
    EXPECT_EQ(services->push->session(), 1);
    EXPECT_TRUE(runtime::test::runUntil([&] { return notifications->registrations >= 1; }));
    EXPECT_EQ(notifications->registrations, 1);
    services->lifecycle->subject.send(YDLifecycle::AppLifecycleEvent::willEnterForeground);
    EXPECT_TRUE(runtime::test::runUntil([&] { return notifications->registrations >= 2; }));
    settle();
    EXPECT_EQ(notifications->registrations, 2);

    // Another account ends A's session before B's begins; signing out ends B's.
    signIn(accountB);
    EXPECT_EQ(services->push->session(), 2);
    signOut();
    EXPECT_FALSE(services->push->session());
    services->lifecycle->subject.send(YDLifecycle::AppLifecycleEvent::willEnterForeground);
    EXPECT_TRUE(runtime::test::runUntil([&] { return notifications->registrations >= 3; }));
    settle();
    EXPECT_EQ(notifications->registrations, 3);
}

TEST_F(AppServicesTest, FeedbackCarriesTheBuildAndTheMachineAsADirectDownloadFromADesktop)
{
    const FeedbackDevice device = AppScreens::feedbackDevice();
    using Feedback = PelloraAPIContract::Components::Schemas::BetaFeedback;
    EXPECT_FALSE(device.appVersion.isEmpty());
    EXPECT_EQ(device.buildNumber, PelloraCore::DeviceFacts::buildNumber());
    EXPECT_EQ(device.osVersion, PelloraCore::DeviceFacts::osVersion());
    EXPECT_EQ(device.platform, std::nullopt) << "the service's schema has no name for this platform";
    EXPECT_EQ(device.channel, Feedback::BuildChannelPayload::directDownload);
}

// What a run that was killed left of its own: the session folders its camera screens were
// filming into go at the next start (a replace's kept window stays, being another's);
// a deletion whose answer never came erases nothing then: its mark and the account's
// library stay until the service says whether the account stands.
TEST_F(AppServicesTest, AtStartWhatAKilledRunLeftGoes)
{
    const QString caches = QDir(root.path()).filePath(QStringLiteral("caches"));
    const auto place = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("take");
    };
    const QString edit = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString recorded = caches + QStringLiteral("/tmp/Record/session-1/take-01.mov");
    const QString replaced = caches + QStringLiteral("/tmp/Replace/") + edit + QStringLiteral("/Recordings/session-2/take-01.mov");
    const QString kept = caches + QStringLiteral("/tmp/Replace/") + edit + QStringLiteral("/Kept/window.mov");
    for (const QString& path : {recorded, replaced, kept})
        place(path);

    defaults->set(AskedDeletion::key, accountText(accountA));
    make();
    const QString library = QDir(YDSync::SyncDatabaseFiles::directory(services->librarySync->environment,
                                                                        services->librarySync->root))
                                .filePath(QStringLiteral("accounts/") + accountText(accountA).toLower());
    place(QDir(library).filePath(QStringLiteral("library.sqlite")));
    services->start();

    EXPECT_FALSE(QFileInfo::exists(QFileInfo(recorded).absolutePath()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(replaced).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(kept));
    // An erasing would have run by the end of the sync's teardown.
    runtime::test::runTask([session = services->librarySync->sync()] { return session->waitForTeardown(); });
    settle();
    EXPECT_EQ(services->askedDeletion->account(), accountText(accountA));
    EXPECT_TRUE(QFileInfo::exists(library));
}
