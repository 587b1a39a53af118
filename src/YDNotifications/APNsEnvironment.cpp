#include "YDNotifications/APNsEnvironment.h"

#include "YDNotifications/PropertyList.h"
#include "platform/runtime/RegularFile.h"

#include <cerrno>
#include <system_error>

#include <QFileInfo>

namespace YDNotifications {

namespace {

// Far above any real profile (tens of kilobytes); the whole file is held to be searched.
constexpr qsizetype maximumProfileBytes = 1024 * 1024;

// The whole file, or the file system's own error. Only a regular file is read, so a FIFO
// or a device put where the profile belongs fails at once instead of holding the caller.
QByteArray readFile(const QString& path)
{
    auto file = runtime::RegularFile::open(path);
    QByteArray data = file.read(maximumProfileBytes + 1);
    if (data.size() > maximumProfileBytes)
        throw std::system_error(EFBIG, std::generic_category(), "the provisioning profile is too large");
    return data;
}

[[noreturn]] void invalid()
{
    throw NotificationError(NotificationError::Code::invalidSigningEnvironment);
}

} // namespace

QString toRaw(APNsEnvironment environment)
{
    return environment == APNsEnvironment::sandbox ? QStringLiteral("sandbox") : QStringLiteral("production");
}

std::optional<APNsEnvironment> apnsEnvironmentFromRaw(const QString& raw)
{
    if (raw == u"sandbox")
        return APNsEnvironment::sandbox;
    if (raw == u"production")
        return APNsEnvironment::production;
    return std::nullopt;
}

QString NotificationError::errorDescription() const
{
    return code_ == Code::emptyDeviceToken ? QStringLiteral("APNs returned an empty device token.")
                                           : QStringLiteral("The APNs signing environment could not be read.");
}

const char* NotificationError::what() const noexcept
{
    return code_ == Code::emptyDeviceToken ? "APNs returned an empty device token."
                                           : "The APNs signing environment could not be read.";
}

APNsEnvironment currentAPNsEnvironment(const QString& bundleURL)
{
    QString profile;
    for (const char* candidate : {"embedded.mobileprovision", "Contents/embedded.provisionprofile"}) {
        const QString path = bundleURL + u'/' + QLatin1String(candidate);
        if (QFileInfo::exists(path)) {
            profile = path;
            break;
        }
    }
    if (profile.isEmpty())
        return APNsEnvironment::production;

    // The profile is a signed envelope around an XML property list kept in clear.
    const QByteArray data = readFile(profile);
    const qsizetype start = data.indexOf("<plist");
    const qsizetype end = data.indexOf("</plist>");
    if (start < 0 || end < 0 || start >= end + 8)
        invalid();
    const auto plist = parsePropertyList(data.mid(start, end + 8 - start));
    if (!plist || plist->typeId() != QMetaType::QVariantMap)
        invalid();
    const QVariant entitlements = plist->toMap().value(QStringLiteral("Entitlements"));
    if (entitlements.typeId() != QMetaType::QVariantMap)
        invalid();

    const QVariantMap map = entitlements.toMap();
    QVariant value = map.value(QStringLiteral("aps-environment"));
    if (value.typeId() != QMetaType::QString)
        value = map.value(QStringLiteral("com.apple.developer.aps-environment"));
    if (value.typeId() != QMetaType::QString)
        invalid();
    const QString text = value.toString();
    if (text == u"development")
        return APNsEnvironment::sandbox;
    if (text == u"production")
        return APNsEnvironment::production;
    invalid();
}

} // namespace YDNotifications
