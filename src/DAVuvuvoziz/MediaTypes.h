#pragma once
// MIME types and file-name extensions of the media the uploads handle: our own table of
// the types the service uses first (so the answer never depends on the desktop's MIME
// database for those), then the shared MIME database. Extensions compare without case.
//
//   mimeTypeForExtension("MOV")          // "video/quicktime"
//   preferredExtension("video/mp4")      // "mp4"
//
// Any thread.

#include <optional>

#include <QString>

namespace DAVuvuvoziz {

// The MIME type of files with this extension; "" when none is known.
QString mimeTypeForExtension(const QString& extension);

// The extension files of this MIME type usually carry (lower case, no dot); nothing when
// the type is unknown or has none.
std::optional<QString> preferredExtension(const QString& mimeType);

} // namespace DAVuvuvoziz
