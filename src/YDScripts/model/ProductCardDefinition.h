#pragma once
// The product card as the service defines and versions it: which fields describe the
// creator's product, in display order. A saved product names the version it was saved
// against (`ProductContext::cardVersionId`).
//
//   const auto card = SchemaCoding::decode<ProductCardDefinition>(json);
//   for (const auto& field : card.fields) ... one editor per field ...
//
// Read from the service's card (`Schemas::ProductCardDefinition`,
// SchemaCoding::readFrom), or from its JSON under the same keys: strictly, except its
// fields: a missing key or a wrong type fails the card (the "fields" key must hold an
// array), while a field entry that does not read is dropped without a trace and the
// others keep their order; a card may end with no fields. The service's "kind" and
// "schema" are not read. It writes the fields it kept. Equal member by member. A plain
// value: copy it to any thread.

#include "YDScripts/model/Lossy.h"
#include "YDScripts/model/ScriptCoding.h"
#include "YDScripts/model/ScriptField.h"
#include "YDScripts/model/ScriptJSON.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace YDScripts {

struct ProductCardDefinition : SchemaCoding::Value<ProductCardDefinition> {
    QString key;
    QUuid versionId;
    std::int64_t number = 0;
    std::vector<ScriptField> fields;
    ScriptMetadata metadata;

    static constexpr auto coding()
    {
        using T = ProductCardDefinition;
        using C = PelloraAPIContract::Components::Schemas::ProductCardDefinition;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::key>(&T::key), S::from<&C::versionId, UuidText>(&T::versionId),
                             S::from<&C::number>(&T::number), S::from<&C::fields, LossyList<ScriptField>>(&T::fields),
                             S::from<&C::metadata>(&T::metadata));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ProductCardDefinition);
