#pragma once
// How the application's notifications name it to the desktop's notification server: "Tovo
// AI" (the application's own name, not the profile's), its icon and the "desktop-entry"
// hint of its .desktop file ("tovo-ai"). The icon is the PNG the build draws, where it
// lies beside the program: "icons/hicolor/256x256/apps/tovo-ai.png" in a build tree,
// "../share/icons/hicolor/256x256/apps/tovo-ai.png" once installed; as a file URI, which
// every server reads, else the icon theme's name.
//
//   auto desktop = YDNotifications::freedesktopNotifications(
//       notificationIdentity(QCoreApplication::applicationDirPath()));
//
// Main thread (it reads the application's names).

#include "YDNotifications/DesktopNotifications.h"

#include <QString>

namespace Pellora {

YDNotifications::DesktopIdentity notificationIdentity(const QString& programFolder);

} // namespace Pellora
