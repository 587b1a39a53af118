#include "YDVideoEditorCore/composition/LayeredInstructions.h"

#include "YDVideoEditorCore/tests/Fixtures.h"

#include <gtest/gtest.h>

using namespace YDVideoEditorCore;
using namespace YDVideoEditorCore::CompositionBuilder;
using namespace YDVideoEditorCore::testing;
using YDVideoEditModel::ClipPlacement;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditKeyframe;
using YDVideoEditModel::EditVideoLayer;
using YDVideoEditModel::LayerItem;
using media::AffineTransform;

namespace {

const QSizeF kLayeredRender(1080, 1920);
const QUuid kLayeredSource = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000900}"));

FlatOverlay flat(const QUuid& id, QRectF frame, QSize imageSize = {100, 50})
{
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return {id, image, frame, 1, 3, std::nullopt};
}

EditVideoLayer videoLayer(const QUuid& id, double start, double length)
{
    return EditVideoLayer(id, kLayeredSource, start, 0, length, 1, 1, 1, 0.5, 0.5, 0.4);
}

YDVideoEditModel::EditImage image(const QUuid& id)
{
    return YDVideoEditModel::EditImage(id, QUuid::createUuid(), 0, 5, 0.5, 0.5, 0.3);
}

YDVideoEditModel::EditText text(const QUuid& id)
{
    YDVideoEditModel::EditText text;
    text.id = id;
    text.text = QStringLiteral("Hello");
    text.end = 5;
    return text;
}

ClipPlacement placement(const EditClip& clip, double start)
{
    return {0, clip, start, (clip.outPoint - clip.inPoint) / clip.speed};
}

// Short names for what an element list holds, bottom first.
std::vector<QString> kinds(const std::vector<LayeredElement>& elements)
{
    std::vector<QString> result;
    for (const auto& element : elements) {
        if (std::holds_alternative<MainVideo>(element))
            result.push_back("main");
        else if (const auto* overlay = std::get_if<PlacedOverlay>(&element))
            result.push_back(QStringLiteral("flat@%1").arg(overlay->start));
        else
            result.push_back("video");
    }
    return result;
}

TEST(LayeredElements, WithoutItemsOnlyTheMainVideo)
{
    EXPECT_EQ(kinds(layeredElements(std::span<const LayerItem>{}, {}, {}, {}, kLayeredRender)), std::vector<QString>{"main"});
}

TEST(LayeredElements, ItemsBelowTrackOneLieUnderTheMainVideo)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    auto fa = flat(a, {0, 0, 10, 10}), fb = flat(b, {0, 0, 10, 10}), fc = flat(c, {0, 0, 10, 10});
    fa.start = 1;
    fb.start = 2;
    fc.start = 3;
    const std::vector<LayerItem> items{{image(a), -1}, {text(b), 0}, {text(c), 2}};
    const auto elements = layeredElements(items, {fc, fb, fa}, {}, {}, kLayeredRender);
    EXPECT_EQ(kinds(elements), (std::vector<QString>{"flat@1", "flat@2", "main", "flat@3"}));
}

TEST(LayeredElements, OverlaysWithoutAUsableFlatOrLaneAreLeftOut)
{
    const QUuid textID = QUuid::createUuid(), unlisted = QUuid::createUuid(), placed = QUuid::createUuid(),
                unplaced = QUuid::createUuid();
    const auto placedLayer = videoLayer(placed, 0, 2);
    const auto unplacedLayer = videoLayer(unplaced, 0, 2);
    const LoadedSources sources{{kLayeredSource, fakeSource(10)}};
    const VideoLanes lanes{{placed, {5, std::nullopt, range(0, 2)}}};
    const std::vector<LayerItem> items{{text(textID), 1}, {placedLayer, 1}, {unplacedLayer, 1}};
    // A zero-width frame, and a flat whose id is no layer item.
    const auto elements =
        layeredElements(items, {flat(textID, {10, 10, 0, 40}), flat(unlisted, {0, 0, 10, 10})}, sources, lanes, kLayeredRender);
    ASSERT_EQ(kinds(elements), (std::vector<QString>{"main", "video"}));
    const auto& video = std::get<PlacedVideo>(elements[1]);
    EXPECT_EQ(video.place.trackID, 5);
    const auto& still = std::get<PlacedVideo::Placement>(video.drawing);
    EXPECT_EQ(still.frame, placedLayer.placedRect(QSizeF(1920, 1080), kLayeredRender));
    EXPECT_EQ(still.opacity, 1);
}

TEST(LayeredElements, LayersWithKeyframesMoveOnEveryFrame)
{
    const QUuid id = QUuid::createUuid();
    auto layer = videoLayer(id, 0, 2);
    layer.keyframes = {EditKeyframe(0.5, 0.2, 0.2, 0.5, 1, YDVideoEditModel::EditEase::smooth)};
    const std::vector<LayerItem> items{{layer, 1}};
    const auto elements = layeredElements(items, {}, {{kLayeredSource, fakeSource(10)}},
                                          {{id, {5, std::nullopt, range(0, 2)}}}, kLayeredRender);
    const auto& moving = std::get<PlacedVideo::Moving>(std::get<PlacedVideo>(elements.at(1)).drawing);
    EXPECT_EQ(moving.video, layer);
    EXPECT_EQ(moving.picture.naturalSize, QSizeF(1920, 1080));
}

TEST(LayeredElements, FlatsAreDownscaledToTheirDrawnSizeAndPlacedBottomUp)
{
    const QUuid still = QUuid::createUuid(), moving = QUuid::createUuid();
    auto movingFlat = flat(moving, {0, 0, 200, 100}, {1000, 1000});
    movingFlat.motion = FlatOverlay::Motion{{}, {0.5, 0.5, 1, 1}, 2};
    const std::vector<LayerItem> items{{image(still), 1}, {text(moving), 1}};
    const auto elements = layeredElements(items, {flat(still, {100, 200, 300, 150}, {600, 300}), movingFlat}, {}, {},
                                          kLayeredRender);
    ASSERT_EQ(elements.size(), 3u);
    const auto& placed = std::get<CanvasImage>(std::get<PlacedOverlay>(elements[1]).drawing);
    EXPECT_EQ(placed.image.size(), QSize(300, 150));
    EXPECT_EQ(placed.extent(), QRectF(100, 1920 - 350, 300, 150));
    const auto& drawn = std::get<PlacedOverlay::Moving>(std::get<PlacedOverlay>(elements[2]).drawing);
    EXPECT_EQ(drawn.picture.image.size(), QSize(400, 200));
    EXPECT_EQ(drawn.element, movingFlat);
}

TEST(StillImages, DownscalingNeverEnlarges)
{
    const QImage small(100, 50, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(downscaledImage(small, 400, 200).size(), QSize(100, 50));
    EXPECT_EQ(downscaledImage(small, 40.2, 20.1).size(), QSize(41, 21));
    EXPECT_EQ(downscaledImage(small, 0, 20).size(), QSize(100, 50));
    EXPECT_FALSE(placedStillImage({small, {}}, QRectF(0, 0, 0, 10), 100));
    EXPECT_FALSE(placedStillImage({QImage(), {}}, QRectF(0, 0, 10, 10), 100));
}

class LayeredInstructionTest : public ::testing::Test {
protected:
    LayeredInstructionTest()
    {
        composition.addMutableTrack(media::MediaType::video); // the main track: id 1
        plain = EditClip{.id = QUuid::createUuid(), .source = kLayeredSource, .inPoint = 0, .outPoint = 5,
                         .fit = EditFit::fit, .zoom = 1.5};
        masked = plain;
        masked.id = QUuid::createUuid();
        masked.removeBackground = true;
    }

    media::Composition composition;
    LoadedSources sources{{kLayeredSource, fakeSource(30)}};
    EditClip plain;
    EditClip masked;
};

TEST_F(LayeredInstructionTest, FramingIsStillUnlessTheClipHasKeyframes)
{
    const auto& track = *composition.tracks()[0];
    const auto still = layeredInstruction(placement(plain, 0), range(0, 5), sources, track, std::nullopt, nullptr,
                                          {MainVideo{}}, kLayeredRender);
    EXPECT_EQ(std::get<AffineTransform>(still->framing()),
              framingTransform({}, true, QSizeF(1920, 1080), 1.5, kLayeredRender));
    EXPECT_EQ(still->timeRange(), range(0, 5));
    EXPECT_TRUE(still->enablePostProcessing());
    EXPECT_TRUE(still->containsTweening());
    EXPECT_EQ(still->passthroughTrackID(), media::kInvalidTrackID);
    EXPECT_EQ(still->requiredSourceTrackIDs(), std::vector<media::TrackID>{1});

    EditClip keyed = plain;
    keyed.keyframes = {EditKeyframe(1, 0.3, 0.5, 2, 1, YDVideoEditModel::EditEase::linear)};
    const auto moving = layeredInstruction(placement(keyed, 0), range(0, 5), sources, track, std::nullopt, nullptr,
                                           {MainVideo{}}, kLayeredRender);
    const auto& framing = std::get<LayeredInstruction::MovingFraming>(moving->framing());
    EXPECT_EQ(framing.placement.clip, keyed);

    EditClip unloaded = plain;
    unloaded.source = QUuid::createUuid();
    const auto identity = layeredInstruction(placement(unloaded, 0), range(0, 5), sources, track, std::nullopt,
                                             nullptr, {MainVideo{}}, kLayeredRender);
    EXPECT_TRUE(std::get<AffineTransform>(identity->framing()).isIdentity());
}

TEST_F(LayeredInstructionTest, OnlyClipsWhoseMasksWerePlacedReadTheMaskTrack)
{
    const auto& track = *composition.tracks()[0];
    const std::set<QUuid> pictures{masked.id};
    const auto withMask =
        layeredInstruction(placement(masked, 0), range(0, 5), sources, track, 7, &pictures, {MainVideo{}}, kLayeredRender);
    EXPECT_EQ(withMask->maskTrackID(), 7);
    EXPECT_EQ(withMask->requiredSourceTrackIDs(), (std::vector<media::TrackID>{1, 7}));
    const auto without =
        layeredInstruction(placement(plain, 5), range(5, 10), sources, track, 7, &pictures, {MainVideo{}}, kLayeredRender);
    EXPECT_FALSE(without->maskTrackID());
    EXPECT_EQ(without->requiredSourceTrackIDs(), std::vector<media::TrackID>{1});
}

TEST_F(LayeredInstructionTest, VideoElementsShowOnlyInSlotsTheyOverlap)
{
    const auto& track = *composition.tracks()[0];
    const PlacedVideo::Placement still{{}, {}, 1};
    const std::vector<LayeredElement> elements{
        MainVideo{},
        PlacedVideo{{2, 3, range(5, 8)}, still},
        PlacedVideo{{2, std::nullopt, range(8.5, 9)}, still}, // the same lane track
        PlacedOverlay{CanvasImage{}, 20, 21},
    };
    struct Case {
        double from, to;
        std::vector<media::TrackID> required;
        std::size_t elementCount;
    };
    const Case cases[] = {
        {0, 5, {1}, 2},          // touches the layer at 5 only
        {4, 6, {1, 2, 3}, 3},
        {8, 10, {1, 2}, 3},      // touches the first at 8, holds the second
        {6, 9, {1, 2, 3}, 4},    // both layers read the one lane track once
    };
    for (const Case& c : cases) {
        const auto instruction = layeredInstruction(placement(plain, c.from), range(c.from, c.to), sources, track,
                                                    std::nullopt, nullptr, elements, kLayeredRender);
        EXPECT_EQ(instruction->requiredSourceTrackIDs(), c.required) << c.from;
        EXPECT_EQ(instruction->elements().size(), c.elementCount) << c.from;
    }
}

// Slots of one build that keep the same layers share one list, in drawing order, with
// every overlay; a slot that meets another layer gets a list of its own.
TEST_F(LayeredInstructionTest, SlotsKeepingTheSameLayersShareOneList)
{
    const auto& track = *composition.tracks()[0];
    const PlacedVideo::Placement still{{}, {}, 1};
    const std::vector<LayeredElement> elements{
        PlacedOverlay{CanvasImage{}, 0, 1},
        MainVideo{},
        PlacedVideo{{2, 3, range(5, 8)}, still},
        PlacedOverlay{CanvasImage{}, 20, 21},
    };
    SharedElementLists lists(elements);
    const auto instructionAt = [&](double from, double to) {
        return layeredInstruction(placement(plain, from), range(from, to), sources, track, std::nullopt, nullptr,
                                  lists, kLayeredRender);
    };
    const auto first = instructionAt(0, 5);
    const auto second = instructionAt(8, 10); // touches the layer at its end only
    const auto meeting = instructionAt(4, 6);
    EXPECT_EQ(&first->elements(), &second->elements());
    EXPECT_EQ(first->elements(), (std::vector<LayeredElement>{elements[0], elements[1], elements[3]}));
    EXPECT_EQ(meeting->elements(), elements);
    EXPECT_EQ(meeting->requiredSourceTrackIDs(), (std::vector<media::TrackID>{1, 2, 3}));
    // The same as an instruction made on its own.
    const auto alone = layeredInstruction(placement(plain, 4), range(4, 6), sources, track, std::nullopt, nullptr,
                                          elements, kLayeredRender);
    EXPECT_EQ(alone->elements(), meeting->elements());
}

TEST(FocusedFraming, AFilledPictureNeverShowsAnEdge)
{
    const QSizeF natural(1920, 1080);
    const AffineTransform left = focusedFramingTransform({}, false, natural, 0, 0.5, 1, kLayeredRender);
    const QRectF framed = left.mapRect(QRectF(QPointF(0, 0), natural));
    EXPECT_NEAR(framed.width(), 3413.333, 1e-3);
    EXPECT_NEAR(framed.left(), 0, 1e-9);
    EXPECT_NEAR(framed.top(), 0, 1e-9);

    const AffineTransform centred = focusedFramingTransform({}, false, natural, 0.5, 0.5, 1, kLayeredRender);
    EXPECT_EQ(centred.mapRect(QRectF(QPointF(0, 0), natural)).center(), QPointF(540, 960));

    // Fit: the focus point goes to the centre, edges and all.
    const AffineTransform fitted = focusedFramingTransform({}, true, natural, 0, 0, 1, kLayeredRender);
    EXPECT_EQ(fitted.mapRect(QRectF(QPointF(0, 0), natural)).topLeft(), QPointF(540, 960));
}

} // namespace
