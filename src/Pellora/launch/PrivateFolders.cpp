#include "Pellora/launch/PrivateFolders.h"

#include "platform/runtime/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace Pellora {

namespace {

const runtime::Logger& privateFoldersLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("mac"));
    return log;
}

} // namespace

void keepProfileFoldersPrivate(const QStringList& folders)
{
    for (const QString& folder : folders) {
        // A link in a folder's place is left alone: its target is not the profile's.
        if (folder.isEmpty() || QFileInfo(folder).isSymLink())
            continue;
        if (!QDir().mkpath(folder)
            || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            privateFoldersLog().error("Couldn't keep the folder {} private", folder);
    }
}

void keepToolkitSettingsIn(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    // The toolkit writes a new settings file under the umask (0644), but keeps the mode
    // of one that is there: its file of the user's footage folders is there, and the
    // user's only, before anything writes it.
    const QString path = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    const QFileInfo file(path);
    if (file.isSymLink())
        return;
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    bool kept = false;
    if (file.exists()) {
        kept = file.isFile() && QFile::setPermissions(path, own);
    } else {
        QFile made(path);
        kept = made.open(QIODevice::WriteOnly | QIODevice::NewOnly, own) || (made.exists() && QFile::setPermissions(path, own));
    }
    if (!kept)
        privateFoldersLog().error("Couldn't keep the settings file {} private", path);
}

} // namespace Pellora
