#include "PelloraUI/cells/PelloraShapeTile.h"
#include "PelloraUI/cells/PelloraTakeTile.h"
#include "PelloraUI/cells/PelloraTileCell.h"
#include "PelloraUI/cells/PelloraUploadsPill.h"
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace tile_tests {
namespace {

using namespace PelloraUI;
using Upload = PelloraTakeTile::Upload;

struct TileFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
    ColorTokens colors() const { return provider->colors(); }
    QColor resolved(const ui::Color& color) const { return color.qColor(ui::applicationTraitCollection()); }
};

// MARK: Take tile and ring

TEST_F(TileFixture, TakeTileComposesItsLabelFromLengthAndUpload)
{
    PelloraTakeTile tile(theme);
    EXPECT_EQ(tile.accessibilityLabel(), QStringLiteral("Take"));
    EXPECT_TRUE(tile.lengthBadge()->isHidden());
    EXPECT_TRUE(tile.ring()->isHidden());
    EXPECT_EQ(tile.accessibilityTraits(), ui::AccessibilityTrait::image);

    tile.setLength(QStringLiteral("0:12"));
    EXPECT_FALSE(tile.lengthBadge()->isHidden());
    EXPECT_EQ(tile.lengthBadge()->label()->text(), QStringLiteral("0:12"));
    tile.setUpload(Upload::done());
    EXPECT_EQ(tile.accessibilityLabel(), QStringLiteral("Take, 0:12, uploaded"));
    tile.setUpload(Upload::sending(0.45));
    EXPECT_EQ(tile.accessibilityLabel(), QStringLiteral("Take, 0:12, uploading ") + percentText(0.45));
    tile.setLength(std::nullopt);
    EXPECT_TRUE(tile.lengthBadge()->isHidden());
    EXPECT_EQ(tile.accessibilityLabel(), QStringLiteral("Take, uploading ") + percentText(0.45));
    tile.setUpload(std::nullopt);
    EXPECT_TRUE(tile.ring()->isHidden());

    tile.resize(120, 200);
    tile.setUpload(Upload::sending(0.2));
    tile.layoutIfNeeded();
    EXPECT_EQ(tile.ring()->geometry(), QRect(120 - 6 - 20, 6, 20, 20));
}

TEST_F(TileFixture, UploadRingDrawsTheClampedFractionOrTheDoneDisc)
{
    struct Case {
        Upload upload;
        double strokeEnd;
    };
    PelloraUploadRing ring(theme);
    EXPECT_EQ(ring.size(), QSize(20, 20));
    for (const Case& c : std::vector<Case>{{Upload::sending(0), 0},
                                           {Upload::sending(0.5), 0.5},
                                           {Upload::sending(1.7), 1},
                                           {Upload::sending(-0.2), 0}}) {
        ring.setUpload(c.upload);
        EXPECT_DOUBLE_EQ(ring.strokeEnd(), c.strokeEnd) << c.upload.fraction;
        EXPECT_TRUE(ring.isTrackShown());
        EXPECT_TRUE(ring.tick()->isHidden());
        EXPECT_EQ(ring.discColor(), resolved(PelloraColors::posterLabel(colors())));
    }
    ring.setUpload(Upload::sending(0.6));
    ring.setUpload(Upload::done());
    EXPECT_FALSE(ring.isTrackShown());
    EXPECT_FALSE(ring.tick()->isHidden());
    EXPECT_EQ(ring.discColor(), resolved(colors().accent));
    EXPECT_DOUBLE_EQ(ring.strokeEnd(), 0.6); // kept, hidden
    ring.setUpload(Upload::sending(0.3));
    EXPECT_TRUE(ring.tick()->isHidden());
    EXPECT_DOUBLE_EQ(ring.strokeEnd(), 0.3);

    // Half: the right half of the circle, from the top, clockwise.
    const QImage half = ui::test::render(&ring);
    const QColor fill = resolved(colors().accent);
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(half, QPointF(17.75, 10)), fill, 40)); // right, 3 o'clock
    EXPECT_FALSE(ui::test::isNear(ui::test::pixelAt(half, QPointF(2.25, 10)), fill, 40)); // left, 9 o'clock

    EXPECT_EQ(Upload::done(), (Upload{Upload::Kind::done, 0.7}));
    EXPECT_NE(Upload::sending(0.1), Upload::sending(0.2));

    provider->setTheme(YDDesignSystem::AppTheme::dark);
    ui::test::drainEvents();
    EXPECT_EQ(ring.fillColor(), resolved(provider->colors().accent));
}

TEST_F(TileFixture, AddTileDimsWhilePressedAndRunsOncePerPress)
{
    int ran = 0;
    auto* tile = new PelloraAddTile(theme, QStringLiteral("Film another"), [&] { ++ran; });
    ui::test::showWindow(tile, QSize(110, 200));
    EXPECT_EQ(tile->accessibilityLabel(), QStringLiteral("Film another"));
    EXPECT_EQ(tile->accessibilityTraits(), ui::AccessibilityTrait::button);
    EXPECT_EQ(tile->outlinePath().boundingRect(), QRectF(1, 1, 108, 198));
    EXPECT_EQ(tile->outlineColor(), resolved(colors().fillMuted));
    ui::test::press(tile, QPointF(50, 100));
    EXPECT_DOUBLE_EQ(tile->alpha(), 0.9);
    ui::test::release(tile, QPointF(50, 100));
    EXPECT_DOUBLE_EQ(tile->alpha(), 1);
    EXPECT_EQ(ran, 1);
    delete tile;
    ui::test::drainEvents();
    EXPECT_EQ(ran, 1);
}

// MARK: Press card and tiles

TEST_F(TileFixture, TileCellFillsOneViewAndPressesItsCard)
{
    PelloraTileCell cell;
    cell.configure(PelloraTile{PelloraSymbol::allFootage, QStringLiteral("All footage"), std::nullopt}, theme);
    PelloraTileView* view = cell.content();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->detailLabel()->text(), QStringLiteral(" "));
    EXPECT_EQ(cell.accessibilityValue(), QString());
    EXPECT_EQ(cell.accessibilityLabel(), QStringLiteral("All footage"));
    EXPECT_EQ(cell.accessibilityTraits(), ui::AccessibilityTrait::button);

    auto darkProvider = PelloraPalette::provider(YDDesignSystem::AppTheme::dark);
    cell.configure(PelloraTile{PelloraSymbol::overlays, QStringLiteral("Overlays"), QStringLiteral("12")},
                   ComponentTheme(darkProvider));
    EXPECT_EQ(cell.content(), view);
    EXPECT_EQ(view->symbol()->symbol(), PelloraSymbol::overlays);
    EXPECT_EQ(cell.accessibilityValue(), QStringLiteral("12"));
    EXPECT_EQ(view->backgroundColor(), colors().surfaceBg); // still the first theme

    cell.setHighlighted(true);
    EXPECT_EQ(view->backgroundColor(), colors().fillFaint);
    EXPECT_DOUBLE_EQ(view->alpha(), 1);
    cell.setHighlighted(false);
    EXPECT_EQ(view->backgroundColor(), colors().surfaceBg);

    const int looks = view->lookApplications();
    view->setPressed(false);
    EXPECT_EQ(view->lookApplications(), looks + 1);

    cell.resize(170, int(cell.sizeThatFits(QSizeF(170, -1)).height()));
    cell.layoutIfNeeded();
    view->layoutIfNeeded();
    EXPECT_EQ(view->layerShadow().path->boundingRect(), QRectF(0, 0, 170, cell.height()));
    EXPECT_EQ(view->badge()->width(), std::max(32, view->symbol()->sizeHint().width() + 15));
    EXPECT_EQ(view->badge()->width(), view->badge()->height());
}

// MARK: Uploads pill

TEST_F(TileFixture, UploadsPillSaysWhatUploadsAndWaits)
{
    PelloraUploadsPill pill(theme, {});
    EXPECT_EQ(pill.primaryText(), QStringLiteral("0 waiting"));
    struct Case {
        int uploading, waiting;
        QString primary, secondary, label;
    };
    for (const Case& c : std::vector<Case>{{0, 0, "0 waiting", "", "0 waiting"},
                                           {0, 3, "3 waiting", "", "3 waiting"},
                                           {2, 0, "Uploading 2", "", "Uploading 2"},
                                           {2, 3, "Uploading 2", " \u00B7 3 waiting", "Uploading 2, 3 waiting"},
                                           {-1, 3, "3 waiting", "", "3 waiting"}}) {
        pill.setCounts(c.uploading, c.waiting, 0.5);
        EXPECT_EQ(pill.primaryText(), c.primary);
        EXPECT_EQ(pill.secondaryText(), c.secondary);
        EXPECT_EQ(pill.accessibilityLabel(), c.label);
    }
    for (const auto& [given, drawn] : std::vector<std::pair<double, double>>{{1.3, 1}, {-0.1, 0}, {0.4, 0.4}}) {
        pill.setCounts(1, 0, given);
        EXPECT_DOUBLE_EQ(pill.fraction(), drawn);
        EXPECT_EQ(pill.accessibilityValue(), percentText(drawn));
    }
    EXPECT_EQ(pill.accessibilityHint(), QStringLiteral("Shows the clips uploading now."));
}

TEST_F(TileFixture, UploadsPillTakesTouchesAroundItAndRunsItsAction)
{
    int ran = 0;
    PelloraUploadsPill pill(theme, [&] { ++ran; });
    pill.setCounts(2, 3, 0.4);
    ui::test::showWindow(&pill, QSize(200, 30));
    EXPECT_TRUE(pill.pointInside(QPointF(100, -7)));
    EXPECT_TRUE(pill.pointInside(QPointF(100, 36.5)));
    EXPECT_FALSE(pill.pointInside(QPointF(100, -7.5)));
    EXPECT_FALSE(pill.pointInside(QPointF(-1, 15)));
    ui::test::press(&pill, QPointF(100, 15));
    EXPECT_DOUBLE_EQ(pill.alpha(), 0.9);
    ui::test::release(&pill, QPointF(100, 15));
    EXPECT_DOUBLE_EQ(pill.alpha(), 1);
    EXPECT_EQ(ran, 1);

    const QFont regular = pill.textFont();
    const double arrow = pill.arrowPointSize();
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    EXPECT_GT(ui::pointSize(pill.textFont()), ui::pointSize(regular));
    EXPECT_GT(pill.arrowPointSize(), arrow);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
}

// MARK: Shape tile

TEST_F(TileFixture, ShapeTileDrawsTheShapeWithItsLongSideAt60)
{
    struct Case {
        double aspect;
        QSizeF glyph;
    };
    for (const Case& c : std::vector<Case>{{9.0 / 16.0, {33.75, 60}}, {16.0 / 9.0, {60, 33.75}}, {1, {60, 60}}}) {
        PelloraShapeTile tile(theme, QStringLiteral("Shape"), QStringLiteral("Captions"), c.aspect, true, false);
        tile.resize(120, 140);
        EXPECT_EQ(tile.glyphSize(), c.glyph);
        EXPECT_EQ(tile.containerFrame().height(), 64);
        const QRectF glyph = tile.glyphFrame();
        const QRectF bar = tile.captionBarFrame();
        EXPECT_DOUBLE_EQ(bar.width(), glyph.width() / 2);
        EXPECT_DOUBLE_EQ(bar.height(), 3);
        EXPECT_NEAR(glyph.bottom() - bar.bottom(), 0.18 * glyph.height(), 1e-9);
        EXPECT_DOUBLE_EQ(bar.center().x(), glyph.center().x());
    }
}

TEST_F(TileFixture, ShapeTileReportsTapsAndLeavesItsStateToTheHolder)
{
    auto* tile = new PelloraShapeTile(theme, QStringLiteral("9:16"), QStringLiteral("Captions"), 9.0 / 16.0, false, false);
    int taps = 0;
    tile->setOnTap([&] { ++taps; });
    ui::test::showWindow(tile, QSize(120, 140));
    EXPECT_EQ(tile->accessibilityLabel(), QStringLiteral("9:16, Captions"));
    EXPECT_EQ(tile->accessibilityTraits(), ui::AccessibilityTrait::button);
    ui::test::press(tile, QPointF(60, 40));
    EXPECT_DOUBLE_EQ(tile->alpha(), 0.9);
    ui::test::release(tile, QPointF(60, 40));
    EXPECT_DOUBLE_EQ(tile->alpha(), 1);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(tile->isOn());
    tile->setOn(true);
    EXPECT_TRUE(tile->mark()->isOn());
    EXPECT_EQ(tile->accessibilityTraits(), ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected);
    tile->setOn(false);
    EXPECT_FALSE(tile->mark()->isOn());
    EXPECT_EQ(tile->accessibilityTraits(), ui::AccessibilityTrait::button);
    delete tile;
}

} // namespace
} // namespace tile_tests
