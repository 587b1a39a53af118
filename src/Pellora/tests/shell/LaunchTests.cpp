// The launch's plain decisions: the command line, the stand-in origin, the root screen
// of each session and onboarding state, the remote configuration's tier, device id and
// signed-in user, and the profile's private folders.

#include "Pellora/shell/AppRoot.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "Pellora/launch/PrivateFolders.h"
#include "Pellora/facts/gates/RemoteConfigUse.h"
#include "Pellora/tests/LibraryFixture.h"

#include "foundation/YDRemoteConfigInterface/testing/InMemoryRemoteConfigClient.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Pellora;
using PelloraCore::OnboardingStatus;
using PelloraCore::SessionState;
using Tier = YDRemoteConfigInterface::RemoteConfigEnvironmentTier;

TEST(LaunchOptionsTest, ReadsTheDemoFlagTheStandInAndLinks)
{
    const QString id = QStringLiteral("3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b");
    struct Case {
        QStringList arguments;
        LaunchOptions options;
    };
    const Case cases[] = {
        {{"pellora"}, {}},
        {{"pellora", "-PelloraDemo"}, {.isDemo = true}},
        {{"pellora", "--x", "-PelloraDemo"}, {.isDemo = true, .unknownOption = "--x"}},
        {{"pellora", "-PelloraDemoMode"}, {.unknownOption = "-PelloraDemoMode"}},
        {{"pellora", "PelloraDemo"}, {.handsNonLinks = true}},
        // The program's own name never counts.
        {{"-PelloraDemo"}, {}},
        {{"pellora", "--stand-in"}, {.standIn = true}},
        {{"pellora", "--stand-in-origin=http://127.0.0.1:4100"},
         {.standInOrigin = QUrl(QStringLiteral("http://127.0.0.1:4100"))}},
        {{"pellora", "--stand-in-origin=http://[::1]:4100/"}, {.standInOrigin = QUrl(QStringLiteral("http://[::1]:4100/"))}},
        {{"pellora", "--stand-in-origin=https://127.0.0.1:4100"}, {.badStandInOrigin = true}},
        {{"pellora", "--stand-in-origin=http://example.com"}, {.badStandInOrigin = true}},
        {{"pellora", "--stand-in-origin=http://10.0.0.5:80"}, {.badStandInOrigin = true}},
        {{"pellora", "--stand-in-origin=http://user@127.0.0.1:4100"}, {.badStandInOrigin = true}},
        {{"pellora", "--stand-in-origin=http://127.0.0.1:4100/api"}, {.badStandInOrigin = true}},
        {{"pellora", "--stand-in-origin=file:///tmp/x"}, {.badStandInOrigin = true}},
        {{"pellora", "vovuzu://edit/" + id}, {.urls = {QUrl("vovuzu://edit/" + id)}}},
        // A file or a bare path is no link, though something was handed.
        {{"pellora", "file:///etc/passwd", "/tmp/x.mov"}, {.handsNonLinks = true}},
        {{"pellora", "--help"}, {.help = true}},
        {{"pellora", "-h", "--stand-in"}, {.standIn = true, .help = true}},
        {{"pellora", "--version"}, {.version = true}},
        {{"pellora", "-v"}, {.version = true}},
        {{"pellora", "--helpme", "-version"}, {.unknownOption = "--helpme"}},
        // A typo is refused, the first of several named; the toolkit's own options, the
        // switches of a build with tests and links are not.
        {{"pellora", "--standin"}, {.unknownOption = "--standin"}},
        {{"pellora", "--stand-in", "-x", "--y"}, {.standIn = true, .unknownOption = "-x"}},
        {{"pellora", "-platform", "offscreen", "--style=fusion", "-reverse", "--stand-in"}, {.standIn = true}},
        {{"pellora", "--drive=/tmp/drive", "--camera=synthetic:/tmp/take.mov"}, {}},
        {{"pellora", "-style"}, {}},
        {{"pellora", "--stand-in", "vovuzu://edit/" + id}, {.standIn = true, .urls = {QUrl("vovuzu://edit/" + id)}}},
    };
    for (const auto& c : cases) {
        // Names the command line in a failure, since the rows have no title of their own.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(LaunchOptions::from(c.arguments), c.options);
    }
    EXPECT_EQ(LaunchFacts::profileName(LaunchOptions::from({"pellora"})), QStringLiteral("Pellora"));
    EXPECT_EQ(LaunchFacts::profileName(LaunchOptions::from({"pellora", "--stand-in"})), QStringLiteral("Pellora-stand-in"));
    EXPECT_EQ(LaunchFacts::profileName(LaunchOptions::from({"pellora", "--stand-in-origin=http://localhost:1"})),
              QStringLiteral("Pellora-stand-in"));
}

// A stand-in takes a new port at every launch: its library is kept under its scheme and
// host alone, so the next launch opens the same one; the service's own stays as written.
TEST(LaunchFactsTest, AStandInsLibraryIsKeptWithoutItsPort)
{
    const struct {
        QStringList arguments;
        const char* origin;
        const char* environment;
    } cases[] = {
        {{"pellora", "--stand-in"}, "http://127.0.0.1:41234", "http://127.0.0.1"},
        {{"pellora", "--stand-in"}, "http://127.0.0.1:50001", "http://127.0.0.1"},
        {{"pellora", "--stand-in-origin=http://127.0.0.1:4100"}, "http://127.0.0.1:4100/", "http://127.0.0.1"},
        {{"pellora", "--stand-in-origin=http://[::1]:4100"}, "http://[::1]:4100", "http://[::1]"},
        {{"pellora"}, "https://api.tovo.example", "https://api.tovo.example"},
        {{"pellora"}, "https://api.tovo.example:8443", "https://api.tovo.example:8443"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        EXPECT_EQ(LaunchFacts::libraryEnvironment(LaunchOptions::from(c.arguments), QUrl(QString::fromLatin1(c.origin))),
                  QString::fromLatin1(c.environment));
    }
}

TEST(LaunchFactsTest, HelpNamesTheUserOptionsAndTheLinksAndVersionTheBuild)
{
    // The domain passed in is the one the web links in the help are built on, as the expected
    // lines with tovo.example show.
    const QString help = LaunchFacts::helpText(QStringLiteral("tovo.example"));
    for (const char* shown : {"--stand-in", "--help", "--version", "vovuzu://edit/<edit id>",
                              "https://tovo.example/e/<edit id>", "https://tovo.example/r/<code>"})
        EXPECT_TRUE(help.contains(QLatin1String(shown))) << shown;
    // Switches of builds made for tests are not the user's.
    for (const char* hidden : {"--drive", "--camera", "--stand-in-origin", "-PelloraDemo"})
        EXPECT_FALSE(help.contains(QLatin1String(hidden))) << hidden;
    // Without a web domain no web link is offered.
    EXPECT_FALSE(LaunchFacts::helpText(QString()).contains(QLatin1String("https://")));
    // The text closes its own last line, so a shell's prompt starts on a new one.
    EXPECT_TRUE(help.endsWith(QLatin1Char('\n')));

    // Stands in for the application's settings: it knows two keys and answers nothing for others.
    // The short version "1.4" and the build "88" become "1.4 (88)" after the name.
    const auto settings = [](const QString& key) -> std::optional<QVariant> {
        if (key == QLatin1String("CFBundleShortVersionString"))
            return QVariant(QStringLiteral("1.4"));
        if (key == QLatin1String("CFBundleVersion"))
            return QVariant(QStringLiteral("88"));
        return std::nullopt;
    };
    EXPECT_EQ(LaunchFacts::versionText(settings), QStringLiteral("Tovo AI 1.4 (88)"));
}

TEST(LaunchFactsTest, TheTestHostIsSeenByItsKeyAlone)
{
    // A default-constructed QProcessEnvironment is empty and does not read the variables of the
    // running process, so the first check holds wherever the tests run.
    QProcessEnvironment environment;
    EXPECT_FALSE(LaunchFacts::isTestHost(environment));
    environment.insert(QStringLiteral("TOVO_TEST_HOST"), QString());
    EXPECT_TRUE(LaunchFacts::isTestHost(environment));
}

TEST(RootScreenTest, TheScreenFollowsTheSessionAndTheOnboardingStatus)
{
    const QString account = QStringLiteral("acc-1");
    struct Case {
        SessionState session;
        OnboardingStatus onboarding;
        RootScreen screen;
    };
    // The session is weighed first, and onboarding counts only for a signed-in account. While the
    // session is being restored the launch screen stays even if onboarding is done. A signed-in
    // account with unknown status also waits on the launch screen, so neither onboarding nor the
    // main screen flashes up before the answer is in. A missing first name still leads to
    // onboarding.
    const Case cases[] = {
        {SessionState::restoring(), OnboardingStatus::done(), RootScreen::launch()},
        {SessionState::restoring(), OnboardingStatus::needed(QStringLiteral("Ada")), RootScreen::launch()},
        {SessionState::signedOut(), OnboardingStatus::done(), RootScreen::signIn()},
        {SessionState::signedOut(), OnboardingStatus::unknown(), RootScreen::signIn()},
        {SessionState::signedIn(account), OnboardingStatus::unknown(), RootScreen::launch()},
        {SessionState::signedIn(account), OnboardingStatus::needed(std::nullopt), RootScreen::onboarding(std::nullopt)},
        {SessionState::signedIn(account), OnboardingStatus::needed(QStringLiteral("Ada")),
         RootScreen::onboarding(QStringLiteral("Ada"))},
        {SessionState::signedIn(account), OnboardingStatus::done(), RootScreen::main(account)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppRoot::chooseScreen(c.session, c.onboarding), c.screen);
    // Payloads count: another account or another first name is another screen.
    EXPECT_NE(RootScreen::main(QStringLiteral("a")), RootScreen::main(QStringLiteral("b")));
    // No name and a known name are different screens too, so a name that arrives later counts as a
    // change.
    EXPECT_NE(RootScreen::onboarding(std::nullopt), RootScreen::onboarding(QStringLiteral("Ada")));
}

TEST(RemoteConfigUseTest, TheTierComesFromTheEntriesAndASandboxReceipt)
{
    // The two addresses differ only in their last part, which is what tells a sandbox receipt from
    // a store one. The test makes neither file.
    const QUrl sandbox(QStringLiteral("file:///receipts/sandboxReceipt"));
    const QUrl store(QStringLiteral("file:///receipts/receipt"));
    struct Case {
        std::optional<QString> tier;
        std::optional<QString> sandboxTier;
        std::optional<QUrl> receipt;
        Tier expected;
    };
    // An explicit tier wins when it is spelled exactly. Otherwise a sandbox receipt gives the
    // sandbox tier, or staging if none is named, and anything else is production. "Production"
    // with a capital is not recognised, so that row falls through to its sandbox receipt and ends
    // as development; "Staging" without a receipt ends as production.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, Tier::production},
        {QStringLiteral("staging"), QStringLiteral("development"), sandbox, Tier::staging},
        {QStringLiteral("development"), std::nullopt, std::nullopt, Tier::development},
        {std::nullopt, std::nullopt, sandbox, Tier::staging},
        {std::nullopt, QStringLiteral("development"), sandbox, Tier::development},
        {QStringLiteral("Production"), QStringLiteral("development"), sandbox, Tier::development},
        {QStringLiteral("Staging"), std::nullopt, std::nullopt, Tier::production},
        {std::nullopt, QStringLiteral("development"), store, Tier::production},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseEnvironmentTier(c.tier, c.sandboxTier, c.receipt), c.expected);
}

TEST(RemoteConfigUseTest, TheStableDeviceIdIsKeptUpperCaseAndReplacedWhenDamaged)
{
    defaults::InMemoryStore defaults;
    // The store is empty, so this first read makes an id and writes it; the reads after it must
    // find the same one.
    const QUuid first = readStableDeviceId(defaults);
    EXPECT_EQ(defaults.value<QString>(kStableDeviceIdKey), first.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(readStableDeviceId(defaults), first);

    // An id stored in lower case is still the same id, since a QUuid compares by value. Reading it
    // also rewrites the stored text in upper case, so what is kept has one spelling.
    defaults.set(kStableDeviceIdKey, first.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(readStableDeviceId(defaults), first);
    EXPECT_EQ(defaults.value<QString>(kStableDeviceIdKey), first.toString(QUuid::WithoutBraces).toUpper());

    // Text that does not parse as an id cannot be kept, so the read answers with a newly made one.
    defaults.set(kStableDeviceIdKey, QStringLiteral("not an id"));
    EXPECT_NE(readStableDeviceId(defaults), first);
}

TEST(RemoteConfigUseTest, AnEmptyKeyLeavesEveryGateOff)
{
    auto defaults = std::make_shared<defaults::InMemoryStore>();
    auto client = makeRemoteConfigClient(
        [](const QString& key) -> std::optional<QVariant> {
            // Three spaces: a key made only of blanks counts as no key.
            if (key == QLatin1String("PelloraFlagKey"))
                return QVariant(QStringLiteral("   "));
            return std::nullopt;
        },
        defaults);
    // Starting without a usable key is allowed and has no effect: the state stays not started, and
    // the gates below answer false.
    client->start(QStringLiteral("someone"));
    EXPECT_FALSE(client->state().hasStarted);
    for (const auto& gate : Gates::catalogue())
        EXPECT_FALSE(client->boolValue(gate)) << gate.name.toStdString();
}

TEST(RemoteConfigUseTest, TheClientFollowsTheSignedInAccountLowerCased)
{
    auto client = std::make_shared<YDRemoteConfigInterface::InMemoryRemoteConfigClient>();
    auto sessions = std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedOut());
    std::vector<std::optional<QString>> users;
    // The returned subscription must stay in scope, or the sink would stop recording.
    auto recording = client->statePublisher().sink(
        [&](const YDRemoteConfigInterface::RemoteConfigClientState& state) { users.push_back(state.featureFlagUserId); });
    // Drops whatever arrived on subscribing, so the list holds only what the session changes
    // cause.
    users.clear();

    // Joins the two clients: it watches the sessions and passes the account on as the client's
    // user.
    auto user = std::make_shared<RemoteConfigUser>(client, sessions);
    user->start(); // signed out: started with none
    // Three changes are made before the loop turns and each one is still passed on in order, so
    // they are not folded into the last. "ABC-1" arrives as "abc-1", and signing out clears the
    // user. The list begins with "abc-1", so the start while signed out adds no entry.
    sessions->set(SessionState::signedIn(QStringLiteral("ABC-1")));
    sessions->set(SessionState::signedIn(QStringLiteral("Def-2")));
    sessions->set(SessionState::signedOut());
    runtime::test::drainEvents();
    EXPECT_EQ(users, (std::vector<std::optional<QString>>{QStringLiteral("abc-1"), QStringLiteral("def-2"), std::nullopt}));
    EXPECT_EQ(client->state().featureFlagUserId, std::nullopt);
}

// The profile's folders end up the user's only whatever they were, and the toolkit's own
// settings (the file dialog's recent folders) land in the profile's settings folder, in a
// file that is the user's only.
TEST(PrivateFoldersTest, TheProfilesFoldersAreTheUsersOnlyAndKeepTheToolkitsSettings)
{
    QTemporaryDir root;
    struct Case {
        const char* what;
        std::optional<QFile::Permissions> before; // none: missing
    };
    // 0755: others may list and enter the folder.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // 0700: only the owner may.
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const Case cases[] = {{"missing", std::nullopt}, {"left open by an earlier run", open}, {"already private", own}};
    QStringList folders;
    for (const Case& c : cases) {
        // The row's title doubles as the folder's name, and the parents do not exist yet either,
        // so the missing row needs its whole path made.
        const QString folder = QDir(root.path()).filePath(QStringLiteral("cache/Pellora-stand-in/") + c.what);
        if (c.before) {
            QDir().mkpath(folder);
            // The mode mkpath gives depends on the umask, so it is set outright to make the
            // starting state certain.
            QFile::setPermissions(folder, *c.before);
        }
        // Added in the order of the rows, because the loop below finds a folder's title by its
        // index.
        folders << folder;
    }
    Pellora::keepProfileFoldersPrivate(folders);
    for (int index = 0; index < folders.size(); ++index) {
        SCOPED_TRACE(cases[index].what);
        // Qt also reports what the current user may do, as separate flags. The mask drops those
        // and leaves the owner, group and other bits used here: a folder that began as 0755 must
        // read 0700.
        EXPECT_EQ(QFileInfo(folders[index]).permissions() & (own | open), own);
    }

    // The file dialog's settings (the user's footage folders) are written 0600, whether
    // the file is new or an earlier run left it at the umask's 0644.
    for (const bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen ? "left 0644 by an earlier run" : "new");
        // The two passes use different folders, so the file written in the first is not already
        // there in the second.
        const QString settings =
            QDir(root.path()).filePath(QStringLiteral("config/Pellora-stand-in-%1").arg(leftOpen ? "old" : "new"));
        // Makes the folder, which the file of an earlier run is then written into.
        Pellora::keepProfileFoldersPrivate({settings});
        const QString file = QDir(settings).filePath(QStringLiteral("QtProject.conf"));
        if (leftOpen) {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("[FileDialog]\nlastVisited=file:///home/me/Footage\n");
            earlier.close();
            // Set after the file is closed and independent of the umask, so the pass really starts
            // from 0644.
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        // Must come before the QSettings below is constructed, because an object takes its file's
        // path when it is made.
        Pellora::keepToolkitSettingsIn(settings);
        {
            // Opened by organization name alone, as the toolkit's settings are, which gives
            // QtProject.conf in the user's settings folder. The inner block matters: the
            // destructor writes pending changes to disk, so the checks after it see the finished
            // file.
            QSettings toolkit(QSettings::UserScope, QStringLiteral("QtProject"));
            EXPECT_EQ(toolkit.fileName(), file);
            if (leftOpen)
                EXPECT_EQ(toolkit.value("FileDialog/lastVisited").toString(), "file:///home/me/Footage");
            // A real change, so the file is written again; its mode has to hold after the
            // toolkit's own write and not just before it.
            toolkit.setValue("FileDialog/history", QStringList{"file:///home/me/Footage/Trip"});
        }
        EXPECT_EQ(QFileInfo(file).permissions() & (own | open), QFile::ReadOwner | QFile::WriteOwner);
        // Hidden files are listed as well, so a lock or temporary file left beside the settings
        // would show up.
        EXPECT_EQ(QDir(settings).entryList(QDir::Files | QDir::Hidden), QStringList{"QtProject.conf"});
    }
    // Back to the desktop's place for the rest of the program, without touching its file.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The path is shared by the whole process and the temporary folder is deleted as this test
    // ends, so a later QSettings would otherwise point into a folder that is gone. Setting the
    // path writes nothing.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, desktop);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, desktop);
}

