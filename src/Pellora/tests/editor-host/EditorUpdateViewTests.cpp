// The update-required view: the mark's strokes scale with it, the buttons stay at the
// bottom with the heading centred above, the theme recolours it, and its taps report.
#include "Pellora/editor-host/EditorUpdateView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace ui::test;
using YDDesignSystem::AppTheme;

namespace {

// Members are built in declaration order and destroyed in reverse. The provider must come before
// the theme that takes it, and the view comes last because its callbacks write to the counters
// through this.
struct UpdateViewFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraUI::PelloraPalette::provider(AppTheme::dark);
    YDDesignSystem::ComponentTheme theme{provider};
    int updates = 0;
    int backs = 0;
    EditorUpdateView view{theme, [this] { ++updates; }, [this] { ++backs; }};

    // The message is filled in before showing because the centring test measures from its bottom
    // edge. Layout is requested and the events drained before returning, so tests can read
    // geometry straight after this call.
    void show(QSize size = QSize(600, 500))
    {
        view.message()->setText(QStringLiteral("This edit was saved with a newer version of Tovo AI."));
        showWindow(&view, size);
        view.setNeedsLayout();
        drainEvents();
    }
};

} // namespace

TEST(UpdateMark, StrokesScaleWithTheMark)
{
    for (const double side : {34.0, 68.0}) {
        UpdateMark mark;
        mark.resize(QSize(int(side), int(side)));
        // Stroke width is 1.2 units on a 24-unit grid, so a side of 34 gives 1.7 and a side of 68
        // gives 3.4.
        EXPECT_NEAR(mark.lineWidth(), side * 1.2 / 24, 1e-9);
        const QRectF box = mark.strokePath().boundingRect();
        // Bar at 3.5 units, arrow foot at 20 units, from 5 to 19 units across.
        EXPECT_NEAR(box.top(), 3.5 * side / 24, 1e-9);
        EXPECT_NEAR(box.bottom(), 20 * side / 24, 1e-9);
        EXPECT_NEAR(box.left(), 5 * side / 24, 1e-9);
        EXPECT_NEAR(box.right(), 19 * side / 24, 1e-9);
    }
    // Checks the width against a literal as well, so a mistake shared by the formula above and the
    // mark would still show.
    UpdateMark mark;
    mark.resize(34, 34);
    EXPECT_NEAR(mark.lineWidth(), 1.7, 1e-9);
}

TEST_F(UpdateViewFixture, WithoutTheUpdateButtonBackStaysAtTheBottomUnderTheCentredHeading)
{
    show();
    const QRect withBoth = view.backButton()->geometry();
    // QRect::bottom() is top + height - 1, so adding 1 gives the real lower edge. The update
    // button ends 8 px above the back button, which itself ends 8 px above the view's bottom.
    EXPECT_EQ(view.updateButton()->geometry().bottom() + 1 + 8, withBoth.top());
    EXPECT_EQ(withBoth.bottom() + 1, view.height() - 8);
    EXPECT_EQ(withBoth.left(), 16);

    view.updateButton()->setVisible(false);
    view.setNeedsLayout();
    drainEvents();
    const QRect back = view.backButton()->geometry();
    // Hiding the update button must not move or resize the back button; only the space above it
    // grows.
    EXPECT_EQ(back, withBoth);
    // The heading block is centred between the top and the buttons.
    const double above = view.wash()->geometry().top();
    const double below = back.top() - (view.message()->geometry().bottom() + 1);
    // The gap below runs from the message to the back button, now the topmost visible one. The
    // tolerance allows for whole-pixel placement: 101 spare pixels can only split into 50 and 51.
    EXPECT_NEAR(above, below, 1.5);
    EXPECT_EQ(view.wash()->geometry().size(), QSize(72, 72));
    // Centred in its 72 px backing: (72 - 34) / 2 = 19 on both axes.
    EXPECT_EQ(view.mark()->geometry(), QRect(19, 19, 34, 34));
    EXPECT_EQ(view.title()->text(), QStringLiteral("Update to open this edit"));
    EXPECT_EQ(view.updateButton()->objectName(), QStringLiteral("editor.update"));
    EXPECT_EQ(view.backButton()->objectName(), QStringLiteral("editor.updateBack"));
}

TEST_F(UpdateViewFixture, TheButtonsReportTheirTaps)
{
    show();
    tap(view.updateButton(), QPointF(view.updateButton()->rect().center()));
    tap(view.backButton(), QPointF(view.backButton()->rect().center()));
    drainEvents();
    // Exactly one each, so neither tap is reported twice or reaches the other button's callback.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(backs, 1);
}

TEST_F(UpdateViewFixture, AThemeChangeRecoloursTheBackingAndTheArrow)
{
    show();
    provider->setTheme(AppTheme::light);
    drainEvents();
    // The expected colours come from a separate light provider, so they don't depend on the
    // fixture's provider having switched.
    const auto light = PelloraUI::PelloraPalette::provider(AppTheme::light)->state().colors;
    EXPECT_EQ(view.mark()->tintColor(), PelloraUI::PelloraColors::tint(light));
    EXPECT_EQ(view.wash()->backgroundColor(), light.accentMuted);
}
