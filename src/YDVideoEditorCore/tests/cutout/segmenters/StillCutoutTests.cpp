/*
 * Checks how a subject mask becomes a cut-out picture, first through the static functions of
 * StillCutout, then through VisionStillCutout, which takes its subjects from a segmentation
 * request. The StillCutout cutting tests pair a hand-made byte mask with a picture whose colours
 * encode coordinates, so a pixel of the result tells which source pixel landed there. The
 * VisionStillCutout tests give it canned requests or a real photo and run its task to the end
 * before they look at the result.
 */
#include "YDVideoEditorCore/cutout/segmenters/StillCutout.h"
#include "YDVideoEditorCore/cutout/segmenters/VisionStillCutout.h"
#include "YDVideoEditorCore/tests/cutout/FakeSegmentationRequest.h"
#include "platform/runtime/testing/RunTask.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace YDVideoEditorCore;
using namespace YDVideoEditorCore::fakes;

namespace {

// Row-major, one byte per pixel. QRect's right() and bottom() are inclusive, hence the <= loops:
// QRect(10, 20, 30, 40) sets x 10 to 39 and y 20 to 59, 1200 bytes. The subject must lie inside
// the mask, since the index is not clamped.
std::vector<std::uint8_t> rectangleMask(int width, int height, const QRect& subject) {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height, 0);
    for (int y = subject.top(); y <= subject.bottom(); ++y)
        for (int x = subject.left(); x <= subject.right(); ++x)
            mask[static_cast<std::size_t>(y) * width + x] = 255;
    return mask;
}

// A picture whose every pixel tells its place: red = x mod 256, green = y mod 256.
QImage placedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 77));
    return picture;
}

// Encodes and decodes in memory, so the result has the pixel format the decoder picks. JPEG stores
// no alpha, while PNG keeps it.
QImage decoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return QImage::fromData(bytes, format);
}

} // namespace

TEST(StillCutoutTest, SubjectBoundsNeedOnePercentOfBytesAtTheThreshold) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> mask;
        std::optional<QRect> bounds;
    };
    std::vector<std::uint8_t> faint(100 * 100, 127);
    std::vector<std::uint8_t> tooFew(100 * 100, 0);
    // Column 5, rows 0 to 98: 99 set bytes, one short of 1% of 10000.
    for (int i = 0; i < 99; ++i)
        tooFew[i * 100 + 5] = 255;
    std::vector<std::uint8_t> justEnough = tooFew;
    // The hundredth byte has exactly the threshold value and sits at (90, 99), so it both tips the
    // count and stretches the bounds: x 5 to 90 is 86 wide, y 0 to 99 is 100 high.
    justEnough[99 * 100 + 90] = 128;
    const Case cases[] = {
        {"all below 128", faint, std::nullopt},
        {"99 of 10000", tooFew, std::nullopt},
        {"100 of 10000", justEnough, QRect(5, 0, 86, 100)},
        {"a block", rectangleMask(100, 100, QRect(10, 20, 30, 40)), QRect(10, 20, 30, 40)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StillCutout::subjectBounds(c.mask, 100, 100), c.bounds) << c.name;
}

TEST(StillCutoutTest, CutsTheSubjectWithAMarginOfTwoPercentOfItsLongerSide) {
    const QImage picture = placedPicture(640, 480);
    const QRect subject(100, 50, 400, 300);
    const auto cut = StillCutout::cut(picture, rectangleMask(640, 480, subject), 640, 480);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), QSize(416, 316)); // margin 8 = ceil(0.02 x 400), from (92, 42)
    EXPECT_EQ(cut->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(cut->pixel(8, 8), qRgba(100, 50, 77, 255));
    // The subject's last pixel, (499, 349) in the picture, whose colours wrap to red 243 and green
    // 93. At alpha 255 premultiplied and plain colours are the same, so they compare exactly.
    EXPECT_EQ(cut->pixel(8 + 399, 8 + 299), qRgba(499 % 256, 349 % 256, 77, 255));
    EXPECT_EQ(qAlpha(cut->pixel(7, 8)), 0); // the margin lies outside the mask
    EXPECT_EQ(qAlpha(cut->pixel(415, 315)), 0);
}

TEST(StillCutoutTest, ASubjectAtTheLeftEdgeLeavesATransparentStripOfTheMargin) {
    const QImage picture = placedPicture(200, 200);
    const QRect subject(0, 50, 100, 100); // margin 2
    // The cut starts at x = -2, where the picture has no pixels, and is still the full 100 + 2 x 2
    // on each side instead of being clipped to the picture.
    const auto cut = StillCutout::cut(picture, rectangleMask(200, 200, subject), 200, 200);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), QSize(104, 104));
    // Rows 2 to 101 of the cut are the subject's rows 50 to 149.
    for (int y = 2; y < 102; ++y) {
        EXPECT_EQ(qAlpha(cut->pixel(0, y)), 0);
        EXPECT_EQ(qAlpha(cut->pixel(1, y)), 0);
        EXPECT_EQ(cut->pixel(2, y), qRgba(0, (50 + y - 2) % 256, 77, 255));
    }
}

TEST(StillCutoutTest, GreyMaskLevelsBecomeCoverage) {
    const QImage picture = placedPicture(100, 100);
    std::vector<std::uint8_t> mask = rectangleMask(100, 100, QRect(10, 10, 50, 50));
    // One below the level that counts towards the bounds, yet it must still show at about half
    // alpha: the threshold only finds the rectangle and does not harden the mask.
    mask[30 * 100 + 30] = 128 - 1; // a soft pixel inside the subject
    const auto cut = StillCutout::cut(picture, mask, 100, 100);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(qAlpha(cut->pixel(30 - 9, 30 - 9)), 127, 1); // margin 1
    EXPECT_FALSE(StillCutout::cut(picture, std::vector<std::uint8_t>(100 * 100, 0), 100, 100));
}

TEST(StillCutoutTest, TransparencyIsAnAlphaBelow250ThatSurvivesTheSmallCopy) {
    QImage translucent(128, 128, QImage::Format_ARGB32);
    translucent.fill(qRgba(10, 20, 30, 250));
    QImage onePixel(128, 128, QImage::Format_ARGB32);
    onePixel.fill(qRgba(10, 20, 30, 255));
    onePixel.setPixel(64, 64, qRgba(0, 0, 0, 0));
    // Has an alpha channel but no see-through pixel, so the format alone must not decide the
    // answer.
    QImage opaqueWithAlpha(300, 300, QImage::Format_ARGB32);
    opaqueWithAlpha.fill(Qt::white);
    struct Case {
        const char* name;
        QImage picture;
        bool transparent;
    };
    const Case cases[] = {
        {"a JPEG", decoded(onePixel, "JPEG"), false},
        {"a PNG with alpha 250 everywhere", decoded(translucent, "PNG"), false},
        {"a PNG with one clear pixel", decoded(onePixel, "PNG"), true},
        {"an opaque picture with an alpha channel", opaqueWithAlpha, false},
        {"no picture", QImage(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StillCutout::hasTransparency(c.picture), c.transparent) << c.name;
}

TEST(VisionStillCutoutTest, CutsTheSubjectsTheRequestFindsAndAnswersNoneOnEveryFailure) {
    const QImage picture = placedPicture(200, 100);
    // Makes a maker that either throws or hands out a new fake request with the given planes. The
    // inner lambda copies its captures because it outlives this call.
    auto finding = [](std::vector<segmentation::ProbabilityPlane> results, bool fail = false) {
        return [results, fail]() -> std::shared_ptr<segmentation::SegmentationRequest> {
            if (fail)
                throw segmentation::SegmentationFailure("no model");
            auto request = std::make_shared<FakeSegmentationRequest>();
            request->results = results;
            return request;
        };
    };
    // Each plane cell covers 10 x 10 pixels, so the subject is 100 x 60; a margin of 2 on each
    // side gives the expected 104 x 64.
    auto subject = zeroPlane(20, 10);
    fillPlane(subject, 5, 2, 14, 7, 1.0f); // at picture scale: (50, 20) to (149, 79)
    struct Case {
        const char* name;
        SegmentationRequestMaker maker;
        std::optional<QSize> size;
    };
    // The broken plane claims 20 x 10 cells but carries one value. It must end as no cut-out, as
    // the throwing maker must, with no exception reaching the caller.
    const Case cases[] = {
        {"a subject", finding({subject}), QSize(104, 64)},
        {"no observation", finding({}), std::nullopt},
        {"no subject", finding({zeroPlane(20, 10)}), std::nullopt},
        {"a broken plane", finding({{20, 10, {0.5f}}}), std::nullopt},
        {"no model", finding({}, true), std::nullopt},
    };
    for (const auto& c : cases) {
        VisionStillCutout cutter(c.maker);
        const auto cut = runtime::test::runTask([&]() { return cutter.cutout(picture); });
        EXPECT_EQ(cut ? std::optional(cut->size()) : std::nullopt, c.size) << c.name;
    }
}

TEST(VisionStillCutoutTest, CutsThePersonOutOfARealPortrait) {
    const QImage photo(QStringLiteral(TOVO_SEGMENTATION_TEST_DATA "/astronaut.png"));
    ASSERT_FALSE(photo.isNull());
    VisionStillCutout cutter;
    const auto cut = runtime::test::runTask([&]() { return cutter.cutout(photo); });
    ASSERT_TRUE(cut);
    EXPECT_TRUE(StillCutout::hasTransparency(*cut));
    // Writes the result out for looking at only when the variable is set; the folder has to exist
    // already.
    if (qEnvironmentVariableIsSet("TOVO_RENDER_DIR"))
        cut->save(qEnvironmentVariable("TOVO_RENDER_DIR") + "/astronaut-cutout.png");
}
