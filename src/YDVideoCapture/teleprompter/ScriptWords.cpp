/*
 * Turns script text and heard speech into comparable words. The constructor lets ICU find the word
 * boundaries in the script, while heardWords splits at white space; both pass each piece through
 * normalize, so equal words come out as equal strings whatever their case, accents or digits. The
 * script's words and their scalar forms are built once and then shared as constant storage. The
 * spell-out formatters are kept per thread, so normalize needs no lock for them.
 */
#include "YDVideoCapture/teleprompter/ScriptWords.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/rbnf.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QSet>

#include <map>
#include <memory>
#include <string>

namespace YDVideoCapture {

namespace {

// Both sides hold UTF-16, so ICU's offsets are valid positions in the Qt string; the constructor
// relies on this for its ranges.
icu::UnicodeString toICU(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromICU(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale& locale) { return icu::Locale(locale.name().toLatin1().constData()); }

// Spell-out formatters are costly to make: one per locale and thread.
icu::RuleBasedNumberFormat* spellOut(const QLocale& locale)
{
    // Per thread, so no two threads share a formatter or this map.
    thread_local std::map<QString, std::unique_ptr<icu::RuleBasedNumberFormat>> made;
    const QString name = locale.name();
    auto& formatter = made[name];
    if (!formatter) {
        UErrorCode status = U_ZERO_ERROR;
        formatter = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icuLocale(locale), status);
        // A formatter that couldn't be made leaves a null entry: the caller gets null and a later
        // call tries again.
        if (U_FAILURE(status))
            formatter.reset();
    }
    return formatter.get();
}

// Case folded, diacritics dropped, only letters and digits left.
QString foldedAlphanumerics(QStringView word)
{
    // Decomposition splits an accented letter into its base and a mark, which the loop below then
    // drops: "Café's" becomes "cafes". If it fails, the case-folded text is used and composed
    // accents stay.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString text = toICU(word);
    text.foldCase();
    icu::UnicodeString decomposed;
    if (U_SUCCESS(status) && decompose)
        decompose->normalize(text, decomposed, status);
    if (U_FAILURE(status))
        decomposed = text;
    QString kept;
    kept.reserve(decomposed.length());
    for (int32_t at = 0; at < decomposed.length();) {
        const UChar32 scalar = decomposed.char32At(at);
        // Steps by whole scalars, so a surrogate pair is judged as one character.
        at += U16_LENGTH(scalar);
        if (u_charType(scalar) == U_NON_SPACING_MARK)
            continue;
        if (!u_isalnum(scalar))
            continue;
        if (U_IS_BMP(scalar)) {
            kept.append(QChar(static_cast<char16_t>(scalar)));
        } else {
            kept.append(QChar(static_cast<char16_t>(U16_LEAD(scalar))));
            kept.append(QChar(static_cast<char16_t>(U16_TRAIL(scalar))));
        }
    }
    return kept;
}

bool onlyDecimalDigits(const QString& text)
{
    // Empty text is refused, or a word of pure punctuation would pass as a number.
    if (text.isEmpty())
        return false;
    for (const char32_t scalar : text.toUcs4())
        if (u_charType(static_cast<UChar32>(scalar)) != U_DECIMAL_DIGIT_NUMBER)
            return false;
    return true;
}

int scalarCount(const QString& text)
{
    int count = 0;
    // Counts a surrogate pair once, by its leading half.
    for (qsizetype at = 0; at < text.size(); ++at)
        if (!text.at(at).isLowSurrogate())
            ++count;
    return count;
}

} // namespace

ScriptWords::ScriptWords(const QString& script, const QLocale& locale)
{
    auto storage = std::make_shared<Storage>();
    auto& words = storage->words;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaker(icu::BreakIterator::createWordInstance(icuLocale(locale), status));
    // If ICU can't provide a breaker, the script simply has no words.
    if (U_SUCCESS(status) && breaker) {
        const icu::UnicodeString text = toICU(script);
        breaker->setText(text);
        int line = 0;
        int position = 0;
        int32_t start = breaker->first();
        for (int32_t end = breaker->next(); end != icu::BreakIterator::DONE; start = end, end = breaker->next()) {
            // This status marks the stretches between words, such as spaces and punctuation.
            if (breaker->getRuleStatus() == UBRK_WORD_NONE || end <= start)
                continue;
            const QStringView piece = QStringView(script).mid(start, end - start);
            const QString normalized = normalize(piece.toString(), locale);
            if (normalized.isEmpty())
                continue;
            line += static_cast<int>(QStringView(script).mid(position, start - position).count(QLatin1Char('\n')));
            position = start;
            // Judged after normalizing: "5" is "five", four letters, and weighs 1.0, while "a"
            // weighs 0.5.
            const double weight = scalarCount(normalized) < 3 || isStopWord(normalized) ? 0.5 : 1.0;
            const auto ucs4 = normalized.toUcs4();
            // Added together with the word, so scalars and words share their indexes.
            storage->scalars.emplace_back(ucs4.begin(), ucs4.end());
            words.push_back(Word{.range = {start, end - start}, .normalized = normalized, .weight = weight, .line = line});
        }
    }
    storage_ = std::move(storage);
}

const std::vector<ScriptWords::Word>& ScriptWords::words() const
{
    // A default-constructed value has no storage; the static empty list gives it a reference that
    // stays valid.
    static const std::vector<Word> none;
    return storage_ ? storage_->words : none;
}

const std::vector<std::u32string>& ScriptWords::scalars() const
{
    static const std::vector<std::u32string> none;
    return storage_ ? storage_->scalars : none;
}

std::vector<QString> ScriptWords::heardWords(const QString& text, const QLocale& locale)
{
    std::vector<QString> words;
    qsizetype start = -1;
    // Runs one step past the last character, as if a space stood there, so a word at the very end
    // is closed too.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const bool space = at == text.size() || text.at(at).isSpace();
        if (!space && start < 0)
            start = at;
        if (space && start >= 0) {
            // Punctuation inside a piece vanishes without splitting it: "twenty-five" gives
            // "twentyfive", the same as "25" in English.
            QString word = normalize(text.mid(start, at - start), locale);
            if (!word.isEmpty())
                words.push_back(std::move(word));
            start = -1;
        }
    }
    return words;
}

QString ScriptWords::normalize(const QString& word, const QLocale& locale)
{
    const QString folded = foldedAlphanumerics(word);
    // Mixed text such as "25th" keeps its digits; only a word made wholly of digits is spelled
    // out.
    if (!onlyDecimalDigits(folded))
        return folded;
    bool fits = false;
    const qlonglong number = folded.toLongLong(&fits);
    // Numbers beyond 64 bits stay as digits. Leading zeros are lost for those that fit: "007"
    // becomes "seven" in English.
    if (!fits)
        return folded;
    icu::RuleBasedNumberFormat* formatter = spellOut(locale);
    if (!formatter)
        return folded;
    icu::UnicodeString spelled;
    formatter->format(static_cast<int64_t>(number), spelled);
    // Folded again to remove the spaces and hyphens of the spelled number, so it stays one word.
    const QString words = foldedAlphanumerics(fromICU(spelled));
    // Spelled words hold no digits, so this ends here.
    return words.isEmpty() || onlyDecimalDigits(words) ? folded : words;
}

bool ScriptWords::isStopWord(const QString& normalized)
{
    // Expects normalized text: "The" wouldn't match. Words under three letters needn't be listed,
    // since their length already halves their weight.
    static const QSet<QString> stopWords{
        QStringLiteral("the"), QStringLiteral("and"), QStringLiteral("but"), QStringLiteral("you"),
        QStringLiteral("your"), QStringLiteral("our"), QStringLiteral("this"), QStringLiteral("that"),
        QStringLiteral("for"), QStringLiteral("with"), QStringLiteral("are"), QStringLiteral("was")};
    return stopWords.contains(normalized);
}

} // namespace YDVideoCapture
