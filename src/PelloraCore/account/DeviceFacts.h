#pragma once
// The facts about this build and machine that feedback and support messages carry:
// the application's version and build number (from the version the build system
// stamps in), the hardware model as the firmware names it, and the operating system's
// version in the service's form. Any thread; reads a few small files.

#include <QString>
#include <QVersionNumber>

namespace PelloraCore::DeviceFacts {

// "0.1.0": the project version of this build.
QString appVersion();
// The build number of this build ("1" unless the build sets TOVO_BUILD_NUMBER).
QString buildNumber();

// The firmware's product name ("/sys/class/dmi/id/product_name"), trimmed; empty when
// the machine gives none. Only a regular file is read, and only its first 256 bytes.
QString deviceModel();
QString deviceModel(const QString& productNamePath);

// The distribution's version (os-release through QSysInfo), or the kernel's when the
// distribution gives none, in the service's form.
QString osVersion();
// Major and minor joined by ".", then "." and the patch when it is not 0: 15.1.0 gives
// "15.1", 14.7.2 gives "14.7.2", 12 gives "12.0". Empty for a version without numbers.
QString osVersionText(const QVersionNumber& version);

} // namespace PelloraCore::DeviceFacts
