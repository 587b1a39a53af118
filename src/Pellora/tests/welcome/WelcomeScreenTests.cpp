// The welcome intro on screen, offscreen: the AI-cut page (its struck fillers, its card,
// what it leaves untouched, when the line dissolves), the showcase over the canned
// screens (the first layout, the fingertip finding the real controls, picks that only
// grow, the status bar, presses), and the welcome screen under a manual frame clock (a
// stall, Reduce Motion's held beats, the highlighted headline, four posts after five
// loops, the sign-in button), with pictures of each beat.

#include "Pellora/welcome/WelcomeCutView.h"
#include "Pellora/welcome/WelcomeDissolve.h"
#include "Pellora/welcome/WelcomeSamples.h"
#include "Pellora/welcome/WelcomeShowcase.h"
#include "Pellora/welcome/WelcomeViewController.h"
#include "Pellora/tests/ScreenFakes.h"
#include "Pellora/testing/ExportFakes.h"
#include "PelloraCore/account/AppleAuthorizing.h"
#include "PelloraUI/cells/PelloraCuttingCell.h"
#include "PelloraUI/lists/PelloraPayoutBanner.h"
#include "PelloraUI/forms/PelloraAppleButton.h"
#include "PelloraUI/intro/PelloraBeatBar.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/intro/PelloraVideoFrameView.h"
#include "PelloraUI/mascot/PelloraBurstView.h"
#include "PelloraUI/mascot/PelloraMascotView.h"
#include "PelloraUI/intro/PelloraFingertipView.h"
#include "PelloraUI/intro/PelloraPhoneView.h"
#include "PelloraUI/testing/KitLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDExports/testing/FakeExportCenter.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Continuation.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Control.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Pellora;
using Frame = WelcomeFrame;
using TargetKind = WelcomeTarget::Kind;
using StatusBar = PelloraUI::PelloraPhoneView::StatusBar;

// Named: these test files share unity batches.
namespace welcome_screen {

namespace {

// Wraps the light palette's provider in a component theme. The tests here that do not loop over
// looks of their own build their views with it, so no outcome hangs on the system's appearance.
YDDesignSystem::ComponentTheme lightTheme() { return YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()); }

// Each call makes new fakes and a new in-memory store, so two showcases never share uploads,
// exports or defaults. A loop that builds one screen after another relies on that.
WelcomeShowcase::Dependencies showcaseDependencies(YDDesignSystem::ComponentTheme theme)
{
    // The order follows the fields of Dependencies, because this is brace initialization by
    // position. The theme comes in by value and is moved on, which leaves the caller's own copy
    // usable.
    return {std::move(theme), std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>(),
            std::make_shared<YDExports::test::FakeExportCenter>(), std::make_shared<Pellora::testing::AnsweringDestination>(),
            std::make_shared<defaults::InMemoryStore>()};
}

// ---- The AI-cut page.

TEST(WelcomeCutViewTest, EachStrikeAddsTheNextFillerInOrder)
{
    // The expected ranges are searched for in the line itself rather than written as numbers, so
    // rewording the text around a filler does not break the test.
    const QString raw = WelcomeCutView::rawLine();
    const auto range = [&](const char* filler) {
        const QString text = QString::fromUtf8(filler);
        // Positions and lengths are counted in QString's UTF-16 units. The dash and the ellipsis
        // take one unit each there but several bytes in UTF-8, so a length taken from the char
        // pointer would be too long.
        return PelloraUI::TextRange{int(raw.indexOf(text)), int(text.size())};
    };
    const auto opening = range("So, um— okay wait, again. ");
    const auto pause = range("… ");
    const auto uh = range(", uh,");
    // These three checks also catch a filler that is no longer in the line: indexOf would give -1,
    // which fails the first two outright, and the third because pause.start is already above 0.
    ASSERT_EQ(opening.start, 0);
    ASSERT_GT(pause.start, 0);
    ASSERT_GT(uh.start, pause.start);
    // The strikes build up from the left: 2 keeps the opening and adds the pause. A count of 7,
    // past the three fillers there are, must stop at three instead of reading beyond the list.
    const std::vector<std::pair<int, std::vector<PelloraUI::TextRange>>> cases{
        {0, {}}, {1, {opening}}, {2, {opening, pause}}, {3, {opening, pause, uh}}, {7, {opening, pause, uh}}};
    for (const auto& [strikes, expected] : cases) {
        const auto text = WelcomeCutView::rawText(strikes);
        EXPECT_EQ(text.string, raw);
        EXPECT_EQ(text.strikes, expected) << strikes;
        EXPECT_TRUE(text.marks.empty());
        EXPECT_TRUE(text.accents.empty());
    }
}

// Progress is tried on both sides of the edge at 0.4, since 0.399 must still be the first stage
// and 0.4 already the second. Only a full 1 counts as ready; 0.99 does not.
TEST(WelcomeCutViewTest, TheCardWalksThroughItsStagesAtTheEdges)
{
    using StepState = PelloraUI::PelloraCutting::StepState;
    struct Case {
        double progress;
        const char* detail;
        // How many of the three steps are finished. It fixes all three states at once: with 2,
        // steps 0 and 1 are done and step 2 is the current one.
        int done;
        bool ready;
    };
    for (const Case& c : {Case{0, "Getting the words", 1, false}, Case{0.399, "Getting the words", 1, false},
                          Case{0.4, "Picking your best lines", 2, false}, Case{0.99, "Picking your best lines", 2, false},
                          Case{1, "Ready", 3, true}}) {
        const auto cutting = WelcomeCutView::cutting(c.progress);
        EXPECT_EQ(cutting.detail, c.detail) << c.progress;
        EXPECT_EQ(cutting.title, "Debloat ad");
        EXPECT_EQ(cutting.id, "Debloat ad");
        // Compared exactly, not nearly: the progress has to pass through to the card unrounded.
        EXPECT_EQ(cutting.progress, c.progress);
        ASSERT_EQ(cutting.steps.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // With done at 1, step 0 is done, step 1 is now and step 2 is next. With done at 3, no
            // index reaches the second test, so no step is left as the current one.
            const StepState expected = i < c.done ? StepState::done : i == c.done ? StepState::now : StepState::next;
            EXPECT_EQ(cutting.steps[std::size_t(i)].state, expected) << c.progress << " step " << i;
        }
        EXPECT_EQ(cutting.phase.isReady(), c.ready) << c.progress;
        EXPECT_EQ(cutting.phase.isWorking(), !c.ready) << c.progress;
        EXPECT_FALSE(cutting.creep);
    }
}

// Holds a cut page laid out by itself, with no phone, window or clock. Tests pass it script frames
// directly, and its counters tell whether a frame caused any drawing.
class CutViewTest : public ::testing::Test {
protected:
    CutViewTest()
    {
        view.build();
        // The size the page has inside the phone: 402 wide, and 874 less the bars of 62 and 34,
        // which is 778 high.
        view.resize(402, 778);
        view.layoutIfNeeded();
    }
    static Frame cutAt(int loop, double t) { return WelcomeScript::frame(loop, WelcomeBeat::cut, t); }
    WelcomeCutView view{lightTheme()};
};

// The script's frame carries the state of the whole showcase, but the page depends on a part of
// it. Changing only the other fields must cost nothing, because frames arrive at the display's
// pace.
TEST_F(CutViewTest, FramesThatDifferElsewhereLeaveThePageUntouched)
{
    Frame frame = cutAt(0, 0.6);
    view.show(frame, true);
    const int changes = view.lineChanges();
    // A copy with the same beat and moment, so whatever the page does draw from is equal in both
    // frames. The fields changed below belong to the fingertip, the sheets, the scrolling value
    // and the loop count.
    Frame other = frame;
    other.fingertip = WelcomeTarget::of(TargetKind::exportPack);
    other.pressing = true;
    other.takesUp = other.exportUp = other.pickerUp = true;
    other.climbed = 0.7;
    other.loop = 4;
    view.show(other, true);
    EXPECT_EQ(view.lineChanges(), changes);
    // The kept frame is still the first: nothing was drawn.
    EXPECT_EQ(view.shown(), frame);
}

// The old look fades out over the new one: where the view showed nothing, what lies
// under it shows through the fading picture from its first frame.
// Holds every animation at its first step.
class HeldAnimator final : public ui::Animator {
public:
    // Runs the first step at once and drops the completion, so whatever a caller would tidy away
    // at the end of its animation stays in place to be looked at.
    void run(QObject*, const QByteArray&, const ui::Animation&, std::function<void(double)> step,
             std::function<void(bool)>) override
    {
        if (step)
            step(0);
    }
    void stop(QObject*, const QByteArray&) override {}
    // Reports an animation as running at all times, which agrees with one that is held at its
    // start and never finishes.
    bool isRunning(QObject*, const QByteArray&) const override { return true; }
};

// Three layers tell the cases apart: a red ground, a view over it with no colour of its own, and a
// blue mark in that view's corner. The change hides the mark, so blue afterwards can only come
// from the picture of the old look.
TEST(WelcomeDissolveTest, TheFadingPictureHoldsOnlyWhatTheViewShowed)
{
    // The animator is shared by the whole process, so the previous one is put back on the last
    // line. The checks in between are EXPECTs, which carry on after a failure and so still reach
    // that line; an ASSERT would return early and leave the held animator for later tests.
    const auto previous = ui::animator();
    ui::setAnimator(std::make_shared<HeldAnimator>());
    ui::View under;
    under.resize(200, 100);
    under.setBackgroundColor(QColor(200, 30, 30));
    auto* view = new ui::View(&under);
    view->resize(200, 100);
    auto* mark = new ui::View(view);
    mark->setGeometry(0, 0, 20, 20);
    mark->setBackgroundColor(QColor(20, 40, 220));
    under.show();
    // The change is handed over as a closure so that the old look can be captured before it runs.
    // Hiding the mark ahead of this call would leave no blue to capture.
    welcomeDissolve(view, 0.25, [mark] { mark->hide(); });
    const QImage image = under.grab().toImage();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(20, 40, 220)) << "the old look, not faded yet";
    // This point lies outside the 20 by 20 mark, where the view drew nothing. A picture with a
    // filled ground would cover the red here for the first part of the fade.
    EXPECT_EQ(image.pixelColor(120, 60), QColor(200, 30, 30)) << "nothing of the view's own over what lies under it";
    ui::setAnimator(previous);
}

// One view is walked through consecutive frames, since a dissolve depends on which side the
// previous frame showed. The counter therefore only moves at the switches: raw to clean gives 1,
// back to raw in the next loop gives 2.
TEST_F(CutViewTest, TheLineDissolvesOnlyWhenItSwitchesSidesWhileAnimating)
{
    view.show(cutAt(0, 0.2), false);
    EXPECT_EQ(view.said()->value()->string, WelcomeCutView::rawLine());
    EXPECT_EQ(view.dissolves(), 0);
    EXPECT_EQ(view.video()->length(), "0:47");
    // Strikes on the raw side change at once.
    view.show(cutAt(0, 0.6), true);
    // The same line with more strikes is still the raw side, so the text is replaced without a
    // fade.
    EXPECT_EQ(view.said()->value()->strikes.size(), 2u);
    EXPECT_EQ(view.dissolves(), 0);
    // Tidied: the clean line dissolves in.
    view.show(cutAt(0, 1.3), true);
    EXPECT_EQ(view.said()->value(), PelloraUI::PelloraText(WelcomeCutView::cleanLine()));
    EXPECT_EQ(view.dissolves(), 1);
    view.show(cutAt(0, 2.0), true);
    // The shorter length and the finished card arrive after the line has already been tidied, so
    // they must not start a second dissolve.
    EXPECT_EQ(view.video()->length(), "0:28");
    EXPECT_EQ(view.cuttingView()->shown()->detail, "Ready");
    EXPECT_EQ(view.dissolves(), 1);
    // The next loop's first cut frame goes back to the raw line the same way.
    view.show(cutAt(1, 0), true);
    EXPECT_EQ(view.said()->value()->string, WelcomeCutView::rawLine());
    EXPECT_EQ(view.dissolves(), 2);
    // Not animated: the switch is at once.
    view.show(cutAt(1, 1.4), false);
    EXPECT_EQ(view.said()->value()->string, WelcomeCutView::cleanLine());
    EXPECT_EQ(view.dissolves(), 2);
}

// ---- The showcase.

class HostScreen : public ui::ViewController {};

// Puts a showcase into a real window, because finding controls, mapping their positions and
// attaching child controllers all need a live view tree. The tests then show chosen script moments
// with no clock involved.
class ShowcaseTest : public ::testing::Test {
protected:
    ShowcaseTest()
    {
        // Handed to the window as its root controller and not deleted by this fixture. The pointer
        // is kept for parenting the phone and for checking who the parent of the takes screen is.
        host = new HostScreen;
        window = std::make_unique<ui::Window>();
        window->setRootViewController(host);
        ui::test::showWindow(window.get(), QSize(600, 900));
        showcase = std::make_unique<WelcomeShowcase>(showcaseDependencies(lightTheme()));
        showcase->phone()->setParent(host->view());
        // The frame is 24 larger each way than the 402 by 874 screen that the positions in these
        // tests are measured on.
        ui::setFrame(showcase->phone(), QRectF(0, 0, 426, 898));
        showcase->phone()->show();
        showcase->attach(host);
        runtime::test::drainEvents(5);
    }
    ~ShowcaseTest() override
    {
        // The showcase goes first, while the host it is attached to and the view its phone sits in
        // still exist. The window follows, and the last call clears out what was only queued for
        // deletion.
        showcase.reset();
        window.reset();
        ui::test::drainAndDelete();
    }
    void show(int loop, WelcomeBeat beat, double t, bool animated = true)
    {
        // Takes the moment straight from the script, so a test can jump to any beat. The events
        // are drained afterwards, so layout and queued work are finished before a check reads any
        // geometry.
        showcase->show(WelcomeScript::frame(loop, beat, t), animated);
        runtime::test::drainEvents(3);
    }
    // The y of a sheet against where it rests.
    double offset(QWidget* view, double rest) const { return view->geometry().y() - rest; }

    HostScreen* host = nullptr;
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<WelcomeShowcase> showcase;
};

TEST_F(ShowcaseTest, TheFirstFrameLaysEverythingOutAtOnce)
{
    show(0, WelcomeBeat::start, 0, false);
    EXPECT_EQ(showcase->layouts(), 1);
    // Parked a full screen height below its resting place: 62 + 874 puts its top at 936, past the
    // screen's bottom edge at 874.
    EXPECT_EQ(offset(showcase->pickerCard(), 62), 874);
    // The takes sheet rests at 510, and 874 - 510 is the 364 that brings its top to the bottom
    // edge. The further 38 puts it at 912, clear of that edge.
    EXPECT_EQ(offset(showcase->takesSheet(), 510), 364 + 38);
    EXPECT_EQ(offset(showcase->exportSheet(), 72), 874);
    EXPECT_EQ(showcase->takesDim()->alpha(), 0);
    // One screen width to the left, so no part of the page is in view before its beat.
    EXPECT_EQ(showcase->cutPage()->view()->geometry().x(), -402);
    EXPECT_EQ(showcase->fingertip()->alpha(), 0);
    // With animated false the sheets must be set in place directly. A recorded run here would mean
    // the screen opens with sheets sliding about.
    EXPECT_TRUE(ui::test::recordingAnimator().withLabel(QStringLiteral("sheets")).empty());
    // The real screens are in the phone, each framed inside the phone's bars.
    ASSERT_TRUE(showcase->camera());
    EXPECT_EQ(showcase->camera()->view()->geometry(), QRect(0, 62, 402, 874 - 62 - 34));
    ASSERT_TRUE(showcase->pickerScreen());
    ASSERT_TRUE(showcase->takes());
    EXPECT_EQ(showcase->takes()->parentViewController(), host);
}

// Positions are compared with the real cell's own, not with fixed numbers, so a change in the
// picker's layout moves the fingertip along with it and the test still holds.
TEST_F(ShowcaseTest, TheFingertipFindsTheRealControlsAndPressesThemOnlyWhileTheFrameSays)
{
    show(0, WelcomeBeat::start, 0.6);
    EXPECT_EQ(showcase->shown()->pickerUp, true);
    // Pointing at the third video looks up its camera-roll cell by its identifier.
    show(0, WelcomeBeat::start, 1.5);
    ASSERT_TRUE(showcase->pointed());
    EXPECT_EQ(showcase->pointed()->target, WelcomeTarget::rollVideo(3));
    EXPECT_TRUE(showcase->pointed()->pressing);
    QWidget* cell = WelcomeShowcase::findView(showcase->phone()->screen(), QStringLiteral("cameraRoll.video.welcome-roll-03"));
    ASSERT_TRUE(cell);
    // Mapped into the phone screen's coordinates, which are the ones the fingertip's geometry is
    // given in. The cell sits deeper in the tree, so its own coordinates would not compare.
    const QPointF centre = cell->mapTo(showcase->phone()->screen(), QPointF(cell->rect().center()));
    EXPECT_EQ(QRectF(showcase->fingertip()->geometry()).center(), centre);
    EXPECT_EQ(showcase->fingertip()->alpha(), 1);
    EXPECT_TRUE(showcase->fingertip()->isPressed());

    // Auto Edit: the real button is highlighted while pressed, then let go.
    show(0, WelcomeBeat::autoEdit, 0.5);
    // The press covers only part of the beat: it is on at 0.75 and over by 0.9. The frame at 0.5
    // comes first, so the takes sheet is up before its button is looked for.
    show(0, WelcomeBeat::autoEdit, 0.75);
    ASSERT_TRUE(showcase->pressed());
    EXPECT_EQ(showcase->pressed()->objectName(), "takesDone.autoEdit");
    EXPECT_TRUE(showcase->pressed()->isHighlighted());
    // Kept separately because pressed() is empty once the press ends. The QPointer turns null if
    // the control is deleted, so the check on it below also shows that letting go left the button
    // alive.
    QPointer<ui::Control> button = showcase->pressed();
    show(0, WelcomeBeat::autoEdit, 0.9);
    EXPECT_FALSE(showcase->pressed());
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isHighlighted());
}

// Frames come many times a second while the target stays the same. Starting the move or fade again
// on each of them would keep the fingertip from ever settling.
TEST_F(ShowcaseTest, TheSameTargetAndPressTwiceNeitherMovesNorRefadesTheFingertip)
{
    show(0, WelcomeBeat::start, 0.3);
    show(0, WelcomeBeat::start, 0.4);
    auto& animator = ui::test::recordingAnimator();
    // Counted after two frames, so the fingertip's first appearance is already in the record. Only
    // what the third frame adds can make the two numbers differ.
    const auto before = animator.withLabel(QStringLiteral("fingertip")).size();
    const QRect at = showcase->fingertip()->geometry();
    show(0, WelcomeBeat::start, 0.45);
    EXPECT_EQ(animator.withLabel(QStringLiteral("fingertip")).size(), before);
    EXPECT_EQ(showcase->fingertip()->geometry(), at);
}

// Skipping a repeated target must apply only to one that was found. Otherwise a control that
// appears late, with the target unchanged, would leave the fingertip hidden for as long as the
// script points there.
TEST_F(ShowcaseTest, AHiddenTargetHidesTheFingertipAndIsLookedForAgain)
{
    show(0, WelcomeBeat::start, 1.0);
    QWidget* cell = WelcomeShowcase::findView(showcase->phone()->screen(), QStringLiteral("cameraRoll.video.welcome-roll-03"));
    ASSERT_TRUE(cell);
    cell->hide();
    show(0, WelcomeBeat::start, 1.3);
    // A control that exists but is hidden counts as not found, so the fingertip fades away instead
    // of pointing at an empty spot.
    EXPECT_FALSE(showcase->pointed());
    EXPECT_EQ(showcase->fingertip()->alpha(), 0);
    cell->show();
    show(0, WelcomeBeat::start, 1.35);
    ASSERT_TRUE(showcase->pointed());
    EXPECT_EQ(showcase->pointed()->target, WelcomeTarget::rollVideo(3));
}

TEST_F(ShowcaseTest, PicksOnlyGrowWithinALoopAndANewLoopStartsAfresh)
{
    show(0, WelcomeBeat::start, 2.0);
    // Asks the showcase for its model on every call rather than keeping it, because the new loop
    // brings a new picker and the ids must come from the current one.
    auto ids = [&] {
        std::vector<QString> picked;
        for (const auto& video : showcase->pickerModel()->state().picks)
            picked.push_back(video.id);
        return picked;
    };
    EXPECT_EQ(ids(), (std::vector<QString>{QStringLiteral("welcome-roll-01"), QStringLiteral("welcome-roll-03"),
                                           QStringLiteral("welcome-roll-05")}));
    // A frame with fewer picks (a later beat) takes none back.
    show(0, WelcomeBeat::autoEdit, 0.2);
    // The frame itself says no picks while the model still holds three, so a frame's number is a
    // level to reach, not a state to copy. Following it down would empty the picker as soon as the
    // next beat began.
    EXPECT_EQ(showcase->shown()->picks, 0);
    EXPECT_EQ(ids().size(), 3u);
    auto* oldPicker = showcase->pickerScreen();
    show(1, WelcomeBeat::start, 0.1);
    EXPECT_NE(showcase->pickerScreen(), oldPicker);
    // Picks are never taken back, so a loop can only start empty by getting a new picker. Clearing
    // the old one would go against the rule checked above.
    EXPECT_TRUE(ids().empty());
    // The record loop's takes sheet holds the one filmed take.
    ASSERT_TRUE(showcase->takes());
    EXPECT_EQ(showcase->takes()->row()->clipIds(), std::vector<QString>{QStringLiteral("welcome-take")});
}

// The cases run on one showcase in the script's order, so each one also checks the change from the
// bar before it. On the start beat the bar goes from hidden to light as the picker rises, and on
// the cut page it is dark until the export sheet covers it.
TEST_F(ShowcaseTest, TheStatusBarFollowsTheScreenAndTheSheets)
{
    struct Case {
        WelcomeBeat beat;
        double t;
        StatusBar bar;
    };
    for (const Case& c : {Case{WelcomeBeat::start, 0.1, StatusBar::hidden}, Case{WelcomeBeat::start, 1.0, StatusBar::light},
                          Case{WelcomeBeat::autoEdit, 0.5, StatusBar::hidden}, Case{WelcomeBeat::cut, 1.0, StatusBar::dark},
                          Case{WelcomeBeat::exportPack, 0.5, StatusBar::light},
                          Case{WelcomeBeat::exportPack, 2.0, StatusBar::light}, Case{WelcomeBeat::paid, 1.0, StatusBar::light}}) {
        show(0, c.beat, c.t);
        EXPECT_EQ(showcase->phone()->statusBar(), c.bar) << int(c.beat) << " at " << c.t;
    }
    // The cut page with the export sheet down is dark; the sheets themselves spring.
    EXPECT_FALSE(ui::test::recordingAnimator().withLabel(QStringLiteral("sheets")).empty());
    // The last entry is the most recent sheet movement, and it must have run for 0.42 s.
    EXPECT_EQ(ui::test::recordingAnimator().withLabel(QStringLiteral("sheets")).back().duration, 0.42);
}

// ---- The welcome screen.

// Apple's sheet stays open until the test answers it.
class HeldApple final : public PelloraCore::AppleAuthorizing {
public:
    // The suspended sign-in, held from authorize() until a test answers it. Whoever resumes it
    // must also clear it, because the fixture's destructor answers whatever is still here.
    std::optional<runtime::Continuation<std::optional<PelloraCore::AppleCredential>>> pending;
    int calls = 0;
    runtime::Task<std::optional<PelloraCore::AppleCredential>> authorize() override
    {
        ++calls;
        // Suspends the caller and stores its continuation, so the sign-in model stays in its
        // authorizing phase for as long as the test likes.
        co_return co_await runtime::withContinuation<std::optional<PelloraCore::AppleCredential>>(
            [this](runtime::Continuation<std::optional<PelloraCore::AppleCredential>> continuation) {
                pending.emplace(std::move(continuation));
            });
    }
};

// Drives the real welcome screen by hand: the frame clock reads `now`, and time passes only when a
// test fires a frame. The clock and the system settings are shared by the process, so the
// destructor has to put both back.
class WelcomeScreenTest : public ::testing::Test {
protected:
    WelcomeScreenTest()
    {
        // The function captures this fixture, so it must not outlive it; the destructor hands the
        // shared clock an empty one.
        ui::FrameClock::shared().setTimeSource([this] { return now; });
        announcements = ui::accessibilityAnnouncements().sink([this](const QString& text) { announced.push_back(text); });
    }
    ~WelcomeScreenTest() override
    {
        // A sign-in left open is answered as cancelled, and the events are drained so that its
        // coroutine ends while the screen and the model are still there.
        if (apple->pending)
            apple->pending->resume(std::nullopt);
        runtime::test::drainEvents(3);
        window.reset();
        ui::test::drainAndDelete();
        ui::FrameClock::shared().setTimeSource({});
        // Some tests change these settings, and they are global. Without the reset, a later test
        // would start with held beats or with huge text.
        ui::updateSystemSettings([](ui::SystemSettings& s) {
            s.reduceMotion = false;
            s.textSize = ui::ContentSizeCategory::large;
        });
    }
    // Builds a new screen and replaces the window. A test that needs other system settings changes
    // them before this call, and a test that calls it more than once resets `window` and drains
    // first, so two screens never run together.
    WelcomeViewController* make(YDDesignSystem::ComponentTheme theme = lightTheme(), QSize size = QSize(1000, 900))
    {
        model = std::make_shared<SignInViewModel>(apple, nullptr, nullptr, nullptr);
        screen = new WelcomeViewController(model, std::make_unique<WelcomeShowcase>(showcaseDependencies(theme)), theme);
        window = std::make_unique<ui::Window>();
        window->setRootViewController(screen);
        ui::test::showWindow(window.get(), size);
        runtime::test::drainEvents(5);
        // Whoever presents it tells it it is on screen.
        screen->viewDidAppear(false);
        return screen;
    }
    // The time is set before the frame fires, since the frame reads it through the time source.
    // The player moves by the gap since its last frame, and a gap over 0.25 s counts as 0.25.
    void frameAt(double time)
    {
        now = time;
        ui::FrameClock::shared().fireFrame();
    }
    // Frames every `step` seconds until the player reaches the moment.
    void runUntil(int loop, WelcomeBeat beat, double elapsed, double step = 0.25)
    {
        // Loop and beat are compared first and the time only within the same beat. The 1e-9
        // absorbs the rounding of many added steps: without it, a sum of tenths just under the
        // goal would cost one extra frame.
        const auto before = [&] {
            const auto& p = screen->player();
            return std::tie(p.loop, p.beat) < std::tie(loop, beat) || (p.loop == loop && p.beat == beat && p.elapsed < elapsed - 1e-9);
        };
        // Goes forward only, so a moment already passed returns at once and callers must ask in
        // script order. It may land a little late: from a beat entered at 0, steps of 0.25 reach
        // 0.8 at 1.0. The guard ends the loop if the player stands still.
        for (int guard = 0; before() && guard < 10000; ++guard)
            frameAt(now + step);
    }

    double now = 100;
    std::shared_ptr<HeldApple> apple = std::make_shared<HeldApple>();
    std::shared_ptr<SignInViewModel> model;
    WelcomeViewController* screen = nullptr;
    std::unique_ptr<ui::Window> window;
    std::vector<QString> announced;
    // Declared after the vector that its sink writes to, so it is destroyed before it.
    runtime::AnyCancellable announcements;
};

// The elapsed time adds up as 0, then 0.1, then 0.1 + 0.25 = 0.35, and after the absence 0.35 +
// 0.05 = 0.4.
TEST_F(WelcomeScreenTest, AStallAdvancesAQuarterSecondAndTheFirstFrameNothing)
{
    make();
    ASSERT_TRUE(screen->isTicking());
    EXPECT_EQ(screen->player(), WelcomePlayer{});
    frameAt(100);
    EXPECT_EQ(screen->player().elapsed, 0) << "the first frame after appearing counts no time";
    frameAt(100.1);
    EXPECT_NEAR(screen->player().elapsed, 0.1, 1e-9);
    frameAt(102.1);
    EXPECT_NEAR(screen->player().elapsed, 0.35, 1e-9) << "a 2 s stall counts 0.25 s";
    // Time away is not counted either.
    screen->viewDidDisappear(false);
    EXPECT_FALSE(screen->isTicking());
    now = 500;
    // Appearing again forgets the last frame's time. The frame at 501 is therefore a first frame
    // once more: neither the long absence nor the second since 500 is counted.
    screen->viewDidAppear(false);
    frameAt(501);
    EXPECT_NEAR(screen->player().elapsed, 0.35, 1e-9);
    frameAt(501.05);
    EXPECT_NEAR(screen->player().elapsed, 0.4, 1e-9);
}

TEST_F(WelcomeScreenTest, AHeldScreenKeepsItsFirstFrame)
{
    // Built by hand instead of with make(), which calls viewDidAppear before it returns. The hold
    // has to be set before that, or the screen would already be ticking.
    model = std::make_shared<SignInViewModel>(apple, nullptr, nullptr, nullptr);
    screen = new WelcomeViewController(model, std::make_unique<WelcomeShowcase>(showcaseDependencies(lightTheme())),
                                       lightTheme());
    screen->setHeld(true);
    window = std::make_unique<ui::Window>();
    window->setRootViewController(screen);
    ui::test::showWindow(window.get(), QSize(1000, 900));
    screen->viewDidAppear(false);
    EXPECT_FALSE(screen->isTicking());
    frameAt(101);
    EXPECT_EQ(screen->player(), WelcomePlayer{});
    EXPECT_EQ(screen->drawn(), WelcomeScript::frame(0, WelcomeBeat::start, 0));
}

TEST_F(WelcomeScreenTest, ReduceMotionHoldsEachBeatStillWithAFullBar)
{
    // Set before the screen is made, so it is already in force for the very first frame.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    make();
    frameAt(now);
    struct Case {
        WelcomeBeat beat;
        double still;
    };
    // The still moments are chosen per beat and lie late enough to show its outcome; on the cut
    // page, 2.8 is after the line is tidied and the card is ready.
    for (const Case& c : {Case{WelcomeBeat::start, 2.2}, Case{WelcomeBeat::autoEdit, 1.0}, Case{WelcomeBeat::cut, 2.8},
                          Case{WelcomeBeat::exportPack, 1.0}, Case{WelcomeBeat::paid, 1.2}}) {
        // Every beat lasts 3 s; any moment inside it draws the still moment.
        runUntil(0, c.beat, 0.1, 0.1);
        // A copy, since the drawn frame is read again near the end of the beat and has to be
        // compared with this one.
        const WelcomeFrame held = *screen->drawn();
        // The player has only just entered the beat, yet the drawn frame is that of the still
        // moment: about 0.1 into the start beat, the screen already shows 2.2. Time still runs
        // underneath, to know when the next beat is due.
        EXPECT_EQ(held, WelcomeScript::frame(0, c.beat, c.still)) << int(c.beat);
        EXPECT_EQ(screen->beatBar()->beat(), int(c.beat));
        EXPECT_EQ(screen->beatBar()->progress(), 1);
        // Close to the end of the 3 s but still inside them, so a hold that ended early would show
        // up here as the next beat.
        runUntil(0, c.beat, 2.9, 0.1);
        EXPECT_EQ(screen->player().beat, c.beat) << "held for 3 s";
        EXPECT_EQ(*screen->drawn(), held);
        if (c.beat == WelcomeBeat::cut) {
            auto* cut = screen->showcase().cut();
            EXPECT_EQ(cut->said()->value()->string, WelcomeCutView::cleanLine());
            EXPECT_EQ(cut->video()->length(), "0:28");
            EXPECT_EQ(cut->cuttingView()->shown()->detail, "Ready");
        }
    }
    // Frames closer than a tenth of a second apart are not asked for.
    const double before = screen->player().elapsed;
    frameAt(now + 0.05);
    EXPECT_EQ(screen->player().elapsed, before);
    // The burst is asked for, but never shows under Reduce Motion.
    EXPECT_EQ(screen->burst()->currentOpacity(), 0);
}

TEST_F(WelcomeScreenTest, TheWordsFollowTheBeatAndGetPaidIsHighlighted)
{
    make();
    frameAt(now);
    EXPECT_EQ(screen->headline()->value()->string, "Drop in your clips.");
    EXPECT_EQ(screen->line()->text(), "Pick your takes from your camera roll.");
    runUntil(0, WelcomeBeat::autoEdit, 0.8);
    EXPECT_EQ(screen->headline()->value()->string, "Tap Auto Edit.");
    EXPECT_EQ(screen->bursts(), 1) << "the Auto Edit press fires the burst";
    // Counters that only go up, so the 2 expected further down means one clap for the press and
    // one for the payout, with none repeated on the frames in between.
    EXPECT_EQ(screen->claps(), 1);
    runUntil(0, WelcomeBeat::paid, 0.8);
    const auto headline = *screen->headline()->value();
    EXPECT_EQ(headline.string, "Get paid.");
    // Starts at 4, after "Get ", and covers the 5 characters of "paid." with its full stop.
    EXPECT_EQ(headline.marks, (std::vector<PelloraUI::TextRange>{{4, 5}}));
    EXPECT_EQ(screen->line()->text(), "More tovoers. More money.");
    EXPECT_EQ(screen->claps(), 2) << "the first payout claps again";
    EXPECT_EQ(screen->payouts()[0]->alpha(), 1);
    EXPECT_EQ(screen->payouts()[1]->alpha(), 1);
    // The banners leave one at a time: both were fully shown early in the beat, and by now the
    // first has gone.
    runUntil(0, WelcomeBeat::paid, 2.3);
    EXPECT_EQ(screen->payouts()[0]->alpha(), 0);
    EXPECT_FALSE(ui::test::recordingAnimator().withLabel(QStringLiteral("payout")).empty());
    EXPECT_EQ(ui::test::recordingAnimator().withLabel(QStringLiteral("payout")).back().duration, 0.45);
    runUntil(1, WelcomeBeat::start, 0.5);
    EXPECT_EQ(screen->headline()->value()->string, "Or just hit record.");
    // The highlight belongs to one headline only. Marks left over from the paid beat would colour
    // part of this new text.
    EXPECT_TRUE(screen->headline()->value()->marks.empty());
}

// Loops are numbered from 0, so the payout of loop 4 is the fifth. The total goes on counting
// while the oldest post makes room, which is why it says 5 with four left.
TEST_F(WelcomeScreenTest, AfterTheFifthLoopsPayoutFourPostsRemain)
{
    make();
    frameAt(now);
    runUntil(4, WelcomeBeat::paid, 2.5);
    EXPECT_EQ(screen->stackedTotal(), 5);
    std::size_t alive = 0;
    // An entry may be empty once its post is gone, so the size of the list would not tell how many
    // remain.
    for (const auto& post : screen->stacked())
        alive += post ? 1 : 0;
    EXPECT_EQ(alive, 4u);
    // Removed views may only be queued for deletion. Draining first makes the count of children
    // below prove that the old post has really left the tree. Only direct children are counted, as
    // a post has views of its own inside.
    ui::test::drainAndDelete();
    EXPECT_EQ(screen->stack()->findChildren<ui::View*>(QString(), Qt::FindDirectChildrenOnly).size(), 4);
    // The newest sits in the fifth slot, which is slot 0 again, and is fully shown.
    ASSERT_TRUE(screen->stacked().back());
    EXPECT_EQ(screen->stacked().back()->alpha(), 1);
}

TEST_F(WelcomeScreenTest, WhatTheWindowShowsAfterEachFrameIsTheWholeScreenDrawnAgain)
{
    // The phone repaints only what changed on its screen; at moments across two loops,
    // at the display's pace, the window holds what drawing everything again gives (to a
    // shade: translucent layers painted in parts may round a channel by one).
    make(lightTheme(), QSize(1440, 900));
    frameAt(now);
    struct Moment {
        int loop;
        WelcomeBeat beat;
        double t;
    };
    for (const Moment& m : {Moment{0, WelcomeBeat::start, 1.2}, Moment{0, WelcomeBeat::autoEdit, 0.9},
                            Moment{0, WelcomeBeat::cut, 1.4}, Moment{0, WelcomeBeat::exportPack, 2.1},
                            Moment{0, WelcomeBeat::paid, 1.5}, Moment{1, WelcomeBeat::start, 0.6},
                            Moment{1, WelcomeBeat::cut, 2.0}}) {
        // Small steps matter here: errors in partial repainting build up over many small changes,
        // and jumping straight to a moment would redraw too much at once to show them.
        runUntil(m.loop, m.beat, m.t, 1.0 / 30);
        runtime::test::drainEvents(5);
        // Takes what is on the screen, with all the partial repaints that led up to it, while the
        // next picture is drawn afresh from the views. Both are converted to one format so that
        // the pixels compare directly.
        const QImage shown = window->windowHandle()->screen()->grabWindow(window->winId()).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        const QImage whole = ui::test::render(window.get()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), whole.size());
        // Starts out null and grows to enclose each differing pixel, so a failure names the area
        // that was not repainted instead of listing thousands of points.
        QRect differs;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!ui::test::isNear(shown.pixelColor(x, y), whole.pixelColor(x, y), 2))
                    differs |= QRect(x, y, 1, 1);
        EXPECT_TRUE(differs.isEmpty()) << m.loop << " " << int(m.beat) << " at " << m.t << ": differs in " << differs.x()
                                       << "," << differs.y() << " " << differs.width() << "x" << differs.height();
    }
}

// Follows one failed sign-in from start to finish: the tap, the wait on Apple's sheet, the
// failure, and the button ready for another try with the error in view.
TEST_F(WelcomeScreenTest, TheAppleButtonFollowsTheSignInModel)
{
    make();
    auto* button = screen->appleButton();
    EXPECT_TRUE(button->isEnabled());
    // Taps the inner Apple control, in its own coordinates; the outer button wraps it and carries
    // the enabled and loading states checked below.
    ui::test::tap(button->appleButton(), QRectF(button->appleButton()->rect()).center());
    runtime::test::drainEvents(3);
    EXPECT_EQ(apple->calls, 1);
    EXPECT_EQ(model->state().phase, SignInViewModel::Phase::authorizing);
    EXPECT_FALSE(button->isEnabled()) << "disabled while Apple's sheet is open";
    EXPECT_FALSE(button->isLoading()) << "the loading look is only for the sign-in itself";
    apple->pending->resumeThrowing(PelloraCore::AppleSignInFailure::failed());
    // Cleared once answered, because a continuation may be resumed only once and the destructor
    // resumes any that is left.
    apple->pending.reset();
    runtime::test::drainEvents(5);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(screen->errorLabel()->isHidden());
    EXPECT_EQ(screen->errorLabel()->text(), SignInViewModel::didNotGoThroughText());
    // Announced once (the real screens in the phone announce their own loading too).
    EXPECT_EQ(std::count(announced.begin(), announced.end(), SignInViewModel::didNotGoThroughText()), 1);
}

// The drawn phone shows its screens at the default text size at every size of the user's:
// the feed's words, the cut page and the export sheet draw as they do by default, so
// none outgrows the drawn screen; so do the payout banners beside it.
TEST_F(WelcomeScreenTest, ThePhonesScreensKeepTheDefaultTextSize)
{
    // Listed in script order, because each screen is run through them once and runUntil cannot go
    // back.
    const struct {
        WelcomeBeat beat;
        double t;
        const char* name;
    } moments[] = {{WelcomeBeat::cut, 1.0, "cut"}, {WelcomeBeat::exportPack, 0.8, "export"}, {WelcomeBeat::paid, 1.0, "paid"}};
    std::vector<QImage> atDefault;
    // The default size has to come first: its pictures fill atDefault, and the two larger sizes
    // are compared with them by index.
    for (const ui::ContentSizeCategory size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityLarge,
                                               ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        SCOPED_TRACE("text size " + std::to_string(int(size)));
        // The order matters: the new size is set, the old screen is destroyed, and only then is
        // the next one made. Setting the clock back to 100 as well gives each size the same frame
        // times, so the pictures can be compared pixel for pixel.
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = size; });
        window.reset();
        ui::test::drainAndDelete();
        now = 100;
        make(lightTheme(), QSize(1440, 900));
        frameAt(now);
        for (size_t i = 0; i < std::size(moments); ++i) {
            runUntil(0, moments[i].beat, moments[i].t);
            runtime::test::drainEvents(5);
            // The cut page's mascot blinks on a clock of its own: left out of the picture.
            std::vector<PelloraUI::PelloraMascotView*> mascots;
            for (QWidget* view : screen->showcase().phone()->findChildren<QWidget*>())
                if (auto* mascot = dynamic_cast<PelloraUI::PelloraMascotView*>(view))
                    mascots.push_back(mascot);
            // Made transparent rather than hidden, so nothing around them is laid out anew. They
            // are shown again after the grab, as the same screen goes on to the next moment.
            for (PelloraUI::PelloraMascotView* mascot : mascots)
                mascot->setAlpha(0);
            const QImage phone = screen->showcase().phone()->screen()->grab().toImage();
            for (PelloraUI::PelloraMascotView* mascot : mascots)
                mascot->setAlpha(1);
            if (size == ui::ContentSizeCategory::large)
                atDefault.push_back(phone);
            else
                EXPECT_TRUE(phone == atDefault[i]) << moments[i].name;
        }
        // The payout banners beside the phone hold too, their coins' marks included.
        for (const auto& banner : screen->payouts()) {
            // The banners lie outside the phone and are not in its picture, so they are checked by
            // the layout faults found in them, and those are printed one per line.
            const QStringList faults = PelloraUI::testing::kitLayoutFaults(banner.data());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// Chiefly makes pictures for people to look at; the one thing it checks by itself is that none is
// blank. Four looks at eight moments give 32 pictures.
TEST_F(WelcomeScreenTest, PicturesOfEachBeatInLightAndDarkAtTheDefaultAndLargestText)
{
    struct Look {
        std::shared_ptr<YDDesignSystem::ThemeProvider> provider;
        ui::ContentSizeCategory size;
        const char* name;
    };
    const std::vector<Look> looks{
        {PelloraUI::PelloraPalette::lightProvider(), ui::ContentSizeCategory::large, "light-default"},
        {PelloraUI::PelloraPalette::darkProvider(), ui::ContentSizeCategory::large, "dark-default"},
        {PelloraUI::PelloraPalette::lightProvider(), ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, "light-largest"},
        {PelloraUI::PelloraPalette::darkProvider(), ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, "dark-largest"},
    };
    struct Moment {
        int loop;
        WelcomeBeat beat;
        double t;
        const char* name;
    };
    // In script order across two loops, so one run of a screen passes through all of them. The
    // second loop is there for the record opening and for the stacked posts.
    const std::vector<Moment> moments{{0, WelcomeBeat::start, 1.5, "start-pick"},   {0, WelcomeBeat::autoEdit, 0.8, "auto-edit"},
                                      {0, WelcomeBeat::cut, 1.0, "cut"},             {0, WelcomeBeat::exportPack, 0.8, "export"},
                                      {0, WelcomeBeat::exportPack, 2.0, "posted"},   {0, WelcomeBeat::paid, 1.0, "paid"},
                                      {1, WelcomeBeat::start, 0.75, "start-record"}, {1, WelcomeBeat::paid, 2.6, "stacked"}};
    for (const Look& look : looks) {
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = look.size; });
        // The old screen goes before the next look is built, so each look starts from loop 0 with
        // a clock at 100.
        window.reset();
        ui::test::drainAndDelete();
        now = 100;
        make(YDDesignSystem::ComponentTheme(look.provider), QSize(1440, 900));
        frameAt(now);
        for (const Moment& m : moments) {
            runUntil(m.loop, m.beat, m.t);
            runtime::test::drainEvents(5);
            const QImage image = ui::test::render(window.get());
            EXPECT_FALSE(ui::test::isBlank(image)) << m.name << " " << look.name;
            // The name joins moment and look, as in "welcome-cut-dark-largest", so no two pictures
            // overwrite each other.
            ui::test::saveScreenshot(image, QStringLiteral("welcome-%1-%2").arg(QString::fromLatin1(m.name), QString::fromLatin1(look.name)));
        }
    }
}

} // namespace

} // namespace welcome_screen
