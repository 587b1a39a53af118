/*
 * Turns the caption style types into JSON and back, and brings their values into range. Each
 * fromJson starts from a default-made or standard value and overlays the keys it finds, so a
 * partial object still gives a complete result, with fields it doesn't recognise carried along in
 * unknownFields. The constructors store what they are given; normalized() returns a corrected copy
 * and leaves the original alone. CaptionLook::toJson normalizes the whole tree before writing,
 * while the smaller types write their fields as they stand. The font id helpers serve both paths,
 * one overload for QString text and one for raw JSON text.
 */
#include "edit-model/YDVideoEditModel/CaptionLook.h"

#include <array>
#include <cmath>

#include "edit-model/YDVideoEditModel/values/EditColor.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

// The key lists name the fields each type reads itself; fromJson passes its list to unknownFields
// to tell them from foreign ones. A field added to fromJson and toJson needs its key here as well,
// or it would also count as unknown.
constexpr std::array<std::string_view, 2> strokeKeys{"color", "width"};
constexpr std::array<std::string_view, 5> shadowKeys{"color", "opacity", "blur", "x", "y"};
constexpr std::array<std::string_view, 2> glowKeys{"color", "radius"};
constexpr std::array<std::string_view, 5> boxKeys{"color", "opacity", "radius", "padding", "per"};
constexpr std::array<std::string_view, 4> activeKeys{"mode", "color", "plate", "scale"};
constexpr std::array<std::string_view, 4> pacingKeys{"mode", "maxWords", "maxChars", "lines"};
// These are the JSON spellings, not the member names: textCase is stored under "case".
constexpr std::array<std::string_view, 17> lookKeys{
    "font",         "case",     "letterSpacing", "lineHeight", "color",     "stroke",
    "shadow",       "glow",     "box",           "active",     "keywordColor", "keywords",
    "emoji",        "animation", "pacing",       "hideFillers", "hidePunctuation"};

// Both isValid overloads accept this prefix in lower case only. The colon is no kebab character,
// so an id that starts with it can be valid only through its UUID.
constexpr std::string_view customPrefix = "custom:";

// The two overloads let isKebabName walk UTF-16 text and UTF-8 bytes with the same loop.
char16_t unit(QChar c)
{
    return c.unicode();
}

char16_t unit(char c)
{
    // Going through unsigned char avoids sign extension where char is signed: byte 0xC3 becomes
    // 0x00C3, not 0xFFC3.
    return static_cast<unsigned char>(c);
}

// Upper-case letters fail, so a kebab id that passes is already in lower case.
bool isKebabCharacter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

template <typename Text>
bool isKebabName(const Text& id)
{
    // The size counts UTF-16 units or bytes, depending on the text type. The two agree for every
    // id that passes, because only ASCII characters get through the loop below.
    if (id.size() < 1 || id.size() > 40)
        return false;
    for (const auto c : id)
        if (!isKebabCharacter(unit(c)))
            return false;
    return true;
}

// The normal form of a colour text, or `fallback` when it is no colour.
QString normalColor(const QString& color, const char* fallback)
{
    // A parsed colour is written back through hex(), so different spellings of one colour can end
    // up as the same text. The fallbacks passed in this file match the default member values in
    // the header.
    const auto parsed = EditColor::fromHex(QStringView(color));
    return parsed ? parsed->hex() : QString::fromLatin1(fallback);
}

// A pacing count: clamped as a number, then rounded half away from zero.
int pacingCount(std::optional<double> value, int fallback, ClosedRange<int> range)
{
    // A missing count takes the fallback as it is, without clamping, so callers pass a default
    // that already lies in the range.
    if (!value)
        return fallback;
    // Clamping has to come before the cast: converting a double such as 1e12 to a 32-bit int is
    // undefined. Since both bounds are whole numbers, rounding afterwards can't leave the range. A
    // value of 2.5 inside the range becomes 3.
    const double clamped =
        ClosedRange<double>{static_cast<double>(range.lowerBound), static_cast<double>(range.upperBound)}.clamp(*value);
    return static_cast<int>(std::round(clamped));
}

} // namespace

namespace CaptionFontID {

bool isValid(QStringView id)
{
    // 7 is the length of "custom:". When the rest is no UUID, control falls through to the kebab
    // test, which then fails on the colon.
    if (id.startsWith(QLatin1String("custom:")) && json::parseUuid(id.mid(7).toUtf8().toStdString()))
        return true;
    return isKebabName(id);
}

bool isValid(std::string_view id)
{
    // Takes the bytes straight from the JSON reader, so fromJson can check an id before building a
    // QString from it.
    if (id.starts_with(customPrefix) && json::parseUuid(id.substr(customPrefix.size())))
        return true;
    return isKebabName(id);
}

// The lower-case spelling matches what CaptionLook::normalized() makes of a custom id, so ids
// built here compare equal to normalized ones.
QString custom(const QUuid& font)
{
    return QStringLiteral("custom:") + lowercasedString(font);
}

std::optional<QUuid> customUUID(QStringView id)
{
    // The prefix test keeps a bare UUID from being taken for an imported font; the id has to carry
    // "custom:" in lower case.
    if (!id.startsWith(QLatin1String("custom:")))
        return std::nullopt;
    return json::parseUuid(id.mid(7).toUtf8().toStdString());
}

} // namespace CaptionFontID

// Stores the width unclamped and the colour unparsed; call normalized() to get usable values. In
// the initialiser, the inner `color` is the parameter, which hides the member of the same name.
CaptionStroke::CaptionStroke(QString color, double width)
    : color(std::move(color))
    , width(width)
{
}

const CaptionStroke& CaptionStroke::standard()
{
    // Built once on first use and shared from then on, so callers may keep the reference.
    static const CaptionStroke value;
    return value;
}

CaptionStroke CaptionStroke::normalized() const
{
    // Starting from a full copy carries unknownFields over, so normalizing loses no foreign data.
    CaptionStroke copy = *this;
    copy.color = normalColor(color, "#000000");
    copy.width = EditLimits::strokeWidthRange.clamp(width);
    return copy;
}

CaptionStroke CaptionStroke::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    // The default-made stroke supplies the value for each missing key: without "width" the result
    // is 0.08, put through the same clamp as a width that was read.
    CaptionStroke stroke;
    stroke.color = decodeColor(reader, "color", stroke.color);
    stroke.width = EditLimits::strokeWidthRange.clamp(reader.optionalDouble("width").value_or(stroke.width));
    stroke.unknownFields = reader.unknownFields(strokeKeys);
    return stroke;
}

// Writes the members without clamping them. Inside a look they have already been normalized by
// CaptionLook::toJson; a stroke written on its own needs normalized() first.
Json CaptionStroke::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("color", color);
    writer.put("width", width);
    // Puts back the fields that fromJson set aside, so they survive a read and a write.
    writer.putUnknown(unknownFields);
    return writer.take();
}

CaptionShadow::CaptionShadow(QString color, double opacity, double blur, double x, double y)
    : color(std::move(color))
    , opacity(opacity)
    , blur(blur)
    , x(x)
    , y(y)
{
}

const CaptionShadow& CaptionShadow::standard()
{
    static const CaptionShadow value;
    return value;
}

// Opacity and blur share the unit range, while both offsets use their own range, as they do in
// fromJson. A changed limit has to reach both methods, or reading and normalizing would disagree.
CaptionShadow CaptionShadow::normalized() const
{
    CaptionShadow copy = *this;
    copy.color = normalColor(color, "#000000");
    copy.opacity = EditLimits::unitRange.clamp(opacity);
    copy.blur = EditLimits::unitRange.clamp(blur);
    copy.x = EditLimits::shadowOffsetRange.clamp(x);
    copy.y = EditLimits::shadowOffsetRange.clamp(y);
    return copy;
}

CaptionShadow CaptionShadow::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    // An empty object yields the default shadow: opacity 0.5, blur 0.1, x 0 and y 0.06.
    CaptionShadow shadow;
    shadow.color = decodeColor(reader, "color", shadow.color);
    shadow.opacity = EditLimits::unitRange.clamp(reader.optionalDouble("opacity").value_or(shadow.opacity));
    shadow.blur = EditLimits::unitRange.clamp(reader.optionalDouble("blur").value_or(shadow.blur));
    shadow.x = EditLimits::shadowOffsetRange.clamp(reader.optionalDouble("x").value_or(shadow.x));
    shadow.y = EditLimits::shadowOffsetRange.clamp(reader.optionalDouble("y").value_or(shadow.y));
    shadow.unknownFields = reader.unknownFields(shadowKeys);
    return shadow;
}

Json CaptionShadow::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("color", color);
    writer.put("opacity", opacity);
    writer.put("blur", blur);
    writer.put("x", x);
    writer.put("y", y);
    writer.putUnknown(unknownFields);
    return writer.take();
}

CaptionGlow::CaptionGlow(QString color, double radius)
    : color(std::move(color))
    , radius(radius)
{
}

// The fallback colour is the glow's own pink rather than black, the same value a default-made glow
// has.
CaptionGlow CaptionGlow::normalized() const
{
    CaptionGlow copy = *this;
    copy.color = normalColor(color, "#FF4FA3");
    copy.radius = EditLimits::unitRange.clamp(radius);
    return copy;
}

CaptionGlow CaptionGlow::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    // These defaults only fill gaps within a glow that is present. Whether a look has a glow at
    // all is decided by the optional in CaptionLook.
    CaptionGlow glow;
    glow.color = decodeColor(reader, "color", glow.color);
    glow.radius = EditLimits::unitRange.clamp(reader.optionalDouble("radius").value_or(glow.radius));
    glow.unknownFields = reader.unknownFields(glowKeys);
    return glow;
}

Json CaptionGlow::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("color", color);
    writer.put("radius", radius);
    writer.putUnknown(unknownFields);
    return writer.take();
}

CaptionBox::CaptionBox(QString color, double opacity, double radius, double padding, CaptionBoxScope per)
    : color(std::move(color))
    , opacity(opacity)
    , radius(radius)
    , padding(padding)
    , per(per)
{
}

// `per` is an enum with no range to enforce, so the copy keeps it unchanged.
CaptionBox CaptionBox::normalized() const
{
    CaptionBox copy = *this;
    copy.color = normalColor(color, "#000000");
    copy.opacity = EditLimits::unitRange.clamp(opacity);
    copy.radius = EditLimits::unitRange.clamp(radius);
    copy.padding = EditLimits::unitRange.clamp(padding);
    return copy;
}

CaptionBox CaptionBox::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    CaptionBox box;
    box.color = decodeColor(reader, "color", box.color);
    box.opacity = EditLimits::unitRange.clamp(reader.optionalDouble("opacity").value_or(box.opacity));
    box.radius = EditLimits::unitRange.clamp(reader.optionalDouble("radius").value_or(box.radius));
    box.padding = EditLimits::unitRange.clamp(reader.optionalDouble("padding").value_or(box.padding));
    // The scope is read by its raw name, "line" or "word", and stays `line` when the key is
    // missing.
    box.per = reader.optionalEnum<CaptionBoxScope>("per").value_or(box.per);
    box.unknownFields = reader.unknownFields(boxKeys);
    return box;
}

Json CaptionBox::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("color", color);
    writer.put("opacity", opacity);
    writer.put("radius", radius);
    writer.put("padding", padding);
    // putRaw stores the enum under its raw name, the form optionalEnum reads back.
    writer.putRaw("per", per);
    writer.putUnknown(unknownFields);
    return writer.take();
}

CaptionActive::CaptionActive(CaptionActiveMode mode, QString color, QString plate, double scale)
    : mode(mode)
    , color(std::move(color))
    , plate(std::move(plate))
    , scale(scale)
{
}

// Colour, plate and scale are all corrected whatever the mode is, so changing the mode later finds
// usable values.
CaptionActive CaptionActive::normalized() const
{
    CaptionActive copy = *this;
    copy.color = normalColor(color, "#FFD23F");
    copy.plate = normalColor(plate, "#F0457A");
    copy.scale = EditLimits::activeScaleRange.clamp(scale);
    return copy;
}

CaptionActive CaptionActive::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    CaptionActive active;
    active.mode = reader.optionalEnum<CaptionActiveMode>("mode").value_or(active.mode);
    active.color = decodeColor(reader, "color", active.color);
    active.plate = decodeColor(reader, "plate", active.plate);
    active.scale = EditLimits::activeScaleRange.clamp(reader.optionalDouble("scale").value_or(active.scale));
    active.unknownFields = reader.unknownFields(activeKeys);
    return active;
}

// Every field is written for every mode, so a plate colour is kept even while the mode is
// `underline`.
Json CaptionActive::toJson() const
{
    coding::ObjectWriter writer;
    writer.putRaw("mode", mode);
    writer.put("color", color);
    writer.put("plate", plate);
    writer.put("scale", scale);
    writer.putUnknown(unknownFields);
    return writer.take();
}

CaptionPacing::CaptionPacing(CaptionPacingMode mode, int maxWords, int maxChars, int lines)
    : mode(mode)
    , maxWords(maxWords)
    , maxChars(maxChars)
    , lines(lines)
{
}

// The counts are already ints here, so a plain clamp is enough; the rounding in pacingCount is
// needed only for JSON numbers.
CaptionPacing CaptionPacing::normalized() const
{
    CaptionPacing copy = *this;
    copy.maxWords = EditLimits::pacingWordsRange.clamp(maxWords);
    copy.maxChars = EditLimits::pacingCharactersRange.clamp(maxChars);
    copy.lines = EditLimits::pacingLinesRange.clamp(lines);
    return copy;
}

CaptionPacing CaptionPacing::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    CaptionPacing pacing;
    pacing.mode = reader.optionalEnum<CaptionPacingMode>("mode").value_or(pacing.mode);
    // The count is read as a double so that a fractional JSON number can be used: 3.7 rounds to 4
    // if the range allows it. Without the key the default of 3 words stays.
    pacing.maxWords = pacingCount(reader.optionalDouble("maxWords"), pacing.maxWords, EditLimits::pacingWordsRange);
    pacing.maxChars =
        pacingCount(reader.optionalDouble("maxChars"), pacing.maxChars, EditLimits::pacingCharactersRange);
    pacing.lines = pacingCount(reader.optionalDouble("lines"), pacing.lines, EditLimits::pacingLinesRange);
    pacing.unknownFields = reader.unknownFields(pacingKeys);
    return pacing;
}

Json CaptionPacing::toJson() const
{
    coding::ObjectWriter writer;
    writer.putRaw("mode", mode);
    writer.put("maxWords", maxWords);
    writer.put("maxChars", maxChars);
    writer.put("lines", lines);
    writer.putUnknown(unknownFields);
    return writer.take();
}

// The arguments go by position, and several neighbours share a type, such as the two closing
// bools, so a swapped pair still compiles. unknownFields isn't a parameter and starts out empty.
CaptionLook::CaptionLook(QString font, CaptionCase textCase, double letterSpacing, double lineHeight, QString color,
                         std::optional<CaptionStroke> stroke, std::optional<CaptionShadow> shadow,
                         std::optional<CaptionGlow> glow, std::optional<CaptionBox> box, CaptionActive active,
                         QString keywordColor, bool keywords, CaptionEmojiAmount emoji, CaptionAnimation animation,
                         CaptionPacing pacing, bool hideFillers, bool hidePunctuation)
    : font(std::move(font))
    , textCase(textCase)
    , letterSpacing(letterSpacing)
    , lineHeight(lineHeight)
    , color(std::move(color))
    , stroke(std::move(stroke))
    , shadow(std::move(shadow))
    , glow(std::move(glow))
    , box(std::move(box))
    , active(std::move(active))
    , keywordColor(std::move(keywordColor))
    , keywords(keywords)
    , emoji(emoji)
    , animation(animation)
    , pacing(std::move(pacing))
    , hideFillers(hideFillers)
    , hidePunctuation(hidePunctuation)
{
}

const CaptionLook& CaptionLook::standard()
{
    // These values repeat the member initialisers in the header and have to change together with
    // them, since a default-made look is meant to equal this one.
    static const CaptionLook value(QStringLiteral("montserrat-black"), CaptionCase::asis, 0, 1.1,
                                   QStringLiteral("#FFFFFF"), CaptionStroke::standard(), CaptionShadow::standard(),
                                   std::nullopt, std::nullopt, CaptionActive(), QStringLiteral("#3EF08B"), true,
                                   CaptionEmojiAmount::off, CaptionAnimation::pop, CaptionPacing(), true, false);
    return value;
}

CaptionLook CaptionLook::normalized() const
{
    CaptionLook copy = *this;
    // Lowering matters only for the UUID of a custom id, as a valid kebab name has no capitals. An
    // invalid font is replaced silently here, whereas fromJson reports it.
    copy.font = CaptionFontID::isValid(QStringView(font)) ? font.toLower() : standard().font;
    copy.letterSpacing = EditLimits::letterSpacingRange.clamp(letterSpacing);
    copy.lineHeight = EditLimits::lineHeightRange.clamp(lineHeight);
    copy.color = normalColor(color, "#FFFFFF");
    // An absent stroke, shadow, glow or box stays absent; normalizing never adds one.
    if (stroke)
        copy.stroke = stroke->normalized();
    if (shadow)
        copy.shadow = shadow->normalized();
    if (glow)
        copy.glow = glow->normalized();
    if (box)
        copy.box = box->normalized();
    copy.active = active.normalized();
    copy.keywordColor = normalColor(keywordColor, "#3EF08B");
    copy.pacing = pacing.normalized();
    return copy;
}

CaptionLook CaptionLook::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    // Starting from the standard look means a missing key keeps the standard value, stroke and
    // shadow included.
    CaptionLook look = standard();
    if (const auto font = reader.optionalStringView("font")) {
        if (!CaptionFontID::isValid(*font))
            coding::failCorrupted("font", QStringLiteral("Font id ")
                                              + QString::fromUtf8(font->data(), static_cast<qsizetype>(font->size()))
                                              + QStringLiteral(" isn't a kebab name or custom:<uuid>"));
        // The id keeps its spelling from the JSON; capitals in a custom UUID are lowered only by
        // normalized().
        look.font = QString::fromUtf8(font->data(), static_cast<qsizetype>(font->size()));
    }
    look.textCase = reader.optionalEnum<CaptionCase>("case").value_or(look.textCase);
    look.letterSpacing =
        EditLimits::letterSpacingRange.clamp(reader.optionalDouble("letterSpacing").value_or(look.letterSpacing));
    look.lineHeight = EditLimits::lineHeightRange.clamp(reader.optionalDouble("lineHeight").value_or(look.lineHeight));
    look.color = decodeColor(reader, "color", look.color);
    // The standard look's own optional is passed as the fallback: filled for stroke and shadow,
    // empty for glow and box.
    look.stroke = decodeOptionalRecord(reader, "stroke", look.stroke);
    look.shadow = decodeOptionalRecord(reader, "shadow", look.shadow);
    look.glow = decodeOptionalRecord(reader, "glow", look.glow);
    look.box = decodeOptionalRecord(reader, "box", look.box);
    // The nested object is decoded under its key's name through coding::at. When the key is
    // absent, the standard highlight stays.
    if (const Json* active = reader.optional("active"))
        look.active = coding::at("active", [&] { return CaptionActive::fromJson(*active); });
    look.keywordColor = decodeColor(reader, "keywordColor", look.keywordColor);
    look.keywords = reader.optionalBool("keywords").value_or(look.keywords);
    look.emoji = reader.optionalEnum<CaptionEmojiAmount>("emoji").value_or(look.emoji);
    look.animation = reader.optionalEnum<CaptionAnimation>("animation").value_or(look.animation);
    if (const Json* pacing = reader.optional("pacing"))
        look.pacing = coding::at("pacing", [&] { return CaptionPacing::fromJson(*pacing); });
    look.hideFillers = reader.optionalBool("hideFillers").value_or(look.hideFillers);
    look.hidePunctuation = reader.optionalBool("hidePunctuation").value_or(look.hidePunctuation);
    look.unknownFields = reader.unknownFields(lookKeys);
    return look;
}

Json CaptionLook::toJson() const
{
    // All writes below must read from this copy rather than from the members, because the nested
    // toJson calls don't correct anything themselves.
    const CaptionLook look = normalized();
    coding::ObjectWriter writer;
    writer.put("font", look.font);
    writer.putRaw("case", look.textCase);
    writer.put("letterSpacing", look.letterSpacing);
    writer.put("lineHeight", look.lineHeight);
    writer.put("color", look.color);
    // An absent stroke is written as an explicit null. fromJson begins with a stroke already set,
    // so leaving the key out wouldn't say that this look has none.
    writer.put("stroke", look.stroke ? look.stroke->toJson() : Json(nullptr));
    writer.put("shadow", look.shadow ? look.shadow->toJson() : Json(nullptr));
    writer.put("glow", look.glow ? look.glow->toJson() : Json(nullptr));
    writer.put("box", look.box ? look.box->toJson() : Json(nullptr));
    writer.put("active", look.active.toJson());
    writer.put("keywordColor", look.keywordColor);
    writer.put("keywords", look.keywords);
    writer.putRaw("emoji", look.emoji);
    writer.putRaw("animation", look.animation);
    writer.put("pacing", look.pacing.toJson());
    writer.put("hideFillers", look.hideFillers);
    writer.put("hidePunctuation", look.hidePunctuation);
    writer.putUnknown(look.unknownFields);
    return writer.take();
}

} // namespace YDVideoEditModel
