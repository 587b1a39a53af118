// Colours, eases, keyframes and poses.

#include <cmath>

#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/EditColor.h"

namespace YDVideoEditModel::test {
namespace {

TEST(EditColor, ParsesSevenCharacterHexOfEitherCase)
{
    const auto color = EditColor::fromHex(u"#ff8800");
    // Stops the test when nothing was parsed, because the lines below dereference the optional.
    ASSERT_TRUE(color);
    // The pairs are read as hexadecimal: ff is 255, 88 is 8 * 16 + 8 = 136, and 00 is 0.
    EXPECT_EQ(*color, (EditColor{255, 136, 0}));
    // Writing gives upper case whatever case was read, so a lower-case text does not come back
    // letter for letter.
    EXPECT_EQ(color->hex(), QStringLiteral("#FF8800"));
    EXPECT_EQ(EditColor::fromHex(u"#Ff8800"), color);
    EXPECT_EQ(EditColor::fromHex(std::string_view("#FF8800")), color);

    // Five of these have the right length of seven and fail on their characters alone. A lenient
    // number parser could accept the sign in "#+f8800" or the prefix in "#0xff88", so each of the
    // six places must be a hex digit.
    for (const char16_t* bad : {u"#ff880", u"#ff88000", u"ff8800", u" #ff880", u"#+f8800", u"#ff88g0", u"#0xff88",
                                u"#ff88\u00e90", u""})
        EXPECT_FALSE(EditColor::fromHex(QStringView(bad))) << QString::fromUtf16(bad).toStdString();
}

TEST(EditColor, LuminanceAndSrgbColour)
{
    EXPECT_DOUBLE_EQ((EditColor{255, 255, 255}).luminance(), 1.0);
    // With channels only at 0 or 255 the luminance is the plain sum of the channel weights: 0.7152
    // for green alone, 1 for all three.
    EXPECT_DOUBLE_EQ((EditColor{0, 255, 0}).luminance(), 0.7152);
    const QColor color = EditColor{255, 0, 51}.cgColor();
    EXPECT_DOUBLE_EQ(color.redF(), 1.0);
    // 51 / 255 is 0.2. The tolerance is needed because QColor does not hold its components as
    // doubles.
    EXPECT_NEAR(color.blueF(), 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(color.alphaF(), 1.0);
}

TEST(EditKeyframe, ReadsTheKeySetOfItsItemAndClamps)
{
    // Values out of range are clamped, not refused: time -3 becomes 0, x 1.5 becomes 1 and size 9
    // becomes 4. The missing opacity and ease become 1 and smooth.
    const EditKeyframe text =
        EditKeyframe::fromJson(json::parse(R"({"time": -3, "x": 1.5, "y": 0.2, "size": 9})"), KeyframeKeySet::text);
    EXPECT_EQ(text, (EditKeyframe(0, 1, 0.2, 4, 1, EditEase::smooth)));
    // Opacity 1 and the smooth ease are the defaults and are left out when written.
    EXPECT_EQ(text.toJson(KeyframeKeySet::text), json::parse(R"({"time": 0.0, "x": 1.0, "y": 0.2, "size": 4.0})"));

    const EditKeyframe picture =
        EditKeyframe::fromJson(json::parse(R"({"time": 1, "x": 0, "y": 0, "width": 0, "opacity": 0.5, "ease": "hold"})"),
                               KeyframeKeySet::picture);
    // The scale is read from "width" for a picture, and its lower limit is 0.05, so a width of 0
    // cannot make the picture vanish.
    EXPECT_EQ(picture.scale, 0.05);
    EXPECT_EQ(picture.opacity, 0.5);
    EXPECT_EQ(picture.ease, EditEase::hold);
    EXPECT_EQ(picture.toJson(KeyframeKeySet::picture)["ease"], "hold");

    // A clip keyframe has no opacity: the key is kept and written back after "ease".
    const EditKeyframe clip = EditKeyframe::fromJson(
        json::parse(R"({"time": 1, "x": 0.5, "y": 0.5, "zoom": 0.5, "ease": "linear", "opacity": 0.5})"),
        KeyframeKeySet::clip);
    // The zoom of 0.5 is raised to 1, the least a clip may have. The stray "opacity" of 0.5 does
    // not reach the opacity member.
    EXPECT_EQ(clip.scale, 1);
    EXPECT_EQ(clip.opacity, 1);
    // Compares text and not JSON trees, so that the order of the keys is checked as well.
    EXPECT_EQ(json::dump(clip.toJson(KeyframeKeySet::clip)),
              R"({"time":1.0,"x":0.5,"y":0.5,"zoom":1.0,"ease":"linear","opacity":0.5})");
    // A text keyframe keeps a "zoom" key it does not know.
    const EditKeyframe withZoom = EditKeyframe::fromJson(
        json::parse(R"({"time": 1, "x": 0.5, "y": 0.5, "size": 1, "zoom": 2})"), KeyframeKeySet::text);
    EXPECT_NE(withZoom.unknownFields.value(u"zoom"), nullptr);
}

TEST(EditKeyframe, FailuresOfOneKeyframe)
{
    // An absent key, a null and a value of the wrong type are three different failures, and each
    // names the key at fault.
    expectDecodingFailure([] { EditKeyframe::fromJson(json::parse(R"({"time": 1, "x": 0, "y": 0})"), KeyframeKeySet::clip); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("zoom"), QString()});
    expectDecodingFailure([] { EditKeyframe::fromJson(json::parse(R"({"time": null, "x": 0, "y": 0, "zoom": 1})"), KeyframeKeySet::clip); },
                          {EditDecodingError::Kind::valueNotFound, QStringLiteral("time"), QString()});
    expectDecodingFailure([] { EditKeyframe::fromJson(json::parse(R"({"time": "1", "x": 0, "y": 0, "zoom": 1})"), KeyframeKeySet::clip); },
                          {EditDecodingError::Kind::typeMismatch, QStringLiteral("time"), QString()});
    // Inside a keyframe an unknown ease is reported as coming from a newer version, and "Smooth"
    // is unknown because case matters. Read on its own, the same "bounce" counts as corrupted
    // data, as the enumeration test below shows.
    for (const char* ease : {R"("bounce")", R"("Smooth")"})
        expectNewer([ease] {
            EditKeyframe::fromJson(json::parse(std::string(R"({"time": 1, "x": 0, "y": 0, "zoom": 1, "ease": )") + ease + "}"),
                                   KeyframeKeySet::clip);
        });
}

TEST(EditKeyframe, ListsAreSortedDeduplicatedAndLimited)
{
    Json clip = clipJson(1);
    // The times arrive as 3, 1, 1, 2, and each x is different so that it shows which keyframe
    // survived.
    clip["keyframes"] = json::parse(R"([{"time": 3, "x": 0.3, "y": 0, "zoom": 1}, {"time": 1, "x": 0.1, "y": 0, "zoom": 1},
                                        {"time": 1, "x": 0.9, "y": 0, "zoom": 1}, {"time": 2, "x": 0.2, "y": 0, "zoom": 1}])");
    const EditClip read = EditClip::fromJson(clip);
    ASSERT_EQ(read.keyframes.size(), 3u);
    EXPECT_EQ(read.keyframes[0].time, 1);
    EXPECT_EQ(read.keyframes[0].x, 0.1); // the first of the two at time 1
    EXPECT_EQ(read.keyframes[1].time, 2);
    EXPECT_EQ(read.keyframes[2].time, 3);

    // The times run down from 59 to 0 to show that sorting comes before the limit. The earliest
    // fifty, 0 to 49, are kept; cutting first would have kept 59 to 10.
    Json many = Json::array();
    for (int index = 59; index >= 0; --index)
        many.push_back(Json{{"time", index}, {"x", 0}, {"y", 0}, {"zoom", 1}});
    clip["keyframes"] = many;
    const EditClip limited = EditClip::fromJson(clip);
    ASSERT_EQ(limited.keyframes.size(), 50u);
    EXPECT_EQ(limited.keyframes.back().time, 49);
}

TEST(KeyframePose, InterpolatesWithTheEarlierKeyframesEase)
{
    const KeyframePose base{0.5, 0.5, 1, 1};
    struct Case {
        EditEase ease;
        double time;
        double x;
    };
    // x runs from 0 at time 0 to 1 at time 2, and times outside that span take the nearest
    // keyframe's pose. At 0.5 a quarter of the way is done: linear gives 0.25, smooth gives 3 *
    // 0.25² - 2 * 0.25³ = 0.15625, and hold stays at 0 right up to the next keyframe.
    for (const Case& c : {Case{EditEase::smooth, -1, 0}, Case{EditEase::smooth, 0, 0}, Case{EditEase::smooth, 3, 1},
                          Case{EditEase::smooth, 2, 1}, Case{EditEase::smooth, 1, 0.5}, Case{EditEase::linear, 1, 0.5},
                          Case{EditEase::hold, 1, 0}, Case{EditEase::smooth, 0.5, 0.15625},
                          Case{EditEase::linear, 0.5, 0.25}, Case{EditEase::hold, 1.999, 0}}) {
        // The later keyframe is always hold, so if its ease were used by mistake, the smooth and
        // linear cases in between would give 0.
        const std::vector<EditKeyframe> keyframes{EditKeyframe(0, 0, 0, 1, 1, c.ease),
                                                  EditKeyframe(2, 1, 0, 1, 1, EditEase::hold)};
        EXPECT_DOUBLE_EQ(KeyframePose::interpolate(keyframes, c.time, base).x, c.x)
            << "ease " << int(c.ease) << " at " << c.time;
    }
    // The base pose is the answer only when there are no keyframes at all.
    EXPECT_EQ(KeyframePose::interpolate({}, 4, base), base);
}

TEST(KeyframePose, ItemsPoseOnTheirOwnClocks)
{
    EditVideoLayer layer(uuid(1), uuid(2), 10, 4, 8, 2, 1, 1, 0.3, 0.4, 0.5);
    // A layer's keyframes run on source time: it starts at 10 with source 4 at speed 2, so 11 is 4
    // + (11 - 10) * 2 = 6.
    EXPECT_EQ(layer.keyframeTime(11), 6);
    layer.opacity = 0.7;
    EXPECT_EQ(layer.pose(11), (KeyframePose{0.3, 0.4, 0.5, 0.7}));

    EditText text(uuid(3), QStringLiteral("Hi"), 10, 12, 0.2, 0.8, 1.5, EditTextFont::system, EditTextStyle::plain,
                  QStringLiteral("#FFFFFF"));
    // A text has no source, so its clock is simply the time since its start: 11 - 10 = 1.
    EXPECT_EQ(text.keyframeTime(11), 1);
    EXPECT_EQ(text.pose(11), (KeyframePose{0.2, 0.8, 1.5, 1}));

    EditClip clip = test::clip(4, 2, 6);
    clip.zoom = 2;
    clip.speed = 2;
    // A clip does not know its place on the timeline, so the caller passes its start, here 4. The
    // source time is then 2 + (5 - 4) * 2 = 4.
    EXPECT_EQ(clip.keyframeTime(5, 4), 4);
    EXPECT_EQ(clip.pose(5, 4), (KeyframePose{0.5, 0.5, 2, 1}));

    EditImage image(uuid(5), uuid(6), 1, 2, 0.1, 0.2, 0.3);
    image.keyframes = {EditKeyframe(0, 0, 0, 0.6, 1, EditEase::linear)};
    EXPECT_EQ(KeyframePose::largestScale(image.keyframes, image.basePose()), 0.6);
    // Without keyframes the largest scale is that of the base pose, here the image's width.
    EXPECT_EQ(KeyframePose::largestScale({}, image.basePose()), 0.3);
}

TEST(KeyframePose, FramingRules)
{
    // At zoom 2 a filled frame shows half the picture, so the centre must stay within 0.25 ...
    // 0.75 to leave no bare edge. At zoom 1 only 0.5 is possible. With fit, any centre from 0 to 1
    // is allowed.
    EXPECT_DOUBLE_EQ(KeyframePose::clampedCenter(0.1, 2, EditFit::fill), 0.25);
    EXPECT_DOUBLE_EQ(KeyframePose::clampedCenter(0.1, 1, EditFit::fill), 0.5);
    EXPECT_DOUBLE_EQ(KeyframePose::clampedCenter(0.1, 2, EditFit::fit), 0.1);
    EXPECT_DOUBLE_EQ(KeyframePose::clampedCenter(1.4, 2, EditFit::fit), 1);

    const QRectF rect =
        KeyframePose::placedRect(QSizeF(100, 50), {0.5, 0.5, 0.5, 1}, QSizeF(1080, 1920), {0.5, 0.5, 1, 1});
    // The size given belongs to scale 0.5, so showing it at scale 1 doubles it to 200 x 100.
    // Centred on (540, 960), its corner is at (440, 910).
    EXPECT_EQ(rect, QRectF(440, 910, 200, 100));

    // The width ratio is 1080 / 1920 and the height ratio 1920 / 1080: fit takes the smaller so
    // that all of the picture shows, fill the larger so that the frame is covered.
    EXPECT_DOUBLE_EQ(KeyframePose::fitScale(QSizeF(1920, 1080), QSizeF(1080, 1920), EditFit::fit), 1080.0 / 1920.0);
    EXPECT_DOUBLE_EQ(KeyframePose::fitScale(QSizeF(1920, 1080), QSizeF(1080, 1920), EditFit::fill), 1920.0 / 1080.0);

    // Only the pose is replaced. The time and the ease belong to the keyframe and stay.
    const EditKeyframe moved = EditKeyframe(1, 0, 0, 1, 1, EditEase::hold).withPose({0.1, 0.2, 3, 0.5});
    EXPECT_EQ(moved, (EditKeyframe(1, 0.1, 0.2, 3, 0.5, EditEase::hold)));
}

TEST(SmallEnumerations, ReadOnTheirOwnAsRawValuesAndFailAsCorruptedOtherwise)
{
    EXPECT_EQ(decodeRawValue<EditEase>(Json("hold")), EditEase::hold);
    EXPECT_EQ(decodeRawValue<EditFit>(Json("fit")), EditFit::fit);
    EXPECT_EQ(encodeRawValue(EditCaptionStyle::karaoke), Json("karaoke"));
    expectDecodingFailure([] { decodeRawValue<EditEase>(Json("bounce")); },
                          {EditDecodingError::Kind::dataCorrupted, QString(), QString()});
    // The raw values are texts, so a number fails on its type before any case is looked up.
    expectDecodingFailure([] { decodeRawValue<EditAspect>(Json(3)); },
                          {EditDecodingError::Kind::typeMismatch, QString(), QString()});
    EXPECT_EQ(allCases<EditEase>(), (std::array<EditEase, 3>{EditEase::smooth, EditEase::linear, EditEase::hold}));
    EXPECT_EQ(fromRaw<EditCaptionStyle>(u"outline"), EditCaptionStyle::outline);
    // Unlike decodeRawValue, fromRaw answers an unknown text with an empty result and does not
    // throw.
    EXPECT_FALSE(fromRaw<EditCaptionStyle>(u"Outline"));
}

} // namespace
} // namespace YDVideoEditModel::test
