// One application per user and profile: the second launch hands its arguments over and
// ends; locks and sockets left by a killed process are taken back.

#include "Pellora/shell/SingleInstance.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/EventLoop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <future>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace std::chrono_literals;

TEST(SingleInstanceTest, TheSecondLaunchForwardsItsArgumentsAndTheFirstReceivesThem)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), QStringLiteral("Pellora"));
    ASSERT_EQ(first.claim({QStringLiteral("pellora")}), SingleInstance::Role::primary);
    EXPECT_EQ(QFileInfo(first.socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFile::Permissions());
    std::vector<QStringList> received;
    first.onArguments = [&](const QStringList& arguments) { received.push_back(arguments); };

    // The second one blocks while it sends; the first answers on its own loop.
    auto second = std::async(std::launch::async, [&] {
        SingleInstance later(folder.path(), QStringLiteral("Pellora"));
        return later.claim({QStringLiteral("pellora"), QStringLiteral("vovuzu://edit/x")});
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return second.wait_for(0s) == std::future_status::ready && !received.empty(); }));
    EXPECT_EQ(second.get(), SingleInstance::Role::forwarded);
    EXPECT_EQ(received, (std::vector<QStringList>{{QStringLiteral("pellora"), QStringLiteral("vovuzu://edit/x")}}));

    // Another profile is another instance.
    SingleInstance standIn(folder.path(), QStringLiteral("Pellora-stand-in"));
    EXPECT_EQ(standIn.claim({QStringLiteral("pellora")}), SingleInstance::Role::primary);
}

TEST(SingleInstanceTest, TooMuchFromAnotherProcessIsDroppedWhole)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), QStringLiteral("Pellora"));
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    int deliveries = 0;
    first.onArguments = [&](const QStringList&) { ++deliveries; };

    auto flood = std::async(std::launch::async, [&] {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        if (!socket.waitForConnected(2000))
            return false;
        socket.write(QByteArray(SingleInstance::maximumBytes + 10, 'a'));
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
        return true;
    });
    auto many = std::async(std::launch::async, [&] {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        if (!socket.waitForConnected(2000))
            return false;
        QByteArray lines;
        for (int index = 0; index <= SingleInstance::maximumArguments; ++index)
            lines += "x\n";
        socket.write(lines);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
        return true;
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return flood.wait_for(0s) == std::future_status::ready && many.wait_for(0s) == std::future_status::ready; }));
    runtime::test::drainEvents(10);
    EXPECT_TRUE(flood.get());
    EXPECT_TRUE(many.get());
    EXPECT_EQ(deliveries, 0);
}

// A line that holds no text once read (empty, or a byte order mark alone, which reading
// the UTF-8 drops) is no argument, as a launch never hands one over.
TEST(SingleInstanceTest, LinesWithoutTextAreNoArguments)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), QStringLiteral("Pellora"));
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    std::vector<QStringList> received;
    first.onArguments = [&](const QStringList& arguments) { received.push_back(arguments); };

    auto sent = std::async(std::launch::async, [&] {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        if (!socket.waitForConnected(2000))
            return false;
        socket.write("pellora\n\xef\xbb\xbf\n\nvovuzu://edit/x\n");
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
        return true;
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return sent.wait_for(0s) == std::future_status::ready && !received.empty(); }));
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(received, (std::vector<QStringList>{{QStringLiteral("pellora"), QStringLiteral("vovuzu://edit/x")}}));
}

// A lock nobody holds any more, with the socket beside it, is taken back at once, whatever
// the lock file says: the next launch neither waits on it nor says another one is starting.
TEST(SingleInstanceTest, ALockAndSocketLeftByAKilledProcessAreReclaimedAtOnce)
{
    // A process that held the lock and died: its id names no running process.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const struct {
        const char* what;
        QByteArray lock;
        int ageSeconds;
        SingleInstance::Role role;
    } cases[] = {
        {"a dead process's id", QByteArray::number(deadPid) + "\npellora\n" + host + "\n", 0, SingleInstance::Role::primary},
        // The id was taken over by a running process of the same name, or the holder died
        // and was not reaped yet: only the lock's own flock tells it is gone.
        {"a running process's id",
         QByteArray::number(QCoreApplication::applicationPid()) + "\n"
             + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\n" + host + "\n",
         0, SingleInstance::Role::primary},
        // Killed between making the file and writing its id.
        {"nothing, made a while ago", {}, 30, SingleInstance::Role::primary},
        // A launch that is between making the file and locking it is not pushed aside.
        {"nothing, made just now", {}, 0, SingleInstance::Role::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        SingleInstance probe(folder.path(), QStringLiteral("Pellora"));
        {
            QFile lock(probe.lockPath());
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(c.lock);
        }
        if (c.ageSeconds > 0) {
            const QDateTime then = QDateTime::currentDateTimeUtc().addSecs(-c.ageSeconds);
            QFile lock(probe.lockPath());
            ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
            ASSERT_TRUE(lock.setFileTime(then, QFileDevice::FileModificationTime));
        }
        {
            QFile socket(probe.socketPath());
            ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(probe.claim({}, 0ms), c.role);
    }
}

// Arguments the running instance would drop whole (a 100 KB link, too many lines) are not
// handed over at all: the launch says why they were refused, never that the running one
// did not answer.
TEST(SingleInstanceTest, ArgumentsTheRunningOneWouldDropAreRefusedAtOnce)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path(), QStringLiteral("Pellora"));
    ASSERT_EQ(first.claim({QStringLiteral("pellora")}), SingleInstance::Role::primary);
    int deliveries = 0;
    first.onArguments = [&](const QStringList&) { ++deliveries; };
    QStringList many{QStringLiteral("pellora")};
    for (qsizetype index = 0; index < SingleInstance::maximumArguments; ++index)
        many << QStringLiteral("x");
    const struct {
        const char* what;
        QStringList arguments;
        QString says;
    } cases[] = {
        {"a 100 KB link",
         {QStringLiteral("pellora"), QStringLiteral("vovuzu://edit/") + QString(100 * 1024, u'a')},
         QStringLiteral("pellora: the link was refused: it is longer than Tovo AI takes.")},
        {"too many arguments", many,
         QStringLiteral("pellora: the arguments were refused: a running Tovo AI takes at most 63 at a time.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SingleInstance later(folder.path(), QStringLiteral("Pellora"));
        EXPECT_EQ(later.claim(c.arguments, 0ms), SingleInstance::Role::refused);
        EXPECT_EQ(SingleInstance::refusalText(c.arguments), c.says);
    }
    runtime::test::drainEvents(5);
    EXPECT_EQ(deliveries, 0);
}

// A peer that connects and never hangs up is dropped once its patience is over, with
// what it sent (a launch writes and hangs up at once); one within its patience is not.
TEST(SingleInstanceTest, APeerThatStaysConnectedIsDroppedAfterItsPatience)
{
    QTemporaryDir folder;
    auto clock = std::make_shared<runtime::ManualClock>();
    SingleInstance first(folder.path(), QStringLiteral("Pellora"), clock);
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    int deliveries = 0;
    first.onArguments = [&](const QStringList&) { ++deliveries; };
    for (const QByteArray& sent : {QByteArray(), QByteArray("pellora\nvovuzu://edit/x")}) {
        SCOPED_TRACE(sent.toStdString());
        QLocalSocket idle;
        idle.connectToServer(first.socketPath());
        ASSERT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() == 1; })) << "the peer is not taken";
        idle.write(sent);
        idle.flush();
        runtime::test::drainEvents(5);
        clock->advance(SingleInstance::peerPatience - 1ms);
        runtime::test::drainEvents(5);
        EXPECT_EQ(idle.state(), QLocalSocket::ConnectedState);
        clock->advance(1ms);
        ASSERT_TRUE(runtime::test::runUntil([&] { return idle.state() == QLocalSocket::UnconnectedState; }))
            << "the idle peer is still connected";
    }
    EXPECT_EQ(deliveries, 0);
}

// However many peers connect and wait, at most `maximumPeers` are held, the oldest given
// up first, and a launch that hands its arguments over is still served.
TEST(SingleInstanceTest, PeersAreBoundedAndALaunchIsStillServed)
{
    QTemporaryDir folder;
    auto clock = std::make_shared<runtime::ManualClock>();
    SingleInstance first(folder.path(), QStringLiteral("Pellora"), clock);
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    std::vector<QStringList> received;
    first.onArguments = [&](const QStringList& arguments) { received.push_back(arguments); };
    constexpr std::size_t extra = 8;
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (std::size_t index = 0; index < SingleInstance::maximumPeers + extra; ++index) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(first.socketPath());
        ASSERT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() == index + 1; })) << index;
    }
    const auto connected = [&] {
        std::vector<bool> states;
        for (const auto& socket : idle)
            states.push_back(socket->state() == QLocalSocket::ConnectedState);
        return states;
    };
    std::vector<bool> expected(idle.size(), true);
    std::fill(expected.begin(), expected.begin() + extra, false);
    ASSERT_TRUE(runtime::test::runUntil([&] { return connected() == expected; }));

    auto later = std::async(std::launch::async, [&] {
        SingleInstance launch(folder.path(), QStringLiteral("Pellora"));
        return launch.claim({QStringLiteral("pellora"), QStringLiteral("vovuzu://edit/x")});
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return later.wait_for(0s) == std::future_status::ready && !received.empty(); }));
    EXPECT_EQ(later.get(), SingleInstance::Role::forwarded);
    EXPECT_EQ(received, (std::vector<QStringList>{{QStringLiteral("pellora"), QStringLiteral("vovuzu://edit/x")}}));
    // The launch took the place of the oldest one left.
    expected[extra] = false;
    ASSERT_TRUE(runtime::test::runUntil([&] { return connected() == expected; }));
}

// A runtime folder so deep that no socket fits beside the lock (a socket's path is at most
// 107 bytes): the first launch still starts, as the only one, and a later launch is not
// taken for it but is told that the first did not answer.
TEST(SingleInstanceTest, WithNoRoomForTheSocketTheFirstLaunchStillStartsAlone)
{
    QTemporaryDir base;
    const QString folder = base.filePath(QString(120 - base.path().size(), u'r'));
    SingleInstance first(folder, QStringLiteral("Pellora-stand-in"));
    ASSERT_GT(QFile::encodeName(first.socketPath()).size(), 107);
    EXPECT_EQ(first.claim({QStringLiteral("pellora")}), SingleInstance::Role::primary);
    EXPECT_FALSE(QFileInfo::exists(first.socketPath()));

    SingleInstance later(folder, QStringLiteral("Pellora-stand-in"));
    EXPECT_EQ(later.claim({QStringLiteral("pellora"), QStringLiteral("vovuzu://edit/x")}, 200ms), SingleInstance::Role::failed);
}
