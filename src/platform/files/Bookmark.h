#pragma once
// A remembered file: its path, the identity of the file there (device and inode), its
// size and modification time, and the volume that held it when the bookmark was made.
// Resolving finds a regular file at the recorded path; it is stale when the file there
// is another one (device or inode differ). A file that was moved is not followed: its
// bookmark no longer resolves, and callers look for it by content.
//
//   auto bookmark = files::Bookmark::make(path, files::Volumes{});   // throws
//   QByteArray data = bookmark.data();                                // kept by the caller
//   if (auto found = files::Bookmark::fromData(data)->resolve()) open(found->path);
//
// Plain values, any thread. `fromData` is given outside bytes: at most maximumBytes,
// nothing but the fields below, never throws.

#include "platform/files/Volumes.h"

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

namespace files {

struct Bookmark {
    static constexpr qsizetype maximumBytes = 16 * 1024;

    QString path; // absolute
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0; // since 1970-01-01 UTC
    std::optional<Volume> volume;          // as it was when the bookmark was made

    struct Resolved {
        QString path;
        bool isStale = false;

        friend bool operator==(const Resolved&, const Resolved&) = default;
    };

    // Of the regular file at `path` (links followed); throws std::system_error (EINVAL
    // for anything but a regular file).
    static Bookmark make(const QString& path, const Volumes& volumes);
    // The same for callers that keep only the bytes: make(path, Volumes{}).data().
    static QByteArray make(const QString& path);
    // The bookmark's bytes: Base64 of a compact JSON object.
    QByteArray data() const;
    // None for anything that is not such bytes.
    static std::optional<Bookmark> fromData(const QByteArray& data);

    // The regular file at the path now, or none.
    std::optional<Resolved> resolve() const;
    // The same for bytes: none also when they are not a bookmark.
    static std::optional<Resolved> resolve(const QByteArray& data);

    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

} // namespace files
