#pragma once
// The language a text is written in, by the Compact Language Detector 2: an ISO 639-1
// code ("en", "fr", "de"), or empty when the text is too short or mixed to tell.
//
//   if (speech::dominantLanguage(script) != QStringLiteral("en")) unsupported();
//
// Pure; any thread. The text is outside data: at most the first 64 KiB (UTF-8) is read.

#include <QString>

namespace speech {

QString dominantLanguage(const QString& text);

} // namespace speech
