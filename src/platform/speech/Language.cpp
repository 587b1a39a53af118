#include "platform/speech/Language.h"

#include <cstdio>

#include <cld2/internal/lang_script.h>
#include <cld2/public/compact_lang_det.h>

namespace speech {

namespace {

// Enough text to tell a language; the rest is not read.
constexpr int kLongestText = 64 * 1024;

} // namespace

QString dominantLanguage(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > kLongestText) {
        utf8.truncate(kLongestText);
        // Not in the middle of a character.
        while (!utf8.isEmpty() && (static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80)
            utf8.chop(1);
        if (!utf8.isEmpty() && static_cast<unsigned char>(utf8.back()) >= 0xC0)
            utf8.chop(1);
    }
    bool reliable = false;
    CLD2::Language top[3];
    int percents[3] = {};
    int letters = 0;
    // QString's UTF-8 is valid by construction.
    const CLD2::Language language = CLD2::DetectLanguageSummary(utf8.constData(), static_cast<int>(utf8.size()), true,
                                                                top, percents, &letters, &reliable);
    // Without letters there is nothing to tell (the detector says English then).
    if (letters == 0 || language == CLD2::UNKNOWN_LANGUAGE || language == CLD2::TG_UNKNOWN_LANGUAGE)
        return {};
    return QString::fromLatin1(CLD2::LanguageCode(language));
}

} // namespace speech
