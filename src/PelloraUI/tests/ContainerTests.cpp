/*
 * Google tests build widgets from one light theme and check the frames, colours, paths and
 * callbacks they expose. A typical test creates a view, gives it a size through a test window,
 * changes it and then reads its state. Where a change takes effect later, as with a new theme or
 * text size, the events are drained before the checks. Expected colours are read from the same
 * provider as the widgets use, so they follow the palette, while the geometry is spelled out in
 * numbers.
 */
#include "PelloraUI/cells/PelloraTakeTile.h"
#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/earnings/PelloraStatsView.h"
#include "PelloraUI/intro/PelloraPhoneView.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/presentation/PelloraDesktopToolbar.h"
#include "PelloraUI/presentation/PelloraFooterBar.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

// Google Test builds a new fixture for each test. The provider must stay declared before the
// theme, because members are initialised in declaration order and the theme is made from it.
struct ContainerFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};
};

// A content view of a fixed height.
struct Block : ui::View {
    // Tests may change the height before the block is measured, as the footer test does with 50.
    double h = 40;
    // The offered width is passed through and the offered height ignored, so whatever a container
    // adds around the block shows up directly in the container's own height.
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), h); }
};

// Radius and offset are checked for each style, even where the shadow doesn't show, so a change to
// the geometry of an invisible shadow also fails here.
TEST_F(ContainerFixture, CardStylesPickBackgroundAndShadow)
{
    struct Case {
        PelloraCardView::Style style;
        ui::Color background;
        double radius;
        QPointF offset;
        bool shadowShows;
    };
    const ColorTokens& colors = provider->colors();
    const ui::TraitCollection traits = ui::traitCollection(nullptr);
    // Whether the floating shadow shows depends on the palette, so the expectation is worked out
    // from the token's alpha and doesn't assume a visible shadow.
    const double floatingAlpha = PelloraColors::floatingShadow(colors).qColor(traits).alphaF();
    const std::vector<Case> cases{
        {PelloraCardView::Style::plain, colors.surfaceBg, 10, QPointF(0, 5), false}, // the card shadow is clear here
        {PelloraCardView::Style::warning, colors.destructiveMuted, 3, QPointF(0, -3), false},
        {PelloraCardView::Style::floating, colors.surfaceBg, 14, QPointF(0, 10), floatingAlpha > 0},
        {PelloraCardView::Style::sky, ui::Color::clear(), 11, QPointF(0, 8), false},
    };
    for (const Case& c : cases) {
        PelloraCardView card(theme, c.style, new Block, PelloraCardView::standardInsets());
        // Both sides are resolved with the same traits, so actual colours are compared and not the
        // tokens they came from.
        EXPECT_EQ(card.backgroundColor().qColor(traits), c.background.qColor(traits)) << int(c.style);
        EXPECT_EQ(card.layerShadow().radius, c.radius) << int(c.style);
        EXPECT_EQ(card.layerShadow().offset, c.offset) << int(c.style);
        // The opacity is tested only for being above zero; its exact strength is left open.
        EXPECT_EQ(card.layerShadow().opacity > 0, c.shadowShows) << int(c.style);
        EXPECT_EQ(card.sky() != nullptr, c.style == PelloraCardView::Style::sky);
    }
}

TEST_F(ContainerFixture, CardInsetsItsContentAndSizesFromIt)
{
    auto* content = new Block;
    PelloraCardView card(theme, PelloraCardView::Style::plain, content, PelloraCardView::standardInsets());
    // The standard insets are 16 on each side: 40 of content plus 16 above and 16 below gives 72.
    // The width comes back as it was offered.
    EXPECT_EQ(card.sizeThatFits(QSizeF(300, -1)), QSizeF(300, 72));
    ui::test::showWindow(&card, QSize(300, 72));
    // The content gets what the insets leave: 300 - 32 = 268 wide and 72 - 32 = 40 high, starting
    // at (16, 16).
    EXPECT_EQ(ui::frame(content), QRectF(16, 16, 268, 40));
    // With zero insets nothing is added, so the height is the block's own 40.
    PelloraCardView flush(theme, PelloraCardView::Style::plain, new Block, ui::EdgeInsets{});
    EXPECT_EQ(flush.sizeThatFits(QSizeF(300, -1)).height(), 40);
}

TEST_F(ContainerFixture, SkyCardMovesItsGlowBetweenBackdrops)
{
    PelloraCardView card(theme, PelloraCardView::Style::sky, new Block, PelloraCardView::standardInsets());
    card.resize(300, 150);
    ui::test::showWindow(&card, QSize(300, 150));
    // The pointer is kept to tell an unchanged backdrop from a rebuilt one when the same finish is
    // set again.
    ui::View* first = card.sky();
    ASSERT_NE(dynamic_cast<PelloraGradientView*>(first), nullptr);
    // The glow's circle: 170 across from (w - 120, h - 110).
    EXPECT_EQ(card.glowPath().boundingRect(), QRectF(180, 40, 170, 170));
    card.setFinish(PelloraFinish::flat); // the same value: nothing rebuilt
    EXPECT_EQ(card.sky(), first);
    // A different finish swaps the backdrop for another view class. The glow goes with the
    // gradient, so its path must become empty here and return with the flat finish.
    card.setFinish(PelloraFinish::anodized);
    EXPECT_NE(dynamic_cast<PelloraAnodizedView*>(card.sky()), nullptr);
    EXPECT_TRUE(card.glowPath().isEmpty());
    card.setFinish(PelloraFinish::flat);
    ui::test::drainEvents();
    EXPECT_NE(dynamic_cast<PelloraGradientView*>(card.sky()), nullptr);
    EXPECT_EQ(card.glowPath().boundingRect(), QRectF(180, 40, 170, 170));
    // A small card still draws its circle; only the part inside shows.
    PelloraCardView small(theme, PelloraCardView::Style::sky, new Block, ui::EdgeInsets{});
    ui::test::showWindow(&small, QSize(80, 60));
    // The same formula goes negative on a card of 80 by 60: 80 - 120 = -40 and 60 - 110 = -50. The
    // origin isn't clamped to the card.
    EXPECT_EQ(small.glowPath().boundingRect().topLeft(), QPointF(-40, -50));
}

// Sets the title alone and leaves the other fields at their defaults; tests that need a trailing
// item or an action add it to the returned row.
PelloraRow row(const QString& title)
{
    PelloraRow made;
    made.title = title;
    return made;
}

// Row views are compared by pointer: equal lists mean the widgets were reused, different ones that
// the group was rebuilt. Reuse depends on the row count and the lead, not on what the rows say.
TEST_F(ContainerFixture, GroupReusesRowViewsWhileItsShapeHolds)
{
    PelloraGroupView group(theme, {});
    EXPECT_TRUE(group.stack()->arrangedSubviews().empty());
    group.setRows({row("A")});
    // Hairlines lie only between neighbours, so one row has none and three rows have two.
    EXPECT_EQ(group.hairlines().size(), 0u);
    group.setRows({row("A"), row("B"), row("C")});
    EXPECT_EQ(group.hairlines().size(), 2u);
    // This is a copy of the list, so it still holds the earlier pointers after later calls to
    // setRows and can be compared with the new list.
    const auto views = group.rowViews();
    group.setRows({row("X"), row("Y"), row("Z")});
    EXPECT_EQ(group.rowViews(), views);
    // The kept widget must also show the new data, since equal pointers alone would pass if the
    // update were skipped.
    EXPECT_EQ(views[1]->row().title, QStringLiteral("Y"));

    // A lead rebuilds: lead, hairline, row, hairline, row...
    auto* lead = new ui::View;
    group.setRows({row("1"), row("2"), row("3")}, lead);
    EXPECT_NE(group.rowViews(), views);
    // The lead counts as one more item in the stack: four items have three hairlines between them.
    EXPECT_EQ(group.hairlines().size(), 3u);
    EXPECT_EQ(group.stack()->arrangedSubviews().front(), lead);
    // The same lead and count keep the views; setRows without a lead keeps the lead.
    const auto withLead = group.rowViews();
    // Leaving out the second argument differs from passing nullptr: the first keeps the present
    // lead, the second removes it.
    group.setRows({row("4"), row("5"), row("6")});
    EXPECT_EQ(group.rowViews(), withLead);
    EXPECT_EQ(group.lead(), lead);
    // Dropping the lead rebuilds and takes the lead out of the group.
    group.setRows({row("4"), row("5"), row("6")}, nullptr);
    EXPECT_EQ(group.lead(), nullptr);
    EXPECT_EQ(group.hairlines().size(), 2u);
    const auto& arranged = group.stack()->arrangedSubviews();
    // The lead is looked for in the stack's list as well as through its parent, because a view may
    // leave one and stay in the other.
    EXPECT_EQ(std::find(arranged.begin(), arranged.end(), lead), arranged.end());
    EXPECT_EQ(lead->parentWidget(), nullptr); // handed back, not destroyed
    // With no parent left, no widget will delete the lead, so the test has to.
    delete lead;
}

// Rows reached by Tab in a group, which clips them to its rounded corners: the ring of
// the first row turns the group's top corners and that of the last its bottom ones, where
// a square ring was cut off; where rows meet each other it stays square. Sampled on the
// ring's corner arc (45 degrees in) and at its square corners, against the unfocused group.
TEST_F(ContainerFixture, AFocusedRowsRingTurnsTheGroupsRoundedCorners)
{
    ui::View window;
    window.setBackgroundColor(QColor(Qt::white));
    auto chevron = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron);
    // The group is made on the heap because the window becomes its parent and deletes it. The
    // three rows have a do-nothing action each and differ only in their titles.
    auto* group = new PelloraGroupView(theme, {PelloraRow::titleTrailing(QStringLiteral("First"), chevron, [] {}),
                                               PelloraRow::titleTrailing(QStringLiteral("Middle"), chevron, [] {}),
                                               PelloraRow::titleTrailing(QStringLiteral("Last"), chevron, [] {})});
    group->setParent(&window);
    ui::setFrame(group, QRectF(20, 20, 300, group->sizeThatFits(QSizeF(300, -1)).height()));
    // The group is 300 wide at x = 20, so a window of 340 leaves 20 on both sides; the extra 40 in
    // height does the same above and below.
    ui::test::showWindow(&window, QSize(340, int(group->height()) + 40));
    window.activateWindow();
    // Keyboard focus needs an active window, and activation may arrive later, so the test waits
    // for it before it sends Tab.
    ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
    // Activation may have focused the first row already; the walk starts from none.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // This image is the baseline for each comparison below, so it must be taken after the focus is
    // cleared. A ring already in it would hide the change on the first row.
    const QImage unfocused = ui::test::render(&window);
    const auto rows = group->rowViews();
    ASSERT_EQ(rows.size(), 3u);

    // Where the ring's line runs, 1.25 inside the row, its corners turned with radius r.
    auto changedAt = [&](const QImage& now, QPointF at) {
        const QColor before = unfocused.pixelColor(at.toPoint());
        const QColor after = now.pixelColor(at.toPoint());
        return std::abs(before.red() - after.red()) + std::abs(before.green() - after.green()) +
                   std::abs(before.blue() - after.blue()) > 60;
    };
    // On a corner of radius r, the point at 45 degrees lies r × (1 - 0.7071) in from both edges,
    // about 2.93 for a radius of 10. The ring's own radius is the group's less the inset, as its
    // line runs inside the edge.
    auto arc = [](QRectF r, bool top, bool left) {
        const double inset = 1.25, radius = PelloraGroupView::cornerRadius - inset, diagonal = radius * (1 - M_SQRT1_2);
        const double x = left ? r.left() + inset + diagonal : r.right() - inset - diagonal;
        const double y = top ? r.top() + inset + diagonal : r.bottom() - inset - diagonal;
        return QPointF(x, y);
    };
    // A point 1.5 in from both edges lies on the line of a square ring. A ring with rounded
    // corners passes further in, so the two samplers tell the shapes apart.
    auto square = [](QRectF r, bool top, bool left) {
        return QPointF(left ? r.left() + 1.5 : r.right() - 1.5, top ? r.top() + 1.5 : r.bottom() - 1.5);
    };
    struct Case {
        std::size_t row;
        bool roundTop, roundBottom;
    };
    // The order matters: each pass sends one Tab and expects the focus on the next row, so the
    // cases must follow the rows from first to last.
    for (const Case c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, true}}) {
        SCOPED_TRACE(c.row);
        ui::test::typeKey(&window, Qt::Key_Tab);
        ASSERT_TRUE(rows[c.row]->hasFocus());
        const QImage now = ui::test::render(&window);
        // The images show the whole window, so the row's rectangle is mapped into window
        // coordinates before it is sampled.
        const QRectF r(rows[c.row]->mapTo(&window, QPoint(0, 0)), rows[c.row]->size());
        for (const bool left : {true, false}) {
            EXPECT_TRUE(changedAt(now, c.roundTop ? arc(r, true, left) : square(r, true, left))) << "top, left " << left;
            EXPECT_TRUE(changedAt(now, c.roundBottom ? arc(r, false, left) : square(r, false, left)))
                << "bottom, left " << left;
        }
    }
}

// One view is given two rows in turn, to show what triggering it does for each and that nothing of
// the first row stays behind.
TEST_F(ContainerFixture, RowViewTriggersItsToggleOrAction)
{
    PelloraRowView view(theme);
    std::vector<bool> toggled;
    int ran = 0;
    PelloraRow toggle = row("Captions");
    toggle.subtitle = QStringLiteral("On every export");
    toggle.status = PelloraRow::Status{QStringLiteral("Synced")};
    toggle.trailing.kind = PelloraRow::Trailing::Kind::toggle;
    toggle.trailing.changed = [&](bool on) { toggled.push_back(on); };
    // The row carries a toggle and an action at once. Triggering it must flip the switch and leave
    // the action alone, which is why the counter stays at 0.
    toggle.action = [&] { ++ran; };
    toggle.isDimmed = true;
    view.apply(toggle);
    view.sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(toggled, std::vector<bool>{true});
    EXPECT_EQ(ran, 0);
    EXPECT_DOUBLE_EQ(view.content()->alpha(), 0.4);
    // A toggle row speaks for its switch: on reads "1".
    EXPECT_EQ(view.accessibilityValue(), QStringLiteral("1"));
    PelloraRow plain = row("Account");
    plain.action = [&] { ++ran; };
    plain.trailing.kind = PelloraRow::Trailing::Kind::chipAction;
    bool chipped = false;
    plain.trailing.action = PelloraAction{QStringLiteral("Upgrade"), [&] { chipped = true; }};
    // Applying an undimmed row to the same view has to bring the alpha back from 0.4 to 1.
    view.apply(plain);
    view.sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(ran, 1);
    EXPECT_DOUBLE_EQ(view.content()->alpha(), 1);
    ASSERT_EQ(view.accessibilityCustomActions().size(), 1u);
    // Triggering the row runs its own action and not the chip's, so the chip is offered to
    // assistive technology as a separate custom action.
    EXPECT_EQ(view.accessibilityCustomActions()[0].name, QStringLiteral("Upgrade"));
    view.accessibilityCustomActions()[0].handler();
    EXPECT_TRUE(chipped);
}

TEST_F(ContainerFixture, GroupRecoloursHairlinesAndFollowsItsSizeWithTheShadow)
{
    PelloraGroupView group(theme, {row("A"), row("B")});
    ui::test::showWindow(&group, QSize(320, 120));
    group.layoutIfNeeded();
    EXPECT_EQ(group.shadowPath().boundingRect(), QRectF(0, 0, 320, 120));
    // The theme changes after the group is built and shown, so the colours below come from an
    // update and not from construction. The expected ones are read after the change as well.
    provider->setTheme(AppTheme::dark);
    ui::test::drainEvents();
    const ui::TraitCollection traits = ui::traitCollection(&group);
    EXPECT_EQ(group.hairlines()[0]->backgroundColor().qColor(traits), provider->colors().border.qColor(traits));
    EXPECT_EQ(group.backgroundColor().qColor(traits), provider->colors().surfaceBg.qColor(traits));
}

TEST_F(ContainerFixture, StatsColumnsAndHairlines)
{
    PelloraStatsView stats(theme);
    stats.setStats({});
    EXPECT_TRUE(stats.columns().empty());
    stats.setStats({{"$1,204", "Earned"}, {"38", "Videos"}, {"12", "Payouts"}});
    ui::test::showWindow(&stats, QSize(300, 80));
    stats.layoutIfNeeded();
    const auto& columns = stats.columns();
    ASSERT_EQ(columns.size(), 3u);
    // Three columns share 300 equally, so the middle one starts at 100 and takes the full height
    // of 80.
    EXPECT_EQ(ui::frame(columns[1]), QRectF(100, 0, 100, 80));
    EXPECT_FALSE(columns[0]->showsHairline());
    EXPECT_TRUE(columns[2]->showsHairline());
    // The line stands at the column's left edge and stops 16 short of top and bottom: 80 - 32 =
    // 48.
    EXPECT_EQ(columns[1]->hairlineFrame(), QRectF(0, 16, 1, 48));
    EXPECT_EQ(columns[1]->accessibilityLabel(), QStringLiteral("38 Videos"));
    EXPECT_EQ(columns[1]->hairlineColor(), provider->colors().border.qColor(ui::traitCollection(&stats)));
    // The thickness is one device pixel, 1 / scale, but at most 1: a scale of 2 gives 0.5, while
    // 0.5 gives 1 and not 2.
    for (const auto& [scale, thickness] : std::vector<std::pair<double, double>>{{1, 1}, {2, 0.5}, {3, 1.0 / 3}, {0.5, 1}})
        EXPECT_DOUBLE_EQ(PelloraStatsView::hairlineThickness(scale), thickness) << scale;

    // At accessibility sizes the stats stack, hairlines along their tops.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    ui::test::drainEvents();
    stats.layoutIfNeeded();
    EXPECT_EQ(stats.axis(), PelloraStatsView::Axis::vertical);
    EXPECT_EQ(columns[1]->hairlineAxis(), PelloraStatsView::Axis::horizontal);
    EXPECT_EQ(ui::frame(columns[1]).left(), 0);
    // Going back to the large size checks the return to columns and also undoes the settings
    // change.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
    ui::test::drainEvents();
    EXPECT_EQ(stats.axis(), PelloraStatsView::Axis::horizontal);
}

// Views that swap or add their pieces and ask for a layout, changed while a paint is due:
// the first paint is the laid-out view (before, the new stats, controls and length were
// painted piled at their parent's corner for a frame).
TEST_F(ContainerFixture, NewPiecesArePaintedLaidOut)
{
    ui::View window;
    window.setBackgroundColor(QColor(Qt::white));
    auto* stats = new PelloraStatsView(theme);
    stats->setParent(&window);
    // One stat now and three later means the first change below has to add columns to a view
    // already on screen.
    stats->setStats({{"$1,204", "Earned"}});
    ui::setFrame(stats, QRectF(0, 0, 360, 80));
    auto* toolbar = new PelloraDesktopToolbar(theme);
    toolbar->setParent(&window);
    toolbar->setTitle(QStringLiteral("Your videos"));
    ui::setFrame(toolbar, QRectF(0, 90, 360, 52));
    auto* tile = new PelloraTakeTile(theme);
    tile->setParent(&window);
    ui::setFrame(tile, QRectF(0, 150, 120, 160));
    ui::test::showWindow(&window, QSize(360, 320));
    // Makes a new button at each call, since the toolbar is handed pointers to its controls.
    const auto button = [this](PelloraSymbol symbol, const char* name) {
        return new PelloraIconButton(theme, PelloraIconButton::Style::round, symbol, QString::fromLatin1(name), {});
    };
    // The changes run in this order on the same window, each starting from the state the one
    // before has left.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"stats", [&] { stats->setStats({{"$1,204", "Earned"}, {"38", "Videos"}, {"12", "Payouts"}}); }},
        {"toolbar controls", [&] { toolbar->setControls({button(PelloraSymbol::add, "Add"), button(PelloraSymbol::search, "Find")}); }},
        {"toolbar title", [&] { toolbar->setTitle(QStringLiteral("Trip to the lake")); }},
        {"tile length", [&] { tile->setLength(QStringLiteral("1:05")); }},
    };
    for (const auto& [name, change] : changes) {
        // The helper runs the change and returns the area where the first paint and the settled
        // view differ; an empty rectangle means they match.
        const QRect differs = ui::test::firstPaintDiffers(&window, change);
        EXPECT_TRUE(differs.isEmpty()) << name << ": the first paint differs from the laid-out view over "
                                       << differs.width() << "x" << differs.height() << " at " << differs.x() << ","
                                       << differs.y();
    }
}

TEST_F(ContainerFixture, StatsFigureShrinksToFitButNotBelowSixtyPercent)
{
    PelloraStatsView stats(theme);
    stats.setStats({{"$12,345,678.90", "Earned"}, {"1", "Videos"}});
    // Two stats in 160 leave 80 for each column, too little for the long figure at full size. The
    // single digit beside it keeps a scale of 1, so each figure is scaled by itself.
    ui::test::showWindow(&stats, QSize(160, 80));
    stats.layoutIfNeeded();
    ui::test::drainEvents();
    const double scale = stats.columns()[0]->figure()->fitScale();
    EXPECT_LT(scale, 1);
    EXPECT_GE(scale, 0.6);
    EXPECT_EQ(stats.columns()[1]->figure()->fitScale(), 1);
}

TEST_F(ContainerFixture, FooterBarKeepsItsActionsClearOfTheBottom)
{
    ui::View screen;
    auto* actions = new Block;
    actions->h = 50;
    auto* footer = new PelloraFooterBar(theme, actions);
    footer->setParent(&screen);
    // In its superview: 12 above, 40 below.
    EXPECT_EQ(footer->sizeThatFits(QSizeF(375, -1)).height(), 12 + 50 + 40);
    footer->setBottomSafeAreaInset(34);
    // The space below is the larger of 40 and the inset plus 8: 34 + 8 = 42 wins here, while
    // without an inset 40 does.
    EXPECT_EQ(footer->sizeThatFits(QSizeF(375, -1)).height(), 12 + 50 + 42);
    // A readable column: 560 at most, 20 inside it.
    EXPECT_EQ(footer->contentFrame(800), QRectF(140, 12, 520, 50));
    EXPECT_EQ(footer->contentFrame(375), QRectF(20, 12, 335, 50));
    PelloraFooterBar alone(theme, new Block);
    // Without a superview and a safe area the 8 points above the safe area's edge win
    // over the 4-point preference.
    EXPECT_EQ(alone.sizeThatFits(QSizeF(375, -1)).height(), 12 + 40 + 8);
}

TEST_F(ContainerFixture, PhoneScalesEveryMeasureWithItsWidth)
{
    PelloraPhoneView phone(theme, PelloraPhoneView::StatusBar::dark);
    EXPECT_EQ(phone.screen()->size(), QSize(402, 874));
    // At 426 wide the scale is 1: the 402 of the screen plus 12 on each side. Half that width
    // halves the measures, so the corner radius goes from 74 to 37 and the left margin from 12 to
    // 6.
    for (const double width : {426.0, 213.0}) {
        ui::test::showWindow(&phone, QSize(int(width), phone.heightForWidth(int(width))));
        const double a = width / 426;
        EXPECT_DOUBLE_EQ(phone.scale(), a);
        EXPECT_DOUBLE_EQ(phone.cornerRadius(), 74 * a);
        EXPECT_NEAR(phone.screenHostFrame().left(), 12 * a, 1e-9);
    }
    // With no width the scale must come out as plain 0.
    phone.resize(0, 0);
    ui::test::drainEvents();
    EXPECT_EQ(phone.scale(), 0);
    EXPECT_FALSE(phone.isUserInteractionEnabled());
    EXPECT_TRUE(phone.accessibilityElementsHidden());
}

TEST_F(ContainerFixture, PhoneStatusBarColours)
{
    PelloraPhoneView phone(theme, PelloraPhoneView::StatusBar::dark);
    const ui::TraitCollection traits = ui::traitCollection(&phone);
    EXPECT_EQ(phone.statusBarColor(), provider->colors().textPrimary.qColor(traits));
    // The new colour is read straight after the call, with no events drained between.
    phone.setStatusBar(PelloraPhoneView::StatusBar::light);
    EXPECT_EQ(phone.statusBarColor(), provider->colors().textOnDark.qColor(traits));
    // The glyphs: four bars, three wifi bands, battery level and cap, inside 76 × 13.
    const QRectF glyphs = PelloraPhoneView::glyphsPath().boundingRect();
    EXPECT_GE(glyphs.left(), 0);
    EXPECT_LE(glyphs.right(), 76);
    EXPECT_NEAR(glyphs.top(), 0, 1e-9);
    // The rim's path sits on half points, so a line one point wide drawn along it covers 48 to 73
    // across and 0 to 13 down.
    EXPECT_EQ(PelloraPhoneView::batteryRimPath().boundingRect(), QRectF(48.5, 0.5, 24, 12));
}

} // namespace
