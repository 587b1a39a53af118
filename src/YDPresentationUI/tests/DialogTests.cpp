/*
 * Builds alerts as plain YDAlert values and checks what users get from them, first as a system
 * alert controller and then as a themed card shown over a window. The small builders at the top
 * make actions of two kinds: a Run handler takes nothing, a Submit handler takes the field's
 * trimmed text. In the themed tests a fixture presents the card from the root controller, and the
 * handlers write to a shared log, so a test taps or types and then compares the log and what is
 * still presented. Exact comparison of the log shows which action ran, that it ran once and that
 * no other did.
 */
#include "DialogFixture.h"
#include "YDPresentationUI/YDAlertPresenter.h"
#include "YDPresentationUI/pages/YDSystemDialogs.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/controls/Button.h"

#include <QAccessible>

namespace {

using namespace YDPresentationUI;
using namespace ui::test;
using Role = YDAlert::Role;

// The handler may be left out by tests that look only at texts, roles or layout and never press
// the button.
YDAlert::Action run(const QString& title, Role role, std::function<void()> handler = {})
{
    // The identifier comes from the lowercased title, so "OK" gives "dialog.ok", the object name
    // that the last test expects on the button. Spaces stay: "Sign out" gives "dialog.sign out".
    return YDAlert::Action{title, role, "dialog." + title.toLower(), YDAlert::Action::Run{std::move(handler)}};
}

YDAlert::Action submit(const QString& title, std::function<void(const QString&)> handler)
{
    // Submit actions are given the primary role here, so they compete with the other primary
    // actions for being the preferred one.
    return YDAlert::Action{title, Role::primary, "dialog." + title.toLower(), YDAlert::Action::Submit{std::move(handler)}};
}

TEST(YDAlertTest, TrimmingDropsEmptyTexts)
{
    // No text, a null string and mere white space all come out as nullopt, so callers have one
    // case of "nothing" to handle. Only the ends are cut: the space inside "two words" stays.
    EXPECT_EQ(YDAlert::trimmed(std::nullopt), std::nullopt);
    EXPECT_EQ(YDAlert::trimmed(QString()), std::nullopt);
    EXPECT_EQ(YDAlert::trimmed(QString(" \n\t ")), std::nullopt);
    EXPECT_EQ(YDAlert::trimmed(QString("  two words \n")), QString("two words"));
    // The values go in by position: title, message, field, actions, identifier. Two actions have
    // the cancel role here, and the first in the list has to win.
    YDAlert alert{"Delete?", std::nullopt, std::nullopt, {run("Delete", Role::destructive), run("Keep", Role::cancel),
                                                          run("Later", Role::cancel)}, "x"};
    EXPECT_EQ(alert.cancelAction()->title, "Keep");
}

// MARK: System dialogs

struct SystemDialogs : test::Stage {
    // Gives null if the controller is of another type. The caller has to delete the result unless
    // it presents it, as the tests below do.
    ui::AlertController* make(const YDAlert& alert)
    {
        return dynamic_cast<ui::AlertController*>(YDSystemDialogs().controller(alert));
    }
};

TEST_F(SystemDialogs, SubmitActionsFollowTheTrimmedText)
{
    std::vector<QString> submitted;
    // The field's values are its initial text, the name "Name", the capitalization and whether the
    // initial text starts out selected.
    YDAlert alert{"Rename", std::nullopt, YDAlert::Field{std::nullopt, "Name", ui::TextAutocapitalization::words, false},
                  {submit("Save", [&](const QString& name) { submitted.push_back(name); })}, "rename.alert"};
    auto* controller = make(alert);
    ASSERT_TRUE(controller);
    root->present(controller, false);
    EXPECT_EQ(controller->view()->objectName(), "rename.alert");
    auto* action = controller->actions()[0].get();
    ui::TextField* field = controller->textFields()[0];
    EXPECT_FALSE(action->isEnabled());
    // Typing, unlike setText, goes through the field's capitalization. Three spaces trim to
    // nothing, so the action must stay disabled although the field isn't empty.
    field->insertTextAsTyped("   ");
    EXPECT_FALSE(action->isEnabled());
    // Clears the three spaces, so that what follows is the field's whole text.
    field->setText("");
    field->insertTextAsTyped("  My clip \n");
    EXPECT_TRUE(action->isEnabled());
    controller->choose(action);
    // The typed "  My clip \n" becomes "  My Clip \n" in the field, and the handler gets it
    // without the white space at its ends.
    EXPECT_EQ(submitted, std::vector<QString>{"My Clip"}); // typed words are capitalized
}

TEST_F(SystemDialogs, PreferredActionsAndInitialTexts)
{
    YDAlert alert{"Pick", std::nullopt, YDAlert::Field{QString("  Take 1 "), "Name", {}, true},
                  {run("Later", Role::secondary), run("One", Role::primary), run("Two", Role::primary),
                   submit("Save", [](const QString&) {})},
                  "pick"};
    auto* controller = make(alert);
    // "One", "Two" and "Save" are all primary; the first of them in the list is preferred, and
    // "Later" before it is passed over for its role.
    EXPECT_EQ(controller->preferredAction()->title(), "One");
    // Index 3 is "Save". It's enabled with no typing, because the initial text "  Take 1 " still
    // has "Take 1" in it after trimming.
    EXPECT_TRUE(controller->actions()[3]->isEnabled());
    // Never presented, so the test still owns the controller.
    delete controller;

    YDAlert plain{"Stop?", std::nullopt, std::nullopt,
                  {run("Stop", Role::destructive), run("Later", Role::secondary), run("Cancel", Role::cancel)}, "stop"};
    auto* none = make(plain);
    // None of the three roles is primary, and neither the destructive nor the cancel action is
    // taken instead.
    EXPECT_EQ(none->preferredAction(), nullptr);
    EXPECT_EQ(none->actions()[0]->style(), ui::AlertAction::Style::destructive);
    EXPECT_EQ(none->actions()[2]->style(), ui::AlertAction::Style::cancel);
    delete none;
}

TEST_F(SystemDialogs, RunActionsRunWithAnEmptyFieldAndAfterTheAlertCloses)
{
    // The handler itself looks at what is presented at the moment it runs, so the flag turns true
    // only if the alert has gone by then. The field is left empty to show that a Run action,
    // unlike a Submit one, doesn't wait for text.
    bool closed = false;
    YDAlert alert{"Name", std::nullopt, YDAlert::Field{std::nullopt, "Name", {}, false},
                  {run("Skip", Role::secondary, [&] { closed = root->presentedViewController() == nullptr; })}, "n"};
    auto* controller = make(alert);
    root->present(controller, false);
    controller->choose(controller->actions()[0].get());
    EXPECT_TRUE(closed);
}

TEST_F(SystemDialogs, DarkAndLightControllersForceTheirAppearance)
{
    YDAlert alert{"Hi", std::nullopt, std::nullopt, {run("OK", Role::primary)}, "hi"};
    ui::ViewController* dark = YDSystemDialogs().darkController(alert);
    EXPECT_EQ(dark->traitCollection().userInterfaceStyle, ui::UserInterfaceStyle::dark);
    // With the system now dark, a light trait can come only from the controller's own setting, not
    // from what it inherits.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
    ui::ViewController* light = YDSystemDialogs().lightController(alert);
    EXPECT_EQ(light->traitCollection().userInterfaceStyle, ui::UserInterfaceStyle::light);
    delete dark;
    delete light;
}

// MARK: Themed alerts

struct ThemedAlerts : test::Stage {
    // The handlers made by note() and some written in the tests add to this as they run, in order.
    std::vector<std::string> log;
    // The card last presented. Nothing resets it when the card closes, so reach through it, or
    // through alertView() and button(), only while the card is there.
    ModalViewController* card = nullptr;
    YDAlertView* alertView() const { return dynamic_cast<YDAlertView*>(card->contentView()); }

    void present(const YDAlert& alert)
    {
        card = dynamic_cast<ModalViewController*>(style.controller(alert));
        // A failure here leaves the helper before anything is presented, but the calling test goes
        // on, as gtest's fatal checks end only the function they stand in.
        ASSERT_TRUE(card);
        root->present(card, true);
    }
    // A fresh log, and an alert whose actions note their titles in it as they run.
    void presentNoting(const std::vector<std::pair<const char*, Role>>& made, const char* identifier)
    {
        // Tests that loop over cases present several cards, and each case is compared with the
        // whole log.
        log.clear();
        std::vector<YDAlert::Action> actions;
        for (const auto& [title, role] : made)
            actions.push_back(run(title, role, note(title)));
        present(YDAlert{"Save the edit?", std::nullopt, std::nullopt, actions, identifier});
    }
    // The index is the action's place in the alert, wherever the layout puts the button: in the
    // side-by-side test button(1) stands to the left of button(0).
    ui::Control* button(int index) const { return alertView()->buttons()[std::size_t(index)]; }
    std::function<void()> note(std::string entry)
    {
        // The entry is copied into the handler but the fixture is held by pointer, so the handler
        // mustn't run after the test has ended.
        return [this, entry] { log.push_back(entry); };
    }
};

TEST_F(ThemedAlerts, WithoutACancelActionOnlyAButtonCloses)
{
    present(YDAlert{"Update required", std::nullopt, std::nullopt, {run("Update", Role::primary, note("update"))}, "u"});
    EXPECT_FALSE(card->dismissOnTap());
    // The point is in the window's corner, outside the card. Later tests use it as their tap on
    // the backdrop.
    tap(&window, QPointF(5, 5));
    EXPECT_FALSE(card->accessibilityPerformEscape());
    // Neither the tap nor the escape closed the card. The log checked below, with its single
    // "update", shows that they didn't run the action either.
    EXPECT_EQ(root->presentedViewController(), card);
    tap(button(0), QPointF(10, 10));
    EXPECT_EQ(log, std::vector<std::string>{"update"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ThemedAlerts, ATapOutsideRunsTheCancelActionOnce)
{
    present(YDAlert{"Delete?", "It goes for good.", std::nullopt,
                    {run("Delete", Role::destructive, note("delete")), run("Keep", Role::cancel, note("keep"))}, "d"});
    EXPECT_TRUE(card->dismissOnTap());
    tap(&window, QPointF(5, 5));
    // One entry means that closing the card didn't run the cancel action a second time.
    EXPECT_EQ(log, std::vector<std::string>{"keep"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ThemedAlerts, AButtonRunsItsActionAfterTheCardHasGoneAndNothingElse)
{
    present(YDAlert{"Delete?", std::nullopt, std::nullopt,
                    {run("Delete", Role::destructive, [this] {
                         // Notes whether the card was still presented when the handler ran, so the
                         // order of closing and running ends up in the log.
                         log.push_back(root->presentedViewController() ? "delete while shown" : "delete after close");
                     }),
                     run("Keep", Role::cancel, note("keep"))},
                    "d"});
    tap(button(0), QPointF(10, 10));
    // The exact match also rules out "keep": closing by a button must not count as cancelling.
    EXPECT_EQ(log, std::vector<std::string>{"delete after close"});
}

TEST_F(ThemedAlerts, ACancelActionThatSubmitsIsNotRunByATapOutside)
{
    present(YDAlert{"Name", std::nullopt, YDAlert::Field{std::nullopt, "Name", {}, false},
                    {YDAlert::Action{"Cancel", Role::cancel, "c", YDAlert::Action::Submit{[this](const QString&) {
                                         log.push_back("submitted");
                                     }}}},
                    "n"});
    tap(&window, QPointF(5, 5));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(ThemedAlerts, ALoneCancelActionLooksSecondaryAndStillClosesOnATapOutside)
{
    present(YDAlert{"Uploaded", std::nullopt, std::nullopt, {run("OK", Role::cancel, note("ok"))}, "o"});
    // The style is asked for a secondary button, yet the action keeps its cancel role, which is
    // why the tap outside still runs it below.
    EXPECT_EQ(style.madeRoles, std::vector<Role>{Role::secondary});
    EXPECT_TRUE(card->dismissOnTap());
    tap(&window, QPointF(5, 5));
    EXPECT_EQ(log, std::vector<std::string>{"ok"});
}

TEST_F(ThemedAlerts, ReduceMotionShowsTheCardWithoutAnimation)
{
    // Has to come before present(), which makes the card and shows it in one go.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    present(YDAlert{"Hi", std::nullopt, std::nullopt, {run("OK", Role::primary)}, "h"});
    EXPECT_EQ(card->animationDuration(), 0);
}

TEST_F(ThemedAlerts, TwoShortButtonsSitSideBySideCancelFirst)
{
    present(YDAlert{"Sign out?", std::nullopt, std::nullopt,
                    {run("Sign out", Role::destructive), run("Cancel", Role::cancel)}, "s"});
    YDAlertView* view = alertView();
    EXPECT_TRUE(view->isSideBySide());
    // Cancel is second in the list but takes the left place. The swap belongs to this layout only;
    // when stacked, the buttons follow the list.
    EXPECT_LT(button(1)->x(), button(0)->x());
    EXPECT_EQ(button(0)->y(), button(1)->y());
    // Too narrow: stacked, in the actions' order.
    view->sizeThatFits(QSizeF(120, 0));
    // Measuring for 120 is enough to switch the arrangement, even before the view has that size.
    EXPECT_FALSE(view->isSideBySide());
    // The buttons move only when the view is laid out, so it gets the narrow width and the height
    // it asks for at that width before their positions are compared.
    view->resize(120, int(view->sizeThatFits(QSizeF(120, 0)).height()));
    EXPECT_LT(button(0)->y(), button(1)->y());
    // Takes the first card away so that root can present the next one.
    root->dismiss(false);

    present(YDAlert{"Three", std::nullopt, std::nullopt,
                    {run("A", Role::primary), run("B", Role::secondary), run("C", Role::cancel)}, "t"});
    // Three buttons are stacked even with titles of a single letter: the count decides here, not
    // the width.
    EXPECT_FALSE(alertView()->isSideBySide());
}

TEST_F(ThemedAlerts, SubmittingNeedsTextAndReturnSubmitsIt)
{
    std::vector<QString> names;
    present(YDAlert{"Rename", std::nullopt, YDAlert::Field{QString("Take 1"), "Name", {}, true},
                    {run("Cancel", Role::cancel), submit("Save", [&](const QString& n) { names.push_back(n); })}, "r"});
    ui::TextField* field = alertView()->field();
    EXPECT_TRUE(field->hasFocus());
    // The last value of the field, true, asks for the initial text to be selected, so that typing
    // replaces it.
    EXPECT_EQ(field->selectedText(), "Take 1");
    EXPECT_TRUE(button(1)->isEnabled());
    field->setText("");
    field->insertTextAsTyped("  ");
    EXPECT_FALSE(button(1)->isEnabled());
    // The key goes straight to the field. With only blanks in it, Return neither submits nor
    // closes the card.
    keyClick(field, Qt::Key_Return);
    EXPECT_EQ(root->presentedViewController(), card);
    // The two blanks are still there, so the field now holds "  Intro ", which is handed over as
    // "Intro".
    field->insertTextAsTyped("Intro ");
    EXPECT_TRUE(button(1)->isEnabled());
    keyClick(field, Qt::Key_Return);
    // A single entry shows that the earlier Return submitted nothing.
    EXPECT_EQ(names, std::vector<QString>{"Intro"});
}

// Over a sheet (the move sheet's "New folder"), the alert's field takes the typing as it
// opens, as it does over a screen; and the focus goes back into the sheet after.
TEST_F(ThemedAlerts, AFieldOverASheetTakesTheTypingAtOnce)
{
    auto* sheet = new ui::ViewController();
    auto* pick = new ui::Button(QStringLiteral("New folder"), sheet->view());
    ui::setFrame(pick, QRectF(20, 20, 160, 44));
    ui::SheetPresentationController::configurePageSheet(sheet, {ui::SheetPresentationController::Detent::large()});
    root->present(sheet, false);
    // Gives the sheet a focused button first, so that there is a place for the focus to return to.
    pick->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pick->hasFocus());

    std::vector<QString> names;
    card = dynamic_cast<ModalViewController*>(
        style.controller(YDAlert{"New folder", std::nullopt, YDAlert::Field{std::nullopt, "Name", {}, false},
                                 {run("Cancel", Role::cancel), submit("Make", [&](const QString& n) { names.push_back(n); })},
                                 "f"}));
    ASSERT_TRUE(card);
    // Presented from the sheet instead of root, so the fixture's present() can't be used here.
    sheet->present(card, true);
    ui::TextField* field = alertView()->field();
    QWidget* focus = window.focusWidget();
    EXPECT_TRUE(field->hasFocus()) << "the focus is on " << (focus ? focus->metaObject()->className() : "nothing");
    // The keys are sent to the window, not the field, so the text arrives only if the field really
    // has the focus. The key code is counted from A: for 'l' it's Key_A + 11, which is Key_L,
    // while the text sent keeps its own case.
    for (const QChar letter : QStringLiteral("Clients"))
        typeKey(&window, Qt::Key_A + (letter.toUpper().unicode() - 'A'), Qt::NoModifier, QString(letter));
    EXPECT_EQ(field->text(), "Clients");
    typeKey(&window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ui::test::drainEvents();
    EXPECT_EQ(names, std::vector<QString>{"Clients"});
    // Only the alert has gone.
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    EXPECT_TRUE(pick->hasFocus());
}

// The card holds the keyboard while it shows: Return presses its default button (the
// first primary action, else the cancel action, else the only one) and Escape runs the
// cancel action, once; without a cancel action Escape leaves the card up.
TEST_F(ThemedAlerts, ReturnPressesTheDefaultButtonAndEscapeCancels)
{
    // Each case gives the alert's actions in order, the key to press and the log expected after
    // it. An empty log also means that the card must still be up. The case with a single action
    // uses Key_Enter, so that key has to work like Key_Return.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, Role>> actions;
        int key;
        std::vector<std::string> ran;
    } cases[] = {
        {"Return: the first primary action",
         {{"delete", Role::destructive}, {"save", Role::primary}, {"later", Role::primary}, {"keep", Role::cancel}},
         Qt::Key_Return,
         {"save"}},
        {"Return: the cancel action", {{"delete", Role::destructive}, {"keep", Role::cancel}}, Qt::Key_Return, {"keep"}},
        {"Return: the only action", {{"delete", Role::destructive}}, Qt::Key_Enter, {"delete"}},
        {"Return: no default", {{"delete", Role::destructive}, {"share", Role::secondary}}, Qt::Key_Return, {}},
        {"Escape: the cancel action", {{"save", Role::primary}, {"keep", Role::cancel}}, Qt::Key_Escape, {"keep"}},
        {"Escape: no cancel action", {{"save", Role::primary}}, Qt::Key_Escape, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presentNoting(c.actions, "save");
        drainEvents();
        // The focus must be within the card before the key is sent, since the key goes to the
        // window.
        EXPECT_TRUE(alertView()->isAncestorOf(window.focusWidget()) || window.focusWidget() == alertView());
        typeKey(&window, c.key);
        drainEvents();
        EXPECT_EQ(log, c.ran);
        // The card closes exactly when an action ran.
        EXPECT_EQ(root->presentedViewController() == nullptr, !c.ran.empty());
        if (root->presentedViewController())
            root->dismiss(false);
        drainEvents();
    }
}

// By keys, as a desktop dialog: the focus (and its ring) starts on the default button, so
// the first Tab or Shift+Tab moves it; Return and Space press the button the focus is on;
// the default button's mark is a fill, never a line like the ring, and goes while the
// focus is on another button. A prompt of three and one of two side by side (cancel first).
TEST_F(ThemedAlerts, KeysStartOnTheDefaultButtonAndPressTheFocusedOne)
{
    // The default button is "Save", the primary action, in this prompt, and "Cancel" in the next
    // one, which has no primary action.
    const std::vector<std::pair<const char*, Role>> savePrompt{
        {"Save", Role::primary}, {"Discard", Role::destructive}, {"Keep editing", Role::cancel}};
    const std::vector<std::pair<const char*, Role>> signOut{{"Sign Out", Role::destructive}, {"Cancel", Role::cancel}};
    // The focus goes round at the ends: Shift+Tab from "Save", the first button, lands on "Keep
    // editing", the last. With two buttons Tab and Shift+Tab both reach the other one, and a
    // second Tab comes back.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, Role>> actions;
        const char* focusFirst;
        std::vector<int> keys;
        std::vector<std::string> ran;
    } cases[] = {
        {"save prompt: Return", savePrompt, "Save", {Qt::Key_Return}, {"Save"}},
        {"save prompt: Tab, Return", savePrompt, "Save", {Qt::Key_Tab, Qt::Key_Return}, {"Discard"}},
        {"save prompt: Tab, Space", savePrompt, "Save", {Qt::Key_Tab, Qt::Key_Space}, {"Discard"}},
        {"save prompt: Shift+Tab, Return", savePrompt, "Save", {Qt::Key_Backtab, Qt::Key_Return}, {"Keep editing"}},
        {"save prompt: Space", savePrompt, "Save", {Qt::Key_Space}, {"Save"}},
        {"sign out: Return", signOut, "Cancel", {Qt::Key_Return}, {"Cancel"}},
        {"sign out: Tab, Return", signOut, "Cancel", {Qt::Key_Tab, Qt::Key_Return}, {"Sign Out"}},
        {"sign out: Shift+Tab, Return", signOut, "Cancel", {Qt::Key_Backtab, Qt::Key_Return}, {"Sign Out"}},
        {"sign out: Tab, Tab, Space", signOut, "Cancel", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, {"Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typeKey(&window, Qt::Key_F5); // the user works by keyboard
        presentNoting(c.actions, "prompt");
        drainEvents();
        // Finds a button by its title, so the cases needn't know where the layout puts it.
        const auto buttonTitled = [&](const QString& title) -> ui::Control* {
            for (ui::Control* each : alertView()->buttons())
                if (each->accessibilityLabel() == title)
                    return each;
            return nullptr;
        };
        // Tells whether a control shows its focus layer, a direct child with a fixed object name.
        // A control that has no such child counts as not showing it.
        const auto layerOf = [](ui::Control* control) {
            const auto* layer = control->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
            return layer && layer->isVisible();
        };
        ui::Control* first = buttonTitled(QString::fromLatin1(c.focusFirst));
        // The checks below use the button, so the test stops if it isn't found.
        ASSERT_TRUE(first);
        EXPECT_EQ(window.focusWidget(), first) << "the focus starts on the default button";
        EXPECT_TRUE(layerOf(first)) << "with its ring";
        for (std::size_t at = 0; at < c.keys.size(); ++at) {
            const int key = c.keys[at];
            const bool last = at + 1 == c.keys.size();
            // Each case ends with Return or Space, which closes the card, so the layers are
            // checked just before that key, with the focus where the Tabs have left it.
            if (last && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
                // The ring and the mark: only the focused button rings; the default shows
                // its fill only while the focus is on no other button.
                QWidget* focused = window.focusWidget();
                for (ui::Control* each : alertView()->buttons()) {
                    const bool isDefault = each == first;
                    // After one Tab in the save prompt the focus is on "Discard": its layer must
                    // show, and those of "Save" and "Keep editing" must not.
                    EXPECT_EQ(layerOf(each), each == focused || (isDefault && focused == first))
                        << each->accessibilityLabel().toStdString();
                }
            }
            // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. Space and Return also
            // carry the text they would type; the Tabs carry none.
            typeKey(&window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier,
                    key == Qt::Key_Space ? QStringLiteral(" ") : key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        }
        drainEvents();
        EXPECT_EQ(log, c.ran);
        // A card is left only if the case failed; closing it keeps that failure from spoiling the
        // next case.
        if (root->presentedViewController())
            root->dismiss(false);
        drainEvents();
    }
}

TEST_F(ThemedAlerts, TheFieldTakesTheFocusOnce)
{
    present(YDAlert{"Rename", std::nullopt, YDAlert::Field{QString("Take 1"), "Name", {}, false},
                    {submit("Save", [](const QString&) {})}, "r"});
    YDAlertView* view = alertView();
    EXPECT_TRUE(view->hasFocusedField());
    // The flag after the capitalization is false here, so the text is focused but not selected.
    EXPECT_TRUE(view->field()->selectedText().isEmpty());
    view->field()->clearFocus();
    ui::View other;
    ui::test::showWindow(&other, QSize(300, 300));
    // Showing the view again in another window gives it a second chance to take the focus, which
    // it must pass up once its field has had it.
    view->setParent(&other);
    view->show();
    EXPECT_FALSE(view->field()->hasFocus());
}

TEST_F(ThemedAlerts, ALargerTextSizeMeasuresTheCardAgain)
{
    present(YDAlert{"A title long enough to wrap onto a second line", "And a message under it, long enough too.",
                    std::nullopt, {run("OK", Role::primary)}, "a"});
    const double before = card->view()->height();
    // The card is already up and isn't asked to lay itself out, so the growth must come from the
    // settings change alone.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    EXPECT_GT(card->view()->height(), before);
}

TEST_F(ThemedAlerts, AnActionOfACardNotOnScreenRunsAtOnce)
{
    auto* lone = dynamic_cast<ModalViewController*>(
        style.controller(YDAlert{"Hi", std::nullopt, std::nullopt, {run("OK", Role::primary, note("ok"))}, "h"}));
    // The event is sent directly because the card has no window to tap in. With no closing to wait
    // for, the handler has run when the call returns.
    dynamic_cast<YDAlertView*>(lone->contentView())->buttons()[0]->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(log, std::vector<std::string>{"ok"});
    delete lone;
}

TEST_F(ThemedAlerts, TheCardIsOneModalElementWithAHeading)
{
    present(YDAlert{"Delete?", std::nullopt, std::nullopt, {run("OK", Role::primary)}, "overlays.delete"});
    // Qt keeps the interface, so it isn't deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(alertView());
    EXPECT_TRUE(accessible->state().modal);
    // The alert's identifier ends up on the card's view and each action's own on its button, where
    // UI tests can find them.
    EXPECT_EQ(alertView()->objectName(), "overlays.delete");
    EXPECT_EQ(button(0)->objectName(), "dialog.ok");
}

} // namespace
