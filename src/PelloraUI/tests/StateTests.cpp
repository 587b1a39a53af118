/*
 * Checks the views that stand in for missing content, the cells that host them, and the helper
 * that scrolls a list item into view. A PelloraStateView is fed one State after another and read
 * back through its stack, build count, art and symbol, so the tests can tell a rebuild from a
 * reuse. A second group covers ownership: which cell holds a view after it moves, and who has to
 * delete it. Text size and theme reach the views through shared settings and a shared provider, so
 * events are drained between such a change and the checks that follow it.
 */
#include "PelloraUI/cells/PelloraRevealedCell.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/mascot/PelloraEmptyArt.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;
using State = PelloraStateView::State;

// The provider is declared before the theme because members are initialised in declaration order
// and the theme is built from it. Swapping the two would hand ComponentTheme an empty pointer.
struct StateFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};

    // Collects the buttons in stack order, and within one arranged subview in the order
    // findChildren returns them; tests rely on this when they take index 0 as the primary button.
    // Only descendants are searched, so a button that was itself an arranged subview would not be
    // found.
    static std::vector<PelloraButton*> buttons(const PelloraStateView& view)
    {
        std::vector<PelloraButton*> found;
        for (QWidget* child : view.stack()->arrangedSubviews()) {
            // The kit's views carry no meta-object of their own: find by dynamic type.
            for (QWidget* inner : child->findChildren<QWidget*>()) {
                if (auto* button = dynamic_cast<PelloraButton*>(inner))
                    found.push_back(button);
            }
        }
        return found;
    }
};

TEST_F(StateFixture, TheSameTextsBuildOnceAndTheNewestActionsRun)
{
    // Declared before the token, so it outlives the sink that writes to it by reference.
    std::vector<QString> announced;
    auto token = ui::accessibilityAnnouncements().sink([&](const QString& text) { announced.push_back(text); });
    PelloraStateView view(theme);
    view.setState(State::loading(QStringLiteral("Reading the edit…")));
    // Equal to the state already shown: it neither builds again nor announces a second time, which
    // would make a screen reader repeat itself.
    view.setState(State::loading(QStringLiteral("Reading the edit…")));
    EXPECT_EQ(view.buildCount(), 1);
    EXPECT_EQ(announced, std::vector<QString>{QStringLiteral("Reading the edit…")});

    int first = 0, second = 0;
    view.setState(State::failed("Couldn’t read the edit", "Check the file.", PelloraAction{"Try Again", [&] { ++first; }}));
    ASSERT_EQ(buttons(view).size(), 1u);
    PelloraButton* button = buttons(view)[0];
    // The texts match the previous failure and only the closure differs. The count stays at 2
    // (loading, then failed) and the button object survives, yet a press must reach the new
    // closure: first stays 0 and second becomes 1. A view that skipped equal states entirely would
    // go on running the old action.
    view.setState(State::failed("Couldn’t read the edit", "Check the file.", PelloraAction{"Try Again", [&] { ++second; }}));
    EXPECT_EQ(view.buildCount(), 2);
    EXPECT_EQ(buttons(view)[0], button);
    button->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A changed button title, or an action gone, rebuilds.
    view.setState(State::failed("Couldn’t read the edit", "Check the file.", PelloraAction{"Retry", [] {}}));
    EXPECT_EQ(view.buildCount(), 3);
    view.setState(State::failed("Couldn’t read the edit", "Check the file."));
    EXPECT_EQ(view.buildCount(), 4);
    EXPECT_TRUE(buttons(view).empty());
}

TEST_F(StateFixture, EachCaseShowsItsParts)
{
    // One row of the table: a state and the parts it must produce. Art and symbol exclude each
    // other in these rows.
    struct Case {
        State state;
        bool art;
        bool symbol;
        std::size_t buttons;
    };
    const std::vector<Case> cases{
        {State::empty(PelloraSymbol::videos, "No videos", "Record one.", PelloraAction{"Record", [] {}}), true, false, 1},
        {State::empty(PelloraSymbol::videos, "No videos", "Record one."), true, false, 0},
        {State::emptyAsleep("Nothing yet", "Come back later."), true, false, 0},
        {State::emptyWithChoice(PelloraSymbol::folder, "Empty", "Add some.", {"Import", [] {}}, {"Record", [] {}}),
         true, false, 2},
        {State::noResults(PelloraSymbol::search, "No results", "Try other words."), false, true, 0},
    };
    for (const Case& c : cases) {
        // A fresh view for each row, so no part left by the previous state can satisfy the check.
        // The first shown text names the failing row.
        PelloraStateView view(theme);
        view.setState(c.state);
        EXPECT_EQ(view.art() != nullptr, c.art) << view.shown()[0].toStdString();
        EXPECT_EQ(view.symbolView() != nullptr, c.symbol) << view.shown()[0].toStdString();
        EXPECT_EQ(buttons(view).size(), c.buttons) << view.shown()[0].toStdString();
    }
    // The title is a header; the symbol is not exposed.
    PelloraStateView view(theme);
    view.setState(State::noResults(PelloraSymbol::search, "No results", "Try other words."));
    // One view comes before the title in a noResults stack, hence index 1. The cast gives null for
    // another kind of view, and the assertion then stops before the pointer is used.
    auto* title = dynamic_cast<PelloraLabel*>(view.stack()->arrangedSubviews()[1]);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->accessibilityTraits() & ui::AccessibilityTrait::header);
    EXPECT_FALSE(static_cast<ui::View*>(view.symbolView())->isAccessibilityElement());
}

TEST_F(StateFixture, ChoiceButtonsRunTheirOwnActions)
{
    std::vector<QString> ran;
    PelloraStateView view(theme);
    view.setState(State::emptyWithChoice(PelloraSymbol::folder, "Empty", "Add some.",
                                         {"Import", [&] { ran.push_back("primary"); }},
                                         {"Record", [&] { ran.push_back("secondary"); }}));
    const auto shown = buttons(view);
    EXPECT_EQ(shown[0]->treatment(), PelloraButton::Treatment::primary);
    EXPECT_EQ(shown[1]->treatment(), PelloraButton::Treatment::secondary);
    // Pressed in reverse order on purpose: the record must read secondary, primary. Swapped
    // actions, or one action shared by both buttons, would give a different list.
    shown[1]->sendActions(ui::ControlEvent::primaryActionTriggered);
    shown[0]->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(ran, (std::vector<QString>{"secondary", "primary"}));
}

TEST_F(StateFixture, AccessibilityTextSizesHideTheArtAndGrowTheSymbol)
{
    PelloraStateView empty(theme);
    empty.setState(State::empty(PelloraSymbol::videos, "No videos", "Record one."));
    PelloraStateView none(theme);
    none.setState(State::noResults(PelloraSymbol::search, "No results", "Try other words."));
    // Measured before the setting changes; the end of the test compares with it exactly, so the
    // symbol has to return to this width and not merely shrink.
    const double regular = none.symbolView()->sizeHint().width();
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    ui::test::drainEvents();
    // isHidden reads the explicit hidden flag. The view was never shown on screen, so isVisible
    // would be false at either text size and prove nothing.
    EXPECT_TRUE(empty.art()->isHidden());
    EXPECT_GT(none.symbolView()->sizeHint().width(), regular);
    // The setting is shared by the whole process, so it goes back to large here, which also tests
    // the way back: the same art reappears.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
    ui::test::drainEvents();
    EXPECT_FALSE(empty.art()->isHidden());
    EXPECT_EQ(none.symbolView()->sizeHint().width(), regular);
}

// A state that comes while a paint is due (the loading mascot turns, the library's read
// ends) is painted laid out: a paint in the same turn of the event loop as the change
// showed the new art, title and message piled at the view's corner for a frame. The
// states pictured hold no mascot, whose moves would differ between the two pictures.
TEST_F(StateFixture, ANewStateIsLaidOutBeforeItsFirstPaint)
{
    ui::View window;
    window.setBackgroundColor(QColor(Qt::white));
    // Parented to the window on the next line, which then deletes it; the window itself lives on
    // the stack.
    auto* view = new PelloraStateView(theme);
    view->setParent(&window);
    view->setState(State::loading(QStringLiteral("Reading your videos…")));
    ui::test::showWindow(&window, QSize(480, 420));
    ui::setFrame(view, QRectF(0, 0, 480, 420));
    // Lets the loading state finish its layout and painting first, so a difference found later
    // comes from the state change alone.
    ui::test::drainEvents();
    const std::vector<std::pair<const char*, State>> cases{
        {"empty", State::empty(PelloraSymbol::folder, "Nothing here yet", "Drag videos onto this folder.")},
        {"emptyWithChoice",
         State::emptyWithChoice(PelloraSymbol::folder, "Empty", "Add some.", {"Import", [] {}}, {"Record", [] {}})},
        {"noResults", State::noResults(PelloraSymbol::search, "No videos match", "lake")},
    };
    // The cases run on one view, each starting from the one before: loading to empty, empty to the
    // choice, the choice to noResults. Reordering them changes which transitions are covered.
    for (const auto& [name, next] : cases) {
        // The state is copied into the closure by name because a structured binding could not be
        // captured by a lambda before C++20. An empty rectangle means the first paint and the
        // settled one agree.
        const QRect differs = ui::test::firstPaintDiffers(&window, [&, next = next] { view->setState(next); }, 24);
        EXPECT_TRUE(differs.isEmpty()) << name << ": the first paint differs from the laid-out view over "
                                       << differs.width() << "x" << differs.height() << " at " << differs.x() << ","
                                       << differs.y();
    }
}

TEST_F(StateFixture, EmptyArtBadgeOrMascot)
{
    PelloraEmptyArt badge(theme, PelloraSymbol::videos);
    EXPECT_EQ(badge.sizeHint(), QSize(196, 128));
    EXPECT_EQ(badge.mascot(), nullptr);
    ASSERT_NE(badge.badge(), nullptr);
    EXPECT_EQ(badge.glyph().deviceIndependentSize(), QSizeF(20, 20));
    // Without a symbol the art holds the mascot instead of a badge and is 24 points taller, 152
    // against 128. The two parts are never present together here.
    PelloraEmptyArt asleep(theme, std::nullopt);
    EXPECT_EQ(asleep.sizeHint(), QSize(196, 152));
    EXPECT_EQ(asleep.badge(), nullptr);
    ASSERT_NE(asleep.mascot(), nullptr);
    EXPECT_EQ(asleep.mascot()->mood(), PelloraMascotView::Mood::sleepy);
    EXPECT_TRUE(asleep.accessibilityElementsHidden());
    // Silhouettes: 55 % of the poster label in light, 22 % in dark.
    EXPECT_NEAR(badge.silhouetteColor().alphaF(), 0.55, 0.01);
    // The provider switches the theme and the override switches the badge's own interface style;
    // both are in place before the dark alpha is read.
    provider->setTheme(AppTheme::dark);
    ui::test::drainEvents();
    ui::setOverrideUserInterfaceStyle(&badge, ui::UserInterfaceStyle::dark);
    EXPECT_NEAR(badge.silhouetteColor().alphaF(), 0.22, 0.01);
    // The front card's silhouette, as laid out.
    const PelloraEmptyArt::Card* front = badge.cards()[2];
    // The property keeps the fractional frame. A widget's geometry holds whole numbers, so 23.12
    // could not be checked through it.
    EXPECT_NEAR(front->head()->property("pelloraFrame").toRectF().width(), 23.12, 1e-9);
    EXPECT_NEAR(front->head()->property("pelloraFrame").toRectF().top(), 24.44, 1e-9);
    EXPECT_NEAR(front->shoulders()->property("pelloraFrame").toRectF().top(), 52.26, 1e-9);
}

TEST_F(StateFixture, HostingCellsMoveAndReuseTheirViews)
{
    PelloraViewCell one, two;
    auto* view = new ui::View;
    one.host(view);
    one.host(view); // again: nothing changes
    EXPECT_EQ(one.hosted(), view);
    // Hosting a view in a second cell takes it from the first, which must then report none. A
    // stale pointer there would leave two cells claiming one view.
    two.host(view);
    EXPECT_EQ(one.hosted(), nullptr);
    auto* other = new ui::View;
    // The replaced view is released without a parent and still alive, so the caller owns it again
    // and deletes it below. The new view stays with the cell.
    two.host(other);
    EXPECT_EQ(two.hosted(), other);
    EXPECT_EQ(view->parentWidget(), nullptr);
    delete view;

    PelloraFootnoteCell footnote;
    footnote.configure(QString(), Qt::AlignLeft, theme);
    PelloraFootnote* made = footnote.footnote();
    // Configuring again must change the existing footnote in place, as a recycled cell does while
    // scrolling.
    footnote.configure(QStringLiteral("Older items are archived."), Qt::AlignHCenter, theme);
    EXPECT_EQ(footnote.footnote(), made);
    EXPECT_EQ(made->label()->text(), QStringLiteral("Older items are archived."));

    PelloraStateCell state;
    state.configure(State::loading("Loading"), theme);
    PelloraStateView* stateView = state.state();
    // The cell passes the state on to the view it already has, so equal texts leave the count at
    // 1; the sleeping state then raises it to 2 on the same view.
    state.configure(State::loading("Loading"), theme);
    EXPECT_EQ(stateView->buildCount(), 1);
    state.configure(State::emptyAsleep("Nothing", "Yet"), theme);
    EXPECT_EQ(state.state(), stateView);
    EXPECT_EQ(stateView->buildCount(), 2);
    ui::test::showWindow(&state, QSize(320, 400));
    EXPECT_EQ(ui::frame(stateView).top(), 32);

    // The chip bar gets the 16-point side insets once, however often it is hosted.
    PelloraChipBarCell chips;
    auto* bar = new PelloraChipBar;
    chips.host(bar);
    chips.host(bar);
    EXPECT_EQ(bar->contentInset(), (ui::EdgeInsets{0, 16, 0, 16}));
    EXPECT_GE(chips.sizeThatFits(QSizeF(320, -1)).height(), 32);
}

// A plain 50-point row.
struct Row : ui::CollectionViewCell {
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 50); }
};

// The viewport is 400 points high and the rows 50, so rows 0 to 7 fill it exactly and row 8 starts
// at its bottom edge.
TEST(RevealedCellTest, ReturnsAWhollyVisibleCellOrScrollsItToTheMiddle)
{
    ui::CollectionView view;
    view.registerCell(QStringLiteral("row"), {[] { return new Row; }, {}});
    ui::test::showWindow(&view, QSize(320, 400));
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(QStringLiteral("s"), ui::CollectionLayout::list(0, 50));
    std::vector<QString> ids;
    for (int i = 0; i < 100; ++i)
        ids.push_back(QString::number(i));
    snapshot.appendItems(ids);
    view.apply(snapshot, false);
    // Shown whole: no scrolling.
    EXPECT_EQ(revealedCell(view, {0, 2}), view.cellForItem({0, 2}));
    EXPECT_EQ(view.contentOffset().y(), 0);
    // Made ahead of the bottom edge but not shown (400...450): centred.
    ui::CollectionViewCell* cell = revealedCell(view, {0, 8});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->itemIdentifier(), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(view.contentOffset().y(), 425 - 200);
    // Far away: scrolled to and made.
    cell = revealedCell(view, {0, 80});
    ASSERT_NE(cell, nullptr);
    // Row 80 spans 4000 to 4050, so centring it needs an offset of 3825. That is below the limit
    // of 4600 (5000 points of rows less 400), so the end of the list doesn't get in the way.
    EXPECT_NEAR(ui::frame(cell).center().y() - view.contentOffset().y(), 200, 0.5);
    // Past the last of the 100 items: the answer is null, so callers have to check it.
    EXPECT_EQ(revealedCell(view, {0, 500}), nullptr);
}

} // namespace
