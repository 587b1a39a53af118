#include "platform/ui/desktop/DesktopSettings.h"

#include "platform/runtime/Logger.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/desktop/DesktopPortalSignals.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <atomic>
#include <utility>

namespace ui {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
// A portal started on the first call (D-Bus activation) may take a few seconds on a
// loaded login; the call never holds the main thread meanwhile.
constexpr int kCallTimeoutMs = 10'000;
// Entries of the answer looked at: the namespaces asked for hold a few hundred keys at
// most (GNOME's interface schema about sixty).
constexpr int kMostEntries = 4096;

const runtime::Logger& log()
{
    static const runtime::Logger logger(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("appearance"));
    return logger;
}

// Takes the keys of a ReadAll answer (a{sa{sv}}) into `values`; false when the answer is
// not of that shape.
bool takeAnswer(const QDBusMessage& answer, DesktopValues& values)
{
    const QVariant first = answer.arguments().value(0);
    if (first.metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    const QDBusArgument all = qvariant_cast<QDBusArgument>(first);
    if (all.currentSignature() != QLatin1String("a{sa{sv}}"))
        return false;
    int looked = 0;
    all.beginMap();
    while (!all.atEnd()) {
        QString space;
        all.beginMapEntry();
        all >> space;
        all.beginMap();
        while (!all.atEnd()) {
            if (++looked > kMostEntries)
                return true;
            QString key;
            QDBusVariant value;
            all.beginMapEntry();
            all >> key >> value;
            all.endMapEntry();
            values.take(space, key, plainDesktopValue(QVariant::fromValue(value)));
        }
        all.endMap();
        all.endMapEntry();
    }
    all.endMap();
    return true;
}

} // namespace

struct DesktopSettings::Private {
    Private(QDBusConnection connection, QString ownConnection, std::shared_ptr<SettingsStore> into)
        : bus(std::move(connection)), ownName(std::move(ownConnection)), store(std::move(into))
    {
    }

    ~Private()
    {
        reading.reset();
        if (bus.isConnected())
            bus.disconnect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), &receiver,
                           SLOT(settingChanged(QString, QString, QDBusVariant)));
        if (!ownName.isEmpty())
            QDBusConnection::disconnectFromBus(ownName);
    }

    void start()
    {
        if (!bus.isConnected()) {
            giveUp(QStringLiteral("no session bus"));
            return;
        }
        receiver.changed = [this](const QString& space, const QString& key, const QDBusVariant& value) {
            changed(space, key, value);
        };
        // Before the read, so that no change between its answer and now is missed; the
        // bus keeps the portal's answer and signals in the order it sent them.
        // QtDBus finds the slot's argument types by name: the variant's must be known
        // before the first connection (nothing else in a process may have used it yet).
        qRegisterMetaType<QDBusVariant>();
        if (!bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), &receiver,
                         SLOT(settingChanged(QString, QString, QDBusVariant))))
            log().error("The desktop portal's changes cannot be followed; its first answer still applies");
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ReadAll"));
        call << DesktopValues::namespaces();
        reading = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, kCallTimeoutMs));
        QObject::connect(reading.get(), &QDBusPendingCallWatcher::finished, reading.get(),
                         [this](QDBusPendingCallWatcher* finished) { answered(finished->reply()); });
    }

    void answered(const QDBusMessage& answer)
    {
        if (answer.type() != QDBusMessage::ReplyMessage) {
            giveUp(answer.errorName());
            return;
        }
        if (!takeAnswer(answer, values)) {
            giveUp(QStringLiteral("an answer of another shape"));
            return;
        }
        state = State::following;
        apply();
    }

    void changed(const QString& space, const QString& key, const QDBusVariant& value)
    {
        if (!values.take(space, key, plainDesktopValue(QVariant::fromValue(value))))
            return;
        // A portal that comes up after a failed read speaks through its changes.
        if (state == State::unavailable)
            state = State::following;
        // Until the read answers, the answer brings this change too.
        if (state == State::following)
            apply();
    }

    void apply() { store->update(values.applied(store->current())); }

    void giveUp(const QString& why)
    {
        state = State::unavailable;
        static std::atomic<bool> told = false;
        if (!told.exchange(true))
            log().info("No desktop portal answered ({}); dark mode, contrast, Reduce Motion and text size keep their "
                       "defaults",
                       runtime::pub(why));
    }

    QDBusConnection bus;
    QString ownName;
    std::shared_ptr<SettingsStore> store;
    DesktopValues values;
    State state = State::waiting;
    detail::DesktopPortalSignals receiver;
    std::unique_ptr<QDBusPendingCallWatcher> reading;
};

std::unique_ptr<DesktopSettings> DesktopSettings::follow()
{
    runtime::assertMainThread("DesktopSettings::follow");
    auto d = std::make_unique<Private>(QDBusConnection::sessionBus(), QString(), settingsStore());
    d->start();
    return std::unique_ptr<DesktopSettings>(new DesktopSettings(std::move(d)));
}

std::unique_ptr<DesktopSettings> DesktopSettings::follow(const QString& busAddress, std::shared_ptr<SettingsStore> store)
{
    runtime::assertMainThread("DesktopSettings::follow");
    // A connection of its own for each follower, so that each ends with it.
    static int followers = 0;
    const QString name = QStringLiteral("ui.desktopSettings.%1").arg(++followers);
    auto d = std::make_unique<Private>(QDBusConnection::connectToBus(busAddress, name), name, std::move(store));
    d->start();
    return std::unique_ptr<DesktopSettings>(new DesktopSettings(std::move(d)));
}

DesktopSettings::DesktopSettings(std::unique_ptr<Private> d) : d_(std::move(d)) {}

DesktopSettings::~DesktopSettings() = default;

DesktopSettings::State DesktopSettings::state() const { return d_->state; }

const DesktopValues& DesktopSettings::values() const { return d_->values; }

} // namespace ui
