#pragma once
// A bookmark to a file the user keeps where it is: the file's path with the volume and
// file numbers it had when the bookmark was made. Resolving gives the path back when a
// regular file still lies there, and says the bookmark is stale when that file is
// another one (replaced, or the volume mounted anew); a moved file is not found.
//
//   const QByteArray data = files::Bookmark::make(path);          // throws std::system_error
//   if (const auto found = files::Bookmark::resolve(data)) open(found->path);
//
// The data is a small JSON object; reading it is strict about its size and shape, since
// it comes back from stored files. Plain functions, any thread.

#include <optional>

#include <QByteArray>
#include <QString>

namespace files {

struct Bookmark {
    struct Resolved {
        QString path;
        bool isStale = false; // the path now holds another file than the one bookmarked

        friend bool operator==(const Resolved&, const Resolved&) = default;
    };

    // The bookmark data of the regular file at the absolute path (links followed). Throws
    // std::system_error: the stat's errno, EINVAL for a relative path or no regular file.
    static QByteArray make(const QString& path);

    // The file the data names now; nothing when the data does not read or no regular file
    // lies at its path.
    static std::optional<Resolved> resolve(const QByteArray& data);

    // Bookmark data is never larger than this.
    static constexpr qsizetype maximumBytes = 16 * 1024;
};

} // namespace files
