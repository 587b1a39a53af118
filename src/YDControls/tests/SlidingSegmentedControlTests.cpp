/*
 * Drives a segmented control in a shown window by touch, drag, keys and assistive actions, and
 * checks the selection, the thumb, and the feedback and events. make() has to come first in a
 * test: it builds the control, puts it in the window and logs its valueChanged beside the
 * feedback, so one comparison covers both and their order. Animations are checked through the
 * recording animator, whose records are cleared just before the step under test.
 */
#include "ControlFixture.h"
#include "YDControls/SlidingSegmentedControl.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace {

using namespace YDControls;
using namespace ui::test;

struct SegmentedFixture : test::ControlFixture {
    SlidingSegmentedControl* control = nullptr;

    void make(std::vector<QString> titles, std::optional<int> selected, ControlSkin look = skin())
    {
        control = new SlidingSegmentedControl(look, feedback(), std::move(titles), selected);
        control->setParent(&window);
        // The height is asked for at the width that is set, so the control gets the room its own
        // layout wants.
        control->setGeometry(20, 40, 360, control->heightForWidth(360));
        logValueChanges(control);
        show();
    }
    // In the control's own coordinates, which the touch helpers take; the control itself sits at
    // (20, 40) in the window.
    QPointF centreOf(int index) const { return ui::frame(control->segments()[std::size_t(index)]).center(); }
    QColor labelColor(int index) const
    {
        // Skin colours depend on the appearance, so they are resolved with the control's own
        // traits before they are compared.
        return control->segments()[std::size_t(index)]->label()->textColor().qColor(control->traitCollection());
    }
};

TEST_F(SegmentedFixture, AnIndexOutsideTheTitlesMakesNoSelection)
{
    // The nearest indices outside 0 to 2, one on each side.
    for (int index : {-1, 3}) {
        make({"Day", "Week", "Month"}, index);
        EXPECT_EQ(control->selectedIndex(), std::nullopt);
        EXPECT_EQ(control->thumbAlpha(), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(labelColor(i), skin().idleText.qColor(control->traitCollection()));
        // Deleting the control also takes it out of the window, so the next round starts with an
        // empty one.
        delete control;
    }
}

TEST_F(SegmentedFixture, ProgrammaticChoicesAreSilent)
{
    make({"Day", "Week", "Month"}, 0);
    control->select(0, true);
    // 5 lies outside 0 to 2, so the call clears the selection; it is not ignored.
    control->select(5, false);
    EXPECT_EQ(control->selectedIndex(), std::nullopt);
    // With the records emptied, the next call shows that clearing an already empty selection
    // animates nothing.
    recordingAnimator().records.clear();
    control->select(std::nullopt, true);
    EXPECT_TRUE(recordingAnimator().records.empty());

    // From no selection: the thumb appears under the segment and fades in over 0.2 s.
    control->select(2, true);
    EXPECT_NEAR(control->thumbFrame().center().x(), ui::frame(control->segments()[2]).center().x(), 1);
    EXPECT_NEAR(control->thumbFrame().width(), ui::frame(control->segments()[2]).width(), 1);
    const auto fades = recordingAnimator().withLabel("thumbAlpha");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].duration, 0.2);
    // The final value can be read at once although the fade is recorded with a duration, so the
    // test has no need to wait.
    EXPECT_EQ(control->thumbAlpha(), 1);
    EXPECT_EQ(labelColor(2), QColor(Qt::white));

    // Clearing fades the thumb out where it is.
    const QRectF frame = control->thumbFrame();
    control->select(std::nullopt, true);
    EXPECT_EQ(control->thumbAlpha(), 0);
    EXPECT_EQ(control->thumbFrame(), frame);
    for (auto* segment : control->segments())
        EXPECT_FALSE(segment->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    // Covers every select() above, with and without animation.
    EXPECT_TRUE(log.empty());
}

TEST_F(SegmentedFixture, ATapChoosesAnAvailableSegmentWithFeedbackBeforeTheEvent)
{
    make({"Day", "Week", "Month"}, 0);
    tap(control, centreOf(2));
    EXPECT_EQ(control->selectedIndex(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"selection", "valueChanged"}));
    // The chosen segment again: nothing.
    tap(control, centreOf(2));
    EXPECT_EQ(log.size(), 2u);
    // Released outside the touch area: nothing.
    press(control, centreOf(1));
    EXPECT_EQ(control->pressedIndex(), 1);
    // 180 is the middle of the 360-point width, so it is the height of 200 alone that takes the
    // touch outside. The pressed state goes as soon as the touch leaves, before the release.
    move(control, QPointF(180, 200));
    EXPECT_EQ(control->pressedIndex(), std::nullopt);
    release(control, QPointF(180, 200));
    EXPECT_EQ(control->selectedIndex(), 2);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SegmentedFixture, UnavailableSegmentsAreNeitherPressedNorChosen)
{
    make({"Day", "Week", "Month"}, 0);
    control->setUnavailableIndices({1});
    // The label is dimmed, not the whole control, so the other segments keep their full strength.
    EXPECT_NEAR(control->segments()[1]->label()->alpha(), 0.38, 1e-9);
    press(control, centreOf(1));
    EXPECT_EQ(control->pressedIndex(), std::nullopt);
    release(control, centreOf(1));
    EXPECT_EQ(control->selectedIndex(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(control->segments()[1]->canBecomeFocused());
    EXPECT_TRUE(control->segments()[1]->accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
    // The program may still choose it.
    control->select(1, false);
    EXPECT_EQ(control->selectedIndex(), 1);
}

TEST_F(SegmentedFixture, DraggingTheThumbSkipsUnavailableSegmentsAndCommitsWhereverItIsReleased)
{
    make({"A", "B", "C", "D"}, 0);
    control->setUnavailableIndices({2});
    press(control, centreOf(0));
    // Pressing the chosen segment takes hold of the thumb at once, before any movement.
    EXPECT_TRUE(control->isDraggingThumb());
    move(control, centreOf(1));
    EXPECT_EQ(control->thumbIndex(), 1);
    // While dragging, the thumb's place and the selection are separate: the selection stays at A
    // until the release.
    EXPECT_EQ(control->selectedIndex(), 0);
    move(control, centreOf(2));
    // C is unavailable, so the thumb waits at B until the finger reaches D.
    EXPECT_EQ(control->thumbIndex(), 1);
    move(control, centreOf(3));
    EXPECT_EQ(control->thumbIndex(), 3);
    release(control, QPointF(centreOf(3).x(), 300)); // far below the control
    EXPECT_EQ(control->selectedIndex(), 3);
    // One pair for the whole drag, although the thumb also stopped at B on the way.
    EXPECT_EQ(log, (std::vector<std::string>{"selection", "valueChanged"}));
}

TEST_F(SegmentedFixture, TheDetentSegmentPlaysTheDetentFeedbackOnly)
{
    make({"0.5", "0.75", "1", "1.5"}, 0);
    control->setDetentIndex(2);
    tap(control, centreOf(2));
    // The detent takes the place of the selection feedback; the event follows as usual.
    EXPECT_EQ(log, (std::vector<std::string>{"detent", "valueChanged"}));
    tap(control, centreOf(3));
    EXPECT_EQ(log, (std::vector<std::string>{"detent", "valueChanged", "selection", "valueChanged"}));
    // Even on the detent segment, the program's own choice plays nothing and sends nothing.
    control->select(2, true);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(SegmentedFixture, ADisabledControlTakesNothing)
{
    make({"Day", "Week", "Month"}, 0);
    control->setEnabled(false);
    EXPECT_EQ(control->alpha(), 0.4);
    tap(control, centreOf(1));
    EXPECT_EQ(control->selectedIndex(), 0);
    // Each segment has to refuse by itself too, since focus and assistive activation reach it
    // without a touch on the control.
    for (auto* segment : control->segments()) {
        EXPECT_FALSE(segment->canBecomeFocused());
        EXPECT_FALSE(segment->accessibilityActivate());
        EXPECT_TRUE(segment->accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
    }
    control->setEnabled(true);
    EXPECT_EQ(control->alpha(), 1.0);
}

TEST_F(SegmentedFixture, TitlesThatDoNotFitStackIntoRows)
{
    make({"Short", "Supercalifragilisticexpialidocious", "Mid"}, 0);
    EXPECT_TRUE(control->isStacked());
    for (auto* segment : control->segments())
        EXPECT_GE(segment->height(), 46);
    // The nearest segment goes by the touch's height.
    const QRectF second = ui::frame(control->segments()[1]);
    // In rows, an x of 5 fits each segment alike, so only the height can tell them apart.
    EXPECT_EQ(control->nearestSegment(QPointF(5, second.center().y())), 1);
    tap(control, QPointF(10, ui::frame(control->segments()[2]).center().y()));
    EXPECT_EQ(control->selectedIndex(), 2);

    // Wide enough, the same control goes side by side.
    control->setGeometry(0, 0, 3000, 60);
    EXPECT_FALSE(control->isStacked());
}

TEST_F(SegmentedFixture, AShortControlTakesTouchesInA44PointTallArea)
{
    ControlSkin look = skin();
    look.trackHeight = 30;
    make({"Day", "Week"}, 0);
    control->setSkin(look);
    control->setGeometry(20, 40, 360, 30);
    // The track is 30 tall and the touch area 44, so the 14 points of difference are shared out as
    // 7 above and 7 below: touches count from -7 to 37.
    EXPECT_TRUE(control->pointInside(QPointF(10, -7)));
    EXPECT_TRUE(control->pointInside(QPointF(10, 36.9)));
    EXPECT_FALSE(control->pointInside(QPointF(10, -7.5)));
    tap(control, QPointF(centreOf(1).x(), -6));
    EXPECT_EQ(control->selectedIndex(), 1);
}

TEST_F(SegmentedFixture, SegmentsReadTheirPlaceAndAnswerKeysAndAssistiveActivation)
{
    make({"A", "B", "C", "D"}, 0);
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(control->segments()[0]);
    // The spoken place counts from 1, while the index of this segment is 0.
    EXPECT_EQ(first->text(QAccessible::Value), "1 of 4");
    EXPECT_EQ(first->text(QAccessible::Name), "A");
    EXPECT_TRUE(first->state().selected);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->role(), QAccessible::Grouping);

    SlidingSegment* third = control->segments()[2];
    third->setFocus();
    // A release alone is the end of a press a shortcut took (the editor's Space): no choice.
    keyRelease(third, Qt::Key_Space, " ");
    EXPECT_EQ(control->selectedIndex(), 0);
    // The press only arms the segment; the choice is made when the key is released.
    keyPress(third, Qt::Key_Space, " ");
    EXPECT_EQ(control->selectedIndex(), 0);
    keyRelease(third, Qt::Key_Space, " ");
    EXPECT_EQ(control->selectedIndex(), 2);

    // The action chooses the segment it is called on, although the keyboard focus is still on the
    // third one.
    QAccessible::queryAccessibleInterface(control->segments()[1])
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(control->selectedIndex(), 1);
    // Two pairs for two choices: the lone release and the unfinished press added nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"selection", "valueChanged", "selection", "valueChanged"}));
}

TEST_F(SegmentedFixture, ReduceMotionSlidesTheThumbWithAShortEaseOut)
{
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    make({"Day", "Week", "Month"}, 0);
    // Drops what building and showing the control recorded, so that only the tap's animations are
    // counted.
    recordingAnimator().records.clear();
    tap(control, centreOf(1));
    const auto slides = recordingAnimator().withLabel("thumb");
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(slides[0].duration, 0.15);
    EXPECT_EQ(slides[0].curve, ui::TimingCurve::easeOut());
    // The thumb was already visible, so it slides without a fade, and the labels take their new
    // colours without an animation.
    EXPECT_TRUE(recordingAnimator().withLabel("thumbAlpha").empty());
    EXPECT_TRUE(recordingAnimator().withLabel("labelColor").empty());

    // The same control follows the changed setting at its next move; it is not built again.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = false; });
    recordingAnimator().records.clear();
    tap(control, centreOf(2));
    ASSERT_EQ(recordingAnimator().withLabel("thumb").size(), 1u);
    EXPECT_EQ(recordingAnimator().withLabel("thumb")[0].curve, ui::TimingCurve::spring(0.72, 0));
    EXPECT_EQ(recordingAnimator().withLabel("thumb")[0].duration, 0.4);
    // One for each segment, including the first, which is neither left nor chosen by this tap.
    EXPECT_EQ(recordingAnimator().withLabel("labelColor").size(), 3u);
}

} // namespace
