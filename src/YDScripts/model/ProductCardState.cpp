/*
 * Merges saved values, edits and fill proposals into one state per card field, then reduces those
 * states to what a save sends. from settles the key set; the editing operations copy the card,
 * look a key up and leave the copy unchanged when it is absent. The origin kind decides who wins:
 * applyProposals overwrites a value unless it is typed, so code that changes a value must set its
 * origin too.
 */
#include "YDScripts/model/ProductCardState.h"

namespace YDScripts {

ProductCardState ProductCardState::from(const ProductCardDefinition& definition,
                                        const std::optional<ProductContext>& product)
{
    ProductCardState card;
    for (const auto& field : definition.fields) {
        ProductCardFieldState state = ProductCardFieldState::empty();
        if (product) {
            const auto value = product->values.find(field.key);
            if (value != product->values.end() && !isEmpty(value->second)) {
                state.value = value->second;
                const auto origin = product->origins.find(field.key);
                // A saved value without a recorded origin counts as typed, so a later fill can
                // only suggest against it.
                state.origin = origin != product->origins.end() ? origin->second : ScriptFieldOrigin::typed();
            }
        }
        card.fields.insert_or_assign(field.key, std::move(state));
    }
    return card;
}

ScriptFieldValues ProductCardState::values() const
{
    ScriptFieldValues values;
    for (const auto& [key, state] : fields)
        if (state.value)
            if (auto cleaned = trimmed(*state.value))
                values.emplace(key, std::move(*cleaned));
    return values;
}

ScriptFieldOrigins ProductCardState::origins() const
{
    // Built from values() so that the two maps of a save agree on which fields are present.
    const ScriptFieldValues kept = values();
    ScriptFieldOrigins origins;
    for (const auto& [key, state] : fields)
        if (kept.contains(key) && state.origin.kind != ScriptFieldOrigin::Kind::empty)
            origins.emplace(key, state.origin);
    return origins;
}

ProductCardState ProductCardState::setValue(const std::optional<ScriptFieldValue>& value, const QString& key) const
{
    ProductCardState next = *this;
    const auto it = next.fields.find(key);
    if (it == next.fields.end())
        return next;
    if (!value || isEmpty(*value)) {
        it->second.value.reset();
        it->second.origin = ScriptFieldOrigin::empty();
    } else {
        it->second.value = value;
        it->second.origin = ScriptFieldOrigin::typed();
    }
    return next;
}

ProductCardState ProductCardState::useSuggestion(const QString& key) const
{
    ProductCardState next = *this;
    const auto it = next.fields.find(key);
    if (it == next.fields.end() || !it->second.suggestion)
        return next;
    ProductCardFieldState& state = it->second;
    // Value and source are read before the reset below, which destroys the suggestion they come
    // from.
    state.value = state.suggestion->value;
    state.origin = ScriptFieldOrigin::filled(state.suggestion->source);
    state.suggestion.reset();
    return next;
}

ProductCardState ProductCardState::applyProposals(const std::vector<ScriptFieldProposal>& proposals) const
{
    ProductCardState next = *this;
    for (const auto& proposal : proposals) {
        const auto it = next.fields.find(proposal.fieldKey);
        if (it == next.fields.end())
            continue;
        ProductCardFieldState& state = it->second;
        if (state.origin.kind == ScriptFieldOrigin::Kind::typed) {
            // With "Balm" typed, proposals "Cream" then "Balm" leave "Cream" as the suggestion:
            // the second equals the value and does not clear it.
            if (state.value != proposal.value)
                state.suggestion = proposal;
            continue;
        }
        state.value = proposal.value;
        state.origin = ScriptFieldOrigin::filled(proposal.source);
        state.suggestion.reset();
    }
    return next;
}

} // namespace YDScripts
