// The one stepper in its two ways of taking presses (drawn halves, separate half
// buttons) and its two ways of holding the value (its own number, an owner's described
// state), with input through the real hit test.

#include "platform/ui/controls/Stepper.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

// Each half is a control of its own, 44 wide. The pressed alpha of 0.7 is what the key test reads
// back while Space is held.
ui::StepperStyle separateHalves()
{
    ui::StepperStyle style;
    style.height = 44;
    style.halfWidth = 44;
    style.separateHalves = true;
    style.pressedAlpha = 0.7;
    return style;
}

// A stepper in a shown window that counts the presses reaching it.
struct Stepped {
    explicit Stepped(ui::StepperStyle style)
    {
        stepper = new ui::Stepper(std::move(style), &window);
        // The window is itself a control, so its touchDown counts the presses that the stepper let
        // through.
        window.addAction(ui::ControlEvent::touchDown, [this] { ++backdropPresses; });
        stepper->addAction(ui::ControlEvent::valueChanged, [this] { ++events; });
        ui::test::showWindow(&window, QSize(240, 60));
        stepper->move(10, 8);
    }
    // Gives the stepper the size it asks for and lays it out. Call it after setting a centre or
    // its text and before using the points below, since the width depends on them.
    void show()
    {
        ui::setFrame(stepper, QRectF(QPointF(10, 8), stepper->sizeThatFits(QSizeF(-1, -1))));
        stepper->layoutIfNeeded();
    }
    // A point of the stepper, in the window.
    QPointF at(double x) const { return QPointF(stepper->x() + x, stepper->y() + stepper->height() / 2.0); }
    // The points are worked out from the current geometry at each call. A half 44 wide is pressed
    // 22 from its outer edge.
    QPointF onLess() const { return at(stepper->style().halfWidth / 2); }
    QPointF onMore() const { return at(stepper->width() - stepper->style().halfWidth / 2); }

    ui::Control window;
    ui::Stepper* stepper;
    int events = 0;
    int backdropPresses = 0;
};

TEST(StepperTest, ANumberStepsThroughTheHitTestWithinItsBoundsAndWritesSendNothing)
{
    for (const auto& [name, style] : {std::pair{"drawn halves", ui::StepperStyle{}}, std::pair{"separate halves", separateHalves()}}) {
        SCOPED_TRACE(name);
        Stepped s(style);
        s.stepper->setMaximumValue(2);
        s.stepper->setValue(1);
        // From 1 within 0 to 2, five taps send three events: the second tap down at 0 and the last
        // tap up at 2 change nothing and stay silent.
        const struct {
            bool up;
            double value;
            int events;
        } taps[] = {{false, 0, 1}, {false, 0, 1}, {true, 1, 2}, {true, 2, 3}, {true, 2, 3}};
        for (const auto& tap : taps) {
            ui::test::tap(&s.window, tap.up ? s.onMore() : s.onLess());
            EXPECT_EQ(s.stepper->value(), tap.value);
            EXPECT_EQ(s.events, tap.events);
        }
        EXPECT_TRUE(s.stepper->less()->isEnabled());
        EXPECT_FALSE(s.stepper->more()->isEnabled()) << "a side that can do nothing";
        EXPECT_EQ(s.stepper->accessibilityValue(), QLocale().toString(2.0));

        // Writes clamp, the upper bound last, and send nothing.
        s.stepper->setValue(-4);
        EXPECT_EQ(s.stepper->value(), 0);
        // The bounds are now 3 and 2: raising the value to 3 and then capping it at 2 gives 2.
        s.stepper->setMinimumValue(3);
        EXPECT_EQ(s.stepper->value(), 2) << "crossed bounds: the upper bound last";
        // With the bounds in order again, the held 2 is lifted to the lower bound, 3. None of
        // these writes adds to the three events from the taps.
        s.stepper->setMaximumValue(4);
        EXPECT_EQ(s.stepper->value(), 3);
        EXPECT_EQ(s.events, 3);
    }
}

TEST(StepperTest, DrawnHalvesAreOnePressTargetSeparateHalvesTakeOnlyTheirOwnPresses)
{
    // Drawn halves are judged by where the press is released, so crossing over steps up from 1 to
    // 2. A separate half owns its press, and a release outside it leaves 1.
    const struct {
        const char* name;
        ui::StepperStyle style;
        double afterCrossing; // pressed on the minus half, released over the plus half
        int backdropPresses;  // a press between the halves
    } cases[] = {
        {"drawn halves", ui::StepperStyle{}, 2, 0},
        {"separate halves", separateHalves(), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stepped s(c.style);
        // The centre makes a gap between the halves for the last tap to hit. Its text callback can
        // be empty because this test reads no text.
        s.stepper->setCentre(new ui::Label(QStringLiteral("12")), [](const QString&) {});
        s.show();
        s.stepper->setValue(1);
        ui::test::press(&s.window, s.onLess());
        ui::test::move(&s.window, s.onMore());
        ui::test::release(&s.window, s.onMore());
        EXPECT_EQ(s.stepper->value(), c.afterCrossing);
        // With drawn halves the stepper takes this press; with separate ones it passes through to
        // the window.
        ui::test::tap(&s.window, s.at(s.stepper->width() / 2));
        EXPECT_EQ(s.backdropPresses, c.backdropPresses);
    }
}

TEST(StepperTest, AnOwnersStateDrivesTheHalvesTheCentreAndTheSpokenValueAndNeverChangesItself)
{
    Stepped s(separateHalves());
    QString shown;
    auto* label = new ui::Label(QString());
    s.stepper->setCentre(label, [&shown, label](const QString& text) {
        shown = text;
        label->setText(text);
    });
    // An empty description already puts the stepper under its owner: both sides are off and there
    // is no spoken value, not even the stepper's own number.
    s.stepper->setDescribed(std::nullopt);
    EXPECT_FALSE(s.stepper->less()->isEnabled());
    EXPECT_FALSE(s.stepper->more()->isEnabled()) << "nothing described yet";
    EXPECT_EQ(s.stepper->accessibilityValue(), QString());

    int ups = 0;
    // The third member is the action for less and the fourth the action for more. A null action
    // switches its side off.
    s.stepper->setDescribed(ui::Stepper::Described{QStringLiteral("3×"), QStringLiteral("three times"), nullptr, [&] { ++ups; }});
    // Comes after the description because the label's width, and with it the stepper's, depends on
    // the text just set.
    s.show();
    EXPECT_EQ(shown, QStringLiteral("3×"));
    EXPECT_EQ(s.stepper->accessibilityValue(), QStringLiteral("three times"));
    EXPECT_FALSE(s.stepper->less()->isEnabled());
    EXPECT_TRUE(s.stepper->more()->isEnabled());
    EXPECT_EQ(s.stepper->width(), 2 * 44 + std::ceil(label->sizeThatFits(QSizeF(-1, -1)).width()));

    // The side without an action must ignore both a tap and the accessibility call.
    ui::test::tap(&s.window, s.onLess());
    s.stepper->accessibilityDecrement();
    EXPECT_EQ(ups, 0);
    // The tap and the accessibility call run the owner's action once each. The text stays as it
    // was because the action here describes no new state.
    ui::test::tap(&s.window, s.onMore());
    s.stepper->accessibilityIncrement();
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(s.stepper->described()->text, QStringLiteral("3×"));
    EXPECT_EQ(s.events, 0) << "an owner's state sends no valueChanged";

    EXPECT_TRUE(s.stepper->isAccessibilityElement());
    // The stepper is one adjustable element; its halves are hidden so that they are not offered a
    // second time.
    EXPECT_TRUE(s.stepper->less()->accessibilityElementsHidden());
    EXPECT_EQ(s.stepper->accessibilityTraits(), ui::AccessibilityTraits(ui::AccessibilityTrait::adjustable));
    s.stepper->setEnabled(false);
    EXPECT_TRUE(s.stepper->accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
}

TEST(StepperTest, KeysFocusAndThePressLookFollowTheStyle)
{
    ui::StepperStyle holdShows = separateHalves();
    holdShows.keyHoldShows = true;
    ui::StepperStyle returnSteps = separateHalves();
    returnSteps.returnSteps = true;
    // Starting at 1, Space and then Return are sent. Drawn halves ignore both on this control and
    // stay at 1; the second style steps on Space alone and reaches 2; the third steps on both and
    // reaches 3.
    const struct {
        const char* name;
        ui::StepperStyle style;
        bool focusable;
        bool spaceHeldShows;
        double afterSpaceAndReturn; // from 1
    } cases[] = {
        {"drawn halves", ui::StepperStyle{}, false, false, 1},
        {"space held shows", holdShows, true, true, 2},
        {"return steps", returnSteps, true, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stepped s(c.style);
        s.stepper->setValue(1);
        ui::Control* more = s.stepper->more();
        EXPECT_EQ(more->focusPolicy() == Qt::TabFocus, c.focusable);
        if (c.focusable)
            more->setFocus(Qt::TabFocusReason);
        // The key goes straight to the half, in the first row too, where the half cannot take
        // focus and must not react.
        ui::test::keyPress(more, Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(more->isHighlighted(), c.spaceHeldShows);
        EXPECT_EQ(more->alpha(), c.spaceHeldShows ? 0.7 : 1.0);
        ui::test::keyRelease(more, Qt::Key_Space, QStringLiteral(" "));
        ui::test::keyClick(more, Qt::Key_Return);
        EXPECT_EQ(s.stepper->value(), c.afterSpaceAndReturn);
        EXPECT_EQ(more->alpha(), 1.0);

        // At the maximum the plus side has nothing left to do, so it has to leave the tab order as
        // well.
        s.stepper->setValue(s.stepper->maximumValue());
        EXPECT_EQ(more->focusPolicy(), Qt::NoFocus) << "a side that can do nothing takes no focus";
    }
}

TEST(StepperTest, AMaskStyleTintsEachSideInItsColourAndDimsTheSideThatCannotStep)
{
    ui::StepperStyle style = separateHalves();
    style.pillColor = ui::Color(QColor(0, 0, 255));
    style.symbolColor = ui::Color(QColor(255, 0, 0));
    style.disabledSymbolColor = ui::Color(QColor(0, 255, 0));
    style.disabledSymbolAlpha = 1;
    // A fully opaque square of 10 by 10 points, whichever side is asked for, so the tint shows as
    // a plain block. Setting the pixel ratio keeps it at 10 points on dense screens.
    style.symbolMask = [](int, double ratio) {
        QImage mask(QSize(10, 10) * ratio, QImage::Format_Alpha8);
        mask.fill(255);
        mask.setDevicePixelRatio(ratio);
        return mask;
    };
    Stepped s(style);
    s.show();
    // With the value at its maximum, more is off and less still works, so one picture holds both
    // tints.
    s.stepper->setMaximumValue(1);
    s.stepper->setValue(1);
    ui::test::drainEvents();
    const QImage picture = ui::test::render(s.stepper);
    // Without a centre the stepper is 88 wide, so the symbols sit around 22 and 66. The left one
    // spans 17 to 27, which leaves 36 on the bare pill.
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(picture, QPointF(22, 22)), QColor(255, 0, 0)));
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(picture, QPointF(66, 22)), QColor(0, 255, 0)));
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(picture, QPointF(36, 22)), QColor(0, 0, 255)));
}

} // namespace

// The keys of an adjustable control, on a stepper of one press target (it takes the
// focus itself) and through a separate half alike: the arrows step, the page keys go ten
// steps, Home and End to the bounds; each change is sent once.
TEST(StepperKeysTest, ArrowsPagesAndEndsMoveTheNumber)
{
    ui::StepperStyle halves;
    halves.separateHalves = true;
    for (const bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate halves" : "one target");
        Stepped s(separate ? halves : ui::StepperStyle{});
        s.stepper->setMinimumValue(0);
        s.stepper->setMaximumValue(40);
        s.stepper->setValue(5);
        // The keys go to the plus half when the halves are separate, and there too Down, Left and
        // Page Down have to lower the number.
        QWidget* focused = separate ? static_cast<QWidget*>(s.stepper->more()) : s.stepper;
        EXPECT_EQ(focused->focusPolicy(), Qt::TabFocus);
        s.window.activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
        // Starting from 5, Page Up gives 15 and End gives 40. The plus half can then step no
        // further, yet Home sent to it still has to reach 0.
        const struct {
            int key;
            double value;
        } presses[] = {
            {Qt::Key_Up, 6}, {Qt::Key_Right, 7}, {Qt::Key_Down, 6}, {Qt::Key_Left, 5}, {Qt::Key_PageUp, 15},
            {Qt::Key_PageDown, 5}, {Qt::Key_End, 40}, {Qt::Key_Up, 40}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, 0},
        };
        int events = s.events;
        for (const auto& press : presses) {
            const double before = s.stepper->value();
            ui::test::keyClick(focused, press.key);
            EXPECT_EQ(s.stepper->value(), press.value) << std::hex << press.key;
            // The expected count rises only when the number changes, so Up at 40 and Page Down at
            // 0 must send nothing: ten presses, eight events.
            events += before != press.value ? 1 : 0;
            EXPECT_EQ(s.events, events) << std::hex << press.key;
        }
    }
}
