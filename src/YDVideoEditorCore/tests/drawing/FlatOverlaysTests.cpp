#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"

#include <gtest/gtest.h>

namespace YDVideoEditorCore {
namespace {

using YDVideoEditModel::EditEase;
using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditKeyframe;
using YDVideoEditModel::EditText;
using YDVideoEditModel::EditTextFont;
using YDVideoEditModel::EditTextStyle;

const QSizeF kFlatRender(540, 960);

EditText text(QString words, QString color = "#FFFFFF", EditTextStyle style = EditTextStyle::plain)
{
    return EditText(QUuid::createUuid(), std::move(words), 0, 4, 0.5, 0.4, 1, EditTextFont::system, style,
                    std::move(color));
}

EditImage image(QUuid overlay, double width = 0.5)
{
    return EditImage(QUuid::createUuid(), overlay, 1, 3, 0.5, 0.5, width);
}

YDVideoEditModel::LayerItem itemOf(EditText value)
{
    return YDVideoEditModel::LayerItem(YDVideoEditModel::LayerItem::Kind(std::move(value)), 1);
}

TEST(FlatOverlaysTests, oneKeyframeSendsEveryTextAndImageToTheCompositor)
{
    const QUuid picture = QUuid::createUuid();
    const OverlayImages images{{picture, QImage(40, 20, QImage::Format_ARGB32_Premultiplied)}};
    YDVideoEditModel::EditProject project;
    project.texts = YDVideoEditModel::SharedList<EditText>({text("Hello"), text("World")});
    project.images = YDVideoEditModel::SharedList<EditImage>({image(picture)});
    EXPECT_TRUE(OverlayLayerBuilder::flatOverlays(project, images, kFlatRender).empty());
    for (const auto& item : project.layerItems())
        EXPECT_FALSE(isComposited(item, project));

    EditText moving = project.texts[0];
    moving.keyframes = YDVideoEditModel::EditKeyframes({EditKeyframe(0, 0.5, 0.4, 1, 1, EditEase::linear)});
    project.texts = YDVideoEditModel::SharedList<EditText>({moving, project.texts[1]});
    const auto flats = OverlayLayerBuilder::flatOverlays(project, images, kFlatRender);
    ASSERT_EQ(flats.size(), 3u);
    EXPECT_TRUE(flats[0].motion || flats[1].motion || flats[2].motion);
    EXPECT_TRUE(OverlayLayerBuilder::flatOverlays(project, images, QSizeF(0, 960)).empty());
}

TEST(FlatOverlaysTests, keyframedTextIsDrawnLargerUpToTwiceItsFrame)
{
    EditText grows = text("Grow");
    grows.keyframes = YDVideoEditModel::EditKeyframes(
        {EditKeyframe(0, 0.5, 0.4, 1, 1, EditEase::linear), EditKeyframe(1, 0.5, 0.4, 3, 1, EditEase::linear)});
    const auto flat = OverlayLayerBuilder::flatOverlay(itemOf(grows), {}, kFlatRender);
    ASSERT_TRUE(flat && flat->motion);
    EXPECT_EQ(flat->motion->rasterFactor, 2);
    const auto frame = OverlayLayerBuilder::textFrame(text("Grow"), kFlatRender);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(flat->frame.width(), frame->width(), 1.5);
    EXPECT_NEAR(flat->image.width(), 2 * flat->frame.width(), 3);
    EXPECT_NEAR(flat->frame.center().x(), 270, 0.01);
    // At its largest pose it covers three times its frame, around the same centre.
    const FlatOverlay::Placed placed = flat->placement(1, kFlatRender);
    EXPECT_NEAR(placed.rect.width(), 3 * flat->frame.width(), 1e-9);
    EXPECT_NEAR(placed.rect.center().y(), 0.4 * 960, 1e-9);

    EditText steady = text("Steady");
    steady.keyframes = YDVideoEditModel::EditKeyframes({EditKeyframe(0, 0.2, 0.4, 0.8, 1, EditEase::linear)});
    EXPECT_EQ(OverlayLayerBuilder::flatOverlay(itemOf(steady), {}, kFlatRender)->motion->rasterFactor, 1);
    EXPECT_FALSE(OverlayLayerBuilder::flatOverlay(itemOf(text("")), {}, kFlatRender));
}

TEST(FlatOverlaysTests, imagesArePlacedByShareOrFillAndAFullFrameImageOnlyFades)
{
    EditImage full = image(QUuid::createUuid(), 0.3);
    full.fillsFrame = true;
    full.keyframes = YDVideoEditModel::EditKeyframes(
        {EditKeyframe(0, 0.1, 0.9, 0.8, 1, EditEase::linear), EditKeyframe(2, 0.9, 0.1, 0.2, 0, EditEase::linear)});
    const auto motion = FlatOverlay::Motion::forImage(full);
    ASSERT_TRUE(motion);
    FlatOverlay flat{full.id, QImage(), OverlayLayerBuilder::imageFrame(full, 100, 100, kFlatRender), 1, 3, motion};
    EXPECT_EQ(flat.frame, QRectF(-210, 0, 960, 960)); // aspect fill, centred
    const FlatOverlay::Placed late = flat.placement(2, kFlatRender);
    EXPECT_EQ(late.rect, flat.frame);
    EXPECT_DOUBLE_EQ(late.opacity, 0.5);

    const EditImage share = image(QUuid::createUuid(), 0.5);
    EXPECT_EQ(OverlayLayerBuilder::imageFrame(share, 200, 100, kFlatRender), QRectF(135, 412.5, 270, 135));
    EXPECT_EQ(OverlayLayerBuilder::imageFrame(share, 0, 100, kFlatRender), QRectF(135, 345, 270, 270));
    EXPECT_FALSE(FlatOverlay::Motion::forImage(share));
}

TEST(FlatOverlaysTests, anImageWithoutItsPictureIsLeftOutWithoutShiftingTheOthers)
{
    const QUuid loaded = QUuid::createUuid();
    YDVideoEditModel::EditProject project;
    project.images = YDVideoEditModel::SharedList<EditImage>({image(loaded), image(QUuid::createUuid()), image(loaded)});
    project.videos = YDVideoEditModel::SharedList<YDVideoEditModel::EditVideoLayer>(
        {YDVideoEditModel::EditVideoLayer(QUuid::createUuid(), QUuid::createUuid(), 0, 0, 2, 1, 1, 1, 0.5, 0.5, 1)});
    const auto flats = OverlayLayerBuilder::flatOverlays(
        project, {{loaded, QImage(10, 10, QImage::Format_ARGB32_Premultiplied)}}, kFlatRender);
    ASSERT_EQ(flats.size(), 2u);
    EXPECT_EQ(flats[0].id, project.images[0].id);
    EXPECT_EQ(flats[1].id, project.images[2].id);
    EXPECT_TRUE(OverlayLayerBuilder::flatOverlays(project, {}, kFlatRender).empty());
}

TEST(FlatOverlaysTests, textStylesPickContrastColours)
{
    const auto colours = [](const QImage& picture) {
        int black = 0;
        int white = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                black += p == qRgb(0, 0, 0) ? 1 : 0;
                white += p == qRgb(255, 255, 255) ? 1 : 0;
            }
        return std::pair{black, white};
    };
    // White in box style: black letters on a white box.
    const TextPicture boxed = OverlayLayerBuilder::textPicture(text("Hi", "#FFFFFF", EditTextStyle::box), kFlatRender, 1);
    ASSERT_TRUE(boxed.image);
    const auto [boxBlack, boxWhite] = colours(*boxed.image);
    EXPECT_GT(boxWhite, boxBlack);
    EXPECT_GT(boxBlack, 50);
    EXPECT_EQ(boxed.image->pixel(int(boxed.width / 2), 3) , qRgb(255, 255, 255));
    // Black in outline style: a white outline around black letters.
    const TextPicture outlined =
        OverlayLayerBuilder::textPicture(text("Hi", "#000000", EditTextStyle::outline), kFlatRender, 1);
    ASSERT_TRUE(outlined.image);
    const auto [outlineBlack, outlineWhite] = colours(*outlined.image);
    EXPECT_GT(outlineWhite, 50);
    EXPECT_GT(outlineBlack, 50);
    // A malformed colour draws white; the factor scales the picture.
    const TextPicture twice = OverlayLayerBuilder::textPicture(text("Hi", "red"), kFlatRender, 2);
    const TextPicture once = OverlayLayerBuilder::textPicture(text("Hi", "red"), kFlatRender, 1);
    EXPECT_NEAR(twice.height, 2 * once.height, 6);
}

} // namespace
} // namespace YDVideoEditorCore
