#pragma once
// A settings portal of the test's own: "org.freedesktop.portal.Desktop" with
// org.freedesktop.portal.Settings at /org/freedesktop/portal/desktop, on the bus a test
// names (a private session bus), answering ReadAll from the values it holds
// and sending SettingChanged when the test changes one, as a desktop does when its user
// does.
//
//   secrets::testing::PrivateKeyring bus;  bus.start();       // the private session bus
//   ui::testing::FakeDesktopPortal portal(address, {.values = {{"org.freedesktop.appearance",
//                                                               {{"color-scheme", 1u}}}}});
//   ... the application follows the desktop ...;  portal.change("org.freedesktop.appearance",
//                                                               "color-scheme", 2u);
//
// Main thread. The portal has a connection of its own, so its answers and signals travel
// through the bus as a real portal's do.

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace ui::testing {

class FakeDesktopPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    using Values = QMap<QString, QVariantMap>;

    struct Options {
        // What the desktop says from the start, by namespace and key.
        Values values;
        // A portal too old to have settings: it holds its name and answers no settings call.
        bool withoutSettings = false;
    };

    FakeDesktopPortal(const QString& busAddress, Options options);
    ~FakeDesktopPortal() override;

    // Whether the portal holds its name on the bus.
    bool isServing() const { return serving_; }
    // ReadAll calls answered so far.
    int reads() const { return reads_; }

    // The user changes a setting: the portal holds the new value and says so.
    void change(const QString& space, const QString& key, const QVariant& value);

public Q_SLOTS:
    Values ReadAll(const QStringList& namespaces);

private:
    QString name_;
    QDBusConnection bus_;
    Values values_;
    bool serving_ = false;
    int reads_ = 0;
};

} // namespace ui::testing
