// A plug-in for tests: it implements the plug-in interface, notes the files it is asked
// to show in its "shown" property, and its updater never starts.

#include "Harbormate/HarbormatePlugin.h"

#include <QObject>
#include <QStringList>
#include <QtPlugin>

class TestHarbormate : public QObject, public HarbormatePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "VovuZUHarbormatePlugin" FILE "TestHarbormate.json")
    Q_INTERFACES(HarbormatePlugin)

public:
    bool canCheckForUpdates() const override { return false; }
    bool automaticallyChecksForUpdates() const override { return automatic_; }
    void setAutomaticallyChecksForUpdates(bool checks) override { automatic_ = checks; }
    bool startUpdater(QString* error) override
    {
        if (error)
            *error = QStringLiteral("no updater here");
        return false;
    }
    void checkForUpdates() override {}
    void showInFinder(const QList<QUrl>& files) override
    {
        QStringList shown = property("shown").toStringList();
        for (const QUrl& file : files)
            shown.append(file.toString());
        setProperty("shown", shown);
    }

private:
    bool automatic_ = true;
};

#include "TestHarbormate.moc"
