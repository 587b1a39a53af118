/*
 * Checks how the editor's toolbar and its status strip answer to being shown the same or different
 * content, mostly by pressing buttons and reading back frames, colours and texts. Tools go in
 * through showTools as a list plus an optional back action, and come out as a scrolling row or as
 * a grid of cells, depending on the style. The recurring question is whether a call keeps the
 * existing buttons or builds new ones, which the tests settle by comparing pointers. Layout and
 * animation are not waited for: tests ask for layout themselves and count entries in a shared
 * recording animator, which they clear just before the step they measure. System settings such as
 * text size and reduced motion are shared too, so tests that depend on one set it first.
 */
#include "EditorFixture.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

using test::standardTheme;

// Ids run from tool0 and titles from "Tool 0", so two calls with the same count give lists that
// differ in nothing the toolbar shows. Each action appends its own id to ran; with a null ran it
// does nothing. The action keeps the pointer, so the list behind it must outlive the toolbar's use
// of the tools.
std::vector<EditorTool> tools(int count, QStringList* ran = nullptr)
{
    std::vector<EditorTool> list;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("tool%1").arg(i);
        list.push_back({id, QStringLiteral("Tool %1").arg(i), EditorIcon::split, EditorTool::Look::plain(),
                        [ran, id] { if (ran) *ran << id; }});
    }
    return list;
}

struct ToolbarFixture : ::testing::Test {
    std::unique_ptr<EditorToolbar> toolbar = std::make_unique<EditorToolbar>(standardTheme());

    void SetUp() override
    {
        toolbar->setUp();
        ui::setFrame(toolbar.get(), QRectF(0, 0, 500, 72));
    }
    // Marks the layout as stale first, so a pass runs even when the toolbar sees no reason for
    // one. Tests that ask whether showTools itself called for a layout must use layoutIfNeeded()
    // alone.
    void layOut()
    {
        toolbar->setNeedsLayout();
        toolbar->layoutIfNeeded();
    }
};

TEST_F(ToolbarFixture, FiveToolsShareTheRowAndSixScroll)
{
    toolbar->showTools(tools(5), {});
    layOut();
    const double available = ui::frame(toolbar->scrollView()).width() - 12;
    // Five buttons have four gaps of 2 between them, and 12 of the width is kept free. In a scroll
    // view 500 wide that gives (488 - 8) / 5 = 96 for each button, rounded to a whole number.
    const double each = (available - 4 * 2) / 5;
    for (EditorButton* button : toolbar->rowButtons())
        EXPECT_DOUBLE_EQ(ui::frame(button).width(), std::round(each));

    auto six = tools(6);
    // From six tools on, the width follows the title instead of an equal share, so one long title
    // is enough to tell the two rules apart. The floor of 62 still holds for the short ones.
    six[0].title = QStringLiteral("A much longer tool title");
    toolbar->showTools(six, {});
    layOut();
    ASSERT_EQ(toolbar->rowButtons().size(), 6u);
    EXPECT_GT(ui::frame(toolbar->rowButtons()[0]).width(), ui::frame(toolbar->rowButtons()[1]).width());
    for (EditorButton* button : toolbar->rowButtons())
        EXPECT_GE(ui::frame(button).width(), 62);
}

TEST_F(ToolbarFixture, SevenGridToolsMakeTwoRowsWithDoneFirst)
{
    toolbar->setStyle(EditorToolbar::Style::grid);
    // An empty function that is set still counts as a back action, so Done takes the first cell.
    // Done and seven tools make eight cells: five in the first row, three in the second, and two
    // fillers that carry no object name.
    toolbar->showTools(tools(7), [] {});
    const auto& rows = toolbar->gridRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0]->objectName(), QStringLiteral("editor_tool_done"));
    QStringList first, second;
    for (QWidget* cell : rows[0])
        first << cell->objectName();
    for (QWidget* cell : rows[1])
        second << cell->objectName();
    EXPECT_EQ(first, (QStringList{"editor_tool_done", "editor_tool_tool0", "editor_tool_tool1", "editor_tool_tool2",
                                  "editor_tool_tool3"}));
    EXPECT_EQ(second, (QStringList{"editor_tool_tool4", "editor_tool_tool5", "editor_tool_tool6", "", ""}));

    // Without a back action: seven tools, the second row padded with three empty cells.
    toolbar->showTools(tools(7), {});
    ASSERT_EQ(toolbar->gridRows().size(), 2u);
    EXPECT_EQ(toolbar->gridRows()[1][1]->objectName(), QStringLiteral("editor_tool_tool6"));
    // Tools 5 and 6 take the first two cells of the second row, so index 2 is the first filler.
    // Fillers are not EditorButtons, which is how code walking the grid tells them from tools.
    EXPECT_EQ(dynamic_cast<EditorButton*>(toolbar->gridRows()[1][2]), nullptr);
}

// The inspector's tool box grows with the grid it holds: a clip's twelve tools after the
// start's eight make a third row, which the box cut off (Duplicate and Extract audio
// neither seen nor clickable, yet reached by Tab) until the window was resized.
TEST(EditorInspectorViewTest, TheToolBoxGrowsAndShrinksWithItsRows)
{
    // At the default text size, whatever a test before left: each title here takes one line.
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
    ui::Window window;
    auto* inspector = new EditorInspectorView(standardTheme(), &window);
    inspector->setUp();
    auto* toolbar = new EditorToolbar(standardTheme(), inspector->toolSlot());
    toolbar->setUp();
    toolbar->setStyle(EditorToolbar::Style::grid);
    toolbar->showTools(tools(8), {});
    ui::setFrame(inspector, QRectF(0, 0, 360, 800));
    ui::test::showWindow(&window, QSize(360, 800));
    ui::test::drainEvents();
    // The toolbar gets its frame once, after the slot has its first size. Nothing below resizes
    // anything by hand, so later height changes can come only from showing other tools.
    ui::setFrame(toolbar, QRectF(QPointF(), inspector->toolSlot()->size()));
    const double twoRows = inspector->toolSlot()->height();
    // Maps each button into the slot's coordinates and asks that the whole rectangle lie inside,
    // so a row cut off at the bottom fails even when its top still shows. The box is read anew on
    // each call because its height changes between calls. Filler cells fail the cast and are
    // passed over.
    const auto everyToolShows = [&] {
        const QRect box(QPoint(), inspector->toolSlot()->size());
        for (const auto& row : toolbar->gridRows())
            for (QWidget* cell : row)
                if (auto* button = dynamic_cast<EditorButton*>(cell)) {
                    const QRect at(button->mapTo(inspector->toolSlot(), QPoint()), button->size());
                    EXPECT_TRUE(box.contains(at)) << button->objectName().toStdString() << " at " << at.y() << "+"
                                                  << at.height() << " in a box " << box.height() << " tall";
                }
    };
    everyToolShows();

    // Eleven tools and Done are twelve cells, five to a row, so they need a third row, where the
    // eight before needed two.
    toolbar->showTools(tools(11), [] {});
    ui::test::drainEvents();
    EXPECT_GT(inspector->toolSlot()->height(), twoRows);
    everyToolShows();
    // QRect::bottom() is the last pixel row inside the rectangle: a box at 0 that is 100 tall
    // gives 99, so a panel starting right under it at 100 passes.
    EXPECT_GE(ui::frame(inspector->panelSlot()).top(), inspector->toolSlot()->geometry().bottom()) << "under the box";

    toolbar->showTools(tools(8), {});
    ui::test::drainEvents();
    // An exact match, so no height from the third row may linger once that row is gone.
    EXPECT_EQ(inspector->toolSlot()->height(), twoRows);

    // The same tools, one retitled onto a second line (as an empty selection's "Select all"
    // takes the place of "Clear"), restyle in place: their row grows, and the box with it.
    auto retitled = tools(8);
    retitled[0].title = QStringLiteral("Select every clip");
    toolbar->showTools(retitled, {});
    ui::test::drainEvents();
    EXPECT_GT(inspector->toolSlot()->height(), twoRows);
    everyToolShows();
}

// In the inspector's narrow grid a one-word title wider than its cell is set smaller, not
// broken inside the word ("Keyfram" over "e"), at the default and the largest text size.
TEST_F(ToolbarFixture, GridTitlesKeepTheirWordsWhole)
{
    for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        // The size is set before the tools are shown, so the titles are fitted under it. The
        // second pass shows the same ids at the largest size on the same toolbar, which also
        // covers a text size that changes under tools already showing.
        ui::updateSystemSettings([size](ui::SystemSettings& settings) { settings.textSize = size; });
        auto words = tools(4);
        words[0].title = QStringLiteral("Keyframe");
        words[1].title = QStringLiteral("Duplicate");
        words[2].title = QStringLiteral("Clean audio");
        toolbar->setStyle(EditorToolbar::Style::grid);
        // Four tools and Done fill one row of five in a width of 292, which leaves each cell
        // little room for a long word at the larger text size.
        ui::setFrame(toolbar.get(), QRectF(0, 0, 292, 160));
        toolbar->showTools(words, [] {});
        layOut();
        for (const char* id : {"editor_tool_tool0", "editor_tool_tool1", "editor_tool_tool2"}) {
            auto* button = toolbar->findChild<EditorButton*>(QString::fromLatin1(id));
            ASSERT_TRUE(button) << id;
            const double inner = ui::frame(button).width() - button->configuration().insets.left -
                                 button->configuration().insets.right;
            const QFontMetricsF fitted(button->fittedTitleFont(inner));
            // Each word is measured alone because a break at a space is allowed: "Clean audio" may
            // take two lines, but "Clean" and "audio" must each fit on one. The extra 0.5 leaves
            // room for fractional text widths.
            for (const QString& word : button->configuration().title.split(u' '))
                EXPECT_LE(fitted.horizontalAdvance(word), inner + 0.5) << id << " " << word.toStdString();
        }
        ui::test::saveScreenshot(toolbar->grab().toImage(),
                                 size == ui::ContentSizeCategory::large ? "toolbar-grid-default-text" : "toolbar-grid-largest-text");
    }
    // The setting outlives this test, so the default size is put back for those that run after it.
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
}

TEST_F(ToolbarFixture, SameIdsRestyleInPlaceAndNewOrderRebuildsAndAnimates)
{
    toolbar->showTools(tools(3), {});
    // A copy of the button pointers, used only for comparison. Equal pointers later mean the
    // buttons were restyled; different ones mean the row was built again.
    const auto before = toolbar->rowButtons();
    ui::test::recordingAnimator().records.clear();
    auto retitled = tools(3);
    retitled[1].title = QStringLiteral("Renamed");
    retitled[1].look = EditorTool::Look::on();
    toolbar->showTools(retitled, {});
    EXPECT_EQ(toolbar->rowButtons(), before);
    EXPECT_EQ(toolbar->rowButtons()[1]->configuration().title, QStringLiteral("Renamed"));
    EXPECT_EQ(toolbar->rowButtons()[1]->configuration().foreground, standardTheme().colors().accent);
    EXPECT_TRUE(ui::test::recordingAnimator().records.empty());

    auto reordered = tools(3);
    std::swap(reordered[0], reordered[2]);
    // Scrolled away from the start so that the return to 0 after the rebuild can be seen.
    toolbar->scrollView()->setContentOffset(QPointF(30, 0));
    toolbar->showTools(reordered, {});
    EXPECT_NE(toolbar->rowButtons()[0], before[0]);
    EXPECT_EQ(toolbar->scrollView()->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(ui::test::recordingAnimator().records.size(), 1u);

    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    ui::test::recordingAnimator().records.clear();
    // Two tools where three were showing forces another rebuild, so the empty record comes from
    // the reduced motion setting and not from a row left alone.
    toolbar->showTools(tools(2), {});
    EXPECT_TRUE(ui::test::recordingAnimator().records.empty());
}

// The editor shows its tools again on every change of the store, each time with a new
// back action: the row moves only when a tool or the back button does.
TEST_F(ToolbarFixture, TheSameToolsAgainLeaveTheRowAndANewTitleWidensItsButton)
{
    toolbar->showTools(tools(7), [] {});
    layOut();
    EditorButton* first = toolbar->rowButtons()[0];
    const QRectF laidOut = ui::frame(first);
    // The 3 point nudge is a marker. A layout pass would put the button back where it was, so
    // finding it still moved proves that showing equal tools with a new back action asked for no
    // layout.
    const QRectF moved = laidOut.translated(3, 0);
    ui::setFrame(first, moved);
    toolbar->showTools(tools(7), [] {});
    toolbar->layoutIfNeeded();
    EXPECT_EQ(ui::frame(first), moved);

    auto retitled = tools(7);
    // Only the title differs, so the button object stays, but its width has to change. The layout
    // this calls for also undoes the nudge, which is why x is back at its laid out value.
    retitled[0].title = QStringLiteral("A much longer tool title");
    toolbar->showTools(retitled, [] {});
    toolbar->layoutIfNeeded();
    EXPECT_EQ(toolbar->rowButtons()[0], first);
    EXPECT_EQ(ui::frame(first).x(), laidOut.x());
    EXPECT_GT(ui::frame(first).width(), laidOut.width());

    // Taking the back action away moves the row as well, although the tools are the same: with no
    // Done button and divider before it, the scroll view starts at 0.
    toolbar->showTools(retitled, {});
    toolbar->layoutIfNeeded();
    EXPECT_EQ(ui::frame(toolbar->scrollView()).x(), 0);
}

TEST_F(ToolbarFixture, RunningToolsByTheirIds)
{
    QStringList ran;
    auto list = tools(2, &ran);
    // A third tool that shares the id of the first. Actions are looked up by id and the first
    // match wins, so "twin" must never turn up in ran.
    list.push_back({QStringLiteral("tool0"), QStringLiteral("Twin"), EditorIcon::delete_, EditorTool::Look::plain(),
                    [&ran] { ran << QStringLiteral("twin"); }});
    std::optional<QString> seenRunning;
    // Reads the running id from inside the action, the only time it is set. It is empty again once
    // the action returns, and an unknown id leaves it empty.
    list[1].action = [&] { seenRunning = toolbar->runningToolID(); ran << QStringLiteral("tool1"); };
    toolbar->showTools(list, {});
    // Both buttons of a shared id run the first tool's action.
    toolbar->rowButtons()[0]->sendActions(ui::ControlEvent::primaryActionTriggered);
    toolbar->rowButtons()[2]->sendActions(ui::ControlEvent::primaryActionTriggered);
    toolbar->runTool(QStringLiteral("tool1"));
    EXPECT_EQ(ran, (QStringList{"tool0", "tool0", "tool1"}));
    EXPECT_EQ(seenRunning, QStringLiteral("tool1"));
    EXPECT_FALSE(toolbar->runningToolID());
    toolbar->runTool(QStringLiteral("missing"));
    EXPECT_FALSE(toolbar->runningToolID());
    // Unlike runTool, performTool tells the caller whether the id belongs to a shown tool.
    EXPECT_FALSE(toolbar->performTool(QStringLiteral("missing")));
    EXPECT_TRUE(toolbar->performTool(QStringLiteral("tool1")));
}

TEST_F(ToolbarFixture, ADimmedToolStillRunsAndReadsAsNotEnabled)
{
    QStringList ran;
    auto list = tools(1, &ran);
    // Dimmed is a look and not a lock: the press still reaches the action, while accessibility
    // reports the tool as not enabled and reads the reason as its value.
    list[0].look = EditorTool::Look::dimmed(QStringLiteral("Select a clip first"));
    toolbar->showTools(list, {});
    EditorButton* button = toolbar->rowButtons()[0];
    button->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(ran, QStringList{"tool0"});
    EXPECT_TRUE(button->accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
    EXPECT_EQ(button->accessibilityValue(), QStringLiteral("Select a clip first"));
    EXPECT_EQ(button->configuration().foreground, standardTheme().colors().textTertiary);
}

TEST_F(ToolbarFixture, TheOpenToolShowsOnlyInTheGrid)
{
    toolbar->showTools(tools(3), {});
    const auto before = toolbar->rowButtons()[1]->configuration();
    // The mark is remembered while the row is showing, though it changes nothing there. Switching
    // to the grid afterwards is enough to bring it out, with no second call.
    toolbar->markOpenTool(QStringLiteral("tool1"));
    EXPECT_EQ(toolbar->rowButtons()[1]->configuration().foreground, before.foreground);
    toolbar->setStyle(EditorToolbar::Style::grid);
    EditorButton* cell = toolbar->gridButtons().at(QStringLiteral("tool1"));
    EXPECT_EQ(cell->configuration().background, standardTheme().colors().raised);
    EXPECT_EQ(cell->configuration().foreground, standardTheme().colors().accent);
    EXPECT_TRUE(cell->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    // The cell pointer from before is read again below, so clearing the mark has to restyle the
    // cell and not replace it.
    toolbar->markOpenTool(std::nullopt);
    EXPECT_FALSE(cell->configuration().background);
}

TEST_F(ToolbarFixture, TheStripFollowsTheStyleSwitch)
{
    EditorStrip strip{EditorStrip::Icon::progress(0.4), QStringLiteral("Removing background"), QStringLiteral("40%"), {}};
    toolbar->showStrip(strip, {});
    // The toolbar is never put on screen here, so isVisible() would be false for every child.
    // isHidden() tells which of them the toolbar itself has hidden.
    EXPECT_TRUE(toolbar->scrollView()->isHidden());
    EXPECT_FALSE(toolbar->stripView()->isHidden());
    // The strip moves to the other style's view without a new showStrip call, so the toolbar has
    // to remember it. Only one of the two strip views shows at a time, and the text survives the
    // trip back.
    toolbar->setStyle(EditorToolbar::Style::grid);
    ASSERT_TRUE(toolbar->gridStrip());
    EXPECT_FALSE(toolbar->gridStrip()->isHidden());
    EXPECT_TRUE(toolbar->stripView()->isHidden());
    toolbar->setStyle(EditorToolbar::Style::bar);
    EXPECT_FALSE(toolbar->stripView()->isHidden());
    EXPECT_EQ(toolbar->stripView()->titleLabel()->text(), QStringLiteral("Removing background"));
}

TEST_F(ToolbarFixture, TheRowStartsAfterTheDividerOnlyWithABackAction)
{
    toolbar->showTools(tools(2), {});
    layOut();
    EXPECT_TRUE(toolbar->backButton()->isHidden());
    EXPECT_TRUE(toolbar->divider()->isHidden());
    EXPECT_EQ(ui::frame(toolbar->scrollView()).x(), 0);
    int backs = 0;
    toolbar->showTools(tools(2), [&] { ++backs; });
    layOut();
    EXPECT_FALSE(toolbar->backButton()->isHidden());
    // QRectF::right() is x plus width, so the row starts exactly 2 points after the divider's
    // edge.
    EXPECT_EQ(ui::frame(toolbar->scrollView()).x(), ui::frame(toolbar->divider()).right() + 2);
    toolbar->backButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(toolbar->backButton()->accessibilityHint(), QStringLiteral("Clears the selection"));
}

TEST(EditorStripViewTest, RingTrackAndFailure)
{
    EditorStripView view(standardTheme());
    view.setUp();
    struct Case {
        EditorStrip::Icon icon;
        double end;
        bool dashed;
    };
    // One view goes through the cases in order, so each starts from what the last one left.
    // Progress is held between 0 and 1: -0.2 draws as 0 and 1.7 as 1. The repeated 0.6 after the
    // waiting case shows that the dashes go and the arc comes back.
    for (const Case& c : {Case{EditorStrip::Icon::progress(-0.2), 0, false}, Case{EditorStrip::Icon::progress(1.7), 1, false},
                          Case{EditorStrip::Icon::progress(0.6), 0.6, false}, Case{EditorStrip::Icon::waiting(), 0, true},
                          Case{EditorStrip::Icon::progress(0.6), 0.6, false}}) {
        view.show({c.icon, QStringLiteral("Title"), QStringLiteral("Detail"), {}});
        EXPECT_DOUBLE_EQ(view.iconView()->strokeEnd(), c.end);
        EXPECT_EQ(view.iconView()->isDashed(), c.dashed);
        EXPECT_FALSE(view.iconView()->isHidden());
    }
    // A failure has no ring and no title. The title is joined to the detail with a full stop and a
    // space, in the warning colour, and may take four lines in place of two.
    view.show({EditorStrip::Icon::failed(), QStringLiteral("Couldn't remove"), QStringLiteral("Try again later"), {}});
    EXPECT_TRUE(view.iconView()->isHidden());
    EXPECT_TRUE(view.titleLabel()->isHidden());
    EXPECT_EQ(view.detailLabel()->text(), QStringLiteral("Couldn't remove. Try again later"));
    EXPECT_EQ(view.detailLabel()->runs().front().color, standardTheme().colors().warning);
    EXPECT_EQ(view.detailLabel()->numberOfLines(), 4);
    // Ordinary progress after a failure has to undo each of those changes, since the same labels
    // are used again.
    view.show({EditorStrip::Icon::progress(0.2), QStringLiteral("Title"), QStringLiteral("Detail"), {}});
    EXPECT_FALSE(view.titleLabel()->isHidden());
    EXPECT_EQ(view.detailLabel()->text(), QStringLiteral("Detail"));
    EXPECT_EQ(view.detailLabel()->numberOfLines(), 2);
}

TEST(EditorStripViewTest, ButtonsStayWhileTheIdsDoAndRunTheLatestAction)
{
    EditorStripView view(standardTheme());
    view.setUp();
    QStringList ran;
    // The action copies tag because the parameter is gone once the strip is returned, while ran
    // lives as long as the test. Both buttons share the id "stop" and differ in title, icon and
    // action.
    const auto strip = [&](const QString& tag) {
        return EditorStrip{EditorStrip::Icon::waiting(), QStringLiteral("T"), QStringLiteral("D"),
                           {{QStringLiteral("stop"), QStringLiteral("Stop"), EditorIcon::stop, true, [&ran, tag] { ran << tag; }},
                            {QStringLiteral("stop"), QStringLiteral("Again"), EditorIcon::retry, false, [&ran] { ran << "second"; }}}};
    };
    view.show(strip(QStringLiteral("first")));
    const auto buttons = view.buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->objectName(), QStringLiteral("editor_strip_stop"));
    view.show(strip(QStringLiteral("latest")));
    EXPECT_EQ(view.buttons(), buttons);
    for (EditorButton* button : view.buttons())
        button->sendActions(ui::ControlEvent::primaryActionTriggered);
    // The second show kept the buttons but swapped their actions, so "first" does not run. As with
    // tools, a shared id runs the first action that has it, so "second" does not run either.
    EXPECT_EQ(ran, (QStringList{"latest", "latest"}));
}

} // namespace
} // namespace YDVideoEditor

namespace YDVideoEditor {
namespace {

TEST(EditorStripViewTest, AnActionMayReplaceItsOwnButtonOrDeleteTheStrip)
{
    // A plain pointer, because the last action deletes the view itself. After that press the test
    // may read only ran.
    auto* view = new EditorStripView(standardTheme());
    view->setUp();
    QStringList ran;
    const auto strip = [&](const QString& id, std::function<void()> action) {
        return EditorStrip{EditorStrip::Icon::waiting(), QStringLiteral("T"), QStringLiteral("D"),
                           {{id, QStringLiteral("Go"), EditorIcon::stop, true, std::move(action)}}};
    };
    view->show(strip(QStringLiteral("stop"), [&] {
        ran << QStringLiteral("stop");
        // Showing a strip with another id replaces the very button whose press is still being
        // handled. The view must be able to finish that press without touching the old button
        // again.
        view->show(strip(QStringLiteral("retry"), [&] {
            ran << QStringLiteral("retry");
            delete view;
        }));
    }));
    // The false result goes with a control that did not last through its own action, here because
    // it was replaced and below because the whole view was deleted.
    EXPECT_FALSE(view->buttons().front()->sendActions(ui::ControlEvent::primaryActionTriggered));
    ASSERT_EQ(view->buttons().size(), 1u);
    EXPECT_EQ(view->buttons().front()->objectName(), QStringLiteral("editor_strip_retry"));
    EXPECT_FALSE(view->buttons().front()->sendActions(ui::ControlEvent::primaryActionTriggered));
    EXPECT_EQ(ran, (QStringList{"stop", "retry"}));
}

TEST_F(ToolbarFixture, DoneRunsTheLatestActionOnceEvenOneThatHandsOverTheNext)
{
    // Each change of the store shows the tools again with a new action; Done's press
    // clears the selection, whose change hands over the next action while the first runs.
    std::vector<QString> ran;
    // Three actions that are each replaced before a press; a toolbar that kept the first one, or
    // gathered them up, would put a "stale" entry in ran.
    for (int i = 0; i < 3; ++i)
        toolbar->showTools(tools(2), [&ran, i] { ran.push_back(QStringLiteral("stale %1").arg(i)); });
    toolbar->showTools(tools(2), [&] {
        ran.push_back(QStringLiteral("first"));
        // Hands over the next action while this one is running. The first press must stop after
        // "first", and "next" has to wait for the second press.
        toolbar->showTools(tools(2), [&] { ran.push_back(QStringLiteral("next")); });
    });
    for (int press = 0; press < 2; ++press)
        toolbar->backButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("next")}));
    toolbar->showTools(tools(2), {});
    layOut();
    EXPECT_TRUE(toolbar->backButton()->isHidden());
    // sendActions is called on the button directly, so being hidden does not stop the press. Only
    // the missing back action does.
    toolbar->backButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(ran.size(), 2u) << "no action, nothing runs";
}

TEST_F(ToolbarFixture, DoneMayDeleteTheToolbar)
{
    for (EditorToolbar::Style style : {EditorToolbar::Style::bar, EditorToolbar::Style::grid}) {
        toolbar = std::make_unique<EditorToolbar>(standardTheme());
        // The test framework ran SetUp for the first toolbar only. Each replacement made here
        // needs the same set up and frame before it is used.
        SetUp();
        toolbar->setStyle(style);
        int backs = 0;
        toolbar->showTools(tools(2), [&] {
            ++backs;
            toolbar.reset();
        });
        // The bar has a back button of its own, while the grid puts Done in its first cell. That
        // cell exists only after showTools was given a back action, so it is looked up here and
        // not earlier.
        ui::Control* done = style == EditorToolbar::Style::bar
                                ? static_cast<ui::Control*>(toolbar->backButton())
                                : static_cast<ui::Control*>(toolbar->gridRows().at(0).at(0));
        EXPECT_FALSE(done->sendActions(ui::ControlEvent::primaryActionTriggered));
        EXPECT_EQ(backs, 1);
        // The action emptied the fixture's own pointer, so there is nothing left to delete when
        // the test ends.
        EXPECT_FALSE(toolbar);
    }
}

TEST(EditorStripViewTest, ReduceMotionMakesTheRingJump)
{
    for (bool reduce : {false, true}) {
        ui::updateSystemSettings([reduce](ui::SystemSettings& s) { s.reduceMotion = reduce; });
        EditorStripView view(test::standardTheme());
        view.setUp();
        // Cleared after setUp so that only the change to 0.5 is counted. The ring ends at 0.5
        // either way; the setting decides only whether an animation takes it there.
        ui::test::recordingAnimator().records.clear();
        view.show({EditorStrip::Icon::progress(0.5), QStringLiteral("T"), QStringLiteral("D"), {}});
        EXPECT_EQ(ui::test::recordingAnimator().records.size(), reduce ? 0u : 1u) << reduce;
        EXPECT_DOUBLE_EQ(view.iconView()->strokeEnd(), 0.5);
    }
}

TEST_F(ToolbarFixture, OnlyButtonsMadeAfterHoversIsSetGetTheHighlight)
{
    toolbar->showTools(tools(2), {});
    EXPECT_EQ(toolbar->rowButtons()[0]->cornerRadius(), 0);
    toolbar->hovers = true;
    // The third tool changes the list of ids, so the whole row is built again with hovers set.
    // Showing the same two tools would have kept the old buttons, with their radius of 0.
    toolbar->showTools(tools(3), {});
    for (EditorButton* button : toolbar->rowButtons())
        EXPECT_EQ(button->cornerRadius(), 10);
}

TEST_F(ToolbarFixture, ANewStripFadesInUnlessOneShowsOrMotionIsReduced)
{
    const EditorStrip strip{EditorStrip::Icon::waiting(), QStringLiteral("Waiting"), QStringLiteral("In line"), {}};
    ui::test::recordingAnimator().records.clear();
    toolbar->showStrip(strip, {});
    toolbar->showStrip(strip, {});
    EXPECT_EQ(ui::test::recordingAnimator().records.size(), 1u);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    // Showing tools takes the strip away, so the next showStrip counts as a new strip. Without
    // this step the lack of a fade could be put down to a strip already showing, as in the second
    // call above.
    toolbar->showTools(tools(1), {});
    ui::test::recordingAnimator().records.clear();
    toolbar->showStrip(strip, {});
    EXPECT_TRUE(ui::test::recordingAnimator().records.empty());
    // A strip takes the place of the tools in the toolbar's records too, so tool0 can no longer be
    // found by its id.
    EXPECT_TRUE(toolbar->shownTools().empty());
    EXPECT_FALSE(toolbar->hasTool(QStringLiteral("tool0")));
}

} // namespace
} // namespace YDVideoEditor
