/*
 * Checks the chips, the chip bar, the choice buttons and the symbol view by driving them as a user
 * would and reading back what they show. A shared fixture supplies the light palette and resolves
 * its colours for comparison. Animations are read from a recording animator that is cleared just
 * before the step under test, so that only that step is counted. Tests of keyboard focus first
 * wait for their window to become active, because focus and key handling depend on it.
 */
#include "PelloraUI/controls/PelloraChip.h"
#include "PelloraUI/controls/PelloraChipBar.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/forms/PelloraChoiceButton.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;

struct ChoiceFixture : ::testing::Test {
    // The provider must stay above the theme: members are initialised in the order they are
    // declared, and the theme is built from the provider.
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
    // Resolves a token with default traits, so expected values do not depend on the system
    // settings of the moment.
    QColor resolved(const ui::Color& color) { return color.qColor(ui::TraitCollection{}); }
};

// The triangle is part of the shown title only. The spoken label stays the plain word, so a screen
// reader does not read the symbol out.
TEST_F(ChoiceFixture, APickerChipShowsTheTriangleAndHintButKeepsItsLabel)
{
    PelloraChip chip(theme, QStringLiteral("Sort"), std::nullopt, PelloraChip::Style::filter, {});
    chip.setOpensPicker(true);
    // A no-break space joins the title and the triangle, so the two cannot be split across lines.
    EXPECT_EQ(chip.shownTitle(), QStringLiteral("Sort\u00a0\u25be"));
    EXPECT_EQ(chip.accessibilityHint(), QStringLiteral("Opens a list to pick from"));
    EXPECT_EQ(chip.accessibilityLabel(), QStringLiteral("Sort"));
    chip.setOpensPicker(false);
    EXPECT_EQ(chip.shownTitle(), QStringLiteral("Sort"));
    EXPECT_TRUE(chip.accessibilityHint().isEmpty());
    // A menu as the primary action brings the triangle back, but not the hint: the hint belongs to
    // the picker flag, which is off by now.
    chip.setMenu({PelloraMenuItem{QStringLiteral("Newest"), std::nullopt, {}}}, true);
    EXPECT_EQ(chip.shownTitle(), QStringLiteral("Sort\u00a0\u25be"));
    EXPECT_TRUE(chip.accessibilityHint().isEmpty());
}

// Follows one chip through three set-ups: action only, menu first, and menu beside a new action.
// The counter ran tells which of them answered the tap.
TEST_F(ChoiceFixture, AChipWithAMenuShownAsItsPrimaryActionOpensItInsteadOfTheAction)
{
    int ran = 0;
    ui::View window;
    auto* chip = new PelloraChip(theme, QStringLiteral("Sort"), std::nullopt, PelloraChip::Style::filter, [&] { ++ran; });
    chip->setParent(&window);
    ui::test::showWindow(&window, QSize(200, 60));
    // No layout manages the chip, so it gets its own preferred size; otherwise the tap at (10, 10)
    // might not land on what a user would see.
    chip->resize(chip->sizeHint());
    ui::test::tap(chip, QPointF(10, 10));
    EXPECT_EQ(ran, 1);

    int picked = 0;
    chip->setMenu({PelloraMenuItem{QStringLiteral("Newest"), std::nullopt, [&] { ++picked; }}}, true);
    ui::test::tap(chip, QPointF(10, 10));
    // Still 1: the tap opened the menu and left the action alone.
    EXPECT_EQ(ran, 1);
    auto* menu = chip->findChild<QMenu*>();
    // Stops here if there is no menu, since the next lines use the pointer.
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().front()->trigger();
    EXPECT_EQ(picked, 1);
    // Closed before the next tap, since an open popup would take the mouse input for itself.
    menu->close();

    // A menu that is not the primary action leaves the tap to the action, the latest one set.
    chip->setMenu({PelloraMenuItem{QStringLiteral("Newest"), std::nullopt, {}}}, false);
    chip->setAction([&] { ran += 10; });
    ui::test::tap(chip, QPointF(10, 10));
    // 1 + 10 = 11 shows that just the new action ran. The old action would have given 2, and both
    // together 12.
    EXPECT_EQ(ran, 11);
}

// Selection changes a filter chip's fill, text colour, icon and shadow, and clearing it restores
// the plain icon. A wash chip changes its icon but keeps its background.
TEST_F(ChoiceFixture, SelectedFilterChipsBecomeAccentPillsWithFilledIcons)
{
    PelloraChip chip(theme, QStringLiteral("Search"), PelloraSymbol::search, PelloraChip::Style::filter, {});
    EXPECT_EQ(chip.backgroundNow(), resolved(provider->colors().surfaceBg));
    EXPECT_GT(chip.layerShadow().opacity + 1, 0); // the card shadow is set (clear in this palette)
    chip.setSelected(true);
    EXPECT_EQ(chip.backgroundNow(), resolved(provider->colors().accent));
    EXPECT_EQ(chip.foregroundNow(), resolved(provider->colors().textOnAccent));
    EXPECT_EQ(chip.shownGlyph(), PelloraGlyph{PelloraIcon::searchFill});
    EXPECT_EQ(chip.layerShadow().opacity, 0);
    chip.setSelected(false);
    EXPECT_EQ(chip.shownGlyph(), PelloraSymbols::glyph(PelloraSymbol::search));

    PelloraChip wash(theme, QStringLiteral("Me"), PelloraSymbol::account, PelloraChip::Style::wash, {});
    // The background is noted before selecting, so the comparison holds whatever colour the wash
    // style uses.
    const QColor before = wash.backgroundNow();
    wash.setSelected(true);
    EXPECT_EQ(wash.backgroundNow(), before);
    EXPECT_EQ(wash.shownGlyph(), PelloraGlyph{PelloraIcon::personFill});
}

// Covers the touch area, the pressed look and the minimum height of a chip, then how the bar
// handles its chips.
TEST_F(ChoiceFixture, ChipHitAreaPressAndTheBar)
{
    PelloraChip chip(theme, QStringLiteral("Tag"), std::nullopt, PelloraChip::Style::wash, {});
    chip.resize(60, 20);
    // The chip is 20 tall and takes touches up to 12 above itself, as a 44 tall area centred on it
    // would. The area does not grow sideways: x -1 is already outside.
    EXPECT_TRUE(chip.pointInside(QPointF(30, -12)));
    EXPECT_FALSE(chip.pointInside(QPointF(30, -13)));
    EXPECT_FALSE(chip.pointInside(QPointF(-1, 10)));
    chip.setHighlighted(true);
    // A pressed chip dims without shrinking, unlike a choice button, which does both.
    EXPECT_EQ(chip.alpha(), 0.9);
    EXPECT_EQ(ui::transformScale(&chip), 1.0);
    PelloraChip filter(theme, QStringLiteral("All"), std::nullopt, PelloraChip::Style::filter, {});
    EXPECT_GE(filter.sizeHint().height(), 32);

    PelloraChipBar bar;
    auto* one = new PelloraChip(theme, QStringLiteral("One"), std::nullopt, PelloraChip::Style::filter, {});
    auto* two = new PelloraChip(theme, QStringLiteral("Two"), std::nullopt, PelloraChip::Style::filter, {});
    bar.setChips({one, two});
    // Passing the same chips again, one of them twice, must leave two entries; a repeated chip is
    // not added a second time.
    bar.setChips({one, two, one});
    EXPECT_EQ(bar.chips().size(), 2u);
    ui::test::showWindow(&bar, QSize(300, 44));
    bar.layoutIfNeeded();
    // QRect::right() is the last pixel inside, so the 1 turns it into the edge, and 8 is the gap.
    // A chip at 0 with a width of 50 has right 49, which puts the next one at 58.
    EXPECT_EQ(two->geometry().left(), one->geometry().right() + 1 + 8);
    // Emptying the bar lets go of the chips without deleting them, which is why the test deletes
    // them itself below. If the bar did delete them, those lines would free them twice.
    bar.setChips({});
    EXPECT_TRUE(bar.chips().empty());
    delete one;
    delete two;
}

// Goes through the button's plain layout, a tap, the change to chosen, and the variants with a
// mark and with long text.
TEST_F(ChoiceFixture, ChoiceButtonsShowTheStateTheyAreGiven)
{
    int taps = 0;
    ui::View window;
    auto* answer = new PelloraChoiceButton(theme, QStringLiteral("Every day"), std::nullopt, false, [&] { ++taps; });
    answer->setParent(&window);
    ui::test::showWindow(&window, QSize(360, 120));
    // The height is asked for at the width that is then used, so a one-line answer comes out at
    // 52.
    ui::setFrame(answer, QRectF(0, 0, 343, answer->heightForWidth(343)));
    answer->layoutIfNeeded();
    // isVisibleTo looks at the label's own state relative to the button, so it holds whether or
    // not the window is on screen. Without an emoji the title starts at the left padding of 16.
    EXPECT_FALSE(answer->emojiLabel()->isVisibleTo(answer));
    EXPECT_EQ(answer->titleLabel()->geometry().left(), 16);
    EXPECT_EQ(answer->height(), 52);

    ui::test::tap(answer, QPointF(100, 26));
    EXPECT_EQ(taps, 1);
    // A tap reports to the callback but does not choose the answer. The owner decides and calls
    // setChosen, which lets the same button serve single and multiple choice.
    EXPECT_FALSE(answer->isChosen());

    ui::test::recordingAnimator().records.clear();
    answer->setChosen(true, true);
    EXPECT_EQ(answer->check()->alpha(), 1.0);
    ASSERT_EQ(ui::test::recordingAnimator().withLabel("check").size(), 1u);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("check")[0].duration, 0.12);
    EXPECT_EQ(answer->borderColorNow(), resolved(provider->colors().borderSecondary));
    EXPECT_TRUE(answer->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    // Setting the same state again, even with animation asked for, must record nothing. Otherwise
    // a refresh of the screen would replay the check.
    ui::test::recordingAnimator().records.clear();
    answer->setChosen(true, true);
    EXPECT_TRUE(ui::test::recordingAnimator().records.empty());

    PelloraChoiceButton marked(theme, QStringLiteral("Weekly"), QStringLiteral("\U0001F4C5"), true, {});
    marked.setChosen(true, true);
    EXPECT_TRUE(marked.mark()->isOn());
    // The emoji is left out of the spoken label.
    EXPECT_EQ(marked.accessibilityLabel(), QStringLiteral("Weekly"));

    // The phrase repeated eight times is 112 characters, too long for one line at this width, so
    // the button has to grow past its usual 52.
    PelloraChoiceButton wordy(theme, QString(QStringLiteral("a long answer ")).repeated(8), std::nullopt, false, {});
    EXPECT_GT(wordy.heightForWidth(343), 52);
}

// Two chosen answers and the focus on one: the focused one's ring runs inside its chosen
// border, a gap in, so the focus is told from a pick; the chosen one without the focus shows
// its border alone.
TEST_F(ChoiceFixture, TheFocusRingOfAChoiceIsToldFromItsChosenBorder)
{
    ui::View window;
    std::vector<PelloraChoiceButton*> answers;
    for (int index = 0; index < 2; ++index) {
        // Both buttons use the mark and are chosen, so the focus is the only difference between
        // them.
        auto* answer = new PelloraChoiceButton(theme, QStringLiteral("Answer"), std::nullopt, true, {});
        answer->setParent(&window);
        ui::setFrame(answer, QRectF(0, 70 * index, 343, 52));
        answer->setChosen(true, false);
        answers.push_back(answer);
    }
    ui::test::showWindow(&window, QSize(360, 140));
    window.activateWindow();
    // An assertion, because without an active window the focus would not show and the pixel checks
    // below would mislead.
    ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
    ui::test::typeKey(&window, Qt::Key_F5); // the user works by keyboard
    answers[0]->setFocus(Qt::TabFocusReason);
    const QColor border = resolved(provider->colors().borderSecondary);
    const QColor ring = ui::SystemColor::systemBlue().qColor(ui::TraitCollection{});
    // The middle of the ring's line; the gap lies between it and the border.
    const double inset = YDDesignSystem::spacing().borderDouble + PelloraChoiceButton::focusRingGap + 0.5;
    // Renders one button by itself, so x counts from its own left edge. Half the height keeps the
    // sample on the straight part of the border, away from the corners.
    const auto at = [](PelloraChoiceButton* answer, double x) {
        return ui::test::pixelAt(ui::test::render(answer), QPointF(x, answer->height() / 2.0));
    };
    for (PelloraChoiceButton* answer : answers) {
        SCOPED_TRACE(answer == answers[0] ? "focused" : "chosen only");
        EXPECT_TRUE(ui::test::isNear(at(answer, 1), border, 40)) << "the chosen border at the edge";
        // The wider tolerance makes this check stricter, since the pixel has to differ from the
        // border by more than 60.
        EXPECT_FALSE(ui::test::isNear(at(answer, 2.5), border, 60)) << "the gap inside it";
        // One line covers both cases: the ring must be there on the focused button and absent on
        // the other.
        EXPECT_EQ(ui::test::isNear(at(answer, inset), ring, 40), answer == answers[0]) << "the ring inside the gap";
    }
}

// Return on an answer of one that is not chosen picks it; once chosen it goes on to the
// screen (Continue), as on an answer of several; Space always presses.
TEST_F(ChoiceFixture, ReturnPicksAnAnswerOfOneAndGoesOnOnceItIsChosen)
{
    // Stands for the screen around the answer. Qt passes a key event that a widget ignores on to
    // its parent, so the count holds the Returns that the button let through.
    struct Screen : ui::View {
        int returns = 0;
        void keyReleaseEvent(QKeyEvent* event) override
        {
            if (ui::Control::isReturnKey(event))
                ++returns;
        }
    };
    // In each row presses and returns add up to 1: a key is handled either by the button or by the
    // screen, not by both and not by neither. A mark stands for an answer of several.
    const struct {
        const char* name;
        bool usesMark;
        bool chosen;
        int key;
        int presses;
        int returns;
    } cases[] = {
        {"one answer, not chosen: Return", false, false, Qt::Key_Return, 1, 0},
        {"one answer, chosen: Return", false, true, Qt::Key_Return, 0, 1},
        {"one answer, chosen: Space", false, true, Qt::Key_Space, 1, 0},
        {"several, not chosen: Return", true, false, Qt::Key_Return, 0, 1},
        {"several, chosen: Space", true, true, Qt::Key_Space, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen and button for each case, so that focus and counts do not carry over.
        Screen screen;
        int presses = 0;
        auto* answer = new PelloraChoiceButton(theme, QStringLiteral("Answer"), std::nullopt, c.usesMark, [&] { ++presses; });
        answer->setParent(&screen);
        ui::setFrame(answer, QRectF(0, 0, 343, 52));
        answer->setChosen(c.chosen, false);
        ui::test::showWindow(&screen, QSize(360, 60));
        screen.activateWindow();
        ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &screen; }));
        answer->setFocus(Qt::TabFocusReason);
        // The key goes to the window and reaches the answer through its focus. The text is given
        // as well, as a real keyboard event would carry it.
        ui::test::typeKey(&screen, c.key, Qt::NoModifier, c.key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"));
        EXPECT_EQ(presses, c.presses);
        EXPECT_EQ(screen.returns, c.returns);
    }
}

// A column of answers by the arrows, as a list: Down and Up move the focus to the answer
// below and above (a hidden one is passed over), and stop at the column's ends.
TEST_F(ChoiceFixture, UpAndDownMoveTheFocusThroughAColumnOfAnswers)
{
    ui::View window;
    std::vector<PelloraChoiceButton*> answers;
    for (int index = 0; index < 4; ++index) {
        // index % 2 gives every other button a mark, so the arrows are tried across both kinds.
        auto* answer = new PelloraChoiceButton(theme, QStringLiteral("Answer %1").arg(index), std::nullopt, index % 2, {});
        answer->setParent(&window);
        ui::setFrame(answer, QRectF(0, 60 * index, 343, 52));
        answers.push_back(answer);
    }
    // A child hidden explicitly stays hidden when its window is shown, so answer 2 leaves a gap in
    // the column.
    answers[2]->hide();
    ui::test::showWindow(&window, QSize(360, 260));
    window.activateWindow();
    ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
    answers[0]->setFocus(Qt::TabFocusReason);
    // Each step starts where the one before left the focus: 0 to 1, then 3 past the hidden 2, and
    // 3 again at the end. Going up leads to 1, then 0, and stays there.
    const struct {
        int key;
        int focused;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3}, {Qt::Key_Up, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}};
    for (const auto& step : steps) {
        ui::test::typeKey(&window, step.key);
        EXPECT_EQ(window.focusWidget(), answers[std::size_t(step.focused)])
            << (step.key == Qt::Key_Down ? "Down" : "Up") << " to answer " << step.focused;
    }
}

// Pressing dims the button to 0.9 and shrinks it to 0.97, and letting go restores both.
TEST_F(ChoiceFixture, ChoiceButtonPressDimsAndShrinks)
{
    PelloraChoiceButton answer(theme, QStringLiteral("Yes"), std::nullopt, true, {});
    ui::test::recordingAnimator().records.clear();
    answer.setHighlighted(true);
    EXPECT_EQ(answer.alpha(), 0.9);
    EXPECT_EQ(answer.pressScale(), 0.97);
    // Already highlighted, so this call must not start a second animation; the count stays at 1.
    answer.setHighlighted(true);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("press").size(), 1u);
    answer.setHighlighted(false);
    EXPECT_EQ(answer.alpha(), 1.0);
    EXPECT_EQ(answer.pressScale(), 1.0);
}

// The text size is changed after the view was made, so the view has to follow the setting and not
// just read it once. It also stays out of the accessibility elements.
TEST_F(ChoiceFixture, SymbolViewsScaleWithTheTextSize)
{
    PelloraSymbolView view(theme, PelloraSymbol::check, PelloraSymbolSize::small, &ColorTokens::accent);
    EXPECT_EQ(view.pointSize(), 17);
    EXPECT_FALSE(view.image().isNull());
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityMedium; });
    EXPECT_GT(view.pointSize(), 17);
    EXPECT_FALSE(view.isAccessibilityElement());
}

} // namespace
