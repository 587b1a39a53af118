#pragma once
// A Secret Service of the test's own: a private D-Bus session bus (dbus-daemon, which
// starts no services of its own) with an unlocked GNOME Keyring on it, keeping its
// keyrings in a temporary home. The process's
// DBUS_SESSION_BUS_ADDRESS points at that bus from start() on, so start it before
// anything in the process touches D-Bus. Stopping the bus ends the keyring too.

#include <memory>

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace secrets::testing {

class PrivateKeyring {
public:
    ~PrivateKeyring();

    // False, with why() saying what failed, when the daemons cannot start here.
    bool start();
    const QString& why() const { return why_; }

    // Locks the keyring's default collection, as the desktop does when the screen locks.
    bool lockDefaultCollection();
    // Unlocks it again with the keyring's password, without a prompt (GNOME Keyring's own
    // interface for that).
    bool unlockDefaultCollection();

    // Stops the keyring daemon (SIGSTOP) so that it takes calls and never answers them, as
    // a hung daemon does, and lets it go on again; the bus itself keeps running.
    bool pauseKeyring();
    bool resumeKeyring();
    // Ends the keyring daemon and starts another on the same bus and keyring files, as a
    // desktop does when its daemon crashed or was started again.
    bool restartKeyring();

private:
    // Starts the keyring daemon on the bus and waits for its open login collection.
    bool startKeyring();
    // The process that owns the keyring's name on the bus, or 0.
    qint64 keyringOwner() const;

    // A short name: the keyring daemon's control socket lies below it, in a temporary
    // folder that may itself be deep.
    QTemporaryDir home_{QDir::tempPath() + QStringLiteral("/kr-XXXXXX")};
    std::unique_ptr<QProcess> bus_;
    QString address_;
    qint64 keyringProcess_ = 0;
    QString why_;
};

} // namespace secrets::testing
