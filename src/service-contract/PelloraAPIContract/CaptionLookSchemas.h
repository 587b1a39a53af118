#pragma once
// The service's form of a caption look and its parts (outline, shadow, glow, box, the
// active word's mark, pacing) and of a caption line's place on the frame. Shared by the
// edit document's captions, the account's look, the set-look request and the
// account-settings sync rows. Components.h includes it for the account's look.
//
// Every member is optional, `{}` reads as a record with nothing set, a null reads as
// absent, unknown keys are skipped and not kept, and nothing is checked against the
// editor's ranges: the editor applies those when it reads its own look.

#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <cstdint>
#include <optional>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

namespace S = SchemaCoding;

struct CaptionStroke : S::Value<CaptionStroke> {
    std::optional<QString> color;
    std::optional<double> width;

    static constexpr auto coding()
    {
        return S::openObject(S::field("color", &CaptionStroke::color), S::field("width", &CaptionStroke::width));
    }
};

struct CaptionShadow : S::Value<CaptionShadow> {
    std::optional<QString> color;
    std::optional<double> opacity;
    std::optional<double> blur;
    std::optional<double> x;
    std::optional<double> y;

    static constexpr auto coding()
    {
        using T = CaptionShadow;
        return S::openObject(S::field("color", &T::color), S::field("opacity", &T::opacity),
                             S::field("blur", &T::blur), S::field("x", &T::x), S::field("y", &T::y));
    }
};

struct CaptionGlow : S::Value<CaptionGlow> {
    std::optional<QString> color;
    std::optional<double> radius;

    static constexpr auto coding()
    {
        return S::openObject(S::field("color", &CaptionGlow::color), S::field("radius", &CaptionGlow::radius));
    }
};

struct CaptionBox : S::Value<CaptionBox> {
    enum class PerPayload { line, word };
    friend constexpr auto schemaEnumeration(PerPayload)
    {
        return S::enumeration("CaptionBox.PerPayload", "line", "word");
    }

    std::optional<QString> color;
    std::optional<double> opacity;
    std::optional<double> radius;
    std::optional<double> padding;
    std::optional<PerPayload> per;

    static constexpr auto coding()
    {
        using T = CaptionBox;
        return S::openObject(S::field("color", &T::color), S::field("opacity", &T::opacity),
                             S::field("radius", &T::radius), S::field("padding", &T::padding),
                             S::field("per", &T::per));
    }
};

struct CaptionActive : S::Value<CaptionActive> {
    enum class ModePayload { none, color, plate, scale, underline };
    friend constexpr auto schemaEnumeration(ModePayload)
    {
        return S::enumeration("CaptionActive.ModePayload", "none", "color", "plate", "scale", "underline");
    }

    std::optional<ModePayload> mode;
    std::optional<QString> color;
    std::optional<QString> plate;
    std::optional<double> scale;

    static constexpr auto coding()
    {
        using T = CaptionActive;
        return S::openObject(S::field("mode", &T::mode), S::field("color", &T::color), S::field("plate", &T::plate),
                             S::field("scale", &T::scale));
    }
};

struct CaptionPacing : S::Value<CaptionPacing> {
    enum class ModePayload { word, phrase, line };
    friend constexpr auto schemaEnumeration(ModePayload)
    {
        return S::enumeration("CaptionPacing.ModePayload", "word", "phrase", "line");
    }

    std::optional<ModePayload> mode;
    std::optional<std::int64_t> maxWords; // whole numbers only: 3.5 or "3" fail
    std::optional<std::int64_t> maxChars;
    std::optional<std::int64_t> lines;

    static constexpr auto coding()
    {
        using T = CaptionPacing;
        return S::openObject(S::field("mode", &T::mode), S::field("maxWords", &T::maxWords),
                             S::field("maxChars", &T::maxChars), S::field("lines", &T::lines));
    }
};

// Where a caption line placed by hand is centred, as fractions of the frame.
struct CaptionPlace : S::Value<CaptionPlace> {
    std::optional<double> x;
    std::optional<double> y;

    static constexpr auto coding()
    {
        return S::openObject(S::field("x", &CaptionPlace::x), S::field("y", &CaptionPlace::y));
    }
};

struct CaptionLook : S::Value<CaptionLook> {
    enum class CasePayload { asis, upper, lower };
    friend constexpr auto schemaEnumeration(CasePayload)
    {
        return S::enumeration("CaptionLook.CasePayload", "asis", "upper", "lower");
    }
    enum class EmojiPayload { off, some, lots };
    friend constexpr auto schemaEnumeration(EmojiPayload)
    {
        return S::enumeration("CaptionLook.EmojiPayload", "off", "some", "lots");
    }
    enum class AnimationPayload { pop, fade, slideUp, typewriter, bounce, none };
    friend constexpr auto schemaEnumeration(AnimationPayload)
    {
        return S::enumeration("CaptionLook.AnimationPayload", "pop", "fade", "slideUp", "typewriter", "bounce",
                              "none");
    }

    std::optional<QString> font;
    std::optional<CasePayload> _case; // the JSON key "case"
    std::optional<double> letterSpacing;
    std::optional<double> lineHeight;
    std::optional<QString> color;
    std::optional<CaptionStroke> stroke;
    std::optional<CaptionShadow> shadow;
    std::optional<CaptionGlow> glow;
    std::optional<CaptionBox> box;
    std::optional<CaptionActive> active;
    std::optional<QString> keywordColor;
    std::optional<bool> keywords;
    std::optional<EmojiPayload> emoji;
    std::optional<AnimationPayload> animation;
    std::optional<CaptionPacing> pacing;
    std::optional<bool> hideFillers;
    std::optional<bool> hidePunctuation;

    static constexpr auto coding()
    {
        using T = CaptionLook;
        return S::openObject(S::field("font", &T::font), S::field("case", &T::_case),
                             S::field("letterSpacing", &T::letterSpacing), S::field("lineHeight", &T::lineHeight),
                             S::field("color", &T::color), S::field("stroke", &T::stroke),
                             S::field("shadow", &T::shadow), S::field("glow", &T::glow), S::field("box", &T::box),
                             S::field("active", &T::active), S::field("keywordColor", &T::keywordColor),
                             S::field("keywords", &T::keywords), S::field("emoji", &T::emoji),
                             S::field("animation", &T::animation), S::field("pacing", &T::pacing),
                             S::field("hideFillers", &T::hideFillers),
                             S::field("hidePunctuation", &T::hidePunctuation));
    }
};

} // namespace PelloraAPIContract::Components::Schemas

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CaptionStroke);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CaptionShadow);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CaptionGlow);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CaptionBox);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CaptionActive);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CaptionPacing);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CaptionPlace);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CaptionLook);
