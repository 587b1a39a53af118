/*
 * Checks how a configured button measures, draws, fades and answers input, often by rendering it
 * to an image and looking for ink of a known colour. The helpers build looks and styles in plain
 * colours, and the pixel helpers turn a render into rectangles or yes-or-no answers that the
 * tables of cases compare with expected values. Text size, Reduce Motion and the frame clock's
 * time source are shared across tests, so a test that changes one puts it back at its end. The
 * drawing tests set the configuration first, then the frame, and render last.
 */
#include "platform/ui/Traits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ConfiguredButton.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

// The shortcut map's entry for a key press, as Qt's own test library reaches it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* object, ulong timestamp, int key, Qt::KeyboardModifiers modifiers,
                                               const QString& text, bool autorepeat, ushort count);

namespace {

// Tests below repeat this blue as QColor(20, 60, 200) and look for the foreground as white, so a
// change of either colour here has to be made there too.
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

// The events go straight to the widget, so it needs no focus and no shortcut gets a chance at the
// key. Both halves are sent because a release without its press runs nothing.
void pressAndRelease(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// The size comes from the content and a least height of 44, and fading goes into the parts, not
// the view. Several tests copy this style and change single fields, so a change here moves their
// results too.
ui::ConfiguredButtonStyle roomy()
{
    ui::ConfiguredButtonStyle style;
    style.minimumHeight = 44;
    style.fillsOfferedWidth = false;
    style.fade = ui::ConfiguredButtonStyle::Fade::eachPart;
    return style;
}

// Expected sizes are differences from a button with the same title and no insets, so they do not
// depend on the font. Medium insets, for example, add 24 across and 14 down, large ones 40 and 28.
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
        // A width of -1 stands for no offer.
        double offered;
        // Against the same configuration with no insets, offered nothing.
        double extraWidth;
        // A value of -1 says that the style's least height decides: the expected height is then
        // the larger of 44 and the bare content's.
        double extraHeight;
        // When set, the width must equal the offer, and extraWidth, -1 in that row, is not read.
        bool takesOfferedWidth;
    } cases[] = {
        {"medium insets", {}, base, -1, 24, 14, false},
        {"large insets", {}, large, -1, 40, 28, false},
        {"own insets", {}, bare, -1, 0, 0, false},
        {"least height", roomy(), bare, -1, 0, -1, false},
        {"takes the width offered", {}, base, 300, -1, 14, true},
        {"never wider than its content", roomy(), base, 300, 24, -1, false},
    };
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

// When the whole view fades, one alpha applies at a time: disabled and highlighted together give
// 0.4, not 0.4 times 0.6. When each part fades, the view's alpha stays at 1 even in both states,
// as the fade goes into what the button draws. A look that clears dimsWhenDisabled keeps 1 while
// disabled.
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

// Each button is rendered by itself, so their shared place in the window does not matter, and the
// empty title leaves the sampled centre of 60 by 44 to the background. The style here sets no
// disabled alpha, so the test asks for a clear difference and not for an exact colour.
TEST(ConfiguredButtonTest, AFadedPartDrawsItsBackgroundFainter)
{
    QWidget window;
    auto* resting = new ui::ConfiguredButton(roomy(), &window);
    auto* disabled = new ui::ConfiguredButton(roomy(), &window);
    for (auto* button : {resting, disabled}) {
        button->setButtonConfiguration(filled(QString()));
        button->setGeometry(0, 0, 60, 44);
    }
    disabled->setEnabled(false);
    const QColor full = ui::test::pixelAt(ui::test::render(resting), QPointF(30, 22));
    const QColor faded = ui::test::pixelAt(ui::test::render(disabled), QPointF(30, 22));
    EXPECT_TRUE(ui::test::isNear(full, QColor(20, 60, 200))) << full.name().toStdString();
    EXPECT_FALSE(ui::test::isNear(faded, full)) << faded.name().toStdString();
}

// The key and the assistive activation share one counter. For Space it goes from 1 to 2, for
// another key from 0 to 1, and for a disabled button it stays at 0 through both. What
// accessibilityActivate returns has to match whether the action ran.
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
        pressAndRelease(button, c.key);
        EXPECT_EQ(runs, c.runs) << c.name;
        EXPECT_EQ(button->accessibilityActivate(), c.enabled) << c.name;
        EXPECT_EQ(runs, c.runs + (c.enabled ? 1 : 0)) << c.name;
        EXPECT_EQ(button->accessibilityLabel(), QStringLiteral("Go")) << c.name;
        EXPECT_EQ(bool(button->accessibilityTraits() & ui::AccessibilityTrait::notEnabled), !c.enabled) << c.name;
    }
}

// A key a window's shortcut takes (the editor's Space for Play/Pause) never reaches the
// focused button as a press, only as the release: that release presses nothing, so the
// shortcut and the button do not both act on one key.
TEST(ConfiguredButtonTest, TheReleaseOfAKeyAShortcutTookDoesNotPressIt)
{
    QWidget window;
    auto* button = new ui::ConfiguredButton({}, &window);
    button->setButtonConfiguration(filled(QStringLiteral("Play")));
    button->setGeometry(10, 10, 80, 44);
    int runs = 0;
    button->setPrimaryAction([&runs] { ++runs; });
    int shortcuts = 0;
    auto* playPause = new QAction(&window);
    playPause->setShortcut(QKeySequence(Qt::Key_Space));
    window.addAction(playPause);
    QObject::connect(playPause, &QAction::triggered, [&shortcuts] { ++shortcuts; });
    ui::test::showWindow(&window, QSize(200, 100));
    window.activateWindow();
    // A window shortcut matches while its window is active, and activation arrives through the
    // event loop, so the test waits for it. Without it the key would not find the shortcut.
    ASSERT_TRUE(runtime::test::runUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    button->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(button->hasFocus());

    // This goes through the shortcut map alone: a true result says that the shortcut took the key,
    // and the button gets no press event. The release is then sent by hand.
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(button, 0, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false, 1));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &release);
    EXPECT_EQ(shortcuts, 1);
    EXPECT_EQ(runs, 0);
    // Without the shortcut the press is its own, and its release presses it.
    window.removeAction(playPause);
    // The action has left the window by now, so the same key counts for the button and the
    // shortcut count stays at 1.
    pressAndRelease(button, Qt::Key_Space);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shortcuts, 1);
}

// The spinner turns on the frame clock in the image's place, from angle 0 at each start,
// and holds still under Reduce Motion, whatever the look.
TEST(ConfiguredButtonTest, ItsSpinnerTurnsOnTheFrameClockUnlessReduceMotionHoldsItStill)
{
    // The time source reads this variable by reference, so adding to it moves the clock without
    // waiting. The shared clock outlives the test, which is why the source is replaced at the end,
    // before the variable is gone.
    double now = 100;
    ui::FrameClock::shared().setTimeSource([&now] { return now; });
    ui::ConfiguredButtonStyle stepped = roomy();
    stepped.spinner.stepsPerTurn = 8;
    const struct {
        const char* name;
        ui::ConfiguredButtonStyle style;
        bool reduceMotion;
        bool turns;
    } cases[] = {
        {"turns", roomy(), false, true},
        {"turns in steps", stepped, false, true},
        {"holds still under reduced motion", roomy(), true, false},
        {"holds still in steps under reduced motion", stepped, true, false},
    };
    for (const auto& c : cases) {
        // Set before the button is made and its spinner starts, so the first drawing is already
        // under the case's setting.
        ui::updateSystemSettings([&](ui::SystemSettings& settings) { settings.reduceMotion = c.reduceMotion; });
        ui::View window;
        auto* button = new ui::ConfiguredButton(c.style, &window);
        ui::ButtonConfiguration busy = filled(QStringLiteral("Wait"));
        busy.showsActivityIndicator = true;
        button->setButtonConfiguration(busy);
        ui::test::showWindow(&window, QSize(160, 60));
        ui::setFrame(button, QRectF(0, 0, 160, 60));
        // The clock has not moved since the spinner started, so this image shows angle 0.
        const QImage start = ui::test::render(button);
        // The frame is fired by hand once the time has moved. For the images to differ, 0.3 s must
        // carry the stepped spinner past at least one of its eight steps.
        now += 0.3;
        ui::FrameClock::shared().fireFrame();
        EXPECT_EQ(ui::test::render(button) != start, c.turns) << c.name;

        // Taking the indicator away and giving it back restarts the spinner while the clock stays
        // 0.3 s on. The new image can equal the first one because the angle counts from the start
        // of the spinner, not from the clock's own zero.
        button->setButtonConfiguration(filled(QStringLiteral("Wait")));
        button->setButtonConfiguration(busy);
        EXPECT_TRUE(ui::test::render(button) == start) << c.name << ": each start begins at angle 0";
    }
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
    ui::FrameClock::shared().setTimeSource({});
}

// A look drawn whole by the button: its title painted with the image, faded only in the
// foreground.
ui::ConfiguredButtonStyle painted()
{
    // The two alphas and their product, 0.5, 0.4 and 0.2, all differ, which lets the foreground
    // fade test tell which of them was applied.
    ui::ConfiguredButtonStyle style;
    style.titleDrawing = ui::ConfiguredButtonStyle::TitleDrawing::paintedAsMeasured;
    style.fade = ui::ConfiguredButtonStyle::Fade::foreground;
    style.highlightedAlpha = 0.5;
    style.disabledAlpha = 0.4;
    return style;
}

// A solid square mask: the image's pixels are the foreground's.
QImage square(int side)
{
    QImage mask(side, side, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::white);
    return mask;
}

// The button and its subviews on a clear image, without the window's background.
QImage drawnAlone(QWidget* button)
{
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The columns and rows holding any pixel of `colour`.
QRect inkOf(const QImage& image, const QColor& colour, int top = 0, int bottom = -1)
{
    // Starts as a null rectangle, which is also the answer when no pixel matches. Its right edge
    // is then -1, and a caller's comparison works with that value.
    QRect ink;
    // The range leaves bottom out, so 14 to 15 reads the single row 14, and a negative bottom
    // means the full height. Callers narrow the rows to find the image apart from the title.
    for (int y = top; y < (bottom < 0 ? image.height() : bottom); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A tolerance of 60 lets edge pixels that are slightly blended with what lies behind
            // count as ink too.
            if (ui::test::isNear(image.pixelColor(x, y), colour, 60))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// A subclass's opaque view under the title hides what the button paints on itself, not
// what it paints on the layer above its subviews.
TEST(ConfiguredButtonTest, AnImageOrTitleAboveSubviewsShowsOverABackgroundView)
{
    // The first case paints the image on the button itself, where the backdrop hides it, while its
    // title is a label above the backdrop. The other two paint the image over the children, and
    // the last paints the title there as well.
    const struct {
        const char* name;
        bool imageAbove;
        bool paintsTitle;
        bool imageShows;
        bool titleShows;
    } cases[] = {
        {"painted under the view", false, false, false, true},
        {"image above", true, false, true, true},
        {"image and painted title above", true, true, true, true},
    };
    for (const auto& c : cases) {
        ui::ConfiguredButtonStyle style = roomy();
        style.overSubclassViews = c.imageAbove;
        style.titleDrawing = c.paintsTitle ? ui::ConfiguredButtonStyle::TitleDrawing::paintedInPlace
                                           : ui::ConfiguredButtonStyle::TitleDrawing::label;
        ui::ConfiguredButton button(style);
        ui::ButtonConfiguration look = filled(QStringLiteral("MMM"));
        look.image = square(16);
        look.imagePadding = 6;
        button.setButtonConfiguration(look);
        ui::setFrame(&button, QRectF(0, 0, 120, 44));
        auto* backdrop = new QWidget(&button);
        backdrop->setAutoFillBackground(true);
        backdrop->setPalette(QPalette(Qt::black));
        backdrop->setGeometry(0, 0, 120, 44);
        // New children go on top of their siblings. Lowering puts the backdrop under the title's
        // label but still over what the button paints on itself.
        backdrop->lower();
        button.layoutIfNeeded();
        const QImage drawn = drawnAlone(&button);
        // The image is the square's 16 rows in the middle; the title's ink lies right of it.
        const QRect white = inkOf(drawn, Qt::white);
        // A 16 point square centred in 44 covers rows 14 to 29, so row 14 is its first row and
        // lies above the title's letters. When the image is hidden the row has no white and this
        // rectangle is null.
        const QRect square = inkOf(drawn, Qt::white, 14, 15);
        // The image counts as shown when row 14 holds white across at least 15 columns, one fewer
        // than the square's side, and nothing white lies further left.
        EXPECT_EQ(!square.isEmpty() && square.width() >= 15 && white.left() == square.left(), c.imageShows) << c.name;
        // Ink more than 4 columns past the image can come from the title alone. With no image the
        // null rectangle's right edge is -1, so title ink beyond column 3 passes.
        EXPECT_EQ(white.right() > square.right() + 4, c.titleShows) << c.name;
    }
}

TEST(ConfiguredButtonTest, FixedCornersAreContinuousUnlessTheStyleAsksForCircularArcs)
{
    const struct {
        const char* name;
        bool continuous;
        bool drawnAsArcs;
    } cases[] = {
        {"continuous", true, false},
        {"circular arcs", false, true},
    };
    // The reference has the button's colour, size and radius, and the comparison below is exact to
    // the pixel. The circular case therefore depends on the button filling its shape with the same
    // antialiasing as here, while the continuous one needs just one differing pixel.
    QImage arcs(80, 44, QImage::Format_ARGB32_Premultiplied);
    arcs.fill(Qt::transparent);
    {
        QPainter painter(&arcs);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, 80, 44), 16, 16);
        painter.fillPath(path, QColor(20, 60, 200));
    }
    for (const auto& c : cases) {
        ui::ConfiguredButtonStyle style;
        style.curve = c.continuous ? ui::ConfiguredButtonStyle::Curve::continuousCorners
                                   : ui::ConfiguredButtonStyle::Curve::circular;
        QWidget window;
        auto* button = new ui::ConfiguredButton(style, &window);
        ui::ButtonConfiguration look = filled(QString());
        look.corners = ui::ButtonConfiguration::Corners::fixed;
        look.cornerRadius = 16;
        button->setButtonConfiguration(look);
        button->setGeometry(0, 0, 80, 44);
        const QImage drawn = drawnAlone(button);
        EXPECT_EQ(drawn == arcs, c.drawnAsArcs) << c.name;
    }
}

// A kit with its own type scale hands over a font already at the text size.
TEST(ConfiguredButtonTest, AScaledFontIsDrawnAsGivenAtEveryTextSize)
{
    // At the largest text size a font that follows it would grow from 15 past the look's maximum,
    // so it stops at 20. One handed over as already scaled keeps its 15 at both sizes.
    const struct {
        const char* name;
        bool fontIsScaled;
        ui::ContentSizeCategory textSize;
        // Zero marks the row whose expected size is the look's maximumPointSize, 20.
        int pixelSize;
    } cases[] = {
        {"scaled as its text style", false, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, 0},
        {"as given at the default size", true, ui::ContentSizeCategory::large, 15},
        {"as given at the largest size", true, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, 15},
    };
    for (const auto& c : cases) {
        // The text size is in place before the button gets its look. The default returns after the
        // loop, so later tests measure at it.
        ui::updateSystemSettings([&](ui::SystemSettings& settings) { settings.textSize = c.textSize; });
        ui::ConfiguredButton button;
        ui::ButtonConfiguration look = filled(QStringLiteral("Go"));
        look.font = ui::systemFont(15);
        look.maximumPointSize = 20;
        look.fontFollowsTextSize = !c.fontIsScaled;
        button.setButtonConfiguration(look);
        if (c.pixelSize > 0)
            EXPECT_EQ(ui::pointSize(button.titleFont()), c.pixelSize) << c.name;
        else
            EXPECT_EQ(ui::pointSize(button.titleFont()), 20) << c.name;
    }
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
}

// A subclass with a spinner view of its own gets the spinner's place kept empty.
TEST(ConfiguredButtonTest, ASpinnerLeftToTheSubclassKeepsItsPlaceUnpainted)
{
    const struct {
        const char* name;
        bool paints;
    } cases[] = {
        {"painted", true},
        {"left to the subclass", false},
    };
    // Holds the size of the case before. The first case compares with itself, and its size then
    // becomes the measure for the second, so the two must agree in whichever order they stand.
    std::optional<QSizeF> keptSize;
    for (const auto& c : cases) {
        ui::ConfiguredButtonStyle style = roomy();
        // Drawing over subclass views is what leaves the spinner to the subclass: its place is
        // still measured, but the button puts nothing there.
        style.overSubclassViews = !c.paints;
        style.spinner.side = 20;
        ui::View window;
        auto* button = new ui::ConfiguredButton(style, &window);
        // With no title, any white found in the drawing is the spinner.
        ui::ButtonConfiguration busy = filled(QString());
        busy.showsActivityIndicator = true;
        button->setButtonConfiguration(busy);
        ui::test::showWindow(&window, QSize(80, 44));
        ui::setFrame(button, QRectF(0, 0, 80, 44));
        EXPECT_EQ(inkOf(drawnAlone(button), Qt::white).isEmpty(), !c.paints) << c.name;
        const QSizeF size = button->sizeThatFits(QSizeF(-1, -1));
        EXPECT_EQ(size, keptSize.value_or(size)) << c.name;
        keptSize = size;
    }
}

// A look that gains a spinner moves the title aside once the button is laid out; a paint
// of the new look that came before the layout must not stay on screen, the title drawn
// in the middle under the spinner's place (the auto edit sheet's "Auto Edit" while it
// waited for the service).
TEST(ConfiguredButtonTest, WhatALayoutMovesIsPaintedAgain)
{
    ui::ConfiguredButtonStyle style = roomy();
    style.titleDrawing = ui::ConfiguredButtonStyle::TitleDrawing::paintedInPlace;
    style.imageAnchor = ui::ConfiguredButtonStyle::ImageAnchor::titleLines;
    // This also keeps the spinner unpainted, so the white ink is the title's alone and its left
    // edge tells where the title stands.
    style.overSubclassViews = true;
    style.spinner.side = 20;
    ui::View window;
    window.setBackgroundColor(QColor(Qt::black));
    auto* button = new ui::ConfiguredButton(style, &window);
    ui::ButtonConfiguration look = filled(QStringLiteral("Auto Edit"));
    look.imagePadding = 8;
    button->setButtonConfiguration(look);
    ui::test::showWindow(&window, QSize(300, 60));
    ui::setFrame(button, QRectF(0, 0, 300, 60));
    // Lets the first layout and paint finish, so the left edge taken next is the settled one.
    ui::test::drainEvents();
    const QRect before = inkOf(ui::test::shownOnScreen(&window), Qt::white);

    look.showsActivityIndicator = true;
    button->setButtonConfiguration(look);
    // repaint paints at once, ahead of a layout still waiting in the event queue, and so brings
    // about the early paint. The drain after it gives the layout its turn, and the paint that has
    // to follow.
    button->repaint();
    ui::test::drainEvents();
    const QImage shown = ui::test::shownOnScreen(&window);
    EXPECT_GT(inkOf(shown, Qt::white).left(), before.left()) << "the title stays where it was drawn";
    // A fresh render holds no leftovers of the early paint, so comparing it with the screen finds
    // stale pixels anywhere in the window, not just at the title's left edge.
    EXPECT_TRUE(ui::test::areaThatDiffers(shown, ui::test::render(&window), 24).isEmpty());
}

// Laid against its title's lines, the image sits beside the widest line on the side it
// is placed, and image and title stay centred together; a word too long for the room
// runs on unbroken when the button paints its title.
TEST(ConfiguredButtonTest, AnImageLaidAgainstTheTitleLinesHugsTheWidestLine)
{
    using Placement = ui::ButtonConfiguration::ImagePlacement;
    // The room for the title is the width less 20 of insets, 40 of image and 6 of padding: 134 at
    // a width of 200, 74 at 140 and 14 at 80. That gives one line, two lines, and a single word
    // that cannot fit.
    const struct {
        const char* name;
        Placement placement;
        QString title;
        int width;
        bool paintsTitle;
        bool centred;
        int lines;
    } cases[] = {
        {"leading, painted", Placement::leading, QStringLiteral("Go on"), 200, true, true, 1},
        {"trailing, painted", Placement::trailing, QStringLiteral("Go on"), 200, true, true, 1},
        {"leading, label", Placement::leading, QStringLiteral("Go on"), 200, false, true, 1},
        {"wrapped, painted", Placement::leading, QStringLiteral("Go on and on"), 140, true, true, 2},
        {"a long word runs on", Placement::leading, QStringLiteral("Mmmmmmmmmm"), 80, true, false, 1},
    };
    for (const auto& c : cases) {
        ui::ConfiguredButtonStyle style = roomy();
        style.imageAnchor = ui::ConfiguredButtonStyle::ImageAnchor::titleLines;
        style.overSubclassViews = true;
        style.titleDrawing = c.paintsTitle ? ui::ConfiguredButtonStyle::TitleDrawing::paintedInPlace
                                           : ui::ConfiguredButtonStyle::TitleDrawing::label;
        ui::ConfiguredButton button(style);
        ui::ButtonConfiguration look = filled(c.title);
        look.kind = ui::ButtonConfiguration::Kind::plain;
        look.foreground = ui::Color(Qt::black);
        look.image = square(40);
        look.imagePlacement = c.placement;
        look.imagePadding = 6;
        look.contentInsets = ui::EdgeInsets{10, 10, 10, 10};
        button.setButtonConfiguration(look);
        ui::setFrame(&button, QRectF(0, 0, c.width, 80));
        // The button is in no shown window, so its layout is run by hand before it is rendered.
        button.layoutIfNeeded();
        QImage drawn(c.width, 80, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        button.render(&drawn);
        // Only the 40-point square reaches the top rows; the title lies in the middle.
        const QRect image = inkOf(drawn, Qt::black, 21, 22);
        const QRect all = inkOf(drawn, Qt::black);
        ASSERT_FALSE(image.isEmpty()) << c.name;
        // The image's outer edge has to be the outer edge of all the ink, which shows that no part
        // of the title lies on the wrong side of it.
        if (c.placement == Placement::leading)
            EXPECT_EQ(image.left(), all.left()) << c.name;
        else
            EXPECT_EQ(image.right(), all.right()) << c.name;
        // The free columns left and right of the ink may differ by 2, which leaves room for
        // rounding and for the blank space around letters. At a width of 200, ink from column 40
        // to 159 leaves 40 on both sides.
        if (c.centred)
            EXPECT_NEAR(all.left(), c.width - 1 - all.right(), 2) << c.name;
        else
            EXPECT_GT(all.right(), c.width - 10) << c.name << ": runs past the content";
        // Counts runs of rows with ink beside the image, one for each line of text. Ink in rows 25
        // to 37 and 45 to 57, for example, counts as 2, since inLine holds back the rest of each
        // run. This needs an empty row between lines and titles without dotted letters, as a
        // separate dot would count as a line.
        int rows = 0;
        for (int y = 0, inLine = 0; y < 80; ++y) {
            bool ink = false;
            // Reads just the title's side, leaving out one column next to the image for its
            // blended edge. The image's 40 rows would otherwise join the lines into one run.
            for (int x = c.placement == Placement::leading ? image.right() + 2 : 0;
                 x < (c.placement == Placement::leading ? c.width : image.left() - 1); ++x)
                ink = ink || ui::test::isNear(drawn.pixelColor(x, y), Qt::black, 60);
            rows += ink && !inLine;
            inLine = ink;
        }
        EXPECT_EQ(rows, c.lines) << c.name;
    }
}

// The font does not follow the text size and there are no insets, so a test can work out the
// expected layout from the font's metrics, the 20 point image and the 4 points of padding.
ui::ButtonConfiguration paintedLook(const QString& title, ui::ButtonConfiguration::ImagePlacement placement)
{
    ui::ButtonConfiguration look;
    look.title = title;
    look.font = ui::systemFont(17);
    look.fontFollowsTextSize = false;
    look.numberOfLines = 1;
    // Far smaller than it is drawn, so only imageSide can make it fill its place.
    look.image = square(4);
    look.imageSide = 20;
    look.imagePlacement = placement;
    look.imagePadding = 4;
    look.foreground = ui::Color(QColor(255, 0, 0));
    look.contentInsets = ui::EdgeInsets{};
    return look;
}

// Any of the foreground's red inside `area`.
bool redInside(const QImage& image, const QRectF& area)
{
    // Samples at steps of one point, starting half a point in, and stops at the first hit. The
    // limits take in half-blended letter edges, while white fails on its green of 255.
    for (double y = area.top() + 0.5; y < area.bottom(); y += 1)
        for (double x = area.left() + 0.5; x < area.right(); x += 1) {
            const QColor pixel = ui::test::pixelAt(image, QPointF(x, y));
            if (pixel.alpha() > 100 && pixel.red() > 100 && pixel.green() < 80)
                return true;
        }
    return false;
}

// The image keeps its given square whatever the mask's own size: above the title and
// centred across, or beside it and centred down, the pair centred in the button; the
// button measures what it draws.
TEST(ConfiguredButtonTest, APaintedTitleSitsUnderOrBesideItsSquareImage)
{
    using Placement = ui::ButtonConfiguration::ImagePlacement;
    const QString title = QStringLiteral("Mm");
    const QFontMetricsF metrics(ui::systemFont(17));
    const double titleWidth = std::ceil(metrics.horizontalAdvance(title));
    // Width and height are rounded up as the button rounds them; the exact comparison of sizes
    // below depends on that.
    const double titleHeight = std::ceil(metrics.height());
    const QSizeF bounds(120, 90);
    // The pair is centred along its own axis. With a title 30 wide and 20 high, the top case puts
    // the image at y = (90 - 24 - 20) / 2 = 23 and the title at 47; the leading one puts the image
    // at x = (120 - 24 - 30) / 2 = 33 and the title at 57. Across that axis the 20 point image
    // starts at 50 or 35.
    const struct {
        const char* name;
        Placement placement;
        QSizeF content;
        QRectF image;
        // Where the title's ink is, and a band on the image's far side that stays empty.
        QRectF titleBand;
        QRectF emptyBand;
    } cases[] = {
        {"top", Placement::top, QSizeF(std::max(20.0, titleWidth), 20 + 4 + titleHeight),
         QRectF(50, (90 - 24 - titleHeight) / 2, 20, 20),
         QRectF(0, (90 - 24 - titleHeight) / 2 + 24, 120, titleHeight), QRectF(0, (90 - 24 - titleHeight) / 2, 45, 20)},
        {"leading", Placement::leading, QSizeF(24 + titleWidth, std::max(20.0, titleHeight)),
         QRectF((120 - 24 - titleWidth) / 2, 35, 20, 20), QRectF((120 - 24 - titleWidth) / 2 + 24, 0, titleWidth, 90),
         QRectF(0, 0, (120 - 24 - titleWidth) / 2 - 1, 90)},
        {"trailing", Placement::trailing, QSizeF(24 + titleWidth, std::max(20.0, titleHeight)),
         QRectF((120 - 24 - titleWidth) / 2 + titleWidth + 4, 35, 20, 20),
         QRectF((120 - 24 - titleWidth) / 2, 0, titleWidth, 90),
         QRectF((120 - 24 - titleWidth) / 2 + titleWidth + 24 + 1, 0, 60, 90)},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* button = new ui::ConfiguredButton(painted(), &window);
        button->setButtonConfiguration(paintedLook(title, c.placement));
        button->setGeometry(QRect(QPoint(0, 0), bounds.toSize()));
        // Offered 120 by 90, the button still answers with the size of the pair and takes none of
        // the spare room.
        EXPECT_EQ(button->sizeThatFits(bounds), c.content) << c.name;
        const QImage drawn = ui::test::render(button);
        // The middle and the four corners' insides of the image's square are all ink.
        const QRectF inside = c.image.adjusted(2, 2, -2, -2);
        // The samples lie 2 points in from the square's edges, where blending with the background
        // does not reach.
        for (const QPointF at : {inside.center(), inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
            EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(drawn, at), QColor(255, 0, 0))) << c.name;
        EXPECT_TRUE(redInside(drawn, c.titleBand)) << c.name;
        // A title set on the wrong side of the image would put red here.
        EXPECT_FALSE(redInside(drawn, c.emptyBand)) << c.name;
        // Painted, not a label: what a subclass draws after the button covers the title.
        for (const ui::Label* label : button->findChildren<ui::Label*>())
            EXPECT_TRUE(label->isHidden()) << c.name;
    }
}

// A wrapping title whose longest word is wider than its line is set smaller, never below
// the configuration's floor, and is measured at that size: whole on one line while it
// fits, broken inside only at the floor.
TEST(ConfiguredButtonTest, AWrappingTitleShrinksToKeepItsLongestWordWhole)
{
    // The line widths are fractions of the word's own advance, so the expected sizes do not hang
    // on one font's widths. At 0.83 the size is 20 times 0.83 = 16.6, rounded down to 16. At 0.5
    // it would be 10, but the floor of 0.7 stops it at 14 and the word is broken.
    const QString word = QStringLiteral("Keyframe");
    const double advance = QFontMetricsF(ui::systemFont(20)).horizontalAdvance(word);
    const struct {
        const char* name;
        double line;
        int lines;
        double smallest;
        int pixelSize;
        bool wordWhole;
    } cases[] = {
        {"fits as it is", advance + 6, 0, 0.7, 20, true},
        {"set smaller to fit", advance * 0.83, 0, 0.7, int(std::floor(20 * 0.83)), true},
        {"never below the floor", advance * 0.5, 0, 0.7, 14, false},
        {"one line is cut, not shrunk", advance * 0.83, 1, 0.7, 20, true},
        {"a floor of 1 never shrinks", advance * 0.83, 0, 1.0, 20, false},
    };
    for (const auto& c : cases) {
        ui::ConfiguredButton button(painted());
        ui::ButtonConfiguration look = paintedLook(word, ui::ButtonConfiguration::ImagePlacement::leading);
        // Without an image the whole inner width is the title's line, so the width offered below
        // is the line plus the insets.
        look.image = QImage();
        look.font = ui::systemFont(20);
        look.numberOfLines = c.lines;
        look.smallestTitleScale = c.smallest;
        look.contentInsets = ui::EdgeInsets{4, 10, 4, 10};
        button.setButtonConfiguration(look);
        const QFont fitted = button.fittedTitleFont(c.line);
        EXPECT_EQ(fitted.pixelSize(), c.pixelSize) << c.name;
        // A single line is equally high whether its word is cut or not, so the height says nothing
        // here and wordWhole is not checked.
        if (c.lines == 1)
            continue;
        const double oneLine = QFontMetricsF(fitted).height();
        // The side insets of 10 each are added so that the title gets the same line as above, and
        // the 4 over and under it are taken off again to leave the title's height.
        const double height = button.sizeThatFits(QSizeF(c.line + 20, 0)).height() - 8;
        // The limit lies halfway between one line and two: a whole word measures about one line's
        // height, a broken one at least two.
        EXPECT_EQ(height < 1.5 * oneLine, c.wordWhole) << c.name << " " << height;
    }
}

// A title's own line breaks part its words: two lines that each fit keep the font whole
// (a choice's name over its detail was set smaller as one long word).
TEST(ConfiguredButtonTest, ATitlesLineBreaksPartItsWordsWhenItIsFitted)
{
    // If a line break did not part the words, the two would count as one, about twice as long as
    // the line, and the font would shrink. The double break adds an empty line between them, which
    // must not change the result.
    const QString word = QStringLiteral("Keyframe");
    const double advance = QFontMetricsF(ui::systemFont(20)).horizontalAdvance(word);
    for (const QString& title : {word + u'\n' + word, word + u' ' + word, word + QStringLiteral("\n\n") + word}) {
        ui::ConfiguredButton button(painted());
        ui::ButtonConfiguration look = paintedLook(title, ui::ButtonConfiguration::ImagePlacement::leading);
        look.image = QImage();
        look.font = ui::systemFont(20);
        look.numberOfLines = 0;
        look.smallestTitleScale = 0.7;
        button.setButtonConfiguration(look);
        EXPECT_EQ(button.fittedTitleFont(advance + 6).pixelSize(), 20) << title.toStdString();
        // The narrower line gives 16, the same as for the word alone, so the longest word sets the
        // size and not the whole title.
        EXPECT_EQ(button.fittedTitleFont(advance * 0.83).pixelSize(), int(std::floor(20 * 0.83))) << title.toStdString();
    }
}

// Faded in the foreground only: the image (and title) take the alpha over a background
// that stays whole, and the view's own alpha is left as its owner set it.
TEST(ConfiguredButtonTest, AForegroundFadeLeavesTheBackgroundAndTheViewsAlpha)
{
    const QColor blue(20, 60, 200);
    // Works out white laid over the blue at the given alpha, channel by channel. At 0.5 the red is
    // 0.5 times 255 plus 0.5 times 20, about 138; at 0.2 it is 51 + 16 = 67.
    const auto over = [&](double alpha) {
        return QColor::fromRgbF(float(alpha + (1 - alpha) * blue.redF()), float(alpha + (1 - alpha) * blue.greenF()),
                                float(alpha + (1 - alpha) * blue.blueF()));
    };
    // Here the two fades multiply: disabled and highlighted give 0.4 times 0.5 = 0.2, unlike the
    // fade of a whole view, where the disabled alpha stands alone.
    const struct {
        const char* name;
        bool enabled;
        bool highlighted;
        bool dims;
        QColor image;
    } cases[] = {
        {"resting", true, false, true, Qt::white},
        {"highlighted", true, true, true, over(0.5)},
        {"disabled", false, false, true, over(0.4)},
        {"disabled and highlighted", false, true, true, over(0.2)},
        {"disabled, its own look", false, false, false, Qt::white},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* button = new ui::ConfiguredButton(painted(), &window);
        // With no title, the 20 point image is centred in 60 by 40 and covers x from 20 to 40, so
        // the sample at 30 is on the image and the one at 5 on the background.
        ui::ButtonConfiguration look = paintedLook(QString(), ui::ButtonConfiguration::ImagePlacement::leading);
        look.kind = ui::ButtonConfiguration::Kind::filled;
        look.background = ui::Color(blue);
        look.foreground = ui::Color(Qt::white);
        look.corners = ui::ButtonConfiguration::Corners::fixed;
        look.dimsWhenDisabled = c.dims;
        button->setButtonConfiguration(look);
        button->setGeometry(0, 0, 60, 40);
        // Set before the states change, to show that they do not overwrite it. It goes back to 1
        // before rendering, so the sampled colours carry the foreground's fade alone.
        button->setAlpha(0.9);
        button->setEnabled(c.enabled);
        button->setHighlighted(c.highlighted);
        EXPECT_DOUBLE_EQ(button->alpha(), 0.9) << c.name;
        button->setAlpha(1);
        const QImage drawn = ui::test::render(button);
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(drawn, QPointF(30, 20)), c.image, 4))
            << c.name << " " << ui::test::pixelAt(drawn, QPointF(30, 20)).name().toStdString();
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(drawn, QPointF(5, 20)), blue, 2)) << c.name;
    }
}

// Every button of the platform, whatever it draws, is a button to the keyboard and to
// assistive technology alike: each configured look (drawn whole, over a subclass's views,
// the platform's own), a bar's item, a button that draws itself.
TEST(ConfiguredButtonTest, EveryButtonTakesFocusSpaceAndReturnAndReportsItsDisabledState)
{
    ui::ConfiguredButtonStyle overViews = roomy();
    overViews.overSubclassViews = true;
    // Gives back a factory and not a button. Style and look are copied into it, since the
    // arguments are gone by the time it is called with a parent.
    const auto configured = [](ui::ConfiguredButtonStyle style, ui::ButtonConfiguration look) {
        return [=](QWidget* parent) {
            auto* button = new ui::ConfiguredButton(style, parent);
            button->setButtonConfiguration(look);
            return button;
        };
    };
    const struct {
        const char* name;
        // One signature for all kinds of button, so the same check runs on each of them through
        // their shared base.
        std::function<ui::Control*(QWidget*)> make;
    } cases[] = {
        {"configured", configured({}, filled(QStringLiteral("Go")))},
        {"painted as measured",
         configured(painted(), paintedLook(QStringLiteral("Go"), ui::ButtonConfiguration::ImagePlacement::leading))},
        {"over its subclass's views", configured(overViews, filled(QStringLiteral("Go")))},
        {"platform", [](QWidget* parent) { return new ui::Button(QStringLiteral("Go"), parent); }},
        {"bar item",
         [](QWidget* parent) {
             auto item = std::make_shared<ui::BarButtonItem>();
             item->title = QStringLiteral("Close");
             return new ui::BarItemButton(item, parent);
         }},
        {"drawn by itself", [](QWidget* parent) { return new ui::ButtonControl(parent); }},
    };
    for (const auto& c : cases) {
        // The faults come back as a list of texts, and an empty list is a pass. The loop goes on
        // after a failing case, so one run reports on all six kinds.
        const QStringList faults = ui::test::buttonBehaviourFaults(QString::fromLatin1(c.name), c.make);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

} // namespace
