#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

namespace {

using namespace YDDesignSystem;

TEST(MetricsTest, SharedSetsHoldTheirValues)
{
    EXPECT_EQ(spacing().borderHalf, 0.5);
    EXPECT_EQ(spacing().double_, 32);
    EXPECT_EQ(radius().control, 14);
    EXPECT_EQ(radius().controlCompact, 12);
    EXPECT_EQ(controlHeight().minimumTapTarget, 44);
    EXPECT_EQ(&spacing(), &spacing());
}

TEST(MetricsTest, LayerShadowTakesTheColoursAlphaAsItsOpacity)
{
    ui::View view;
    applyShadow(view, ShadowLayer{ui::Color::rgba(0, 0, 0, 0.06), 16, 0, 6}, ui::TraitCollection{});
    ui::Shadow shadow = view.layerShadow();
    EXPECT_NEAR(shadow.opacity, 0.06, 1e-3);
    EXPECT_EQ(shadow.color.alpha(), 255);
    EXPECT_EQ(shadow.radius, 16);
    EXPECT_EQ(shadow.offset, QPointF(0, 6));

    // No shadow: only the opacity goes.
    applyShadow(view, std::nullopt, ui::TraitCollection{});
    shadow = view.layerShadow();
    EXPECT_EQ(shadow.opacity, 0);
    EXPECT_EQ(shadow.radius, 16);
    EXPECT_EQ(shadow.offset, QPointF(0, 6));
}

TEST(MetricsTest, DynamicShadowColoursResolveForTheGivenTraits)
{
    ui::View view;
    ui::TraitCollection dark;
    dark.userInterfaceStyle = ui::UserInterfaceStyle::dark;
    applyShadow(view, ShadowLayer{ui::lightDark(QColor(0, 0, 0, 51), QColor(255, 255, 255, 102)), 3, 0, 2}, dark);
    EXPECT_EQ(view.layerShadow().color, QColor(Qt::white));
    EXPECT_NEAR(view.layerShadow().opacity, 0.4, 1e-2);
}

TEST(MetricsTest, ElevationsDrawOneOrTwoShadows)
{
    ui::View view;
    elevation(view, Elevation::raised());
    ASSERT_EQ(view.shadows().size(), 2u);
    EXPECT_EQ(view.shadows()[0].radius, 3);  // contact, inside
    EXPECT_EQ(view.shadows()[1].radius, 20); // ambient, outside
    elevation(view, Elevation::overlay());
    ASSERT_EQ(view.shadows().size(), 1u);
    EXPECT_NEAR(view.shadows()[0].opacity, 0.18, 1e-3);
    EXPECT_EQ(view.shadows()[0].offset, QPointF(0, 10));
    EXPECT_EQ(Elevation::raisedPressed().contact, Elevation::raised().contact);
    EXPECT_EQ(PressMotion::primary().scale, 0.97);
    EXPECT_EQ(PressMotion::surface().animation.duration, 0.12);
}

} // namespace
