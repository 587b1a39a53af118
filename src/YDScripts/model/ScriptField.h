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
// Read strictly: every key is required but "placeholder" (missing or null: none), and
// every limit (missing or null: none); a kind outside the table fails the field. Keys it
// does not list are ignored. Written with every key, "placeholder" and the limits only
// when present. Equal member by member (options in order, metadata as maps). A plain
// value: copy it to any thread.

#include "YDScripts/model/ScriptCoding.h"
#include "YDScripts/model/ScriptJSON.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace YDScripts {

// The editor a field takes and the form of its value: `text`, `paragraph` and `choice`
// hold a text (a choice the chosen option's value), `list` and `multiChoice` a list,
// `toggle` a toggle and `number` a number.
enum class ScriptFieldKind { text, paragraph, list, choice, multiChoice, toggle, number };
constexpr auto schemaEnumeration(ScriptFieldKind)
{
    return SchemaCoding::enumeration("ScriptFieldKind", "text", "paragraph", "list", "choice", "multi_choice",
                                     "toggle", "number");
}

// The service's bounds. Only the lengths and counts are applied by the client; the
// number bounds are carried and written back.
struct ScriptFieldLimits : SchemaCoding::Value<ScriptFieldLimits> {
    std::optional<std::int64_t> maxLength; // user-perceived characters of a text
    std::optional<std::int64_t> maxItems;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> step;

    static constexpr auto coding()
    {
        using T = ScriptFieldLimits;
        return SchemaCoding::openObject(SchemaCoding::field("maxLength", &T::maxLength),
                                        SchemaCoding::field("maxItems", &T::maxItems),
                                        SchemaCoding::field("min", &T::min), SchemaCoding::field("max", &T::max),
                                        SchemaCoding::field("step", &T::step));
    }
};

struct ScriptFieldOption : SchemaCoding::Value<ScriptFieldOption> {
    QString value; // stored in the field's value when chosen
    QString label; // shown

    static constexpr auto coding()
    {
        return SchemaCoding::openObject(SchemaCoding::field("value", &ScriptFieldOption::value),
                                        SchemaCoding::field("label", &ScriptFieldOption::label));
    }
};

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
        namespace S = SchemaCoding;
        return S::openObject(S::field("key", &T::key), S::field("kind", &T::kind), S::field("label", &T::label),
                             S::field("placeholder", &T::placeholder), S::field("required", &T::required),
                             S::field("more", &T::more), S::field("limits", &T::limits),
                             S::field("options", &T::options), S::field("fill", &T::fill),
                             S::field("personal", &T::personal), S::field("metadata", &T::metadata));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptField);
