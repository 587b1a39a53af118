/*
 * Answers questions about the machine from sysfs, uname(2) and QSysInfo, and passes links and push
 * registration on to injected functions. The default constructors delegate to ones that take those
 * functions, the store or the power-supply folder, so tests and live use run the same methods. The
 * sysfs reads share a helper that turns a failure into empty text, from which its callers pick
 * their own fallback. The vendor identifier is the one thing written: it is stored on the first
 * request and read back on later ones.
 */
#include "foundation/YDDevicePlatform/UIKitDeviceServices.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/RegularFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QStringDecoder>
#include <QSysInfo>

#include <system_error>

#include <sys/utsname.h>

namespace YDDevicePlatform {

namespace {

const runtime::Logger& deviceLog()
{
    static const runtime::Logger logger("com.yarrowdune.vovuzu", "device");
    return logger;
}

// sysfs attributes: a line of text, read only from a regular file and only so much of it.
QString readTrimmed(const QString& path)
{
    // A std::system_error becomes an empty string, so a caller cannot tell a missing attribute
    // from a blank one and needs one fallback for both.
    try {
        return QString::fromUtf8(runtime::RegularFile::open(path).read(4096)).trimmed();
    } catch (const std::system_error&) {
        return {};
    }
}

} // namespace

// MARK: Device facts

const QString UIKitDeviceInfoProvider::identifierForVendorKey = QStringLiteral("device.identifierForVendor");

UIKitDeviceInfoProvider::UIKitDeviceInfoProvider()
    : UIKitDeviceInfoProvider(defaults::FileStore::standard(), QStringLiteral("/sys/class/power_supply"))
{
}

UIKitDeviceInfoProvider::UIKitDeviceInfoProvider(std::shared_ptr<defaults::Store> defaults, QString powerSupplies)
    : defaults(std::move(defaults)), powerSupplies(std::move(powerSupplies))
{
}

QString UIKitDeviceInfoProvider::systemVersion() const
{
    return QSysInfo::productVersion();
}

QString UIKitDeviceInfoProvider::model() const
{
    const QString product = readTrimmed(QStringLiteral("/sys/class/dmi/id/product_name"));
    return product.isEmpty() ? QStringLiteral("Linux") : product;
}

QString hardwareIdentifierFromMachineField(const char* machine)
{
    // The error flag is read only after decoding, since the decoder marks bad bytes with
    // replacement characters and the text alone would not show a failure.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(machine));
    return decoder.hasError() ? QStringLiteral("unknown") : text;
}

QString UIKitDeviceInfoProvider::hardwareIdentifier() const
{
    utsname names{};
    if (::uname(&names) != 0)
        return QStringLiteral("unknown");
    return hardwareIdentifierFromMachineField(names.machine);
}

std::optional<QUuid> UIKitDeviceInfoProvider::identifierForVendor() const
{
    if (const auto stored = defaults->value<QString>(identifierForVendorKey)) {
        // fromString() yields a null UUID for text it cannot parse, so a malformed entry is
        // treated like an absent one and overwritten below.
        const QUuid id = QUuid::fromString(*stored);
        if (!id.isNull())
            return id;
    }
    const QUuid made = QUuid::createUuid();
    try {
        // The form without braces is one that fromString() accepts, which the next call relies on.
        defaults->set(identifierForVendorKey, made.toString(QUuid::WithoutBraces));
    } catch (const defaults::SaveError&) {
        // The store logged why; the identifier still holds for this run.
    }
    return made;
}

YDPlatformInterface::DeviceBatteryReading UIKitDeviceInfoProvider::currentBattery() const
{
    const QDir folder(powerSupplies);
    // Sorting by name keeps the choice stable when there are several batteries, as the first match
    // returns. The kernel's entries are links to folders, which QDir::Dirs includes. A folder that
    // does not exist lists nothing and ends at the final return.
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString supply = folder.filePath(name) + u'/';
        // Peripherals (mice, headsets) report their own batteries with the scope "Device".
        if (readTrimmed(supply + "type") != u"Battery" || readTrimmed(supply + "scope") == u"Device")
            continue;
        const QString status = readTrimmed(supply + "status");
        // A status outside the three below, such as "Not charging", stays unknown but can still
        // come with a level.
        QString state = QStringLiteral("unknown");
        if (status == u"Full")
            state = QStringLiteral("full");
        else if (status == u"Charging")
            state = QStringLiteral("charging");
        else if (status == u"Discharging")
            state = QStringLiteral("unplugged");
        bool ok = false;
        const int capacity = readTrimmed(supply + "capacity").toInt(&ok);
        std::optional<double> level;
        // A missing or non-numeric capacity leaves ok false and the level empty; so does a
        // negative one. Larger values are capped: 57 gives 0.57 and 104 gives 1.0.
        if (ok && capacity >= 0)
            level = std::min(capacity, 100) / 100.0;
        return {state, level};
    }
    return {QStringLiteral("unknown"), std::nullopt};
}

// MARK: Links

UIKitURLOpener::UIKitURLOpener()
    : UIKitURLOpener([](const QUrl& url) { QDesktopServices::openUrl(url); }, applicationSettingsURLString())
{
}

UIKitURLOpener::UIKitURLOpener(std::function<void(const QUrl&)> openHandler, QString settingsURLString)
    : openHandler(std::move(openHandler)), settingsURLString(std::move(settingsURLString))
{
}

QString UIKitURLOpener::applicationSettingsURLString()
{
    return {};
}

void UIKitURLOpener::open(const QUrl& url)
{
    openHandler(url);
}

void UIKitURLOpener::openApplicationSettings()
{
    // Strict parsing refuses malformed text instead of repairing it. The scheme is checked as well
    // because a relative URL such as "settings" is valid to QUrl yet names nothing to open.
    const QUrl url(settingsURLString, QUrl::StrictMode);
    if (settingsURLString.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    open(url);
}

// MARK: Push registration

UIKitRemoteNotificationRegistrar::UIKitRemoteNotificationRegistrar()
    : UIKitRemoteNotificationRegistrar(
          [] { deviceLog().notice("There is no push service on this platform: no device token will arrive"); })
{
}

UIKitRemoteNotificationRegistrar::UIKitRemoteNotificationRegistrar(std::function<void()> registerWithSystem)
    : registerWithSystem(std::move(registerWithSystem))
{
}

void UIKitRemoteNotificationRegistrar::registerForRemoteNotifications()
{
    // Goes through the executor even when the caller is already on the main thread, so the rest of
    // the caller's work comes before the registration.
    runtime::mainExecutor()->enqueue(registerWithSystem);
}

// MARK: Review prompt

bool UIKitAppReviewPrompter::requestReview()
{
    deviceLog().info("No store offers a rating prompt on this platform");
    return false;
}

} // namespace YDDevicePlatform
