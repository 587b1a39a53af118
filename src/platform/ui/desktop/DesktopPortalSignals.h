#pragma once
// Inside the desktop settings only: receives the portal's SettingChanged signal, which
// QtDBus delivers to slots only, and hands it to `changed`.

#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <functional>

namespace ui::detail {

class DesktopPortalSignals : public QObject {
    Q_OBJECT
public:
    std::function<void(const QString& space, const QString& key, const QDBusVariant& value)> changed;

public Q_SLOTS:
    void settingChanged(const QString& space, const QString& key, const QDBusVariant& value)
    {
        if (changed)
            changed(space, key, value);
    }
};

} // namespace ui::detail
