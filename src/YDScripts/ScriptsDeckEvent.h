#pragma once
// What a script deck (or the saved scripts list, for the decks it opens) reports to
// whoever opened it: a script was used for the video, after the service recorded the
// use (`used`, with the used script); the deck's scripts may have changed, so lists of
// sets are out of date (`changed`); the creator asked from a failed deck to edit the
// product, reported once the deck is gone (`editProduct`).
//
//   onEvent(ScriptsDeckEvent::used(script));
//
// Two `used` events are equal when their scripts are; the other cases equal only
// themselves. A plain value.

#include "YDScripts/model/Script.h"

#include <optional>

namespace YDScripts {

struct ScriptsDeckEvent {
    enum class Kind { used, changed, editProduct };
    Kind kind = Kind::changed;
    std::optional<Script> script; // used

    static ScriptsDeckEvent used(Script script) { return {Kind::used, std::move(script)}; }
    static ScriptsDeckEvent changed() { return {Kind::changed, std::nullopt}; }
    static ScriptsDeckEvent editProduct() { return {Kind::editProduct, std::nullopt}; }

    bool operator==(const ScriptsDeckEvent&) const = default;
};

} // namespace YDScripts
