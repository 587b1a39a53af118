#pragma once
// The profile's own folders (support, caches, settings) are its user's only: each is made
// 0700 (its missing parents as the desktop makes them), or narrowed to 0700 when an
// earlier run or another tool left it wider. The toolkit's own settings (the file dialog's recent
// folders and last place) are kept in the profile's settings folder, 0600 like every state
// file, not in the desktop's shared "QtProject.conf".
//
//   keepProfileFoldersPrivate({directories.support, directories.caches, configFolder});
//   keepToolkitSettingsIn(configFolder);
//
// Main thread, at launch, before anything writes there. Failures are logged ("mac") and
// leave the folder as it was.

#include <QString>
#include <QStringList>

namespace Pellora {

void keepProfileFoldersPrivate(const QStringList& folders);

// Every QSettings of the user scope in this process lives in `folder` from now on; the
// toolkit's own file there ("QtProject.conf") is made, or narrowed to, 0600 (a link in its
// place is left alone).
void keepToolkitSettingsIn(const QString& folder);

} // namespace Pellora
