#pragma once
// The plug-in's principal class: what libharbormate.so offers the application through
// the plug-in interface. This build has no updater: starting it fails with a reason,
// checks are never possible, and the automatic-check setting is only kept (in its own
// defaults suite "Harbormate"); updates come from the distribution's packages. Showing
// files asks the desktop's file manager to select them, else opens their folder.
//
//   HarbormatePrincipal principal;         // starts nothing
//   QString why;
//   principal.startUpdater(&why);          // false
//   principal.showInFinder({QUrl::fromLocalFile(path)});
//
// Main thread. Links no network module and never downloads or runs anything.

#include "Harbormate/HarbormatePlugin.h"

#include <QObject>
#include <QString>
#include <QtPlugin>

#include <memory>

namespace defaults {
class FileStore;
}

class HarbormatePrincipal : public QObject, public HarbormatePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "VovuZUHarbormatePlugin")
    Q_INTERFACES(HarbormatePlugin)

public:
    // `settingsFolder` holds the "Harbormate" suite; the application's defaults folder
    // when empty.
    explicit HarbormatePrincipal(QString settingsFolder = {});
    ~HarbormatePrincipal() override;

    bool canCheckForUpdates() const override { return false; }
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool checks) override;
    bool startUpdater(QString* error) override;
    void checkForUpdates() override {}
    void showInFinder(const QList<QUrl>& files) override;

    static inline const QString automaticChecksKey = QStringLiteral("automaticallyChecksForUpdates");

private:
    std::shared_ptr<defaults::FileStore> settings() const;

    QString settingsFolder_;
    mutable std::shared_ptr<defaults::FileStore> settings_;
};
