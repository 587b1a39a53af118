/*
 * Checks decoded script answers for rules their schemas leave open, reporting a breach by
 * exception and success by plain return. The checks for sets and contexts walk down to their
 * scripts, frameworks and stored card, and the version ids they meet go through requireVersionId.
 * checkCardValueTexts stands apart: it measures lengths rather than shapes, and
 * checkScriptsContext does not call it, so a caller that wants both must run both.
 */
#include "PelloraCore/answers/ScriptAnswers.h"

#include "PelloraCore/answers/AnswerTexts.h"
#include "RUZadedaDUR/APIDates.h"
#include "RUZadedaDUR/APIFailure.h"
#include "service-contract/PelloraAPIContract/ScriptContextOperations.h"

#include <algorithm>

#include <QHash>
#include <QUuid>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using RUZadedaDUR::APIFailure;

namespace {

void requireVersionId(const QString& text)
{
    if (!isVersionId(text))
        throw APIFailure::unreadable();
}

void checkReference(const Schemas::ScriptFrameworkRef& framework)
{
    requireVersionId(framework.versionId);
}

// Looks at framework references alone, unlike checkScript, which goes on to the beat of each part.
void checkSummary(const Schemas::ScriptSetSummary& set)
{
    for (const auto& script : set.scripts)
        checkReference(script.framework);
}

} // namespace

bool isVersionId(const QString& text)
{
    // The decoder reports a bad UUID by throwing, so that one error type is the "no" answer here;
    // any other exception passes through to the caller.
    try {
        // The JSON helper's reading of a UUID: the canonical 36-character form only.
        (void)json::Json(text.toStdString()).get<QUuid>();
        return true;
    } catch (const json::DecodingError&) {
        return false;
    }
}

bool isCardValue(const json::Json& value)
{
    if (value.is_boolean() || value.is_number() || value.is_string())
        return true;
    if (!value.is_array())
        return false;
    // An empty list passes, since all_of holds for no items; a list such as ["a", 1] fails, and so
    // does a nested list. Null and objects were already turned away above.
    return std::all_of(value.begin(), value.end(), [](const json::Json& item) { return item.is_string(); });
}

void checkScriptProduct(const Schemas::ScriptProduct& product)
{
    requireVersionId(product.cardVersionId);
    // Parsed only to learn whether it can be read; the result is dropped and the answer keeps its
    // text.
    if (!RUZadedaDUR::APIDates::parse(product.updatedAt))
        throw APIFailure::unreadable();
    for (const auto& [key, value] : product.values.additionalProperties)
        if (!isCardValue(value.json()))
            throw APIFailure::unreadable();
}

void checkScriptsContext(const Schemas::ScriptsContext& context)
{
    // A context without a stored card is valid, but the product card's own version id is checked
    // either way.
    if (context.product)
        checkScriptProduct(*context.product);
    requireVersionId(context.productCard.versionId);
    for (const auto& framework : context.frameworks)
        requireVersionId(framework.versionId);
    for (const auto& set : context.sets)
        checkSummary(set);
}

void checkScript(const Schemas::Script& script)
{
    checkReference(script.framework);
    for (const auto& part : script.parts)
        requireVersionId(part.beat.versionId);
}

void checkScriptSet(const Schemas::ScriptSet& set)
{
    for (const auto& pick : set.picked)
        requireVersionId(pick.versionId);
    for (const auto& script : set.scripts)
        checkScript(script);
}

void checkScriptProductFill(const Schemas::ScriptProductFill& fill)
{
    // The test for a missing value comes first, so the dereference after it is reached only when
    // there is one.
    for (const auto& proposal : fill.proposals)
        if (!proposal.value || !isCardValue(proposal.value->json()))
            throw APIFailure::unreadable();
}

void checkCardValueTexts(const Schemas::ScriptsContext& context)
{
    if (!context.product)
        return;
    // The place in the log is the same for every key, so the refusal does not tell which field was
    // too long.
    const auto check = [](const QString& text, qsizetype limit) {
        if (isOverLong(text, limit))
            refuseOverLongText(PelloraAPIContract::Operations::GetScriptsContext::id,
                               {.path = "product.values.*"}, limit);
    };
    // The first field of a key, as a card reads its fields.
    QHash<QString, qsizetype> limits;
    limits.reserve(static_cast<qsizetype>(context.productCard.fields.size()));
    // Going backwards lets the first of several fields with one key win, because insert
    // overwrites: limits of 100 and then 500 are stored as 500, then replaced by 100. The clamp
    // turns a negative limit into 0, which only an empty text meets, and 9000 into 8000.
    for (auto field = context.productCard.fields.rbegin(); field != context.productCard.fields.rend(); ++field)
        limits.insert(field->key, static_cast<qsizetype>(std::clamp<std::int64_t>(field->textLimit(), 0,
                                                                                  AnswerTextLimits::brief)));
    for (const auto& [key, value] : context.product->values.additionalProperties) {
        const qsizetype limit = limits.value(key, AnswerTextLimits::brief);
        // Booleans and numbers hold no text and are passed over. List items that are not strings
        // are skipped too, not refused, as shape is isCardValue's concern.
        if (value.kind() == json::Value::Kind::string) {
            check(value.stringValue(), limit);
        } else if (value.kind() == json::Value::Kind::array) {
            for (const auto& item : value.arrayValue())
                if (item.kind() == json::Value::Kind::string)
                    check(item.stringValue(), limit);
        }
    }
}

} // namespace PelloraCore
