/*
 * Plays the desktop's settings portal on a bus the test names, over a connection of its own. The
 * constructor connects, exports the object and only then claims the service name; reads are
 * answered from the held values, filtered by namespace. A change updates those same values before
 * its signal goes out, so a client that reads again on the signal gets the new value.
 */
#include "platform/ui/testing/portal/FakeDesktopPortal.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace ui::testing {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The portal's own rule: an empty pattern matches all, "org.example.*" a trailing part.
bool matches(const QString& space, const QStringList& patterns)
{
    if (patterns.isEmpty())
        return true;
    for (const QString& pattern : patterns) {
        if (pattern.isEmpty() || pattern == space)
            return true;
        // The dot stays in the prefix: "org.example.*" takes "org.example.a" but not "org.example"
        // itself.
        if (pattern.endsWith(u'*') && space.startsWith(pattern.chopped(1)))
            return true;
    }
    return false;
}

// Numbers the connection names, since Qt hands back the existing connection when a name is
// repeated.
int portals = 0;

} // namespace

FakeDesktopPortal::FakeDesktopPortal(const QString& busAddress, Options options)
    : name_(QStringLiteral("ui.fakeDesktopPortal.%1").arg(++portals))
    , bus_(QDBusConnection::connectToBus(busAddress, name_))
    , values_(std::move(options.values))
{
    qDBusRegisterMetaType<Values>();
    if (!bus_.isConnected())
        return;
    // An old portal answers calls to its object with an error: no object is there.
    const bool registered =
        options.withoutSettings || bus_.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
    // Claimed last, so that whoever sees the name finds the object, if there is one, already in
    // place.
    serving_ = registered && bus_.registerService(kService);
}

FakeDesktopPortal::~FakeDesktopPortal()
{
    bus_.unregisterObject(kPath);
    bus_.unregisterService(kService);
    QDBusConnection::disconnectFromBus(name_);
}

void FakeDesktopPortal::change(const QString& space, const QString& key, const QVariant& value)
{
    values_[space][key] = value;
    QDBusMessage changed = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    // The wrapper sends the value as a D-Bus variant, not as its bare type.
    changed << space << key << QVariant::fromValue(QDBusVariant(value));
    bus_.send(changed);
}

FakeDesktopPortal::Values FakeDesktopPortal::ReadAll(const QStringList& namespaces)
{
    ++reads_;
    Values answer;
    for (auto space = values_.cbegin(); space != values_.cend(); ++space)
        if (matches(space.key(), namespaces))
            answer.insert(space.key(), space.value());
    return answer;
}

} // namespace ui::testing
