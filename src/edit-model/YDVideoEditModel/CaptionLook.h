#pragma once
// How the captions of an edit are drawn: font, case, spacing, colours, the optional
// stroke, shadow, glow and box, the spoken word's highlight, keywords, emoji, the entry
// animation and how words are grouped into caption lines.

#include <optional>
#include <string_view>

#include <QString>
#include <QStringView>
#include <QUuid>

#include "edit-model/YDVideoEditModel/Coding.h"
#include "edit-model/YDVideoEditModel/JSONValue.h"
#include "edit-model/YDVideoEditModel/values/RawEnum.h"

namespace YDVideoEditModel {

enum class CaptionCase { asis, upper, lower };
template <>
struct RawValues<CaptionCase> {
    static constexpr std::array<std::string_view, 3> values{"asis", "upper", "lower"};
};

enum class CaptionBoxScope { line, word };
template <>
struct RawValues<CaptionBoxScope> {
    static constexpr std::array<std::string_view, 2> values{"line", "word"};
};

enum class CaptionActiveMode { none, color, plate, scale, underline };
template <>
struct RawValues<CaptionActiveMode> {
    static constexpr std::array<std::string_view, 5> values{"none", "color", "plate", "scale", "underline"};
};

enum class CaptionEmojiAmount { off, some, lots };
template <>
struct RawValues<CaptionEmojiAmount> {
    static constexpr std::array<std::string_view, 3> values{"off", "some", "lots"};
};

enum class CaptionAnimation { pop, fade, slideUp, typewriter, bounce, none };
template <>
struct RawValues<CaptionAnimation> {
    static constexpr std::array<std::string_view, 6> values{"pop", "fade", "slideUp", "typewriter", "bounce", "none"};
};

enum class CaptionPacingMode { word, phrase, line };
template <>
struct RawValues<CaptionPacingMode> {
    static constexpr std::array<std::string_view, 3> values{"word", "phrase", "line"};
};

// Caption font ids: a built-in font's kebab name, or "custom:" and the lower-case UUID
// of a font the user imported.
namespace CaptionFontID {

// "custom:" and a UUID (either case), or 1 ... 40 characters of a-z, 0-9 and "-".
bool isValid(QStringView id);
bool isValid(std::string_view id);
// The id of an imported font.
QString custom(const QUuid& font);
// The imported font an id names; none for a built-in font or anything else.
std::optional<QUuid> customUUID(QStringView id);

} // namespace CaptionFontID

// Widths, blurs, offsets, radii and padding are multiples of the caption font size.
struct CaptionStroke {
    QString color = QStringLiteral("#000000");
    double width = 0.08;
    UnknownFields unknownFields;

    CaptionStroke() = default;
    CaptionStroke(QString color, double width);
    static const CaptionStroke& standard();
    CaptionStroke normalized() const;
    static CaptionStroke fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const CaptionStroke&) const = default;
};

struct CaptionShadow {
    QString color = QStringLiteral("#000000");
    double opacity = 0.5;
    double blur = 0.1;
    double x = 0;
    double y = 0.06;
    UnknownFields unknownFields;

    CaptionShadow() = default;
    CaptionShadow(QString color, double opacity, double blur, double x, double y);
    static const CaptionShadow& standard();
    CaptionShadow normalized() const;
    static CaptionShadow fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const CaptionShadow&) const = default;
};

struct CaptionGlow {
    QString color = QStringLiteral("#FF4FA3");
    double radius = 0.3;
    UnknownFields unknownFields;

    CaptionGlow() = default;
    CaptionGlow(QString color, double radius);
    CaptionGlow normalized() const;
    static CaptionGlow fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const CaptionGlow&) const = default;
};

struct CaptionBox {
    QString color = QStringLiteral("#000000");
    double opacity = 0.6;
    double radius = 0.25;
    double padding = 0.3;
    CaptionBoxScope per = CaptionBoxScope::line;
    UnknownFields unknownFields;

    CaptionBox() = default;
    CaptionBox(QString color, double opacity, double radius, double padding, CaptionBoxScope per);
    CaptionBox normalized() const;
    static CaptionBox fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const CaptionBox&) const = default;
};

// How the word being spoken stands out.
struct CaptionActive {
    CaptionActiveMode mode = CaptionActiveMode::scale;
    QString color = QStringLiteral("#FFD23F");
    QString plate = QStringLiteral("#F0457A");
    double scale = 1.12;
    UnknownFields unknownFields;

    CaptionActive() = default;
    CaptionActive(CaptionActiveMode mode, QString color, QString plate, double scale);
    CaptionActive normalized() const;
    static CaptionActive fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const CaptionActive&) const = default;
};

// How words are grouped into captions.
struct CaptionPacing {
    CaptionPacingMode mode = CaptionPacingMode::phrase;
    int maxWords = 3;
    int maxChars = 16;
    int lines = 1;
    UnknownFields unknownFields;

    CaptionPacing() = default;
    CaptionPacing(CaptionPacingMode mode, int maxWords, int maxChars, int lines);
    CaptionPacing normalized() const;
    static CaptionPacing fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const CaptionPacing&) const = default;
};

// A default-made look is the standard look.
struct CaptionLook {
    QString font = QStringLiteral("montserrat-black");
    CaptionCase textCase = CaptionCase::asis;
    double letterSpacing = 0;
    double lineHeight = 1.1;
    QString color = QStringLiteral("#FFFFFF");
    std::optional<CaptionStroke> stroke = CaptionStroke();
    std::optional<CaptionShadow> shadow = CaptionShadow();
    std::optional<CaptionGlow> glow;
    std::optional<CaptionBox> box;
    CaptionActive active;
    QString keywordColor = QStringLiteral("#3EF08B");
    bool keywords = true;
    CaptionEmojiAmount emoji = CaptionEmojiAmount::off;
    CaptionAnimation animation = CaptionAnimation::pop;
    CaptionPacing pacing;
    bool hideFillers = true;
    bool hidePunctuation = false;
    UnknownFields unknownFields;

    CaptionLook() = default;
    CaptionLook(QString font, CaptionCase textCase, double letterSpacing, double lineHeight, QString color,
                std::optional<CaptionStroke> stroke, std::optional<CaptionShadow> shadow,
                std::optional<CaptionGlow> glow, std::optional<CaptionBox> box, CaptionActive active,
                QString keywordColor, bool keywords, CaptionEmojiAmount emoji, CaptionAnimation animation,
                CaptionPacing pacing, bool hideFillers, bool hidePunctuation);

    // The look that fills every gap; also the look of the preset pop.
    static const CaptionLook& standard();

    // Every number in its range, every colour in normal form (unusable ones replaced by
    // their fallback), a valid font lower-cased and an invalid one replaced.
    CaptionLook normalized() const;

    // Reading the JSON of a look gives its normalized form back.
    static CaptionLook fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const CaptionLook&) const = default;
};

} // namespace YDVideoEditModel
