// The auto-edit sheet over a real auto-edit model: what shows for a new auto edit and a
// re-cut, the start cards through the real hit test, the start button's offer, the
// edit-like-a-video gate and the reference library, and the overlays part that needs
// overlays of the user's own. The re-cut start card on its own: its look by flag.

#include "Pellora/autoedit/AutoEditViewController.h"
#include "Pellora/tests/autoedit/AutoEditModelFakes.h"
#include "Pellora/testing/AutoEditSheetFakes.h"
#include "PelloraCore/testing/FakeReferenceUploads.h"
#include "PelloraCore/testing/FakeReferencesAPI.h"

#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDControls/SoftSwitch.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>

#include <gtest/gtest.h>

using PelloraCore::testing::FakeReferenceUploads;
using PelloraCore::testing::FakeReferencesAPI;
using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::ReferencePart;
using Readiness = YDAutoEdits::AutoEditReference::Readiness;

namespace {

// Builds a ready edit to re-cut. The id is a fresh UUID, so two calls give two different edits,
// while the clips are always a and b: the re-cut test counts its new takes against these two.
Edit sourceEdit(const QString& name)
{
    Edit edit;
    edit.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    edit.name = name;
    edit.state = EditState::ready;
    edit.clipIds = {"a", "b"};
    edit.groupId = QStringLiteral("video-1");
    return edit;
}

// Tests prepare the doubles first, then call open() or openRecut(), which builds model, theme,
// sheet and window in that order. Members are destroyed in reverse order of declaration, so the
// window goes before the theme, the model, the gate and the doubles that its contents were built
// from. Keep new members in that order.
class AutoEditSheetTest : public ::testing::Test {
protected:
    AutoEditSheetTest()
    {
        // GoogleTest constructs the fixture anew for each test, so the shared player is replaced
        // each time. Without this a haptic played in one test would still be the last one in the
        // next, and a check that nothing has played would fail.
        PelloraUI::PelloraHaptics::installShared(std::make_shared<PlayingHaptics>(),
                                                 std::make_shared<runtime::ManualClock>());
    }

    // Whatever the sheet should find at once, such as catalog clips, settled overlays or an open
    // gate, has to be set before this call. A change made afterwards needs its own drainEvents()
    // before the widgets are read.
    void open(YDAutoEdits::AutoEditOrigin origin, YDDesignSystem::AppTheme appTheme = YDDesignSystem::AppTheme::light)
    {
        model = doubles.make(std::move(origin));
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(appTheme));
        // The two open callbacks only count, so a test can tell that the sheet asked for a screen
        // without one being shown.
        sheet = new AutoEditViewController({.viewModel = model,
                                            .overlays = overlays,
                                            .references = references,
                                            .posters = nullptr,
                                            .editsLikeAVideo = gate.setting(),
                                            .theme = *theme,
                                            .openOverlays = [this] { ++overlaysOpened; },
                                            .openReferences = [this] { ++referencesOpened; }});
        window = std::make_unique<ui::Window>();
        window->setRootViewController(new PelloraUI::PelloraNavigationController(*theme, sheet, false, true));
        // The window is shown at a fixed size and the queue drained before returning, so tests
        // read and tap a sheet that has been through its first round of events.
        ui::test::showWindow(window.get(), QSize(440, 900));
        ui::test::drainEvents();
    }

    // A re-cut whose takes arrive when the test answers.
    void openRecut(const QString& name, YDDesignSystem::AppTheme appTheme = YDDesignSystem::AppTheme::light)
    {
        open(AutoEditOrigin::recut(sourceEdit(name),
                                   [this](QString) -> runtime::Task<std::vector<QString>> {
                                       // The loader suspends here and leaves its continuation in
                                       // takes, which keeps the sheet in its gathering state for
                                       // as long as the test wants. Gathering starts with opening
                                       // the sheet and not with choosing the all-takes card:
                                       // NoTakesDisablesAllTakes answers without a tap.
                                       co_return co_await runtime::withContinuation<std::vector<QString>>(
                                           [this](runtime::Continuation<std::vector<QString>> c) { takes.emplace(std::move(c)); });
                                   },
                                   false),
             appTheme);
    }

    void tap(QWidget* widget)
    {
        // The point is in the widget's own coordinates: a widget of 240 by 80 is tapped at (120,
        // 40). Whatever the tap queues is drained before returning, so callers can check results
        // on the next line.
        ui::test::tap(widget, QRectF(QPointF(), QSizeF(widget->size())).center());
        ui::test::drainEvents();
    }
    std::optional<PelloraUI::PelloraHaptic> lastHaptic() const
    {
        // Reduces the player's record to the haptic alone, so a test can compare it with an
        // enumerator. An empty result means nothing has been played since the fixture was
        // constructed.
        const auto last = PelloraUI::PelloraHaptics::shared().last();
        return last ? std::optional(last->haptic) : std::nullopt;
    }

    ModelDoubles doubles;
    std::shared_ptr<Pellora::testing::FakeOverlaysClient> overlays = sheetOverlays();
    // The service lists no references at first; each list read is one start of the library.
    std::shared_ptr<FakeReferencesAPI> referencesAPI = [] {
        auto api = std::make_shared<FakeReferencesAPI>();
        api->pages.push_back(FakeReferencesAPI::page({}, std::nullopt));
        return api;
    }();
    std::shared_ptr<FakeReferenceUploads> referenceUploads = std::make_shared<FakeReferenceUploads>();
    // The library is real and runs over the two fakes above, which the fixture keeps so that tests
    // can count list reads and send finished uploads. Any exception turns into the same short
    // text.
    std::shared_ptr<ReferenceLibrary> references = ReferenceLibrary::create(
        referencesAPI, referenceUploads, [](std::exception_ptr) { return QStringLiteral("failed"); });
    // Starts switched off, so the reference group is hidden unless a test sends true. Its
    // setting() captures the gate's address, so the gate has to outlive the sheet that reads it.
    FakeGate gate;
    int overlaysOpened = 0;
    int referencesOpened = 0;
    // Empty until the loader has suspended. Tests reset it straight after resuming, so an answered
    // continuation is not kept or answered twice.
    std::optional<runtime::Continuation<std::vector<QString>>> takes;
    std::shared_ptr<AutoEditViewModel> model;
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    // A plain pointer for the tests to look through. The sheet is handed to the navigation
    // controller in open(), and the fixture does not delete it.
    AutoEditViewController* sheet = nullptr;
    std::unique_ptr<ui::Window> window;
};

} // namespace

TEST_F(AutoEditSheetTest, ANewAutoEditShowsItsSummaryAndNoStartSection)
{
    // The two lengths are chosen to cross a minute boundary: 40 + 85 = 125 seconds, which the
    // summary has to show as 2:05.
    doubles.catalog->clips = {{"a", ClipInfo{.title = "A", .isReady = true, .durationSeconds = 40}},
                              {"b", ClipInfo{.title = "B", .isReady = true, .durationSeconds = 85}}};
    // The user has overlays of their own here, unlike the later test that settles on 0 and loses
    // the overlays part.
    overlays->settle(2);
    open(AutoEditOrigin::footage({"a", "b"}, std::nullopt));
    doubles.catalog->subject.send({});
    ui::test::drainEvents();

    EXPECT_EQ(sheet->summary()->text(), QStringLiteral("2 takes \u00B7 2:05"));
    EXPECT_FALSE(sheet->summary()->isHidden());
    EXPECT_FALSE(sheet->joinedNote()->isHidden());
    EXPECT_TRUE(sheet->subtitle()->isHidden());
    EXPECT_TRUE(sheet->startSection()->isHidden());
    EXPECT_EQ(sheet->button()->title(), QStringLiteral("Auto Edit"));
    EXPECT_TRUE(sheet->button()->isEnabled());
    EXPECT_FALSE(sheet->button()->isLoading());
    EXPECT_TRUE(sheet->line()->isHidden());
    EXPECT_EQ(sheet->options()->rows().size(), 6u);
    EXPECT_EQ(sheet->button()->objectName(), QStringLiteral("autoEdit.submit"));
    // Every control of the pictured screen can be named by a screen reader.
    EXPECT_TRUE(ui::test::unnamedControls(window.get()).isEmpty()) << ui::test::unnamedControls(window.get()).join(QLatin1Char('\n')).toStdString();
    ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("autoedit-sheet-new-light"));

    // The start button starts through the model; the advanced row asks the router.
    tap(sheet->button());
    // A fatal check, because the next line indexes the first batch and would read past the end if
    // nothing had been started.
    ASSERT_EQ(doubles.edits->batches.size(), 1u);
    EXPECT_EQ(doubles.edits->batches[0][0].clipIds, (std::vector<QString>{"a", "b"}));
    EXPECT_TRUE(sheet->button()->isLoading()) << "waits while the model works";
    EXPECT_FALSE(sheet->button()->isEnabled());
    // The edits double has not answered yet, so this also shows that the advanced row still works
    // while a start is pending.
    tap(sheet->advanced()->rowViews()[0]);
    EXPECT_TRUE(doubles.router->calls.contains(QStringLiteral("advanced")));
    // Answers the pending start. Even an empty list of edits counts as success, and the router is
    // told that the edit started.
    doubles.edits->succeed(std::vector<YDAutoEdits::Edit>{});
    ui::test::drainEvents();
    EXPECT_TRUE(doubles.router->calls.contains(QStringLiteral("started")));
}

TEST_F(AutoEditSheetTest, TheDarkNewSheetAndTheFiftyTakeLimit)
{
    std::vector<QString> ids;
    // Makes clip0 to clip50, which is 51 ids and so the smallest count over the limit of 50.
    for (int n = 0; n < 51; ++n)
        ids.push_back(QStringLiteral("clip%1").arg(n));
    open(AutoEditOrigin::footage(ids, std::nullopt), YDDesignSystem::AppTheme::dark);
    EXPECT_FALSE(sheet->button()->isEnabled());
    EXPECT_FALSE(sheet->line()->isHidden());
    // The text ties the disabled button to the limit; the disabled state alone could have another
    // cause.
    EXPECT_EQ(sheet->line()->text(), QStringLiteral("An edit takes up to 50 takes."));
    // Every control of the pictured screen can be named by a screen reader.
    EXPECT_TRUE(ui::test::unnamedControls(window.get()).isEmpty()) << ui::test::unnamedControls(window.get()).join(QLatin1Char('\n')).toStdString();
    ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("autoedit-sheet-limit-dark"));
}

TEST_F(AutoEditSheetTest, AReCutShowsItsSubtitleAndStartCardsThatFollowTheGatheredTakes)
{
    openRecut(QStringLiteral("Intro"), YDDesignSystem::AppTheme::dark);
    EXPECT_EQ(sheet->subtitle()->text(), QStringLiteral("Auto Edit cuts it again. \u201CIntro\u201D stays as it is."));
    EXPECT_TRUE(sheet->summary()->isHidden());
    EXPECT_TRUE(sheet->joinedNote()->isHidden());
    EXPECT_FALSE(sheet->startSection()->isHidden());
    EXPECT_TRUE(sheet->thisVersion()->isSelected());
    // The ellipsis is the detail while the takes are still being gathered. It gives way to a count
    // once they arrive.
    EXPECT_EQ(sheet->allTakes()->detailLabel()->text(), QStringLiteral("All takes\u2026"));

    // Tapping the selected card does nothing; the other plays a tick and switches.
    tap(sheet->thisVersion());
    // Relies on the fresh player installed by the fixture's constructor: nothing can have played
    // before this tap.
    EXPECT_FALSE(lastHaptic());
    tap(sheet->allTakes());
    EXPECT_EQ(lastHaptic(), PelloraUI::PelloraHaptic::tick);
    EXPECT_TRUE(sheet->allTakes()->isSelected());
    // Loading depends on the chosen card: the button waits only now that the card whose takes are
    // missing is selected.
    EXPECT_TRUE(sheet->button()->isLoading()) << "all takes are still being gathered";
    EXPECT_FALSE(sheet->button()->isEnabled());

    ASSERT_TRUE(takes);
    // Four takes come back and the source edit already uses a and b, so 4 - 2 = 2 are new, c and
    // d.
    takes->resume({"a", "b", "c", "d"});
    takes.reset();
    ui::test::drainEvents();
    EXPECT_EQ(sheet->allTakes()->detailLabel()->text(), QStringLiteral("All 4 takes, 2 new"));
    EXPECT_EQ(sheet->allTakes()->accessibilityValue(), QStringLiteral("All 4 takes, 2 new"));
    EXPECT_FALSE(sheet->button()->isLoading());
    EXPECT_TRUE(sheet->button()->isEnabled());
    // Every control of the pictured screen can be named by a screen reader.
    EXPECT_TRUE(ui::test::unnamedControls(window.get()).isEmpty()) << ui::test::unnamedControls(window.get()).join(QLatin1Char('\n')).toStdString();
    ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("autoedit-sheet-recut-dark"));
}

TEST_F(AutoEditSheetTest, NoTakesDisablesAllTakes)
{
    openRecut(QStringLiteral("Intro"));
    // An empty answer is a valid result and not a failure: the card says there are no takes and is
    // disabled, while the other card stays available for the re-cut.
    takes->resume({});
    takes.reset();
    ui::test::drainEvents();
    EXPECT_EQ(sheet->allTakes()->detailLabel()->text(), QStringLiteral("No takes"));
    EXPECT_FALSE(sheet->allTakes()->isEnabled());
    EXPECT_TRUE(sheet->thisVersion()->isEnabled());
}

TEST_F(AutoEditSheetTest, TheGateShowsTheReferenceGroupAndStartsTheLibraryOnce)
{
    open(AutoEditOrigin::footage({"a"}, std::nullopt));
    EXPECT_TRUE(sheet->reference()->isHidden());
    // With the gate off the library is not even read, so the service sees no request for a hidden
    // feature.
    EXPECT_EQ(referencesAPI->lists, 0);

    gate.subject.send(true);
    ui::test::drainEvents();
    EXPECT_FALSE(sheet->reference()->isHidden());
    EXPECT_EQ(referencesAPI->lists, 1);
    ASSERT_EQ(sheet->reference()->rows().size(), 1u);
    EXPECT_EQ(sheet->reference()->rows()[0].title, QStringLiteral("Edit like a video"));
    tap(sheet->reference()->rowViews()[0]);
    EXPECT_EQ(referencesOpened, 1);

    // A chosen reference the library lists as ready: its row and one part row per part.
    model->useReference(AutoEditReference{.id = "ref-1", .readiness = Readiness::ready,
                                          .copyableParts = {ReferencePart::pacing, ReferencePart::overlays}});
    // The library's own account of ref-1 lists pacing only, while the model was given pacing and
    // overlays. Sending it as a finished upload makes the library's list win, so overlays drops
    // out of the model's copyable parts.
    PelloraCore::ReferencesAPIProtocol::Reference launch;
    launch.id = QStringLiteral("ref-1");
    launch.name = QStringLiteral("Launch");
    launch.state = PelloraCore::ReferencesAPIProtocol::Reference::StatePayload::ready;
    launch.copyableParts = {QStringLiteral("pacing")};
    referenceUploads->done.send(launch);
    ui::test::drainEvents();
    EXPECT_EQ(model->state().reference->copyableParts, (std::vector<ReferencePart>{ReferencePart::pacing}))
        << "the library's parts reach the model";
    // One row for the reference and one for pacing, its only remaining part. Had overlays stayed
    // copyable there would be three.
    ASSERT_EQ(sheet->reference()->rows().size(), 2u);
    EXPECT_EQ(sheet->reference()->rows()[0].title, QStringLiteral("Edit like \u201CLaunch\u201D"));

    // Off drops the chosen reference; off, on, off never starts the library again.
    gate.subject.send(false);
    ui::test::drainEvents();
    EXPECT_TRUE(sheet->reference()->isHidden());
    // Hiding the group also clears the choice in the model, so a reference the user can no longer
    // see does not linger there.
    EXPECT_FALSE(model->state().reference);
    // Both values are sent before the queue is drained, so the gate flips quickly as well as
    // repeatedly. The count of list reads still stays at the one from the first switch-on.
    gate.subject.send(true);
    gate.subject.send(false);
    ui::test::drainEvents();
    EXPECT_EQ(referencesAPI->lists, 1);
}

TEST_F(AutoEditSheetTest, CopyingOverlaysIsSwitchedOffWhenTheUserTurnsOutToHaveNone)
{
    // Sent before open(), so the gate already reads true when the sheet is built and no later
    // change is needed to show the group.
    gate.subject.send(true);
    open(AutoEditOrigin::footage({"a"}, std::nullopt));
    model->useReference(AutoEditReference{.id = "ref-1", .readiness = Readiness::ready,
                                          .copyableParts = {ReferencePart::pacing, ReferencePart::overlays}});
    // The overlays client has not settled yet, so it is still unknown whether the user has any,
    // and the part can be switched on.
    model->setReferencePart(ReferencePart::overlays, true);
    ui::test::drainEvents();
    // Only overlays was switched on by hand; pacing came with useReference(). This is the state
    // that has to change below, so the test stops here if it is not reached.
    ASSERT_EQ(model->state().referenceParts,
              (std::vector<ReferencePart>{ReferencePart::pacing, ReferencePart::overlays}));

    // Settling on none takes away overlays alone. Pacing does not depend on the user's overlays
    // and has to survive.
    overlays->settle(0);
    ui::test::drainEvents();
    EXPECT_EQ(model->state().referenceParts, (std::vector<ReferencePart>{ReferencePart::pacing}));
    // Read after the drain, since the rows are expected to change with the settled client. The
    // indexes below are positions in the options group, so adding or moving a row there means
    // updating them.
    const auto rows = sheet->options()->rows();
    EXPECT_EQ(rows[2].trailing.kind, PelloraUI::PelloraRow::Trailing::Kind::button) << "offers to add overlays";
    EXPECT_EQ(rows[3].subtitle, QStringLiteral("Follows your video"));
}

TEST_F(AutoEditSheetTest, RepeatedEqualReferenceSlicesDoNotRedrawTheGroup)
{
    gate.subject.send(true);
    open(AutoEditOrigin::footage({"a"}, std::nullopt));
    // A baseline and not a fixed number, so the test does not depend on how many draws opening the
    // sheet takes.
    const int draws = sheet->referenceDraws();
    // Inverts the current value, so this is a real change whatever the default is. Setting an
    // equal value could leave the model untouched and the test would prove nothing.
    model->setCaptions(!model->state().options.captions);
    ui::test::drainEvents();
    EXPECT_EQ(sheet->referenceDraws(), draws) << "an option is not part of the reference slice";
}

TEST(RecutStartCardTest, TheLookFollowsTheFlags)
{
    YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
    RecutStartCard card(theme, QStringLiteral("All takes"),
                        QStringLiteral("A detail long enough to wrap over more than one line of a narrow card"));
    // Selected before it is in a window: the look at once.
    card.setSelected(true);
    EXPECT_EQ(card.washLevel(), 1.0);
    card.setEnabled(false);
    // Disabling dims the card but leaves its selection alone: the checks below expect both the
    // selected and the not-enabled trait at once.
    EXPECT_EQ(card.alpha(), 0.4);
    EXPECT_TRUE(card.accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    EXPECT_TRUE(card.accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
    // Counted after the first selection, so only the repeated call can raise it.
    const int changes = card.selectionChanges();
    card.setSelected(true);
    EXPECT_EQ(card.selectionChanges(), changes) << "the same value starts nothing";
    card.setEnabled(true);
    EXPECT_EQ(card.alpha(), 1.0);

    // The same text needs more height at a width of 120 than at 600. The height of 0 passed in is
    // no limit, as the empty card below still comes out at 52.
    const double narrow = card.sizeThatFits(QSizeF(120, 0)).height();
    EXPECT_GT(narrow, card.sizeThatFits(QSizeF(600, 0)).height()) << "the detail wraps";
    RecutStartCard empty(theme, QString(), QString());
    EXPECT_EQ(empty.sizeThatFits(QSizeF(200, 0)).height(), 52);
}

// The card is a button to the keyboard and to assistive technology alike: keyboard focus
// shows its ring, Space and Return choose it, and a disabled card says so.
TEST(RecutStartCardTest, ItTakesFocusSpaceAndReturnAndReportsItsDisabledState)
{
    YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
    // The helper returns a list of the faults it found, so an empty list is a pass, and the
    // failure message shows them all. The factory captures the theme by reference, so the theme
    // has to stay alive for the whole call.
    const QStringList faults = ui::test::buttonBehaviourFaults(
        QStringLiteral("recut-start-card"),
        [&](QWidget*) { return new RecutStartCard(theme, QStringLiteral("All takes"), QStringLiteral("Every take")); },
        QSize(240, 80));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
}

// By keyboard: the sheet reads from its bar down to Auto Edit, one stop for each option
// (its row, which Space flips; its switch is none of its own).
TEST_F(AutoEditSheetTest, TabGivesEachOptionOneStopInReadingOrder)
{
    doubles.catalog->clips = {{"a", ClipInfo{.title = "A", .isReady = true, .durationSeconds = 40}}};
    overlays->settle(2);
    open(AutoEditOrigin::footage({"a"}, std::nullopt));
    doubles.catalog->subject.send({});
    ui::test::drainEvents();
    window->activateWindow();
    // Activation is up to the window system and may take a while, so the test polls for it. Qt
    // gives keyboard focus to widgets of the active window, and the key press below would
    // otherwise go astray.
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == window.get(); }));
    const std::vector<QWidget*> stops = ui::tabStops(window.get());
    for (QWidget* stop : stops)
        EXPECT_FALSE(dynamic_cast<YDControls::SoftSwitch*>(stop)) << ui::test::describeWidget(stop).toStdString();
    // Exactly one: none would leave the option out of reach by keyboard, and two would make the
    // user press Tab twice to get past it.
    for (auto* row : sheet->options()->rowViews())
        EXPECT_EQ(std::count(stops.begin(), stops.end(), row), 1) << ui::test::describeWidget(row).toStdString();
    // Has to be fatal, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back(), sheet->button()) << ui::test::describeWalk(stops);
    // Starts at 1 to compare each stop with the one before. Positions are mapped to the window
    // because stops can have different parents, and only the top edges count: equal heights pass,
    // so controls side by side are fine in either order.
    for (std::size_t at = 1; at < stops.size(); ++at)
        EXPECT_LE(stops[at - 1]->mapTo(window.get(), QPoint(0, 0)).y(), stops[at]->mapTo(window.get(), QPoint(0, 0)).y())
            << "reading order down the sheet:\n" << ui::test::describeWalk(stops);
    // Space on an option's row flips its switch.
    auto* first = sheet->options()->rowViews().front();
    // The row reports its switch as a value of 1 when on. The starting state is remembered and
    // then expected to be inverted, so the test holds whichever default the first option has.
    const bool was = first->accessibilityValue() == QStringLiteral("1");
    // Focus is set directly, with the reason Qt uses for Tab, so the key typed at the window
    // reaches this row without walking through the earlier stops.
    first->setFocus(Qt::TabFocusReason);
    ui::test::typeKey(window.get(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ui::test::drainEvents();
    EXPECT_EQ(first->accessibilityValue() == QStringLiteral("1"), !was);
}
