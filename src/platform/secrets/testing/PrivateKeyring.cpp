#include "platform/secrets/testing/PrivateKeyring.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gio/gio.h>

#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace secrets::testing {

namespace {

constexpr char keyringPassword[] = "private-test-keyring";

GDBusConnection* connectTo(const QString& address)
{
    return g_dbus_connection_new_for_address_sync(
        address.toUtf8().constData(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// Whether the daemon lists its login collection yet: it makes it a moment after it has
// taken its name on the bus, and a write before then finds no default collection.
bool hasLoginCollection(GDBusConnection* bus)
{
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.Secret.Service", "Collections"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!answer)
        return false;
    GVariant* collections = nullptr;
    g_variant_get(answer, "(v)", &collections);
    bool found = false;
    GVariantIter iterator;
    const char* path = nullptr;
    g_variant_iter_init(&iterator, collections);
    while (g_variant_iter_next(&iterator, "&o", &path))
        found = found || g_str_has_suffix(path, "/collection/login");
    g_variant_unref(collections);
    g_variant_unref(answer);
    return found;
}

// Whether the collection the default alias names is locked; none while there is no alias.
std::optional<bool> defaultCollectionLocked(GDBusConnection* bus)
{
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets/aliases/default", "org.freedesktop.DBus.Properties",
        "Get", g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!answer)
        return std::nullopt;
    GVariant* locked = nullptr;
    g_variant_get(answer, "(v)", &locked);
    const std::optional<bool> result =
        g_variant_is_of_type(locked, G_VARIANT_TYPE_BOOLEAN) ? std::optional<bool>(g_variant_get_boolean(locked)) : std::nullopt;
    g_variant_unref(locked);
    g_variant_unref(answer);
    return result;
}

GVariant* callService(GDBusConnection* bus, const char* interface, const char* method, GVariant* arguments)
{
    return g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", interface, method,
                                       arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
}

// The keyring's password as a secret of a plain session of this connection; none when
// no session opens.
GVariant* passwordSecret(GDBusConnection* bus)
{
    GVariant* opened = callService(bus, "org.freedesktop.Secret.Service", "OpenSession",
                                   g_variant_new("(sv)", "plain", g_variant_new_string("")));
    if (!opened)
        return nullptr;
    GVariant* output = nullptr;
    const char* session = nullptr;
    g_variant_get(opened, "(v&o)", &output, &session);
    GVariant* secret = g_variant_new(
        "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, keyringPassword, sizeof keyringPassword - 1, 1), "text/plain");
    g_variant_unref(output);
    g_variant_unref(opened);
    return secret;
}

// Makes the login collection and the default alias the way --unlock does, for when the
// daemon did not (it sometimes loses the password it was given).
bool makeLoginCollection(GDBusConnection* bus)
{
    GVariant* secret = passwordSecret(bus);
    if (!secret)
        return false;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label", g_variant_new_string("login"));
    GVariant* made = callService(bus, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                 "CreateWithMasterPassword", g_variant_new("(a{sv}@(oayays))", &properties, secret));
    if (!made)
        return false;
    const char* collection = nullptr;
    g_variant_get(made, "(&o)", &collection);
    GVariant* aliased =
        callService(bus, "org.freedesktop.Secret.Service", "SetAlias", g_variant_new("(so)", "default", collection));
    g_variant_unref(made);
    if (!aliased)
        return false;
    g_variant_unref(aliased);
    return true;
}

// Runs dbus-send on the private bus; its printed reply, or nothing when it fails.
std::optional<QByteArray> dbusSend(const QString& address, const QStringList& arguments)
{
    QProcess send;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    send.setProcessEnvironment(environment);
    send.start(QStringLiteral("dbus-send"), arguments);
    if (!send.waitForFinished(10000) || send.exitCode() != 0)
        return std::nullopt;
    return send.readAllStandardOutput();
}

} // namespace

PrivateKeyring::~PrivateKeyring()
{
    resumeKeyring();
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

    // The session bus's own configuration starts a keyring daemon of its own (D-Bus
    // activation, on the user's real home) for a call that comes before ours has taken its
    // name, which a loaded machine makes likely: that daemon's login keyring is the
    // user's, locked and shared by every run. This bus activates nothing.
    const QString busConfig = home_.filePath(QStringLiteral("bus.conf"));
    QFile config(busConfig);
    if (!config.open(QIODevice::WriteOnly)) {
        why_ = QStringLiteral("the bus's configuration cannot be written");
        return false;
    }
    // Its socket is abstract: no file outlives the bus, and no folder's depth can make
    // the name too long for a socket (107 bytes), as the tests' nested temporary folders
    // did. The name is this keyring's own; only this user may connect (EXTERNAL).
    config.write(QByteArray(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:abstract=@NAME@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)").replace("@NAME@", QByteArray("tovo-keyring-") + QByteArray::number(::getpid()) + '-'
                                          + QFile::encodeName(QFileInfo(home_.path()).fileName())));
    config.close();
    bus_ = std::make_unique<QProcess>();
    bus_->setProgram(busProgram);
    bus_->setArguments({QStringLiteral("--config-file=") + busConfig, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
    bus_->setProcessChannelMode(QProcess::SeparateChannels);
    // It ends with the test, killed or not (its keyring daemon ends with it).
    bus_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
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
    return startKeyring();
}

bool PrivateKeyring::startKeyring()
{
    const QString runtimeDir = home_.filePath(QStringLiteral("run"));
    const QString keyringProgram = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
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
    keyring.write(keyringPassword);
    keyring.closeWriteChannel();
    if (!keyring.waitForFinished(15000) || keyring.exitCode() != 0) {
        why_ = QStringLiteral("gnome-keyring-daemon failed: ") + QString::fromUtf8(keyring.readAllStandardError());
        return false;
    }
    // A loaded machine can take seconds over it: the collection is made here only when
    // the daemon has not made it by then.
    GDBusConnection* bus = connectTo(address_);
    bool ready = false;
    for (int attempt = 0; bus && !ready && attempt < 100; ++attempt) {
        ready = hasLoginCollection(bus);
        if (!ready)
            g_usleep(100 * 1000);
    }
    if (bus && !ready)
        ready = makeLoginCollection(bus) && hasLoginCollection(bus);
    if (bus)
        g_object_unref(bus);
    if (!ready) {
        why_ = QStringLiteral("gnome-keyring-daemon made no login collection");
        return false;
    }
    // Open, as a fresh login keyring is: a locked one is not the daemon's own.
    bus = connectTo(address_);
    const std::optional<bool> locked = bus ? defaultCollectionLocked(bus) : std::nullopt;
    if (bus)
        g_object_unref(bus);
    if (locked != false)
        why_ = QStringLiteral("the keyring's default collection is locked or missing");
    return locked == false;
}

bool PrivateKeyring::lockDefaultCollection()
{
    return dbusSend(address_, {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                               QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                               QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                               QStringLiteral("array:objpath:/org/freedesktop/secrets/aliases/default")})
        .has_value();
}

bool PrivateKeyring::unlockDefaultCollection()
{
    GDBusConnection* bus = connectTo(address_);
    if (!bus)
        return false;
    bool unlocked = false;
    GVariant* alias = callService(bus, "org.freedesktop.Secret.Service", "ReadAlias", g_variant_new("(s)", "default"));
    GVariant* secret = alias ? passwordSecret(bus) : nullptr;
    if (secret) {
        const char* collection = nullptr;
        g_variant_get(alias, "(&o)", &collection);
        if (GVariant* done = callService(bus, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                                         "UnlockWithMasterPassword", g_variant_new("(o@(oayays))", collection, secret))) {
            unlocked = true;
            g_variant_unref(done);
        }
    }
    if (alias)
        g_variant_unref(alias);
    g_object_unref(bus);
    return unlocked;
}

qint64 PrivateKeyring::keyringOwner() const
{
    // The daemon forked away from us: ask the bus which process owns the name.
    const std::optional<QByteArray> reply =
        dbusSend(address_, {QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
                            QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                            QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                            QStringLiteral("string:org.freedesktop.secrets")});
    if (!reply)
        return 0;
    // "   uint32 1234"
    const auto words = QString::fromUtf8(*reply).split(u' ', Qt::SkipEmptyParts);
    const qint64 process = words.isEmpty() ? 0 : words.last().toLongLong();
    return process > 0 ? process : 0;
}

bool PrivateKeyring::pauseKeyring()
{
    if (keyringProcess_ == 0)
        keyringProcess_ = keyringOwner();
    return keyringProcess_ > 0 && ::kill(static_cast<pid_t>(keyringProcess_), SIGSTOP) == 0;
}

bool PrivateKeyring::resumeKeyring()
{
    return keyringProcess_ > 0 && ::kill(static_cast<pid_t>(keyringProcess_), SIGCONT) == 0;
}

bool PrivateKeyring::restartKeyring()
{
    const qint64 process = keyringProcess_ > 0 ? keyringProcess_ : keyringOwner();
    if (process <= 0)
        return false;
    ::kill(static_cast<pid_t>(process), SIGCONT);
    if (::kill(static_cast<pid_t>(process), SIGTERM) != 0)
        return false;
    keyringProcess_ = 0;
    // The name leaves the bus with the daemon; only then can the next one take it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (keyringOwner() == 0)
            return startKeyring();
        g_usleep(100 * 1000);
    }
    return false;
}

} // namespace secrets::testing
