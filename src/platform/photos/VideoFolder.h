#pragma once
// The desktop's stand-in for the Photos library: the user's Videos folder
// ($XDG_VIDEOS_DIR). A video's local identifier is its path relative to that folder;
// an identifier resolves only to a regular file inside it (no "..", no absolute path,
// no link that leads out).
//
//   photos::VideoFolder folder(photos::VideoFolder::standardRoot());
//   QString id = folder.save(file, false, "Tovo AI", "Tovo AI", now);   // throws
//   std::optional<QString> path = folder.resolve(id);
//
// Any thread; the folder holds no state besides its root.

#include <optional>

#include <QDateTime>
#include <QString>

namespace photos {

class VideoFolder {
public:
    // The user's Videos folder as the desktop names it.
    static QString standardRoot();

    explicit VideoFolder(QString root) : root_(std::move(root)) {}
    const QString& root() const { return root_; }

    // The path of a regular file inside the folder, or nothing.
    std::optional<QString> resolve(const QString& localIdentifier) const;
    // The identifier of a path inside the folder, or nothing for one outside it.
    std::optional<QString> identifierFor(const QString& path) const;
    // Whether "<root>/<subfolder>" exists or can be made, and can be written.
    bool canAdd(const QString& subfolder) const;
    // Puts the file into "<root>/<subfolder>/" as "<prefix> <yyyy-MM-dd HH.mm.ss>.<ext>"
    // (" 2", " 3", ... while a name is taken; never overwrites), moving it when `move`,
    // and gives its identifier. Throws std::system_error.
    QString save(const QString& file, bool move, const QString& subfolder, const QString& prefix,
                 const QDateTime& now) const;

private:
    QString root_;
};

} // namespace photos
