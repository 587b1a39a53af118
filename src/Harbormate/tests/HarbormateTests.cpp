#include "Harbormate/HarbormatePlugin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QPluginLoader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <mutex>

namespace {

TEST(Harbormate, theBuiltLibraryLoadsAndHasNoUpdater)
{
    QPluginLoader loader(QStringLiteral(HARBORMATE_LIBRARY));
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    EXPECT_EQ(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral("VovuZUHarbormatePlugin"));
    auto* plugin = qobject_cast<HarbormatePlugin*>(loader.instance());
    ASSERT_NE(plugin, nullptr);
    EXPECT_FALSE(plugin->canCheckForUpdates());
    QString error;
    EXPECT_FALSE(plugin->startUpdater(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("no updater"))) << error.toStdString();
    EXPECT_FALSE(plugin->startUpdater(nullptr));
    plugin->checkForUpdates(); // does nothing, and never fails
    EXPECT_FALSE(plugin->canCheckForUpdates());
    EXPECT_TRUE(loader.unload());
}

TEST(Harbormate, theAutomaticCheckSettingSurvivesARestart)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    {
        QPluginLoader loader(QStringLiteral(HARBORMATE_LIBRARY));
        auto* plugin = qobject_cast<HarbormatePlugin*>(loader.instance());
        ASSERT_NE(plugin, nullptr);
        plugin->setAutomaticallyChecksForUpdates(false);
        EXPECT_FALSE(plugin->automaticallyChecksForUpdates());
        plugin->setAutomaticallyChecksForUpdates(true);
        EXPECT_TRUE(plugin->automaticallyChecksForUpdates());
        EXPECT_FALSE(plugin->canCheckForUpdates()) << "the setting acts on nothing";
        // Unloading ends the instance and everything the library held.
        ASSERT_TRUE(loader.unload());
    }
    QPluginLoader again(QStringLiteral(HARBORMATE_LIBRARY));
    auto* plugin = qobject_cast<HarbormatePlugin*>(again.instance());
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->automaticallyChecksForUpdates());
    bool inItsOwnSuite = false;
    QDirIterator files(config.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        inItsOwnSuite = inItsOwnSuite || QFileInfo(files.next()).fileName() == QStringLiteral("Harbormate.json");
    EXPECT_TRUE(inItsOwnSuite);
    plugin->setAutomaticallyChecksForUpdates(false);
    qunsetenv("XDG_CONFIG_HOME");
}

// The desktop's file manager as the test plays it, answering on its own thread while
// the caller blocks on the call.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    std::mutex mutex;
    std::vector<QStringList> calls;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&)
    {
        const std::lock_guard lock(mutex);
        calls.push_back(uris);
    }
};

TEST(Harbormate, revealedFilesReachTheFileManagerAsOneCall)
{
    const QString busProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (busProgram.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    // An abstract socket: the session configuration's own listens in /tmp, and the file it
    // makes there outlives the bus this test ends.
    const QString listen = QStringLiteral("--address=unix:abstract=harbormate-test-%1-%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QUuid::createUuid().toString(QUuid::Id128));
    bus.start(busProgram, {QStringLiteral("--session"), listen, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    while (!bus.canReadLine())
        ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    QThread thread;
    thread.start();
    FakeFileManager manager;
    manager.moveToThread(&thread);
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("file-manager"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("Intro.mp4"));
    const QString second = folder.filePath(QStringLiteral("Outro take.mp4"));
    QPluginLoader loader(QStringLiteral(HARBORMATE_LIBRARY));
    auto* plugin = qobject_cast<HarbormatePlugin*>(loader.instance());
    ASSERT_NE(plugin, nullptr);
    plugin->showInFinder({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});

    {
        const std::lock_guard lock(manager.mutex);
        ASSERT_EQ(manager.calls.size(), 1u);
        EXPECT_EQ(manager.calls[0], (QStringList{QUrl::fromLocalFile(first).toString(QUrl::FullyEncoded),
                                                 QUrl::fromLocalFile(second).toString(QUrl::FullyEncoded)}));
    }
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
    QThread* home = QThread::currentThread();
    QMetaObject::invokeMethod(&manager, [&] { manager.moveToThread(home); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    bus.kill();
    bus.waitForFinished();
}

} // namespace

#include "HarbormateTests.moc"
