// Asking from asynchronous code: where the question is presented, and that the caller
// gets exactly one answer whichever of answer, cancellation and release comes first.
#include "Pellora/basics/RouterActions.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace ui::test;

namespace {

// A question that keeps its answer callback for as long as it lives, as a real one does.
class Dialog : public ui::ViewController {
public:
    std::function<void(int)> answer;
};

// A screen whose dismissal runs until the test ends it.
class SlowToLeave : public ui::ViewController, public ui::TransitioningDelegate, public ui::AnimatedTransitioning {
public:
    SlowToLeave()
    {
        setModalPresentationStyle(ui::ModalPresentationStyle::custom);
        setTransitioningDelegate(this);
    }
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForDismissed(ui::ViewController*) override
    {
        return std::shared_ptr<ui::AnimatedTransitioning>(this, [](auto*) {});
    }
    double transitionDuration(ui::TransitionContext*) const override { return 0.3; }
    void animateTransition(ui::TransitionContext* context) override { running = context; }
    ui::TransitionContext* running = nullptr;
};

class AskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setRootViewController(root);
        showWindow(&window, QSize(600, 400));
    }

    // Starts asking from `from`; the built controller and its answer callback are kept.
    runtime::TaskHandle<int> start(ui::ViewController* from, int otherwise = -1)
    {
        return runtime::spawnOnMain([this, from, otherwise]() -> runtime::Task<int> {
            co_return co_await Pellora::ask<int>(from, otherwise, [this](std::function<void(int)> answer) {
                auto* dialog = new Dialog();
                dialog->answer = std::move(answer);
                built = dialog;
                return dialog;
            });
        });
    }

    int await(runtime::TaskHandle<int>& handle)
    {
        EXPECT_TRUE(runUntil([&] { return handle.isFinished(); }));
        drainEvents();
        return handle.isFinished() ? handle.get() : -99;
    }

    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    QPointer<Dialog> built;
};

} // namespace

TEST_F(AskTest, AnswersTheFallbackAtOnceWithNothingToPresentFrom)
{
    auto absent = start(nullptr, 7);
    EXPECT_EQ(await(absent), 7);

    ui::ViewController loose; // never shown in a window
    loose.view();
    auto offscreen = start(&loose, 8);
    EXPECT_EQ(await(offscreen), 8);
    EXPECT_EQ(built, nullptr);
    EXPECT_EQ(loose.presentedViewController(), nullptr);
}

TEST_F(AskTest, PresentsOnTopOfWhatIsShownAndTheFirstAnswerWins)
{
    auto* alert = new ui::ViewController();
    root->present(alert, false);
    drainEvents();

    auto handle = start(root);
    ASSERT_TRUE(runUntil([&] { return built != nullptr; }));
    EXPECT_EQ(alert->presentedViewController(), built.data());
    built->answer(3);
    built->answer(4);
    EXPECT_EQ(await(handle), 3);
}

TEST_F(AskTest, PresentsNothingWhileTheTopScreenIsBeingDismissed)
{
    QPointer<SlowToLeave> alert = new SlowToLeave();
    root->present(alert, false);
    drainEvents();
    root->dismiss(true);
    ASSERT_TRUE(alert->isBeingDismissed());

    auto handle = start(root, 5);
    EXPECT_EQ(await(handle), 5);
    EXPECT_EQ(built, nullptr);
    if (alert && alert->running)
        alert->running->completeTransition(true);
    drainAndDelete();
}

TEST_F(AskTest, CancellingAnswersTheFallbackAndDismissesTheDialog)
{
    auto handle = start(root, 9);
    ASSERT_TRUE(runUntil([&] { return built != nullptr; }));
    handle.cancel();
    EXPECT_EQ(await(handle), 9);
    ASSERT_TRUE(runUntil([&] { return root->presentedViewController() == nullptr; }));
    // A tap on the dialog afterwards changes nothing (and does not throw).
    if (built)
        built->answer(1);
}

TEST_F(AskTest, ADialogClosedWithoutAnAnswerGivesTheFallbackOnceReleased)
{
    auto handle = start(root, 11);
    ASSERT_TRUE(runUntil([&] { return built != nullptr; }));
    root->dismiss(false);
    drainAndDelete();
    EXPECT_EQ(await(handle), 11);
}
