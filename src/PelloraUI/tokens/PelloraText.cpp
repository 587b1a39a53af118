#include "PelloraUI/tokens/PelloraText.h"

namespace PelloraUI {

namespace {

// One UTF-16 unit compared without case or diacritics: its first decomposed unit,
// lower-cased. Keeps offsets one to one.
QChar loose(QChar c)
{
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    return (decomposed.isEmpty() ? c : decomposed.front()).toCaseFolded();
}

QString loosened(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = loose(c);
    return out;
}

bool isWordCharacter(QChar c) { return c.isLetterOrNumber(); }

} // namespace

PelloraText PelloraText::withStrongWord(const QString& string, const QString& word)
{
    PelloraText text(string);
    if (!word.isEmpty()) {
        const qsizetype at = string.lastIndexOf(word, -1, Qt::CaseSensitive);
        if (at >= 0)
            text.strongs.push_back(TextRange{int(at), int(word.size())});
    }
    return text;
}

std::vector<TextRange> PelloraText::ranges(const QString& word, const QString& string)
{
    const QString needle = loosened(word.trimmed());
    if (needle.isEmpty())
        return {};
    const QString haystack = loosened(string);
    std::vector<TextRange> found;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            break;
        found.push_back(TextRange{int(at), int(needle.size())});
        from = at + needle.size();
    }
    return found;
}

QString PelloraText::fold(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x02BC:
            c = QLatin1Char('\'');
            break;
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
            c = QLatin1Char('"');
            break;
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
            c = QLatin1Char('-');
            break;
        default:
            break;
        }
    }
    return out;
}

std::vector<TextRange> PelloraText::wordRanges(const QString& word, const QString& string)
{
    const QString needle = fold(word.trimmed());
    if (needle.isEmpty())
        return {};
    const QString haystack = fold(string);
    const bool wordStart = isWordCharacter(needle.front());
    const bool wordEnd = isWordCharacter(needle.back());
    std::vector<TextRange> found;
    qsizetype from = 0;
    while (from <= haystack.size()) {
        const qsizetype a = haystack.indexOf(needle, from, Qt::CaseInsensitive);
        if (a < 0)
            break;
        const qsizetype b = a + needle.size();
        const bool cleanStart = !wordStart || a == 0 || !isWordCharacter(haystack[a - 1]);
        const bool cleanEnd = !wordEnd || b == haystack.size() || !isWordCharacter(haystack[b]);
        if (cleanStart && cleanEnd) {
            found.push_back(TextRange{int(a), int(needle.size())});
            from = b;
        } else {
            from = a + 1;
        }
    }
    return found;
}

} // namespace PelloraUI
