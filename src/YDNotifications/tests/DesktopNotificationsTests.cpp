// The freedesktop notification service over D-Bus, against a notification server of the
// test's own on a private session bus: what a notification sends, and a click and a
// dismissal coming back.
#include "YDNotifications/DesktopNotifications.h"

#include "YDNotifications/testing/FakeNotificationServer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

using namespace YDNotifications;

namespace {

// A notification server of the test's own on a private session bus, and the client on it.
class FreedesktopNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.start()) << bus.why().toStdString();
        server = std::make_unique<YDNotifications::testing::FakeNotificationServer>();
        ASSERT_TRUE(server->isServing());
        static int connections = 0;
        connectionName = QStringLiteral("desktopTests%1").arg(++connections);
        desktop = freedesktopNotifications(
            QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), connectionName),
            {.appName = QStringLiteral("Tovo AI"), .appIcon = QStringLiteral("file:///opt/tovo/tovo-ai.png"),
             .desktopEntry = QStringLiteral("tovo-ai")});
    }

    secrets::testing::PrivateKeyring bus;
    std::unique_ptr<YDNotifications::testing::FakeNotificationServer> server;
    std::shared_ptr<DesktopNotifications> desktop;
    QString connectionName;

    // The unique name the application's connection has on the bus.
    QString applicationName() const { return QDBusConnection(connectionName).baseService(); }
};

TEST_F(FreedesktopNotifications, ANotificationWithAClickComesBackAsItsDefaultAction)
{
    std::vector<InvokedNotificationAction> invoked;
    std::vector<quint32> closed;
    auto invokedToken = desktop->invokedActions().sink([&](const InvokedNotificationAction& action) { invoked.push_back(action); });
    auto closedToken = desktop->closedNotifications().sink([&](quint32 id) { closed.push_back(id); });

    EXPECT_TRUE(runtime::test::runTask([&] { return desktop->isAvailable(); }));
    const auto plain = runtime::test::runTask([&] { return desktop->notify({.title = QStringLiteral("Plain")}); });
    const auto clickable = runtime::test::runTask([&] {
        return desktop->notify({.title = QStringLiteral("“Beach” is ready"), .body = QStringLiteral("Body"),
                                .playsDefaultSound = false, .clickLabel = QStringLiteral("Open")});
    });
    ASSERT_TRUE(plain && clickable);
    ASSERT_EQ(server->notified().size(), 2u);
    EXPECT_TRUE(server->notified()[0].actions.isEmpty()) << "no click without a label";
    const auto& shown = server->notified()[1];
    EXPECT_EQ(shown.id, *clickable);
    EXPECT_EQ(shown.summary, QStringLiteral("“Beach” is ready"));
    EXPECT_EQ(shown.body, QStringLiteral("Body"));
    EXPECT_EQ(shown.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
    EXPECT_TRUE(shown.hints.value(QStringLiteral("suppress-sound")).toBool());
    // Each names the application by its own name, icon and desktop entry, not the profile.
    for (const auto& sent : server->notified()) {
        EXPECT_EQ(sent.application, QStringLiteral("Tovo AI"));
        EXPECT_EQ(sent.icon, QStringLiteral("file:///opt/tovo/tovo-ai.png"));
        EXPECT_EQ(sent.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("tovo-ai"));
    }

    server->click(*clickable);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !invoked.empty() && !closed.empty(); }));
    EXPECT_EQ(invoked, (std::vector<InvokedNotificationAction>{{*clickable, QStringLiteral("default")}}));
    EXPECT_EQ(closed, std::vector<quint32>{*clickable});
}

// The texts are plain, so a name like "<b>Q&A</b>" shows as typed: a summary is never
// markup and goes as it is; a body is markup only to a server that says it reads body
// markup, and only there are "&", "<" and ">" escaped.
TEST_F(FreedesktopNotifications, TitlesGoAsTheyAreAndBodiesAreEscapedOnlyForAServerReadingMarkup)
{
    const struct {
        QString text;
        QString escaped;
    } texts[] = {
        {QStringLiteral("“<b>Q&A</b> with \"Tom\"” is ready"),
         QStringLiteral("“&lt;b&gt;Q&amp;A&lt;/b&gt; with \"Tom\"” is ready")},
        {QStringLiteral("<a href='https://example.com'>Open</a>"),
         QStringLiteral("&lt;a href='https://example.com'&gt;Open&lt;/a&gt;")},
        {QStringLiteral("Couldn’t cut it."), QStringLiteral("Couldn’t cut it.")},
    };
    const struct {
        const char* server;
        QStringList capabilities;
        bool readsMarkup;
    } servers[] = {
        {"plain bodies", {QStringLiteral("actions"), QStringLiteral("body")}, false},
        {"body markup", {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")}, true},
    };
    for (const auto& kind : servers) {
        server->capabilities = kind.capabilities;
        const std::size_t before = server->notified().size();
        for (const auto& c : texts)
            ASSERT_TRUE(runtime::test::runTask([&] { return desktop->notify({.title = c.text, .body = c.text}); }));
        ASSERT_EQ(server->notified().size(), before + std::size(texts));
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            const auto& sent = server->notified()[before + i];
            EXPECT_EQ(sent.summary, texts[i].text) << kind.server << ": " << texts[i].text.toStdString();
            EXPECT_EQ(sent.body, kind.readsMarkup ? texts[i].escaped : texts[i].text)
                << kind.server << ": " << texts[i].text.toStdString();
        }
    }
}

// Any peer on the bus can send a signal of the server's path and interface, to everyone
// or to the application alone; only the one that holds the server's name is heard. A
// forged click would open what the notification named, a forged close forget it.
TEST_F(FreedesktopNotifications, SignalsFromAnyOtherPeerAreIgnored)
{
    std::vector<InvokedNotificationAction> invoked;
    std::vector<quint32> closed;
    auto invokedToken = desktop->invokedActions().sink([&](const InvokedNotificationAction& action) { invoked.push_back(action); });
    auto closedToken = desktop->closedNotifications().sink([&](quint32 id) { closed.push_back(id); });
    const auto shown = runtime::test::runTask([&] { return desktop->notify({.title = QStringLiteral("Ready"), .clickLabel = QStringLiteral("Open")}); });
    ASSERT_TRUE(shown);
    QDBusConnection peer = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                         QStringLiteral("desktopTestsForger"));
    ASSERT_TRUE(peer.isConnected());
    ASSERT_EQ(server->notified().size(), 1u);

    const QString path = QStringLiteral("/org/freedesktop/Notifications");
    const QString interface = QStringLiteral("org.freedesktop.Notifications");
    for (const bool targeted : {false, true}) {
        const auto forged = [&](const QString& name, const QVariantList& arguments) {
            QDBusMessage message = targeted ? QDBusMessage::createTargetedSignal(applicationName(), path, interface, name)
                                            : QDBusMessage::createSignal(path, interface, name);
            message.setArguments(arguments);
            ASSERT_TRUE(peer.send(message));
        };
        forged(QStringLiteral("ActionInvoked"), {*shown, QStringLiteral("default")});
        forged(QStringLiteral("NotificationClosed"), {*shown, quint32(2)});
    }
    // The bus routes a peer's messages in the order it sent them: once it has answered
    // this call, the forged signals are on their way, ahead of the server's.
    ASSERT_TRUE(peer.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value());
    server->click(*shown + 1);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !closed.empty(); }));
    EXPECT_EQ(invoked, (std::vector<InvokedNotificationAction>{{*shown + 1, QStringLiteral("default")}}));
    EXPECT_EQ(closed, std::vector<quint32>{*shown + 1});
    QDBusConnection::disconnectFromBus(peer.name());
}

} // namespace
