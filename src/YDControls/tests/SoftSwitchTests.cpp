/*
 * Drives the switch, alone and inside its titled row, by touch, drag, keys and assistive actions,
 * and checks its value, the knob on screen, and the feedback and events. Each of the two fixtures
 * has a make() that must run first: it builds the control in the window and logs the switch's
 * valueChanged beside the feedback. An unchanged log is therefore the proof that a change was
 * silent or refused. After a change of layout direction or system setting, pending events are
 * drained before the screen state is read.
 */
#include "ControlFixture.h"
#include "YDControls/text/SoftSwitchRow.h"

#include <QAccessible>

namespace {

using namespace YDControls;
using namespace ui::test;

struct SwitchFixture : test::ControlFixture {
    SoftSwitch* toggle = nullptr;

    void make(bool on)
    {
        toggle = new SoftSwitch(skin(), feedback(), on);
        toggle->setParent(&window);
        // Only the position is given; the switch brings its own size, which the first test checks.
        toggle->move(100, 50);
        logValueChanges(toggle);
        show();
    }
    // Half of 51 x 31, in the switch's own coordinates.
    QPointF centre() const { return QPointF(25.5, 15.5); }
};

TEST_F(SwitchFixture, ATapFlipsReleasedInsideAndNothingOutside)
{
    make(false);
    EXPECT_EQ(toggle->size(), QSize(51, 31));
    tap(toggle, centre());
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"selection", "valueChanged"}));
    // The resting knob is 27 wide and stays 2 from the edge, so when on it starts at 51 - 2 - 27 =
    // 22.
    EXPECT_EQ(toggle->presentedKnobFrame(), QRectF(22, 2, 27, 27));

    press(toggle, centre());
    // The press stretches the knob by 6, from 27 to 33.
    EXPECT_EQ(toggle->presentedKnobFrame().width(), 33);
    // 3 points sideways is too little for a drag, so this is still a tap, and 60 points down puts
    // its release outside.
    move(toggle, centre() + QPointF(3, 60));
    release(toggle, centre() + QPointF(3, 60));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(toggle->presentedKnobFrame().width(), 27);
}

// The keys of an adjustable control set it: up, right and the upper end are on (right
// is off right to left); a key that asks for the side it is on changes nothing.
TEST_F(SwitchFixture, ArrowsPagesAndEndsSetIt)
{
    make(false);
    toggle->setFocus(Qt::OtherFocusReason);
    const struct {
        int key;
        Qt::LayoutDirection direction;
        bool on;
        // The running total of valueChanged after this press, as the rows share one switch and one
        // log. Up in the second row finds the switch already on, so the total stays at 1.
        std::size_t changes;
    } presses[] = {
        {Qt::Key_Right, Qt::LeftToRight, true, 1}, {Qt::Key_Up, Qt::LeftToRight, true, 1},
        {Qt::Key_Left, Qt::LeftToRight, false, 2}, {Qt::Key_End, Qt::LeftToRight, true, 3},
        {Qt::Key_Home, Qt::LeftToRight, false, 4}, {Qt::Key_PageUp, Qt::LeftToRight, true, 5},
        {Qt::Key_PageDown, Qt::LeftToRight, false, 6}, {Qt::Key_Right, Qt::RightToLeft, false, 6},
        {Qt::Key_Left, Qt::RightToLeft, true, 7},
    };
    for (const auto& press : presses) {
        // The direction is set before the key is sent, because it decides what Left and Right
        // mean. In the last two rows Right asks for off, which the switch already is, and Left
        // turns it on.
        toggle->setLayoutDirection(press.direction);
        keyClick(toggle, press.key);
        EXPECT_EQ(toggle->isOn(), press.on) << std::hex << press.key;
        // Counts the events alone, since the log holds a "selection" for each change as well.
        EXPECT_EQ(std::count(log.begin(), log.end(), "valueChanged"), std::ptrdiff_t(press.changes)) << std::hex << press.key;
    }
}

TEST_F(SwitchFixture, FourPointsIsStillATapAndMoreIsADrag)
{
    make(false);
    press(toggle, centre());
    move(toggle, centre() + QPointF(4, 0));
    EXPECT_FALSE(toggle->isDragging());
    // The distance is taken from where the touch began: this step adds only 0.5, but the total of
    // 4.5 is over the limit of 4.
    move(toggle, centre() + QPointF(4.5, 0));
    EXPECT_TRUE(toggle->isDragging());
    release(toggle, centre() + QPointF(4.5, 0));
}

TEST_F(SwitchFixture, DraggingCommitsTheSideTheKnobIsOn)
{
    make(false);
    // The finger moves 35 points, but the stretched knob stops with its right edge at 49. Its
    // centre is then at 49 - 16.5 = 32.5, past the midline at 25.5, so the release turns the
    // switch on.
    drag(toggle, QPointF(10, 15), QPointF(45, 15));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"selection", "valueChanged"}));
    log.clear();
    // Over and back: no change, no event.
    press(toggle, QPointF(40, 15));
    move(toggle, QPointF(10, 15));
    // The knob's left edge stops at 2, which puts its centre at 18.5, before the midline. The
    // switch looks off, yet nothing is committed until the release.
    EXPECT_FALSE(toggle->looksOn());
    move(toggle, QPointF(45, 15));
    release(toggle, QPointF(45, 15));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(log.empty());
}

TEST_F(SwitchFixture, TheKnobStaysTwoPointsInsideTheTrack)
{
    make(false);
    press(toggle, QPointF(10, 15));
    move(toggle, QPointF(400, 15));
    EXPECT_EQ(toggle->presentedKnobFrame().right(), 51 - 2);
    move(toggle, QPointF(-400, 15));
    EXPECT_EQ(toggle->presentedKnobFrame().left(), 2);
    release(toggle, QPointF(-400, 15));
    // Released on the side where it began, so the long way over and back leaves the value as it
    // was.
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(SwitchFixture, RightToLeftPutsOnAtTheLeft)
{
    make(true);
    toggle->setLayoutDirection(Qt::RightToLeft);
    // The knob moves to its new side when the direction change is handled, so pending events are
    // run before its frame is read.
    drainEvents();
    EXPECT_EQ(toggle->presentedKnobFrame().left(), 2);
    toggle->setOn(false, false);
    // Off is now on the right, where the resting knob starts at 22.
    EXPECT_EQ(toggle->presentedKnobFrame().left(), 22);
    drag(toggle, QPointF(40, 15), QPointF(5, 15));
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(SwitchFixture, ReduceMotionMovesTheKnobQuicklyAndTheTrackAtOnce)
{
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    make(false);
    // Forgets the animations from building and showing the switch, so the single "knob" record
    // belongs to the tap.
    recordingAnimator().records.clear();
    tap(toggle, centre());
    const auto knob = recordingAnimator().withLabel("knob");
    ASSERT_EQ(knob.size(), 1u);
    EXPECT_EQ(knob[0].duration, 0.15);
    EXPECT_TRUE(recordingAnimator().withLabel("track").empty());
    // No track animation was recorded, yet the colour is already the accent: it was set directly.
    EXPECT_EQ(toggle->presentedTrackColor(), QColor(0, 122, 255));
}

TEST_F(SwitchFixture, OnOffLabelsShowACheckOrARing)
{
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.onOffSwitchLabels = true; });
    make(true);
    EXPECT_TRUE(toggle->isCheckGlyphShown());
    EXPECT_FALSE(toggle->isRingGlyphShown());
    toggle->setOn(false, false);
    EXPECT_TRUE(toggle->isRingGlyphShown());
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.onOffSwitchLabels = false; });
    // The glyphs follow the changed setting only once pending events have run, unlike after
    // setOn() above.
    drainEvents();
    EXPECT_FALSE(toggle->isCheckGlyphShown());
    EXPECT_FALSE(toggle->isRingGlyphShown());
}

TEST_F(SwitchFixture, ProgrammaticChangesAreSilentAndDisabledSwitchesRefuse)
{
    make(false);
    // Already off, so this changes nothing; the next call makes a real change and is just as
    // silent.
    toggle->setOn(false, true);
    toggle->setOn(true, true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(toggle->accessibilityValue(), "1");
    toggle->setAccessibilityValue("0");
    EXPECT_EQ(toggle->accessibilityValue(), "1");

    toggle->setEnabled(false);
    EXPECT_EQ(toggle->alpha(), 0.4);
    EXPECT_FALSE(toggle->canBecomeFocused());
    EXPECT_EQ(toggle->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(toggle->accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
    EXPECT_FALSE(toggle->accessibilityActivate());
    // flip() counts as the user's change, so a disabled switch refuses it, whereas setOn() below
    // still works because it is the program's.
    toggle->flip();
    EXPECT_TRUE(toggle->isOn());
    toggle->setOn(false, false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(log.empty());
}

TEST_F(SwitchFixture, TheSpaceBarFlipsAFocusedSwitch)
{
    make(false);
    toggle->setFocus();
    // A release alone is the end of a press a shortcut took (the editor's Space): no flip.
    keyRelease(toggle, Qt::Key_Space, " ");
    EXPECT_FALSE(toggle->isOn());
    // A full press and release flips once, in contrast to the lone release above.
    keyClick(toggle, Qt::Key_Space, " ");
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"selection", "valueChanged"}));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(toggle);
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_TRUE(accessible->state().checked);
}

struct RowFixture : test::ControlFixture {
    SoftSwitchRow* row = nullptr;
    void make(const QString& title)
    {
        row = new SoftSwitchRow(title, skin(), feedback(), false);
        row->setParent(&window);
        row->setGeometry(10, 10, 300, row->heightForWidth(300));
        // Listens to the switch inside the row, so a tap on the row is logged only if it reaches
        // that switch.
        logValueChanges(row->toggle());
        show();
    }
};

TEST_F(RowFixture, ATapAnywhereFlipsTheSwitchOnce)
{
    make("Remove background");
    // 20 points from the row's left end is over the title, well away from the switch at the
    // trailing end.
    tap(row, QPointF(20, row->height() / 2.0));
    EXPECT_TRUE(row->toggle()->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"selection", "valueChanged"}));
    // A tap on the switch itself must not be counted a second time by the row around it: the log
    // grows by one pair, from 2 to 4.
    tap(row->toggle(), QPointF(25, 15));
    EXPECT_FALSE(row->toggle()->isOn());
    EXPECT_EQ(log.size(), 4u);
    drag(row->toggle(), QPointF(10, 15), QPointF(45, 15));
    EXPECT_TRUE(row->toggle()->isOn());
}

TEST_F(RowFixture, DisablingDimsAndStopsEverything)
{
    make("Captions");
    row->setEnabled(false);
    EXPECT_FALSE(row->toggle()->isEnabled());
    // The switch and the title are dimmed separately, each to 0.4.
    EXPECT_EQ(row->toggle()->alpha(), 0.4);
    EXPECT_EQ(row->titleLabel()->alpha(), 0.4);
    tap(row, QPointF(20, 20));
    EXPECT_FALSE(row->accessibilityActivate());
    EXPECT_FALSE(row->toggle()->isOn());
    EXPECT_TRUE(row->accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
}

TEST_F(RowFixture, ReadsAsOneToggleLabelledByItsTitle)
{
    make("Captions");
    EXPECT_EQ(row->accessibilityLabel(), "Captions");
    // The title serves as the label only until one is set explicitly.
    row->setAccessibilityLabel("Show captions");
    EXPECT_EQ(row->accessibilityLabel(), "Show captions");
    EXPECT_EQ(row->accessibilityValue(), "0");
    EXPECT_TRUE(row->accessibilityActivate());
    EXPECT_EQ(row->accessibilityValue(), "1");
    // The row speaks for its switch, so the switch is hidden from assistive technologies and is
    // not met twice.
    EXPECT_FALSE(row->toggle()->isAccessibilityElement());
}

TEST_F(RowFixture, ALongTitleWrapsWithTheSwitchCentred)
{
    make("A very long title that has to wrap onto several lines in a narrow row");
    row->setGeometry(10, 10, 200, row->heightForWidth(200));
    EXPECT_GT(row->height(), 44);
    // Half a point of tolerance, since a widget is placed at whole coordinates and an exact centre
    // may fall between two.
    EXPECT_NEAR(ui::frame(row->toggle()).center().y(), row->height() / 2.0, 0.5);
    // Builds a second row in the same window; from here on row points to the new one. A single
    // line of text gives the height of 44 that the wrapped title had to exceed.
    make("Short");
    EXPECT_EQ(row->height(), 44);
}

} // namespace
