// Text, image and video overlays, and the script lines of an edit.

#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/ProjectLine.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Checks how overlays and script lines are read from JSON and written back. A builder returns a
// complete valid record and patches it with the given changes, so a test spells out just the keys
// it is about. Reading clamps numbers that are out of range, while a missing, null or malformed
// value fails with its kind and key path, and an unknown word is reported as coming from a newer
// version. Reading a written record back has to give an equal value, which the round trips check.
Json textJson(const char* changes = "{}")
{
    return withChanges(json::parse(R"({"id": "00000000-0000-4000-8000-000000000001", "text": "Hello", "start": 1, "end": 2,
                               "x": 0.5, "y": 0.5, "size": 1, "font": "rounded", "style": "box", "color": "#ffffff"})"),
                changes);
}

Json imageJson(const char* changes = "{}")
{
    return withChanges(json::parse(R"({"id": "00000000-0000-4000-8000-000000000002",
                               "overlay": "00000000-0000-4000-8000-000000000003", "start": 1, "end": 2,
                               "x": 0.5, "y": 0.5, "width": 0.5})"),
                changes);
}

// The record has no track, so it also shows the default a video layer gets without one.
Json videoJson(const char* changes = "{}")
{
    return withChanges(json::parse(R"({"id": "00000000-0000-4000-8000-000000000004",
                               "source": "00000000-0000-4000-8000-000000000005", "start": 0, "in": 0, "out": 5,
                               "speed": 1, "volume": 1, "x": 0.5, "y": 0.5, "width": 0.5})"),
                changes);
}

TEST(EditText, ReadsClampsAndWritesItsColourInUpperCase)
{
    // The colour comes from the builder in lower case, and the three changed values each lie
    // outside their range: the size rises to 0.25, x falls to 1 and the start rises to 0.
    const EditText text = EditText::fromJson(textJson(R"({"size": 0.1, "x": 1.3, "start": -2})"));
    EXPECT_EQ(text.size, 0.25);
    EXPECT_EQ(text.x, 1);
    EXPECT_EQ(text.start, 0);
    EXPECT_EQ(text.font, EditTextFont::rounded);
    EXPECT_EQ(text.style, EditTextStyle::box);
    const Json written = text.toJson();
    EXPECT_EQ(written["color"], "#FFFFFF");
    EXPECT_FALSE(written.contains("keepsLinesWhenResized"));
    EXPECT_FALSE(written.contains("track"));
    // A flag given as false equals the default, so it is dropped on writing just like one that was
    // absent.
    EXPECT_FALSE(EditText::fromJson(textJson(R"({"keepsLinesWhenResized": false})")).toJson().contains(
        "keepsLinesWhenResized"));
    // The written colour is in upper case and the one first read was not, so the case must not
    // make the two texts differ.
    EXPECT_EQ(EditText::fromJson(written), text);

    expectDecodingFailure([] { EditText::fromJson(textJson(R"({"color": "<remove>"})")); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("color"), {}});
    expectDecodingFailure([] { EditText::fromJson(textJson(R"({"color": null})")); },
                          {EditDecodingError::Kind::valueNotFound, QStringLiteral("color"), {}});
    // Reading is stricter than adding an overlay: a colour of the wrong form fails here instead of
    // turning white.
    expectDecodingFailure([] { EditText::fromJson(textJson(R"({"color": "white"})")); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("color"),
                           QStringLiteral("Colour white isn't #RRGGBB")});
    expectNewer([] { EditText::fromJson(textJson(R"({"font": "gothic"})")); });
    expectNewer([] { EditText::fromJson(textJson(R"({"style": "shadow"})")); });
}

TEST(Overlays, TracksAreClampedAndZeroMeansTheDefault)
{
    struct Case {
        const char* json;
        std::optional<int> overlayTrack;
        int videoTrack;
    };
    // For texts and images 0 means no track, which is kept as an empty optional. A video layer has
    // to have a track, so the same 0 becomes 1. The limit of 150 holds on both sides of the video,
    // and a value such as -2 within it stays.
    for (const Case& c : {Case{R"({})", std::nullopt, 1}, Case{R"({"track": 0})", std::nullopt, 1},
                          Case{R"({"track": 400})", 150, 150}, Case{R"({"track": -400})", -150, -150},
                          Case{R"({"track": -2})", -2, -2}}) {
        EXPECT_EQ(EditText::fromJson(textJson(c.json)).track, c.overlayTrack) << c.json;
        EXPECT_EQ(EditImage::fromJson(imageJson(c.json)).track, c.overlayTrack) << c.json;
        EXPECT_EQ(EditVideoLayer::fromJson(videoJson(c.json)).track, c.videoTrack) << c.json;
    }
    // A video layer writes its track even when it is the default, while an image without one
    // leaves the key out.
    EXPECT_EQ(EditVideoLayer::fromJson(videoJson()).toJson()["track"], 1);
    EXPECT_FALSE(EditImage::fromJson(imageJson(R"({"track": 0})")).toJson().contains("track"));
    // A fraction is refused rather than rounded, since it could mean either neighbouring track.
    expectDecodingFailure([] { EditText::fromJson(textJson(R"({"track": 1.5})")); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("track"), {}});
}

TEST(EditImage, ReadsAndWritesItsOptionalKeys)
{
    EXPECT_EQ(EditImage::fromJson(imageJson(R"({"width": 0.01})")).width, 0.05);
    // Keys of an image are given with a width, and this one names no ease, so the round trip also
    // covers a keyframe that relies on defaults.
    const EditImage filling = EditImage::fromJson(
        imageJson(R"({"fillsFrame": true, "keyframes": [{"time": 0, "x": 0, "y": 0, "width": 0.2, "opacity": 0.5}]})"));
    EXPECT_TRUE(filling.fillsFrame);
    ASSERT_EQ(filling.keyframes.size(), 1u);
    EXPECT_EQ(filling.keyframes[0].opacity, 0.5);
    EXPECT_EQ(EditImage::fromJson(filling.toJson()), filling);
    expectDecodingFailure([] { EditImage::fromJson(imageJson(R"({"overlay": "picture"})")); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("overlay"),
                           QStringLiteral("picture isn't a UUID")});
}

TEST(EditVideoLayer, OptionalKeysDefaultAndAreLeftOutWhenDefault)
{
    const EditVideoLayer layer = EditVideoLayer::fromJson(videoJson());
    EXPECT_EQ(layer.crop, VideoCrop::none());
    EXPECT_FALSE(layer.fillsFrame);
    EXPECT_EQ(layer.opacity, 1);
    EXPECT_FALSE(layer.removeBackground);
    const Json written = layer.toJson();
    for (const char* key : {"crop", "fillsFrame", "opacity", "removeBackground", "keyframes"})
        EXPECT_FALSE(written.contains(key)) << key;

    // Opacity is left out only when it is exactly 1. A tolerance here would silently turn 0.999
    // into 1 after saving.
    EditVideoLayer faint = layer;
    faint.opacity = 0.999;
    EXPECT_EQ(faint.toJson()["opacity"], 0.999);
    EXPECT_EQ(EditVideoLayer::fromJson(videoJson(R"({"opacity": 7, "speed": 0})")).opacity, 1);
    EXPECT_EQ(EditVideoLayer::fromJson(videoJson(R"({"speed": 0})")).speed, 0.25);
}

TEST(VideoCrop, ClampsSidesAndTheirSums)
{
    // Opposite sides may take at most 0.9 together. Left and right add up to 1.2, so both are
    // scaled by 0.9 / 1.2 to 0.45. Top exceeds the limit alone and ends at 0.9, as bottom takes
    // nothing.
    const VideoCrop wide = VideoCrop::fromJson(json::parse(R"({"left": 0.6, "top": 1.2, "right": 0.6, "bottom": 0})"));
    EXPECT_DOUBLE_EQ(wide.left, 0.45);
    EXPECT_DOUBLE_EQ(wide.right, 0.45);
    EXPECT_DOUBLE_EQ(wide.top, 0.9);
    EXPECT_EQ(wide.bottom, 0);
    // The negative side becomes 0 before the sums are looked at, and the other three are left as
    // they are.
    EXPECT_EQ(VideoCrop(-1, 0.2, 0.1, 0.3), VideoCrop(0, 0.2, 0.1, 0.3));

    // Scaling lands an ulp above 0.9 here; the sum still keeps to the limit, so a crop
    // read back from its JSON is the same crop.
    const VideoCrop scaled(0.6, 0, 0.7, 0);
    EXPECT_LE(scaled.left + scaled.right, 0.9);
    EXPECT_NEAR(scaled.left, 0.6 * 0.9 / 1.3, 1e-15);
    EXPECT_EQ(VideoCrop::fromJson(scaled.toJson()), scaled);

    // Four zeros with a kept key differ from no crop, so the crop is written.
    const EditVideoLayer layer =
        EditVideoLayer::fromJson(videoJson(R"({"crop": {"left": 0, "top": 0, "right": 0, "bottom": 0, "feather": 2}})"));
    // A key the crop does not know is kept and counts when crops are compared. Without that the
    // layer would take this for no crop and lose the key on saving.
    EXPECT_NE(layer.crop, VideoCrop::none());
    EXPECT_EQ(layer.toJson()["crop"]["feather"], 2);
    // The path names the outer key too. Three sides are missing, and the error reports the first
    // of them after left.
    expectDecodingFailure([] { EditVideoLayer::fromJson(videoJson(R"({"crop": {"left": 0}})")); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("crop.top"), {}});
}

Json lineJson(const char* changes = "{}")
{
    return withChanges(json::parse(R"({"id": "00000000-0000-4000-8000-000000000010",
                               "source": "00000000-0000-4000-8000-000000000011", "start": 1, "end": 2,
                               "pieces": [{"in": 1, "out": 2}]})"),
                changes);
}

TEST(ProjectLine, ReadsClampsAndLeavesOutWhatIsNotSet)
{
    // Times are held to 0 ... 1000000 in the line and in its pieces alike.
    const ProjectLine line = ProjectLine::fromJson(
        lineJson(R"({"start": -3, "end": 2500000, "pieces": [{"in": -1, "out": 2000000}]})"));
    EXPECT_EQ(line.start, 0);
    EXPECT_EQ(line.end, 1000000);
    EXPECT_EQ(line.pieces[0], LinePiece(0, 1000000));

    // For these optional keys null means the same as absent, and neither is written back. The
    // required pieces differ: null there is an error.
    const ProjectLine kept = ProjectLine::fromJson(lineJson(R"({"cut": null, "takeOf": null, "take": null, "spokenOverlay": null, "keptBecause": null})"));
    EXPECT_FALSE(kept.cut);
    const Json written = kept.toJson();
    for (const char* key : {"cut", "takeOf", "take", "spokenOverlay", "keptBecause"})
        EXPECT_FALSE(written.contains(key)) << key;

    // An empty list of pieces is valid and has to be written as an empty array, because a line
    // without the key cannot be read. The spoken overlay names no overlay, and its unknown mood
    // survives the round trip, as does the unknown key of the line.
    const ProjectLine cut = ProjectLine::fromJson(lineJson(
        R"({"cut": "off_script", "takeOf": "00000000-0000-4000-8000-0000000000AA", "pieces": [],
            "spokenOverlay": {"asked": "", "mood": "calm"}, "extra": [1]})"));
    EXPECT_EQ(cut.cut, LineCutReason::offScript);
    EXPECT_TRUE(cut.pieces.empty());
    ASSERT_TRUE(cut.spokenOverlay);
    EXPECT_FALSE(cut.spokenOverlay->overlay);
    const Json cutJson = cut.toJson();
    EXPECT_EQ(cutJson["cut"], "off_script");
    // The id was given with capital letters and is written in lower case.
    EXPECT_EQ(cutJson["takeOf"], "00000000-0000-4000-8000-0000000000aa");
    EXPECT_EQ(cutJson["pieces"], Json::array());
    EXPECT_EQ(cutJson["spokenOverlay"], json::parse(R"({"asked": "", "mood": "calm"})"));
    EXPECT_EQ(ProjectLine::fromJson(cutJson), cut);
    // Unknown keys take part in the comparison, so a change in one of them still makes two lines
    // differ.
    EXPECT_NE(ProjectLine::fromJson(lineJson(R"({"extra": 1})")), ProjectLine::fromJson(lineJson(R"({"extra": 2})")));

    // Times are not ordered by the record.
    EXPECT_EQ(ProjectLine::fromJson(lineJson(R"({"start": 5, "end": 1})")).end, 1);
}

TEST(ProjectLine, Failures)
{
    // The words have to match exactly: the cut reason is spelled off_script in the record, so
    // offScript is as unknown as an empty word. All of these are reported as newer, not as
    // corrupted data.
    for (const char* json : {R"({"cut": "offScript"})", R"({"cut": ""})", R"({"keptBecause": "best"})"})
        expectNewer([json] { ProjectLine::fromJson(lineJson(json)); });
    expectDecodingFailure([] { ProjectLine::fromJson(lineJson(R"({"pieces": "<remove>"})")); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("pieces"), {}});
    expectDecodingFailure([] { ProjectLine::fromJson(lineJson(R"({"pieces": null})")); },
                          {EditDecodingError::Kind::valueNotFound, QStringLiteral("pieces"), {}});
    expectDecodingFailure([] { ProjectLine::fromJson(lineJson(R"({"takeOf": "line 3"})")); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("takeOf"),
                           QStringLiteral("line 3 isn't a UUID")});
    // The path carries the index of the piece, so the error points at the entry that is
    // incomplete.
    expectDecodingFailure([] { ProjectLine::fromJson(lineJson(R"({"pieces": [{"in": 1}]})")); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("pieces[0].out"), {}});
    EXPECT_EQ(ProjectLine::fromJson(lineJson(R"({"keptBecause": "fewest_fillers"})")).keptBecause,
              LineKeptReason::fewestFillers);
}

} // namespace
} // namespace YDVideoEditModel::test
