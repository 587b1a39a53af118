/*
 * Tests a configured button's size, fading, activation and spinner, mostly as tables of cases with
 * a fresh button for each row. A configuration says what one button shows, a style how it
 * measures, fades and animates, and the tests vary the two separately. The spinner test replaces
 * the shared frame clock's time source and changes the system settings, both of which outlive its
 * buttons, so it puts them back at its end.
 */
#include "platform/ui/ConfiguredButton.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The pixel test compares the drawn background with this same 20, 60, 200, so the two must change
// together.
ui::ButtonConfiguration filled(const QString& title)
{
    ui::ButtonConfiguration look;
    look.kind = ui::ButtonConfiguration::Kind::filled;
    look.title = title;
    look.font = ui::systemFont(17);
    look.background = ui::Color(QColor(20, 60, 200));
    look.foreground = ui::Color(Qt::white);
    return look;
}

ui::ConfiguredButtonStyle roomy()
{
    ui::ConfiguredButtonStyle style;
    style.minimumHeight = 44;
    style.fillsOfferedWidth = false;
    style.fade = ui::ConfiguredButtonStyle::Fade::eachPart;
    return style;
}

TEST(ConfiguredButtonTest, ItsSizeFollowsTheStyleInsetsLeastHeightAndOfferedWidth)
{
    const ui::ButtonConfiguration base = filled(QStringLiteral("Go"));
    ui::ButtonConfiguration bare = base;
    bare.contentInsets = ui::EdgeInsets{};
    ui::ButtonConfiguration large = base;
    large.size = ui::ButtonConfiguration::Size::large;
    const struct {
        const char* name;
        ui::ConfiguredButtonStyle style;
        ui::ButtonConfiguration look;
        // The width given to sizeThatFits; -1 offers none.
        double offered;
        // Against the same configuration with no insets, offered nothing.
        double extraWidth;
        // -1 means that the style's least height decides: 44, or the content's height if that is
        // more. The last row keeps its insets and still expects 44, which holds while the title's
        // height plus 14 stays within 44.
        double extraHeight;
        // When true, the width must equal the offer exactly and extraWidth is not looked at.
        bool takesOfferedWidth;
    } cases[] = {
        {"medium insets", {}, base, -1, 24, 14, false},
        {"large insets", {}, large, -1, 40, 28, false},
        {"own insets", {}, bare, -1, 0, 0, false},
        {"least height", roomy(), bare, -1, 0, -1, false},
        {"takes the width offered", {}, base, 300, -1, 14, true},
        {"never wider than its content", roomy(), base, 300, 24, -1, false},
    };
    // Without insets and with nothing offered, the reference measures the content alone. The other
    // rows add to it, so no font metrics are written into the test: medium insets, for one, expect
    // that width plus 24 and that height plus 14.
    ui::ConfiguredButton reference;
    reference.setButtonConfiguration(bare);
    const QSizeF content = reference.sizeThatFits(QSizeF(-1, -1));
    for (const auto& c : cases) {
        ui::ConfiguredButton button(c.style);
        button.setButtonConfiguration(c.look);
        const QSizeF size = button.sizeThatFits(QSizeF(c.offered, -1));
        if (c.takesOfferedWidth)
            EXPECT_EQ(size.width(), c.offered) << c.name;
        else
            EXPECT_NEAR(size.width(), content.width() + c.extraWidth, 0.01) << c.name;
        if (c.extraHeight >= 0)
            EXPECT_NEAR(size.height(), content.height() + c.extraHeight, 0.01) << c.name;
        else
            EXPECT_EQ(size.height(), std::max(44.0, content.height())) << c.name;
    }
}

TEST(ConfiguredButtonTest, DisabledAndHighlightedButtonsFadeAsTheStyleSays)
{
    ui::ConfiguredButtonStyle whole;
    whole.disabledAlpha = 0.4;
    whole.highlightedAlpha = 0.6;
    ui::ConfiguredButtonStyle parts = whole;
    parts.fade = ui::ConfiguredButtonStyle::Fade::eachPart;
    ui::ButtonConfiguration ownLook = filled(QStringLiteral("Save"));
    ownLook.dimsWhenDisabled = false;
    const struct {
        const char* name;
        ui::ConfiguredButtonStyle style;
        ui::ButtonConfiguration look;
        bool enabled;
        bool highlighted;
        // The alpha of the button as a whole. Disabled and highlighted do not multiply: the row
        // with both expects 0.4, not 0.4 times 0.6. With eachPart it stays 1.0, as the fading is
        // left to the parts.
        double viewAlpha;
    } cases[] = {
        {"whole, resting", whole, filled(QStringLiteral("Save")), true, false, 1.0},
        {"whole, disabled", whole, filled(QStringLiteral("Save")), false, false, 0.4},
        {"whole, highlighted", whole, filled(QStringLiteral("Save")), true, true, 0.6},
        {"whole, disabled wins over highlighted", whole, filled(QStringLiteral("Save")), false, true, 0.4},
        {"whole, styles its own disabled look", whole, ownLook, false, false, 1.0},
        {"each part leaves the view whole", parts, filled(QStringLiteral("Save")), false, true, 1.0},
    };
    for (const auto& c : cases) {
        ui::ConfiguredButton button(c.style);
        button.setButtonConfiguration(c.look);
        button.setEnabled(c.enabled);
        button.setHighlighted(c.highlighted);
        EXPECT_DOUBLE_EQ(button.alpha(), c.viewAlpha) << c.name;
    }
}

TEST(ConfiguredButtonTest, AFadedPartDrawsItsBackgroundFainter)
{
    QWidget window;
    auto* resting = new ui::ConfiguredButton(roomy(), &window);
    auto* disabled = new ui::ConfiguredButton(roomy(), &window);
    for (auto* button : {resting, disabled}) {
        // The title is empty so that no letter covers the middle pixel sampled below.
        button->setButtonConfiguration(filled(QString()));
        button->setGeometry(0, 0, 60, 44);
    }
    disabled->setEnabled(false);
    const QColor full = ui::test::pixelAt(ui::test::render(resting), QPointF(30, 22));
    const QColor faded = ui::test::pixelAt(ui::test::render(disabled), QPointF(30, 22));
    // Shows first that the sample really hits the background; otherwise the difference checked
    // next would prove little.
    EXPECT_TRUE(ui::test::isNear(full, QColor(20, 60, 200))) << full.name().toStdString();
    EXPECT_FALSE(ui::test::isNear(faded, full)) << faded.name().toStdString();
}

TEST(ConfiguredButtonTest, KeysAndAssistiveActivationRunThePrimaryActionOnlyWhileEnabled)
{
    const struct {
        const char* name;
        bool enabled;
        int key;
        int runs;
    } cases[] = {
        {"space", true, Qt::Key_Space, 1},
        {"return", true, Qt::Key_Return, 1},
        {"enter", true, Qt::Key_Enter, 1},
        {"another key", true, Qt::Key_A, 0},
        {"disabled", false, Qt::Key_Space, 0},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* button = new ui::ConfiguredButton({}, &window);
        button->setButtonConfiguration(filled(QStringLiteral("Go")));
        button->setEnabled(c.enabled);
        int runs = 0;
        button->setPrimaryAction([&runs] { ++runs; });
        // The events go straight to the button, so the window need not be shown nor the button
        // hold the focus.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QCoreApplication::sendEvent(button, &release);
        EXPECT_EQ(runs, c.runs) << c.name;
        EXPECT_EQ(button->accessibilityActivate(), c.enabled) << c.name;
        // The activation adds one run of its own when enabled: space goes from 1 to 2, the other
        // key from 0 to 1, and the disabled button stays at 0.
        EXPECT_EQ(runs, c.runs + (c.enabled ? 1 : 0)) << c.name;
        EXPECT_EQ(button->accessibilityLabel(), QStringLiteral("Go")) << c.name;
        EXPECT_EQ(bool(button->accessibilityTraits() & ui::AccessibilityTrait::notEnabled), !c.enabled) << c.name;
    }
}

// The spinner turns on the frame clock in the image's place, from angle 0 at each start,
// and holds still under Reduce Motion when the style asks.
TEST(ConfiguredButtonTest, ItsSpinnerTurnsOnTheFrameClockUnlessItHoldsStillForReducedMotion)
{
    double now = 100;
    // The clock reads the local variable by reference, so adding to it moves the time with no real
    // waiting.
    ui::FrameClock::shared().setTimeSource([&now] { return now; });
    ui::ConfiguredButtonStyle holds = roomy();
    holds.spinnerHoldsStillForReducedMotion = true;
    const struct {
        const char* name;
        ui::ConfiguredButtonStyle style;
        bool reduceMotion;
        bool turns;
    } cases[] = {
        {"turns", roomy(), false, true},
        {"turns under reduced motion when the style lets it", roomy(), true, true},
        {"holds still under reduced motion", holds, true, false},
    };
    for (const auto& c : cases) {
        ui::updateSystemSettings([&](ui::SystemSettings& settings) { settings.reduceMotion = c.reduceMotion; });
        ui::View window;
        auto* button = new ui::ConfiguredButton(c.style, &window);
        ui::ButtonConfiguration busy = filled(QStringLiteral("Wait"));
        busy.showsActivityIndicator = true;
        button->setButtonConfiguration(busy);
        ui::test::showWindow(&window, QSize(160, 60));
        ui::setFrame(button, QRectF(0, 0, 160, 60));
        const QImage start = ui::test::render(button);
        // Time moves first, then the frame is fired by hand, so that the frame sees 0.3 seconds
        // gone by.
        now += 0.3;
        ui::FrameClock::shared().fireFrame();
        EXPECT_EQ(ui::test::render(button) != start, c.turns) << c.name;

        // Taking the indicator away and setting it again starts the spinner anew. The time has not
        // moved since, so the picture must equal the first one; a spinner that kept its old angle
        // would differ in the rows that turn.
        button->setButtonConfiguration(filled(QStringLiteral("Wait")));
        button->setButtonConfiguration(busy);
        EXPECT_TRUE(ui::test::render(button) == start) << c.name << ": each start begins at angle 0";
    }
    // Both are shared by the whole process, and the time source refers to a variable that ends
    // with this test. The checks in the loop are EXPECTs, which carry on after a failure, so these
    // lines are still reached; an ASSERT there could skip them.
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
    ui::FrameClock::shared().setTimeSource({});
}

} // namespace
