/*
 * Supplies the built-in caption looks along with their titles, gallery order and line colours, and
 * maps the older style enum onto them. A preset's numeric value indexes both the title table and
 * the look table, so these two have to keep the enum's order. The looks are built together on the
 * first call to look() and then shared by reference. Colours per line come from the look itself,
 * except for the one-word preset, which cycles through a palette of its own.
 */
#include "edit-model/YDVideoEditModel/CaptionPreset.h"

namespace YDVideoEditModel {

namespace {

// Eleven titles in the same order as the entries of makeLooks(); inserting one here means
// inserting one there at the same position.
const char* const titles[] = {"Pop",    "Karaoke",   "Plate", "Caps",       "Subtitle", "Bubble",
                              "Aesthetic", "Neon", "Typewriter", "One word", "Custom"};

// Takes the values in a different order from CaptionLook's constructor, with the plain settings
// first and the optional records after them. It also fixes two settings for every look built
// through it: emoji off and fillers hidden.
CaptionLook presetLook(QString font, CaptionCase textCase, double letterSpacing, double lineHeight, QString color,
                       QString keywordColor, bool keywords, CaptionAnimation animation, bool hidePunctuation,
                       std::optional<CaptionStroke> stroke, std::optional<CaptionShadow> shadow,
                       std::optional<CaptionGlow> glow, std::optional<CaptionBox> box, CaptionActive active,
                       CaptionPacing pacing)
{
    return CaptionLook(std::move(font), textCase, letterSpacing, lineHeight, std::move(color), std::move(stroke),
                       std::move(shadow), std::move(glow), std::move(box), std::move(active),
                       std::move(keywordColor), keywords, CaptionEmojiAmount::off, animation, std::move(pacing),
                       true, hidePunctuation);
}

// The plate colour is the same for each preset, so a caller chooses only the mode, the word's
// colour and the scale.
CaptionActive active(CaptionActiveMode mode, const char* color, double scale)
{
    return CaptionActive(mode, QString::fromLatin1(color), QStringLiteral("#F0457A"), scale);
}

// Fixes the scope to the whole line; a box per word would need CaptionBox directly.
CaptionBox lineBox(const char* color, double opacity, double radius, double padding)
{
    return CaptionBox(QString::fromLatin1(color), opacity, radius, padding, CaptionBoxScope::line);
}

std::array<CaptionLook, 11> makeLooks()
{
    using Case = CaptionCase;
    using Mode = CaptionActiveMode;
    using Animation = CaptionAnimation;
    using Pacing = CaptionPacingMode;
    // Refers to the shared static shadow, which outlives this function; each look stores its own
    // copy.
    const auto& standardShadow = CaptionShadow::standard();
    const QString white = QStringLiteral("#FFFFFF");
    const QString black = QStringLiteral("#000000");
    // One nullopt converts to whichever optional type its position calls for, so the place among
    // stroke, shadow, glow and box decides what is left out.
    const auto none = std::nullopt;

    // pop's look is the standard look, and custom shares it.
    const CaptionLook pop = CaptionLook::standard();
    // Entries are found by position, so their order matters. The second one, titled Karaoke, has a
    // stroke and a shadow but no glow or box, and its pacing allows 7 words, 26 characters and 1
    // line. Looks whose active mode isn't `scale` pass a scale of 1.0.
    return {
        pop,
        presetLook(QStringLiteral("poppins-extrabold"), Case::asis, 0, 1.1, white, QStringLiteral("#3EF08B"), false,
                   Animation::fade, false, CaptionStroke(black, 0.07), standardShadow, none, none,
                   active(Mode::color, "#FFD23F", 1.0), CaptionPacing(Pacing::line, 7, 26, 1)),
        presetLook(QStringLiteral("montserrat-extrabold"), Case::asis, 0, 1.15, white, QStringLiteral("#FFD23F"),
                   false, Animation::pop, false, none, CaptionShadow(black, 0.45, 0.12, 0, 0.05), none, none,
                   active(Mode::plate, "#FFFFFF", 1.0), CaptionPacing(Pacing::phrase, 4, 22, 1)),
        presetLook(QStringLiteral("anton"), Case::upper, 0.02, 1.05, white, QStringLiteral("#3EF08B"), true,
                   Animation::pop, false, CaptionStroke(black, 0.06), standardShadow, none, none,
                   active(Mode::scale, "#FFD23F", 1.15), CaptionPacing(Pacing::phrase, 3, 18, 1)),
        presetLook(QStringLiteral("sf-pro-semibold"), Case::asis, 0, 1.2, white, QStringLiteral("#FFD23F"), false,
                   Animation::fade, false, none, none, none, lineBox("#000000", 0.62, 0.2, 0.25),
                   active(Mode::none, "#FFD23F", 1.0), CaptionPacing(Pacing::line, 12, 32, 2)),
        presetLook(QStringLiteral("sf-pro-bold"), Case::asis, 0, 1.15, QStringLiteral("#111111"),
                   QStringLiteral("#F0457A"), false, Animation::pop, false, none, none, none,
                   lineBox("#FFFFFF", 1.0, 0.35, 0.3), active(Mode::color, "#F0457A", 1.0),
                   CaptionPacing(Pacing::phrase, 4, 22, 1)),
        presetLook(QStringLiteral("dm-serif-display-italic"), Case::lower, 0, 1.1, white, QStringLiteral("#FFD9E8"),
                   false, Animation::fade, true, none, CaptionShadow(black, 0.35, 0.25, 0, 0.04), none, none,
                   active(Mode::none, "#FFD23F", 1.0), CaptionPacing(Pacing::phrase, 5, 26, 1)),
        presetLook(QStringLiteral("lilita-one"), Case::asis, 0.02, 1.1, white, QStringLiteral("#FFE14D"), false,
                   Animation::pop, false, none, none, CaptionGlow(QStringLiteral("#FF4FA3"), 0.3), none,
                   active(Mode::color, "#7DF9FF", 1.0), CaptionPacing(Pacing::phrase, 3, 16, 1)),
        presetLook(QStringLiteral("dm-mono-medium"), Case::asis, 0, 1.2, white, QStringLiteral("#FFD23F"), false,
                   Animation::typewriter, false, none, none, none, lineBox("#000000", 0.55, 0.12, 0.22),
                   active(Mode::none, "#FFD23F", 1.0), CaptionPacing(Pacing::line, 12, 26, 2)),
        presetLook(QStringLiteral("tovoers"), Case::upper, 0.03, 1.0, white, QStringLiteral("#3EF08B"), false,
                   Animation::bounce, true, CaptionStroke(black, 0.1), standardShadow, none, none,
                   active(Mode::none, "#FFD23F", 1.0), CaptionPacing(Pacing::word, 1, 16, 1)),
        pop,
    };
}

} // namespace

QString title(CaptionPreset preset)
{
    // The value is used as an index without a range check, so it has to be one of the eleven
    // presets.
    return QString::fromLatin1(titles[static_cast<int>(preset)]);
}

const CaptionLook& look(CaptionPreset preset)
{
    // Built once, on the first call, so the returned reference stays valid for callers to keep.
    // The same limit on the index applies as in title().
    static const std::array<CaptionLook, 11> looks = makeLooks();
    return looks[static_cast<std::size_t>(preset)];
}

// Holds ten of the eleven presets, in display order; the one titled Custom is left out. A new
// preset doesn't appear here until it is added by hand.
const std::array<CaptionPreset, 10>& captionPresetGallery()
{
    static const std::array<CaptionPreset, 10> gallery{
        CaptionPreset::pop,       CaptionPreset::karaoke, CaptionPreset::plate,      CaptionPreset::caps,
        CaptionPreset::subtitle,  CaptionPreset::bubble,  CaptionPreset::aesthetic,  CaptionPreset::neon,
        CaptionPreset::typewriter, CaptionPreset::oneword};
    return gallery;
}

// captionLineColor takes the cycle length from this array's size, so changing the number of
// colours means changing only the array and its type.
const std::array<QString, 4>& onewordColors()
{
    static const std::array<QString, 4> colors{QStringLiteral("#FFFFFF"), QStringLiteral("#FFD23F"),
                                               QStringLiteral("#3EF08B"), QStringLiteral("#4FC3FF")};
    return colors;
}

QString captionLineColor(CaptionPreset preset, const CaptionLook& look, int lineIndex)
{
    // Outside the one-word preset the line index has no effect, and within it the look's own
    // colour is ignored.
    if (preset != CaptionPreset::oneword)
        return look.color;
    const auto& colors = onewordColors();
    const int count = static_cast<int>(colors.size());
    // C++ remainders take the sign of the dividend, so the count is added before the second
    // remainder. Index 5 gives 1, the yellow #FFD23F; index -1 gives -1, then 3, the blue #4FC3FF.
    return colors[static_cast<std::size_t>(((lineIndex % count) + count) % count)];
}

// Two styles share the pop preset, so the original style can't be recovered from the result.
CaptionPreset preset(EditCaptionStyle style)
{
    // There is no default case, which lets compilers warn when a new style isn't handled. Karaoke
    // leaves the switch for the final return, which also catches a value outside the enumerators.
    switch (style) {
    case EditCaptionStyle::pop:
    case EditCaptionStyle::outline:
        return CaptionPreset::pop;
    case EditCaptionStyle::box:
        return CaptionPreset::subtitle;
    case EditCaptionStyle::karaoke:
        break;
    }
    return CaptionPreset::karaoke;
}

} // namespace YDVideoEditModel
