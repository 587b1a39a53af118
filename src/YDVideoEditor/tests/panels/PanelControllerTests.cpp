/*
 * Shows panels through the sheet host of a PanelsStage and checks how they are hosted, how tall
 * they get, what they cover and how they close. In the column layout a panel is a sheet above the
 * bottom edge; in the wide layout it sits in the inspector or in a dialog. The host works out an
 * allowed height, and the panel takes that or its content height, whichever is smaller. The
 * helpers build panels with rows of known height. Closing is followed by drainAndDelete() where a
 * test needs the panel gone before it goes on or ends.
 */
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/testing/PanelsFixture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

// A row of a fixed height, so panels have a known content height.
class BlockRow : public ui::View {
public:
    explicit BlockRow(double height) : height_(height) { setHeightFollowsWidth(); }
    // Takes whatever width it is offered and answers with the fixed height, so the width of a
    // panel does not change the sums in the tests.
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), height_); }

private:
    double height_;
};

// The rows are created without a parent and are meant to be passed straight on to a panel.
std::vector<QWidget*> blocks(std::initializer_list<double> heights)
{
    std::vector<QWidget*> rows;
    for (double h : heights)
        rows.push_back(new BlockRow(h));
    return rows;
}

// Returns a bare pointer. A test either shows the panel and closes it with runDone(), or deletes
// it by hand; no title is passed as std::nullopt.
EditorPanelController* panelOf(const PanelsStage& stage, std::vector<QWidget*> rows,
                               std::optional<QString> title = QStringLiteral("Panel"))
{
    return new EditorPanelController(std::move(title), std::nullopt, stage.context.theme, std::move(rows));
}

TEST(EditorSheetHost, ColumnSheetsStayBetweenTheReserveAndTheFloor)
{
    const double topBarBottom = 56, safe = 20;
    struct Case {
        const char* what;
        double viewHeight;
        double keyboard;
        bool showsTimeline;
        std::optional<double> share;
        double allowed;
    };
    // The first row comes to 1000 - 144 - 170 - 62 - 4 - 20 = 600. With a share of 0.45 the
    // preview keeps 405 of 900 pt where the others keep 170. The last row would come to 100 and is
    // raised to the floor of 150.
    const std::vector<Case> cases = {
        {"timeline shown", 1000, 0, true, std::nullopt, 1000 - 144 - 170 - (topBarBottom + 6) - 4 - safe},
        {"keyboard up", 1000, 300, true, std::nullopt, 1000 - 52 - 170 - (topBarBottom + 6) - 4 - safe - 300},
        {"timeline hidden", 1000, 0, false, std::nullopt, 1000 - 44 - 170 - (topBarBottom + 6) - 4 - safe},
        {"preview keeps its share", 900, 0, true, 0.45, 900 - 144 - 405 - (topBarBottom + 6) - 4 - safe},
        {"never below the floor", 500, 0, true, std::nullopt, 150},
    };
    for (const Case& c : cases) {
        PanelsStage stage(QSize(800, int(c.viewHeight)));
        stage.host->safeBottomInset = safe;
        stage.host->keyboardHeight = c.keyboard;
        // 900 pt of rows is more than any allowance in the table (700 at most), so the allowance
        // decides the sheet's height.
        auto* panel = panelOf(stage, blocks({900}));
        // Set before the host is asked for a height, since the allowance depends on both values.
        panel->showsTimeline = c.showsTimeline;
        panel->minimumPreviewShare = c.share;
        EXPECT_DOUBLE_EQ(stage.host->allowedSheetHeight(panel), c.allowed) << c.what;
        // The base height is the smaller of the allowance and the content.
        stage.host->show(panel);
        EXPECT_DOUBLE_EQ(panel->sheetHeight, std::min(c.allowed, panel->contentHeight)) << c.what;
        // The sheet stands on the safe inset and the keyboard: 20 + 0 + 600 = 620 in the first
        // case and 20 + 300 + 392 = 712 with the keyboard up.
        EXPECT_DOUBLE_EQ(stage.host->bottomCover(), safe + c.keyboard + panel->sheetHeight) << c.what;
        EXPECT_TRUE(stage.host->sheetLayout().active) << c.what;
        // Hidden behind the sheet, the timeline's top meets the cover; shown, a strip stays.
        const double strip = c.showsTimeline ? 8 + (c.keyboard > 0 ? 0 : 92) : 0;
        EXPECT_DOUBLE_EQ(stage.host->sheetLayout().constant, -(stage.host->bottomCover() + strip)) << c.what;
        // Closed and drained before the stage goes out of scope at the end of this pass.
        panel->runDone();
        ui::test::drainAndDelete();
    }
}

TEST(EditorSheetHost, ASmallPanelSheetIsAsTallAsItsContent)
{
    PanelsStage stage;
    QPointer<EditorPanelController> panel = panelOf(stage, blocks({60, 60}));
    stage.host->show(panel);
    EXPECT_LT(panel->contentHeight, stage.host->allowedSheetHeight(panel));
    EXPECT_DOUBLE_EQ(panel->sheetHeight, panel->contentHeight);
    EXPECT_EQ(stage.host->activePanel(), panel.data());
    EXPECT_EQ(stage.surroundings.covered.back(), true);
    // The part of the timeline left visible above the sheet, the same 92 pt as in the strip above.
    EXPECT_EQ(stage.host->timelineVisibleHeight(), std::optional<double>(92));
    panel->runDone();
    ui::test::drainAndDelete();
    // After the close everything is back to the state without a sheet; the visible height is then
    // no value at all, not 0.
    EXPECT_EQ(stage.host->activePanel(), nullptr);
    EXPECT_DOUBLE_EQ(stage.host->bottomCover(), 0);
    EXPECT_FALSE(stage.host->sheetLayout().active);
    EXPECT_EQ(stage.host->timelineVisibleHeight(), std::nullopt);
    EXPECT_EQ(stage.surroundings.covered.back(), false);
}

TEST(EditorSheetHost, WidePanelsAndDialogsLeaveThePreviewUncovered)
{
    PanelsStage stage(QSize(1440, 900));
    stage.host->layout = EditorLayout::Kind::wide;
    auto* tool = panelOf(stage, blocks({80}));
    stage.host->show(tool);
    EXPECT_EQ(tool->hosting.kind, EditorPanelController::Hosting::Kind::inspector);
    // The tool panel's view is placed inside the inspector itself, so it takes nothing from the
    // preview.
    EXPECT_EQ(tool->view()->parentWidget(), stage.inspector->panelSlot());
    EXPECT_DOUBLE_EQ(stage.host->bottomCover(), 0);
    EXPECT_EQ(stage.surroundings.covered.back(), false);

    auto* dialog = panelOf(stage, blocks({80}));
    // Has to be set before show(), which chooses the hosting from it.
    dialog->placement = EditorPanelController::Placement::dialog;
    stage.host->show(dialog);
    EXPECT_EQ(dialog->hosting.kind, EditorPanelController::Hosting::Kind::dialog);
    EXPECT_EQ(dialog->preferredContentSize(), QSizeF(380, dialog->contentHeight));
    EXPECT_EQ(dialog->doneButton()->accessibilityLabel(), QStringLiteral("Close"));
    EXPECT_DOUBLE_EQ(stage.host->bottomCover(), 0);
    EXPECT_EQ(stage.surroundings.covered.back(), false);
    // An inline caption edit still covers the preview.
    stage.surroundings.inlineEditing = true;
    // Setting the flag does not tell the host; this call makes it report again whether the preview
    // is covered.
    stage.host->panelsChanged();
    EXPECT_EQ(stage.surroundings.covered.back(), true);
    dialog->runDone();
    ui::test::drainAndDelete();
}

TEST(EditorSheetHost, ASecondToolPanelClosesTheFirstAndMovesTheOpenTool)
{
    PanelsStage stage(QSize(1440, 900));
    stage.host->layout = EditorLayout::Kind::wide;
    int firstDismissed = 0;
    // Filled in by the tool actions below, which run inside runTool().
    QPointer<EditorPanelController> first, second;
    stage.toolbar->showTools(
        {EditorTool{QStringLiteral("speed"), QStringLiteral("Speed"), EditorIcon::speed, EditorTool::Look::plain(),
                    [&] {
                        first = panelOf(stage, blocks({80}));
                        first->onDismiss = [&] { ++firstDismissed; };
                        stage.host->show(first);
                    }},
         EditorTool{QStringLiteral("volume"), QStringLiteral("Volume"), EditorIcon::volume, EditorTool::Look::plain(),
                    [&] {
                        second = panelOf(stage, blocks({80}));
                        stage.host->show(second);
                    }}},
        nullptr);
    stage.toolbar->runTool(QStringLiteral("speed"));
    EXPECT_EQ(stage.toolbar->openToolID(), std::optional<QString>(QStringLiteral("speed")));
    stage.toolbar->runTool(QStringLiteral("volume"));
    // Showing the second panel has closed the first and run its onDismiss.
    EXPECT_EQ(firstDismissed, 1);
    // The first panel closes while the second tool is opening; that close must not clear the newly
    // opened tool.
    EXPECT_EQ(stage.toolbar->openToolID(), std::optional<QString>(QStringLiteral("volume")));
    EXPECT_EQ(stage.host->activePanel(), second.data());
    // The closed panel still exists here, as nothing has been drained, but it no longer has a
    // parent controller.
    EXPECT_EQ(first->parentViewController(), nullptr);
    // Done closes it and clears the open tool.
    second->runDone();
    EXPECT_EQ(stage.toolbar->openToolID(), std::nullopt);
    EXPECT_EQ(stage.host->activePanel(), nullptr);
    EXPECT_EQ(firstDismissed, 1);
    // Both panels are out of the controller tree by now, so the test deletes them itself. A
    // QPointer whose object is already gone is null, and deleting null does nothing.
    delete first;
    delete second;
}

TEST(EditorSheetHost, TheKeyboardShrinksASheetButLeavesADialogAlone)
{
    // The same dialog placement in both layouts: the wide one gives a real dialog, the column one
    // still a sheet.
    for (bool wide : {false, true}) {
        PanelsStage stage(wide ? QSize(1440, 900) : QSize(800, 1000));
        stage.host->layout = wide ? EditorLayout::Kind::wide : EditorLayout::Kind::column;
        // Taller than the allowance, so a smaller allowance has to show in the sheet's height; a
        // short panel could fit both with and without the keyboard.
        auto* panel = panelOf(stage, blocks({900}));
        panel->placement = EditorPanelController::Placement::dialog;
        stage.host->show(panel);
        const double before = wide ? panel->preferredContentSize().height() : panel->sheetHeight;
        QWidget* view = stage.root->view();
        // The keyboard's frame is given in global coordinates, so the view's bottom edge is mapped
        // first; the rectangle then covers the lowest 300 pt of the view.
        const QPointF bottom = view->mapToGlobal(QPointF(0, view->height()));
        stage.host->keyboardChanged(QRectF(bottom.x(), bottom.y() - 300, view->width(), 300));
        EXPECT_DOUBLE_EQ(stage.host->keyboardHeight, 300) << wide;
        if (wide) {
            // The host still records the keyboard's height, but neither the dialog's size nor the
            // cover follows it.
            EXPECT_DOUBLE_EQ(panel->preferredContentSize().height(), before);
            EXPECT_DOUBLE_EQ(stage.host->bottomCover(), 0);
        } else {
            EXPECT_DOUBLE_EQ(panel->sheetHeight, stage.host->allowedSheetHeight(panel));
            EXPECT_LT(panel->sheetHeight, before);
            // With the keyboard up the timeline keeps no strip above the sheet.
            EXPECT_EQ(stage.host->timelineVisibleHeight(), std::optional<double>(0));
        }
        // An empty rectangle means that the keyboard has gone.
        stage.host->keyboardChanged(QRectF());
        EXPECT_DOUBLE_EQ(stage.host->keyboardHeight, 0) << wide;
        panel->runDone();
        ui::test::drainAndDelete();
    }
}

TEST(EditorSheetHost, APanelDismissesThePresentedWordsSheetFirst)
{
    PanelsStage stage;
    auto* words = new ui::ViewController();
    std::function<void()> wordsGone;
    stage.host->showWordsSheet(words, &wordsGone);
    ASSERT_NE(stage.host->wordsSheet(), nullptr);
    // The words sheet is not a panel, so its allowance is asked for with a null panel.
    EXPECT_DOUBLE_EQ(stage.host->bottomCover(), stage.host->allowedSheetHeight(nullptr));
    auto* panel = panelOf(stage, blocks({80}));
    stage.host->show(panel);
    // Checked without draining: the words sheet has to be gone by the time show() returns, so that
    // the root can present the panel.
    EXPECT_EQ(stage.root->presentedViewController(), panel);
    EXPECT_EQ(stage.host->wordsSheet(), nullptr);
    panel->runDone();
    ui::test::drainAndDelete();
}

TEST(EditorPanelController, DragUpDetentOnlyWhenTheContentOverflows)
{
    PanelsStage stage;
    // Fits: base only, and it is the largest undimmed detent.
    auto* small = panelOf(stage, blocks({60}));
    stage.host->show(small);
    auto* sheet = small->sheetPresentationController();
    EXPECT_EQ(small->resolvedDragUpHeight, std::nullopt);
    EXPECT_EQ(sheet->largestUndimmedDetentIdentifier(), EditorPanelController::baseDetent);
    // With the whole content in view there is no taller stop to drag to.
    EXPECT_EQ(sheet->resolvedDetents().size(), 1u);
    small->runDone();
    ui::test::drainAndDelete();

    // Taller than the allowance: the drag-up detent at the content height, capped at the
    // sheet's maximum.
    auto* tall = panelOf(stage, blocks({500, 500, 500}));
    stage.host->show(tall);
    // Each panel has its own sheet controller, so the pointer from the small panel must not be
    // used further.
    sheet = tall->sheetPresentationController();
    EXPECT_LT(tall->sheetHeight, tall->contentHeight);
    // The panel keeps the full content height here; the cap is applied when the sheet resolves its
    // detents, as the second entry below shows.
    EXPECT_EQ(tall->resolvedDragUpHeight, std::optional<double>(tall->contentHeight));
    EXPECT_EQ(sheet->largestUndimmedDetentIdentifier(), EditorPanelController::dragUpDetent);
    const auto detents = sheet->resolvedDetents();
    // The next line reads the second entry, so a missing one has to stop the test here.
    ASSERT_EQ(detents.size(), 2u);
    EXPECT_DOUBLE_EQ(detents[1].second, sheet->maximumDetentValue());
    EXPECT_TRUE(sheet->prefersScrollingExpandsWhenScrolledToEdge());
    tall->runDone();
    ui::test::drainAndDelete();
}

TEST(EditorPanelController, TypingInAPresentedSheetTakesTheDragUpDetentAway)
{
    PanelsStage stage;
    auto* text = new PanelTextRow(QString(), QStringLiteral("Text"), QStringLiteral("Your text"), true,
                                  stage.context.theme);
    std::vector<QWidget*> rows = blocks({500, 500});
    // The text row goes on top of 1000 pt of blocks, which overflow the sheet and so give it a
    // drag-up detent to lose.
    rows.insert(rows.begin(), text);
    auto* panel = panelOf(stage, rows);
    stage.host->show(panel);
    ASSERT_TRUE(panel->resolvedDragUpHeight.has_value());
    // A widget has the focus only in the active window, and activation arrives as an event, hence
    // the drain before the check.
    stage.window.activateWindow();
    text->textView()->setFocus();
    ui::test::drainEvents();
    ASSERT_TRUE(text->textView()->hasFocus());
    // While the text has the focus the sheet is left with its base detent, which also becomes the
    // largest undimmed one.
    EXPECT_EQ(panel->resolvedDragUpHeight, std::nullopt);
    EXPECT_EQ(panel->sheetPresentationController()->largestUndimmedDetentIdentifier(),
              EditorPanelController::baseDetent);
    text->textView()->clearFocus();
    ui::test::drainEvents();
    // The detent comes back at the same content height once the focus is gone.
    EXPECT_EQ(panel->resolvedDragUpHeight, std::optional<double>(panel->contentHeight));
    panel->runDone();
    ui::test::drainAndDelete();
}

TEST(EditorPanelController, OnDismissRunsOnceWhenBothDismissalReportsFire)
{
    PanelsStage stage;
    int dismissed = 0;
    QPointer<EditorPanelController> panel = panelOf(stage, blocks({60}));
    panel->onDismiss = [&] { ++dismissed; };
    stage.host->show(panel);
    auto* sheet = panel->sheetPresentationController();
    // The swipe: the sheet reports it dismissed, then the view disappears.
    sheet->dragBy(panel->sheetHeight);
    sheet->endDrag();
    ui::test::drainAndDelete();
    // Two reports arrive for one dismissal, and the callback must not run for both.
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(stage.host->activePanel(), nullptr);
}

TEST(EditorPanelController, ARebuildThatYieldsNothingDismisses)
{
    PanelsStage stage;
    int dismissed = 0;
    bool gone = false;
    QPointer<EditorPanelController> panel = panelOf(stage, blocks({60}));
    panel->onDismiss = [&] { ++dismissed; };
    // The closure reads gone by reference, so the test can switch its answer from a new panel to
    // null between two refreshes.
    panel->rebuildOrDismiss([&]() -> EditorPanelController* {
        return gone ? nullptr : panelOf(stage, blocks({60, 60}));
    });
    stage.host->show(panel);
    panel->refresh();
    // The panel on screen stays the same object and takes over the rows of the rebuilt one: one
    // row before, two after.
    EXPECT_EQ(panel->rows().size(), 2u);
    EXPECT_EQ(panel->stack()->arrangedSubviews().size(), 2u);
    EXPECT_EQ(dismissed, 0);
    gone = true;
    // Now the closure returns null, so the refresh closes the panel and runs onDismiss once.
    panel->refresh();
    ui::test::drainAndDelete();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(stage.root->presentedViewController(), nullptr);
}

TEST(EditorPanelController, WithoutAHeaderTheRowsStartSixteenPointsDown)
{
    PanelsStage stage;
    auto* with = panelOf(stage, blocks({100}));
    auto* without = panelOf(stage, blocks({100}), std::nullopt);
    without->showsHeader = false;
    const double insetsBottom = stage.context.theme.appearance.panel.insets.bottom;
    // The block stays 100 pt tall at a width of 400, so the rest is the 16 pt on top and the
    // theme's bottom inset.
    EXPECT_DOUBLE_EQ(without->fittedHeight(400), 100 + 16 + insetsBottom);
    EXPECT_GT(with->fittedHeight(400), without->fittedHeight(400));
    // Neither panel has been shown, so isVisible() would be false for any header; isVisibleTo()
    // tells whether it would appear along with its panel's view.
    EXPECT_FALSE(without->header()->isVisibleTo(without->view()));
    // Neither panel was handed to the host, so the test has to delete both.
    delete with;
    delete without;
}

} // namespace
} // namespace YDVideoEditor::test
