#include "platform/ui/controls/Pill.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A label with a known size: the pill adds its insets to whatever its content measures.
struct SizedContent : ui::View {
    QSizeF natural;
    QSizeF offered{-2, -2};
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // The overridden method is const, yet the offer has to be recorded; the cast is valid
        // because the tests create these objects non-const.
        const_cast<SizedContent*>(this)->offered = size;
        // A positive width counts as a limit and doubles the height, as if wrapped: 200 by 12
        // offered 100 becomes 100 by 24. Zero or negative means no limit.
        return size.width() > 0 ? QSizeF(std::min(natural.width(), size.width()), natural.height() * 2) : natural;
    }
};

TEST(PillTest, ItsSizeIsTheContentRoundedUpPlusTheInsetsAndItsCornersFollowTheStyle)
{
    ui::PillStyle capsule;
    capsule.insets = {3, 9, 3, 9};
    ui::PillStyle capped = capsule;
    capped.insets = {8, 14, 8, 14};
    capped.mostRadius = 18;
    ui::PillStyle fixed;
    fixed.insets = {3, 7, 3, 7};
    fixed.capsule = false;
    fixed.cornerRadius = 6;
    fixed.continuousCorners = true;
    // Content of 30.2 by 13.5 rounds up to 31 by 14, and insets of 18 and 6 make 49 by 20. A
    // capsule's radius is half its height up to mostRadius: 56 high would give 28 but is held to
    // 18, while 26 high gives 13. The fixed case gets a frame taller than its size to show that
    // its radius stays 6.
    const struct {
        const char* name;
        ui::PillStyle style;
        QSizeF content;
        QSizeF frame;
        QSizeF size;
        double radius;
    } cases[] = {
        {"a capsule", capsule, {30.2, 13.5}, {49, 20}, {49, 20}, 10},
        {"a capsule taller than its most radius", capped, {100, 40}, {128, 56}, {128, 56}, 18},
        {"a short capped capsule", capped, {20, 10}, {48, 26}, {48, 26}, 13},
        {"a fixed radius", fixed, {40, 14}, {54, 40}, {54, 20}, 6},
    };
    for (const auto& c : cases) {
        ui::View window;
        auto* pill = new ui::Pill(c.style, &window);
        auto* content = new SizedContent;
        content->natural = c.content;
        pill->setContent(content);
        EXPECT_EQ(content->parentWidget(), pill) << c.name;
        EXPECT_EQ(pill->sizeThatFits(QSizeF(-1, -1)), c.size) << c.name;
        ui::setFrame(pill, QRectF(QPointF(), c.frame));
        ui::test::showWindow(&window, QSize(200, 100));
        pill->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(pill->cornerRadius(), c.radius) << c.name;
        EXPECT_EQ(pill->continuousCorners(), c.style.continuousCorners) << c.name;
        const ui::EdgeInsets& in = c.style.insets;
        EXPECT_EQ(QRectF(content->geometry()),
                  QRectF(in.left, in.top, c.frame.width() - in.left - in.right, c.frame.height() - in.top - in.bottom))
            << c.name << ": the content sits inside the insets";
    }
}

TEST(PillTest, ItWrapsToTheOfferedWidthOnlyWhenItsStyleSays)
{
    for (bool fits : {false, true}) {
        ui::PillStyle style;
        style.insets = {8, 14, 8, 14};
        style.fitsOfferedWidth = fits;
        ui::Pill pill(style);
        auto* content = new SizedContent;
        content->natural = {200, 12};
        pill.setContent(content);
        const QSizeF size = pill.sizeThatFits(QSizeF(128, 300));
        // The insets take 28 across and 16 down. When fitting, 128 leaves 100 for the content,
        // whose doubled height of 24 gives 40; otherwise the natural 200 by 12 gives 228 by 28.
        if (fits) {
            EXPECT_DOUBLE_EQ(content->offered.width(), 100) << "the offered width less the insets";
            EXPECT_EQ(size, QSizeF(128, 40));
        } else {
            EXPECT_LT(content->offered.width(), 0);
            EXPECT_EQ(size, QSizeF(228, 28));
        }
    }
    // Changed insets take effect.
    ui::Pill pill({});
    auto* content = new SizedContent;
    content->natural = {10, 10};
    pill.setContent(content);
    pill.setInsets({1, 2, 3, 4});
    // A default QSizeF is invalid, with both sides -1, so nothing limits the content. The second
    // and fourth insets add 6 to the width, the first and third add 4 to the height.
    EXPECT_EQ(pill.sizeThatFits({}), QSizeF(16, 14));
    EXPECT_EQ(pill.style().insets, (ui::EdgeInsets{1, 2, 3, 4}));
}

} // namespace
