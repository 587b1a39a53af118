#include "YDScripts/model/ProductContext.h"

YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptFieldProposal);
YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ProductContext);

namespace YDScripts {

namespace {

const char* rawSource(ScriptFillSource source)
{
    return source == ScriptFillSource::brief ? "brief" : "link";
}

} // namespace

QString toRaw(ScriptFillSource source)
{
    return QString::fromLatin1(rawSource(source));
}

std::optional<ScriptFillSource> fillSourceFromRaw(const QString& raw)
{
    if (raw == QLatin1String("brief"))
        return ScriptFillSource::brief;
    if (raw == QLatin1String("link"))
        return ScriptFillSource::link;
    return std::nullopt;
}

ScriptFillSource ScriptFillSourceCoding::decode(const json::Json& value)
{
    if (!value.is_string())
        json::throwExpected("string", value);
    if (const auto source = fillSourceFromRaw(QString::fromStdString(value.get<std::string>())))
        return *source;
    throw json::DecodingError("expected \"brief\" or \"link\"");
}

json::Json ScriptFillSourceCoding::encode(ScriptFillSource value)
{
    return rawSource(value);
}

void ScriptFillSourceCoding::encodeTo(json::TextWriter& writer, ScriptFillSource value)
{
    writer.string(rawSource(value));
}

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
        try {
            return ScriptFieldOrigin::filled(ScriptFillSourceCoding::decode(*source));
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
        object["source"] = rawSource(value.source);
        break;
    }
    return object;
}

void ScriptFieldOriginCoding::encodeTo(json::TextWriter& writer, const ScriptFieldOrigin& value)
{
    writer.value(encode(value));
}

std::optional<QString> ProductContext::name() const
{
    const auto it = values.find(QStringLiteral("name"));
    if (it == values.end())
        return std::nullopt;
    if (const auto* text = std::get_if<QString>(&it->second))
        return *text;
    return std::nullopt;
}

} // namespace YDScripts
