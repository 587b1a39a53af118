#pragma once
// The folder an intake crash test shares with its helper process: the user's movies in
// "Takes", the application's support folder "Support" with the upload queue's file, the
// store of originals and the unfinished intakes of one signed-in account.

#include <QDir>
#include <QString>

namespace Pellora::testing {

struct IntakeCrashFolder {
    static inline const QString account = QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-901a2b3c4d5e");

    QString root;

    explicit IntakeCrashFolder(QString root) : root(std::move(root)) {}

    QString takes() const { return root + QStringLiteral("/Takes"); }
    QString support() const { return root + QStringLiteral("/Support"); }
    QString uploadsFile() const { return support() + QStringLiteral("/uploads.json"); }
    QString intakesFolder() const { return support() + QStringLiteral("/Intakes"); }
    QString bookmarksFolder() const { return support() + QStringLiteral("/OriginalBookmarks"); }
    QString bookmarksFile() const { return bookmarksFolder() + QLatin1Char('/') + account + QStringLiteral(".json"); }
    // The changes kept since the store was last written whole.
    QString bookmarksJournal() const { return bookmarksFolder() + QLatin1Char('/') + account + QStringLiteral(".journal"); }
};

} // namespace Pellora::testing
