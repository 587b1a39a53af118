#pragma once
// The file work under every stored JSON document: reading a whole state file with
// limits, writing one atomically, and keeping a damaged one aside. Kept apart from the
// document coding so that every document type shares one copy of it.
//
// Stores that keep raw bytes rather than a JSON document read and write through the
// same two calls.
//
// Any thread; the caller makes sure one file has one writer.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

namespace DAVuvuvoziz {

// A state file is read only up to this size; a larger one counts as damaged.
inline constexpr std::int64_t kMaxStoredFileBytes = 64 * 1024 * 1024;

// Why a load or a save of a state file gave nothing.
struct StoredFileFailure {
    enum class Kind {
        // load
        unreadable,  // cannot be opened or read (permissions, I/O)
        notRegular,  // a FIFO, a device, a socket or a folder at the path
        tooLarge,    // over kMaxStoredFileBytes
        notJSON,     // not one JSON value (cut short, damaged, nested too deep)
        undecodable, // JSON, but not of the document's shape (or an unreadable date)
        // save
        folder,   // the containing folder cannot be made
        encoding, // the document cannot be written as JSON
        write,    // the atomic write failed; the old file is unchanged
    };

    Kind kind = Kind::unreadable;
    // What went wrong, in words, without the document's contents.
    QString message;
    // Where the file at the path was kept instead, when it was set aside.
    std::optional<QString> keptAs;

    // The file is there but could not be opened or read now (no descriptors left, a
    // permission, an I/O error): nothing says it is damaged, and a later read may well
    // succeed, so it is left where it is.
    bool passes() const { return kind == Kind::unreadable; }

    friend bool operator==(const StoredFileFailure&, const StoredFileFailure&) = default;
};

const char* toRaw(StoredFileFailure::Kind kind);

// The whole file, or the failure (not for a missing file: then neither is set).
struct StoredBytes {
    std::optional<QByteArray> bytes;
    std::optional<StoredFileFailure> failure;
};

StoredBytes readStoredFile(const QString& path);

// Creates the missing folders above `path` (0700) and replaces the file atomically
// (0600). A file at the path that cannot be replaced in place (read-only, or not a
// regular file) is set aside first.
std::optional<StoredFileFailure> writeStoredFile(const QString& path, const QByteArray& bytes);

namespace detail {

// Renames what is at `path` to "<path>.damaged-<UTC time>" (a free variant of that
// name), logs `failure` with the new name and records it in `failure.keptAs`. A folder,
// or a path that is gone, is left alone.
void setStoredFileAside(const QString& path, StoredFileFailure& failure);

// Logs a failure of the file at `path` (nothing is logged for a missing file).
void logStoredFileFailure(const QString& path, const StoredFileFailure& failure);

// A document whose file could not be read for a passing reason is held: what the process
// holds of it is not the file's, so nothing replaces the file until a read of it succeeds
// (or it is overwritten on purpose). Process-wide, by path; any thread.
void holdUnread(const QString& path);
void releaseUnread(const QString& path);
// Why a write to `path` must not replace what is there: held, and a file is there (the
// first refusal is logged). None otherwise; a held path with no file is released.
std::optional<StoredFileFailure> unreadFileInTheWay(const QString& path);

} // namespace detail

} // namespace DAVuvuvoziz
