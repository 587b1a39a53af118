#pragma once
// The teleprompter script as voice follow sees it: its words in order, each folded
// (case and diacritics), stripped to letters and digits, whole numbers spelled out
// ("25" is "twentyfive" in English), weighted (0.5 for words under 3 letters and the
// twelve stop words, else 1.0) and placed (its UTF-16 range, its line). Heard text is
// normalized by the same rules. ICU breaks the words, folds them and spells numbers.
//
//   ScriptWords script(trimmedScript, QLocale("en_US"));
//   for (const auto& word : script.words()) ... word.range ... word.normalized ...
//   auto heard = ScriptWords::heardWords(QStringLiteral("don't stop"), locale);   // "dont", "stop"
//
// Values with shared immutable words (copies are cheap); any thread.

#include "platform/ui/TextRange.h"

#include <QLocale>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace YDVideoCapture {

class ScriptWords {
public:
    struct Word {
        // Where the word stands in the script it was built from.
        ui::TextRange range;
        // Never empty.
        QString normalized;
        // 1.0 for a content word, 0.5 for a short word or a stop word.
        double weight = 1;
        // Line feeds before the word: its line, from 0.
        int line = 0;
        bool operator==(const Word&) const = default;
    };

    ScriptWords() = default;
    ScriptWords(const QString& script, const QLocale& locale);

    const std::vector<Word>& words() const;
    std::size_t size() const { return words().size(); }
    // Each word's normalized text as Unicode scalars, for matching; in word order.
    const std::vector<std::u32string>& scalars() const;

    // A heard text split at white space and normalized; empty pieces dropped.
    static std::vector<QString> heardWords(const QString& text, const QLocale& locale);
    // One word folded, stripped to letters and digits, a whole number spelled out; may be empty.
    static QString normalize(const QString& word, const QLocale& locale);
    // "the", "and", "but", "you", "your", "our", "this", "that", "for", "with", "are", "was".
    static bool isStopWord(const QString& normalized);

    bool operator==(const ScriptWords& other) const { return words() == other.words(); }

private:
    struct Storage {
        std::vector<Word> words;
        std::vector<std::u32string> scalars;
    };
    std::shared_ptr<const Storage> storage_;
};

} // namespace YDVideoCapture
