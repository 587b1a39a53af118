#pragma once
// PelloraText: a plain string with four lists of ranges of it: highlighter marks,
// strikes, accents (the kit tint) and strongs (semibold). Ranges are UTF-16 offsets into
// the string, as the text layout uses them. Two searches find a word's ranges: ranges()
// everywhere, ignoring case and diacritics; wordRanges() only as a whole word, folding
// typographic quotes and dashes. A value; any thread.
//
//     PelloraText text{QStringLiteral("Paris or Paris"), PelloraText::ranges(QStringLiteral("or"), s)};
//     PelloraText strong = PelloraText::withStrongWord(QStringLiteral("Paris, Texas or Paris"), QStringLiteral("Paris"));

#include <QString>
#include <vector>

namespace PelloraUI {

struct TextRange {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    bool operator==(const TextRange&) const = default;
};

struct PelloraText {
    QString string;
    std::vector<TextRange> marks;
    std::vector<TextRange> strikes;
    std::vector<TextRange> accents;
    std::vector<TextRange> strongs;

    PelloraText() = default;
    explicit PelloraText(QString string, std::vector<TextRange> marks = {}, std::vector<TextRange> strikes = {},
                         std::vector<TextRange> accents = {})
        : string(std::move(string)), marks(std::move(marks)), strikes(std::move(strikes)), accents(std::move(accents))
    {
    }
    // The last occurrence of `word` (exact, case-sensitive) is strong; none when absent.
    static PelloraText withStrongWord(const QString& string, const QString& word);

    bool operator==(const PelloraText&) const = default;

    // Every non-overlapping match of the trimmed word, ignoring case and diacritics.
    static std::vector<TextRange> ranges(const QString& word, const QString& string);
    // Matches of the trimmed, folded word that start and end at word boundaries.
    static std::vector<TextRange> wordRanges(const QString& word, const QString& string);
    // Typographic quotes, primes and dashes replaced by their plain forms, unit for unit.
    static QString fold(const QString& text);
};

} // namespace PelloraUI
