#include "PelloraUI/cells/PelloraScrubber.h"
#include "PelloraUI/controls/PelloraChipBar.h"
#include "PelloraUI/forms/PelloraChoiceChip.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

struct FixesFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};
};

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

TEST(FilledSymbolTest, FilledVariantsFillTheirOutlines)
{
    struct Case {
        PelloraIcon outline;
        PelloraIcon filled;
        QPoint inside; // a point inside the shape, at 48 pixels
    };
    for (const Case& c : {Case{PelloraIcon::search, PelloraIcon::searchFill, QPoint(22, 22)},
                          Case{PelloraIcon::person, PelloraIcon::personFill, QPoint(24, 14)},
                          Case{PelloraIcon::playFill, PelloraIcon::playFill, QPoint(26, 24)}}) {
        const QImage filled = PelloraIcons::image(c.filled, 48);
        ASSERT_FALSE(filled.isNull());
        EXPECT_GT(qAlpha(filled.pixel(c.inside)), 200) << PelloraIcons::rawValue(c.filled).toStdString();
        if (c.outline != c.filled) {
            const QImage outline = PelloraIcons::image(c.outline, 48);
            EXPECT_LT(qAlpha(outline.pixel(c.inside)), 50) << PelloraIcons::rawValue(c.outline).toStdString();
            EXPECT_GT(opaquePixels(filled), opaquePixels(outline));
        }
    }
}

TEST_F(FixesFixture, ChoiceChipTitleShrinksToSeventyPercentThenIsCut)
{
    PelloraChoiceChip chip(theme, QStringLiteral("A very long choice title indeed"));
    ui::test::showWindow(&chip, QSize(120, 44));
    chip.layoutIfNeeded();
    chip.titleLabel()->layoutIfNeeded();
    ui::test::drainEvents();
    EXPECT_DOUBLE_EQ(chip.titleLabel()->fitScale(), 0.7);
    PelloraChoiceChip roomy(theme, QStringLiteral("Long title"));
    ui::test::showWindow(&roomy, QSize(300, 44));
    ui::test::drainEvents();
    EXPECT_EQ(roomy.titleLabel()->fitScale(), 1);
    PelloraChoiceChip tight(theme, QStringLiteral("Slightly long"));
    const double natural = tight.titleLabel()->sizeThatFits(QSizeF(-1, -1)).width();
    ui::test::showWindow(&tight, QSize(int(natural * 0.85) + 16, 44));
    ui::test::drainEvents();
    EXPECT_GT(tight.titleLabel()->fitScale(), 0.7);
    EXPECT_LT(tight.titleLabel()->fitScale(), 1);
}

TEST_F(FixesFixture, ScrubberKnobOverhangsInItsParentWithItsShadow)
{
    ui::View screen;
    auto* scrubber = new PelloraScrubber(theme);
    scrubber->setParent(&screen);
    ui::test::showWindow(&screen, QSize(300, 100));
    ui::setFrame(scrubber, QRectF(20, 40, 200, 22));
    scrubber->setShown(0);
    ui::test::drainEvents();
    ui::View* knob = scrubber->knob();
    ASSERT_EQ(knob->parentWidget(), &screen);
    // Half the knob lies left of the track's start, outside the scrubber.
    EXPECT_EQ(ui::frame(knob), QRectF(14, 45, 12, 12));
    EXPECT_EQ(knob->layerShadow().radius, 1.5);
    EXPECT_EQ(knob->layerShadow().offset, QPointF(0, 1));
    scrubber->setShown(1);
    EXPECT_EQ(ui::frame(knob).left(), 214);
    scrubber->hide();
    EXPECT_FALSE(knob->isVisible());
    delete scrubber;
    EXPECT_TRUE(screen.findChildren<ui::View*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

TEST(ChipBarTest, LeavesRoomForChipShadows)
{
    PelloraChipBar bar;
    auto* chip = new PelloraChip(ComponentTheme(PelloraPalette::provider(AppTheme::light)), QStringLiteral("All"),
                                 std::nullopt, PelloraChip::Style::filter, [] {});
    bar.setChips({chip});
    const int chipHeight = chip->sizeHint().height();
    EXPECT_EQ(bar.sizeHint().height(), chipHeight + 22);
    ui::test::showWindow(&bar, bar.sizeHint());
    bar.layoutIfNeeded();
    EXPECT_EQ(ui::frame(chip).top(), 6);
}

} // namespace
