/*
 * Checks how the loading view, work pill, toast and suggestion card behave over time: their texts,
 * their visibility, their taps and their animations. Time and motion are under the tests' control:
 * a ManualClock moves only when advanced, and ui's shared animator either records what was started
 * or, as SteppedAnimator, is moved by hand. Taps are simulated by sending a button's primary
 * action directly. The animator and the system settings are shared by the whole process, so a test
 * that swaps or reads them depends on what ran before it.
 */
#include "EditorFixture.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace YDVideoEditor {
namespace {

using test::standardTheme;
using test::testAccent;
using namespace std::chrono_literals;

TEST(EditorLoadingViewTest, PercentagesRoundHalvesUpAndClamp)
{
    EditorLoadingView view(standardTheme());
    view.setUp();
    EXPECT_EQ(view.alpha(), 0);
    struct Case {
        double fraction;
        const char* detail;
    };
    // 0.125 is exactly 12.5 percent and must give 13, where rounding halves to even would give 12;
    // likewise 0.005 is 0.5 percent and gives 1, not 0. 0.124 is 12.4 and goes down. 1.7 and -0.2
    // lie outside the range and clamp to 100 and 0.
    for (const Case& c : {Case{0.125, "13%"}, Case{1.7, "100%"}, Case{-0.2, "0%"}, Case{0.124, "12%"}, Case{0.005, "1%"},
                          Case{1, "100%"}}) {
        view.showProgress(QStringLiteral("Preparing footage"), c.fraction);
        EXPECT_EQ(view.detailLabel()->text(), QString::fromLatin1(c.detail)) << c.fraction;
    }
    view.showProgress(QStringLiteral("Preparing footage"), 0.125);
    // The spoken label joins title and rounded percentage and spells out "percent", while the bar
    // below keeps the unrounded 0.125.
    EXPECT_EQ(view.card()->accessibilityLabel(), QStringLiteral("Preparing footage, 13 percent"));
    EXPECT_DOUBLE_EQ(view.progressView()->progress(), 0.125);
    EXPECT_TRUE(view.accessibilityViewIsModal());
}

// Animations the test moves by hand: every step run so far goes to the curve value given.
class SteppedAnimator : public ui::Animator {
public:
    // Ignores the target, key, duration and completion handler and keeps just the step, so nothing
    // moves until moveTo is called and no completion is ever reported.
    void run(QObject*, const QByteArray&, const ui::Animation&, std::function<void(double)> step,
             std::function<void(bool)>) override
    {
        steps.push_back(std::move(step));
    }
    // Stopping forgets nothing: a step stays in the list, and a later moveTo still drives it.
    void stop(QObject*, const QByteArray&) override {}
    bool isRunning(QObject*, const QByteArray&) const override { return false; }
    void moveTo(double value)
    {
        // Runs in the order the animations were started, so when two set the same value the later
        // one wins. Empty steps are skipped because calling an empty std::function throws.
        for (const auto& step : steps)
            if (step)
                step(value);
    }
    std::vector<std::function<void(double)>> steps;
};

// The share of the bar's middle row drawn in the accent.
double filledShare(EditorProgressBar* bar)
{
    const QImage image = ui::test::render(bar);
    const int row = image.height() / 2;
    int filled = 0;
    // A pixel counts when it is within 24 of the accent, which tolerates slight colour differences
    // but not the bar's unfilled part.
    for (int x = 0; x < image.width(); ++x)
        filled += ui::test::isNear(image.pixelColor(x, row), testAccent().qColor(), 24) ? 1 : 0;
    // 300 accent pixels in a row of 600 give 0.5. The cast comes before the division, since
    // whole-number division would give 0 for any part-filled bar, and an image without width gives
    // 0 instead of dividing by zero.
    return image.width() > 0 ? double(filled) / image.width() : 0;
}

// The load reports its last fraction while the bar is still filling (and the main thread
// may stay busy then): what the card reads must be what its bar shows.
TEST(EditorLoadingViewTest, ThePercentageReadsWhatTheFillingBarShows)
{
    EditorLoadingView view(standardTheme());
    view.setUp();
    view.resize(600, 400);
    view.setAlpha(1); // as the editor shows it
    // Shown and laid out before the animator is swapped, so the bar has its size and starts from
    // 0, and the stepped animator receives just the run from 0 to 1.
    view.showProgress(QStringLiteral("Preparing footage"), 0);
    view.layoutIfNeeded();
    auto stepped = std::make_shared<SteppedAnimator>();
    ui::setAnimator(stepped);
    view.showProgress(QStringLiteral("Preparing footage"), 1);
    // Halfway along a run from 0 to 1 the bar stands at 0.5, although the load has already
    // reported 1.
    stepped->moveTo(0.5);
    const double half = filledShare(view.progressView());
    // Puts the shared animator back before the first check. The deleter does nothing because
    // recordingAnimator() hands out a reference to an object this pointer does not own. The local
    // `stepped` keeps the captured steps alive, so they can still be moved below.
    ui::setAnimator(std::shared_ptr<ui::Animator>(&ui::test::recordingAnimator(), [](ui::Animator*) {}));
    // The 0.05 leaves room for blended pixels at the edges of the fill.
    EXPECT_NEAR(half, 0.5, 0.05);
    EXPECT_EQ(view.detailLabel()->text(), QStringLiteral("50%"));
    // The screen reader hears where the load is.
    EXPECT_EQ(view.card()->accessibilityLabel(), QStringLiteral("Preparing footage, 100 percent"));
    stepped->moveTo(1);
    EXPECT_NEAR(filledShare(view.progressView()), 1, 0.05);
    EXPECT_EQ(view.detailLabel()->text(), QStringLiteral("100%"));
}

TEST(EditorLoadingViewTest, AFailureAfterProgressOffersTryAgainAndClose)
{
    EditorLoadingView view(standardTheme());
    view.setUp();
    int retries = 0, closes = 0;
    view.showProgress(QStringLiteral("Preparing footage"), 0.5);
    EXPECT_TRUE(view.spinner()->isAnimating());
    EXPECT_TRUE(view.retryButton()->isHidden());
    EXPECT_EQ(view.closeButton()->configuration().title, QStringLiteral("Cancel"));
    // Unset callbacks do nothing.
    view.closeButton()->sendActions(ui::ControlEvent::primaryActionTriggered);

    // Set after setUp and after a first tap, so the buttons have to look up the callbacks when
    // tapped; copies taken during setUp would be empty.
    view.onRetry = [&] { ++retries; };
    view.onClose = [&] { ++closes; };
    view.showFailure(QStringLiteral("The file is missing."));
    EXPECT_FALSE(view.spinner()->isAnimating());
    EXPECT_TRUE(view.spinner()->isHidden());
    EXPECT_TRUE(view.progressView()->isHidden());
    EXPECT_FALSE(view.icon()->isHidden());
    EXPECT_FALSE(view.icon()->image().isNull());
    EXPECT_FALSE(view.retryButton()->isHidden());
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Couldn't load the footage"));
    // The caller's message goes into the detail line, while the title is the view's own fixed
    // text.
    EXPECT_EQ(view.detailLabel()->text(), QStringLiteral("The file is missing."));
    EXPECT_EQ(view.closeButton()->configuration().title, QStringLiteral("Close editor"));
    view.retryButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    view.closeButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(retries, 1);
    // Still one: the tap sent before onClose was set must not be delivered late.
    EXPECT_EQ(closes, 1);
}

TEST(EditorStatusViewsTest, AHandlerMayDeleteItsViewDuringATap)
{
    for (bool retry : {true, false}) {
        // Made with new because the handler deletes it; a view on the stack would be destroyed a
        // second time at the end of the scope.
        auto* view = new EditorLoadingView(standardTheme());
        view->setUp();
        view->showFailure(QStringLiteral("The file is missing."));
        int calls = 0;
        (retry ? view->onRetry : view->onClose) = [&] {
            // Counts before deleting, since the lambda is stored in the view's own callback and
            // its captures may go with the view.
            ++calls;
            delete view;
        };
        EditorButton* button = retry ? view->retryButton() : view->closeButton();
        // The result is false because the button no longer exists once its handler has run. From
        // here on neither view nor button may be touched, so the check below reads just the local
        // counter.
        EXPECT_FALSE(button->sendActions(ui::ControlEvent::primaryActionTriggered));
        EXPECT_EQ(calls, 1) << retry;
    }
    // The same rule for the card's two buttons, where the handler deletes the card and its buttons
    // along with it.
    for (bool accept : {true, false}) {
        auto* card = new EditorSuggestionCard(standardTheme());
        card->configure(QStringLiteral("Remove the background?"), QStringLiteral("Keeps you, drops the room."),
                        QStringLiteral("Not now"), QStringLiteral("Remove"), QStringLiteral("editor_cutout"));
        int calls = 0;
        (accept ? card->onAccept : card->onDismiss) = [&] {
            ++calls;
            delete card;
        };
        EditorButton* button = accept ? card->acceptButton() : card->dismissButton();
        EXPECT_FALSE(button->sendActions(ui::ControlEvent::primaryActionTriggered));
        EXPECT_EQ(calls, 1) << accept;
    }
}

TEST(EditorWorkPillTest, ActivityKindsAndANarrowLabel)
{
    EditorWorkPill pill(standardTheme());
    pill.setUp();
    pill.startActivity(true);
    // Starting the same kind again must leave the pulse running; the other kind, below, takes its
    // place.
    pill.startActivity(true);
    EXPECT_EQ(pill.runningActivity(), QByteArray("editor.workPill.pulse"));
    pill.startActivity(false);
    EXPECT_EQ(pill.runningActivity(), QByteArray("editor.workPill.spin"));
    EXPECT_EQ(pill.objectName(), QStringLiteral("editor.hostWork"));
    // The label gets what is left after 41 points for the rest of the pill: 100 leaves 59, 41
    // leaves 0, and 30 would leave -11 but is held at 0.
    for (auto [width, label] : {std::pair{41.0, 0.0}, std::pair{30.0, 0.0}, std::pair{100.0, 59.0}}) {
        ui::setFrame(&pill, QRectF(0, 0, width, 30));
        EXPECT_DOUBLE_EQ(pill.labelFrame().width(), label) << width;
    }
}

TEST(EditorToastViewTest, TheFadeBeginsTwoPointSixSecondsAfterTheLatestShow)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    EditorToastView toast(standardTheme(), nullptr, clock);
    toast.setUp();
    toast.setVisible(true);
    QStringList announced;
    auto token = ui::accessibilityAnnouncements().sink([&](const QString& text) { announced << text; });
    toast.show(QStringLiteral("First"), {});
    EXPECT_EQ(toast.alpha(), 1);
    clock->advance(2s);
    // Comes at 2 s and restarts the wait, so the fade is now due at 4.6 s and not at 2.6 s.
    toast.show(QStringLiteral("Second"), {});
    EXPECT_EQ(toast.label()->text(), QStringLiteral("Second"));
    // 2.6 s after the first show: still up.
    clock->advance(600ms);
    EXPECT_EQ(toast.alpha(), 1);
    // Brings the clock to 4.599 s, one millisecond before the fade.
    clock->advance(1999ms);
    EXPECT_EQ(toast.alpha(), 1);
    EXPECT_TRUE(toast.hidePending());
    clock->advance(1ms);
    EXPECT_EQ(toast.alpha(), 0);
    EXPECT_FALSE(toast.hidePending());
    // Fading out changes the alpha and leaves the widget itself shown, so isHidden() does not tell
    // whether a toast can be seen.
    EXPECT_FALSE(toast.isHidden());
    EXPECT_EQ(announced, (QStringList{"First", "Second"}));
}

TEST(EditorToastViewTest, ReduceMotionFadesWithoutMoving)
{
    // Set before the toast is shown, so that both its appearance and its fade run with reduced
    // motion.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    auto clock = std::make_shared<runtime::ManualClock>();
    EditorToastView toast(standardTheme(), nullptr, clock);
    toast.setUp();
    // Drops earlier records, so the two counted below are this toast's: one for showing and one
    // for fading.
    ui::test::recordingAnimator().records.clear();
    toast.show(QStringLiteral("Saved"), {});
    clock->advance(2600ms);
    const auto& records = ui::test::recordingAnimator().records;
    // An ASSERT, because the lines below index into the records and must not run when there are
    // fewer.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_DOUBLE_EQ(records[0].animation.duration, 0.15);
    EXPECT_DOUBLE_EQ(records[1].animation.duration, 0.15);
    EXPECT_EQ(toast.translation(), 0);
}

TEST(EditorSuggestionCardTest, TheSubjectShowsKeepsAndHidesTheCard)
{
    EditorSuggestionCard card(standardTheme());
    card.configure(QStringLiteral("Remove the background?"), QStringLiteral("Keeps you, drops the room."), std::nullopt,
                   QStringLiteral("Remove"), QStringLiteral("editor_cutout"));
    EXPECT_TRUE(card.isHidden());
    EXPECT_TRUE(card.dismissButton()->isHidden());
    // The configured name is a prefix, and the button adds "_accept" to it.
    EXPECT_EQ(card.acceptButton()->objectName(), QStringLiteral("editor_cutout_accept"));
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
    card.setSubject(first);
    // Setting the same subject again must not replay the entrance, so one "editor.card" record is
    // expected. A different subject, below, keeps the card up without a replay too.
    card.setSubject(first);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("editor.card").size(), 1u);
    card.setSubject(second);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("editor.card").size(), 1u);
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(card.alpha(), 1);
    ui::test::recordingAnimator().records.clear();
    // Clearing the subject hides the card at once: the alpha drops to 0 and no animation is
    // recorded.
    card.setSubject(std::nullopt);
    EXPECT_TRUE(card.isHidden());
    EXPECT_EQ(card.alpha(), 0);
    EXPECT_TRUE(ui::test::recordingAnimator().records.empty());
    int accepts = 0;
    card.onAccept = [&] { ++accepts; };
    // sendActions reaches the handler even though the card is hidden, so visibility does not guard
    // the callback.
    card.acceptButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(accepts, 1);
}

TEST(EditorSuggestionCardTest, WithoutADismissTitleOnlyAcceptShowsAtTheTrailingEnd)
{
    EditorSuggestionCard card(standardTheme());
    card.configure(QStringLiteral("Title"), QStringLiteral("Detail"), std::nullopt, QStringLiteral("Accept"),
                   QStringLiteral("card"));
    ui::setFrame(&card, QRectF(0, 0, 320, card.sizeThatFits({320, 1e6}).height()));
    card.layoutIfNeeded();
    EXPECT_TRUE(card.dismissButton()->isHidden());
    // With a width of 320 and a margin of 12, the right edge belongs at 308, the place it takes
    // when no dismiss button is shown.
    EXPECT_DOUBLE_EQ(ui::frame(card.acceptButton()).right(), 320 - 12);
}

} // namespace
} // namespace YDVideoEditor
