#pragma once
// The check an imported caption font file passes before the font engine reads a byte of
// it: a regular file of at most 50 MiB whose first four bytes are an sfnt signature
// (TrueType 00 01 00 00 or "true", CFF "OTTO", a collection "ttcf"). Anything else (an
// image renamed .ttf, an empty or huge file) is refused here, not half-parsed later.
//
//     if (!CaptionFontFile::check(path)) refuse();
//
// Any thread.

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace YDVideoEditor::CaptionFontFile {

inline constexpr std::int64_t maximumSize = 50LL * 1024 * 1024;

// Whether a file of `size` bytes starting with `head` may be handed to the font engine.
bool isAcceptable(QByteArrayView head, std::int64_t size);
// Opens `path` as a regular file and checks its size and first bytes; false on any
// failure to open or read.
bool check(const QString& path);

} // namespace YDVideoEditor::CaptionFontFile
