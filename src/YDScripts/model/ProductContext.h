#pragma once
// The creator's saved product and where its values came from: `ProductContext` (the
// values of the card's fields, how each came about, and the revision a save builds on,
// so that a save over a changed product is refused), the origin of a value
// (`ScriptFieldOrigin`: empty, typed, or filled from a `ScriptFillSource`, as the
// service client carries them) and what the service's fill proposes for one field
// (`ScriptFieldProposal`).
//
//   const auto product = SchemaCoding::decode<ProductContext>(json);
//   const auto title = product.name().value_or(QStringLiteral("Product"));
//
// The product and the proposal are read from the service's stored card and proposal
// (`Schemas::ScriptProduct`, `Schemas::ScriptFieldProposal`, SchemaCoding::readFrom), or
// from their JSON under the same keys. JSON: an origin is {"kind": "empty" | "typed" |
// "filled", "source": "brief" | "link"}, "source" read and written only for "filled"
// (which needs it). A product needs all six keys; a proposal needs "fieldKey", "value"
// and "source" ("excerpt" may be missing or null). Anything that does not read fails
// with json::DecodingError. Equal member by member. Plain values: copy them to any
// thread.

#include "YDScripts/model/ScriptCoding.h"
#include "YDScripts/model/ScriptFieldValue.h"
#include "YDScripts/model/ScriptJSON.h"
#include "service-contract/PelloraAPIContract/ScriptContextSchemas.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>

namespace YDScripts {

// "brief" (the brief text the creator pasted) and "link": the service's own cases.
using ScriptFillSource = PelloraAPIContract::Components::Schemas::ScriptFillSource;

// Where a card field's value came from.
struct ScriptFieldOrigin {
    enum class Kind { filled, empty, typed };
    Kind kind = Kind::empty;
    ScriptFillSource source = ScriptFillSource::brief; // for filled

    static ScriptFieldOrigin filled(ScriptFillSource source) { return {Kind::filled, source}; }
    static ScriptFieldOrigin empty() { return {Kind::empty, ScriptFillSource::brief}; }
    static ScriptFieldOrigin typed() { return {Kind::typed, ScriptFillSource::brief}; }
    friend bool operator==(const ScriptFieldOrigin&, const ScriptFieldOrigin&) = default;
};
// Origins by field key.
using ScriptFieldOrigins = std::map<QString, ScriptFieldOrigin>;

// Read from the service's origin, a value it filled or one the creator typed.
struct ScriptFieldOriginCoding {
    static ScriptFieldOrigin decode(const json::Json& value);
    static json::Json encode(const ScriptFieldOrigin& value);
    static void encodeTo(json::TextWriter& writer, const ScriptFieldOrigin& value);
    static ScriptFieldOrigin readFrom(const PelloraAPIContract::Components::Schemas::ScriptFieldOrigin& origin);
};

using ScriptFieldOriginsCoding = MapOf<ScriptFieldOriginCoding>;

struct ScriptFieldProposal : SchemaCoding::Value<ScriptFieldProposal> {
    QString fieldKey; // the card field it is for
    ScriptFieldValue value;
    ScriptFillSource source = ScriptFillSource::brief;
    // The passage of the source the value rests on.
    std::optional<QString> excerpt;

    static constexpr auto coding()
    {
        using T = ScriptFieldProposal;
        using C = PelloraAPIContract::Components::Schemas::ScriptFieldProposal;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::fieldKey>(&T::fieldKey), S::from<&C::value, ScriptFieldValueCoding>(&T::value),
                             S::from<&C::source>(&T::source), S::from<&C::excerpt>(&T::excerpt));
    }
};

struct ProductContext : SchemaCoding::Value<ProductContext> {
    // The `versionId` of the card definition the values were saved against.
    QUuid cardVersionId;
    ScriptFieldValues values;
    // A key may lack an origin.
    ScriptFieldOrigins origins;
    // A save names the revision it builds on.
    std::int64_t revision = 0;
    ScriptMetadata metadata;
    QDateTime updatedAt;

    // The value saved under "name" when it is a text (not trimmed); none otherwise.
    std::optional<QString> name() const;

    static constexpr auto coding()
    {
        using T = ProductContext;
        using C = PelloraAPIContract::Components::Schemas::ScriptProduct;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::cardVersionId, UuidText>(&T::cardVersionId),
                             S::from<&C::values, ScriptFieldValuesCoding>(&T::values),
                             S::from<&C::origins, ScriptFieldOriginsCoding>(&T::origins),
                             S::from<&C::revision>(&T::revision), S::from<&C::metadata>(&T::metadata),
                             S::from<&C::updatedAt, ServiceDate>(&T::updatedAt));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptFieldProposal);
YDSCRIPTS_CODING_EXTERN(YDScripts::ProductContext);
