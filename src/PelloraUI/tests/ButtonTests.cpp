/*
 * Exercises the kit's buttons, chips, count badges, spinner and selection mark as a user or
 * assistive technology would, then reads back pixels, geometry or state. Both fixtures give a test
 * a light theme provider and a component theme built on it; a test that switches the provider to
 * dark drains the event loop before looking at the result. Widgets go into a ui::View or window
 * that owns them, or into a unique_ptr when they are measured alone. System settings, the
 * recording animator's records and Qt's default locale live outside the fixtures, so tests set or
 * clear them before relying on them.
 */
#include "PelloraUI/cells/PelloraRollControls.h"
#include "PelloraUI/cells/PelloraShapeTile.h"
#include "PelloraUI/cells/PelloraTakeTile.h"
#include "PelloraUI/cells/PelloraUploadsPill.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraChip.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "PelloraUI/controls/PelloraSpinner.h"
#include "PelloraUI/controls/PelloraToolbarButton.h"
#include "PelloraUI/forms/PelloraAppleButton.h"
#include "PelloraUI/forms/PelloraChoiceButton.h"
#include "PelloraUI/forms/PelloraChoiceChip.h"
#include "PelloraUI/forms/SignInWithAppleButton.h"
#include "PelloraUI/intro/PelloraPageStrip.h"
#include "PelloraUI/presentation/PelloraDesktopToolbar.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;
using Treatment = PelloraButton::Treatment;

// The provider must stay declared before the theme, since members are initialised in order and the
// theme is built from it.
struct KitFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};

    // The button comes back without an owner: give it a parent or put it in a unique_ptr. Without
    // an action it still draws, focuses and highlights, which is enough for the tests of looks.
    PelloraButton* button(Treatment treatment, PelloraButton::Size size = PelloraButton::Size::regular,
                          std::function<void()> action = {})
    {
        return new PelloraButton(theme, QStringLiteral("Continue"), std::nullopt, treatment, size, std::move(action));
    }
};

// Focus that comes from the keyboard shows as a ring on every kit control, over the
// fills and surfaces it is made of (a primary button's gradient, a record button's,
// an anodized one); a click's focus shows none.
TEST_F(KitFixture, KeyboardFocusShowsARingOnEveryControlAndAClicksNone)
{
    // Each case builds its control only when its turn comes, so the anodized finish set on one
    // primary button does not reach the others. The choice button is the one case that replaces
    // the default ring offset, with its border's width plus its gap.
    const struct {
        const char* name;
        std::function<ui::Control*()> make;
        // Where the ring runs in from the outline: just inside it, or (a choice, whose
        // chosen border lies there) a gap further in.
        double ring = 1.25;
    } cases[] = {
        {"primary", [this] { return button(Treatment::primary); }},
        {"record", [this] { return button(Treatment::record); }},
        {"anodized",
         [this] {
             auto* made = button(Treatment::primary);
             made->setFinish(PelloraFinish::anodized);
             return made;
         }},
        {"secondary", [this] { return button(Treatment::secondary); }},
        {"choice", [this] { return new PelloraChoiceButton(theme, QStringLiteral("3 to 12 months"), QStringLiteral("📈"), false, {}); },
         YDDesignSystem::spacing().borderDouble + PelloraChoiceButton::focusRingGap},
        {"chip", [this] { return new PelloraChoiceChip(theme, QStringLiteral("Beauty")); }},
    };
    const QColor blue(0, 122, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case owns that case's control and takes it along at the end of the
        // round, so no earlier control can catch the Tab.
        ui::View window;
        window.setBackgroundColor(QColor(Qt::white));
        ui::Control* control = c.make();
        control->setParent(&window);
        control->setGeometry(20, 20, 240, 52);
        ui::test::showWindow(&window, QSize(280, 92));
        // Focus events come to the active window only.
        window.activateWindow();
        ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
        // Both samples lie on the left edge at mid height, y 20 + 52 / 2 = 46. With the default
        // offset the ring is read at x 21.25 and the line inside it at x 23.25.
        const QPointF onRing(20 + c.ring, 20 + 26), insideRing(20 + c.ring + 2, 20 + 26);
        // The window gave its first control the focus as it became active; Tab comes to it.
        control->clearFocus();
        // This picture is what both later ones are compared with, so it has to be taken after the
        // focus is cleared.
        const QImage unfocused = ui::test::render(&window);
        // Tab is typed at the window, not at the control, so the focus arrives by the same way as
        // from a real keyboard and carries a keyboard reason.
        ui::test::typeKey(&window, Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus());
        const QImage focused = ui::test::render(&window);
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(focused, onRing), blue, 24))
            << ui::test::pixelAt(focused, onRing).name().toStdString();
        // On a fill as blue as the ring, the light line inside it tells them apart.
        EXPECT_FALSE(ui::test::isNear(ui::test::pixelAt(focused, onRing), ui::test::pixelAt(unfocused, onRing), 30)
                     && ui::test::isNear(ui::test::pixelAt(focused, insideRing), ui::test::pixelAt(unfocused, insideRing), 30));
        ui::test::saveScreenshot(focused, QStringLiteral("focus-ring-%1").arg(QString::fromLatin1(c.name)));
        // Focus is dropped first because setting it on a widget that already has it changes
        // nothing, and the mouse reason would not arrive.
        control->clearFocus();
        control->setFocus(Qt::MouseFocusReason);
        const QImage clicked = ui::test::render(&window);
        // Compared exactly, not with a tolerance: after a click the two points must be the very
        // pixels of the unfocused picture.
        EXPECT_EQ(ui::test::pixelAt(clicked, onRing), ui::test::pixelAt(unfocused, onRing));
        EXPECT_EQ(ui::test::pixelAt(clicked, insideRing), ui::test::pixelAt(unfocused, insideRing));
    }
}

// Every kit button, chip and pill that presses is a button to the keyboard and to
// assistive technology alike: focus shows its ring, Space and Return press it, and a
// disabled one says so.
TEST_F(KitFixture, EveryKitButtonTakesFocusSpaceAndReturnAndReportsItsDisabledState)
{
    // The makers are handed the parent that the shared check uses, but only the Apple button takes
    // it in its constructor; the others return a control without a parent. The size is the one
    // each control is checked at.
    const struct {
        const char* name;
        std::function<ui::Control*(QWidget*)> make;
        QSize size;
    } cases[] = {
        {"text button", [this](QWidget*) { return button(Treatment::primary); }, QSize(200, 52)},
        {"record button", [this](QWidget*) { return button(Treatment::record); }, QSize(200, 52)},
        {"icon button",
         [this](QWidget*) { return new PelloraIconButton(theme, PelloraIconButton::Style::round, PelloraSymbol::add, QStringLiteral("Add"), {}); },
         QSize(44, 44)},
        {"toolbar button",
         [this](QWidget*) { return new PelloraToolbarButton(theme, PelloraToolbarButton::Kind::withText(QStringLiteral("Edit")), {}); },
         QSize(80, 32)},
        {"choice", [this](QWidget*) { return new PelloraChoiceButton(theme, QStringLiteral("3 to 12 months"), QStringLiteral("📈"), false, {}); },
         QSize(240, 52)},
        {"chip", [this](QWidget*) { return new PelloraChip(theme, QStringLiteral("Beauty"), std::nullopt, PelloraChip::Style::filter, {}); },
         QSize(100, 32)},
        {"choice chip", [this](QWidget*) { return new PelloraChoiceChip(theme, QStringLiteral("Beauty")); }, QSize(100, 32)},
        {"title pill", [this](QWidget*) { return new PelloraTitlePill(theme); }, QSize(160, 36)},
        {"sign in with Apple", [](QWidget* parent) { return new SignInWithAppleButton(SignInWithAppleButton::Style::black, parent); },
         QSize(280, 52)},
        {"shape tile",
         [this](QWidget*) { return new PelloraShapeTile(theme, QStringLiteral("9:16"), QStringLiteral("Captions"), 9.0 / 16, true, false); },
         QSize(120, 160)},
        {"add tile", [this](QWidget*) { return new PelloraAddTile(theme, QStringLiteral("Add a take"), {}); }, QSize(100, 140)},
        {"uploads pill", [this](QWidget*) { return new PelloraUploadsPill(theme, {}); }, QSize(120, 32)},
        {"page name",
         [](QWidget*) {
             // A page name is given its font through install() before it is handed over, where the
             // other controls are complete once constructed.
             auto* name = new PelloraPageName(QStringLiteral("Over"));
             name->install(ui::systemFont(15));
             return name;
         },
         QSize(80, 44)},
    };
    for (const auto& c : cases) {
        // One shared check runs over each control, so all are held to the same rules. A fault is
        // reported with the case's name and the loop goes on, so one run lists the faults of all
        // the controls.
        const QStringList faults = ui::test::buttonBehaviourFaults(QString::fromLatin1(c.name), c.make, c.size);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

// A loading button's spinner stands beside its title, never on it: whatever the title,
// the width, the text size and whether a symbol gives way to the spinner, the button
// drawn without the spinner shows only its fill where the spinner stands.
TEST_F(KitFixture, ALoadingButtonsSpinnerStandsBesideItsTitle)
{
    // The cases vary what could push title and spinner together: a wide button with room to spare,
    // narrow ones where the title is tight, with and without a symbol, and the largest text size.
    const struct {
        const char* title;
        bool symbol;
        int width;
        ui::ContentSizeCategory size;
    } cases[] = {
        {"Auto Edit", false, 360, ui::ContentSizeCategory::large},
        {"Auto Edit 2 Takes", true, 200, ui::ContentSizeCategory::large},
        {"Auto Edit 2 Takes", false, 160, ui::ContentSizeCategory::large},
        {"Auto Edit", true, 220, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.width));
        // Set before the button is made, so it is measured for its height at the size it will be
        // drawn at.
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = c.size; });
        ui::View window;
        window.setBackgroundColor(QColor(Qt::white));
        auto* made = new PelloraButton(theme, QString::fromLatin1(c.title),
                                       c.symbol ? std::optional(PelloraSymbol::autoEdit) : std::nullopt,
                                       Treatment::secondary, PelloraButton::Size::regular, {});
        made->setParent(&window);
        // The width is fixed and the height left open with -1, so a title that wraps at this width
        // gets the height it asks for. A guessed height could cause an overlap of its own.
        const int height = int(made->sizeThatFits(QSizeF(c.width, -1)).height());
        made->setGeometry(10, 10, c.width, height);
        ui::test::showWindow(&window, QSize(c.width + 20, height + 20));
        made->setLoading(true);
        ui::test::drainEvents();
        ASSERT_TRUE(made->spinner() && made->spinner()->isVisible());
        // The spinner's geometry is relative to the button, while the picture is of the window.
        // With the button at (10, 10), a spinner at (100, 18) is looked for at (110, 28).
        const QRect spot = made->spinner()->geometry().translated(made->pos());
        // With the spinner out of the picture, whatever still differs from the fill in its place
        // can only come from the button's other content.
        made->spinner()->hide();
        const QImage without = ui::test::render(&window);
        // The corner of the spot stands for the fill. The other pixels are compared with it, so
        // the test needs no knowledge of the treatment's colour.
        const QColor fill = without.pixelColor(spot.topLeft());
        int marks = 0;
        // QRect's bottom and right are the last pixels inside, hence <=. A spot 20 high starting
        // at y 28 has its bottom at 47, and the loop visits 20 rows.
        for (int y = spot.top(); y <= spot.bottom(); ++y)
            for (int x = spot.left(); x <= spot.right(); ++x)
                marks += ui::test::isNear(without.pixelColor(x, y), fill, 24) ? 0 : 1;
        EXPECT_EQ(marks, 0) << "the title runs under the spinner";
        // The saved picture is meant to show the loading button as a user sees it, so the spinner
        // goes back first.
        made->spinner()->show();
        ui::test::saveScreenshot(ui::test::render(&window), QStringLiteral("loading-button-%1-%2").arg(c.width).arg(c.symbol));
    }
    // The last case leaves the largest text size behind, and the settings outlive the fixture, so
    // they go back to their defaults here.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
}

// A small button is 36 high but takes touches 4 points above its edge: y -4 hits and -5 misses. A
// regular one, at 52, gets no extra room, so -1 already misses.
TEST_F(KitFixture, ButtonHeightsAndTheGrownHitArea)
{
    std::unique_ptr<PelloraButton> regular(button(Treatment::primary));
    EXPECT_GE(regular->sizeHint().height(), 52);
    std::unique_ptr<PelloraButton> small(button(Treatment::primary, PelloraButton::Size::small));
    EXPECT_EQ(small->sizeHint().height(), 36);
    // pointInside works from the widget's present size, and neither button is ever shown or laid
    // out, so each gets its size by hand before it is asked.
    small->resize(100, 36);
    EXPECT_TRUE(small->pointInside(QPointF(50, -4)));
    EXPECT_FALSE(small->pointInside(QPointF(50, -5)));
    regular->resize(100, 52);
    EXPECT_FALSE(regular->pointInside(QPointF(50, -1)));
}

TEST_F(KitFixture, ButtonStatesDisabledHighlightedAndTheTextTreatment)
{
    std::unique_ptr<PelloraButton> primary(button(Treatment::primary));
    primary->setEnabled(false);
    EXPECT_EQ(primary->alpha(), 0.45);
    EXPECT_TRUE(primary->accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
    primary->setEnabled(true);
    EXPECT_EQ(primary->alpha(), 1.0);
    // Emptied first, so that the single "press" record expected below can only come from the
    // highlight that follows.
    ui::test::recordingAnimator().records.clear();
    primary->setHighlighted(true);
    EXPECT_EQ(primary->alpha(), 0.9);
    EXPECT_EQ(primary->pressScale(), 0.97);
    // An assertion rather than an expectation, because the next line reads element 0 and must not
    // run on an empty list.
    ASSERT_EQ(ui::test::recordingAnimator().withLabel("press").size(), 1u);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("press")[0].duration, 0.12);

    // The text treatment answers a press by dimming alone. It has no body to shrink, so its scale
    // stays at 1 where the primary button went to 0.97.
    std::unique_ptr<PelloraButton> text(button(Treatment::text));
    text->setHighlighted(true);
    EXPECT_EQ(text->alpha(), 0.9);
    EXPECT_EQ(text->pressScale(), 1.0);

    // With reduced motion the release must still bring the scale back to 1, but without any
    // "press" animation being recorded. The primary button is still highlighted from above, so
    // this is a real change of state.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    ui::test::recordingAnimator().records.clear();
    primary->setHighlighted(false);
    EXPECT_EQ(primary->pressScale(), 1.0);
    EXPECT_TRUE(ui::test::recordingAnimator().withLabel("press").empty());
}

TEST_F(KitFixture, UnchangedTreatmentOrFinishDoesNothingButATitleRebuilds)
{
    std::unique_ptr<PelloraButton> record(button(Treatment::record));
    // The count is read after construction, which may build the look too. Setting the treatment
    // and the finish the button already has must leave it there, while setting the same title
    // again adds exactly one.
    const int builds = record->lookBuilds();
    record->setTreatment(Treatment::record);
    record->setFinish(PelloraFinish::flat);
    EXPECT_EQ(record->lookBuilds(), builds);
    record->setTitle(record->title());
    EXPECT_EQ(record->lookBuilds(), builds + 1);

    // record: the sky gradient; anodized: a pill surface; flat again: the same gradient.
    PelloraGradientView* gradient = record->gradient();
    // The pointer is kept to compare identity, not looks: after anodized and back to flat, the
    // button must show this same view again.
    ASSERT_TRUE(gradient);
    EXPECT_EQ(record->backgroundView(), gradient);
    record->setFinish(PelloraFinish::anodized);
    ASSERT_TRUE(record->anodized());
    EXPECT_EQ(record->anodized()->kind(), PelloraAnodizedView::Kind::pill);
    EXPECT_EQ(record->backgroundView(), record->anodized());
    record->setFinish(PelloraFinish::flat);
    EXPECT_EQ(record->backgroundView(), gradient);

    // The finish applies by treatment. A secondary button has no background view even when
    // anodized, and a primary one gets the button kind where the record button got the pill.
    std::unique_ptr<PelloraButton> secondary(button(Treatment::secondary));
    secondary->setFinish(PelloraFinish::anodized);
    EXPECT_EQ(secondary->backgroundView(), nullptr);
    std::unique_ptr<PelloraButton> primary(button(Treatment::primary));
    primary->setFinish(PelloraFinish::anodized);
    EXPECT_EQ(primary->anodized()->kind(), PelloraAnodizedView::Kind::button);
}

TEST_F(KitFixture, TreatmentColoursComeFromTheTokensAndAMissingKitColourIsClear)
{
    const ColorTokens colors = provider->colors();
    const ui::TraitCollection traits;
    EXPECT_EQ(PelloraButton::look(Treatment::secondary, colors).foreground.qColor(traits).name().toUpper(),
              QStringLiteral("#2350FF"));
    EXPECT_EQ(PelloraButton::look(Treatment::destructive, colors).background.qColor(traits).name().toUpper(),
              QStringLiteral("#FCEBEE"));
    EXPECT_TRUE(PelloraButton::look(Treatment::primary, colors).shadow);
    EXPECT_FALSE(PelloraButton::look(Treatment::text, colors).shadow);
    // A copy, so that clearing the domain colours leaves the provider's own tokens alone. The text
    // treatment then finds no colour for its title and must fall back to a clear one, with alpha
    // 0, instead of failing.
    ColorTokens bare = colors;
    bare.domain.clear();
    EXPECT_EQ(PelloraButton::look(Treatment::text, bare).foreground.qColor(traits).alpha(), 0);
}

TEST_F(KitFixture, TapsSpaceAndAssistiveActivationRunTheStoredActionAndLoadingKeepsItPressable)
{
    // The actions hold these counters by reference, so they are declared before the window and
    // outlive the button inside it.
    int first = 0, second = 0;
    ui::View window;
    auto* save = button(Treatment::primary, PelloraButton::Size::regular, [&] { ++first; });
    save->setParent(&window);
    save->setGeometry(10, 10, 200, 52);
    ui::test::showWindow(&window, QSize(220, 80));
    ui::test::tap(save, QPointF(100, 26));
    EXPECT_EQ(first, 1);
    // From here on only the new action may run. Loading is switched on straight after, so the
    // presses below prove two things at once: the action was replaced, and a loading button can
    // still be pressed.
    save->setAction([&] { ++second; });
    save->setLoading(true);
    ASSERT_TRUE(save->spinner());
    EXPECT_TRUE(save->spinner()->isVisibleTo(save));
    save->setFocus(Qt::TabFocusReason);
    ui::test::keyClick(save, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(save->accessibilityActivate());
    // Space accounts for one run and the assistive activation for the other.
    EXPECT_EQ(second, 2);
    // Read while the button is loading: the spinner does not take over the spoken name, which
    // stays the title.
    EXPECT_EQ(save->accessibilityLabel(), QStringLiteral("Continue"));
    save->setEnabled(false);
    // A disabled button refuses the activation by returning false, and the count stays at 2, so
    // nothing ran behind the refusal.
    EXPECT_FALSE(save->accessibilityActivate());
    EXPECT_EQ(second, 2);
}

TEST_F(KitFixture, TextSizeScalesTitleAndSymbol)
{
    std::unique_ptr<PelloraButton> small(new PelloraButton(theme, QStringLiteral("Add"), PelloraSymbol::add, Treatment::secondary,
                                                           PelloraButton::Size::small, {}));
    // This is the symbol's size at the default text size, and the later comparison starts from it.
    EXPECT_EQ(small->symbolPointSize(), 13);
    const double before = ui::pointSize(small->titleFont());
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    // The same button is asked again, with no layout or event loop in between, so both sizes must
    // follow the setting as soon as it changes.
    EXPECT_GT(small->symbolPointSize(), 13);
    EXPECT_GT(ui::pointSize(small->titleFont()), before);
}

// At its own fitting width a title stays on one line ("Open in Editor" broke into two in
// a version row and under the video page's poster): as tall as a one-word title, and
// its drawn text fits the width it was given.
TEST_F(KitFixture, AButtonAtItsFittingWidthKeepsItsTitleOnOneLine)
{
    // Two text sizes, two button sizes and four titles make 16 combinations, and the trace names
    // the one that fails.
    for (const auto textSize : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = textSize; });
        for (const auto size : {PelloraButton::Size::small, PelloraButton::Size::regular}) {
            for (const QString& title : {QStringLiteral("Open in Editor"), QStringLiteral("New hook"),
                                         QStringLiteral("Make a Video"), QStringLiteral("Try Again")}) {
                SCOPED_TRACE(title.toStdString() + (size == PelloraButton::Size::small ? " small" : " regular") +
                             (textSize == ui::ContentSizeCategory::large ? " default text" : " largest text"));
                // The yardstick for one line: a single word has no space to break at. It carries
                // the same symbol as the button under test, so a symbol taller than the text
                // raises both heights alike.
                std::unique_ptr<PelloraButton> oneWord(
                    new PelloraButton(theme, QStringLiteral("Open"), PelloraSymbol::record, Treatment::primary, size, {}));
                std::unique_ptr<PelloraButton> button(
                    new PelloraButton(theme, title, PelloraSymbol::record, Treatment::primary, size, {}));
                // Negative sizes leave both directions open, so this is the width the button
                // itself asks for when nothing limits it.
                const QSizeF fits = button->sizeThatFits(QSizeF(-1, -1));
                EXPECT_EQ(fits.height(), oneWord->sizeThatFits(QSizeF(-1, -1)).height());
                // The text's advance is only a lower bound, as the button also needs room for its
                // symbol. A fitting width below it would force the title to wrap or be cut.
                EXPECT_GE(fits.width(), QFontMetricsF(button->titleFont()).horizontalAdvance(title));
            }
        }
    }
    // Puts back the default text size, since the last round leaves the largest one set.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
}

TEST_F(KitFixture, SpinnerSizesAndItsTurnsFollowTheWindow)
{
    EXPECT_EQ(PelloraSpinner::metrics(PelloraSpinner::Size::small).side, 16);
    EXPECT_EQ(PelloraSpinner::metrics(PelloraSpinner::Size::regular).lineWidth, 3);
    // A full turn takes 0.9 seconds: 0.45 is half of it, so pi, and at 0.9 the angle has wrapped
    // round to 0 instead of reading 2 pi.
    EXPECT_NEAR(PelloraSpinner::angleAfter(0.45), std::numbers::pi, 1e-9);
    EXPECT_NEAR(PelloraSpinner::angleAfter(0.9), 0, 1e-9);

    auto* spinner = new PelloraSpinner(theme, PelloraSpinner::Size::regular);
    EXPECT_EQ(spinner->sizeHint(), QSize(28, 28));
    // Without a window there is nothing to turn for. The spinning starts once the spinner is shown
    // inside a window that is on screen.
    EXPECT_FALSE(spinner->isSpinning());
    EXPECT_FALSE(spinner->isAccessibilityElement());
    ui::View window;
    spinner->setParent(&window);
    ui::test::showWindow(&window, QSize(60, 60));
    spinner->show();
    EXPECT_TRUE(spinner->isSpinning());
    EXPECT_EQ(spinner->spinStarts(), 1);
    spinner->hide(); // hiding alone does not stop it
    EXPECT_TRUE(spinner->isSpinning());
    ui::View other;
    // The other view is never shown, so moving there takes the spinner off the screen and has to
    // stop it, where hiding did not.
    spinner->setParent(&other);
    EXPECT_FALSE(spinner->isSpinning());
    spinner->setParent(&window);
    // Qt hides a widget when its parent changes, so coming back to the window is not enough
    // without this call. The return counts as the second start.
    spinner->show();
    EXPECT_EQ(spinner->spinStarts(), 2);
    // Theme changes only recolour.
    provider->setTheme(AppTheme::dark);
    ui::test::drainEvents();
    // Still 2 after the switch to dark: a restart would make the spinner jump back to its first
    // angle.
    EXPECT_EQ(spinner->spinStarts(), 2);
}

TEST_F(KitFixture, SelectionMarkLooksAndImages)
{
    PelloraSelectionMark mark(theme);
    // Expected colours are resolved with the mark's own traits, the same ones it draws with, so
    // the comparison does not depend on the system's light or dark setting.
    const ui::TraitCollection traits = mark.traitCollection();
    EXPECT_FALSE(mark.isOn());
    EXPECT_EQ(mark.sizeHint(), QSize(24, 24));
    // An unselected mark is hollow: its fill is clear, and only the muted border shows where it
    // is.
    EXPECT_EQ(mark.fillColor().alpha(), 0);
    EXPECT_EQ(mark.borderColor(), provider->colors().textMuted.qColor(traits));
    mark.setOn(true);
    EXPECT_EQ(mark.fillColor(), provider->colors().accent.qColor(traits));
    EXPECT_TRUE(mark.isCheckShown());
    EXPECT_FALSE(mark.isUserInteractionEnabled());

    EXPECT_EQ(PelloraSelectionMark::checkPointSize(20), 9);
    EXPECT_EQ(PelloraSelectionMark::checkPointSize(36), 17);
    const QImage on = PelloraSelectionMark::image(true, 24);
    EXPECT_EQ(on.size(), QSize(24, 24));
    // Two rows below the top edge at mid width, which is already inside the filled disc, so it
    // must be fully opaque.
    EXPECT_EQ(qAlpha(on.pixel(12, 2)), 255);   // the disc
    const QImage off = PelloraSelectionMark::image(false, 24);
    // Row 0 is the outermost row of pixels, so the ring only has to be clearly there, not opaque.
    // A ring drawn further in would leave this pixel empty.
    EXPECT_GT(qAlpha(off.pixel(12, 0)), 100);  // the ring touches the edge
    EXPECT_EQ(qAlpha(off.pixel(12, 12)), 0);   // hollow
}

TEST_F(KitFixture, AppleButtonFormFollowsTheInvertedBackgroundAndLoadingCoversIt)
{
    int taps = 0;
    // It has no parent, so showWindow shows the button itself as a window, and the tap goes to the
    // inner Apple button, which is the one that receives it.
    PelloraAppleButton signIn(theme, [&] { ++taps; });
    ASSERT_TRUE(signIn.appleButton());
    // Light theme: the inverted background is near black.
    EXPECT_EQ(signIn.appleStyle(), SignInWithAppleButton::Style::black);
    ui::test::showWindow(&signIn, QSize(300, 52));
    EXPECT_EQ(signIn.height(), 52);
    ui::test::tap(signIn.appleButton(), QPointF(150, 26));
    EXPECT_EQ(taps, 1);

    signIn.setLoading(true);
    EXPECT_TRUE(signIn.cover()->isVisible());
    EXPECT_FALSE(signIn.appleButton()->isEnabled());
    // The cover hides the title from the eye only, so the state is put into words for assistive
    // technology.
    EXPECT_EQ(signIn.appleButton()->accessibilityValue(), QStringLiteral("Signing in"));
    // Disabling while loading must not dim the button under its cover. The dimming to 0.45 waits
    // until loading ends, as the last checks show.
    signIn.setEnabled(false);
    EXPECT_EQ(signIn.alpha(), 1.0);

    // A weak pointer, which turns null when the old inner button is destroyed. That tells a
    // replaced button from one that was only restyled.
    QPointer<SignInWithAppleButton> old = signIn.appleButton();
    provider->setTheme(AppTheme::dark);
    // The theme change takes effect through the event loop, so neither the new style nor the
    // removal of the old button can be relied on before this.
    ui::test::drainEvents();
    EXPECT_EQ(signIn.appleStyle(), SignInWithAppleButton::Style::white);
    EXPECT_TRUE(old.isNull()); // replaced, the old one gone
    EXPECT_FALSE(signIn.appleButton()->isEnabled()); // the state carries over

    signIn.setLoading(false);
    EXPECT_FALSE(signIn.cover()->isVisible());
    EXPECT_EQ(signIn.alpha(), 0.45);
    // The spoken "Signing in" has to go together with the cover, or the button would go on
    // announcing a sign-in that has ended.
    EXPECT_TRUE(signIn.appleButton()->accessibilityValue().isEmpty());
}

} // namespace

namespace {

using namespace PelloraUI;

// The theme is switched before the first tap, so both taps land on the remade inner button and
// prove that it was wired up again.
TEST_F(KitFixture, AppleButtonTapsReachTheActionAndEveryOwnerAfterTheInnerButtonIsRemade)
{
    int taps = 0;
    int heard = 0;
    PelloraAppleButton signIn(theme, [&] { ++taps; });
    // Declared after the button and the counters, so it is destroyed first and its subscription
    // ends while both still exist.
    ui::SubscriptionBag bag;
    bag.bind(signIn.taps(), [&](std::monostate) { ++heard; });
    ui::test::showWindow(&signIn, QSize(300, 52));
    provider->setTheme(AppTheme::dark);
    ui::test::drainEvents();
    ASSERT_EQ(signIn.appleStyle(), SignInWithAppleButton::Style::white);
    ui::test::tap(signIn.appleButton(), QPointF(150, 26));
    signIn.setAction([&] { taps += 10; });
    ui::test::tap(signIn.appleButton(), QPointF(150, 26));
    // The first tap adds 1 and, after the action is replaced, the second adds 10. If the old
    // action still ran as well, the sum would be 12. The subscriber hears both taps, whichever
    // action is set.
    EXPECT_EQ(taps, 11);
    EXPECT_EQ(heard, 2);
}

TEST_F(KitFixture, AnActionMayDeleteItsButtonDuringTheTap)
{
    // A close button whose action closes (deletes) its own screen, and reads what it holds
    // afterwards.
    auto note = std::make_shared<QString>(QStringLiteral("closed"));
    // Each maker wraps one kind of button around the same action, so both have to survive being
    // deleted while they are still handling the tap.
    const std::vector<std::function<QWidget*(std::function<void()>)>> makers = {
        [&](std::function<void()> action) {
            return new PelloraIconButton(theme, PelloraIconButton::Style::plain, PelloraSymbol::close,
                                         QStringLiteral("Close"), std::move(action));
        },
        [&](std::function<void()> action) { return new PelloraAppleButton(theme, std::move(action)); },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        // Left without an owner on purpose: the action deletes it, and a view on the stack would
        // then be destroyed twice.
        auto* screen = new ui::View;
        QString seen;
        // The delete destroys the button that stores this action, yet the next line still reads a
        // captured value. That works only if the button keeps the running callable alive apart
        // from itself until it returns.
        QWidget* button = makers[i]([screen, note, &seen] {
            delete screen;
            seen = *note;
        });
        button->setParent(screen);
        ui::test::showWindow(screen, QSize(300, 52));
        // The button gets its own preferred size, so that the tap at (10, 10) falls inside it.
        button->setGeometry(QRect(QPoint(0, 0), button->sizeHint()));
        ui::test::drainEvents();
        QPointer<ui::View> alive = screen;
        // The Apple button is a wrapper: its taps arrive at the inner button, so that one has to
        // be tapped.
        QWidget* target = button;
        if (auto* apple = dynamic_cast<PelloraAppleButton*>(button))
            target = apple->appleButton();
        ui::test::tap(target, QPointF(10, 10));
        // Both checks are needed: the screen must really be gone, and the value must have been
        // read after that.
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(seen, QStringLiteral("closed"));
    }
    // Each stored action holds a share of the note. A count of 1 means that every copy was
    // released and no button left its action behind.
    EXPECT_EQ(note.use_count(), 1);
}

// The same theme setup without the button helper; the separate type puts the icon and toolbar
// button tests in a suite of their own.
struct SmallButtonFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
};

TEST_F(SmallButtonFixture, CountBadgeAppearsGrowsAndHides)
{
    ui::View window;
    auto* inbox = new PelloraIconButton(theme, PelloraIconButton::Style::round, PelloraSymbol::notifications,
                                        QStringLiteral("Notifications"), {});
    inbox->setParent(&window);
    ui::test::showWindow(&window, QSize(100, 100));
    // With the button at (20, 20) and 34 wide, the badge's centre is expected at x 20 + 34 - 3 =
    // 51 and y 20 + 3 = 23.
    ui::setFrame(inbox, QRectF(20, 20, 34, 34));
    // The badge is made only when there is something to count, so callers must expect null until
    // then.
    EXPECT_FALSE(inbox->countBadge());
    inbox->setCount(3);
    ASSERT_TRUE(inbox->countBadge());
    // Setting a count may only ask for a layout, so it is carried out here before the badge's
    // geometry is read.
    inbox->layoutIfNeeded();
    const QRect badge = inbox->countBadge()->geometry();
    EXPECT_TRUE(inbox->countBadge()->isVisible());
    EXPECT_GE(badge.height(), 18);
    // Centred 3 points in from the button's top-right corner (in the button's parent).
    EXPECT_NEAR(badge.center().x() + 0.5, 20 + 34 - 3, 1.0);
    // QRect rounds its centre down to a whole pixel, and the added half makes up for that. A badge
    // 18 high with its top at 14 has its centre at 23, QRect says 22, and 22.5 is within the
    // tolerance.
    EXPECT_NEAR(badge.center().y() + 0.5, 20 + 3, 1.0);
    // Fixed before the large count is set, because the separator in "1,234" comes from the default
    // locale and differs between machines.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    inbox->setCount(1234);
    EXPECT_EQ(inbox->countBadge()->text(), QStringLiteral("1,234"));
    // Four digits no longer fit a circle, so the badge has to grow sideways into a pill.
    EXPECT_GT(inbox->countBadge()->sizeHint().width(), inbox->countBadge()->sizeHint().height());
    inbox->setCount(0);
    EXPECT_FALSE(inbox->countBadge()->isVisible());
    // A negative count is treated like zero: no badge, and no minus sign on screen.
    inbox->setCount(-2);
    EXPECT_FALSE(inbox->countBadge()->isVisible());
    EXPECT_FALSE(inbox->countBadge()->isAccessibilityElement());
    QLocale::setDefault(QLocale::system());
}

// The badge sits outside the button: it must follow the button's own hidden state, as a
// child would, or a hidden button leaves its count floating.
// A toolbar's row of controls is no taller than its buttons: a badge kept in the row was
// cut at its top and right. It stands whole where the button's corner is, and follows the
// row as the toolbar lays it out again or hides it.
TEST_F(SmallButtonFixture, ACountBadgeInARowOfControlsShowsWholeAndFollowsTheRow)
{
    PelloraDesktopToolbar toolbar(theme);
    auto* transfers = new PelloraIconButton(theme, PelloraIconButton::Style::round, PelloraSymbol::transfers,
                                            QStringLiteral("Transfers"), {});
    toolbar.setControls({transfers});
    ui::test::showWindow(&toolbar, QSize(400, 52));
    toolbar.layoutIfNeeded();
    transfers->setCount(12);
    ASSERT_TRUE(transfers->countBadge());
    // Run again after each change to the toolbar. The assertion inside leaves only this lambda,
    // not the test.
    const auto expectWholeAtTheCorner = [&](const char* when) {
        PelloraCountBadge* badge = transfers->countBadge();
        QWidget* host = badge->parentWidget();
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->rect().contains(badge->geometry())) << when << ": the badge is cut by " << host->metaObject()->className();
        // Being whole inside its host is not enough, since any view further up could cut the host.
        // Each one up to the toolbar must lie within its parent.
        for (QWidget* view = host; view && view != &toolbar; view = view->parentWidget())
            EXPECT_TRUE(QRect(QPoint(0, 0), view->parentWidget()->size()).contains(view->geometry())) << when;
        // Both points are mapped to the toolbar, because the badge need not share a parent with
        // the button. The corner is 3 points in from the button's right edge and 3 down from its
        // top.
        const QPointF corner = transfers->mapTo(&toolbar, QPointF(transfers->width() - 3, 3));
        const QPointF centre = QRectF(badge->mapTo(&toolbar, QPointF(0, 0)), QSizeF(badge->size())).center();
        EXPECT_NEAR(centre.x(), corner.x(), 1.0) << when;
        EXPECT_NEAR(centre.y(), corner.y(), 1.0) << when;
        EXPECT_TRUE(badge->isVisible()) << when;
    };
    expectWholeAtTheCorner("first shown");
    toolbar.resize(520, 52); // the row moves right; the button stays where it is in it
    toolbar.layoutIfNeeded();
    expectWholeAtTheCorner("after the toolbar widened");
    // Hides the row, not the button. A badge that lives outside the row does not go with it by
    // itself, so it has to notice that an ancestor of its button was hidden.
    toolbar.controls()->hide();
    EXPECT_FALSE(transfers->countBadge()->isVisible()) << "the row is hidden";
    toolbar.controls()->show();
    EXPECT_TRUE(transfers->countBadge()->isVisible());
    const QImage image = ui::test::render(&toolbar);
    ui::test::saveScreenshot(image, QStringLiteral("toolbar-transfers-badge"));
}

// At the largest text size the page's bar leaves the transfers button no room round its
// corner: its badge was cut by the window's right edge and lay under the menu bar.
TEST_F(SmallButtonFixture, ABadgeWithNoRoomAtTheWindowsCornerMovesInJustEnoughToShowWhole)
{
    ui::Window window;
    window.setMenuBar(new QLabel(QStringLiteral("File  Edit  View")));
    auto* page = new ui::ViewController;
    window.setRootViewController(page);
    ui::test::showWindow(&window, QSize(240, 160));
    window.layoutIfNeeded();
    const QRect content = window.contentRect();
    // The menu bar must really take up height here, or the badge could not slide under it and the
    // checks below would prove nothing.
    ASSERT_GT(content.top(), 0);
    auto* transfers = new PelloraIconButton(theme, PelloraIconButton::Style::round, PelloraSymbol::transfers,
                                            QStringLiteral("Transfers"), {});
    transfers->setParent(page->view());
    transfers->show();
    // Flush in the page's top-right corner. Centred 3 points in, a badge 18 high would reach 9 - 3
    // = 6 points past the top, and at least as far past the right edge.
    ui::setFrame(transfers, QRectF(page->view()->width() - 34, 0, 34, 34));
    transfers->setCount(12);
    transfers->layoutIfNeeded();
    ASSERT_TRUE(transfers->countBadge());
    const PelloraCountBadge* badge = transfers->countBadge();
    // Mapped to the window, so it can be compared with the content area in the same coordinates.
    const QRect shown(badge->mapTo(&window, QPoint(0, 0)), badge->size());
    EXPECT_TRUE(content.contains(shown)) << "shown at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height() << " in a content area from y " << content.top();
    // Equal edges, not merely inside: the badge moves by the overhang and no more, and so it still
    // covers the corner it belongs to.
    EXPECT_EQ(shown.right(), content.right()) << "moved in no further than it must";
    EXPECT_EQ(shown.top(), content.top());
    EXPECT_TRUE(shown.contains(transfers->mapTo(&window, QPoint(transfers->width() - 3, 3)))) << "still over the corner";
}

TEST_F(SmallButtonFixture, CountBadgeFollowsTheButtonsHiddenState)
{
    ui::View window;
    auto* transfers = new PelloraIconButton(theme, PelloraIconButton::Style::round, PelloraSymbol::transfers,
                                            QStringLiteral("Transfers"), {});
    transfers->setParent(&window);
    // Hidden explicitly before the window appears, so Qt does not show it along with its parent.
    transfers->hide();
    ui::test::showWindow(&window, QSize(100, 100));
    transfers->setCount(1);
    ASSERT_TRUE(transfers->countBadge());
    EXPECT_FALSE(transfers->countBadge()->isVisible()) << "counted while hidden";
    transfers->show();
    EXPECT_TRUE(transfers->countBadge()->isVisible());
    transfers->hide();
    EXPECT_FALSE(transfers->countBadge()->isVisible());
    // Updating the count usually brings the badge up, so this is the step where a hidden button
    // could get a floating badge. The new text is still kept and shows once the button returns.
    transfers->setCount(2);
    EXPECT_FALSE(transfers->countBadge()->isVisible()) << "a new count keeps a hidden button's badge hidden";
    transfers->show();
    EXPECT_TRUE(transfers->countBadge()->isVisible());
    EXPECT_EQ(transfers->countBadge()->text(), QStringLiteral("2"));
}

TEST_F(SmallButtonFixture, IconButtonStylesSizesGlyphsAndPress)
{
    PelloraIconButton plain(theme, PelloraIconButton::Style::plain, PelloraSymbol::search, QStringLiteral("Search"), {});
    EXPECT_GE(plain.sizeHint().width(), 44);
    EXPECT_EQ(PelloraIconButton::glyph(PelloraIconButton::Style::plain, PelloraSymbol::search),
              PelloraSymbols::glyph(PelloraSymbol::search));
    // The round style swaps the search symbol for its filled form, while the plain style above
    // uses the symbol's ordinary glyph.
    EXPECT_EQ(PelloraIconButton::glyph(PelloraIconButton::Style::round, PelloraSymbol::search),
              PelloraGlyph{PelloraIcon::searchFill});
    // This one has the glass style: as wide as it is high and at least 34 points, with touches
    // taken 4 points beyond its left edge once it has its size.
    PelloraIconButton round(theme, PelloraIconButton::Style::glass, PelloraSymbol::close, QStringLiteral("Close"), {});
    EXPECT_EQ(round.sizeHint().width(), round.sizeHint().height());
    EXPECT_GE(round.sizeHint().height(), 34);
    round.resize(round.sizeHint());
    EXPECT_TRUE(round.pointInside(QPointF(-4, 17)));
    round.setHighlighted(true);
    EXPECT_EQ(round.alpha(), 0.9);
    // A press only dims the icon button to 0.9. Unlike the primary text button, it does not
    // shrink.
    EXPECT_EQ(ui::transformScale(&round), 1.0);
    round.setLabel(QStringLiteral("Dismiss"));
    EXPECT_EQ(round.accessibilityLabel(), QStringLiteral("Dismiss"));
}

TEST_F(SmallButtonFixture, TheMenuVariantOpensItsMenuAndRunsNoAction)
{
    int chosen = 0;
    ui::View window;
    // This constructor takes menu items in place of an action, so a tap has only the menu to open.
    auto* more = new PelloraIconButton(theme, PelloraSymbol::more, QStringLiteral("More"),
                                       {PelloraMenuItem{QStringLiteral("Rename"), PelloraSymbol::rename, [&] { ++chosen; }}});
    more->setParent(&window);
    ui::test::showWindow(&window, QSize(80, 80));
    more->resize(more->sizeHint());
    ui::test::tap(more, QPointF(10, 10));
    // The tap has already returned while the menu is still open, so opening it does not block, and
    // its single entry can be triggered from here.
    ASSERT_TRUE(more->openMenu());
    ASSERT_EQ(more->openMenu()->actions().size(), 1);
    more->openMenu()->actions().front()->trigger();
    EXPECT_EQ(chosen, 1);
    more->openMenu()->close();
}

TEST_F(SmallButtonFixture, ToolbarButtonsKeepTheirHeightAndIconsLightUnderThePointer)
{
    PelloraToolbarButton icon(theme, PelloraToolbarButton::Kind::withIcon(PelloraSymbol::sidebar, QStringLiteral("Sidebar")), {});
    EXPECT_EQ(icon.sizeHint(), QSize(30, 30));
    EXPECT_EQ(icon.backgroundColorNow().alpha(), 0);
    // The pointer's arrival is signalled directly, so the test depends on neither a real cursor
    // nor a shown window.
    icon.hover()->hovered(true);
    EXPECT_EQ(icon.backgroundColorNow(), provider->colors().surfaceBgSecondary.qColor(icon.traitCollection()));
    icon.hover()->hovered(false);
    EXPECT_EQ(icon.backgroundColorNow().alpha(), 0);
    EXPECT_EQ(icon.accessibilityLabel(), QStringLiteral("Sidebar"));

    PelloraToolbarButton text(theme, PelloraToolbarButton::Kind::withText(QStringLiteral("New video")), {});
    EXPECT_EQ(text.sizeHint().height(), 30);
    // The title's advance plus 24 for the sides, rounded up to whole pixels so the last letter is
    // not cut: an advance of 61.3 gives 85.3, and so 86.
    EXPECT_EQ(text.sizeHint().width(),
              int(std::ceil(QFontMetricsF(text.textFont()).horizontalAdvance(QStringLiteral("New video")) + 24)));
    const QColor before = text.backgroundColorNow();
    text.hover()->hovered(true);
    // Only icons light up under the pointer. A text button keeps its background and answers to a
    // press alone, by dimming.
    EXPECT_EQ(text.backgroundColorNow(), before);
    text.setHighlighted(true);
    EXPECT_EQ(text.alpha(), 0.9);
}

} // namespace
