#pragma once
// One JSON document kept in one file, read whole and written whole.
//
//   struct Index : SchemaCoding::Value<Index> {
//       std::vector<Entry> entries;
//       QDateTime savedAt;
//       static constexpr auto coding()
//       {
//           using S = Index;
//           return SchemaCoding::openObject(
//               SchemaCoding::field("entries", &S::entries),
//               SchemaCoding::codedField<DAVuvuvoziz::StoredDate>("savedAt", &S::savedAt));
//       }
//   };
//
//   DAVuvuvoziz::StoredJSON<Index> file(directories.caches + "/Originals/index.json");
//   std::optional<Index> index = file.load();   // nothing when missing or damaged
//   file.save(*index);                          // the old file stays when this fails
//
// `load` and `save` never report an error to the caller. What went wrong is logged
// (a missing file excepted) and, for callers that want it, returned by `read` and
// `write`. A file that reads but is not the document (damaged, cut short, nested too
// deep, over 64 MiB) or is not a regular file (a FIFO) is renamed
// "<name>.damaged-<UTC time>" when it is loaded, so a later save never silently
// replaces it with an empty document. One that cannot be opened or read now (no
// descriptors left, a permission, an I/O error: `StoredFileFailure::passes`) is left
// where it is and the read fails; until a read of it succeeds no write replaces it (the
// caller's document is not the file's), so a caller that starts from nothing after such
// a read loses nothing of the file, and must not sweep what the file names. A wipe
// `overwrite`s it, read or not.
//
// Files are 0600 in folders 0700, replaced atomically (QSaveFile), read only when they
// are regular files, and parsed by the one JSON reader with its depth limit.
//
// No lock: each file has one owning service that loads and saves it on one thread.

#include "DAVuvuvoziz/stores/StoredFile.h"
#include "platform/json/Json.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <optional>
#include <utility>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace DAVuvuvoziz {

// The date form of state files, for `SchemaCoding::codedField`: written as internet
// date-time text in UTC in whole seconds ("2025-03-01T09:30:00Z"), read by the
// service's date reader (a fraction or an offset is accepted, the result is in UTC).
struct StoredDate {
    static QDateTime decode(const json::Json& value);
    // EncodingError for an invalid date or a year outside 1...9999, which the reader
    // could not read back.
    static json::Json encode(const QDateTime& value);
    static void encodeTo(json::TextWriter& writer, const QDateTime& value);
};

// The same for an optional date: absent or null reads as none, none is written as null.
struct StoredOptionalDate {
    static std::optional<QDateTime> absent() { return std::nullopt; }
    static std::optional<QDateTime> decode(const json::Json& value);
    static json::Json encode(const std::optional<QDateTime>& value);
    static void encodeTo(json::TextWriter& writer, const std::optional<QDateTime>& value);
};

template <typename T>
struct StoredRead {
    std::optional<T> document;
    // Set when the file is there but gave no document.
    std::optional<StoredFileFailure> failure;
};

// T is a schema, or a SchemaCoding::Map of them when the whole file is one keyed table.
template <typename T>
class StoredJSON {
public:
    explicit StoredJSON(QString url) : url_(std::move(url)) {}

    const QString& url() const { return url_; }

    std::optional<T> load() const { return read().document; }
    void save(const T& document) const { (void)write(document); }

    // The document, or why there is none. A file that gave none is set aside, unless it
    // could not be read for a passing reason: then it stays, and is held from writes.
    StoredRead<T> read() const
    {
        auto stored = readStoredFile(url_);
        if (!stored.bytes) {
            if (stored.failure && stored.failure->passes()) {
                detail::holdUnread(url_);
                detail::logStoredFileFailure(url_, *stored.failure);
            } else {
                detail::releaseUnread(url_);
                if (stored.failure)
                    detail::setStoredFileAside(url_, *stored.failure);
            }
            return {std::nullopt, std::move(stored.failure)};
        }
        detail::releaseUnread(url_);
        auto decoded = decodeDocument(*stored.bytes);
        if (decoded.failure)
            detail::setStoredFileAside(url_, *decoded.failure);
        return decoded;
    }

    // Nothing when the document was written; otherwise why not (the old file, if any,
    // is unchanged).
    std::optional<StoredFileFailure> write(const T& document) const
    {
        if (auto held = detail::unreadFileInTheWay(url_))
            return held;
        QByteArray bytes;
        try {
            bytes = SchemaCoding::encodeBody(document);
        } catch (const json::EncodingError& error) {
            StoredFileFailure failure{StoredFileFailure::Kind::encoding, QString::fromUtf8(error.what()), {}};
            detail::logStoredFileFailure(url_, failure);
            return failure;
        }
        return writeStoredFile(url_, bytes);
    }

    // `write`, replacing even a file that could not be read (a wipe: whatever it held goes).
    std::optional<StoredFileFailure> overwrite(const T& document) const
    {
        detail::releaseUnread(url_);
        return write(document);
    }

    // The document in `bytes`, without touching any file (the fuzzer's entry).
    static StoredRead<T> decodeDocument(const QByteArray& bytes)
    {
        json::Json tree;
        try {
            tree = json::parse(bytes);
        } catch (const json::DecodingError& error) {
            return {std::nullopt, StoredFileFailure{StoredFileFailure::Kind::notJSON, QString::fromUtf8(error.what()), {}}};
        }
        try {
            return {SchemaCoding::decode<T>(tree), std::nullopt};
        } catch (const json::DecodingError& error) {
            return {std::nullopt,
                    StoredFileFailure{StoredFileFailure::Kind::undecodable, QString::fromUtf8(error.what()), {}}};
        }
    }

    static QByteArray encodeDocument(const T& document) { return SchemaCoding::encodeBody(document); }

private:
    QString url_;
};

} // namespace DAVuvuvoziz
