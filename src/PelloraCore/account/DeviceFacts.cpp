#include "PelloraCore/account/DeviceFacts.h"

#include "platform/runtime/RegularFile.h"

#include <QSysInfo>

#include <system_error>

#ifndef TOVO_APP_VERSION
#error "the build stamps in TOVO_APP_VERSION"
#endif
#ifndef TOVO_BUILD_NUMBER
#error "the build stamps in TOVO_BUILD_NUMBER"
#endif

namespace PelloraCore::DeviceFacts {

QString appVersion()
{
    return QStringLiteral(TOVO_APP_VERSION);
}

QString buildNumber()
{
    return QStringLiteral(TOVO_BUILD_NUMBER);
}

QString deviceModel()
{
    return deviceModel(QStringLiteral("/sys/class/dmi/id/product_name"));
}

QString deviceModel(const QString& productNamePath)
{
    // sysfs attributes are regular files; anything else (a fifo, a device) is not read,
    // checked on the opened descriptor so nothing swapped in at the path can block us.
    try {
        runtime::RegularFile file = runtime::RegularFile::open(productNamePath);
        return QString::fromUtf8(file.read(256)).trimmed();
    } catch (const std::system_error&) {
        return {};
    }
}

QString osVersionText(const QVersionNumber& version)
{
    if (version.isNull())
        return {};
    QString text = QString::number(version.majorVersion()) + u'.' + QString::number(version.minorVersion());
    if (version.microVersion() != 0)
        text += u'.' + QString::number(version.microVersion());
    return text;
}

QString osVersion()
{
    // VERSION_ID of os-release ("12", "22.04"); rolling distributions have none.
    QString text = osVersionText(QVersionNumber::fromString(QSysInfo::productVersion()));
    if (text.isEmpty())
        text = osVersionText(QVersionNumber::fromString(QSysInfo::kernelVersion()));
    return text;
}

} // namespace PelloraCore::DeviceFacts
