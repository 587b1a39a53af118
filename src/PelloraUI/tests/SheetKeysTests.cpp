#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/forms/PelloraTextView.h"
#include "PelloraUI/lists/PelloraRowView.h"
#include "PelloraUI/lists/PelloraSettingRow.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDControls/SlidingSegmentedControl.h"
#include "YDControls/SoftSwitch.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Stepper.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <functional>

namespace {

using namespace PelloraUI;

// A sheet whose screen has an "Export" default button and one control under test, in
// a window that holds the keyboard for it.
struct SheetStage {
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    ui::ViewController* screen = new ui::ViewController();
    ui::Button* primary = nullptr;
    int exports = 0;

    SheetStage()
    {
        window.setRootViewController(root);
        ui::test::showWindow(&window, QSize(500, 600));
        window.activateWindow();
        EXPECT_TRUE(ui::test::runUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
        primary = new ui::Button(QStringLiteral("Export"), screen->view());
        ui::setFrame(primary, QRectF(20, 240, 200, 44));
        primary->addAction(ui::ControlEvent::primaryActionTriggered, [this] { ++exports; });
        screen->setDefaultButton(primary);
    }

    void present(QWidget* control, const QSizeF& size)
    {
        control->setParent(screen->view());
        ui::setFrame(control, QRectF(QPointF(20, 40), size));
        control->show();
        ui::SheetPresentationController::configurePageSheet(
            screen, {ui::SheetPresentationController::Detent::custom(
                        QStringLiteral("fit"), [](const ui::SheetPresentationController::DetentResolutionContext&) {
                            return std::optional<double>(320);
                        })});
        root->present(screen, false);
        ui::test::drainEvents();
    }

    QWidget* focus() const { return window.focusWidget(); }
    void type(int key, const QString& text)
    {
        ui::test::typeKey(&window, key, Qt::NoModifier, text);
        ui::test::drainEvents();
    }
};

bool holds(const QWidget* control, const QWidget* focus)
{
    return focus && (focus == control || control->isAncestorOf(focus));
}

struct SheetKeysFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
};

// A control that takes no typing keeps the focus where it was when clicked, so Return
// after the click is the sheet's default action and leaves the control as the click
// set it; by keys alone Tab reaches it and its own key (Space, an arrow for a stepper)
// sets it. Return on a focused switch or switch row is still the sheet's; a focused
// push button presses itself, the kit's promise for buttons.
TEST_F(SheetKeysFixture, AClickLeavesReturnToTheSheetAndTheKeysSetTheControl)
{
    struct Made {
        QWidget* control;
        std::function<int()> state; // what the user changes: a count, a value, a choice
        QPointF click;              // in the control
    };
    const struct {
        const char* name;
        std::function<Made(const ComponentTheme&)> make;
        QSizeF size;
        int key;
        QString text;
        bool returnPressesIt; // once Tab has focused it
    } cases[] = {
        {"button",
         [](const ComponentTheme&) {
             auto* button = new ui::Button(QStringLiteral("Share"));
             auto presses = std::make_shared<int>(0);
             button->addAction(ui::ControlEvent::primaryActionTriggered, [presses] { ++*presses; });
             return Made{button, [presses] { return *presses; }, QPointF(40, 22)};
         },
         QSizeF(200, 44), Qt::Key_Space, QStringLiteral(" "), true},
        {"switch",
         [](const ComponentTheme& theme) {
             auto* toggle = new YDControls::SoftSwitch(pelloraControlSkin(theme.state().colors), pelloraControlFeedback(),
                                                       false);
             return Made{toggle, [toggle] { return int(toggle->isOn()); }, QPointF(25, 15)};
         },
         QSizeF(51, 31), Qt::Key_Space, QStringLiteral(" "), false},
        {"switch row",
         [](const ComponentTheme& theme) {
             auto* row = new PelloraRowView(theme);
             auto on = std::make_shared<bool>(false);
             row->apply(PelloraRow::titleTrailing(QStringLiteral("Captions"),
                                                  PelloraRow::Trailing::makeToggle(false, [on](bool now) { *on = now; })));
             return Made{row, [on] { return int(*on); }, QPointF(60, 26)};
         },
         QSizeF(400, 52), Qt::Key_Space, QStringLiteral(" "), false},
        {"setting row",
         [](const ComponentTheme& theme) {
             auto* row = new PelloraSettingRow(theme, QStringLiteral("Quality"));
             row->setOpens(true);
             row->addAction(ui::ControlEvent::primaryActionTriggered, [row] { row->setOpen(!row->isOpen()); });
             return Made{row, [row] { return int(row->isOpen()); }, QPointF(60, 26)};
         },
         QSizeF(400, 52), Qt::Key_Space, QStringLiteral(" "), true},
        {"stepper",
         [](const ComponentTheme&) {
             auto* stepper = new ui::Stepper();
             stepper->setMaximumValue(10);
             return Made{stepper, [stepper] { return int(stepper->value()); }, QPointF(70, 16)};
         },
         QSizeF(94, 32), Qt::Key_Up, QString(), false},
        {"segmented control",
         [](const ComponentTheme& theme) {
             auto* segments = new YDControls::SlidingSegmentedControl(
                 pelloraControlSkin(theme.state().colors), pelloraControlFeedback(),
                 {QStringLiteral("Words"), QStringLiteral("Meaning")}, 0);
             return Made{segments, [segments] { return segments->selectedIndex().value_or(-1); }, QPointF(150, 16)};
         },
         QSizeF(200, 32), Qt::Key_Space, QStringLiteral(" "), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetStage stage;
        const Made made = c.make(theme);
        stage.present(made.control, c.size);
        QWidget* before = stage.focus();
        ASSERT_FALSE(holds(made.control, before)) << "the sheet first focuses what lies before the control";
        const int start = made.state();

        ui::test::tap(made.control, made.click);
        ui::test::drainEvents();
        const int clicked = made.state();
        EXPECT_NE(clicked, start) << "the click sets the control";
        EXPECT_EQ(stage.focus(), before) << "a click leaves the focus where it was";
        stage.type(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(stage.exports, 1) << "Return after the click is the sheet's";
        EXPECT_EQ(made.state(), clicked) << "Return after the click leaves the control alone";

        for (int tab = 0; tab < 6 && !holds(made.control, stage.focus()); ++tab)
            stage.type(Qt::Key_Tab, QStringLiteral("\t"));
        ASSERT_TRUE(holds(made.control, stage.focus())) << "Tab reaches the control";
        stage.type(c.key, c.text);
        const int keyed = made.state();
        EXPECT_NE(keyed, clicked) << "its key sets it";
        stage.type(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(stage.exports, c.returnPressesIt ? 1 : 2);
        EXPECT_EQ(made.state() != keyed, c.returnPressesIt);
        stage.screen->dismiss(false);
        ui::test::drainAndDelete();
    }
}

// A button the screen put the focus on (as a navigation does) keeps the focus through a
// click elsewhere, but Return after the click is the sheet's default button's; once Tab
// has moved the focus, Return presses the button it reached.
TEST_F(SheetKeysFixture, ReturnAfterAClickIsTheDefaultsWhereverTheFocusRests)
{
    SheetStage stage;
    auto* share = new ui::Button(QStringLiteral("Share"));
    int shares = 0;
    share->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++shares; });
    auto* toggle = new YDControls::SoftSwitch(pelloraControlSkin(theme.state().colors), pelloraControlFeedback(), false);
    toggle->setParent(stage.screen->view());
    ui::setFrame(toggle, QRectF(20, 120, 51, 31));
    stage.present(share, QSizeF(200, 44));
    share->setFocus(Qt::OtherFocusReason);
    ui::test::tap(toggle, QPointF(25, 15));
    ui::test::drainEvents();
    ASSERT_TRUE(toggle->isOn());
    EXPECT_EQ(stage.focus(), share);
    stage.type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(stage.exports, 1);
    EXPECT_EQ(shares, 0);
    EXPECT_TRUE(toggle->isOn());

    stage.type(Qt::Key_Backtab, QString());
    stage.type(Qt::Key_Tab, QStringLiteral("\t"));
    ASSERT_EQ(stage.focus(), share);
    stage.type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(stage.exports, 1);
    stage.screen->dismiss(false);
    ui::test::drainAndDelete();
}

// A field takes the focus on a click, as a desktop field does, and keeps Return for itself.
TEST_F(SheetKeysFixture, AClickedFieldKeepsReturnForItself)
{
    SheetStage stage;
    auto* field = new ui::TextField();
    int returns = 0;
    field->shouldReturn = [&] { return ++returns, false; };
    stage.present(field, QSizeF(300, 36));
    ui::test::tap(field, QPointF(150, 18));
    ui::test::drainEvents();
    EXPECT_EQ(stage.focus(), field);
    stage.type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(stage.exports, 0);
    stage.screen->dismiss(false);
    ui::test::drainAndDelete();
}

// A note box takes what is typed, Return included, but Tab and Shift+Tab go on to the
// controls around it, so keys alone can leave it for the sheet's buttons.
TEST_F(SheetKeysFixture, TabLeavesANoteBoxAndTypesNoTab)
{
    SheetStage stage;
    auto* note = new PelloraTextView(theme, QStringLiteral("What happened?"));
    stage.present(note, QSizeF(300, 120));
    for (int tab = 0; tab < 6 && !holds(note, stage.focus()); ++tab)
        stage.type(Qt::Key_Tab, QStringLiteral("\t"));
    ASSERT_TRUE(holds(note, stage.focus())) << "Tab reaches the note";
    stage.type(Qt::Key_A, QStringLiteral("a"));
    stage.type(Qt::Key_Return, QStringLiteral("\r"));
    stage.type(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(stage.exports, 0) << "Return in a note breaks its line";
    stage.type(Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_EQ(note->text(), QStringLiteral("a\nb"));
    EXPECT_EQ(stage.focus(), stage.primary) << "Tab goes on to the sheet's button";
    stage.type(Qt::Key_Backtab, QString());
    EXPECT_TRUE(holds(note, stage.focus())) << "Shift+Tab comes back to the note";
    stage.type(Qt::Key_Backtab, QString());
    EXPECT_FALSE(holds(note, stage.focus())) << "Shift+Tab leaves it backwards";
    EXPECT_EQ(note->text(), QStringLiteral("a\nb"));
    stage.screen->dismiss(false);
    ui::test::drainAndDelete();
}

// A list takes the focus on a click, as a desktop list does; Space chooses its focused
// item while the sheet's default button takes Return.
TEST_F(SheetKeysFixture, AListInASheetChoosesOnSpaceAndLeavesReturnToTheSheet)
{
    struct Row : ui::CollectionViewCell {
        QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 44); }
    };
    SheetStage stage;
    auto* list = new ui::CollectionView();
    list->registerCell(QStringLiteral("row"),
                       {[] { return new Row; }, [](ui::CollectionViewCell&, const ui::IndexPath&, const QString&) {}});
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(QStringLiteral("clips"), ui::CollectionLayout::list(0, 44));
    snapshot.appendItems({QStringLiteral("first"), QStringLiteral("second")});
    list->apply(snapshot, false);
    std::vector<QString> chosen;
    list->bind(list->selections(), [&](const ui::IndexPath& path) { chosen.push_back(list->itemIdentifier(path)); });
    stage.present(list, QSizeF(300, 120));
    ui::test::tap(list, QPointF(100, 66));
    ui::test::drainEvents();
    EXPECT_EQ(chosen, std::vector<QString>{QStringLiteral("second")});
    EXPECT_EQ(stage.focus(), list);
    stage.type(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(stage.exports, 1);
    stage.type(Qt::Key_Up, QString());
    stage.type(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(chosen, (std::vector<QString>{QStringLiteral("second"), QStringLiteral("first")}));
    stage.type(Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_EQ(stage.exports, 2);
    EXPECT_EQ(chosen.size(), 2u);
    stage.screen->dismiss(false);
    ui::test::drainAndDelete();
}

} // namespace
