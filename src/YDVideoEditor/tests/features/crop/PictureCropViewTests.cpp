/*
 * Checks how a crop view lays out its picture, finds the handle under a point and turns pans into
 * a crop. A crop is four fractions cut from the picture's left, top, right and bottom, so with the
 * square picture 36 points of travel change one by 36 / 360 = 0.1. The fixture gives the view its
 * frame before a test asks for rectangles, and its drag helper runs a whole pan through began,
 * changed and ended. The rendering test leaves its pan open to show the view during a drag.
 */
#include "YDVideoEditor/features/crop/PictureCropView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

#include <limits>

namespace YDVideoEditor {
namespace {

using YDVideoEditModel::VideoCrop;
using Handle = PictureCropView::Handle;

// The smallest fraction of the picture a window may keep along a side. With the right inset at 0,
// a left edge pushed too far therefore stops at 1 - m.
constexpr double m = PictureCropView::minimumKept;

// A square picture in a 400 × 600 view: the picture sits at (20, 120), 360 points a side.
struct CropFixture {
    int grabs = 0;
    PictureCropView view;

    explicit CropFixture(VideoCrop crop = {}, QSizeF picture = QSizeF(1000, 1000))
        : view(std::move(crop), ui::Color::rgba(0.1, 0.1, 0.1), ui::Color::rgba(0.3, 0.3, 0.3), picture,
               [this] { ++grabs; })
    {
        view.setUp();
        ui::setFrame(&view, QRectF(0, 0, 400, 600));
    }

    void drag(QPointF start, QPointF translation)
    {
        // The pan is reported halfway along with the distance covered so far, and the view has to
        // subtract that to find where the finger went down. Starting at 45 with a travel of 100,
        // it is reported at 95, close to the left edge at 92, yet nothing is grabbed because 45 is
        // what counts.
        view.panBegan(start + translation / 2, translation / 2);
        view.panChanged(translation);
        view.panEnded();
    }
};

void expectCrop(const VideoCrop& crop, double left, double top, double right, double bottom, const std::string& what)
{
    EXPECT_NEAR(crop.left, left, 1e-9) << what;
    EXPECT_NEAR(crop.top, top, 1e-9) << what;
    EXPECT_NEAR(crop.right, right, 1e-9) << what;
    EXPECT_NEAR(crop.bottom, bottom, 1e-9) << what;
}

TEST(PictureCropViewTest, FitsThePictureInsideTheMargin)
{
    CropFixture fixture;
    EXPECT_EQ(fixture.view.pictureRect(), QRectF(20, 120, 360, 360));
    EXPECT_EQ(fixture.view.windowRect(), QRectF(20, 120, 360, 360));
    // Knobs are 12 points across and centred on the window's corners, so this one starts 6 points
    // left of and above (20, 120).
    EXPECT_EQ(fixture.view.knobRects().front(), QRectF(14, 114, 12, 12));

    // A height of 0 gives no usable ratio, and the view falls back to 9 / 16.
    CropFixture unknown(VideoCrop(), QSizeF(1080, 0));
    EXPECT_DOUBLE_EQ(unknown.view.aspect(), 0.5625);

    // The dimming darkens the picture outside the window and never the margin.
    CropFixture inset(VideoCrop(0.25, 0.25, 0.25, 0.25));
    // A quarter off each side leaves a window from (110, 210) to (290, 390). The points lie in the
    // picture outside the window, in the window, left of the picture and above it.
    const QPainterPath dim = inset.view.dimPath();
    EXPECT_TRUE(dim.contains(QPointF(30, 130)));
    EXPECT_FALSE(dim.contains(QPointF(200, 300)));
    EXPECT_FALSE(dim.contains(QPointF(10, 300)));
    EXPECT_FALSE(dim.contains(QPointF(200, 110)));
}

TEST(PictureCropViewTest, FindsTheHandleUnderAPoint)
{
    struct Case {
        VideoCrop crop;
        QPointF point;
        std::optional<Handle> handle;
    };
    // The inset window spans (92, 192) to (308, 408).
    const VideoCrop inset(0.2, 0.2, 0.2, 0.2);
    // Windows 36 points across, (182 ... 218), and 36 points tall, (282 ... 318): both
    // edges are within reach, and left wins over right, top over bottom, corners first.
    const VideoCrop narrow(0.45, 0.2, 0.45, 0.2);
    const VideoCrop flat(0.2, 0.45, 0.2, 0.45);
    const VideoCrop tiny(0.45, 0.45, 0.45, 0.45);
    // An edge catches points up to 22 points away, also from outside the window: x = 70 still
    // takes the left edge at 92, while 69 does not. In the tiny window (214, 290) is 32 points
    // from the left edge, out of reach, so the top right corner wins there.
    const Case cases[] = {
        {inset, {92, 192}, Handle::topLeft},
        {inset, {308, 192}, Handle::topRight},
        {inset, {80, 420}, Handle::bottomLeft},
        {inset, {320, 400}, Handle::bottomRight},
        {inset, {70, 300}, Handle::left},
        {inset, {330, 300}, Handle::right},
        {inset, {200, 170}, Handle::top},
        {inset, {200, 430}, Handle::bottom},
        {inset, {200, 300}, Handle::move},
        {inset, {69, 300}, std::nullopt},
        {inset, {200, 169}, std::nullopt},
        {inset, {60, 160}, std::nullopt},
        {narrow, {200, 300}, Handle::left},
        {flat, {200, 300}, Handle::top},
        {tiny, {200, 300}, Handle::topLeft},
        {tiny, {214, 290}, Handle::topRight},
    };
    for (const Case& c : cases) {
        CropFixture fixture(c.crop);
        EXPECT_EQ(fixture.view.handleAt(c.point), c.handle) << c.point.x() << "," << c.point.y();
    }
}

TEST(PictureCropViewTest, DragsMoveAndResizeTheWindowWithinThePicture)
{
    struct Case {
        const char* what;
        VideoCrop crop;
        std::optional<double> shape;
        QPointF start;
        QPointF translation;
        std::array<double, 4> expected; // left, top, right, bottom
        bool grabs;
    };
    const VideoCrop inset(0.2, 0.2, 0.2, 0.2);
    // In the larger-offer case the corner asks for 216 + 18 = 234 points across and 216 + 72 = 288
    // down. The lock takes 288 for both, which carries the corner to (380, 480), the end of the
    // picture, so right and bottom become 0.
    const Case cases[] = {
        {"starting beyond reach", inset, std::nullopt, {45, 300}, {100, 0}, {0.2, 0.2, 0.2, 0.2}, false},
        {"left edge to the right", inset, std::nullopt, {92, 300}, {36, 0}, {0.3, 0.2, 0.2, 0.2}, true},
        {"left edge past the right edge", VideoCrop(), std::nullopt, {20, 300}, {500, 0}, {1 - m, 0, 0, 0}, true},
        {"left edge past the picture", inset, std::nullopt, {92, 300}, {-200, 0}, {0, 0.2, 0.2, 0.2}, true},
        {"right edge past the left edge", VideoCrop(), std::nullopt, {380, 300}, {-1000, 0}, {0, 0, 1 - m, 0}, true},
        {"bottom edge past the picture", inset, std::nullopt, {200, 408}, {0, 300}, {0.2, 0.2, 0.2, 0}, true},
        {"free corner moves two edges", inset, std::nullopt, {92, 192}, {-36, 18}, {0.1, 0.25, 0.2, 0.2}, true},
        {"move past the border keeps the size", VideoCrop(0.2, 0.2, 0.3, 0.3), std::nullopt, {180, 280},
         {1000, -1000}, {0.5, 0, 0, 0.5}, true},
        {"move inside", inset, std::nullopt, {200, 300}, {18, -36}, {0.25, 0.1, 0.15, 0.3}, true},
        {"locked corner keeps the opposite corner", inset, 1.0, {92, 192}, {-36, -18}, {0.1, 0.1, 0.2, 0.2}, true},
        {"locked edge keeps the far edge and centres across", inset, 1.0, {200, 192}, {0, -36},
         {0.15, 0.1, 0.15, 0.2}, true},
        {"locked corner follows the larger offer", inset, 1.0, {308, 408}, {18, 72}, {0.2, 0.2, 0, 0}, true},
        {"locked move moves freely", inset, 1.0, {200, 300}, {36, 0}, {0.3, 0.2, 0.1, 0.2}, true},
    };
    for (const Case& c : cases) {
        CropFixture fixture(c.crop);
        // The locked cases start from a window that is square already, so locking to 1 leaves it
        // in place and their start points still lie on the handles meant.
        if (c.shape)
            fixture.view.setShape(c.shape);
        fixture.drag(c.start, c.translation);
        expectCrop(fixture.view.crop(), c.expected[0], c.expected[1], c.expected[2], c.expected[3], c.what);
        EXPECT_EQ(fixture.grabs, c.grabs ? 1 : 0) << c.what;
        EXPECT_FALSE(fixture.view.isDragging()) << c.what;
    }
}

TEST(PictureCropViewTest, ALockedWindowKeepsItsRatioInPicturePixels)
{
    // A 16:9 picture: a square window is 9/16 as wide as tall in fractions.
    CropFixture fixture(VideoCrop(), QSizeF(1920, 1080));
    fixture.view.setShape(1.0);
    const VideoCrop& crop = fixture.view.crop();
    // The square fills the full height and so 1080 / 1920 = 0.5625 of the width, with 0.21875 cut
    // from each side.
    const double width = (1 - crop.left - crop.right) * 1920;
    const double height = (1 - crop.top - crop.bottom) * 1080;
    EXPECT_NEAR(width, height, 1e-6);
    EXPECT_NEAR(crop.left, crop.right, 1e-9);

    const QRectF window = fixture.view.windowRect();
    fixture.drag(window.bottomRight(), QPointF(-40, 0));
    const VideoCrop& dragged = fixture.view.crop();
    EXPECT_NEAR((1 - dragged.left - dragged.right) * 1920, (1 - dragged.top - dragged.bottom) * 1080, 1e-6);
}

TEST(PictureCropViewTest, ShapesThatAreNotRatiosUnlockWithoutChangingTheCrop)
{
    for (double ratio : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        CropFixture fixture(VideoCrop(0.1, 0.2, 0.3, 0.1));
        fixture.view.setShape(1.0);
        // A copy taken after the refit, since that is the crop that must survive: a window of 0.6
        // by 0.7 has become 0.6 by 0.6.
        const VideoCrop locked = fixture.view.crop();
        fixture.view.setShape(ratio);
        EXPECT_FALSE(fixture.view.shape()) << ratio;
        EXPECT_EQ(fixture.view.crop(), locked) << ratio;
    }

    // A ratio refits the largest window of that shape inside the crop, same centre.
    CropFixture fixture;
    fixture.view.setShape(0.5);
    expectCrop(fixture.view.crop(), 0.25, 0, 0.25, 0, "half as wide as tall");

    fixture.view.resetCrop();
    EXPECT_EQ(fixture.view.crop(), VideoCrop());
    EXPECT_FALSE(fixture.view.shape());
}

// A crop in the middle of a corner drag, saved for looking at.
TEST(PictureCropViewTest, MidDragRenders)
{
    CropFixture fixture(VideoCrop(0.1, 0.15, 0.1, 0.15), QSizeF(1280, 720));
    QImage picture(1280, 720, QImage::Format_RGB32);
    {
        // The painter's block ends before the picture is handed over, because a QPainter has to
        // finish before its image is used elsewhere.
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 1280, 720);
        gradient.setColorAt(0, QColor(60, 140, 200));
        gradient.setColorAt(1, QColor(240, 200, 80));
        painter.fillRect(picture.rect(), gradient);
        painter.setBrush(QColor(200, 60, 60));
        painter.drawEllipse(QPointF(640, 360), 180, 180);
    }
    fixture.view.setPicture(picture);
    const QRectF window = fixture.view.windowRect();
    // The finger's place less its travel gives the exact corner. No panEnded follows, which keeps
    // the drag open for the screenshot.
    fixture.view.panBegan(window.topLeft() + QPointF(30, 24), QPointF(30, 24));
    fixture.view.panChanged(QPointF(60, 40));
    ASSERT_TRUE(fixture.view.isDragging());
    const QImage image = fixture.view.grab().toImage();
    ui::test::saveScreenshot(image, QStringLiteral("crop-mid-drag"));
    // Inside the window the picture is bright; outside it, dimmed; the margin is backdrop.
    const QPoint inside = fixture.view.windowRect().center().toPoint();
    const QPoint outside = (fixture.view.pictureRect().topLeft() + QPointF(4, 4)).toPoint();
    // The window's centre falls on the red circle, whose gray of about 108 is below the 122 or so
    // of the undimmed gradient near the picture's corner. The comparison therefore passes only if
    // the outside has been dimmed.
    EXPECT_GT(qGray(image.pixel(inside)), qGray(image.pixel(outside)));
    // The backdrop's 0.1 is 25.5 on a scale of 255, so either rounding is accepted.
    EXPECT_NEAR(qRed(image.pixel(5, 5)), 26, 1);
}

} // namespace
} // namespace YDVideoEditor
