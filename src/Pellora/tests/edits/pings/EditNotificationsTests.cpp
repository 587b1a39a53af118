// The ping for an awaited edit, through the freedesktop notification client to a
// notification server of the test's own on a private session bus: an edit that finishes
// or fails while awaited (seen being cut, or started here), the user's "no", the re-cut
// whose editor is open in front, a click opening the edit through the notification
// delegate, also one that comes before the server's answer to the notification (but not
// one for a notification this run never posted), and a name's markup and length.
#include "Pellora/edits/pings/PelloraEditNotifications.h"
#include "Pellora/desktop/notifications/NotificationIdentity.h"
#include "Pellora/desktop/notifications/PelloraNotificationDelegate.h"

#include "YDNotifications/testing/FakeNotificationServer.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/secrets/testing/PrivateKeyring.h"
#include "platform/ui/Window.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace std::chrono_literals;
using YDAutoEdits::Edit;
using YDAutoEdits::EditsState;
using YDAutoEdits::EditState;
using Status = YDNotifications::NotificationAuthorizationStatus;

// Named: these test files share unity batches.
namespace edit_notifications {

namespace {

Edit edit(const QString& id, const QString& name, EditState state,
          std::optional<PelloraCore::EditFailure> failure = std::nullopt)
{
    Edit made;
    made.id = id;
    made.name = name;
    made.state = state;
    made.failure = failure;
    return made;
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

int connections = 0;

class EditNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.start()) << bus.why().toStdString();
        server = std::make_unique<YDNotifications::testing::FakeNotificationServer>();
        ASSERT_TRUE(server->isServing());
        defaults->set(PelloraNotificationPermission::decisionKey, QStringLiteral("authorized"));
        delegate->setReceiver(PelloraNotificationDelegate::Receiver::opening([this](const PelloraPushDestination& to) {
            opened.push_back(to);
            return true;
        }));
        desktop = YDNotifications::freedesktopNotifications(QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("editPings%1").arg(++connections)));
        pings = PelloraEditNotifications::start({
            .edits = edits.publisher(),
            .permission = permission,
            .desktop = desktop,
            .delegate = delegate,
            .isInFront = [this] { return inFront; },
            .keepFollowing = [this](bool follow) { followed.push_back(follow); },
        });
    }

    // The edits as the library sync reports them now.
    void show(std::vector<Edit> processing, std::vector<Edit> projects = {})
    {
        EditsState state;
        state.processing = std::move(processing);
        state.projects = std::move(projects);
        edits.send(state);
    }
    // An awaited edit of its own that finishes: the pings go out in order, so once its ping
    // has come, everything asked before it has been decided. It comes last.
    void settle()
    {
        const QString id = newId();
        show({edit(id, QStringLiteral("Marker"), EditState::cutting)});
        show({}, {edit(id, QStringLiteral("Marker"), EditState::ready)});
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return !server->notified().empty() && server->notified().back().summary == QStringLiteral("“Marker” is ready"); },
            30s));
    }
    std::vector<QString> summaries(std::size_t from = 0) const
    {
        std::vector<QString> all;
        for (std::size_t n = from; n < server->notified().size(); ++n)
            all.push_back(server->notified()[n].summary);
        return all;
    }

    secrets::testing::PrivateKeyring bus;
    std::unique_ptr<YDNotifications::testing::FakeNotificationServer> server;
    std::shared_ptr<defaults::Store> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<PelloraNotificationPermission> permission = std::make_shared<PelloraNotificationPermission>(
        nullptr, true, defaults, [this]() -> runtime::Task<Status> {
            co_return PelloraNotificationPermission::decidedStatus(
                defaults->value<QString>(PelloraNotificationPermission::decisionKey), true);
        });
    std::shared_ptr<OpenRecuts> openRecuts = std::make_shared<OpenRecuts>();
    std::shared_ptr<PelloraNotificationDelegate> delegate = std::make_shared<PelloraNotificationDelegate>(openRecuts);
    // The pings' own connection: what reaches it has reached them.
    std::shared_ptr<YDNotifications::DesktopNotifications> desktop;
    runtime::CurrentValueSubject<EditsState> edits{EditsState{}};
    bool inFront = false;
    std::vector<PelloraPushDestination> opened;
    // What the edits' follower was told, in order.
    std::vector<bool> followed;
    std::shared_ptr<PelloraEditNotifications> pings;
};

TEST_F(EditNotificationsTest, AnAwaitedEditThatFinishesOrFailsPingsOnceWithItsName)
{
    const QString ready = newId(), failed = newId(), done = newId();
    // Ready before it was ever seen working: not awaited.
    show({edit(ready, QStringLiteral("Beach"), EditState::transcribing),
          edit(failed, QStringLiteral("Pier"), EditState::cutting)},
         {edit(done, QStringLiteral("Old one"), EditState::ready)});
    show({edit(failed, QStringLiteral("Pier"), EditState::failed, PelloraCore::EditFailure::noFootage)},
         {edit(ready, QStringLiteral("Beach"), EditState::ready), edit(done, QStringLiteral("Old one"), EditState::ready)});
    // The same state again pings nothing more.
    show({edit(failed, QStringLiteral("Pier"), EditState::failed, PelloraCore::EditFailure::noFootage)},
         {edit(ready, QStringLiteral("Beach"), EditState::ready)});
    settle();
    std::vector<QString> pinged = summaries();
    pinged.pop_back();
    std::sort(pinged.begin(), pinged.end());
    EXPECT_EQ(pinged, (std::vector<QString>{QStringLiteral("“Beach” is ready"), QStringLiteral("“Pier” couldn’t be cut.")}));
    for (const auto& shown : server->notified()) {
        EXPECT_EQ(shown.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")})) << shown.summary.toStdString();
        if (shown.summary.startsWith(QStringLiteral("“Pier”")))
            EXPECT_EQ(shown.body, QStringLiteral("Couldn’t cut: no speech found."));
    }
}

// A quick cut is ready by the library's first sight of it: the edits the user started are
// awaited all the same, whether they show before or after the start is told.
TEST_F(EditNotificationsTest, AStartedEditPingsThoughNeverSeenBeingCut)
{
    const QString before = newId(), after = newId();
    pings->await({before.toUpper()});
    show({}, {edit(before, QStringLiteral("Quick"), EditState::ready)});
    show({edit(after, QStringLiteral("Quicker"), EditState::failed)});
    pings->await({after});
    pings->await({after});
    settle();
    std::vector<QString> pinged = summaries();
    pinged.pop_back();
    std::sort(pinged.begin(), pinged.end());
    std::vector<QString> expected{QStringLiteral("“Quick” is ready"), QStringLiteral("“Quicker” couldn’t be cut.")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pinged, expected);
}

TEST_F(EditNotificationsTest, NoPingWithoutTheUsersYes)
{
    for (const std::optional<QString>& decision : {std::optional<QString>(QStringLiteral("denied")), std::optional<QString>()}) {
        if (decision)
            defaults->set(PelloraNotificationPermission::decisionKey, *decision);
        else
            defaults->remove(PelloraNotificationPermission::decisionKey);
        const QString id = newId();
        show({edit(id, QStringLiteral("Quiet"), EditState::cutting)});
        show({}, {edit(id, QStringLiteral("Quiet"), EditState::ready)});
        runtime::test::drainEvents(20);
    }
    defaults->set(PelloraNotificationPermission::decisionKey, QStringLiteral("authorized"));
    settle();
    EXPECT_EQ(summaries(), std::vector<QString>{QStringLiteral("“Marker” is ready")});
}

// The edits go on being followed with every window away exactly while an awaited edit is
// being cut and the user said yes: not once it is done, not without the yes, and not after
// notifications are turned off.
TEST_F(EditNotificationsTest, AnAwaitedCutIsFollowedWhileTheUserSaidYes)
{
    const QString first = newId(), second = newId();
    show({edit(first, QStringLiteral("Beach"), EditState::transcribing)});
    ASSERT_TRUE(runtime::test::runUntil([&] { return followed == std::vector<bool>{true}; }, 30s));
    show({edit(first, QStringLiteral("Beach"), EditState::cutting)});
    runtime::test::drainEvents(20);
    EXPECT_EQ(followed, std::vector<bool>{true}) << "told once while it is cut";
    show({}, {edit(first, QStringLiteral("Beach"), EditState::ready)});
    EXPECT_EQ(followed, (std::vector<bool>{true, false}));

    show({edit(second, QStringLiteral("Pier"), EditState::cutting)});
    ASSERT_TRUE(runtime::test::runUntil([&] { return followed.size() == 3; }, 30s));
    permission->turnOff();
    ASSERT_TRUE(runtime::test::runUntil([&] { return followed.size() == 4; }, 30s));
    EXPECT_EQ(followed, (std::vector<bool>{true, false, true, false}));

    // Without the yes, a new cut is not followed while away.
    show({}, {edit(second, QStringLiteral("Pier"), EditState::ready)});
    show({edit(newId(), QStringLiteral("Quiet"), EditState::cutting)});
    runtime::test::drainEvents(20);
    EXPECT_EQ(followed, (std::vector<bool>{true, false, true, false}));
}

TEST_F(EditNotificationsTest, InFrontTheReCutWhoseEditorIsOpenShowsNothing)
{
    const QString recut = newId(), other = newId(), behind = newId();
    openRecuts->editIds.insert(recut);
    openRecuts->editIds.insert(behind);
    inFront = true;
    show({edit(recut.toUpper(), QStringLiteral("Re-cut"), EditState::cutting),
          edit(other, QStringLiteral("Other"), EditState::cutting)});
    show({}, {edit(recut.toUpper(), QStringLiteral("Re-cut"), EditState::ready), edit(other, QStringLiteral("Other"), EditState::ready)});
    settle();
    EXPECT_EQ(summaries(), (std::vector<QString>{QStringLiteral("“Other” is ready"), QStringLiteral("“Marker” is ready")}));

    // The application behind other windows: the open editor is not in sight.
    inFront = false;
    const auto from = server->notified().size();
    show({edit(behind, QStringLiteral("Behind"), EditState::cutting)});
    show({}, {edit(behind, QStringLiteral("Behind"), EditState::ready)});
    ASSERT_TRUE(runtime::test::runUntil([&] { return server->notified().size() > from; }, 30s));
    EXPECT_EQ(summaries(from), std::vector<QString>{QStringLiteral("“Behind” is ready")});
}

TEST_F(EditNotificationsTest, AClickOpensTheEditThroughTheDelegate)
{
    const QString id = newId();
    show({edit(id, QStringLiteral("Beach"), EditState::cutting)});
    show({}, {edit(id, QStringLiteral("Beach"), EditState::ready)});
    ASSERT_TRUE(runtime::test::runUntil([&] { return !server->notified().empty(); }, 30s));
    server->click(server->notified().back().id);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !opened.empty(); }, 30s));
    EXPECT_EQ(opened, std::vector<PelloraPushDestination>{PelloraPushDestination::edit(id)});
    // Clicked once: a second signal for the same notification opens nothing more.
    server->click(server->notified().back().id);
    runtime::test::drainEvents(20);
    EXPECT_EQ(opened.size(), 1u);
}

// Only a notification this run posted opens anything: a click the server reports for an id
// before any of ours was asked for (another application's, an earlier run's) is not kept
// for the next ping that happens to get that id; a click on ours that comes before the
// server's answer still opens its edit.
TEST_F(EditNotificationsTest, AClickOpensOnlyANotificationThisRunPosted)
{
    const struct {
        const char* name;
        bool clickedBeforeAnyPing;
        bool clickedBeforeTheAnswer;
        bool opens;
    } cases[] = {
        {"a click for an id never posted", true, false, false},
        {"a click on ours before the server's answer", false, true, true},
    };
    // Watched on the pings' own connection, after them: once the click is seen here the pings
    // have been told of it too. Another client on the bus may see it first, while the pings'
    // connection still holds it, and a ping posted meanwhile would race it.
    std::vector<quint32> seen;
    const auto seeing = desktop->invokedActions().sink([&](const auto& action) { seen.push_back(action.id); });
    for (const auto& c : cases) {
        opened.clear();
        const auto next = quint32(server->notified().size() + 1);
        if (c.clickedBeforeAnyPing) {
            server->click(next);
            ASSERT_TRUE(runtime::test::runUntil([&] { return !seen.empty() && seen.back() == next; }, 30s)) << c.name;
            runtime::test::drainEvents(20);
        }
        server->clicksAtOnce = c.clickedBeforeTheAnswer;
        const QString id = newId();
        show({edit(id, QStringLiteral("Beach"), EditState::cutting)});
        show({}, {edit(id, QStringLiteral("Beach"), EditState::ready)});
        ASSERT_TRUE(runtime::test::runUntil([&] { return server->notified().size() >= next; }, 30s)) << c.name;
        EXPECT_EQ(server->notified().back().id, next) << c.name;
        server->clicksAtOnce = false;
        // The click goes round the bus on its own: a busy machine may bring it late.
        if (c.opens)
            runtime::test::runUntil([&] { return !opened.empty(); }, 30s);
        settle();
        EXPECT_EQ(opened, c.opens ? std::vector<PelloraPushDestination>{PelloraPushDestination::edit(id)}
                                  : std::vector<PelloraPushDestination>{})
            << c.name;
    }
}

// The name is the user's text as the service keeps it: the summary is plain text to the
// server, so markup in it goes as it is and is shown, not read; a name longer than the
// application gives names is cut there, with an ellipsis.
TEST_F(EditNotificationsTest, ANamesMarkupIsShownAndItsLengthBounded)
{
    const struct {
        const char* name;
        QString edit;
        QString summary;
    } cases[] = {
        {"markup", QStringLiteral("<b>Beach</b> & <i>co</i>"), QStringLiteral("“<b>Beach</b> & <i>co</i>” is ready")},
        {"the longest name the service keeps", QString(3200, QLatin1Char('a')),
         QStringLiteral("“") + QString(200, QLatin1Char('a')) + QStringLiteral("…” is ready")},
        {"a name just at the application's length", QString(200, QLatin1Char('b')),
         QStringLiteral("“") + QString(200, QLatin1Char('b')) + QStringLiteral("” is ready")},
    };
    for (const auto& c : cases) {
        const auto from = server->notified().size();
        const QString id = newId();
        show({edit(id, c.edit, EditState::cutting)});
        show({}, {edit(id, c.edit, EditState::ready)});
        ASSERT_TRUE(runtime::test::runUntil([&] { return server->notified().size() > from; }, 30s)) << c.name;
        EXPECT_EQ(server->notified().back().summary, c.summary) << c.name;
    }
}

// The notifications name the application, not the profile it runs (a stand-in run's is
// "Pellora-stand-in"), with the icon the build drew, wherever the program lies.
TEST(NotificationIdentity, NamesTheApplicationWithItsIconAndDesktopEntry)
{
    const QString profile = QCoreApplication::applicationName();
    const QString entry = QGuiApplication::desktopFileName();
    QCoreApplication::setApplicationName(QStringLiteral("Pellora-stand-in"));
    ui::setApplicationName(QStringLiteral("Tovo AI"), QStringLiteral(" — stand-in service"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tovo-ai"));
    QTemporaryDir root;
    const QString icon = QStringLiteral("hicolor/256x256/apps/tovo-ai.png");
    const auto place = [&](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    };
    place(root.filePath(QStringLiteral("build/apps/pellora/icons/") + icon));
    place(root.filePath(QStringLiteral("usr/share/icons/") + icon));
    QDir().mkpath(root.filePath(QStringLiteral("usr/bin")));
    QDir().mkpath(root.filePath(QStringLiteral("bare")));
    const struct {
        const char* name;
        QString program;
        QString icon;
    } cases[] = {
        {"a build tree", root.filePath(QStringLiteral("build/apps/pellora")),
         QUrl::fromLocalFile(root.filePath(QStringLiteral("build/apps/pellora/icons/") + icon)).toString()},
        {"an install", root.filePath(QStringLiteral("usr/bin")),
         QUrl::fromLocalFile(root.filePath(QStringLiteral("usr/share/icons/") + icon)).toString()},
        {"no icon drawn", root.filePath(QStringLiteral("bare")), QStringLiteral("tovo-ai")},
    };
    for (const auto& c : cases) {
        const YDNotifications::DesktopIdentity identity = notificationIdentity(c.program);
        EXPECT_EQ(identity.appName, QStringLiteral("Tovo AI")) << c.name;
        EXPECT_EQ(identity.appIcon, c.icon) << c.name;
        EXPECT_EQ(identity.desktopEntry, QStringLiteral("tovo-ai")) << c.name;
    }
    QCoreApplication::setApplicationName(profile);
    QGuiApplication::setDesktopFileName(entry);
}

} // namespace

} // namespace edit_notifications
