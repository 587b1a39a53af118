/*
 * Exercises the editor's buttons, its top bar and the save chip by laying them out at exact sizes,
 * sending them actions, hovers and key presses, and reading back their state. The top bar fixture
 * builds a fresh bar for each arrangement and forces its layout at once. During that layout the
 * bar works out how much room is left and passes it to the chip together with a labelled or icon
 * style; the chip's refresh() then turns its state, name, room and style into words, symbol and
 * menu. Several tests destroy the widget from inside its own handler, so nothing may touch it
 * after the handler has run.
 */
#include "EditorFixture.h"
#include "YDVideoEditor/captions/CaptionPanelViews.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/script-panels/CutsHeaderView.h"
#include "YDVideoEditor/script-panels/TakesPanelViews.h"
#include "YDVideoEditor/store/look/EditorSaveChip.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnetButton.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHoverEvent>
#include <QMenu>
#include <QTimer>

namespace YDVideoEditor {
namespace {

using test::standardTheme;

// The touch area reaches 44 points by growing (44 - size) / 2 on each side, but sideways by no
// more than 4: a 20-point square gains 12 above and below and 4 left and right. The near edge
// belongs to the area and the far edge does not, so a 36-point width covers -4 up to, but not
// including, 40. A button already larger than 44 keeps its own bounds under the same edge rule.
TEST(BarButtonTest, TouchAreasGrowTowardsFortyFourPoints)
{
    struct Case {
        QSizeF size;
        QPointF point;
        bool inside;
    };
    const Case cases[] = {
        // 36 × 36: 4 points beyond each edge.
        {{36, 36}, {-4, 18}, true},
        {{36, 36}, {39.9, 18}, true},
        {{36, 36}, {40, 18}, false},
        {{36, 36}, {-4.1, 18}, false},
        {{36, 36}, {18, -4}, true},
        {{36, 36}, {18, 39.9}, true},
        // A 30-point-high chip: 7 above and below.
        {{120, 30}, {60, -7}, true},
        {{120, 30}, {60, -7.1}, false},
        {{120, 30}, {60, 36.9}, true},
        // 50 × 50: nothing outside.
        {{50, 50}, {-0.1, 25}, false},
        {{50, 50}, {25, 50}, false},
        {{50, 50}, {0, 0}, true},
        // 20 wide: 4 a side, not 12.
        {{20, 20}, {-4, 10}, true},
        {{20, 20}, {-5, 10}, false},
        {{20, 20}, {10, -12}, true},
    };
    for (const Case& c : cases) {
        BarButton button;
        ui::setFrame(&button, QRectF(QPointF(0, 0), c.size));
        EXPECT_EQ(button.pointInside(c.point), c.inside)
            << c.size.width() << "x" << c.size.height() << " at " << c.point.x() << "," << c.point.y();
    }
}

// Every editor button is a button to the keyboard and to assistive technology alike:
// keyboard focus shows its ring, Space and Return press it, and a disabled one says so,
// whether it is the configured editor button or a pill, play button or card that draws
// itself.
TEST(EditorButtonsTest, EveryButtonTakesFocusSpaceAndReturnAndReportsItsDisabledState)
{
    const EditorTheme theme = standardTheme();
    // Gives the plain configured buttons an image, a title and a colour, so they have content to
    // draw like the buttons that set up their own look.
    const auto labelled = [theme](EditorButton* button) {
        EditorButton::Configuration look;
        look.image = theme.image(EditorIcon::split, 19, ui::SymbolWeight::regular);
        look.title = QStringLiteral("Split");
        look.titleFont = theme.uiFont(12, QFont::Medium);
        look.foreground = theme.colors().textPrimary;
        button->setConfiguration(look);
        return button;
    };
    const struct {
        const char* name;
        // A factory rather than a finished button, because the shared check creates the button
        // itself under a parent it supplies. The common return type lets one table hold many
        // button classes, and each factory also does the set-up its class needs.
        std::function<ui::Control*(QWidget*)> make;
        QSize size;
    } cases[] = {
        {"editor button", [&](QWidget* parent) { return labelled(new EditorButton(parent)); }, QSize(80, 44)},
        {"bar button", [&](QWidget* parent) { return labelled(new BarButton(parent)); }, QSize(36, 36)},
        {"hit target", [&](QWidget* parent) { return labelled(new HitTargetButton(parent)); }, QSize(30, 30)},
        {"swatch", [&](QWidget* parent) { return labelled(new SwatchButton(parent)); }, QSize(30, 30)},
        {"save chip", [&](QWidget* parent) { return new EditorSaveChip(theme, parent); }, QSize(40, 30)},
        {"magnet", [&](QWidget* parent) { return new TimelineMagnetButton(theme, parent); }, QSize(36, 36)},
        {"safe zone",
         [&](QWidget* parent) {
             auto* button = new SafeZoneButton(theme, parent);
             button->setUp();
             return button;
         },
         QSize(36, 36)},
        {"cuts pill",
         [&](QWidget* parent) {
             auto* pill = new CutsPillButton(theme, parent);
             pill->setUp();
             pill->update(2, false);
             return pill;
         },
         QSize(100, 40)},
        {"take play",
         [&](QWidget* parent) {
             auto* play = new TakePlayButton(parent);
             play->applyTheme(theme);
             play->setPlaying(false);
             return play;
         },
         QSize(40, 40)},
        {"caption look card", [&](QWidget* parent) { return new CaptionLookCard(theme, QStringLiteral("Pop"), false, parent); },
         QSize(84, 170)},
    };
    for (const auto& c : cases) {
        // The check returns a list of descriptions and an empty list means a pass, so one run
        // reports the faults of each button together instead of stopping at the first.
        const QStringList faults = ui::test::buttonBehaviourFaults(QString::fromLatin1(c.name), c.make, c.size);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

struct TopBarFixture : ::testing::Test {
    std::unique_ptr<EditorTopBar> bar;

    // Replaces any earlier bar, so pointers to the old bar's buttons are dead after a second call.
    // The two flags choose which optional buttons are shown. The chip starts as unsaved, which
    // gives it a menu with both a save and a rename entry; tests further down rely on those two
    // entries.
    void make(bool feedback, bool recut, double width = 600)
    {
        bar = std::make_unique<EditorTopBar>(standardTheme());
        bar->setUp(QStringLiteral("Morning routine"), feedback, recut);
        bar->saveChip()->saveState = EditorSaveState::unsaved;
        bar->saveChip()->refresh();
        ui::setFrame(bar.get(), QRectF(0, 0, width, 52));
        bar->show();
        // Marking the layout as needed and then running it makes it happen now, so sizes can be
        // read without waiting for the event loop.
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
    }
    // Converts a point in a child's own coordinates to the bar's coordinates, which hitTest()
    // expects.
    QPointF inBar(QWidget* widget, QPointF point) const { return widget->mapTo(bar.get(), point); }
};

TEST_F(TopBarFixture, ChipRoomCountsOnlyTheShownButtons)
{
    // The export button's width depends on its text and font, so it is measured on a throwaway bar
    // instead of being written down as a number.
    const double exportWidth = [] {
        EditorTopBar probe(standardTheme());
        probe.setUp({}, false, false);
        return probe.exportButton()->intrinsicContentSize().width();
    }();
    struct Case {
        bool feedback, recut;
        double group;
    };
    for (const Case& c : {Case{false, false, exportWidth}, Case{true, false, 36 + 8 + exportWidth},
                          Case{true, true, 36 + 8 + 36 + 8 + exportWidth}}) {
        make(c.feedback, c.recut, 600);
        // With a 600-point bar and an export button of width E, the room is 522 - E with neither
        // optional button, 478 - E with feedback and 434 - E with both. Each shown button costs
        // its 36 points and an 8-point gap; a hidden one costs nothing.
        EXPECT_DOUBLE_EQ(bar->chipRoom(), 600 - (6 + 44 + 8) - 8 - c.group - 12);
        EXPECT_DOUBLE_EQ(bar->saveChip()->room, bar->chipRoom());
    }
}

// The chip grows and shrinks with its words as the saving goes on: "Saved" then an
// edit's "Save changes" was drawn "Sav…" in the width "Saved" had.
TEST_F(TopBarFixture, TheChipTakesTheWidthOfEachNewState)
{
    // The bar is wide enough that room does not limit the chip, so its width follows from the
    // words alone. The sequence makes the words both longer and shorter, because a width kept from
    // the previous state shows up as clipping in one direction and slack in the other.
    make(true, true, 1200);
    for (const auto state : {EditorSaveState::saved, EditorSaveState::unsaved, EditorSaveState::saving,
                             EditorSaveState::saved, EditorSaveState::failed}) {
        EditorSaveChip* chip = bar->saveChip();
        chip->saveState = state;
        chip->refresh();
        ui::test::drainEvents();
        // The order matters: the bar first gives the chip its new width, and only then can the
        // chip place its label inside that width.
        bar->layoutIfNeeded();
        chip->layoutIfNeeded();
        SCOPED_TRACE(chip->wordsLabel()->text().toStdString());
        // Widget widths are whole numbers, so the fractional size is rounded up; rounding down
        // could cut off the end of the words.
        EXPECT_EQ(chip->width(), int(std::ceil(chip->intrinsicContentSize().width())));
        EXPECT_GE(chip->wordsLabel()->width(), chip->wordsLabel()->sizeHint().width());
    }
}

TEST_F(TopBarFixture, AZeroWidthBarLeavesTheChipAlone)
{
    make(true, true, 0);
    // A bar with no width yet must not hand the chip a zero or negative room. The chip keeps its
    // initial unlimited room and so stays labelled until a real width arrives.
    EXPECT_EQ(bar->saveChip()->room, std::numeric_limits<double>::max());
    EXPECT_EQ(bar->saveChip()->style, EditorSaveChip::Style::labelled);
}

TEST_F(TopBarFixture, TheChipTurnsToItsIconOnePointBelowItsMinimumLabelledWidth)
{
    make(false, false, 600);
    const double minimum = bar->saveChip()->minimumLabelledWidth();
    // Everything in the bar apart from the chip's room. Adding a wanted room to this gives the bar
    // width that leaves the chip exactly that much.
    const double fixed = 600 - bar->chipRoom();
    struct Case {
        double room;
        EditorSaveChip::Style style;
    };
    // The minimum itself still counts as enough, and one point less switches to the icon. The last
    // case widens the bar again to show that the switch is not permanent.
    for (const Case& c : {Case{minimum, EditorSaveChip::Style::labelled}, Case{minimum - 1, EditorSaveChip::Style::icon},
                          Case{minimum + 200, EditorSaveChip::Style::labelled}}) {
        ui::setFrame(bar.get(), QRectF(0, 0, fixed + c.room, 52));
        bar->setNeedsLayout();
        bar->layoutIfNeeded();
        EXPECT_EQ(bar->saveChip()->room, c.room);
        EXPECT_EQ(bar->saveChip()->style, c.style) << c.room;
        EXPECT_EQ(bar->saveChip()->wordsLabel()->isHidden(), c.style == EditorSaveChip::Style::icon);
    }
}

TEST_F(TopBarFixture, OnlyALayoutAtANewWidthRefreshesTheChip)
{
    make(true, true, 600);
    // A name change the chip has not been refreshed for shows only after a refresh.
    bar->saveChip()->name = QStringLiteral("Renamed");
    // The width is still 600, so even a forced layout leaves the chip's old label in place. Code
    // that changes the name has to call refresh() itself.
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->saveChip()->accessibilityLabel(), QStringLiteral("Morning routine, Unsaved changes"));
    // One extra point is enough to count as a new width, and the refresh that follows picks up the
    // waiting name.
    ui::setFrame(bar.get(), QRectF(0, 0, 601, 52));
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->saveChip()->accessibilityLabel(), QStringLiteral("Renamed, Unsaved changes"));
}

TEST_F(TopBarFixture, ALeadingInsetTakesRoomAndMovesTheCloseButton)
{
    make(true, true, 700);
    const double room = bar->chipRoom();
    const double closeX = ui::frame(bar->closeButton()).x();
    bar->leadingInset = 20;
    // chipRoom() is computed when asked, so it drops by 20 at once, while the chip's own copy
    // changes only at the layout further down.
    EXPECT_DOUBLE_EQ(bar->chipRoom(), room - 20);
    // The inset reduces the room but does not move the close button; that takes closeLeading,
    // which has to be set to match. Here it becomes 26, and the button moves by 20.
    bar->closeLeading = bar->leadingInset + 6;
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(ui::frame(bar->closeButton()).x(), closeX + 20);
    EXPECT_DOUBLE_EQ(bar->saveChip()->room, room - 20);
}

TEST_F(TopBarFixture, GroupTapsReachTheNearestButtonWithinItsEnlargedArea)
{
    make(false, true);
    // Feedback hidden: the re-cut button takes taps 3 points before its leading edge
    // (outside the group), not 5.
    const QRectF recut = QRectF(inBar(bar->recutButton(), {0, 0}), ui::frame(bar->recutButton()).size());
    // The point lies outside the group's own bounds, because re-cut is the first shown button, yet
    // within the 4 points by which its touch area grows.
    EXPECT_EQ(bar->hitTest({recut.left() - 3, recut.center().y()}), bar->recutButton());
    QWidget* far = bar->hitTest({recut.left() - 5, recut.center().y()});
    EXPECT_NE(far, bar->recutButton());
    EXPECT_NE(far, bar->feedbackButton());
    EXPECT_NE(far, bar->exportButton());

    make(true, true);
    const QRectF feedback = QRectF(inBar(bar->feedbackButton(), {0, 0}), ui::frame(bar->feedbackButton()).size());
    const QRectF recut2 = QRectF(inBar(bar->recutButton(), {0, 0}), ui::frame(bar->recutButton()).size());
    // The distances below depend on this gap. The two touch areas grow by 4 points each and meet
    // in the middle of the 8, so 3.9 still belongs to feedback and 4 already belongs to re-cut.
    ASSERT_DOUBLE_EQ(recut2.left() - feedback.right(), 8);
    struct Case {
        double fromFeedback;
        QWidget* expected;
    };
    for (const Case& c : {Case{1, bar->feedbackButton()}, Case{3.9, bar->feedbackButton()}, Case{4, bar->recutButton()},
                          Case{7, bar->recutButton()}})
        EXPECT_EQ(bar->hitTest({feedback.right() + c.fromFeedback, feedback.center().y()}), c.expected) << c.fromFeedback;
}

TEST_F(TopBarFixture, AHiddenFeedbackButtonTakesNoTap)
{
    make(false, true);
    // This frame is relative to the trailing group, which is why the points are mapped from the
    // group and not from the button. The second point, 2 points past the edge, would fall in the
    // enlarged touch area if the button were shown.
    const QRectF feedback = ui::frame(bar->feedbackButton());
    for (QPointF point : {feedback.center(), QPointF(feedback.right() + 2, feedback.center().y())})
        EXPECT_NE(bar->hitTest(inBar(bar->trailingGroup(), point)), bar->feedbackButton());
}

TEST_F(TopBarFixture, TapsCallTheirCallbacksAndUnsetOnesDoNothing)
{
    make(true, true);
    QStringList calls;
    bar->onFeedback = [&] { calls << "feedback"; };
    bar->onRecut = [&] { calls << "recut"; };
    bar->onClose = [&] { calls << "close"; };
    bar->exportButton()->sendActions(ui::ControlEvent::primaryActionTriggered); // onExport unset
    bar->feedbackButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    bar->recutButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    bar->closeButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    // The export tap leaves no entry and does not disturb the taps after it, so a callback may be
    // left unset.
    EXPECT_EQ(calls, (QStringList{"feedback", "recut", "close"}));
    bar->onSave = [&] { calls << "save"; };
    bar->onTitle = [&] { calls << "title"; };
    // Running the menu's handlers directly avoids opening a real menu. The unsaved state offers
    // saving first and renaming second, and the rename entry comes out of the bar as onTitle.
    for (const auto& action : bar->saveChip()->menu()->actions)
        action.handler();
    EXPECT_EQ(calls.mid(3), (QStringList{"save", "title"}));
}

// Closing the editor from a callback destroys the bar while one of its buttons is still sending
// the action, so the sending code must not use the button or the bar afterwards.
TEST_F(TopBarFixture, AHandlerMayDeleteTheBarDuringATap)
{
    struct Case {
        const char* name;
        ui::ValueOut<void> EditorTopBar::*event;
        // A function instead of a stored pointer, because each case builds a new bar and the
        // button has to be looked up on that one.
        ui::Control* (*button)(EditorTopBar&);
    };
    const Case cases[] = {
        {"close", &EditorTopBar::onClose, [](EditorTopBar& b) -> ui::Control* { return b.closeButton(); }},
        {"feedback", &EditorTopBar::onFeedback, [](EditorTopBar& b) -> ui::Control* { return b.feedbackButton(); }},
        {"recut", &EditorTopBar::onRecut, [](EditorTopBar& b) -> ui::Control* { return b.recutButton(); }},
        {"export", &EditorTopBar::onExport, [](EditorTopBar& b) -> ui::Control* { return b.exportButton(); }},
    };
    for (const Case& c : cases) {
        make(true, true);
        int calls = 0;
        (bar.get()->*c.event) = [&] {
            ++calls;
            bar.reset();
        };
        // The false result is how sendActions() reports that the control did not outlive its own
        // handler.
        EXPECT_FALSE(c.button(*bar)->sendActions(ui::ControlEvent::primaryActionTriggered)) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(bar) << c.name;
    }
    // The chip's menu entries, which reach the bar through the chip.
    for (std::size_t entry : {0u, 1u}) {
        make(true, true);
        int calls = 0;
        const auto closeBar = [&] {
            ++calls;
            bar.reset();
        };
        bar->onSave = closeBar;
        bar->onTitle = closeBar;
        // Copied out of the menu on purpose: the handler destroys the bar along with the chip and
        // its menu, and a function object must not be destroyed while it is running.
        const auto handler = bar->saveChip()->menu()->actions.at(entry).handler;
        handler();
        EXPECT_EQ(calls, 1) << entry;
        EXPECT_FALSE(bar) << entry;
    }
}

TEST_F(TopBarFixture, DisabledButtonsShowTertiaryGlyphsAndHoverRaisesCircles)
{
    make(true, true);
    const auto& colors = bar->theme().colors();
    bar->feedbackButton()->setEnabled(false);
    EXPECT_EQ(bar->feedbackButton()->configuration().foreground, colors.textTertiary);
    bar->feedbackButton()->setEnabled(true);
    EXPECT_EQ(bar->feedbackButton()->configuration().foreground, colors.textPrimary);

    bar->enableHover();
    // Sends the event straight to the widget, so the result does not depend on where the real
    // pointer is.
    const auto hover = [](QWidget* widget, bool enter) {
        QHoverEvent event(enter ? QEvent::HoverEnter : QEvent::HoverLeave, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(widget, &event);
    };
    hover(bar->closeButton(), true);
    // The close button has no circle to raise and stays without a background under the pointer,
    // whereas re-cut goes from raised to raisedHigh and back.
    EXPECT_FALSE(bar->closeButton()->configuration().background);
    hover(bar->recutButton(), true);
    EXPECT_EQ(bar->recutButton()->configuration().background, colors.raisedHigh);
    hover(bar->recutButton(), false);
    EXPECT_EQ(bar->recutButton()->configuration().background, colors.raised);
}

TEST(EditorSaveChipTest, AChosenMenuEntryMayDeleteTheChip)
{
    // Created on the heap with no owner, since the save handler deletes it. After sendActions()
    // below, the pointer must not be used.
    auto* chip = new EditorSaveChip(standardTheme());
    chip->setUp();
    chip->saveState = EditorSaveState::unsaved;
    chip->refresh();
    int saves = 0;
    chip->onSave = [&] {
        ++saves;
        delete chip;
    };
    // Picks "Save changes" in the open menu, as a user would with the keyboard.
    QTimer::singleShot(0, [] {
        // Both timers are set before the action is sent, because sending it opens the menu and
        // does not return until the menu has closed. This one fires from the menu's own event
        // loop, when the popup is already active.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Save changes"))
                menu->setActiveAction(action);
        }
        ui::test::keyClick(menu, Qt::Key_Return);
    });
    // Never leaves a menu open if the pick did not land.
    QTimer::singleShot(2000, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    // False again means that the chip was deleted on the way. The save count then proves that the
    // entry was really chosen, and not that the menu just closed.
    EXPECT_FALSE(chip->sendActions(ui::ControlEvent::primaryActionTriggered));
    EXPECT_EQ(saves, 1);
}

TEST(EditorSaveChipTest, ShowsNothingBeforeAState)
{
    EditorSaveChip chip(standardTheme());
    chip.setUp();
    // Until a state is set, a refresh leaves the symbol and words empty and the menu null, so code
    // that reads the menu early has to check it.
    chip.refresh();
    EXPECT_TRUE(chip.symbolView()->image().isNull());
    EXPECT_TRUE(chip.wordsLabel()->text().isEmpty());
    EXPECT_FALSE(chip.menu());
}

// At its own size the chip shows its words whole, in the room for the long words and in
// the room for the short ones ("Save" was drawn "Sav…").
TEST(EditorSaveChipTest, EveryStatesWordsFitTheChipsOwnSize)
{
    // A room of 1000 selects the long words and a room of 0 the short ones. The chip stays
    // labelled even at 0, because it is the bar's layout that switches the style, not the chip's
    // refresh().
    for (const double room : {1000.0, 0.0}) {
        for (const auto state : {EditorSaveState::saved, EditorSaveState::unsaved, EditorSaveState::saving,
                                 EditorSaveState::failed}) {
            EditorSaveChip chip(standardTheme());
            chip.setUp();
            chip.name = QStringLiteral("Edit");
            chip.saveState = state;
            chip.room = room;
            chip.refresh();
            ui::test::showWindow(&chip, chip.sizeHint());
            chip.layoutIfNeeded();
            ui::Label* words = chip.wordsLabel();
            SCOPED_TRACE(words->text().toStdString());
            EXPECT_GE(words->width(), words->sizeHint().width());
            // Equal heights mean that the words do not wrap onto a second line at the width they
            // were given.
            EXPECT_EQ(words->heightForWidth(words->width()), words->sizeHint().height());
        }
    }
}

TEST(EditorSaveChipTest, StatesShowTheirWordsSymbolsAndMenus)
{
    const auto theme = standardTheme();
    const auto& colors = theme.colors();
    struct Case {
        EditorSaveState state;
        QString words;
        // False means that the spinner runs in place of the symbol, which happens only while
        // saving.
        bool symbol;
        ui::Color tint;
        QString accessibility;
        QStringList actions;
        QString status;
    };
    const Case cases[] = {
        {EditorSaveState::saved, "Saved", true, colors.textSecondary, "Edit, Saved", {"Rename"}, "All changes saved"},
        {EditorSaveState::unsaved, "Save changes", true, colors.accent, "Edit, Unsaved changes",
         {"Save changes", "Rename"}, "Changes not saved yet"},
        {EditorSaveState::saving, "Saving", false, colors.textSecondary, "Edit, Saving", {"Rename"}, "Saving your changes"},
        {EditorSaveState::failed, QString::fromUtf8("Couldn't save · Retry"), true, colors.destructive,
         "Edit, Couldn't save", {"Try again", "Rename"}, "Couldn't save your changes"},
    };
    for (const Case& c : cases) {
        EditorSaveChip chip(theme);
        chip.setUp();
        int saves = 0, renames = 0;
        chip.onSave = [&] { ++saves; };
        chip.onRename = [&] { ++renames; };
        chip.name = QStringLiteral("Edit");
        chip.saveState = c.state;
        chip.refresh();
        EXPECT_EQ(chip.wordsLabel()->text(), c.words);
        EXPECT_EQ(!chip.symbolView()->image().isNull(), c.symbol);
        EXPECT_EQ(chip.spinner()->isAnimating(), !c.symbol);
        EXPECT_EQ(chip.symbolView()->tintColor(), c.tint);
        EXPECT_EQ(chip.accessibilityLabel(), c.accessibility);
        ASSERT_TRUE(chip.menu());
        EXPECT_EQ(chip.menu()->title, QStringLiteral("Edit\n") + c.status);
        QStringList titles;
        for (const auto& action : chip.menu()->actions) {
            titles << action.title;
            action.handler();
        }
        EXPECT_EQ(titles, c.actions);
        // Rename is present in each state and is the one entry that does not save, so the number
        // of saves is one less than the number of entries: 0 for saved and saving, 1 for unsaved
        // and failed. "Try again" therefore calls the same onSave as "Save changes".
        EXPECT_EQ(saves, c.actions.size() - 1);
        EXPECT_EQ(renames, 1);
    }
}

TEST(EditorSaveChipTest, FullWordsNeedTheirWidthPlusFortyNine)
{
    EditorSaveChip chip(standardTheme());
    chip.setUp();
    chip.saveState = EditorSaveState::failed;
    const double full = chip.textWidth(QString::fromUtf8("Couldn't save · Retry")) + 49;
    // The long words are used while they fit exactly, and one point less falls back to "Retry".
    // The chip's own width uses the same 49, so at the limit it equals the room and does not
    // overrun it.
    for (auto [room, words] : {std::pair{full, "Couldn't save · Retry"}, std::pair{full - 1, "Retry"}}) {
        chip.room = room;
        chip.refresh();
        EXPECT_EQ(chip.wordsLabel()->text(), QString::fromUtf8(words));
        EXPECT_DOUBLE_EQ(chip.intrinsicContentSize().width(), chip.textWidth(QString::fromUtf8(words)) + 49);
    }
}

TEST(EditorSaveChipTest, TheIconChipIsFortyByThirtyWithSevenPointInsets)
{
    EditorSaveChip chip(standardTheme());
    chip.setUp();
    chip.saveState = EditorSaveState::saved;
    // Set by hand because there is no bar here to choose it; refresh() keeps the style it finds.
    chip.style = EditorSaveChip::Style::icon;
    chip.refresh();
    EXPECT_EQ(chip.intrinsicContentSize(), QSizeF(40, 30));
    ui::setFrame(&chip, QRectF(0, 0, 40, 30));
    chip.layoutIfNeeded();
    EXPECT_EQ(ui::frame(chip.symbolView()).x(), 7);
    EXPECT_EQ(40 - ui::frame(chip.chevron()).right(), 7);
}

TEST(EditorSaveChipTest, AnEmptyNameAndTheHighlight)
{
    EditorSaveChip chip(standardTheme());
    chip.setUp();
    chip.saveState = EditorSaveState::saved;
    chip.refresh();
    // An empty name leaves its separator behind, so the spoken label starts with a comma and the
    // menu title with a line break.
    EXPECT_EQ(chip.accessibilityLabel(), QStringLiteral(", Saved"));
    EXPECT_TRUE(chip.menu()->title.startsWith(QLatin1Char('\n')));
    chip.setHighlighted(true);
    // The highlight is applied to each of the four parts, including the spinner that is idle in
    // this state, and has to be undone on each of them as well.
    for (ui::View* part : std::initializer_list<ui::View*>{chip.symbolView(), chip.spinner(), chip.wordsLabel(), chip.chevron()})
        EXPECT_EQ(part->alpha(), 0.5);
    chip.setHighlighted(false);
    for (ui::View* part : std::initializer_list<ui::View*>{chip.symbolView(), chip.spinner(), chip.wordsLabel(), chip.chevron()})
        EXPECT_EQ(part->alpha(), 1);
}

} // namespace
} // namespace YDVideoEditor
