#pragma once
// EarningsScripts: the pure text work behind every screen that shows promo scripts. A
// script from the service is a template with the placeholders "{city}", "{code}" and
// "{bonus}"; `fill` replaces them and remembers where each value went (`Filled::marks`),
// `opening` cuts a filled text after its first sentences, `quoted` sets it in curly
// quotes, `cityLine` picks the sentence that names the city, and `markRanges` turns the
// marks into the string positions a label paints. Also the filters the screens run:
// usable scripts (a bonus script needs a bonus), categories, a category's scripts, and
// whether a script is new.
//
// Marks are half-open ranges of UTF-8 bytes of the filled text (not characters, not
// UTF-16 units); they never overlap and always lie within the text. Nothing here fails.
//
//   auto filled = EarningsScripts::fill(script.script, city, affiliate.code(), affiliate.referredFirstMonthBonusPercent());
//   auto lead = EarningsScripts::opening(filled, 2).quoted();
//   label->setValue(PelloraText(lead.text, lead.markRanges()));
//
// Pure functions; any thread (the screens call them on the main thread).

#include "PelloraUI/tokens/PelloraText.h"
#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Pellora::EarningsScripts {

using Script = PelloraAPIContract::Components::Schemas::AffiliateScript;

// Which scripts a list shows: all of them, or those of one category (exact,
// case-sensitive names).
struct Category {
    // None for every script.
    std::optional<QString> name;

    static Category all() { return {}; }
    static Category named(QString name) { return {std::move(name)}; }
    bool isAll() const { return !name.has_value(); }
    bool operator==(const Category&) const = default;
};

// A half-open range of UTF-8 bytes: [start, end).
struct ByteRange {
    int start = 0;
    int end = 0;
    bool operator==(const ByteRange&) const = default;
};

// A template after its placeholders were replaced, with one mark per replaced value in
// text order.
struct Filled {
    QString text;
    std::vector<ByteRange> marks;

    // In curly quotes (U+201C, U+201D); every mark moves by 3, the opening mark's UTF-8 length.
    Filled quoted() const;
    // The marks as UTF-16 ranges of `text`, as PelloraText takes them.
    std::vector<PelloraUI::TextRange> markRanges() const;

    bool operator==(const Filled&) const = default;
};

// The longest city kept, in user-perceived characters.
inline constexpr int cityLimit = 60;

// Trimmed, at most 60 characters, trimmed again; none when nothing is left.
std::optional<QString> cleanCity(const QString& typed);

// Every script when the bonus is at least 1 percent; otherwise, in order, only those whose
// template does not mention "{bonus}".
std::vector<Script> usableScripts(const std::vector<Script>& scripts, std::int64_t bonusPercent);

// Replaces "{city}" (the city, or "your city" without one), "{code}" (as given) and
// "{bonus}" (plain digits and "%"); any other text in braces stays.
Filled fill(const QString& templateText, const std::optional<QString>& city, const QString& code,
            std::int64_t bonusPercent);

// The first sentence of the unfilled template that holds "{city}" (else its first
// sentence, else the whole template), trimmed and filled. Sentences are the current
// locale's.
Filled cityLine(const QString& templateText, const std::optional<QString>& city, const QString& code,
                std::int64_t bonusPercent);

// The filled text cut after `sentences` sentences (below 1 counts as 1) and ended with
// "…"; unchanged when nothing but white space follows. A sentence ends at ".", "!" or
// "?" outside every mark, followed by white space or the end; a cut drops a full stop and
// keeps the other two. Marks past the cut are dropped.
Filled opening(const Filled& filled, int sentences);

// `all`, then each category name once, in the order of first occurrence.
std::vector<Category> categories(const std::vector<Script>& scripts);

// The scripts of a category, in order.
std::vector<Script> scripts(const std::vector<Script>& scripts, const Category& category);

// Created less than seven days (604800 s) before `now`, or in the future. An ISO 8601
// UTC time with or without fractional seconds; anything else is not new.
bool isNew(const QString& createdAt, const QDateTime& now);

} // namespace Pellora::EarningsScripts
