/*
 * Translates a value's origin between JSON, the service's record and the model, and looks up the
 * product's name among its values. decode and encode mirror each other on the three kinds, and
 * encodeTo goes through encode, so a new kind has to be added to both.
 */
#include "YDScripts/model/ProductContext.h"

YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptFieldProposal);
YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ProductContext);

namespace YDScripts {

ScriptFieldOrigin ScriptFieldOriginCoding::decode(const json::Json& value)
{
    const auto kind = json::require<std::string>(value, "kind");
    if (kind == "empty")
        return ScriptFieldOrigin::empty();
    if (kind == "typed")
        return ScriptFieldOrigin::typed();
    if (kind == "filled") {
        const json::Json* source = json::member(value, "source");
        if (!source)
            json::throwMissingKey("source");
        // A failure inside the source is rethrown with its key, so the message tells where in the
        // origin it happened.
        try {
            return ScriptFieldOrigin::filled(SchemaCoding::decode<ScriptFillSource>(*source));
        } catch (const json::DecodingError& error) {
            json::rethrowInContext("key \"source\"", error);
        }
    }
    throw json::DecodingError("key \"kind\": expected \"empty\", \"typed\" or \"filled\"");
}

json::Json ScriptFieldOriginCoding::encode(const ScriptFieldOrigin& value)
{
    json::Json object = json::Json::object();
    switch (value.kind) {
    case ScriptFieldOrigin::Kind::empty:
        object["kind"] = "empty";
        break;
    case ScriptFieldOrigin::Kind::typed:
        object["kind"] = "typed";
        break;
    case ScriptFieldOrigin::Kind::filled:
        object["kind"] = "filled";
        // Written for this kind alone: the others carry brief merely as a filler, which must not
        // reach the JSON.
        object["source"] = std::string(SchemaCoding::rawValue(value.source));
        break;
    }
    return object;
}

void ScriptFieldOriginCoding::encodeTo(json::TextWriter& writer, const ScriptFieldOrigin& value)
{
    writer.value(encode(value));
}

ScriptFieldOrigin ScriptFieldOriginCoding::readFrom(const PelloraAPIContract::Components::Schemas::ScriptFieldOrigin& origin)
{
    if (const auto* filled = origin.filled())
        return ScriptFieldOrigin::filled(filled->source);
    // Whatever the record does not hold as filled becomes typed; unlike decode, this path never
    // yields empty.
    return ScriptFieldOrigin::typed();
}

std::optional<QString> ProductContext::name() const
{
    const auto it = values.find(QStringLiteral("name"));
    if (it == values.end())
        return std::nullopt;
    // get_if gives null when the value is not a text, which ends in none.
    if (const auto* text = std::get_if<QString>(&it->second))
        return *text;
    return std::nullopt;
}

} // namespace YDScripts
