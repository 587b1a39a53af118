#pragma once
// The application's two base folders: support ("$XDG_DATA_HOME/<name>") and caches
// ("$XDG_CACHE_HOME/<name>"), the temporary folder standing in for either when the
// system names none. Neither is created here: whoever writes below them makes what it
// needs. An immutable value; any thread.

#include <QString>

namespace DAVuvuvoziz {

struct AppDirectories {
    QString support;
    QString caches;

    // The composition root passes "Pellora".
    explicit AppDirectories(const QString& name);

    friend bool operator==(const AppDirectories&, const AppDirectories&) = default;
};

} // namespace DAVuvuvoziz
