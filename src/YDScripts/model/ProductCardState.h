#pragma once
// The product card while it is edited: per field of the card definition its value, the
// value's origin and a proposal of the fill waiting for the creator
// (`ProductCardFieldState`), and the rules that combine the definition, the saved
// product, the creator's edits and the fill's proposals (`ProductCardState`). The fill
// never overwrites what the creator typed: it offers a suggestion instead.
//
//   auto card = ProductCardState::from(definition, context.product);
//   card = card.setValue(ScriptFieldValue(QStringLiteral("Balm")), QStringLiteral("name"));
//   card = card.applyProposals(fill.proposals);
//   api->saveProduct(card.values(), card.origins(), excerpts, revision);
//
// A card holds exactly the definition's field keys; no operation adds or removes one,
// and a key it does not hold is ignored. After `setValue`, `useSuggestion` and
// `applyProposals` a field of origin empty has no value and one typed or filled has one
// (only a saved product can give a value with origin empty). Plain values: the
// operations return a new card; copy it to any thread.

#include "YDScripts/model/ProductCardDefinition.h"
#include "YDScripts/model/ProductContext.h"
#include "YDScripts/model/ScriptFieldValue.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace YDScripts {

// JSON: "value" and "suggestion" written only when present (missing or null: none),
// "origin" required.
struct ProductCardFieldState : SchemaCoding::Value<ProductCardFieldState> {
    std::optional<ScriptFieldValue> value;
    ScriptFieldOrigin origin = ScriptFieldOrigin::empty();
    std::optional<ScriptFieldProposal> suggestion;

    // No value, origin empty, no suggestion.
    static ProductCardFieldState empty() { return {}; }

    static constexpr auto coding()
    {
        using T = ProductCardFieldState;
        namespace S = SchemaCoding;
        return S::openObject(S::codedField<OptionalScriptFieldValueCoding>("value", &T::value),
                             S::codedField<ScriptFieldOriginCoding>("origin", &T::origin),
                             S::field("suggestion", &T::suggestion));
    }
};

struct ProductCardState {
    std::map<QString, ProductCardFieldState> fields;

    // One state per field of the definition: a saved value that is a toggle, a number,
    // or a text or list that is not empty (untrimmed) comes with its saved origin
    // (typed when none is saved); every other field is empty. Saved keys outside the
    // definition are ignored.
    static ProductCardState from(const ProductCardDefinition& definition, const std::optional<ProductContext>& product);

    // What a save sends: each value's trimmed form, keyed by field, leaving out fields
    // without one.
    ScriptFieldValues values() const;
    // The origins of the fields in `values()` that are not empty.
    ScriptFieldOrigins origins() const;

    // The creator's edit: no value, an empty text or an empty list clears the field
    // (origin empty); anything else becomes its value, typed. The suggestion stays.
    ProductCardState setValue(const std::optional<ScriptFieldValue>& value, const QString& key) const;
    // Takes the field's waiting suggestion: its value, filled from its source, and no
    // suggestion left. Nothing without one.
    ProductCardState useSuggestion(const QString& key) const;
    // The fill's answer, proposal by proposal in order: a typed field keeps its value and
    // gets a different proposal as its suggestion (an equal one changes nothing); an
    // empty or filled field takes the proposed value, filled from its source, and loses
    // its suggestion. Proposals for keys the card does not hold are skipped.
    ProductCardState applyProposals(const std::vector<ScriptFieldProposal>& proposals) const;

    bool operator==(const ProductCardState&) const = default;
};

} // namespace YDScripts
