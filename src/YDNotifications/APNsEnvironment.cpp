#include "YDNotifications/APNsEnvironment.h"

#include "YDNotifications/PropertyList.h"

#include <cerrno>
#include <system_error>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace YDNotifications {

namespace {

// The whole file, or the file system's own error.
QByteArray readFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open the provisioning profile");
    QByteArray data;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), "cannot read the provisioning profile");
        }
        data.append(buffer, count);
    }
    ::close(fd);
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
