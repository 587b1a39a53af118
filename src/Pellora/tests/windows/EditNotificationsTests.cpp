// The ping for an awaited edit, through the freedesktop notification client to a
// notification server of the test's own on a private session bus: an edit that finishes
// or fails while awaited (seen being cut, or started here), the user's "no", the re-cut
// whose editor is open in front, and a click opening the edit through the notification
// delegate, also one that comes before the server's answer to the notification.
#include "Pellora/windows/PelloraEditNotifications.h"
#include "Pellora/desktop/PelloraNotificationDelegate.h"

#include "YDNotifications/testing/FakeNotificationServer.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QDBusConnection>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace std::chrono_literals;
using YDAutoEdits::Edit;
using YDAutoEdits::EditsState;
using YDAutoEdits::EditState;
using Status = YDNotifications::NotificationAuthorizationStatus;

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
        pings = PelloraEditNotifications::start({
            .edits = edits.publisher(),
            .permission = permission,
            .desktop = YDNotifications::freedesktopNotifications(
                QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                              QStringLiteral("editPings%1").arg(++connections))),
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

} // namespace
