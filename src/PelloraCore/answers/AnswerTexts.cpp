/*
 * Finds how many characters a text of a service answer may hold, measures the text, and turns an
 * excess into a log line and an exception. The header's checkAnswerTexts drives the steps for each
 * text: answerTextLimit picks the number, isOverLong compares, and refuseOverLongText ends the
 * walk by throwing. The place tables are constant, so the logger is the one object built at run
 * time.
 */
#include "PelloraCore/answers/AnswerTexts.h"

#include "platform/json/Graphemes.h"
#include "platform/runtime/Logger.h"

#include <QString>

#include <array>

namespace PelloraCore {

namespace {

namespace L = AnswerTextLimits;

const runtime::Logger& answerTextsLog()
{
    // Built on the first call; the language makes that first construction safe when several
    // threads arrive at once.
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("answers"));
    return log;
}

bool endsWith(std::string_view text, std::string_view end)
{
    // The size test must come first: the sizes are unsigned, so subtracting a longer end would
    // wrap round.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Whether `path` ends with `place` on whole keys.
bool endsAtPlace(std::string_view path, std::string_view place)
{
    if (!endsWith(path, place))
        return false;
    // For the place "text", the path "lines.text" has a dot at index 5 and matches, while
    // "subtext" has 'b' at index 2 and does not. Equal sizes are settled first, since no character
    // stands before the place then.
    return path.size() == place.size() || path[path.size() - place.size() - 1] == '.';
}

std::string_view lastKey(std::string_view path)
{
    const auto dot = path.rfind('.');
    return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

qsizetype limitByKind(std::string_view key)
{
    // Letter case matters: "groupId" is an identifier, while "paid" falls through to a paragraph.
    if (key == "id" || key == "key" || endsWith(key, "Id") || endsWith(key, "Ids") || endsWith(key, "Key"))
        return L::identifier;
    if (endsWith(key, "At"))
        return L::date;
    return L::paragraph;
}

// "text" alone is the whole script; the lines of a framework's example come first.
constexpr std::array scriptPlaces{
    AnswerTextLimit{"parts.say", L::scriptLine},
    AnswerTextLimit{"hook", L::scriptLine},
    AnswerTextLimit{"lines.text", L::scriptLine},
    AnswerTextLimit{"parts.overlay", L::overlayWords},
    AnswerTextLimit{"text", L::script},
    AnswerTextLimit{"name", L::text},
    AnswerTextLimit{"label", L::text},
    AnswerTextLimit{"placeholder", L::text},
    AnswerTextLimit{"options.value", L::text},
    AnswerTextLimit{"category", L::text},
    AnswerTextLimit{"goodFor", L::text},
    AnswerTextLimit{"needs", L::text},
    AnswerTextLimit{"lines.step", L::text},
    AnswerTextLimit{"example.product", L::text},
    AnswerTextLimit{"values.*", L::brief},
    AnswerTextLimit{"proposals.value", L::brief},
    AnswerTextLimit{"excerpt", L::brief},
    AnswerTextLimit{"next", L::cursor},
};

// The star in "links.*" is compared as an ordinary character, not as a wildcard, so it matches
// only a path that spells it.
constexpr std::array overlayPlaces{
    AnswerTextLimit{"name", L::text},
    AnswerTextLimit{"line", L::text},
    AnswerTextLimit{"description", L::paragraph},
    AnswerTextLimit{"words", L::overlayWords},
    AnswerTextLimit{"model", L::identifier},
    AnswerTextLimit{"url", L::link},
    AnswerTextLimit{"links.*", L::link},
    AnswerTextLimit{"token", L::link},
};

constexpr std::array searchPlaces{
    AnswerTextLimit{"moments.text", L::paragraph},
    AnswerTextLimit{"moments.image", L::link},
};

// "next.at" and "next.id" need entries of their own: by kind they would get 2000 and 128 instead
// of a cursor's 1024. "holdingUntil" and "day" do not end in "At", so without entries they would
// count as paragraphs.
constexpr std::array affiliatePlaces{
    AnswerTextLimit{"code", L::affiliateCode},
    AnswerTextLimit{"bankName", L::text},
    AnswerTextLimit{"last4", L::lastDigits},
    AnswerTextLimit{"title", L::text},
    AnswerTextLimit{"category", L::text},
    AnswerTextLimit{"script", L::script},
    AnswerTextLimit{"tip", L::paragraph},
    AnswerTextLimit{"holdingUntil", L::date},
    AnswerTextLimit{"nextPayoutDate", L::date},
    AnswerTextLimit{"day", L::date},
    AnswerTextLimit{"next.at", L::cursor},
    AnswerTextLimit{"next.id", L::cursor},
    AnswerTextLimit{"url", L::link},
};

constexpr std::array accountPlaces{
    AnswerTextLimit{"firstName", L::firstName},
    AnswerTextLimit{"code", L::affiliateCode},
};

} // namespace

// Each span views an array with static storage, so it stays valid for the whole run.
AnswerTextTable AnswerTexts::scripts() { return scriptPlaces; }
AnswerTextTable AnswerTexts::overlays() { return overlayPlaces; }
AnswerTextTable AnswerTexts::search() { return searchPlaces; }
AnswerTextTable AnswerTexts::affiliate() { return affiliatePlaces; }
AnswerTextTable AnswerTexts::account() { return accountPlaces; }

qsizetype answerTextLimit(AnswerTextTable table, const SchemaCoding::TextPlace& place)
{
    // Decided before the table, so a member's name stays at 128 even where an entry gives its path
    // more.
    if (place.isKey)
        return L::identifier;
    for (const auto& entry : table)
        if (endsAtPlace(place.path, entry.place))
            return entry.limit;
    return limitByKind(lastKey(place.path));
}

bool isOverLong(QStringView text, qsizetype limit)
{
    // A character takes at least one UTF-16 unit, so a text this short passes without counting.
    // With a limit of 20, up to 20 units pass here, more than 160 are refused below, and only 21
    // to 160 are counted.
    if (text.size() <= limit)
        return false;
    if (text.size() > limit * L::unitsPerCharacter)
        return true;
    return json::graphemeCount(text, limit) > limit;
}

void refuseOverLongText(std::string_view operation, const SchemaCoding::TextPlace& place, qsizetype limit)
{
    const auto name = [](std::string_view text) {
        // The length is passed along because a string_view need not end in a null character.
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    answerTextsLog().error("Refused the service's {} answer: {} {} holds more than {} characters",
                           runtime::pub(name(operation)),
                           runtime::pub(place.isKey ? QStringLiteral("a key of its") : QStringLiteral("its")),
                           runtime::pub(name(place.path.empty() ? std::string_view("answer") : place.path)), limit);
    throw RUZadedaDUR::APIFailure::unreadable();
}

} // namespace PelloraCore
