// The shared prompts: each one's texts, field, actions and identifiers as a table, and
// the real cards over a window, answered through the hit test: typed text reaches the
// closure, Cancel and a click outside run nothing, a confirmation acts once confirmed.

#include "Pellora/facts/Prompts.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDPresentationUI/YDAlertPresenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace Pellora;
using YDPresentationUI::YDAlert;

namespace {

// Checks the prompts twice: first as plain alert values held against a table, then as real cards
// presented over a 900 by 700 window. The table test shows no card and runs no action. The card
// tests present a prompt from the fixture's screen, find the visible alert, and answer it by
// clicking a button found by its identifier or a point outside the card. What the closures
// captured then tells whether the answer got through, and the screen's presented controller tells
// whether the card has closed.
struct PromptCase {
    const char* name;
    YDAlert alert;
    QString title;
    // None and an empty string are different expectations here: rename has no message at all,
    // while a drop without names has an empty one.
    std::optional<QString> message;
    std::optional<QString> fieldText; // none: no field
    // Compared only when the alert and the row both have a field, so its value in the rows without
    // one has no effect.
    bool selects;
    QStringList actions;     // title:identifier
    QString identifier;
};

// Flattens the actions in their order, so one list comparison covers their number, order, titles
// and identifiers, and a failure prints them readably.
QStringList actionsOf(const YDAlert& alert)
{
    QStringList out;
    for (const auto& action : alert.actions)
        out << action.title + QLatin1Char(':') + action.accessibilityIdentifier;
    return out;
}

} // namespace

TEST(Prompts, EachPromptHasItsTextsActionsAndIdentifiers)
{
    // The table only reads the alerts and performs no action, so the closures can be empty.
    const auto ignore = [](QString) {};
    const auto nothing = [] {};
    // The drop rows pin how names are shortened: two are both spelled out, "With A and B", while
    // three become the first and a count of the rest, 3 - 1 = 2, so "With A and 2 more".
    const std::vector<PromptCase> cases{
        {"explain", Prompts::Alerts::explain("Why", "Because."), "Why", "Because.", std::nullopt, false, {"OK:prompt.ok"}, "prompt.explain"},
        {"new folder", Prompts::Alerts::newFolder("Trips", ignore), "New folder", "In Trips", QString(), false,
         {"Make:prompt.name.confirm", "Cancel:prompt.cancel"}, "prompt.name"},
        {"drop, two names", Prompts::Alerts::newFolderForDrop({"A", "B"}, ignore), "New folder", "With A and B", "New folder", true,
         {"Make:prompt.name.confirm", "Cancel:prompt.cancel"}, "prompt.name"},
        {"drop, three names", Prompts::Alerts::newFolderForDrop({"A", "B", "C"}, ignore), "New folder", "With A and 2 more",
         "New folder", true, {"Make:prompt.name.confirm", "Cancel:prompt.cancel"}, "prompt.name"},
        {"drop, no names", Prompts::Alerts::newFolderForDrop({}, ignore), "New folder", QString(), "New folder", true,
         {"Make:prompt.name.confirm", "Cancel:prompt.cancel"}, "prompt.name"},
        {"rename", Prompts::Alerts::renameFolder("Trips", ignore), "Rename Folder", std::nullopt, "Trips", false,
         {"Save:prompt.name.confirm", "Cancel:prompt.cancel"}, "prompt.name"},
        {"stop all", Prompts::Alerts::stopAllUploads(nothing), "Stop all uploads?",
         "The clips still uploading are removed. You can add them again from Photos or Files.", std::nullopt, false,
         {"Stop All:prompt.confirm", "Cancel:prompt.cancel"}, "prompt.confirm"},
        {"sign out", Prompts::Alerts::signOut(nothing), "Sign out of Tovo AI?",
         "Your videos stay with your account. Sign in with Apple again to get back to them.", std::nullopt, false,
         {"Sign Out:prompt.confirm", "Cancel:prompt.cancel"}, "prompt.confirm"},
        {"delete account", Prompts::Alerts::deleteAccount(nothing), "Delete your account?",
         "Your videos and footage will be gone for good. You see everything that is deleted before you confirm.", std::nullopt,
         false, {"Continue:prompt.confirm", "Cancel:prompt.cancel"}, "prompt.confirm"},
        {"delete account with an editor's unsaved changes", Prompts::Alerts::deleteAccount(nothing, true),
         "Delete your account?",
         "Your videos and footage will be gone for good. You see everything that is deleted before you confirm. Changes "
         "you haven’t saved in the editor go with your account.",
         std::nullopt, false, {"Continue:prompt.confirm", "Cancel:prompt.cancel"}, "prompt.confirm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.alert.title, c.title);
        EXPECT_EQ(c.alert.message, c.message);
        EXPECT_EQ(c.alert.field.has_value(), c.fieldText.has_value());
        // Both sides are tested before the dereference: when just one has a field, the line above
        // has already recorded the failure and an empty optional must not be read.
        if (c.alert.field && c.fieldText) {
            // A field with no text counts as an empty one, so the new folder row holds either way.
            EXPECT_EQ(c.alert.field->text.value_or(QString()), *c.fieldText);
            EXPECT_EQ(c.alert.field->selectsText, c.selects);
            // Placeholder and capitalization are not in the table because every prompt with a
            // field shares them.
            EXPECT_EQ(c.alert.field->placeholder, QStringLiteral("Name"));
            EXPECT_EQ(c.alert.field->autocapitalization, ui::TextAutocapitalization::sentences);
        }
        EXPECT_EQ(actionsOf(c.alert), c.actions);
        EXPECT_EQ(c.alert.accessibilityIdentifier, c.identifier);
        // The last action is the one with the cancel role. The explain prompt has a single action,
        // so there its OK has to carry that role.
        EXPECT_EQ(c.alert.actions.back().role, YDAlert::Role::cancel);
    }
}

TEST(Prompts, ANameGoesAsTypedLeadingSpacesIncluded)
{
    QString got;
    const YDAlert alert = Prompts::Alerts::renameFolder("Trips", [&](QString name) { got = name; });
    // The first action is the confirming one. It is performed directly, without a card, so the two
    // leading spaces can only be lost in the prompt's own closure.
    alert.actions.front().perform(QStringLiteral("  Beach days"));
    EXPECT_EQ(got, QStringLiteral("  Beach days"));
}

namespace {

class PromptCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setRootViewController(screen);
        ui::test::showWindow(&window, QSize(900, 700));
    }
    // Gives null when no alert is on screen, so a test asserts the result before it uses it.
    YDPresentationUI::YDAlertView* shownAlert()
    {
        // The search covers the whole application's widgets, hidden ones too, which is why
        // visibility is checked: an alert that has closed may still exist.
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* alert = dynamic_cast<YDPresentationUI::YDAlertView*>(widget); alert && alert->isVisible())
                return alert;
        return nullptr;
    }
    void present(ui::ViewController* prompt)
    {
        screen->present(prompt, true);
        ui::test::drainEvents(10);
    }
    // A click on the card's button through the hit test; the card closes, then acts.
    void click(const QString& identifier)
    {
        ui::Control* button = nullptr;
        // The identifier is matched against the object name. Hidden controls are passed over, and
        // if several visible ones match, the last wins.
        for (ui::Control* each : window.findChildren<ui::Control*>(identifier))
            if (each->isVisible())
                button = each;
        // A failed assertion here leaves only this helper; the calling test records the failure
        // and goes on.
        ASSERT_TRUE(button) << identifier.toStdString();
        // The tap is sent to the window and not to the button, so the centre has to be converted
        // to window coordinates first.
        const QPointF at = button->mapTo(&window, QPointF(button->rect().center()));
        ui::test::tap(&window, at);
        ui::test::drainEvents(20);
    }

    const YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::lightProvider()};
    ui::Window window;
    // Prompts are presented from this controller, so its presented controller being null is the
    // sign that a card has gone.
    ui::ViewController* screen = new ui::ViewController();
};

} // namespace

TEST_F(PromptCardTest, RenameTakesTheTypedNameAndCancelNothing)
{
    // Shared by both prompts below: one entry after the rename, and still one after the cancelled
    // new folder.
    QStringList names;
    present(Prompts::renameFolder(theme, QStringLiteral("Trips"), [&](QString name) { names << name; }));
    auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(alert->field());
    EXPECT_EQ(alert->field()->text(), QStringLiteral("Trips"));
    // The field opens holding "Trips", so it is emptied first; otherwise the typed name would be
    // added to the old one.
    alert->field()->setText(QString());
    alert->field()->insertTextAsTyped(QStringLiteral("Summer 2026"));
    ui::test::saveScreenshot(ui::test::render(&window), QStringLiteral("prompt-rename"));
    click(QStringLiteral("prompt.name.confirm"));
    EXPECT_EQ(names, QStringList{QStringLiteral("Summer 2026")});
    EXPECT_FALSE(screen->presentedViewController());

    present(Prompts::newFolder(theme, QStringLiteral("Your videos"), [&](QString name) { names << name; }));
    ASSERT_TRUE(shownAlert());
    shownAlert()->field()->insertTextAsTyped(QStringLiteral("Drafts"));
    click(QStringLiteral("prompt.cancel"));
    EXPECT_EQ(names.size(), 1) << "Cancel hands nothing on";
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(PromptCardTest, AConfirmationActsOnlyWhenConfirmedAndAClickOutsideOnlyCloses)
{
    // Counts across both prompts: it must stay 0 after the click outside and reach 1 after the
    // confirmation.
    int stopped = 0;
    present(Prompts::stopUpload(theme, QStringLiteral("Intro"), [&] { ++stopped; }));
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->alert().title, QStringLiteral("Stop uploading “Intro”?"));
    // The card stands away from the window's top left corner, so this point misses it.
    ui::test::tap(&window, QPointF(10, 10)); // outside the card
    ui::test::drainEvents(20);
    EXPECT_EQ(stopped, 0);
    EXPECT_FALSE(screen->presentedViewController());

    present(Prompts::stopAllUploads(theme, [&] { ++stopped; }));
    click(QStringLiteral("prompt.confirm"));
    EXPECT_EQ(stopped, 1);
}

// Every control a screen reader reaches on a prompt card has a name: one with a name
// field and one that only confirms.
TEST_F(PromptCardTest, EveryControlHasAName)
{
    const struct {
        const char* name;
        // A function and not a finished controller, so each card is built only when its turn
        // comes, after the one before was cancelled.
        std::function<ui::ViewController*()> make;
    } cases[] = {
        {"rename", [&] { return Prompts::renameFolder(theme, QStringLiteral("Trips"), [](QString) {}); }},
        {"stop an upload", [&] { return Prompts::stopUpload(theme, QStringLiteral("Intro"), [] {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        present(c.make());
        ASSERT_TRUE(shownAlert());
        const QStringList unnamed = ui::test::unnamedControls(&window);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
        // Closes the card before the next round, so that the next prompt is presented from a free
        // screen and its controls are checked alone.
        click(QStringLiteral("prompt.cancel"));
    }
}
