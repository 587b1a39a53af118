/*
 * Checks how a YDActionSheet is presented, laid out and closed, with real views in a test window.
 * The fixture builds actions whose handlers append their title to a shared log, so a test can tell
 * a choice from a mere dismissal by what the log holds. Presenting tests go through
 * YDActionSheetPresenter with the same root and source view, and the window's width at that moment
 * decides between popover and page sheet. Tests of hairlines and rows build the controller or row
 * directly and present nothing.
 */
#include "YDPresentationUI/tests/DialogFixture.h"
#include "YDPresentationUI/pages/YDActionSheet.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SheetPresentationController.h"

#include <QImage>

namespace {

using namespace YDPresentationUI;
using namespace ui::test;

// The handlers capture the fixture's address, so they may run only while the test is alive. The
// source view is a child of the root's view, which is its Qt parent and deletes it; the raw
// pointer here owns nothing.
struct ActionSheets : test::Stage {
    std::vector<std::string> log;
    ui::View* source = nullptr;

    void SetUp() override
    {
        test::Stage::SetUp();
        source = new ui::View(root->view());
        source->setGeometry(100, 100, 60, 30);
        source->show();
    }
    // The title serves three purposes: label, log entry and, in lower case behind "sheet.",
    // identifier. "Rename" therefore gives "sheet.rename" and logs "Rename". The image stays
    // unset; a test that needs an icon sets it on its copy.
    YDActionSheet::Action action(const QString& title, bool destructive = false)
    {
        const std::string entry = title.toStdString();
        return YDActionSheet::Action{title, std::nullopt, destructive, "sheet." + title.toLower(),
                                     [this, entry] { log.push_back(entry); }};
    }
    YDActionSheet sheet(std::vector<YDActionSheet::Action> actions)
    {
        return YDActionSheet{QString("Overlay"), QString("Added today"), std::move(actions), "overlays.actions"};
    }
    YDActionSheetViewController* present(const YDActionSheet& made)
    {
        return YDActionSheetPresenter::present(made, root, source, style);
    }
};

TEST_F(ActionSheets, NothingIsShownOverAnotherPresentationOrWithoutActions)
{
    EXPECT_EQ(present(sheet({})), nullptr);
    // ASSERT rather than EXPECT, because the next check means something only while this sheet is
    // on screen: the refusal there comes from the sheet already presented, not from the action
    // list.
    ASSERT_NE(present(sheet({action("Rename")})), nullptr);
    EXPECT_EQ(present(sheet({action("Delete")})), nullptr);
}

TEST_F(ActionSheets, ARegularWidthWindowShowsAPopoverAtTheSource)
{
    auto* controller = present(sheet({action("Rename"), action("Retry upload"), action("Delete", true)}));
    EXPECT_EQ(controller->modalPresentationStyle(), ui::ModalPresentationStyle::popover);
    EXPECT_EQ(controller->stackTop(), 12);
    const QSizeF size = controller->preferredContentSize();
    EXPECT_EQ(size.width(), 320);
    // 296 is the popover's width of 320 less 12 on both sides, and 24 is the same 12 above and
    // below. The height is rounded up, so the later cast to int loses nothing and the window is
    // exactly as high as the preferred size.
    EXPECT_EQ(size.height(), std::ceil(controller->fittingHeight(296) + 24));
    ui::PopoverPresentationController* popover = controller->popoverPresentationController();
    EXPECT_EQ(popover->sourceView(), source);
    // The rectangle is in the source view's own coordinates: its size of 60 by 30 at the origin,
    // not its place at 100, 100 in the root.
    EXPECT_EQ(popover->sourceRect(), QRectF(0, 0, 60, 30));
    EXPECT_EQ(controller->view()->window()->size(), QSize(320, int(size.height())));
    EXPECT_TRUE(controller->view()->isVisible());

    // Closing it by a click outside (Qt closes the popup) runs no handler.
    controller->view()->window()->close();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionSheets, ACompactWindowShowsASheetFittedToItsContent)
{
    // The resize has to be processed before presenting, since the style is chosen from the window
    // as it is at that call.
    window.resize(390, 700);
    drainEvents();
    auto* controller = present(sheet({action("Create"), action("Add from Photos")}));
    EXPECT_EQ(controller->modalPresentationStyle(), ui::ModalPresentationStyle::pageSheet);
    ui::SheetPresentationController* sheetController = controller->sheetPresentationController();
    ASSERT_EQ(sheetController->detents().size(), 1u);
    EXPECT_EQ(sheetController->detents()[0].identifier, "yd.actionSheet.fit");
    EXPECT_TRUE(sheetController->prefersGrabberVisible());
    EXPECT_FALSE(sheetController->prefersScrollingExpandsWhenScrolledToEdge());
    // The content is measured at 390 - 24 = 366, again 12 in from either side, and 42 is added to
    // its height. The next check adds top and height to 700, so the sheet sits flush with the
    // window's bottom edge.
    EXPECT_EQ(controller->view()->height(), std::ceil(controller->fittingHeight(390 - 24) + 42));
    EXPECT_EQ(controller->view()->y() + controller->view()->height(), 700);

    // Swiping it away runs no handler.
    sheetController->dragBy(200);
    // The drag only moves the sheet; releasing it 200 down is what dismisses it, hence the checks
    // after this call.
    sheetController->endDrag();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionSheets, TallContentIsCappedAtTheLargestDetentAndScrolls)
{
    // A window only 300 high makes the twelve rows too tall to fit: at 52 a row they would need
    // 624.
    window.resize(390, 300);
    drainEvents();
    std::vector<YDActionSheet::Action> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(action(QString("Action %1").arg(i)));
    auto* controller = present(sheet(many));
    // The fitted height gives way to the window's height less the top margin, so a strip of the
    // window stays uncovered above the sheet.
    EXPECT_EQ(controller->view()->height(), 300 - ui::SheetPresentationController::topMargin);
}

TEST_F(ActionSheets, HairlinesSetDestructiveRowsOffFromOrdinaryOnesAbove)
{
    struct Case {
        std::vector<bool> destructive;
        std::size_t hairlines;
    };
    // A hairline belongs where a destructive row directly follows an ordinary one. Ordinary,
    // destructive, ordinary, destructive has two such places; two destructive rows after an
    // ordinary one have one; a destructive row at the top has none, nor does an ordinary row below
    // it.
    for (const Case& c : std::initializer_list<Case>{
             {{false, true, false, true}, 2}, {{true, true}, 0}, {{false, true, true}, 1}, {{true, false}, 0}}) {
        std::vector<YDActionSheet::Action> actions;
        for (bool d : c.destructive)
            actions.push_back(action("Row", d));
        YDActionSheetViewController controller(sheet(actions), style);
        EXPECT_EQ(controller.hairlines().size(), c.hairlines);
    }
    YDActionSheetViewController controller(sheet({action("Rename"), action("Delete", true)}), style);
    const auto& arranged = controller.stack()->arrangedSubviews();
    // Title, subtitle, the ordinary row, the hairline, the destructive row.
    ASSERT_EQ(arranged.size(), 5u);
    // Custom spacing applies after the given view: 12 between the subtitle and the first row, then
    // 4 on either side of the hairline, which is itself 1 high.
    EXPECT_EQ(controller.stack()->customSpacing(arranged[1]), 12);
    EXPECT_EQ(controller.stack()->customSpacing(arranged[2]), 4);
    EXPECT_EQ(controller.stack()->customSpacing(arranged[3]), 4);
    EXPECT_EQ(ui::fittingSize(arranged[3], 300).height(), 1.0);
}

TEST_F(ActionSheets, PressingShowsTheFillAndChoosingClosesThenRunsTheHandlerOnce)
{
    auto* controller = present(sheet({action("Rename"), action("Delete", true)}));
    YDActionSheetRow* row = controller->rows()[0];
    press(row, QPointF(20, 20));
    // Read between press and release, because the fill belongs to the held state. After the
    // release the sheet is dismissed, so the test no longer touches the row or the controller.
    EXPECT_EQ(row->backgroundColor(), row->colors().fillFaint);
    release(row, QPointF(20, 20));
    // Comparing the whole log also catches a handler that ran twice or the handler of the other
    // row.
    EXPECT_EQ(log, std::vector<std::string>{"Rename"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ActionSheets, TheEscapeGestureClosesWithoutAHandler)
{
    auto* controller = present(sheet({action("Rename")}));
    // True tells the accessibility system that the gesture was handled here, so it is not offered
    // further.
    EXPECT_TRUE(controller->accessibilityPerformEscape());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionSheets, ALargerTextSizeResizesThePopover)
{
    auto* controller = present(sheet({action("Rename"), action("Delete", true)}));
    const double before = controller->preferredContentSize().height();
    // The setting changes while the popover is open. Both the preferred size and the real window
    // must follow, otherwise the larger rows would be cut off.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraLarge; });
    EXPECT_GT(controller->preferredContentSize().height(), before);
    EXPECT_EQ(controller->view()->window()->height(), int(controller->preferredContentSize().height()));
}

TEST_F(ActionSheets, RowsAreButtonsWithTheirTitleAndIdentifier)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::black);
    auto withIcon = action("Rename");
    withIcon.image = icon;
    YDActionSheetRow row(withIcon, style);
    EXPECT_TRUE(row.isIconShown());
    EXPECT_EQ(row.accessibilityLabel(), "Rename");
    EXPECT_EQ(row.objectName(), "sheet.rename");
    EXPECT_TRUE(row.accessibilityTraits().testFlag(ui::AccessibilityTrait::button));
    EXPECT_GE(row.sizeThatFits(QSizeF(300, 0)).height(), 52);
    YDActionSheetRow plain(action("Delete", true), style);
    EXPECT_FALSE(plain.isIconShown());
}

// A sheet's row is a button to the keyboard and to assistive technology alike: keyboard
// focus shows its ring, Space and Return press it, a disabled one says so.
TEST_F(ActionSheets, ARowTakesFocusSpaceAndReturnAndReportsItsDisabledState)
{
    // The helper makes its own rows through the factory and returns the rules they break as texts.
    // An empty list passes; otherwise the texts are joined into the failure message.
    const QStringList faults = ui::test::buttonBehaviourFaults(
        QStringLiteral("action-sheet-row"), [&](QWidget*) { return new YDActionSheetRow(action("Rename"), style); },
        QSize(280, 52));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
}

} // namespace
