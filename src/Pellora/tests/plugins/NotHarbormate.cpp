// A Qt plug-in that answers the same calls but does not implement the plug-in interface.

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtPlugin>

class NotHarbormate : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "VovuZUSomethingElse")

public:
    Q_INVOKABLE bool canCheckForUpdates() const { return true; }
    Q_INVOKABLE void showInFinder(const QList<QUrl>&) {}
};

#include "NotHarbormate.moc"
