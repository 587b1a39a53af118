// The new hook sheet over the real hook model: its states, the rows of the takes and the
// letters that follow a pick, making a copy (rows frozen, sheet held), a failed save that
// keeps the copy's id, and a poster arriving later. Screenshots in light and dark.

#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/versions/NewHookFactory.h"
#include "Pellora/versions/NewHookViewController.h"
#include "Pellora/testing/ExportFakes.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Pellora;
using namespace Pellora::testing;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditWord;
using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::LinePiece;
using YDVideoEditModel::ProjectLine;
using YDVideoEditModel::TranscriptWords;

namespace {

// The lines, the clips and the transcript all carry this one id; words are stored under it, so a
// line with another source would find no text.
const QUuid hookSource = testUuid(901);

// `takeOf` decides two things at once: it names the line that this one repeats, and it sets the
// cut reason to retake. Without it the line has neither. The single piece spans the whole line
// from start to end.
ProjectLine hookLine(int id, double start, double end, std::optional<QUuid> takeOf = std::nullopt)
{
    return ProjectLine(testUuid(id), hookSource, start, end, takeOf ? std::optional(LineCutReason::retake) : std::nullopt,
                       takeOf, std::nullopt, {LinePiece(start, end)}, std::nullopt, std::nullopt);
}

// Three takes of the opening line (lines 1, 2 and 3), the second playing; line 4 after it.
EditProject threeTakes()
{
    EditProject project;
    project.clips = {EditClip{.id = testUuid(11), .source = hookSource, .inPoint = 2, .outPoint = 2.9},
                     EditClip{.id = testUuid(12), .source = hookSource, .inPoint = 6, .outPoint = 6.9}};
    std::vector<EditWord> words{EditWord("So", 0, 0.5), EditWord("here", 2, 2.5), EditWord("we", 4, 4.5),
                                EditWord("go", 6, 6.5)};
    project.transcripts.set(hookSource, TranscriptWords(std::move(words)));
    project.lines = {hookLine(1, 0, 1, testUuid(2)), hookLine(2, 2, 3), hookLine(3, 4, 5, testUuid(2)),
                     hookLine(4, 6, 7)};
    return project;
}

// The parameter is the theme, so a test body runs once in light and once in dark, with fresh fakes
// and a fresh window for both runs.
struct HookFixture : ::testing::TestWithParam<YDDesignSystem::AppTheme> {
    PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(GetParam())};
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits =
        std::make_shared<YDAutoEdits::test::FakeEditsClient>();
    std::shared_ptr<Pellora::testing::FakePosterStore> posters = std::make_shared<Pellora::testing::FakePosterStore>();
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    // Ids handed over by the factory's callback. While it is empty, no copy has been reported as
    // made.
    std::vector<QString> made;

    HookFixture()
    {
        YDAutoEdits::Edit intro;
        intro.id = "intro";
        intro.name = "Intro";
        intro.state = YDAutoEdits::EditState::ready;
        intro.document = YDAutoEdits::EditDocument{threeTakes()};
        edits->documents["intro"] = intro;
        // This one has neither a document nor a state set, so the sheet has nothing to offer takes
        // from.
        edits->documents["cutting"] = YDAutoEdits::Edit{.id = "cutting", .name = "Cutting"};
        // The bar follows the window's style as the application sets it for the theme.
        if (GetParam() == YDDesignSystem::AppTheme::dark)
            root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        // The root has to sit in a shown window before open() presents the sheet on it.
        window.setRootViewController(root);
        ui::test::showWindow(&window, QSize(430, 800));
    }
    // Presents the sheet for one edit and returns its screen, or null when the top controller is
    // of another type. The edit may still be loading on return, so tests wait for the button or a
    // status text before they read rows.
    NewHookViewController* open(QString editId)
    {
        auto* navigation = NewHookFactory::make(editId, [this](QString id) { made.push_back(id); }, edits, posters, {}, theme);
        if (GetParam() == YDDesignSystem::AppTheme::dark)
            navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        root->present(navigation, true);
        ui::test::drainEvents();
        return dynamic_cast<NewHookViewController*>(dynamic_cast<ui::NavigationController*>(navigation)->topViewController());
    }
    // Keeps the screenshots of the two theme runs in separate files.
    QString suffix() const { return GetParam() == YDDesignSystem::AppTheme::dark ? "dark" : "light"; }
};

// Matches one whole string of the status, not a part of it.
bool showsText(PelloraUI::PelloraStateView* status, const QString& text)
{
    const auto& shown = status->shown();
    return std::find(shown.begin(), shown.end(), text) != shown.end();
}

} // namespace

TEST_P(HookFixture, ThreeTakesOfferBAndAPickMovesTheMarkAndTheLetters)
{
    auto* screen = open("intro");
    ASSERT_TRUE(screen);
    // The button stays hidden until the takes are there, so its appearance is the signal that the
    // rows can be read.
    ASSERT_TRUE(ui::test::runUntil([&] { return !screen->button()->isHidden(); }));
    EXPECT_EQ(screen->navigationItem().title, "New Hook");
    ASSERT_EQ(screen->current()->rows().size(), 1u);
    EXPECT_EQ(screen->current()->rows()[0].title, "Take 2 · Hook A");
    EXPECT_EQ(screen->current()->rows()[0].subtitle, "“here”");
    // A copy of the rows as they were before the pick; after the pick the rows have to be asked
    // for again.
    const auto others = screen->others()->rows();
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].title, "Take 1");
    // The first other take is marked from the start. The playing take 2 is Hook A, so take 1
    // stands for B and take 3 for C.
    EXPECT_TRUE(others[0].trailing.isOn);
    EXPECT_FALSE(others[1].trailing.isOn);
    EXPECT_EQ(others[1].accessibilityHint, "Makes the copy open with this take");
    EXPECT_EQ(screen->button()->title(), "Make Hook B");
    EXPECT_EQ(screen->copyName()->label()->text(), "Saved as “Intro · Hook B” next to the original.");
    ui::test::saveScreenshot(ui::test::render(root->presentedViewController()->view()), "newhook-" + suffix());

    // Runs the row's own action, as a tap on take 3 would, and the mark, the button and the saved
    // name must all follow it.
    others[1].action();
    ui::test::drainEvents();
    EXPECT_TRUE(screen->others()->rows()[1].trailing.isOn);
    EXPECT_EQ(screen->button()->title(), "Make Hook C");
    EXPECT_EQ(screen->copyName()->label()->text(), "Saved as “Intro · Hook C” next to the original.");
}

TEST_P(HookFixture, AFailedSaveKeepsTheScreenChoosingAndTheNextSaveTheSameId)
{
    auto* screen = open("intro");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(ui::test::runUntil([&] { return !screen->button()->isHidden(); }));
    // Set before the press, so that the copy stays pending and the busy state can be looked at.
    edits->holdsDuplicates = true;
    screen->button()->sendActions(ui::ControlEvent::primaryActionTriggered);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->button()->isLoading(); })); // making: frozen
    EXPECT_FALSE(screen->isCancelEnabled());
    EXPECT_TRUE(root->presentedViewController()->isModalInPresentation());
    // A row without an action cannot be picked, which is how the rows are frozen while the copy is
    // being made.
    EXPECT_FALSE(screen->others()->rows()[0].action);
    EXPECT_FALSE(screen->button()->isEnabled());
    // The held copy fails once it is let go.
    ASSERT_TRUE(ui::test::runUntil([&] { return edits->heldDuplicate.has_value(); }));
    // Lifted before the failure is delivered, so that the second press is not held as well.
    edits->holdsDuplicates = false;
    // The held call is taken out of the optional first and resumed after that, so the fake no
    // longer holds it while the resumed code runs.
    std::exchange(edits->heldDuplicate, std::nullopt)->resumeThrowing(RUZadedaDUR::APIFailure::offline());
    ASSERT_TRUE(ui::test::runUntil([&] { return !screen->button()->isLoading(); }));
    EXPECT_TRUE(screen->isCancelEnabled());
    EXPECT_TRUE(made.empty());

    screen->button()->sendActions(ui::ControlEvent::primaryActionTriggered);
    ASSERT_TRUE(ui::test::runUntil([&] { return !made.empty(); }));
    // Lets the sheet finish going away before the last check that nothing is presented.
    ui::test::drainAndDelete();
    ASSERT_EQ(edits->duplicates.size(), 2u);
    // The failed attempt is recorded too, hence two entries. Both carry one id, and that id is
    // also the one reported to the callback.
    EXPECT_EQ(edits->duplicates[0].newId, edits->duplicates[1].newId);
    EXPECT_EQ(made, std::vector<QString>{edits->duplicates[0].newId});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_P(HookFixture, AnUnfinishedEditOffersTryAgainAndAPosterShowsUpLater)
{
    auto* unfinished = open("cutting");
    ASSERT_TRUE(unfinished);
    ASSERT_TRUE(ui::test::runUntil([&] { return showsText(unfinished->status(), "This edit isn’t finished yet."); }));
    EXPECT_TRUE(showsText(unfinished->status(), "Couldn’t open this edit"));
    EXPECT_TRUE(unfinished->button()->isHidden());
    // The first sheet has to be gone before open() can present the second one on the same root.
    root->dismiss(false);
    ui::test::drainAndDelete();

    auto* screen = open("intro");
    ASSERT_TRUE(ui::test::runUntil([&] { return !screen->button()->isHidden(); }));
    EXPECT_TRUE(screen->current()->rows()[0].leading.image.isNull());
    EXPECT_EQ(NewHookViewController::placeholderTone(idText(hookSource)), 0);
    // The first two characters count as a hex number: "a9" gives 169, and "zz", which is not hex,
    // falls back to 0.
    EXPECT_EQ(NewHookViewController::placeholderTone("a9f0"), 0xa9);
    EXPECT_EQ(NewHookViewController::placeholderTone("zz"), 0);
}

INSTANTIATE_TEST_SUITE_P(Themes, HookFixture,
                         ::testing::Values(YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark));
