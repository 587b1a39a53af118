/*
 * Checks the QR matrix as data first, then the view that paints it. A link goes through
 * PelloraQRMatrix::make, the matrix is handed to the view, and the rendered image is sampled at
 * positions worked out from the view's own moduleSide and codeOrigin. Those two depend on the
 * view's size and on the matrix, so the tests call show and resize before they measure. Colours
 * are looked up by name in the theme provider of the fixture.
 */
#include "PelloraUI/earnings/PelloraQRCodeView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace qr_tests {
namespace {

using namespace PelloraUI;

const QString link = QStringLiteral("https://tovo.ai/r/AB12CD");

struct QRFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
    // Resolves the colour against the application's current traits at the time of the call, so the
    // same name may give another colour once the appearance changes.
    QColor kit(const char* name) const
    {
        return provider->colors().domainColor(QString::fromLatin1(name)).qColor(ui::applicationTraitCollection());
    }
};

// Reads the drawn code back, one sample at the centre of each module: true where the
// ink of a dot shows.
std::vector<bool> readBack(const QImage& image, const PelloraQRCodeView& view, const QColor& ink)
{
    // The matrix is dereferenced without a check, so the view must have been given one. The result
    // is row by row: module (row, column) ends up at index row * n + column, which the caller
    // relies on.
    const int n = view.matrix()->size;
    const double m = view.moduleSide();
    const QPointF origin = view.codeOrigin();
    std::vector<bool> read;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            read.push_back(ui::test::isNear(
                ui::test::pixelAt(image, origin + QPointF((column + 0.5) * m, (row + 0.5) * m)), ink, 40));
    return read;
}

TEST(PelloraQRMatrixTest, ALinkMakesASquareSymbolWithItsPatterns)
{
    const auto matrix = PelloraQRMatrix::make(link);
    ASSERT_TRUE(matrix.has_value());
    const int n = matrix->size;
    EXPECT_GE(n, 21);
    // Symbol sides grow in steps of four from 21: 21, 25, 29 and so on, so a side of 25 gives 24 %
    // 4 = 0.
    EXPECT_EQ((n - 1) % 4, 0);
    EXPECT_EQ(matrix->modules.size(), std::size_t(n * n));
    // The top-left finder: a dark ring of 7, a light ring, a dark 3 x 3 centre.
    for (int column = 0; column < 7; ++column)
        EXPECT_TRUE(matrix->isDark(0, column));
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(matrix->isDark(1, i));
    for (int row = 2; row < 5; ++row)
        for (int column = 2; column < 5; ++column)
            EXPECT_TRUE(matrix->isDark(row, column));
    // The other two finders, and the timing pattern between them along row 6.
    // Corners of the other two finders dark, their separators light.
    EXPECT_TRUE(matrix->isDark(0, n - 1) && matrix->isDark(n - 1, 0));
    // Row 7 and column 7 lie just outside the 7-module finders, so both samples fall on
    // separators.
    EXPECT_FALSE(matrix->isDark(n - 1, 7) || matrix->isDark(7, n - 1));
    // Finders and separators take columns 0 to 7 and the last eight, which leaves 8 to n - 9. With
    // n = 25 that is 8 to 16, dark at the even columns.
    for (int column = 8; column <= n - 9; ++column)
        EXPECT_EQ(matrix->isDark(6, column), column % 2 == 0) << column;

    // Equal text must give an equal matrix, and one more character a different one. Empty text
    // gives no matrix at all, so callers have to handle the empty optional.
    EXPECT_EQ(PelloraQRMatrix::make(link), matrix);
    EXPECT_NE(PelloraQRMatrix::make(link + QStringLiteral("X")), matrix);
    EXPECT_FALSE(PelloraQRMatrix::make(QString()).has_value());
    // Beyond the largest symbol at level H.
    EXPECT_FALSE(PelloraQRMatrix::make(QString(4000, QLatin1Char('x'))).has_value());
}

TEST_F(QRFixture, ViewWithoutAMatrixDrawsOnlyThePaper)
{
    PelloraQRCodeView view(theme, 14, 25);
    view.resize(200, 200);
    const QImage image = ui::test::render(&view);
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(image, QPointF(100, 100)), kit("pellora.qrPaper")));
    // x = 30 lies inside the 14-point padding, where modules would be drawn if there were a
    // matrix.
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(image, QPointF(30, 100)), kit("pellora.qrPaper")));
}

TEST_F(QRFixture, DrawnDotsReadBackAsTheMatrix)
{
    const auto matrix = PelloraQRMatrix::make(link);
    ASSERT_TRUE(matrix);
    PelloraQRCodeView view(theme, 14, 25);
    view.show(matrix);
    view.resize(320, 320);
    const QImage image = ui::test::render(&view);
    const std::vector<bool> read = readBack(image, view, kit("pellora.qrInk"));
    const int n = matrix->size;
    int compared = 0;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column) {
            // Finder modules are painted in the eye colour, so comparing them with the ink would
            // say nothing about the matrix. They are sampled separately below.
            if (matrix->isFinder(row, column))
                continue;
            EXPECT_EQ(read[std::size_t(row * n + column)], matrix->isDark(row, column)) << row << "," << column;
            ++compared;
        }
    // Keeps the loop from passing because isFinder skipped nearly everything. With n = 25, three 7
    // x 7 finders take 147 of 625 modules, leaving far more than the 312 required.
    EXPECT_GT(compared, n * n / 2);
    // The eyes: ring and pupil in the eye colour, the ring's inner module on paper.
    const double m = view.moduleSide();
    const QPointF origin = view.codeOrigin();
    // Takes the column first, unlike isDark. Half values hit module centres: (3.5, 3.5) is the
    // middle of module 3, 3, the pupil, and n - 3.5 is the middle column or row of a finder at the
    // far edge.
    const auto at = [&](double column, double row) { return ui::test::pixelAt(image, origin + QPointF(column * m, row * m)); };
    EXPECT_TRUE(ui::test::isNear(at(3.5, 3.5), kit("pellora.qrEye"), 40));
    EXPECT_TRUE(ui::test::isNear(at(3.5, 0.5), kit("pellora.qrEye"), 40));
    EXPECT_TRUE(ui::test::isNear(at(3.5, 1.5), kit("pellora.qrPaper"), 40));
    EXPECT_TRUE(ui::test::isNear(at(n - 3.5, 3.5), kit("pellora.qrEye"), 40));
    EXPECT_TRUE(ui::test::isNear(at(3.5, n - 3.5), kit("pellora.qrEye"), 40));
}

TEST_F(QRFixture, AnIconClearsTheCentreAndAWideViewCentresASquareCode)
{
    const auto matrix = PelloraQRMatrix::make(link);
    ASSERT_TRUE(matrix);
    PelloraQRCodeView view(theme, 14, 25);
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(255, 0, 0));
    view.show(matrix, icon);
    view.resize(400, 200);
    const int n = matrix->size;
    // The icon's hole is 9 modules square. As n is odd, it centres exactly: n = 25 gives lo = 8,
    // so modules 8 to 16 are cleared with 8 left on either side.
    const int lo = (n - 9) / 2;
    const double m = view.moduleSide();
    // The shorter side, 200, loses 14 points of padding twice, and the rest is shared by n + 2
    // modules, one spare at each edge. With n = 25 that is 172 / 27, about 6.37 points. The
    // 172-point square is centred at x = 200, so it starts at 114 and the code one module later.
    EXPECT_DOUBLE_EQ(m, (200 - 28) / double(n + 2));
    EXPECT_DOUBLE_EQ(view.codeOrigin().x(), 200 - (200 - 28) / 2.0 + m);
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column) {
            const bool hole = row >= lo && row <= lo + 8 && column >= lo && column <= lo + 8;
            EXPECT_EQ(view.drawsDot(row, column), matrix->isDark(row, column) && !hole && !matrix->isFinder(row, column));
        }
    EXPECT_NEAR(view.iconFrame().width(), 8 * m, 1e-9);
    const QImage image = ui::test::render(&view);
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(image, view.iconFrame().center()), QColor(255, 0, 0), 30));
    // Left and right of the code: paper.
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(image, QPointF(60, 100)), kit("pellora.qrPaper")));
}

TEST_F(QRFixture, TheCodeLooksTheSameInDark)
{
    const auto matrix = PelloraQRMatrix::make(link);
    PelloraQRCodeView view(theme, 8, 16);
    view.show(matrix);
    view.resize(160, 160);
    // What the view draws, without the window background a top-level widget gets from
    // the application palette (dark in the dark look).
    const auto drawn = [&view] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // The light picture has to be taken before either switch. Both the provider's theme and the
    // system appearance are changed, and the events are drained so that queued updates reach the
    // view before the second picture.
    const QImage light = drawn();
    provider->setTheme(YDDesignSystem::AppTheme::dark);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
    ui::test::drainEvents();
    const QImage dark = drawn();
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = false; });
    EXPECT_EQ(light, dark);
}

} // namespace
} // namespace qr_tests
