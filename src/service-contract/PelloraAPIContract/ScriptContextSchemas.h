#pragma once
// The schemas around script writing that the service keeps per creator and per video:
// the product card's definition and its fields, the script frameworks on offer, where a
// card value came from, the stored product card and its save, the fill of the card from
// a brief, and the creator profile.
//
// Definitions and stored records come only from the service and are read openly (keys
// they do not list are skipped and not kept); the bodies the client sends are closed,
// and so are the field origins and the creator profile in both directions. Free JSON
// objects keep every member with its JSON kind. Every value is a plain value: copy it to
// any thread.
//
//   const auto card = S::decodeBody<ProductCardDefinition>(bytes);
//   for (const auto& field : card.fields)
//       if (field.required && !values.contains(field.key)) ... open the card ...

#include "service-contract/PelloraAPIContract/Components.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// A JSON object whose members are all data: every member is kept with its JSON value
// (nested to json::maxDepth) and written back as read. Anything but an object fails.
struct FreeJSONObject : S::Value<FreeJSONObject> {
    S::Map<S::AnyValue> additionalProperties;
    static constexpr auto coding() { return S::allOf(&FreeJSONObject::additionalProperties); }
};

// MARK: Words several schemas share

// The one marker a framework's beat, and a script line's beat, may carry.
enum class ScriptBeatMarker { cta };
constexpr auto schemaEnumeration(ScriptBeatMarker)
{
    return S::enumeration("ScriptBeatMarker", "cta");
}

// Where the service found a value it filled in: the creator's brief, or a link.
enum class ScriptFillSource { brief, link };
constexpr auto schemaEnumeration(ScriptFillSource)
{
    return S::enumeration("ScriptFillSource", "brief", "link");
}

// The age bands hold two sets that overlap (the first six, the last five): all are valid
// on the wire and none is mapped to the other.
enum class ScriptAgeBand { under18, _1822, _2225, _2530, _3045, _45Plus, under25, _2534, _3544, _4554, _55Plus };
constexpr auto schemaEnumeration(ScriptAgeBand)
{
    return S::enumeration("ScriptAgeBand", "under_18", "18_22", "22_25", "25_30", "30_45", "45_plus", "under_25",
                          "25_34", "35_44", "45_54", "55_plus");
}

enum class ScriptGender { woman, man, nonBinary, preferNot };
constexpr auto schemaEnumeration(ScriptGender)
{
    return S::enumeration("ScriptGender", "woman", "man", "non_binary", "prefer_not");
}

// MARK: Product card and script fields

struct ScriptFieldOption : S::Value<ScriptFieldOption> {
    QString value;
    QString label;

    static constexpr auto coding()
    {
        return S::openObject(S::field("value", &ScriptFieldOption::value), S::field("label", &ScriptFieldOption::label));
    }
};

// The service states these; the client enforces only the lengths and counts.
struct ScriptFieldLimits : S::Value<ScriptFieldLimits> {
    std::optional<std::int64_t> maxLength;
    std::optional<std::int64_t> maxItems;
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> step;

    static constexpr auto coding()
    {
        using T = ScriptFieldLimits;
        return S::openObject(S::field("maxLength", &T::maxLength), S::field("maxItems", &T::maxItems),
                             S::field("min", &T::min), S::field("max", &T::max), S::field("step", &T::step));
    }
};

// One question of the product card, or one extra question of a framework.
struct ScriptField : S::Value<ScriptField> {
    enum class KindPayload { text, paragraph, list, choice, multiChoice, toggle, number };
    friend constexpr auto schemaEnumeration(KindPayload)
    {
        return S::enumeration("ScriptField.KindPayload", "text", "paragraph", "list", "choice", "multi_choice",
                              "toggle", "number");
    }
    using MetadataPayload = FreeJSONObject;

    QString key;
    KindPayload kind = KindPayload::text;
    QString label;
    std::optional<QString> placeholder;
    bool required = false;
    bool more = false;
    ScriptFieldLimits limits;
    std::vector<ScriptFieldOption> options;
    bool fill = false;
    bool personal = false;
    MetadataPayload metadata;

    static constexpr auto coding()
    {
        using T = ScriptField;
        return S::openObject(S::field("key", &T::key), S::field("kind", &T::kind), S::field("label", &T::label),
                             S::field("placeholder", &T::placeholder), S::field("required", &T::required),
                             S::field("more", &T::more), S::field("limits", &T::limits),
                             S::field("options", &T::options), S::field("fill", &T::fill),
                             S::field("personal", &T::personal), S::field("metadata", &T::metadata));
    }

    // MARK: How an editor applies the field

    // How a choice field shows its options.
    enum class ChoiceDisplay { menu, chips };
    // "display" of the metadata when it is "menu" or "chips"; otherwise a menu above 5
    // options. A multi-choice field always shows chips.
    ChoiceDisplay choiceDisplay() const;
    // Most user-perceived characters of a text answer (of each list item): "maxLength",
    // or 200 (2000 for a paragraph).
    std::int64_t textLimit() const;
    // Whether a text answer (or list item) stays within textLimit().
    bool acceptsText(const QString& text) const;
    // Whether a list of `count` items may take one more: "maxItems", or 10.
    bool canAddItem(std::size_t count) const;
    // Whether a multi-choice answer with `count` chosen may take one more: "maxItems",
    // or every option.
    bool canChooseAnother(std::size_t count) const;
};

struct ProductCardDefinition : S::Value<ProductCardDefinition> {
    enum class KindPayload { productCard };
    friend constexpr auto schemaEnumeration(KindPayload)
    {
        return S::enumeration("ProductCardDefinition.KindPayload", "product_card");
    }
    using MetadataPayload = FreeJSONObject;

    KindPayload kind = KindPayload::productCard;
    double schema = 0;
    QString key;
    // A UUID text; the application's model refuses anything else.
    QString versionId;
    std::int64_t number = 0;
    std::vector<ScriptField> fields;
    MetadataPayload metadata;

    static constexpr auto coding()
    {
        using T = ProductCardDefinition;
        return S::openObject(S::field("kind", &T::kind), S::field("schema", &T::schema), S::field("key", &T::key),
                             S::field("versionId", &T::versionId), S::field("number", &T::number),
                             S::field("fields", &T::fields), S::field("metadata", &T::metadata));
    }
};

// MARK: Script frameworks

struct ScriptFrameworkFit : S::Value<ScriptFrameworkFit> {
    std::vector<QString> goodFor;
    std::vector<QString> needs;

    static constexpr auto coding()
    {
        return S::openObject(S::field("goodFor", &ScriptFrameworkFit::goodFor),
                             S::field("needs", &ScriptFrameworkFit::needs));
    }
};

struct ScriptBeat : S::Value<ScriptBeat> {
    using MarkerPayload = ScriptBeatMarker;
    enum class OverlayPayload { none, product, result, price, any };
    friend constexpr auto schemaEnumeration(OverlayPayload)
    {
        return S::enumeration("ScriptBeat.OverlayPayload", "none", "product", "result", "price", "any");
    }
    using MetadataPayload = FreeJSONObject;

    QString key;
    QString label;
    std::int64_t weight = 0;
    std::optional<MarkerPayload> marker;
    OverlayPayload overlay = OverlayPayload::none;
    MetadataPayload metadata;

    static constexpr auto coding()
    {
        using T = ScriptBeat;
        return S::openObject(S::field("key", &T::key), S::field("label", &T::label), S::field("weight", &T::weight),
                             S::field("marker", &T::marker), S::field("overlay", &T::overlay),
                             S::field("metadata", &T::metadata));
    }
};

struct ScriptFrameworkLessonStep : S::Value<ScriptFrameworkLessonStep> {
    QString label;
    QString says;

    static constexpr auto coding()
    {
        return S::openObject(S::field("label", &ScriptFrameworkLessonStep::label),
                             S::field("says", &ScriptFrameworkLessonStep::says));
    }
};

struct ScriptFrameworkLessonLine : S::Value<ScriptFrameworkLessonLine> {
    QString step;
    QString text;

    static constexpr auto coding()
    {
        return S::openObject(S::field("step", &ScriptFrameworkLessonLine::step),
                             S::field("text", &ScriptFrameworkLessonLine::text));
    }
};

struct ScriptFrameworkLessonExample : S::Value<ScriptFrameworkLessonExample> {
    QString product;
    std::vector<ScriptFrameworkLessonLine> lines;

    static constexpr auto coding()
    {
        return S::openObject(S::field("product", &ScriptFrameworkLessonExample::product),
                             S::field("lines", &ScriptFrameworkLessonExample::lines));
    }
};

struct ScriptFrameworkLesson : S::Value<ScriptFrameworkLesson> {
    QString whatItIs;
    QString whyItWorks;
    QString whenToUse;
    std::vector<ScriptFrameworkLessonStep> steps;
    ScriptFrameworkLessonExample example;

    static constexpr auto coding()
    {
        using T = ScriptFrameworkLesson;
        return S::openObject(S::field("whatItIs", &T::whatItIs), S::field("whyItWorks", &T::whyItWorks),
                             S::field("whenToUse", &T::whenToUse), S::field("steps", &T::steps),
                             S::field("example", &T::example));
    }
};

// One version of a framework as the scripts context offers it.
struct ScriptFrameworkDefinition : S::Value<ScriptFrameworkDefinition> {
    enum class KindPayload { framework };
    friend constexpr auto schemaEnumeration(KindPayload)
    {
        return S::enumeration("ScriptFrameworkDefinition.KindPayload", "framework");
    }
    using MetadataPayload = FreeJSONObject;
    using FrameworkMetadataPayload = FreeJSONObject;

    KindPayload kind = KindPayload::framework;
    double schema = 0;
    QString key;
    // A UUID text; the application's model refuses anything else.
    QString versionId;
    std::int64_t number = 0;
    QString name;
    QString summary;
    QString category;
    ScriptFrameworkFit fit;
    std::vector<ScriptField> extras;
    std::vector<ScriptBeat> beats;
    std::optional<ScriptFrameworkLesson> learn;
    MetadataPayload metadata;
    FrameworkMetadataPayload frameworkMetadata;

    static constexpr auto coding()
    {
        using T = ScriptFrameworkDefinition;
        return S::openObject(S::field("kind", &T::kind), S::field("schema", &T::schema), S::field("key", &T::key),
                             S::field("versionId", &T::versionId), S::field("number", &T::number),
                             S::field("name", &T::name), S::field("summary", &T::summary),
                             S::field("category", &T::category), S::field("fit", &T::fit),
                             S::field("extras", &T::extras), S::field("beats", &T::beats),
                             S::field("learn", &T::learn), S::field("metadata", &T::metadata),
                             S::field("frameworkMetadata", &T::frameworkMetadata));
    }
};

// Names the framework version whose definition has the same key and versionId.
struct ScriptFrameworkRef : S::Value<ScriptFrameworkRef> {
    QString key;
    QString versionId; // a UUID text
    std::int64_t number = 0;
    QString name;

    static constexpr auto coding()
    {
        using T = ScriptFrameworkRef;
        return S::openObject(S::field("key", &T::key), S::field("versionId", &T::versionId),
                             S::field("number", &T::number), S::field("name", &T::name));
    }
};

// MARK: Where a card value came from

struct ScriptFieldTyped : S::Value<ScriptFieldTyped> {
    enum class KindPayload { typed };
    friend constexpr auto schemaEnumeration(KindPayload)
    {
        return S::enumeration("ScriptFieldTyped.KindPayload", "typed");
    }

    KindPayload kind = KindPayload::typed;

    static constexpr auto coding() { return S::closedObject(S::field("kind", &ScriptFieldTyped::kind)); }
};

// Filled by the service, as the service tells it: no excerpt.
struct ScriptFieldFilled : S::Value<ScriptFieldFilled> {
    enum class KindPayload { filled };
    friend constexpr auto schemaEnumeration(KindPayload)
    {
        return S::enumeration("ScriptFieldFilled.KindPayload", "filled");
    }
    using SourcePayload = ScriptFillSource;

    KindPayload kind = KindPayload::filled;
    SourcePayload source = SourcePayload::brief;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("kind", &ScriptFieldFilled::kind),
                               S::field("source", &ScriptFieldFilled::source));
    }
};

// Filled by the service, as the client tells it back: with the excerpt it came from.
struct ScriptFieldFilledFrom : S::Value<ScriptFieldFilledFrom> {
    enum class KindPayload { filled };
    friend constexpr auto schemaEnumeration(KindPayload)
    {
        return S::enumeration("ScriptFieldFilledFrom.KindPayload", "filled");
    }
    using SourcePayload = ScriptFillSource;

    KindPayload kind = KindPayload::filled;
    SourcePayload source = SourcePayload::brief;
    std::optional<QString> excerpt;

    static constexpr auto coding()
    {
        using T = ScriptFieldFilledFrom;
        return S::closedObject(S::field("kind", &T::kind), S::field("source", &T::source),
                               S::field("excerpt", &T::excerpt));
    }
};

// Service to client: chosen by "kind", the member read from the whole object.
struct ScriptFieldOrigin : S::Value<ScriptFieldOrigin> {
    std::variant<ScriptFieldFilled, ScriptFieldTyped> value;

    const ScriptFieldFilled* filled() const { return std::get_if<ScriptFieldFilled>(&value); }
    const ScriptFieldTyped* typed() const { return std::get_if<ScriptFieldTyped>(&value); }

    static constexpr auto coding() { return S::oneOf(&ScriptFieldOrigin::value, "kind", "filled", "typed"); }
};

// Client to service.
struct ScriptFieldOriginSent : S::Value<ScriptFieldOriginSent> {
    std::variant<ScriptFieldFilledFrom, ScriptFieldTyped> value;

    const ScriptFieldFilledFrom* filled() const { return std::get_if<ScriptFieldFilledFrom>(&value); }
    const ScriptFieldTyped* typed() const { return std::get_if<ScriptFieldTyped>(&value); }

    static constexpr auto coding() { return S::oneOf(&ScriptFieldOriginSent::value, "kind", "filled", "typed"); }
};

// MARK: Stored product card

// The card of one video as the service stores it. `values` hold each field's answer in
// its field's JSON kind (the record does not check it); `revision` guards saves.
struct ScriptProduct : S::Value<ScriptProduct> {
    using ValuesPayload = FreeJSONObject;
    struct OriginsPayload : S::Value<OriginsPayload> {
        S::Map<ScriptFieldOrigin> additionalProperties;
        static constexpr auto coding() { return S::allOf(&OriginsPayload::additionalProperties); }
    };
    using MetadataPayload = FreeJSONObject;

    QString cardVersionId; // a UUID text
    ValuesPayload values;
    OriginsPayload origins;
    std::int64_t revision = 0;
    MetadataPayload metadata;
    QString updatedAt; // ISO 8601 as the service wrote it

    static constexpr auto coding()
    {
        using T = ScriptProduct;
        return S::openObject(S::field("cardVersionId", &T::cardVersionId), S::field("values", &T::values),
                             S::field("origins", &T::origins), S::field("revision", &T::revision),
                             S::field("metadata", &T::metadata), S::field("updatedAt", &T::updatedAt));
    }
};

// MARK: Saving the card

struct SaveScriptProduct : S::Value<SaveScriptProduct> {
    using ValuesPayload = FreeJSONObject;
    struct OriginsPayload : S::Value<OriginsPayload> {
        S::Map<ScriptFieldOriginSent> additionalProperties;
        static constexpr auto coding() { return S::allOf(&OriginsPayload::additionalProperties); }
    };

    QString projectId;
    // The stored revision these values replace; 0 when the video has no stored product.
    std::int64_t revision = 0;
    ValuesPayload values;
    std::optional<OriginsPayload> origins;

    static constexpr auto coding()
    {
        using T = SaveScriptProduct;
        return S::closedObject(S::field("projectId", &T::projectId), S::field("revision", &T::revision),
                               S::field("values", &T::values), S::field("origins", &T::origins));
    }

    // The body the application sends for the card's answers: texts trimmed of white
    // space and line breaks (left out when empty); list items trimmed, empty ones
    // dropped, an empty list left out; other values unchanged. Origins are always
    // present: one for each value that stays, excerpts cut to their first 200
    // user-perceived characters.
    static SaveScriptProduct sent(QString projectId, std::int64_t revision, const S::Map<S::AnyValue>& values,
                                  const S::Map<ScriptFieldOriginSent>& origins);
};

struct ScriptProductConflict : S::Value<ScriptProductConflict> {
    struct _ErrorPayload : S::Value<_ErrorPayload> {
        enum class CodePayload { productChanged };
        friend constexpr auto schemaEnumeration(CodePayload)
        {
            return S::enumeration("ScriptProductConflict._ErrorPayload.CodePayload", "product_changed");
        }
        CodePayload code = CodePayload::productChanged;
        static constexpr auto coding() { return S::openObject(S::field("code", &_ErrorPayload::code)); }
    };

    _ErrorPayload error;
    std::optional<ScriptProduct> product;

    static constexpr auto coding()
    {
        return S::openObject(S::field("error", &ScriptProductConflict::error),
                             S::field("product", &ScriptProductConflict::product));
    }
};

// MARK: Filling the card from a brief

struct FillScriptProduct : S::Value<FillScriptProduct> {
    struct SourcePayload : S::Value<SourcePayload> {
        enum class KindPayload { brief };
        friend constexpr auto schemaEnumeration(KindPayload)
        {
            return S::enumeration("FillScriptProduct.SourcePayload.KindPayload", "brief");
        }
        KindPayload kind = KindPayload::brief;
        QString text;

        static constexpr auto coding()
        {
            return S::closedObject(S::field("kind", &SourcePayload::kind), S::field("text", &SourcePayload::text));
        }
    };

    SourcePayload source;

    static constexpr auto coding() { return S::closedObject(S::field("source", &FillScriptProduct::source)); }

    static FillScriptProduct brief(QString text) { return FillScriptProduct{{}, {{}, SourcePayload::KindPayload::brief, std::move(text)}}; }
};

struct ScriptFieldProposal : S::Value<ScriptFieldProposal> {
    using SourcePayload = ScriptFillSource;

    QString fieldKey;
    // A JSON null reads as no value.
    std::optional<S::AnyValue> value;
    SourcePayload source = SourcePayload::brief;
    std::optional<QString> excerpt;

    static constexpr auto coding()
    {
        using T = ScriptFieldProposal;
        return S::openObject(S::field("fieldKey", &T::fieldKey), S::field("value", &T::value),
                             S::field("source", &T::source), S::field("excerpt", &T::excerpt));
    }
};

struct ScriptProductFill : S::Value<ScriptProductFill> {
    enum class OutcomePayload { proposed, nothing };
    friend constexpr auto schemaEnumeration(OutcomePayload)
    {
        return S::enumeration("ScriptProductFill.OutcomePayload", "proposed", "nothing");
    }

    OutcomePayload outcome = OutcomePayload::nothing;
    std::vector<ScriptFieldProposal> proposals;

    static constexpr auto coding()
    {
        return S::openObject(S::field("outcome", &ScriptProductFill::outcome),
                             S::field("proposals", &ScriptProductFill::proposals));
    }
};

// MARK: Creator profile

struct CreatorProfile : S::Value<CreatorProfile> {
    using AgeBandPayload = ScriptAgeBand;
    using GenderPayload = ScriptGender;

    std::optional<AgeBandPayload> ageBand;
    std::optional<GenderPayload> gender;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("ageBand", &CreatorProfile::ageBand), S::field("gender", &CreatorProfile::gender));
    }
};

struct SaveCreatorProfile : S::Value<SaveCreatorProfile> {
    using AgeBandPayload = ScriptAgeBand;
    using GenderPayload = ScriptGender;

    std::optional<AgeBandPayload> ageBand;
    std::optional<GenderPayload> gender;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("ageBand", &SaveCreatorProfile::ageBand),
                               S::field("gender", &SaveCreatorProfile::gender));
    }

    // The body that saves `profile` as it stands.
    static SaveCreatorProfile from(const CreatorProfile& profile);
};

} // namespace PelloraAPIContract::Components::Schemas

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::FreeJSONObject);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFieldOption);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFieldLimits);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptField);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProductCardDefinition);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFrameworkFit);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptBeat);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFrameworkLessonStep);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFrameworkLessonLine);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFrameworkLessonExample);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFrameworkLesson);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFrameworkDefinition);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFrameworkRef);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFieldTyped);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFieldFilled);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFieldFilledFrom);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFieldOrigin);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFieldOriginSent);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptProduct);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SaveScriptProduct);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptProductConflict);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::FillScriptProduct);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptFieldProposal);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptProductFill);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CreatorProfile);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SaveCreatorProfile);
