// The real `pellora` process, offscreen, with its folders in a temporary place: what a
// launch shows with no service origin and with the stand-in, a second launch handing its
// link over, a refused stand-in origin, a clean end on TERM, and the stand-in service of
// `--stand-in` ending with the application while what it holds stays for the next one.

#include "Pellora/testing/AppStandIn.h"

#include "platform/runtime/testing/EventLoop.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>

#include <csignal>
#include <optional>

using namespace std::chrono_literals;

// Named: these test files share unity batches.
namespace launch_smoke {

namespace {

class LaunchSmokeTest : public ::testing::Test {
protected:
    QProcessEnvironment environment()
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* key : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "HOME"})
            environment.insert(QString::fromLatin1(key), home.filePath(QString::fromLatin1(key)));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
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
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(),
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

    // The running `pellora-stand-in` whose parent is `parent`, read from /proc.
    static std::optional<pid_t> standInChildOf(qint64 parent)
    {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number)
                continue;
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (!command.open(QIODevice::ReadOnly) || !command.readAll().contains("pellora-stand-in"))
                continue;
            if (parentOf(pid) == parent)
                return pid;
        }
        return std::nullopt;
    }
    // The parent from /proc/<pid>/stat (after the name in brackets), and whether the
    // process is still alive (a zombie is not).
    static std::optional<qint64> parentOf(pid_t pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[0] == "Z" || fields[0] == "X")
            return std::nullopt;
        return fields[1].toLongLong();
    }
    static bool alive(pid_t pid) { return parentOf(pid).has_value(); }

    QString standInProfile() const { return home.filePath(QStringLiteral("XDG_DATA_HOME/Pellora-stand-in")); }
    // Short names: the single instance's socket goes in it, and a socket's path has room
    // for 107 bytes only.
    QString runtimeFolder() const { return home.filePath(QStringLiteral("run")); }

    QTemporaryDir homeFolder{QDir::tempPath() + QStringLiteral("/launch-XXXXXX")};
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
    Pellora::testing::AppStandInWithAutoEdit service;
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

// A mistyped option ends the launch at once with status 2, a line that names it and the
// usage, before any window or instance; a link alone still starts the application.
TEST_F(LaunchSmokeTest, AnUnknownOptionIsRefusedWithTheUsage)
{
    auto app = launch({QStringLiteral("--standin")});
    ASSERT_TRUE(ends(*app));
    EXPECT_EQ(app->exitCode(), 2);
    const QString output = QString::fromLocal8Bit(app->readAll());
    EXPECT_TRUE(output.startsWith(QStringLiteral("pellora: unknown option --standin\nUsage: pellora [option] [link]\n")))
        << output.toStdString();
}

// The window shows while the stand-in service comes up, not after it; a link a second
// launch hands over meanwhile waits for the services.
TEST_F(LaunchSmokeTest, TheStandInLaunchShowsItsWindowBeforeTheServiceAnswers)
{
    auto app = launch({QStringLiteral("--stand-in")});
    QByteArray output;
    ASSERT_TRUE(sees(*app, output, "The window shows while the stand-in service starts")) << output.toStdString();
    auto second = launch({QStringLiteral("--stand-in"), QStringLiteral("vovuzu://edit/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b")});
    ASSERT_TRUE(ends(*second));
    EXPECT_EQ(second->exitCode(), 0) << second->readAll().toStdString();
    ASSERT_TRUE(sees(*app, output, "The window shows the signIn screen")) << output.toStdString();
    EXPECT_TRUE(sees(*app, output, "A link to edit is kept until the signed-in app opens it")) << output.toStdString();
    const qsizetype shown = output.indexOf("The window shows while the stand-in service starts");
    const qsizetype answered = output.indexOf("The stand-in service answers at http://127.0.0.1:");
    EXPECT_GE(shown, 0) << output.toStdString();
    EXPECT_GT(answered, shown) << output.toStdString();
    EXPECT_EQ(terminate(*app), 0) << output.toStdString();
}

// `--stand-in` starts the stand-in service as its child. The child ends when the
// application ends on TERM (having kept its state) and when the application is killed
// (its parent's death ends it); the next launch finds the state and keeps the profile,
// and a launch without state empties the profile as a new service knows no account.
TEST_F(LaunchSmokeTest, TheStandInServiceEndsWithTheApplicationAndWhatItHoldsStays)
{
    const QString marker = QDir(standInProfile()).filePath(QStringLiteral("library-marker"));
    const QString state = QDir(standInProfile()).filePath(QStringLiteral("Stand-in service/state.json"));
    std::optional<pid_t> child;
    {
        auto app = launch({QStringLiteral("--stand-in")});
        QByteArray output;
        ASSERT_TRUE(sees(*app, output, "The window shows the signIn screen")) << output.toStdString();
        ASSERT_TRUE(runtime::test::runUntil([&] { return (child = standInChildOf(app->processId())).has_value(); }, 10s));
        QDir().mkpath(standInProfile());
        QFile(marker).open(QIODevice::WriteOnly);
        EXPECT_EQ(terminate(*app), 0) << output.toStdString();
        EXPECT_TRUE(runtime::test::runUntil([&] { return !alive(*child); }, 15s)) << "the stand-in outlived a quit";
    }
    EXPECT_TRUE(QFileInfo::exists(state)) << "the stand-in kept nothing as it ended";
    {
        auto app = launch({QStringLiteral("--stand-in")});
        QByteArray output;
        ASSERT_TRUE(sees(*app, output, "The window shows the signIn screen")) << output.toStdString();
        EXPECT_TRUE(QFileInfo::exists(marker)) << "the profile was emptied though the stand-in came back on its state";
        ASSERT_TRUE(runtime::test::runUntil([&] { return (child = standInChildOf(app->processId())).has_value(); }, 10s));
        ::kill(pid_t(app->processId()), SIGKILL);
        EXPECT_TRUE(ends(*app));
        EXPECT_TRUE(runtime::test::runUntil([&] { return !alive(*child); }, 15s)) << "the stand-in outlived a killed application";
    }
    QDir(QFileInfo(state).path()).removeRecursively();
    {
        auto app = launch({QStringLiteral("--stand-in")});
        QByteArray output;
        ASSERT_TRUE(sees(*app, output, "The window shows the signIn screen")) << output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(marker)) << "a new stand-in met an old profile";
        EXPECT_EQ(terminate(*app), 0) << output.toStdString();
    }
}

} // namespace launch_smoke
