/*
 * Checks how list rows join into groups and how the lists around them are laid out. A row's index,
 * the row count and the list style give its position, and that position decides the rounded
 * corners, the shadow's cut and the hairline. The first tests check these rules on their own, the
 * next ones configure a single cell repeatedly, and the last ones put cells into a shown
 * collection view and measure or tap them. Cell tests share a light theme from the fixture, while
 * animations and system settings go through shared test state.
 */
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace list_cell_tests {
namespace {

using namespace PelloraUI;
using P = PelloraGroupPosition;
using T = PelloraRow::Trailing;

// The provider must stay declared above the theme: members are initialised in that order and the
// theme is built from it. Keeping the provider also lets a test check which one a cell holds.
struct ListFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
};

TEST(PelloraListPositionTest, PositionsFollowTheStyle)
{
    struct Case {
        int index, count;
        PelloraListStyle style;
        P expected;
    };
    const auto grouped = PelloraListStyle::grouped;
    const auto cards = PelloraListStyle::cards;
    // An empty list, 0 of 0, counts as a group of one. In the cards style each row stands alone,
    // so 1 of 3 gives only where the grouped style gives middle.
    for (const Case& c : std::vector<Case>{{0, 0, grouped, P::only},
                                           {0, 1, grouped, P::only},
                                           {0, 2, grouped, P::first},
                                           {1, 2, grouped, P::last},
                                           {0, 3, grouped, P::first},
                                           {1, 3, grouped, P::middle},
                                           {2, 3, grouped, P::last},
                                           {0, 3, cards, P::only},
                                           {1, 3, cards, P::only},
                                           {2, 3, cards, P::only}})
        EXPECT_EQ(PelloraGroupPositions::of(c.index, c.count, c.style), c.expected) << c.index << "/" << c.count;
    // The mask holds one bit per corner. The first row has the two low bits, 3, and the last the
    // two high ones, 12; a lone row has both pairs, 3 + 12 = 15, and a middle row none.
    for (const auto& [position, mask] : std::vector<std::pair<P, unsigned>>{{P::only, 15}, {P::first, 3},
                                                                            {P::middle, 0}, {P::last, 12}})
        EXPECT_EQ(PelloraGroupPositions::maskedCorners(position), mask);
}

// At a seam the shadow path runs 40 past the card, and the mask then cuts it off at the edge, so
// no shadow end shows between joined rows. For a middle card 52 high the path spans -40 to 92 and
// the mask 0 to 52. On free sides the mask leaves 40 of room for the shadow.
TEST(PelloraGroupCardTest, ShadowRunsPastSeamsAndIsCutAtThem)
{
    struct Case {
        P position;
        QRectF path;
        std::optional<QRectF> mask;
    };
    const double w = 300, h = 52;
    const std::vector<Case> cases{
        {P::only, {0, 0, w, h}, std::nullopt},
        {P::first, {0, 0, w, h + 40}, QRectF(-40, -40, w + 80, h + 40)},
        {P::middle, {0, -40, w, h + 80}, QRectF(-40, 0, w + 80, h)},
        {P::last, {0, -40, w, h + 40}, QRectF(-40, 0, w + 80, h + 40)},
    };
    // One card of a fixed size goes through all positions, so setPosition alone has to renew both
    // the path and the mask.
    PelloraGroupCard card;
    card.resize(int(w), int(h));
    for (const Case& c : cases) {
        card.setPosition(c.position);
        EXPECT_EQ(card.shadowPath().boundingRect(), c.path) << int(c.position);
        EXPECT_EQ(card.layerMask(), c.mask) << int(c.position);
    }
}

// A cell is configured twice, as happens on reuse. The second call brings a dark theme, yet the
// cell keeps its content view and its first, light theme while the position and hairline follow
// the new row.
TEST_F(ListFixture, ListCellKeepsItsFirstThemeAndShowsItsPosition)
{
    PelloraListCell cell;
    EXPECT_FALSE(cell.leadingFrame().has_value());
    cell.configure(PelloraRow::titleTrailing("Trips", T::of(T::Kind::chevron)), P::first, theme);
    PelloraRowContentView* content = cell.rowContent();
    ASSERT_NE(content, nullptr);
    // The first row has no hairline, as no row lies above it in the group; the middle row below
    // does show one.
    EXPECT_TRUE(cell.hairline()->isHidden());
    EXPECT_EQ(cell.position(), P::first);

    auto darkProvider = PelloraPalette::provider(YDDesignSystem::AppTheme::dark);
    cell.configure(PelloraRow::titleTrailing("Recipes", T::of(T::Kind::chevron)), P::middle, ComponentTheme(darkProvider));
    EXPECT_EQ(cell.rowContent(), content);
    // Compares the providers by identity, so a different provider with the same colours would not
    // pass.
    EXPECT_EQ(cell.theme()->provider, provider);
    EXPECT_FALSE(cell.hairline()->isHidden());
    EXPECT_EQ(cell.card()->backgroundColor(), provider->colors().surfaceBg);
}

// Runs three rows through the same cell, so each configure must also replace what the previous row
// left behind.
TEST_F(ListFixture, ListCellAccessibilityFollowsTheRow)
{
    PelloraListCell cell;
    cell.configure(PelloraRow::titleTrailing("Captions", T::makeToggle(true, {})), P::only, theme);
    // A row with a switch is not an accessibility element itself, unlike the selection and chip
    // rows below.
    EXPECT_FALSE(cell.isAccessibilityElement());

    PelloraRow chosen = PelloraRow::titleTrailing("Newest", T::makeSelection(true));
    chosen.subtitle = QStringLiteral("Sort");
    chosen.accessibilityHint = QStringLiteral("Sorts the list");
    cell.configure(chosen, P::only, theme);
    EXPECT_TRUE(cell.isAccessibilityElement());
    EXPECT_EQ(cell.accessibilityLabel(), QStringLiteral("Newest"));
    EXPECT_EQ(cell.accessibilityValue(), QStringLiteral("Sort"));
    EXPECT_EQ(cell.accessibilityHint(), QStringLiteral("Sorts the list"));
    // The traits are flags joined with or, so the equality also fails if an extra one is set.
    EXPECT_EQ(cell.accessibilityTraits(), ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected);

    PelloraRow dimmed = PelloraRow::titleTrailing("Old", T::makeChipAction({"Restore", {}}));
    dimmed.isDimmed = true;
    cell.configure(dimmed, P::only, theme);
    EXPECT_TRUE(cell.isAccessibilityElement());
    EXPECT_DOUBLE_EQ(cell.rowContent()->alpha(), 0.4);
    EXPECT_EQ(cell.accessibilityTraits(), ui::AccessibilityTrait::button | ui::AccessibilityTrait::notEnabled);
    // The chip is offered as a custom action of the row, and it remains there although the dimmed
    // row is marked as not enabled.
    EXPECT_EQ(cell.accessibilityCustomActions().size(), 1u);
}

TEST_F(ListFixture, LeadingPopAndFrame)
{
    PelloraListCell cell;
    PelloraRow folder = PelloraRow::titleTrailing("Trips", T::of(T::Kind::chevron));
    cell.configure(folder, P::only, theme);
    cell.resize(343, 60);
    cell.layoutIfNeeded();
    cell.popLeading(); // no leading: nothing
    // The recorder is searched by label, so this holds only while no earlier pop is on record.
    EXPECT_TRUE(ui::test::recordingAnimator().withLabel(QStringLiteral("list.popLeading")).empty());
    EXPECT_FALSE(cell.leadingFrame().has_value());

    folder.leading = PelloraRow::Leading::makeMark(PelloraSymbol::folder);
    cell.configure(folder, P::only, theme);
    // The leading view gets its frame from the content's layout, so the content is sized and laid
    // out directly before the frame is read.
    cell.rowContent()->resize(343, 60);
    cell.rowContent()->layoutIfNeeded();
    ASSERT_TRUE(cell.leadingFrame().has_value());
    EXPECT_EQ(cell.leadingFrame()->size(), QSizeF(46, 46));
    EXPECT_EQ(cell.leadingFrame()->left(), 16);

    // Reduced motion is a shared setting, so it is switched back right after the call it is meant
    // for. With it on, popLeading records no animation.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    cell.popLeading();
    EXPECT_TRUE(ui::test::recordingAnimator().withLabel(QStringLiteral("list.popLeading")).empty());
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = false; });
    cell.popLeading();
    const auto pops = ui::test::recordingAnimator().withLabel(QStringLiteral("list.popLeading"));
    // Exactly one record also confirms that the two earlier calls added nothing. It is an ASSERT
    // because the next line reads the first entry.
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_DOUBLE_EQ(pops[0].duration, 0.3);
    EXPECT_DOUBLE_EQ(cell.leadingScale(), 1.0); // the test animator jumps to the end
}

TEST(PosterGridMetricsTest, ColumnCounts)
{
    struct Case {
        PosterGridMetrics metrics;
        double width;
        bool accessibility;
        int columns;
    };
    const auto wide = PosterGridMetrics::wide();
    const auto compact = PosterGridMetrics::compact();
    // The wide metrics add columns with the width, from 3 at 480 to 7 at 1200, while the compact
    // ones stay at 3 even at 1400. The accessibility flag brings both down to 2 at widths that
    // otherwise give more.
    for (const Case& c : std::vector<Case>{{wide, 300, false, 3},
                                           {wide, 480, false, 3},
                                           {wide, 600, false, 4},
                                           {wide, 760, false, 5},
                                           {wide, 1000, false, 6},
                                           {wide, 1200, false, 7},
                                           {wide, 1200, true, 2},
                                           {compact, 320, false, 3},
                                           {compact, 1400, false, 3},
                                           {compact, 1400, true, 2}})
        EXPECT_EQ(c.metrics.columnCount(c.width, c.accessibility), c.columns) << c.width;
}

TEST(PelloraListLayoutTest, SectionsSpaceRowsAndColumns)
{
    using namespace PelloraListLayout;
    // The flag given to the configuration decides the header: the section made with true has a
    // header height above 0, the one made with false has 0.
    const ui::CollectionLayout grouped = listSection(listConfiguration(true), PelloraListStyle::grouped);
    const ui::CollectionLayout cards = listSection(listConfiguration(false), PelloraListStyle::cards);
    EXPECT_EQ(grouped.lineSpacing, 0);
    EXPECT_EQ(cards.lineSpacing, 12);
    EXPECT_GT(grouped.headerEstimatedHeight, 0);
    EXPECT_EQ(cards.headerEstimatedHeight, 0);
    EXPECT_EQ(grouped.contentInsets, (ui::EdgeInsets{0, 16, 16, 16}));
    EXPECT_EQ(plainListSection(listConfiguration(false)).lineSpacing, 0);

    EXPECT_EQ(compactGridSection().columnCount(390, false), 2);
    EXPECT_EQ(compactGridSection().columnCount(390, true), 1);
    // The fixed poster grid keeps its 3 columns with the accessibility flag on, while the compact
    // grid above drops from 2 to 1.
    EXPECT_EQ(posterGridSection().columnCount(390, true), 3);
    const ui::CollectionLayout home = adaptivePosterGridSection(PosterGridMetrics::wide());
    // The same width gives 5 columns in the ColumnCounts test, which ties this section to the
    // metrics it was built with.
    EXPECT_EQ(home.columnCount(760, false), 5);
    EXPECT_EQ(home.lineSpacing, 16);
    EXPECT_EQ(home.interItemSpacing, 12);
    EXPECT_EQ(home.headerEstimatedHeight, 36);
}

// Follows the style through a real list: it must set both the gap between the cells and the
// position each cell takes.
TEST_F(ListFixture, CardsStyleListsLeaveAGapBetweenCells)
{
    for (const PelloraListStyle style : {PelloraListStyle::grouped, PelloraListStyle::cards}) {
        ui::CollectionView view;
        view.registerCell(QStringLiteral("row"),
                          {[] { return new PelloraListCell; },
                           [this, style](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& id) {
                               // The cast holds because the factory above makes nothing but
                               // PelloraListCell. The count of 3 passed below has to match the
                               // three items added to the snapshot.
                               static_cast<PelloraListCell&>(cell).configure(
                                   PelloraRow::titleTrailing(id, T::of(T::Kind::chevron)),
                                   PelloraGroupPositions::of(path.item, 3, style), theme);
                           }});
        ui::CollectionSnapshot snapshot;
        snapshot.appendSection(QStringLiteral("rows"),
                               PelloraListLayout::listSection(PelloraListLayout::listConfiguration(false), style));
        snapshot.appendItems({"A", "B", "C"});
        view.apply(snapshot, false);
        ui::test::showWindow(&view, QSize(375, 400));
        view.layoutCellsNow();
        const QRectF first = view.layoutFrame({0, 0});
        const QRectF second = view.layoutFrame({0, 1});
        // Cards are 12 apart, while grouped rows must meet exactly, since any gap would break the
        // group's joined surface.
        EXPECT_EQ(second.top() - first.bottom(), style == PelloraListStyle::cards ? 12 : 0);
        auto* middle = static_cast<PelloraListCell*>(view.cellForItem({0, 1}));
        // The lookup is checked before use, and ASSERT stops the test rather than letting the next
        // line read through a null pointer.
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->position(), style == PelloraListStyle::cards ? P::only : P::middle);
    }
}

TEST_F(ListFixture, TapsOnARowSelectItButItsSwitchKeepsItsOwn)
{
    // Declared before the view, so it outlives the cells whose switches write to it by reference.
    std::vector<bool> flips;
    ui::CollectionView view;
    view.registerCell(QStringLiteral("row"),
                      {[] { return new PelloraListCell; },
                       [&](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString& id) {
                           // No style is passed here, so the position comes from the function's
                           // default one. The 2 matches the two items added below.
                           static_cast<PelloraListCell&>(cell).configure(
                               PelloraRow::titleTrailing(id, T::makeToggle(false, [&](bool on) { flips.push_back(on); })),
                               PelloraGroupPositions::of(path.item, 2), theme);
                       }});
    std::vector<ui::IndexPath> selected;
    view.bind(view.selections(), [&](const ui::IndexPath& path) { selected.push_back(path); });
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(QStringLiteral("rows"),
                           PelloraListLayout::listSection(PelloraListLayout::listConfiguration(false),
                                                          PelloraListStyle::grouped));
    snapshot.appendItems({"Captions", "Music"});
    view.apply(snapshot, false);
    ui::test::showWindow(&view, QSize(375, 300));
    view.layoutCellsNow();
    auto* cell = static_cast<PelloraListCell*>(view.cellForItem({0, 1}));
    ASSERT_NE(cell, nullptr);
    // The label and the switch need their final places before their points are mapped, or the taps
    // would miss them.
    cell->rowContent()->layoutIfNeeded();
    // A point 4 inside the label's corner, converted to the view's coordinates because the tap is
    // sent to the view and has to find its own way to the cell.
    const QPointF title = QPointF(cell->rowContent()->titleLabel()->mapTo(&view, QPoint(4, 4)));
    ui::test::tap(&view, title);
    EXPECT_EQ(selected, (std::vector<ui::IndexPath>{ui::IndexPath{0, 1}}));
    const QPointF knob = QPointF(cell->rowContent()->toggle()->mapTo(&view, cell->rowContent()->toggle()->rect().center()));
    ui::test::tap(&view, knob);
    // The switch starts off, so one tap reports a single true.
    EXPECT_EQ(flips, std::vector<bool>{true});
    // Still one selection, the one from the title tap: the switch used its tap without selecting
    // the row.
    EXPECT_EQ(selected.size(), 1u);
}

} // namespace
} // namespace list_cell_tests
