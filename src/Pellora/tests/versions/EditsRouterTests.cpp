// The versions list's router: the prompts' texts and actions, toasts' feel, and
// requests that arrive after the list screen has gone.

#include "Pellora/versions/EditsRouter.h"
#include "Pellora/testing/ExportFakes.h"
#include "PelloraCore/values/FailureTexts.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace Pellora;
using YDAutoEdits::EditorNoticeTone;
using YDPresentationUI::YDAlert;

namespace {

// The factory below captures this and writes to opened. The router is declared last, so the
// fixture's own hold on it is released before the members it works with.
struct RouterFixture : ::testing::Test {
    PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    std::shared_ptr<Pellora::testing::AnsweringDestination> destination =
        std::make_shared<Pellora::testing::AnsweringDestination>();
    std::vector<QString> opened;
    std::shared_ptr<EditsRouter> router;

    RouterFixture()
    {
        router = std::make_shared<EditsRouter>(destination, theme,
                                               EditsScreens{.editor = {},
                                                            .exportScreen = {},
                                                            .exportPack = {},
                                                            .newHook = [this](QString id, std::function<void(QString)>) {
                                                                // The id is noted before the screen is made, so
                                                                // opened shows whether the router asked for a screen
                                                                // at all, apart from whether it presented one.
                                                                opened.push_back(id);
                                                                return new ui::ViewController();
                                                            }});
    }
};

// Returns a reference into the alert's own actions, so the alert must stay alive in a named
// variable while the result is used. An unknown identifier throws, which fails the test instead of
// running some other button.
const YDAlert::Action& action(const YDAlert& alert, const QString& identifier)
{
    for (const auto& candidate : alert.actions)
        if (candidate.accessibilityIdentifier == identifier)
            return candidate;
    throw std::runtime_error("no such action");
}

} // namespace

TEST_F(RouterFixture, DeletePromptsCountTheVersionsAndSayTheTakesStay)
{
    int deleted = 0;
    const auto one = router->deleteAlert(1, [&] { ++deleted; });
    EXPECT_EQ(one.title, "Delete this version?");
    EXPECT_EQ(one.message, "Your takes stay. Videos you saved to the Videos folder stay there.");
    EXPECT_EQ(one.accessibilityIdentifier, "prompt.confirm");
    const auto three = router->deleteAlert(3, [&] { ++deleted; });
    EXPECT_EQ(three.title, "Delete 3 versions?");
    // Cancel runs before confirm, so the count of 0 below covers both cases: neither building the
    // two prompts nor cancelling one calls the closure.
    action(three, "prompt.cancel").perform(std::nullopt);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(action(three, "prompt.confirm").role, YDAlert::Role::destructive);
    action(three, "prompt.confirm").perform(std::nullopt);
    // The closure runs once per confirmation, not once per version: the prompt for 3 versions
    // raises the count to 1.
    EXPECT_EQ(deleted, 1);
}

TEST_F(RouterFixture, RenameStartsWithTheNameUnselectedAndHandsOnWhatIsTyped)
{
    std::vector<QString> names;
    const auto alert = EditsRouter::renameAlert("Trip", [&](QString name) { names.push_back(name); });
    EXPECT_EQ(alert.title, "Rename Version");
    // An assertion that stops the test, because the lines below read through the optional field.
    ASSERT_TRUE(alert.field);
    EXPECT_EQ(alert.field->text, "Trip");
    EXPECT_EQ(alert.field->placeholder, "Name");
    EXPECT_FALSE(alert.field->selectsText);
    // Cancel is given typed text on purpose: it must drop it and not hand "Other" on.
    action(alert, "prompt.cancel").perform(QStringLiteral("Other"));
    EXPECT_TRUE(names.empty());
    action(alert, "prompt.name.confirm").perform(QStringLiteral("Trip")); // the same name still goes to the model
    EXPECT_EQ(names, std::vector<QString>{"Trip"});

    const auto again = EditsRouter::cutAgainAlert([] {});
    EXPECT_EQ(again.title, "Try again?");
    EXPECT_EQ(again.accessibilityIdentifier, "edits.cutAgain");
    const auto explain = EditsRouter::explainAlert("Couldn’t cut it.");
    EXPECT_EQ(explain.title, "Couldn’t make this version");
    // A single action, since this prompt only explains and leaves nothing to choose.
    EXPECT_EQ(explain.actions.size(), 1u);
}

TEST_F(RouterFixture, SuccessLooksNeutralAndProblemsLikeErrors)
{
    EXPECT_EQ(EditsRouter::feel(EditorNoticeTone::success), PelloraUI::PelloraToaster::Feel::neutral);
    EXPECT_EQ(EditsRouter::feel(EditorNoticeTone::info), PelloraUI::PelloraToaster::Feel::neutral);
    EXPECT_EQ(EditsRouter::feel(EditorNoticeTone::problem), PelloraUI::PelloraToaster::Feel::error);
    // The expected text calls the same message function, so only the lead sentence is fixed here
    // and the offline wording can change without breaking this test.
    EXPECT_EQ(editsProblemText(YDAutoEdits::EditsProblem::renameFailed(RUZadedaDUR::APIFailure::offline())),
              "Couldn’t rename the version. " + PelloraCore::message(RUZadedaDUR::APIFailure::offline()));
}

TEST_F(RouterFixture, RequestsAfterTheListHasGoneDoNothing)
{
    ui::Window window;
    auto* list = new ui::ViewController();
    window.setRootViewController(list);
    ui::test::showWindow(&window, QSize(400, 600));
    // The test sets the controller by hand. The router presents from it, and the request for "a"
    // below proves that path works before the null case is tried.
    router->controller = list;
    router->showNewHook("a", {});
    ui::test::drainEvents();
    EXPECT_EQ(opened, std::vector<QString>{"a"});
    EXPECT_NE(list->presentedViewController(), nullptr);

    router->controller = nullptr; // the list screen went away
    // The list itself still exists in the window, so this covers a cleared controller, not a
    // destroyed one. For the delete prompt and the toast the test only shows that the calls
    // return, while opened shows that no screen was asked for.
    router->showNewHook("b", {});
    router->confirmDelete(2, [] {});
    router->notice("Saved", EditorNoticeTone::success);
    EXPECT_EQ(opened, std::vector<QString>{"a"});
}
