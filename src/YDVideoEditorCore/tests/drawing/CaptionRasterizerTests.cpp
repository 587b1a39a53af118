/*
 * Checks how caption words are laid out in lines and drawn, one picture per word, along with the
 * keys and shape pictures that go with them. Most tests build words with specs() and a look with
 * drawingAt(), pass them to CaptionRasterizer::rasterize with a width and a padding, and examine
 * the boxes, frames and pixels that come back. Exact glyph sizes depend on the font, so the layout
 * checks mostly compare results with each other or allow a small tolerance.
 */
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/drawing/CaptionRasterizer.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace YDVideoEditorCore {
namespace {

// Every word gets the same highlight; without one, the words carry no highlight colour and no
// highlight picture is expected.
std::vector<CaptionWordSpec> specs(const QStringList& words, std::optional<QColor> highlight = {})
{
    std::vector<CaptionWordSpec> list;
    for (const QString& word : words)
        list.push_back({word, Qt::white, highlight});
    return list;
}

// Every length is a fraction of the size, so looks of different sizes keep the same proportions.
// At 70 the line height is 77, the outline 5.6, the blur 7 and the shadow offset -4.2.
CaptionDrawing drawingAt(double size)
{
    CaptionDrawing drawing;
    drawing.font = CaptionFonts::font("montserrat-black", size);
    drawing.lineHeight = size * 1.1;
    drawing.stroke = QColor(Qt::black);
    drawing.strokeWidth = size * 0.08;
    drawing.shadow = QColor(0, 0, 0, 128);
    drawing.shadowBlur = size * 0.1;
    drawing.shadowOffset = QSizeF(0, -size * 0.06);
    return drawing;
}

TEST(CaptionRasterizerTests, nothingToDrawGivesNoCaption)
{
    // No words and no width are each enough to give an empty result instead of an empty picture.
    EXPECT_FALSE(CaptionRasterizer::rasterize({}, drawingAt(70), 900, QSizeF(10, 3)));
    EXPECT_FALSE(CaptionRasterizer::rasterize(specs({"Hi"}), drawingAt(70), 0, QSizeF(10, 3)));
}

TEST(CaptionRasterizerTests, oneLineHasNoBreaksAndWordBoxesInReadingOrder)
{
    const auto words = specs({"One", "line", "here"});
    // An empty set means that the words fit without a break. It differs from no value at all,
    // which is the answer when a word has to be broken inside.
    EXPECT_EQ(CaptionRasterizer::referenceBreaks(words, drawingAt(70), 1000, QSizeF(10, 3)), std::set<int>{});
    const auto caption = CaptionRasterizer::rasterize(words, drawingAt(70), 1000, QSizeF(10, 3));
    ASSERT_TRUE(caption);
    ASSERT_EQ(caption->lines.size(), 1u);
    ASSERT_EQ(caption->words.size(), 3u);
    EXPECT_EQ(caption->textBlock, caption->lines.front());
    for (std::size_t i = 0; i < 3; ++i) {
        const CaptionWordImage& word = caption->words[i];
        EXPECT_GT(word.box.width(), 0);
        EXPECT_NEAR(word.box.top(), caption->lines.front().top(), 0.01);
        ASSERT_TRUE(word.image);
        // The box is the word's place in the layout, while the frame is the area its picture
        // covers. The frame must hold the whole box and match the picture's size, or the word
        // would be clipped or stretched when drawn.
        EXPECT_TRUE(word.frame.contains(word.box)) << i;
        EXPECT_EQ(word.image->size(), word.frame.size().toSize());
        EXPECT_FALSE(word.highlight);
        if (i > 0)
            EXPECT_GT(word.box.left(), caption->words[i - 1].box.right()); // the space between
    }
    // The picture is the text plus margin and padding, in whole points.
    const double m = drawingAt(70).margin();
    // Both sides get the margin and the horizontal padding of 10. The tolerance of just over 1
    // leaves room for the rounding up to whole points.
    EXPECT_NEAR(caption->size.width(), std::ceil(caption->textBlock.width() + 2 * (m + 10)), 1.01);
    EXPECT_EQ(caption->size.width(), std::ceil(caption->size.width()));
}

TEST(CaptionRasterizerTests, breaksFallBeforeTheSameWordAtEveryScale)
{
    const auto words = specs({"Captions", "break", "the", "same", "way", "everywhere"});
    const auto large = CaptionRasterizer::rasterize(words, drawingAt(70.2), 1080 * 0.86, QSizeF(10, 3));
    // Font, width and padding are all a quarter of the large ones: 17.55 against 70.2, 232.2
    // against 928.8. Any change of line would therefore come from rounding in the layout and not
    // from the look.
    const auto small = CaptionRasterizer::rasterize(words, drawingAt(70.2).scaled(0.25), 270 * 0.86, QSizeF(2.5, 0.75));
    ASSERT_TRUE(large && small);
    // With a single line there would be no break to compare.
    ASSERT_GE(large->lines.size(), 2u);
    EXPECT_EQ(large->lines.size(), small->lines.size());
    // Finds the line whose rectangle holds the centre of the word's box, or -1 if none does.
    const auto lineOf = [](const RasterizedCaption& caption, std::size_t word) {
        for (std::size_t l = 0; l < caption.lines.size(); ++l)
            if (caption.lines[l].contains(caption.words[word].box.center()))
                return int(l);
        return -1;
    };
    for (std::size_t w = 0; w < words.size(); ++w)
        EXPECT_EQ(lineOf(*large, w), lineOf(*small, w)) << w;
    // Each line is centred on the same axis.
    for (const QRectF& line : large->lines)
        EXPECT_NEAR(line.center().x(), large->textBlock.center().x(), 1);
}

TEST(CaptionRasterizerTests, aWordTooLongForTheWidthIsBrokenInsideAndSpansTwoLines)
{
    const auto words = specs({"Supercalifragilisticexpialidocious"});
    // No value, because no set of breaks between words can make this word fit.
    EXPECT_FALSE(CaptionRasterizer::referenceBreaks(words, drawingAt(70), 600, QSizeF(10, 3)));
    const auto caption = CaptionRasterizer::rasterize(words, drawingAt(70), 600, QSizeF(10, 3));
    ASSERT_TRUE(caption);
    ASSERT_GE(caption->lines.size(), 2u);
    // The box is the union over both lines, so it must be clearly taller than one line.
    EXPECT_GT(caption->words.front().box.height(), caption->lines.front().height() * 1.5);
    // The extra 1 allows for the size being rounded up to whole points.
    EXPECT_LE(caption->size.width(), 600 + 1);
}

TEST(CaptionRasterizerTests, emojiWordsAndHighlightsAreDrawnFromTheirRuns)
{
    const auto caption = CaptionRasterizer::rasterize(specs({"Hot", "\U0001F525"}, QColor(255, 210, 63)),
                                                      drawingAt(70), 1000, QSizeF(10, 3));
    ASSERT_TRUE(caption);
    const CaptionWordImage& emoji = caption->words[1];
    ASSERT_TRUE(emoji.image);
    EXPECT_GT(emoji.box.width(), 20);
    int colourful = 0;
    for (int y = 0; y < emoji.image->height(); ++y)
        for (int x = 0; x < emoji.image->width(); ++x) {
            const QRgb p = emoji.image->pixel(x, y);
            // Counts nearly opaque pixels with much red and little blue. The white text colour has
            // full blue and the black outline no red, so only the emoji's own colours can pass.
            colourful += qAlpha(p) > 200 && qRed(p) > 180 && qBlue(p) < 100 ? 1 : 0;
        }
    EXPECT_GT(colourful, 50);
    // The highlight picture sits exactly where the word's picture does.
    for (const CaptionWordImage& word : caption->words) {
        ASSERT_TRUE(word.highlight);
        // Equal sizes let the highlight be drawn in the word's frame without being moved or
        // scaled.
        EXPECT_EQ(word.highlight->size(), word.image->size());
    }
    const QImage& hot = *caption->words[0].highlight;
    bool yellow = false;
    // Looks for one pixel of exactly the highlight colour at full alpha and stops at the first.
    // Edge pixels are blended, so only the inside of a stroke can match.
    for (int y = 0; y < hot.height() && !yellow; ++y)
        for (int x = 0; x < hot.width() && !yellow; ++x)
            yellow = hot.pixel(x, y) == qRgb(255, 210, 63);
    EXPECT_TRUE(yellow);
}

TEST(CaptionRasterizerTests, rightToLeftWordsGetBoxesOnTheirLine)
{
    const auto caption = CaptionRasterizer::rasterize(specs({"\u05E9\u05DC\u05D5\u05DD", "\u05E2\u05D5\u05DC\u05DD"}),
                                                      drawingAt(60), 1000, QSizeF(10, 3));
    ASSERT_TRUE(caption);
    ASSERT_EQ(caption->lines.size(), 1u);
    for (const CaptionWordImage& word : caption->words) {
        EXPECT_GT(word.box.width(), 10);
        EXPECT_TRUE(word.image);
    }
    // Only overlap is checked, as the first word of a right-to-left line need not have the smaller
    // x.
    EXPECT_FALSE(caption->words[0].box.intersects(caption->words[1].box));
}

TEST(CaptionRasterizerTests, drawingMetricsAndScaling)
{
    CaptionDrawing drawing;
    drawing.font = CaptionFonts::font("anton", 40);
    drawing.shadow = QColor(Qt::black);
    drawing.shadowBlur = 4;
    drawing.shadowOffset = QSizeF(2, -6);
    drawing.strokeWidth = 3;
    EXPECT_EQ(drawing.margin(), 17);
    // Takes 2 x 25 = 50 from the width, leaving 950. The next call starts from 50, which would
    // leave 0, so the font size of 40 takes over.
    EXPECT_DOUBLE_EQ(drawing.layoutWidth(1000, 10), 1000 - 2 * (12 + 3 + 10));
    EXPECT_DOUBLE_EQ(drawing.layoutWidth(50, 10), 40); // never below the font size
    drawing.kern = 1.0 / 3;
    const CaptionDrawing scaled = drawing.scaled(1.5);
    EXPECT_DOUBLE_EQ(scaled.font.pointSizeF(), 60);
    // A third times 1.5 is 0.5. Kerning, font size and shadow offset all scale by the same factor,
    // while the colour stays as it was.
    EXPECT_DOUBLE_EQ(scaled.kern, 32.0 / 64);
    EXPECT_DOUBLE_EQ(scaled.shadowOffset.height(), -9);
    EXPECT_EQ(scaled.shadow, drawing.shadow);
}

TEST(CaptionRasterizerTests, keysOfEqualLooksAreEqualAndHashAlike)
{
    const CaptionRasterKey a{specs({"a", "b"}), drawingAt(50), 900, QSizeF(7, 2)};
    const CaptionRasterKey b{specs({"a", "b"}), drawingAt(50), 900, QSizeF(7, 2)};
    EXPECT_EQ(a, b);
    // Equal keys must also hash alike, or a hash map would miss a picture it already holds.
    EXPECT_EQ(CaptionRasterKeyHash{}(a), CaptionRasterKeyHash{}(b));
    CaptionRasterKey c = b;
    c.drawing.strokeWidth += 1;
    EXPECT_NE(a, c);
}

TEST(CaptionRasterizerTests, shapePicturesFollowTheirKeys)
{
    // A rectangle of no height is still a rectangle: the picture comes back at full size with
    // nothing drawn at that spot. An empty list, by contrast, gives no picture.
    const auto flat = CaptionRasterizer::shapeImage({std::vector<QRectF>{QRectF(0, 5, 10, 0)}, QSizeF(20, 10), 3, Qt::red});
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->size(), QSize(20, 10));
    EXPECT_EQ(qAlpha(flat->pixel(5, 5)), 0);
    EXPECT_FALSE(CaptionRasterizer::shapeImage({std::vector<QRectF>{}, QSizeF(20, 10), 3, Qt::red}));
    // A width of 0.4 is rounded up to one pixel, so a very thin shape still has a picture; only a
    // size of zero gives none.
    const auto thin = CaptionRasterizer::shapeImage({std::nullopt, QSizeF(0.4, 10), 3, Qt::red});
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->size(), QSize(1, 10));
    EXPECT_FALSE(CaptionRasterizer::shapeImage({std::nullopt, QSizeF(0, 10), 3, Qt::red}));

    // A rounded box: full inside, clear in the rounded corner.
    const auto box = CaptionRasterizer::shapeImage({std::vector<QRectF>{QRectF(10, 10, 80, 40)}, QSizeF(100, 60), 12, Qt::blue});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->pixel(50, 30), qRgb(0, 0, 255));
    // The corner's arc is centred on (22, 22) with radius 12. The middle of this pixel is about
    // 14.8 away, so it lies inside the box's rectangle but outside its rounding.
    EXPECT_EQ(qAlpha(box->pixel(11, 11)), 0);
    EXPECT_EQ(qAlpha(box->pixel(5, 30)), 0);
}

// The widest run of columns between the middles of two words where the background shows
// through (no pixel of the line more than half covered), with the caption's word
// pictures laid where they sit.
int backgroundColumnsBetween(const RasterizedCaption& caption, std::size_t first)
{
    // Transparent at first, so the alpha left after drawing is exactly how much the words cover.
    // Neighbouring frames may overlap, and their outlines and shadows then add up here.
    QImage canvas(caption.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (const CaptionWordImage& word : caption.words)
        if (word.image)
            painter.drawImage(word.frame.topLeft(), *word.image);
    // Painting has to be finished before the pixels are read.
    painter.end();
    const QRectF left = caption.words.at(first).box, right = caption.words.at(first + 1).box;
    int run = 0, widest = 0;
    // Runs from middle to middle because an outline reaches past its word's box, so the visible
    // gap need not match the space between the boxes.
    for (int x = int(left.center().x()); x < int(right.center().x()); ++x) {
        int cover = 0;
        for (int y = int(left.top()); y < int(left.bottom()); ++y)
            cover = std::max(cover, qAlpha(canvas.pixel(x, y)));
        // A column covered more than half anywhere in its height ends the run. Column covers of
        // 200, 90, 40 and 200 give runs of 0, 1, 2 and 0, so the widest is 2.
        run = cover <= 127 ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    return widest;
}

// The space after an outlined word grows by 1.2 x the outline's width, so the outline does
// not close the gap: the background still shows between the words ("wrote to" read
// "wroteto" under the Pop look's outline in the preview, the widening never applied).
TEST(CaptionRasterizerTests, OutlinedWordsKeepAVisibleGapBetweenThem)
{
    struct Case {
        QStringList words;
        double size;
        double stroke; // of the size
    };
    for (const Case& c : {Case{{"wrote", "to"}, 24, 0.08}, Case{{"wrote", "to"}, 70, 0.08},
                          Case{{"there", "it"}, 40, 0.08}, Case{{"wrote", "to"}, 40, 0.3}}) {
        SCOPED_TRACE(c.words.join(' ').toStdString() + " at " + std::to_string(c.size) + ", outline " +
                     std::to_string(c.stroke));
        CaptionDrawing outlined = drawingAt(c.size);
        outlined.strokeWidth = c.size * c.stroke;
        // Copied from the outlined look so that the outline is the only difference between the two
        // drawings.
        CaptionDrawing plain = outlined;
        plain.stroke.reset();
        plain.strokeWidth = 0;
        // The width of 4000 keeps both words on one line, without which the distance between them
        // would mean nothing.
        const auto drawn = CaptionRasterizer::rasterize(specs(c.words), outlined, 4000, QSizeF(10, 3));
        const auto bare = CaptionRasterizer::rasterize(specs(c.words), plain, 4000, QSizeF(10, 3));
        ASSERT_TRUE(drawn && bare);
        ASSERT_EQ(drawn->lines.size(), 1u);
        // The gap must exist without an outline first; otherwise the outlined check would say
        // nothing about the widening.
        EXPECT_GT(backgroundColumnsBetween(*bare, 0), 0);
        EXPECT_GT(backgroundColumnsBetween(*drawn, 0), 0);
        // Measured from left edge to left edge, so the first word's own width cancels out and only
        // the growth of the space remains.
        const auto advance = [](const RasterizedCaption& caption) {
            return caption.words.at(1).box.left() - caption.words.at(0).box.left();
        };
        // At size 70 the outline is 5.6 wide and the space grows by 6.72; at size 40 with 0.3 it
        // is 12 wide and the space grows by 14.4. One point of tolerance absorbs rounding.
        EXPECT_NEAR(advance(*drawn) - advance(*bare), 1.2 * outlined.strokeWidth, 1.0);
    }
}

} // namespace
} // namespace YDVideoEditorCore
