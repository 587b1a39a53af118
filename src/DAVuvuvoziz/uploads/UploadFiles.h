#pragma once
// The file and media helpers the upload center and its neighbours share: a file's size,
// a volume's free space, private folders kept out of backups, MIME types of extensions,
// one part of a file copied into its own file, the whole-file CRC-32, and a movie's
// duration and poster. Nothing here keeps state.
//
//   UploadFiles::makeFolder(uploads);                                  // 0700, CACHEDIR.TAG
//   co_await UploadFiles::writePart(PartPlan{.size = size, .partSize = partSize}, 3,
//                                   source, folder.resolved(QUrl("part-3")));
//   const std::uint32_t crc = co_await UploadFiles::crc32(source);
//
// The asynchronous helpers run on the thread pool and stream files in blocks of at most
// 8 MiB, checking their task's cancellation before each block (runtime::CancellationError).
// Files are opened only when they are regular files; what they write is 0600.
// Everything else: any thread.

#include "DAVuvuvoziz/uploads/PartPlan.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

namespace DAVuvuvoziz::UploadFiles {

// The blocks in which parts and checksums stream a file.
inline constexpr std::int64_t blockBytes = 8LL * 1024 * 1024;
// What the queue's own files leave free on their volume.
inline constexpr std::int64_t diskReserve = 1'073'741'824;

// A file ended before the bytes its part needs.
class CorruptFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Inspection {
    std::optional<double> durationSeconds; // unset when unreadable or not finite
    std::optional<QByteArray> posterJPEG;  // an early frame, at most 640 × 640

    friend bool operator==(const Inspection&, const Inspection&) = default;
};

// The size of the file at the path (through symbolic links, as the file is read later);
// nothing when it cannot be read.
std::optional<std::int64_t> fileSize(const QUrl& file);

// The bytes an unprivileged writer may still use on the folder's volume; nothing when
// unknown.
runtime::Task<std::optional<std::int64_t>> freeSpace(QUrl folder);

// Makes the folder and missing parents (each new one 0700) and tags it with a
// "CACHEDIR.TAG" so that backup tools leave it out. Never fails; reports nothing.
void makeFolder(const QUrl& folder);

// The MIME type of files with this extension; "" when none is known.
QString mimeType(const QString& fileExtension);

// Copies part `partNumber` (from 1) of `source`, as `plan` splits it, into
// `destination`, replacing it; a part outside the plan gives an empty file. Throws
// std::system_error when a file cannot be opened, read or written, CorruptFileError when
// the source ends early, runtime::CancellationError; after a failure no destination is
// left, so a cut-short part is never sent.
runtime::Task<void> writePart(PartPlan plan, std::int64_t partNumber, QUrl source, QUrl destination);

// zlib's CRC-32 of the whole file (0 for an empty one). Throws std::system_error,
// runtime::CancellationError.
runtime::Task<std::uint32_t> crc32(QUrl file);

// The movie's duration and a poster taken at min(duration ÷ 10, 1) s (0.1 s when the
// duration is unknown), upright. Never fails.
runtime::Task<Inspection> inspect(QUrl movie);

// The image as JPEG at quality 82; nothing when it cannot be encoded.
std::optional<QByteArray> posterJPEG(const QImage& image);

} // namespace DAVuvuvoziz::UploadFiles
