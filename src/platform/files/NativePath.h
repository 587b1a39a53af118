#pragma once
// A local file's path as the kernel takes it, byte for byte. Qt holds paths as QString and
// decodes a name that is not UTF-8 with replacement characters, and that string then names
// no file. A `file:` URL carries the exact bytes in its percent-encoding, so a URL made
// here is how such a path travels until something gives the file a name Qt can hold.
//
//   const std::optional<QByteArray> bytes = files::nativePath(url);   // none: not a local file
//   if (bytes && !files::isUnicodePath(*bytes)) stage(*bytes);
//   const QUrl url = files::urlOfNativePath(entryBytes);              // the same file again
//
// Plain functions, any thread; none of them touches the file system or throws.

#include <optional>

#include <QByteArray>
#include <QUrl>

namespace files {

// The path of a local file URL as bytes (its percent-encoding decoded); none when the URL
// is not a local file or has no path.
std::optional<QByteArray> nativePath(const QUrl& url);

// Whether a QString holds this path exactly: it is UTF-8 and decodes and encodes back to
// the same bytes.
bool isUnicodePath(const QByteArray& path);

// A local file URL of an absolute path: QUrl::fromLocalFile when a QString holds it
// exactly, else one that keeps the bytes percent-encoded (its toLocalFile() is then the
// lossy name).
QUrl urlOfNativePath(const QByteArray& path);

} // namespace files
