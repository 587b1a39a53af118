#pragma once
// The one thing that crosses between the application and its plug-in: the plug-in's
// interface, known to Qt's plug-in system as "VovuZUHarbormatePlugin". The plug-in is a
// Qt plug-in (libharbormate.so) whose root object implements this interface; the
// application loads it at run time and checks conformance with qobject_cast.
//
//   auto* plugin = qobject_cast<HarbormatePlugin*>(loader.instance());
//   if (plugin) plugin->showInFinder({QUrl::fromLocalFile(path)});
//
// Every call is made on the main thread.

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class HarbormatePlugin {
public:
    virtual ~HarbormatePlugin() = default;

    // Whether a user-started update check may run now.
    virtual bool canCheckForUpdates() const = 0;
    // The updater's automatic-check setting, which the updater keeps itself.
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool checks) = 0;
    // Starts the updater; false, with `error` filled, when it cannot start.
    virtual bool startUpdater(QString* error) = 0;
    // A user-started update check.
    virtual void checkForUpdates() = 0;
    // Opens the file manager with exactly these files selected.
    virtual void showInFinder(const QList<QUrl>& files) = 0;
};

#define HarbormatePlugin_iid "VovuZUHarbormatePlugin"
Q_DECLARE_INTERFACE(HarbormatePlugin, HarbormatePlugin_iid)
