#include "PrivateKeyring.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace secrets::testing {

PrivateKeyring::~PrivateKeyring()
{
    if (bus_ && bus_->state() != QProcess::NotRunning) {
        bus_->terminate();
        if (!bus_->waitForFinished(5000))
            bus_->kill();
        bus_->waitForFinished(5000);
    }
}

bool PrivateKeyring::start()
{
    const QString busProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyringProgram = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (busProgram.isEmpty() || keyringProgram.isEmpty()) {
        why_ = QStringLiteral("dbus-daemon or gnome-keyring-daemon is not installed");
        return false;
    }
    if (!home_.isValid()) {
        why_ = QStringLiteral("no temporary folder");
        return false;
    }
    const QString runtimeDir = home_.filePath(QStringLiteral("run"));
    QDir().mkpath(runtimeDir);
    QFile::setPermissions(runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    bus_ = std::make_unique<QProcess>();
    bus_->setProgram(busProgram);
    bus_->setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    bus_->setProcessChannelMode(QProcess::SeparateChannels);
    bus_->start();
    if (!bus_->waitForStarted(5000)) {
        why_ = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    while (!bus_->canReadLine()) {
        if (!bus_->waitForReadyRead(5000)) {
            why_ = QStringLiteral("dbus-daemon printed no address: ") + QString::fromUtf8(bus_->readAllStandardError());
            return false;
        }
    }
    address_ = QString::fromUtf8(bus_->readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());

    QProcess keyring;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    keyring.setProcessEnvironment(environment);
    // --unlock reads the login keyring's password from standard input and makes the
    // keyring (an empty password makes none); --daemonize returns once the daemon is on
    // the bus.
    keyring.start(keyringProgram,
                  {QStringLiteral("--daemonize"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!keyring.waitForStarted(5000)) {
        why_ = QStringLiteral("gnome-keyring-daemon did not start");
        return false;
    }
    keyring.write("private-test-keyring");
    keyring.closeWriteChannel();
    if (!keyring.waitForFinished(15000) || keyring.exitCode() != 0) {
        why_ = QStringLiteral("gnome-keyring-daemon failed: ") + QString::fromUtf8(keyring.readAllStandardError());
        return false;
    }
    return true;
}

bool PrivateKeyring::lockDefaultCollection()
{
    QProcess send;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    send.setProcessEnvironment(environment);
    send.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                QStringLiteral("array:objpath:/org/freedesktop/secrets/aliases/default")});
    return send.waitForFinished(10000) && send.exitCode() == 0;
}

} // namespace secrets::testing
