#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/drawing/CaptionRasterizer.h"
#include "YDVideoEditorCore/drawing/TextRasterizer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

namespace YDVideoEditorCore {
namespace {

// Pictures whose faults numbers cannot show (a stroke's joins, a glow's falloff, a
// box's corners), compared with stored pictures within a small tolerance. Run with
// TOVO_UPDATE_GOLDEN=1 to store new ones after a deliberate change.
void expectMatchesGolden(const QImage& picture, const QString& name)
{
    const QString stored = QStringLiteral(TOVO_DRAWING_GOLDEN_DIR "/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIsSet("TOVO_UPDATE_GOLDEN")) {
        ASSERT_TRUE(picture.save(stored));
        return;
    }
    const QImage golden = QImage(stored).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(golden.isNull()) << "no stored picture " << stored.toStdString();
    const QImage actual = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QString candidate = QCoreApplication::applicationDirPath() + QStringLiteral("/golden-") + name +
                              QStringLiteral(".png");
    ASSERT_EQ(actual.size(), golden.size()) << "see " << (actual.save(candidate), candidate.toStdString());
    int off = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb g = golden.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(g)), std::abs(qGreen(a) - qGreen(g)),
                                             std::abs(qBlue(a) - qBlue(g)), std::abs(qAlpha(a) - qAlpha(g))});
            off += difference > 12 ? 1 : 0;
        }
    EXPECT_LE(off, actual.width() * actual.height() / 200) << "see " << (actual.save(candidate), candidate.toStdString());
}

CaptionDrawing captionDrawing()
{
    CaptionDrawing drawing;
    drawing.font = CaptionFonts::font("montserrat-black", 64);
    drawing.lineHeight = 70;
    return drawing;
}

TEST(GoldenImagesTests, strokedWordWithItsShadowUnderTheOutline)
{
    CaptionDrawing drawing = captionDrawing();
    drawing.stroke = QColor(Qt::black);
    drawing.strokeWidth = 6;
    drawing.shadow = QColor(0, 0, 0, 160);
    drawing.shadowBlur = 6;
    drawing.shadowOffset = QSizeF(0, -5);
    const auto caption = CaptionRasterizer::rasterize({{"Wow", Qt::white, std::nullopt}}, drawing, 800, QSizeF(9, 3));
    ASSERT_TRUE(caption && caption->words.front().image);
    expectMatchesGolden(*caption->words.front().image, QStringLiteral("caption-stroke-shadow"));
}

TEST(GoldenImagesTests, glowingWord)
{
    CaptionDrawing drawing = captionDrawing();
    drawing.glow = QColor(255, 79, 163);
    drawing.glowRadius = 12;
    const auto caption = CaptionRasterizer::rasterize({{"Glow", Qt::white, std::nullopt}}, drawing, 800, QSizeF(9, 3));
    ASSERT_TRUE(caption && caption->words.front().image);
    expectMatchesGolden(*caption->words.front().image, QStringLiteral("caption-glow"));
}

TEST(GoldenImagesTests, roundedBoxesBehindTwoLines)
{
    TextAppearance look;
    look.font = TextRasterizer::systemFont(FontDesign::standard, 48, QFont::Bold);
    look.fill = Qt::black;
    look.box = QColor(255, 210, 63);
    look.boxPadding = QSizeF(19, 9);
    look.boxCornerRadius = 14;
    look.lineSpacing = 14;
    const RasterizedText text = TextRasterizer::rasterize(QStringLiteral("Link in\nbio"), look, 600);
    ASSERT_TRUE(text.image);
    expectMatchesGolden(*text.image, QStringLiteral("text-rounded-box"));
}

} // namespace
} // namespace YDVideoEditorCore
