#pragma once
// One input that script setup asks of the creator, as the service defines it: a field
// of the product card, or an extra field of a script framework. The field's kind says
// which editor and value form it takes; its limits bound what the editors accept; its
// options are the choices of a choice or multi-choice field. What an editor applies is
// derived here: how the options show (`display`), the characters a text may hold
// (`lengthLimit`) and the items a list may hold (`itemLimit`).
//
//   const auto field = SchemaCoding::decode<ScriptField>(json);   // json::DecodingError when it does not read
//   if (field.display() == ScriptField::Display::menu) ... one menu ...
//
// Read from the service's field (`Schemas::ScriptField`, SchemaCoding::readFrom), or from
// its JSON under the same keys: strictly, every key is required but "placeholder"
// (missing or null: none), and every limit (missing or null: none); a kind outside the
// table fails the field. Keys it does not list are ignored. Written with every key, "placeholder" and the limits only
// when present. Equal member by member (options in order, metadata as maps). A plain
// value: copy it to any thread.

#include "YDScripts/model/ScriptCoding.h"
#include "YDScripts/model/ScriptJSON.h"
#include "service-contract/PelloraAPIContract/ScriptContextSchemas.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace YDScripts {

// The editor a field takes and the form of its value: `text`, `paragraph` and `choice`
// hold a text (a choice the chosen option's value), `list` and `multiChoice` a list,
// `toggle` a toggle and `number` a number. The service's own cases.
using ScriptFieldKind = PelloraAPIContract::Components::Schemas::ScriptField::KindPayload;

// The service's bounds, as it states them (`maxLength` counts user-perceived characters
// of a text). Only the lengths and counts are applied by the client; the number bounds
// are carried and written back.
using ScriptFieldLimits = PelloraAPIContract::Components::Schemas::ScriptFieldLimits;

// One choice: `value` is stored in the field's value when chosen, `label` is shown.
using ScriptFieldOption = PelloraAPIContract::Components::Schemas::ScriptFieldOption;

struct ScriptField : SchemaCoding::Value<ScriptField> {
    // How a choice field's options show: a row of chips, or one menu.
    enum class Display { chips, menu };
    friend constexpr auto schemaEnumeration(Display)
    {
        return SchemaCoding::enumeration("ScriptField.Display", "chips", "menu");
    }

    QString key; // values, origins and proposals are keyed by it
    ScriptFieldKind kind = ScriptFieldKind::text;
    QString label;
    std::optional<QString> placeholder;
    bool required = false;
    // The product card shows it in its second group, below the first, on request.
    bool more = false;
    ScriptFieldLimits limits;
    std::vector<ScriptFieldOption> options; // in display order
    bool fill = false;     // carried from the service
    bool personal = false; // carried from the service
    ScriptMetadata metadata;

    // The metadata's "display" when it is the string "chips" or "menu"; otherwise a
    // menu for 6 options or more, chips for 5 or fewer.
    Display display() const;
    // `limits.maxLength`, else 2000 for a paragraph and 200 for every other kind; a
    // limit beyond the range of int reads as the largest int, one below 0 as 0.
    int lengthLimit() const;
    // `limits.maxItems`, else the number of options of a multi-choice field and 10 for
    // every other kind; clamped like `lengthLimit`.
    int itemLimit() const;

    static constexpr auto coding()
    {
        using T = ScriptField;
        using C = PelloraAPIContract::Components::Schemas::ScriptField;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::key>(&T::key), S::from<&C::kind>(&T::kind), S::from<&C::label>(&T::label),
                             S::from<&C::placeholder>(&T::placeholder), S::from<&C::required>(&T::required),
                             S::from<&C::more>(&T::more), S::from<&C::limits>(&T::limits),
                             S::from<&C::options>(&T::options), S::from<&C::fill>(&T::fill),
                             S::from<&C::personal>(&T::personal), S::from<&C::metadata>(&T::metadata));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptField);
