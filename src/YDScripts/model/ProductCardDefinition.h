#pragma once
// The product card as the service defines and versions it: which fields describe the
// creator's product, in display order. A saved product names the version it was saved
// against (`ProductContext::cardVersionId`).
//
//   const auto card = SchemaCoding::decode<ProductCardDefinition>(json);
//   for (const auto& field : card.fields) ... one editor per field ...
//
// Read strictly, except its fields: a missing key or a wrong type fails the card (the
// "fields" key must hold an array), while a field entry that does not read is dropped
// without a trace and the others keep their order; a card may end with no fields. It
// writes the fields it kept. Equal member by member. A plain value: copy it to any
// thread.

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
        namespace S = SchemaCoding;
        return S::openObject(S::field("key", &T::key), S::codedField<UuidText>("versionId", &T::versionId),
                             S::field("number", &T::number), S::codedField<LossyList<ScriptField>>("fields", &T::fields),
                             S::field("metadata", &T::metadata));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ProductCardDefinition);
