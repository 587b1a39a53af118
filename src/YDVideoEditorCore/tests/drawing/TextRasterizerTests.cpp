/*
 * Checks how styled text is measured, wrapped and painted into images. Most tests start from the
 * same bold white look, change a few fields, and then either call layout() for line rectangles or
 * rasterize() for a finished picture. Where both the geometry and the pixels matter, the layout is
 * passed on to draw() together with the look it was made from. Pixel checks test colour ranges
 * rather than exact images, so antialiasing does not break them.
 */
#include "YDVideoEditorCore/drawing/TextRasterizer.h"

#include <gtest/gtest.h>

namespace YDVideoEditorCore {
namespace {

TextAppearance plain(double size = 40)
{
    TextAppearance appearance;
    appearance.font = TextRasterizer::systemFont(FontDesign::standard, size, QFont::Bold);
    appearance.fill = Qt::white;
    return appearance;
}

// Counts the pixels in the area that satisfy the predicate, so what counts is up to the caller.
// The bounds are inclusive because QRect's bottom() and right() name the last row and column
// inside it. The area must lie within the image.
int opaquePixels(const QImage& image, QRect area, auto predicate)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += predicate(image.pixel(x, y)) ? 1 : 0;
    return count;
}

TEST(TextRasterizerTests, emptyTextOrNoWidthGivesNothing)
{
    for (const auto& [text, width] : {std::pair{QString(), 300.0}, std::pair{QStringLiteral("Hi"), 0.0},
                                      std::pair{QStringLiteral("Hi"), -5.0}}) {
        const RasterizedText result = TextRasterizer::rasterize(text, plain(), width);
        EXPECT_FALSE(result.image);
        EXPECT_EQ(result.size, QSizeF(0, 0));
    }
}

TEST(TextRasterizerTests, wrapsCentredLinesAndNeverGoesNarrowerThanTheFontSize)
{
    const TextAppearance look = plain();
    // 2000 is ample for all three words on one line, while 150 further down forces a break at
    // every space. The typed newline gives a second line even at 2000.
    const auto wide = TextRasterizer::layout(QStringLiteral("one two three"), look, 2000);
    ASSERT_EQ(wide.lineRects.size(), 1u);
    EXPECT_EQ(TextRasterizer::layout(QStringLiteral("typed\nbreak"), look, 2000).lineRects.size(), 2u);
    const auto narrow = TextRasterizer::layout(QStringLiteral("one two three"), look, 150);
    ASSERT_EQ(narrow.lineRects.size(), 3u);
    // Centred: every line's middle is the picture's middle.
    for (const QRectF& line : narrow.lineRects)
        EXPECT_NEAR(line.center().x(), narrow.size.width() / 2, 0.6);
    // Narrower than the font size: one word per line and a picture wider than asked.
    const auto tiny = TextRasterizer::rasterize(QStringLiteral("ab cd"), look, 10);
    ASSERT_TRUE(tiny.image);
    EXPECT_GT(tiny.size.width(), 10);
    EXPECT_EQ(tiny.image->size(), tiny.size.toSize());
    // The inset is at least 2 on each side.
    EXPECT_GE(wide.inset.width(), 2);
    EXPECT_GE(wide.inset.height(), 2);
}

TEST(TextRasterizerTests, anOutlineWidensWordGapsAndOnlyTheOutlineCastsTheShadow)
{
    TextAppearance look = plain();
    // Measured before the stroke is set, so the later difference is the outline's effect alone: a
    // stroke of 5 makes this line, with its single space, about 6 wider.
    const double bare = TextRasterizer::layout(QStringLiteral("a a"), look, 1000).lineRects.front().width();
    look.stroke = QColor(Qt::black);
    look.strokeWidth = 5;
    const double outlined = TextRasterizer::layout(QStringLiteral("a a"), look, 1000).lineRects.front().width();
    EXPECT_NEAR(outlined - bare, 6, 0.5);

    // Red shadow far below: only one copy of it (from the outline), none from the fill.
    look.shadow = QColor(Qt::red);
    look.shadowBlur = 0;
    look.shadowOffset = QSizeF(0, -30);
    const auto drawn = TextRasterizer::rasterize(QStringLiteral("I"), look, 1000);
    ASSERT_TRUE(drawn.image);
    const QImage& image = *drawn.image;
    // Only the shadow can match: white fill has too much green and the black outline too little
    // red. The next check looks for solid white, which shows that the fill was painted too.
    EXPECT_GT(opaquePixels(image, image.rect(), [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 40; }), 0);
    EXPECT_GT(opaquePixels(image, image.rect(), [](QRgb p) { return qAlpha(p) == 255 && qRed(p) > 250 && qGreen(p) > 250; }), 0);
}

TEST(TextRasterizerTests, boxesFollowLinesAndSkipBlankOnes)
{
    TextAppearance look = plain();
    look.box = QColor(Qt::blue);
    look.boxPadding = QSizeF(8, 4);
    look.boxCornerRadius = 6;
    const auto layout = TextRasterizer::layout(QStringLiteral("Hello"), look, 500);
    ASSERT_EQ(layout.lineRects.size(), 1u);
    const auto image = TextRasterizer::draw(layout, look);
    ASSERT_TRUE(image);
    // The blue sample sits 4 left of the line, half of the horizontal padding of 8, so it hits the
    // box and no letter. Padding below 4 would move it off the box.
    const QRectF line = layout.lineRects.front();
    // Inside the padded box beside the text: blue; just outside the padding: clear.
    EXPECT_EQ(image->pixel(int(line.left() - 4), int(line.center().y())), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(image->pixel(1, 1)), 0);

    const auto spaces = TextRasterizer::layout(QStringLiteral("   "), look, 500);
    // Blank text still yields a line, but one of zero width.
    ASSERT_FALSE(spaces.lineRects.empty());
    EXPECT_EQ(spaces.lineRects.front().width(), 0);
}

TEST(TextRasterizerTests, emojiAreDrawnInTheirOwnColoursBesideOutlinedLetters)
{
    TextAppearance look = plain(48);
    look.stroke = QColor(Qt::black);
    look.strokeWidth = 3;
    const auto layout = TextRasterizer::layout(QStringLiteral("Yes \U0001F525"), look, 1000);
    // The emoji becomes the one fallback run, while the letters stay as glyphs that can be
    // outlined.
    EXPECT_EQ(layout.fallbackRuns.size(), 1u);
    EXPECT_FALSE(layout.glyphs.empty());
    const auto image = TextRasterizer::draw(layout, look);
    ASSERT_TRUE(image);
    // The flame is orange-red somewhere: neither the white fill nor the black outline.
    EXPECT_GT(opaquePixels(*image, image->rect(),
                           [](QRgb p) { return qAlpha(p) > 200 && qRed(p) > 180 && qBlue(p) < 90 && qGreen(p) < 200; }),
              20);
}

TEST(TextRasterizerTests, rightToLeftTextIsLaidOutAndDrawn)
{
    // Two Hebrew words of four letters each; at size 40 they must come out more than 60 wide.
    const auto drawn = TextRasterizer::rasterize(QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"),
                                                 plain(), 1000);
    ASSERT_TRUE(drawn.image);
    EXPECT_GT(drawn.size.width(), 60);
}

} // namespace
} // namespace YDVideoEditorCore
