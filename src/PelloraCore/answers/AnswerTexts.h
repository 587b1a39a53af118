#pragma once
// The longest text the live clients take from each place of a service answer, and the
// check that holds a whole answer to them before anything of it is used. A screen lays
// out what a client hands it, so a text without a bound (a line of ten megabytes) would
// stall the main thread in the layout long after the answer was read.
//
// Limits count user-perceived characters (json::graphemeCount). They come from the
// contract where it gives one (the affiliate code's 20 characters, a product card
// field's limit) and otherwise from what the client holds the same text to elsewhere (a
// script line's 240 characters in the deck's line editor, a description's 500 in the
// create-overlay sheet, the project script's 20,000 in the library); every other text
// has a bound by its kind (AnswerTextLimits). A text longer than
// `AnswerTextLimits::unitsPerCharacter` UTF-16 units per character it may hold is over
// its limit however it counts: a single character of a million combining marks would
// pass a count of characters, and counting it would itself take as long as the layout.
//
// An answer with any text over its limit is refused whole, as APIFailure::unreadable (the
// clients' malformed answer), after one log line under "com.yarrowdune.vovuzu" /
// "answers" that names the operation, the place and the limit, never the text (it may be
// private). Each table is a family's places, matched at the end of a text's path
// (SchemaCoding::TextPlace) on whole keys, the first entry that matches winning; a path
// no entry matches is bounded by its last key: ids and keys ("id", "…Id", "…Ids", "key",
// "…Key"), dates ("…At"), any other text a paragraph. The key of a map or free JSON
// member is an identifier.
//
//   const auto set = okAnswer(output);
//   checkAnswerTexts(set, "getScriptSet", AnswerTexts::scripts());   // throws when over
//   co_return withinTextLimits(okAnswer(output), "searchFootage", AnswerTexts::search()).results;
//
// Pure functions but for the log line; any thread.

#include "RUZadedaDUR/APIFailure.h"
#include "service-contract/SchemaCoding/SchemaTexts.h"

#include <QStringView>

#include <span>
#include <string_view>

namespace PelloraCore {

namespace AnswerTextLimits {
// A line: names, titles, labels, choices (the contract's limit of a text answer).
inline constexpr qsizetype text = 200;
// Any text without a limit of its own: descriptions, reasons, tips (the contract's limit
// of a paragraph answer).
inline constexpr qsizetype paragraph = 2000;
// One line of a script, as the deck's line editor holds it.
inline constexpr qsizetype scriptLine = 240;
// A picture's description, as the create-overlay sheet holds it.
inline constexpr qsizetype overlayWords = 500;
// A product's brief, and so any passage quoted from it or value filled from it.
inline constexpr qsizetype brief = 8000;
// A whole script to read, as the library holds a video's script.
inline constexpr qsizetype script = 20000;
// An affiliate or referral code: 3 to 20 letters and digits.
inline constexpr qsizetype affiliateCode = 20;
// A first name, as sign-in sends the given name.
inline constexpr qsizetype firstName = 100;
// The last four digits of a bank account.
inline constexpr qsizetype lastDigits = 4;
inline constexpr qsizetype identifier = 128;
inline constexpr qsizetype date = 64;
// An opaque page cursor, sent back as it came.
inline constexpr qsizetype cursor = 1024;
// A link (signed links carry long queries) or an upload token.
inline constexpr qsizetype link = 8192;
// UTF-16 units a text may spend on each character it may hold.
inline constexpr qsizetype unitsPerCharacter = 8;
} // namespace AnswerTextLimits

struct AnswerTextLimit {
    std::string_view place; // the end of a path, on whole keys
    qsizetype limit = 0;
};
using AnswerTextTable = std::span<const AnswerTextLimit>;

namespace AnswerTexts {
// The script family: scripts and their lines, sets and their pages, the scripts context
// with its product card and frameworks, stored cards and fills.
AnswerTextTable scripts();
// Overlay searches, links, upload starts, image models, drafts and batches.
AnswerTextTable overlays();
// Footage search hits and their moments.
AnswerTextTable search();
// The affiliate summary (its code, activity and promo scripts), earnings and payouts
// pages, the bank link.
AnswerTextTable affiliate();
// Account records, their traits, and a claimed referral code.
AnswerTextTable account();
} // namespace AnswerTexts

// The limit of a text at `place` by `table` and the rules above.
qsizetype answerTextLimit(AnswerTextTable table, const SchemaCoding::TextPlace& place);

// Whether `text` holds more than `limit` user-perceived characters, or more UTF-16 units
// than `limit` characters may spend. Looks at no more than that many units.
bool isOverLong(QStringView text, qsizetype limit);

// Logs the refusal and throws APIFailure::unreadable.
[[noreturn]] void refuseOverLongText(std::string_view operation, const SchemaCoding::TextPlace& place,
                                     qsizetype limit);

// Throws (refuseOverLongText) at the first text of `answer` over its limit.
template <typename T>
void checkAnswerTexts(const T& answer, std::string_view operation, AnswerTextTable table)
{
    SchemaCoding::forEachText(answer, [&](const SchemaCoding::TextPlace& place, QStringView text) {
        const qsizetype limit = answerTextLimit(table, place);
        if (isOverLong(text, limit))
            refuseOverLongText(operation, place, limit);
    });
}

// `answer` itself, once checkAnswerTexts passed it.
template <typename T>
T withinTextLimits(T answer, std::string_view operation, AnswerTextTable table)
{
    checkAnswerTexts(answer, operation, table);
    return answer;
}

} // namespace PelloraCore
