#include "PelloraCore/ScriptAnswers.h"

#include "RUZadedaDUR/APIDates.h"
#include "RUZadedaDUR/APIFailure.h"

#include <algorithm>

#include <QUuid>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using RUZadedaDUR::APIFailure;

namespace {

void requireVersionId(const QString& text)
{
    if (!isVersionId(text))
        throw APIFailure::invalidResponse();
}

void checkReference(const Schemas::ScriptFrameworkRef& framework)
{
    requireVersionId(framework.versionId);
}

void checkSummary(const Schemas::ScriptSetSummary& set)
{
    for (const auto& script : set.scripts)
        checkReference(script.framework);
}

} // namespace

bool isVersionId(const QString& text)
{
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
    return std::all_of(value.begin(), value.end(), [](const json::Json& item) { return item.is_string(); });
}

void checkScriptProduct(const Schemas::ScriptProduct& product)
{
    requireVersionId(product.cardVersionId);
    if (!RUZadedaDUR::APIDates::parse(product.updatedAt))
        throw APIFailure::invalidResponse();
    for (const auto& [key, value] : product.values.additionalProperties)
        if (!isCardValue(value.json()))
            throw APIFailure::invalidResponse();
}

void checkScriptsContext(const Schemas::ScriptsContext& context)
{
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
    for (const auto& proposal : fill.proposals)
        if (!proposal.value || !isCardValue(proposal.value->json()))
            throw APIFailure::invalidResponse();
}

} // namespace PelloraCore
