// Caption looks, presets, caption settings and audio clean-up.

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/CaptionPreset.h"
#include "edit-model/YDVideoEditModel/EditCaptions.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Checks how caption looks, presets, caption settings and audio clean-up settings are read from
// JSON, corrected and written back. readLook and readCaptions parse a literal and hand it to
// fromJson, so a case spells out just the keys it is about and the rest come from the defaults.
// Refused input goes through expectDecodingFailure, which names the kind, path and message, or
// through expectNewer for enumeration strings the reader doesn't know. The tests keep no state
// between them, so their order doesn't matter.
CaptionLook readLook(const std::string& json)
{
    return CaptionLook::fromJson(json::parse(json));
}

// For a part such as the stroke, a missing key gives the standard part, null removes it, and an
// object switches it on with its own defaults for whatever it leaves out.
TEST(CaptionLook, EmptyObjectIsTheStandardLookAndPartsHaveThreeStates)
{
    EXPECT_EQ(readLook("{}"), CaptionLook::standard());
    EXPECT_EQ(CaptionLook(), CaptionLook::standard());

    const CaptionLook noStroke = readLook(R"({"stroke": null})");
    EXPECT_FALSE(noStroke.stroke);
    EXPECT_EQ(noStroke.shadow, CaptionShadow::standard());
    EXPECT_EQ(readLook("{}").stroke, CaptionStroke(QStringLiteral("#000000"), 0.08));
    EXPECT_EQ(readLook(R"({"glow": {}})").glow, CaptionGlow(QStringLiteral("#FF4FA3"), 0.3));
    EXPECT_EQ(readLook(R"({"box": {}})").box,
              CaptionBox(QStringLiteral("#000000"), 0.6, 0.25, 0.3, CaptionBoxScope::line));

    // An absent box is written as null and reads back absent, not as the standard part.
    CaptionLook look = CaptionLook::standard();
    look.stroke.reset();
    const Json written = look.toJson();
    // The stroke is the telling case: the standard look has one, so leaving the key out here would
    // bring it back on reading and break the round trip below.
    EXPECT_TRUE(written["stroke"].is_null());
    EXPECT_TRUE(written["box"].is_null());
    EXPECT_EQ(CaptionLook::fromJson(written), look);
}

TEST(CaptionLook, ColoursFontsAndNumbersOnReading)
{
    EXPECT_EQ(readLook(R"({"color": "#ff4fa3"})").color, QStringLiteral("#FF4FA3"));
    // Null falls back to the standard colour, while a string of the wrong form is an error.
    EXPECT_EQ(readLook(R"({"color": null})").color, QStringLiteral("#FFFFFF"));
    expectDecodingFailure([] { readLook(R"({"color": "#FFF"})"); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("color"),
                           QStringLiteral("Colour #FFF isn't #RRGGBB")});
    // The path of a value inside a part is joined with a dot, so the failure points at the plate
    // and not just at the active part.
    expectDecodingFailure([] { readLook(R"({"active": {"plate": "pink"}})"); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("active.plate"), {}});

    // An imported font's id keeps its letter case in memory and is lowered when written, so the
    // text read and the text written can differ.
    const QString upper = QStringLiteral("custom:ABCDEF01-2345-6789-ABCD-EF0123456789");
    EXPECT_EQ(readLook(R"({"font": ")" + upper.toStdString() + "\"}").font, upper);
    EXPECT_EQ(readLook(R"({"font": ")" + upper.toStdString() + "\"}").toJson()["font"], upper.toLower().toStdString());
    EXPECT_EQ(readLook(R"({"font": "anton"})").font, QStringLiteral("anton"));
    // Forty characters is the longest kebab name accepted. The loop below refuses 41, a capital
    // letter, and a custom: prefix without a whole UUID after it.
    EXPECT_EQ(readLook(R"({"font": ")" + std::string(40, 'a') + "\"}").font.size(), 40);
    for (const std::string& font : {std::string(41, 'a'), std::string("Anton"), std::string("custom:12")})
        expectDecodingFailure([&] { readLook(R"({"font": ")" + font + "\"}"); },
                              {EditDecodingError::Kind::dataCorrupted, QStringLiteral("font"),
                               QStringLiteral("Font id ") + QString::fromStdString(font)
                                   + QStringLiteral(" isn't a kebab name or custom:<uuid>")});

    // Numbers out of range are pulled to the nearest bound instead of being refused: 0.9 becomes
    // 0.5, 0.2 becomes 0.8, and a scale of 5 becomes 2.
    EXPECT_EQ(readLook(R"({"letterSpacing": 0.9})").letterSpacing, 0.5);
    EXPECT_EQ(readLook(R"({"lineHeight": 0.2})").lineHeight, 0.8);
    EXPECT_EQ(readLook(R"({"active": {"scale": 5}})").active.scale, 2);
    struct Pacing {
        const char* json;
        // A pointer to member lets one table check three different pacing fields.
        int CaptionPacing::*field;
        int expected;
    };
    // Fractions are rounded, with halves going up: 2.5 words gives 3, where rounding halves to
    // even would give 2. Whole numbers out of range are clamped, so 0 words gives 1, 100 gives 12,
    // 7 characters gives 8 and 3 lines gives 2.
    for (const Pacing& c : {Pacing{R"({"maxWords": 2.5})", &CaptionPacing::maxWords, 3},
                            Pacing{R"({"maxWords": 0})", &CaptionPacing::maxWords, 1},
                            Pacing{R"({"maxWords": 100})", &CaptionPacing::maxWords, 12},
                            Pacing{R"({"maxChars": 7})", &CaptionPacing::maxChars, 8},
                            Pacing{R"({"lines": 1.5})", &CaptionPacing::lines, 2},
                            Pacing{R"({"lines": 3})", &CaptionPacing::lines, 2}})
        EXPECT_EQ(readLook(std::string(R"({"pacing": )") + c.json + "}").pacing.*c.field, c.expected) << c.json;
    // The rounded value is held as an int, so it must be written as 3 and not as 3.0.
    EXPECT_TRUE(readLook(R"({"pacing": {"maxWords": 2.5}})").toJson()["pacing"]["maxWords"].is_number_integer());
}

TEST(CaptionLook, UnknownEnumerationStringsMeanANewerVersion)
{
    // Unlike a number out of range, an unknown string has no nearest valid value, so reading
    // stops, also when it sits inside a part.
    for (const char* json : {R"({"case": "title"})", R"({"animation": "spin"})", R"({"box": {"per": "page"}})",
                             R"({"emoji": "many"})", R"({"active": {"mode": "glow"}})", R"({"pacing": {"mode": "scene"}})"})
        expectNewer([json] { readLook(json); });
}

TEST(CaptionLook, WritingNormalizesFirst)
{
    // Fields set directly skip the checks made on reading, so toJson has to repair them. A bad
    // colour or font gives way to its default, and the glow shows both repairs at once: its colour
    // is replaced and its radius of 4 is clamped to 1.
    CaptionLook look = CaptionLook::standard();
    look.font = QStringLiteral("Not A Font");
    look.color = QStringLiteral("red");
    look.keywordColor = QString();
    look.glow = CaptionGlow(QStringLiteral("#12345"), 4);
    const Json written = look.toJson();
    EXPECT_EQ(written["font"], "montserrat-black");
    EXPECT_EQ(written["color"], "#FFFFFF");
    EXPECT_EQ(written["keywordColor"], "#3EF08B");
    EXPECT_EQ(written["glow"], json::parse(R"({"color": "#FF4FA3", "radius": 1.0})"));
    EXPECT_EQ(CaptionLook::fromJson(written), look.normalized());
    // Normalizing twice must change nothing more, or a look would drift each time it is saved.
    EXPECT_EQ(look.normalized().normalized(), look.normalized());
}

TEST(CaptionLook, KeepsUnknownKeysInTheLookAndItsParts)
{
    // The JSON key for the textCase field is "case", so "textCase" is an unknown key here: it is
    // carried along and written back while the field stays at asis.
    const CaptionLook look = readLook(R"({"textCase": "upper", "stroke": {"dash": [1, 2]}, "future": true})");
    EXPECT_EQ(look.textCase, CaptionCase::asis);
    const Json written = look.toJson();
    EXPECT_EQ(written["textCase"], "upper");
    EXPECT_EQ(written["future"], true);
    EXPECT_EQ(written["stroke"]["dash"], json::parse("[1, 2]"));
    // Unknown keys count in comparison; these two looks differ in nothing else.
    EXPECT_NE(look, readLook(R"({"textCase": "lower", "stroke": {"dash": [1, 2]}, "future": true})"));
}

TEST(CaptionFontID, BuildsAndTakesApartImportedFontIds)
{
    const QUuid font = uuid(7);
    const QString id = CaptionFontID::custom(font);
    // Seven characters of "custom:" and 36 of the UUID, written with hyphens and without braces.
    EXPECT_EQ(id.size(), 43);
    EXPECT_TRUE(CaptionFontID::isValid(QStringView(id)));
    EXPECT_EQ(CaptionFontID::customUUID(id), font);
    // mid(7) cuts off the prefix, so only the UUID is put in capitals; the prefix itself stays in
    // lower case.
    EXPECT_EQ(CaptionFontID::customUUID(QStringLiteral("custom:") + id.mid(7).toUpper()), font);
    EXPECT_FALSE(CaptionFontID::customUUID(u"anton"));
    EXPECT_FALSE(CaptionFontID::customUUID(u"custom:0000-1111"));
    EXPECT_FALSE(CaptionFontID::isValid(QStringView(u"")));
    EXPECT_FALSE(CaptionFontID::isValid(QStringView(u"dm serif")));
}

TEST(CaptionPreset, LooksTitlesAndTheGallery)
{
    EXPECT_EQ(look(CaptionPreset::custom), look(CaptionPreset::pop));
    EXPECT_EQ(look(CaptionPreset::pop), CaptionLook::standard());
    // Ten in the gallery against eleven cases below: a new preset changes the second count, and
    // the first only if the gallery offers it too.
    EXPECT_EQ(captionPresetGallery().size(), 10u);
    EXPECT_EQ(captionPresetGallery().front(), CaptionPreset::pop);
    EXPECT_EQ(captionPresetGallery().back(), CaptionPreset::oneword);
    EXPECT_EQ(allCases<CaptionPreset>().size(), 11u);
    EXPECT_EQ(title(CaptionPreset::oneword), QStringLiteral("One word"));
    EXPECT_EQ(toRaw(CaptionPreset::oneword), QStringLiteral("oneword"));
    // Styles and presets don't match by name: outline leads to pop and box to subtitle, and only
    // karaoke keeps its own.
    EXPECT_EQ(preset(EditCaptionStyle::outline), CaptionPreset::pop);
    EXPECT_EQ(preset(EditCaptionStyle::box), CaptionPreset::subtitle);
    EXPECT_EQ(preset(EditCaptionStyle::karaoke), CaptionPreset::karaoke);

    // A sample of the table: the neon glow, the bubble box, the one-word pacing.
    EXPECT_EQ(look(CaptionPreset::neon).glow, CaptionGlow(QStringLiteral("#FF4FA3"), 0.3));
    EXPECT_EQ(look(CaptionPreset::neon).active, CaptionActive(CaptionActiveMode::color, QStringLiteral("#7DF9FF"),
                                                              QStringLiteral("#F0457A"), 1.0));
    EXPECT_EQ(look(CaptionPreset::bubble).box,
              CaptionBox(QStringLiteral("#FFFFFF"), 1.0, 0.35, 0.3, CaptionBoxScope::line));
    EXPECT_EQ(look(CaptionPreset::bubble).color, QStringLiteral("#111111"));
    EXPECT_EQ(look(CaptionPreset::oneword).pacing, CaptionPacing(CaptionPacingMode::word, 1, 16, 1));
    EXPECT_EQ(look(CaptionPreset::aesthetic).textCase, CaptionCase::lower);
    EXPECT_TRUE(look(CaptionPreset::aesthetic).hidePunctuation);

    // Every look in the table must already be normalized. Writing normalizes, so a colour in lower
    // case or a number out of range in the table would read back as a different look. Inside the
    // loop the variable hides the preset() function.
    for (const CaptionPreset preset : allCases<CaptionPreset>()) {
        EXPECT_EQ(look(preset).normalized(), look(preset)) << toRaw(preset).toStdString();
        EXPECT_EQ(CaptionLook::fromJson(look(preset).toJson()), look(preset)) << toRaw(preset).toStdString();
    }
}

TEST(CaptionPreset, OneWordLinesCycleThroughFourColours)
{
    const CaptionLook& oneword = look(CaptionPreset::oneword);
    const char* expected[] = {"#FFFFFF", "#FFD23F", "#3EF08B", "#4FC3FF", "#FFFFFF"};
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(captionLineColor(CaptionPreset::oneword, oneword, line), QString::fromLatin1(expected[line]));
    // Bubble's second line still has the look's own colour.
    EXPECT_EQ(captionLineColor(CaptionPreset::bubble, look(CaptionPreset::bubble), 1), QStringLiteral("#111111"));
}

EditCaptions readCaptions(const char* json)
{
    return EditCaptions::fromJson(json::parse(json));
}

TEST(EditCaptions, EmptyObjectIsTheDefaultsWrittenWithAllNineKeys)
{
    const EditCaptions captions = readCaptions("{}");
    EXPECT_EQ(captions, EditCaptions::defaults());
    EXPECT_EQ(captions, EditCaptions());
    const Json written = captions.toJson();
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    // The keys are compared in the order written, which isn't alphabetical, so a JSON type that
    // sorts its keys would fail here.
    EXPECT_EQ(keys, (std::vector<std::string>{"enabled", "preset", "presetId", "look", "position", "x", "width", "size",
                                              "style"}));
    EXPECT_TRUE(written["presetId"].is_null());
    EXPECT_EQ(written["style"], "pop");
}

TEST(EditCaptions, StyleChoosesThePresetOnlyWhenNoneIsNamed)
{
    const EditCaptions box = readCaptions(R"({"style": "box"})");
    EXPECT_EQ(box.preset, CaptionPreset::subtitle);
    // The preset chosen through the style brings its look with it, not just its name.
    EXPECT_EQ(box.look, look(CaptionPreset::subtitle));
    EXPECT_EQ(box.toJson()["preset"], "subtitle");
    EXPECT_EQ(box.toJson()["style"], "box");

    EXPECT_EQ(readCaptions(R"({"style": "outline"})").preset, CaptionPreset::pop);
    // What is written comes from the preset, not from the style read, so outline comes back as
    // pop.
    EXPECT_EQ(readCaptions(R"({"style": "outline"})").toJson()["style"], "pop");
    // A named preset wins over the style. Neon has no style of its own, so it is written as pop,
    // and the karaoke that was read is gone.
    const EditCaptions neon = readCaptions(R"({"preset": "neon", "style": "karaoke"})");
    EXPECT_EQ(neon.preset, CaptionPreset::neon);
    EXPECT_EQ(neon.toJson()["style"], "pop");
    EXPECT_EQ(readCaptions(R"({"preset": "karaoke"})").toJson()["style"], "karaoke");
    EXPECT_EQ(readCaptions(R"({"style": null})").preset, CaptionPreset::pop);
    // The style is consumed, never kept.
    EXPECT_TRUE(readCaptions(R"({"style": "box"})").unknownFields.isEmpty());

    // The style is checked even when a named preset makes it irrelevant, so an unknown one still
    // stops the reading.
    expectNewer([] { readCaptions(R"({"preset": "pop", "style": "fancy"})"); });
    expectNewer([] { readCaptions(R"({"preset": "fancy"})"); });
}

TEST(EditCaptions, ClampsOnReadingAndWriting)
{
    EXPECT_EQ(readCaptions(R"({"width": 0.1})").width, 0.3);
    EXPECT_EQ(readCaptions(R"({"size": 5})").size, 3);
    EXPECT_EQ(readCaptions(R"({"position": -1})").position, 0);
    // Setting the field directly leaves it at 10; the limit of 3 is applied when writing.
    EditCaptions large = EditCaptions::defaults();
    large.size = 10;
    EXPECT_EQ(large.toJson()["size"], 3.0);

    EXPECT_FALSE(readCaptions(R"({"presetId": null})").presetId);
    const EditCaptions saved = readCaptions(R"({"presetId": "ABCDEF01-2345-6789-ABCD-EF0123456789"})");
    EXPECT_EQ(saved.toJson()["presetId"], "abcdef01-2345-6789-abcd-ef0123456789");
    // Null means no saved preset, but text that isn't a UUID is an error and isn't treated as
    // none.
    expectDecodingFailure([] { readCaptions(R"({"presetId": "mine"})"); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("presetId"),
                           QStringLiteral("mine isn't a UUID")});
}

TEST(AudioCleanup, DefaultsAndTheSocialTarget)
{
    const AudioCleanup cleanup = AudioCleanup::fromJson(json::parse("{}"));
    EXPECT_EQ(cleanup, AudioCleanup::defaults());
    // The level target is left out when it has its default, whereas the captions write a missing
    // presetId as null.
    EXPECT_EQ(cleanup.toJson(), json::parse(R"({"lowCut": false, "level": false})"));
    const AudioCleanup social = AudioCleanup::fromJson(json::parse(R"({"levelTarget": "social", "level": true})"));
    EXPECT_EQ(social.toJson(), json::parse(R"({"lowCut": false, "level": true, "levelTarget": "social"})"));
    expectNewer([] { AudioCleanup::fromJson(json::parse(R"({"levelTarget": "loud"})")); });
}

} // namespace
} // namespace YDVideoEditModel::test
