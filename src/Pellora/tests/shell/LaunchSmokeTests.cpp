// The real `pellora` process, offscreen, with its folders in a temporary place: what a
// launch shows with no service origin and with the stand-in, a second launch handing its
// link over, a refused stand-in origin, and a clean end on TERM.

#include "Pellora/testing/AppStandIn.h"

#include "platform/runtime/testing/EventLoop.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

class LaunchSmokeTest : public ::testing::Test {
protected:
    QProcessEnvironment environment()
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* key : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME"})
            environment.insert(QString::fromLatin1(key), home.filePath(QString::fromLatin1(key)));
        // No desktop keyring answers here: sessions live in memory.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        return environment;
    }

    std::unique_ptr<QProcess> launch(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        QDir().mkpath(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")));
        QFile::setPermissions(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process->start(QStringLiteral(PELLORA_EXECUTABLE), arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // Turns the loop (the stand-in answers on it) until the output holds `text`.
    bool sees(QProcess& process, QByteArray& output, const QByteArray& text, std::chrono::milliseconds wait = 60s)
    {
        return runtime::test::runUntil(
            [&] {
                process.waitForReadyRead(20);
                output += process.readAll();
                return output.contains(text) || process.state() == QProcess::NotRunning;
            },
            wait)
            && output.contains(text);
    }

    // waitForFinished answers false for a process that has already finished.
    static bool ends(QProcess& process)
    {
        return runtime::test::runUntil(
            [&] { return process.state() == QProcess::NotRunning || process.waitForFinished(20); }, 60s);
    }

    int terminate(QProcess& process)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        EXPECT_TRUE(ends(process));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }

    QTemporaryDir homeFolder;
    QDir home{homeFolder.path()};
};

} // namespace

TEST_F(LaunchSmokeTest, WithoutAnOriginTheWelcomeShowsAndEveryCallFailsAsOffline)
{
    auto app = launch({});
    QByteArray output;
    EXPECT_TRUE(sees(*app, output, "The window shows the signIn screen")) << output.toStdString();
    EXPECT_TRUE(output.contains("No API origin, so every call fails as offline")) << output.toStdString();
    EXPECT_EQ(terminate(*app), 0) << output.toStdString();
}

TEST_F(LaunchSmokeTest, TheStandInLaunchShowsTheWelcomeAndASecondLaunchHandsItsLinkOver)
{
    Pellora::testing::AppStandIn service;
    const QString origin = QStringLiteral("--stand-in-origin=") + service.origin().toString();
    auto app = launch({origin});
    QByteArray output;
    ASSERT_TRUE(sees(*app, output, "The window shows the signIn screen")) << output.toStdString();
    EXPECT_FALSE(output.contains("No API origin"));

    auto second = launch({origin, QStringLiteral("vovuzu://edit/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b")});
    ASSERT_TRUE(ends(*second));
    EXPECT_EQ(second->exitCode(), 0) << second->readAll().toStdString();
    EXPECT_TRUE(sees(*app, output, "A link to edit is kept until the signed-in app opens it")) << output.toStdString();
    EXPECT_EQ(terminate(*app), 0) << output.toStdString();
}

TEST_F(LaunchSmokeTest, AStandInOriginOffThisMachineIsRefused)
{
    auto app = launch({QStringLiteral("--stand-in-origin=http://example.com:80")});
    ASSERT_TRUE(ends(*app));
    EXPECT_EQ(app->exitCode(), 2);
}
