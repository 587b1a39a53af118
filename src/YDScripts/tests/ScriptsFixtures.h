#pragma once
// Small scripts-model values for the module's tests, read from JSON as the service writes
// them: fields, a product card, frameworks (with the card fields they need and their
// extras) and a saved product.

#include "YDScripts/model/ScriptsContext.h"

#include <QStringList>
#include <QTimeZone>

#include <functional>

namespace YDScripts::fixtures {

// The value the JSON text reads as; none when it does not read.
template <typename T>
std::optional<T> read(const std::string& text)
{
    try {
        return SchemaCoding::decode<T>(json::parse(text));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

inline ScriptField field(const QString& key, const char* kind = "text", bool required = false, bool more = false)
{
    json::Json json = json::parse(R"({"label":"A field","required":false,"more":false,"limits":{},"options":[],)"
                                  R"("fill":true,"personal":false,"metadata":{}})");
    json["key"] = key.toStdString();
    json["kind"] = kind;
    json["required"] = required;
    json["more"] = more;
    return SchemaCoding::decode<ScriptField>(json);
}

inline ProductCardDefinition card(std::vector<ScriptField> fields)
{
    ProductCardDefinition card;
    card.key = QStringLiteral("product");
    card.versionId = QUuid(QStringLiteral("6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"));
    card.number = 3;
    card.fields = std::move(fields);
    return card;
}

inline ScriptFrameworkDefinition framework(const QString& key, QStringList needs = {},
                                           std::vector<ScriptField> extras = {})
{
    ScriptFrameworkDefinition framework;
    framework.key = key;
    framework.versionId = QUuid(QStringLiteral("1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"));
    framework.number = 1;
    framework.name = key.toUpper();
    framework.summary = QStringLiteral("A framework.");
    framework.category = QStringLiteral("sales");
    framework.fit.needs = std::vector<QString>(needs.begin(), needs.end());
    framework.extras = std::move(extras);
    return framework;
}

inline ProductContext product(ScriptFieldValues values, std::int64_t revision = 1)
{
    ProductContext product;
    product.cardVersionId = QUuid(QStringLiteral("6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"));
    product.values = std::move(values);
    product.revision = revision;
    product.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc());
    return product;
}

inline ScriptFieldValue text(const char* value)
{
    return ScriptFieldValue(QString::fromUtf8(value));
}

} // namespace YDScripts::fixtures
