/*
 * Ties plain C++ structs to JSON objects through compile-time key tables. A struct's coding()
 * pairs JSON key names with member pointers, and a schemaEnumeration() overload pairs an enum with
 * its JSON strings. Decoding starts at EditProject, whose table leads into those of its clips,
 * layers, captions, lines and transcripts, down to single keyframes and words. A member without an
 * entry in coding() still compiles but is neither read nor written, so the two must change
 * together. Nothing here holds shared state; the structs only carry values.
 */
#pragma once
// The service's schema of the edit project document, key by key: frame shape, clips and
// their framing keyframes, audio items, transcripts, captions, clean-up, texts, images,
// video layers and script lines.
//
// No operation carries it: the document travels as a free JSON object
// (`EditDocument`) that the editor's own coding writes and reads (edit-model's
// `EditProject`, which keeps keys it does not know). This schema states the same shape
// for the service's side and differs from that coding on purpose: it drops unknown keys,
// checks no ranges and fills in no defaults. The application never stores a document
// through it.
//
//   auto project = SchemaCoding::decode<EditProject>(json::parse(bytes));

#include "service-contract/PelloraAPIContract/CaptionLookSchemas.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// The free JSON object the edit document travels as.
using EditDocument = S::Map<S::AnyValue>;

// MARK: Clips, audio and clean-up

// How an item moves from one keyframe to the next: smooth (t²·(3 − 2t)), linear, or held.
// One table for the clip, text and picture keyframes' `EasePayload`.
enum class KeyframeEasePayload { smooth, linear, hold };
// The parameter is unnamed because its type alone selects the overload. The strings pair with the
// enumerators by position, so a value added to the enum needs its string at the same place in this
// list, or the later ones shift.
constexpr auto schemaEnumeration(KeyframeEasePayload)
{
    return S::enumeration("KeyframeEasePayload", "smooth", "linear", "hold");
}

// One point of a clip's framing. Nothing here sorts keyframes or checks that their times rise; a
// list keeps the order it had in the JSON array.
struct ClipKeyframe : S::Value<ClipKeyframe> {
    using EasePayload = KeyframeEasePayload;

    double time = 0;
    double x = 0;
    double y = 0;
    double zoom = 0;
    // An absent ease stays distinct from an explicit "smooth". This schema does not choose a
    // movement for it; that is left to whoever reads the value.
    std::optional<EasePayload> ease;

    static constexpr auto coding()
    {
        using T = ClipKeyframe;
        return S::openObject(S::field("time", &T::time), S::field("x", &T::x), S::field("y", &T::y),
                             S::field("zoom", &T::zoom), S::field("ease", &T::ease));
    }
};

// A clip has no start key, unlike the audio items and video layers, so within this shape its place
// in the EditProject::clips array is what tells where it comes. Code that reorders that vector
// changes the edit.
struct ProjectClip : S::Value<ProjectClip> {
    enum class FitPayload { fill, fit };
    // Defined as a friend inside the class, this is found only by argument-dependent lookup, which
    // works because the enum is a member of the same class. Moving the enum out to the namespace
    // without this function would break the lookup. The other nested enums follow the same
    // pattern.
    friend constexpr auto schemaEnumeration(FitPayload)
    {
        return S::enumeration("ProjectClip.FitPayload", "fill", "fit");
    }

    QString id;
    QString source;
    double _in = 0; // the JSON key "in"
    double out = 0;
    // The zeros here and below only give a default-constructed clip defined contents; they are not
    // neutral settings. Code that builds a clip by hand must set speed, volume and zoom itself,
    // since leaving them alone writes 0, not 1.
    double speed = 0;
    double volume = 0;
    double audioLead = 0;
    double audioTail = 0;
    FitPayload fit = FitPayload::fill;
    double zoom = 0;
    // A number, not a switch: absent and 0 are two different states here, and both survive a read
    // and a write as such.
    std::optional<double> denoise;
    std::optional<bool> removeBackground;
    // Absent and an empty array are also distinct: the first is an empty optional, the second an
    // optional holding an empty vector. Test the optional before looking at its size.
    std::optional<std::vector<ClipKeyframe>> keyframes;

    static constexpr auto coding()
    {
        using T = ProjectClip;
        return S::openObject(S::field("id", &T::id), S::field("source", &T::source), S::field("in", &T::_in),
                             S::field("out", &T::out), S::field("speed", &T::speed), S::field("volume", &T::volume),
                             S::field("audioLead", &T::audioLead), S::field("audioTail", &T::audioTail),
                             S::field("fit", &T::fit), S::field("zoom", &T::zoom), S::field("denoise", &T::denoise),
                             S::field("removeBackground", &T::removeBackground),
                             S::field("keyframes", &T::keyframes));
    }
};

// The four edges come as a set, since none of them is optional. An uncropped layer is expressed by
// leaving out the whole "crop" object on ProjectVideo, not by leaving out single edges.
struct VideoCrop : S::Value<VideoCrop> {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr auto coding()
    {
        using T = VideoCrop;
        return S::openObject(S::field("left", &T::left), S::field("top", &T::top), S::field("right", &T::right),
                             S::field("bottom", &T::bottom));
    }
};

// Sound placed by its own start, with in and out naming the part of the source. No end on the
// timeline is stored, whereas texts and images do store one.
struct ProjectAudio : S::Value<ProjectAudio> {
    QString id;
    QString source;
    double start = 0;
    double _in = 0; // the JSON key "in"
    double out = 0;
    double speed = 0;
    double volume = 0;

    static constexpr auto coding()
    {
        using T = ProjectAudio;
        return S::openObject(S::field("id", &T::id), S::field("source", &T::source), S::field("start", &T::start),
                             S::field("in", &T::_in), S::field("out", &T::out), S::field("speed", &T::speed),
                             S::field("volume", &T::volume));
    }
};

// Every key is optional, so an empty object is a valid value. It is still not the same as a
// project without "audioCleanup", which leaves the outer optional empty.
struct AudioCleanup : S::Value<AudioCleanup> {
    enum class LevelTargetPayload { natural, social };
    friend constexpr auto schemaEnumeration(LevelTargetPayload)
    {
        return S::enumeration("AudioCleanup.LevelTargetPayload", "natural", "social");
    }

    std::optional<bool> lowCut;
    std::optional<bool> level;
    // Independent of level as far as the schema goes: a target can be present while level is false
    // or absent, and reading does not reject it.
    std::optional<LevelTargetPayload> levelTarget;

    static constexpr auto coding()
    {
        using T = AudioCleanup;
        return S::openObject(S::field("lowCut", &T::lowCut), S::field("level", &T::level),
                             S::field("levelTarget", &T::levelTarget));
    }
};

// MARK: Captions

struct ProjectCaptions : S::Value<ProjectCaptions> {
    // Separate from StylePayload below although "pop" and "karaoke" occur in both. The two are
    // different C++ types read from different keys, so a value of one cannot stand in for the
    // other.
    enum class PresetPayload { pop, karaoke, plate, caps, subtitle, bubble, aesthetic, neon, typewriter, oneword, custom };
    friend constexpr auto schemaEnumeration(PresetPayload)
    {
        return S::enumeration("ProjectCaptions.PresetPayload", "pop", "karaoke", "plate", "caps", "subtitle",
                              "bubble", "aesthetic", "neon", "typewriter", "oneword", "custom");
    }
    enum class StylePayload { pop, outline, box, karaoke };
    friend constexpr auto schemaEnumeration(StylePayload)
    {
        return S::enumeration("ProjectCaptions.StylePayload", "pop", "outline", "box", "karaoke");
    }

    std::optional<bool> enabled;
    // preset, presetId, look and style can each be present or absent on their own. The schema sets
    // no precedence between them and does not require a look or an id with "custom"; a reader has
    // to settle such combinations.
    std::optional<PresetPayload> preset;
    std::optional<QString> presetId;
    std::optional<CaptionLook> look;
    std::optional<StylePayload> style;
    std::optional<double> position;
    std::optional<double> x;
    std::optional<double> width;
    std::optional<double> size;

    static constexpr auto coding()
    {
        using T = ProjectCaptions;
        return S::openObject(S::field("enabled", &T::enabled), S::field("preset", &T::preset),
                             S::field("presetId", &T::presetId), S::field("look", &T::look),
                             S::field("style", &T::style), S::field("position", &T::position), S::field("x", &T::x),
                             S::field("width", &T::width), S::field("size", &T::size));
    }
};

// MARK: Script lines

enum class LineCutReason { retake, offScript, unclear, filler, spokenOverlay };
// The JSON strings use snake case where the enumerators use camel case: offScript is "off_script"
// and spokenOverlay is "spoken_overlay". They are written out, not derived, so renaming an
// enumerator leaves the JSON unchanged.
constexpr auto schemaEnumeration(LineCutReason)
{
    return S::enumeration("LineCutReason", "retake", "off_script", "unclear", "filler", "spoken_overlay");
}

enum class LineKeptReason { clearest, fewestFillers, mostComplete, latest };
constexpr auto schemaEnumeration(LineKeptReason)
{
    return S::enumeration("LineKeptReason", "clearest", "fewest_fillers", "most_complete", "latest");
}

// One in-to-out stretch belonging to a script line. The schema does not check that in comes before
// out, or that the stretch lies within the line's start and end.
struct LinePiece : S::Value<LinePiece> {
    double _in = 0; // the JSON key "in"
    double out = 0;

    static constexpr auto coding() { return S::openObject(S::field("in", &LinePiece::_in), S::field("out", &LinePiece::out)); }
};

struct LineSpokenOverlay : S::Value<LineSpokenOverlay> {
    QString asked;
    std::optional<QString> overlay;

    static constexpr auto coding()
    {
        return S::openObject(S::field("asked", &LineSpokenOverlay::asked),
                             S::field("overlay", &LineSpokenOverlay::overlay));
    }
};

// A script line with the decisions recorded about it. The reasons are optional and unrelated to
// each other here: reading accepts a line that has both cut and keptBecause, or neither.
struct ProjectLine : S::Value<ProjectLine> {
    QString id;
    QString source;
    double start = 0;
    double end = 0;
    std::optional<LineCutReason> cut;
    std::optional<QString> takeOf;
    std::optional<QString> take;
    // Not optional, unlike the keyframe lists: a line without pieces carries an empty array and
    // not a missing key.
    std::vector<LinePiece> pieces;
    // Shares its name with the cut reason LineCutReason::spokenOverlay, but is a separate object.
    // Neither one requires the other in this schema.
    std::optional<LineSpokenOverlay> spokenOverlay;
    std::optional<LineKeptReason> keptBecause;

    static constexpr auto coding()
    {
        using T = ProjectLine;
        return S::openObject(S::field("id", &T::id), S::field("source", &T::source), S::field("start", &T::start),
                             S::field("end", &T::end), S::field("cut", &T::cut), S::field("takeOf", &T::takeOf),
                             S::field("take", &T::take), S::field("pieces", &T::pieces),
                             S::field("spokenOverlay", &T::spokenOverlay),
                             S::field("keptBecause", &T::keptBecause));
    }
};

// MARK: Transcript words

// A transcript word with the edit's caption settings for it: one flat JSON object that
// holds the keys of both members.
struct ProjectWord : S::Value<ProjectWord> {
    // The caption half of the word. Its keys sit beside those of Word in one JSON object, so it
    // has to stay an open object: a closed one would refuse the keys of Word. A key added here
    // must not already be one of Word's.
    struct Value2Payload : S::Value<Value2Payload> {
        enum class EmphasisPayload { key, super };
        friend constexpr auto schemaEnumeration(EmphasisPayload)
        {
            return S::enumeration("ProjectWord.Value2Payload.EmphasisPayload", "key", "super");
        }
        // The underscore is needed because auto is a C++ keyword; the JSON string stays "auto". An
        // absent lineBreak is a third case beside it, not the same value.
        enum class LineBreakPayload { _auto, force, never };
        friend constexpr auto schemaEnumeration(LineBreakPayload)
        {
            return S::enumeration("ProjectWord.Value2Payload.LineBreakPayload", "auto", "force", "never");
        }
        enum class MarkedByPayload { ai, person };
        friend constexpr auto schemaEnumeration(MarkedByPayload)
        {
            return S::enumeration("ProjectWord.Value2Payload.MarkedByPayload", "ai", "person");
        }

        // All these settings are optional, so a plain transcript word without any of them still
        // reads, leaving value2 with every member empty.
        std::optional<EmphasisPayload> emphasis;
        std::optional<QString> color;
        std::optional<QString> emoji;
        std::optional<bool> hidden;
        std::optional<LineBreakPayload> lineBreak;
        std::optional<CaptionPlace> place;
        std::optional<MarkedByPayload> markedBy;

        static constexpr auto coding()
        {
            using T = Value2Payload;
            return S::openObject(S::field("emphasis", &T::emphasis), S::field("color", &T::color),
                                 S::field("emoji", &T::emoji), S::field("hidden", &T::hidden),
                                 S::field("lineBreak", &T::lineBreak), S::field("place", &T::place),
                                 S::field("markedBy", &T::markedBy));
        }
    };

    Word value1;
    Value2Payload value2;

    // Merges both members into the same object level: the names value1 and value2 exist only in
    // C++ and never appear as JSON keys.
    static constexpr auto coding() { return S::allOf(&ProjectWord::value1, &ProjectWord::value2); }
};

// MARK: Texts, images and video layers

struct TextKeyframe : S::Value<TextKeyframe> {
    using EasePayload = KeyframeEasePayload;

    // Has the time, x and y of the other keyframes but animates size, where a clip animates zoom
    // and a picture animates width.
    double time = 0;
    double x = 0;
    double y = 0;
    double size = 0;
    std::optional<double> opacity;
    std::optional<EasePayload> ease;

    static constexpr auto coding()
    {
        using T = TextKeyframe;
        return S::openObject(S::field("time", &T::time), S::field("x", &T::x), S::field("y", &T::y),
                             S::field("size", &T::size), S::field("opacity", &T::opacity), S::field("ease", &T::ease));
    }
};

struct ProjectText : S::Value<ProjectText> {
    enum class FontPayload { system, rounded, serif, mono, condensed };
    friend constexpr auto schemaEnumeration(FontPayload)
    {
        return S::enumeration("ProjectText.FontPayload", "system", "rounded", "serif", "mono", "condensed");
    }
    // Text boxes have their own style list; it shares "outline" and "box" with
    // ProjectCaptions::StylePayload but is a different type.
    enum class StylePayload { plain, outline, box };
    friend constexpr auto schemaEnumeration(StylePayload)
    {
        return S::enumeration("ProjectText.StylePayload", "plain", "outline", "box");
    }

    QString id;
    QString text;
    double start = 0;
    double end = 0;
    double x = 0;
    double y = 0;
    double size = 0;
    FontPayload font = FontPayload::system;
    StylePayload style = StylePayload::plain;
    QString color;
    std::optional<bool> keepsLinesWhenResized;
    // Optional here and on images but required on video layers. A text without a track therefore
    // stays distinguishable from one on track 0.
    std::optional<std::int64_t> track;
    std::optional<std::vector<TextKeyframe>> keyframes;

    static constexpr auto coding()
    {
        using T = ProjectText;
        return S::openObject(S::field("id", &T::id), S::field("text", &T::text), S::field("start", &T::start),
                             S::field("end", &T::end), S::field("x", &T::x), S::field("y", &T::y),
                             S::field("size", &T::size), S::field("font", &T::font), S::field("style", &T::style),
                             S::field("color", &T::color),
                             S::field("keepsLinesWhenResized", &T::keepsLinesWhenResized),
                             S::field("track", &T::track), S::field("keyframes", &T::keyframes));
    }
};

// Used by both ProjectImage and ProjectVideo, so a change to its keys alters the two at once.
struct PictureKeyframe : S::Value<PictureKeyframe> {
    using EasePayload = KeyframeEasePayload;

    double time = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    std::optional<double> opacity;
    std::optional<EasePayload> ease;

    static constexpr auto coding()
    {
        using T = PictureKeyframe;
        return S::openObject(S::field("time", &T::time), S::field("x", &T::x), S::field("y", &T::y),
                             S::field("width", &T::width), S::field("opacity", &T::opacity),
                             S::field("ease", &T::ease));
    }
};

// Names its picture with "overlay" where clips, audio and video use "source". Only a width is
// stored, with no height.
struct ProjectImage : S::Value<ProjectImage> {
    QString id;
    QString overlay;
    double start = 0;
    double end = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    std::optional<std::int64_t> track;
    std::optional<bool> fillsFrame;
    std::optional<std::vector<PictureKeyframe>> keyframes;

    static constexpr auto coding()
    {
        using T = ProjectImage;
        return S::openObject(S::field("id", &T::id), S::field("overlay", &T::overlay), S::field("start", &T::start),
                             S::field("end", &T::end), S::field("x", &T::x), S::field("y", &T::y),
                             S::field("width", &T::width), S::field("track", &T::track),
                             S::field("fillsFrame", &T::fillsFrame), S::field("keyframes", &T::keyframes));
    }
};

// Combines the source range of a clip with the placement of an image: in, out and speed tell what
// plays, while start, track, x, y and width tell when and where. As with audio, there is no end
// key.
struct ProjectVideo : S::Value<ProjectVideo> {
    QString id;
    QString source;
    double start = 0;
    double _in = 0; // the JSON key "in"
    double out = 0;
    double speed = 0;
    double volume = 0;
    std::int64_t track = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    std::optional<VideoCrop> crop;
    std::optional<bool> fillsFrame;
    std::optional<double> opacity;
    std::optional<bool> removeBackground;
    std::optional<std::vector<PictureKeyframe>> keyframes;

    static constexpr auto coding()
    {
        using T = ProjectVideo;
        return S::openObject(S::field("id", &T::id), S::field("source", &T::source), S::field("start", &T::start),
                             S::field("in", &T::_in), S::field("out", &T::out), S::field("speed", &T::speed),
                             S::field("volume", &T::volume), S::field("track", &T::track), S::field("x", &T::x),
                             S::field("y", &T::y), S::field("width", &T::width), S::field("crop", &T::crop),
                             S::field("fillsFrame", &T::fillsFrame), S::field("opacity", &T::opacity),
                             S::field("removeBackground", &T::removeBackground),
                             S::field("keyframes", &T::keyframes));
    }
};

// MARK: The document

struct EditProject : S::Value<EditProject> {
    // An identifier can neither begin with a digit nor contain a colon, hence these spellings:
    // _9_colon_16 stands for the JSON string "9:16".
    enum class AspectPayload { _9_colon_16, _4_colon_5, _1_colon_1, _16_colon_9 };
    friend constexpr auto schemaEnumeration(AspectPayload)
    {
        return S::enumeration("EditProject.AspectPayload", "9:16", "4:5", "1:1", "16:9");
    }

    // Every member is a source id (no name is reserved) with that source's words.
    struct TranscriptsPayload : S::Value<TranscriptsPayload> {
        S::Map<std::vector<ProjectWord>> additionalProperties;
        // Passing the map alone to allOf puts its entries directly in the object. For example,
        // {"a1": [ ... ]} yields the entry "a1" in additionalProperties; there is no key of that
        // name in the JSON.
        static constexpr auto coding() { return S::allOf(&TranscriptsPayload::additionalProperties); }
    };

    // The document's own version number, a double here. It is not the integer version or
    // documentVersion of the Edit record, and nothing in this schema branches on it.
    double version = 0;
    AspectPayload aspect = AspectPayload::_9_colon_16;
    std::vector<ProjectClip> clips;
    std::vector<ProjectAudio> audio;
    TranscriptsPayload transcripts;
    // The object itself is required, but as all its keys are optional, an empty one is enough.
    ProjectCaptions captions;
    std::optional<AudioCleanup> audioCleanup;
    std::vector<ProjectText> texts;
    std::vector<ProjectImage> images;
    std::optional<std::vector<ProjectLine>> lines;
    // A number here, while the cut option of the same name in EditOptionValues is a boolean. The
    // two cannot be copied into each other directly.
    std::optional<double> punchIn;
    std::optional<bool> jlCuts;
    std::optional<std::vector<ProjectVideo>> videos;

    static constexpr auto coding()
    {
        using T = EditProject;
        // The optional members mark keys a document may lack. A key added later should be optional
        // too: documents written before it do not have it, and no default is filled in.
        return S::openObject(S::field("version", &T::version), S::field("aspect", &T::aspect),
                             S::field("clips", &T::clips), S::field("audio", &T::audio),
                             S::field("transcripts", &T::transcripts), S::field("captions", &T::captions),
                             S::field("audioCleanup", &T::audioCleanup), S::field("texts", &T::texts),
                             S::field("images", &T::images), S::field("lines", &T::lines),
                             S::field("punchIn", &T::punchIn), S::field("jlCuts", &T::jlCuts),
                             S::field("videos", &T::videos));
    }
};

} // namespace PelloraAPIContract::Components::Schemas

// Placed outside the namespace, hence the full names. Every struct declared directly in the
// namespace has a line here; the nested payload structs and the enums do not. A new top-level
// struct should be added to the list.
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipKeyframe);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectClip);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::VideoCrop);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectAudio);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AudioCleanup);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectCaptions);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::LinePiece);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::LineSpokenOverlay);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectLine);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectWord);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::TextKeyframe);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectText);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::PictureKeyframe);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectImage);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectVideo);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditProject);
