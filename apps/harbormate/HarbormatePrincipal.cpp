#include "HarbormatePrincipal.h"

#include "platform/defaults/Defaults.h"
#include "platform/openurl/RevealFiles.h"

#include <QStringList>

HarbormatePrincipal::HarbormatePrincipal(QString settingsFolder) : settingsFolder_(std::move(settingsFolder)) {}

HarbormatePrincipal::~HarbormatePrincipal() = default;

std::shared_ptr<defaults::FileStore> HarbormatePrincipal::settings() const
{
    // Opened on first use: making the object starts and reads nothing.
    if (!settings_)
        settings_ = defaults::FileStore::open(QStringLiteral("Harbormate"), settingsFolder_);
    return settings_;
}

bool HarbormatePrincipal::automaticallyChecksForUpdates() const
{
    return settings()->value<bool>(automaticChecksKey).value_or(false);
}

void HarbormatePrincipal::setAutomaticallyChecksForUpdates(bool checks)
{
    try {
        settings()->set(automaticChecksKey, checks);
    } catch (const defaults::SaveError&) {
        // Logged by the store; the value still reads back in this run.
    }
}

bool HarbormatePrincipal::startUpdater(QString* error)
{
    if (error)
        *error = QStringLiteral("This build has no updater: Tovo AI is updated through your distribution's packages.");
    return false;
}

void HarbormatePrincipal::showInFinder(const QList<QUrl>& files)
{
    QStringList paths;
    for (const QUrl& file : files)
        if (file.isLocalFile())
            paths.append(file.toLocalFile());
    openurl::revealFiles(paths);
}
