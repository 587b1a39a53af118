/*
 * Checks the appearance counter up to its limit and the link between a view model and its
 * analytics agent. HomeViewModel supplies only a name and an agent, and RecordingAgent keeps what
 * reaches it, so the test can tell the silent defaults from the explicit tracking calls.
 */
#include "foundation/YDLifecycle/YDLifecycle.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <limits>

using namespace YDLifecycle;
using YDAnalyticsInterface::AnalyticsAgent;
using YDAnalyticsInterface::AnalyticsEventPayload;

namespace {

// Does not override trackScreenAppeared(), so an appearance is seen here only as the payload that
// arrives at track().
class RecordingAgent final : public AnalyticsAgent {
public:
    void track(const AnalyticsEventPayload& payload) override { names.push_back(payload.name); }
    void trackScreenDisappeared(const void* instance) override { disappeared.push_back(instance); }
    std::vector<QString> names;
    // Kept for comparing identity only; the addresses are never dereferenced.
    std::vector<const void*> disappeared;
};

// Leaves stableTask(), onAppear() and onDisappear() at their defaults, which is what the test
// below relies on.
class HomeViewModel final : public ScreenViewModelLifecycle {
public:
    explicit HomeViewModel(std::shared_ptr<RecordingAgent> agent) : agent_(std::move(agent)) {}
    QString screenName() const override { return "home"; }
    std::shared_ptr<AnalyticsAgent> analytics() const override { return agent_; }

private:
    std::shared_ptr<RecordingAgent> agent_;
};

} // namespace

TEST(ViewAppearanceLifecycle, CountsAppearancesAndRefusesToWrap)
{
    auto lifecycle = ViewAppearanceLifecycle::initial();
    EXPECT_TRUE(lifecycle.isInitial());
    lifecycle.viewAppeared();
    EXPECT_EQ(lifecycle, ViewAppearanceLifecycle::viewAppeared(1));
    EXPECT_FALSE(lifecycle.isInitial());
    lifecycle.viewAppeared();
    EXPECT_EQ(lifecycle, ViewAppearanceLifecycle::viewAppeared(2));
    // Both sides have a count of 0; they differ because equality also compares the kind.
    EXPECT_NE(ViewAppearanceLifecycle::initial(), ViewAppearanceLifecycle::viewAppeared(0));

    auto full = ViewAppearanceLifecycle::viewAppeared(std::numeric_limits<qint64>::max());
    EXPECT_THROW(full.viewAppeared(), std::overflow_error);
    // The overflow check precedes the increment, so the failed call must leave the count at its
    // maximum.
    EXPECT_EQ(full.count(), std::numeric_limits<qint64>::max());
}

TEST(ScreenViewModelLifecycle, TracksItsScreenThroughItsAgentAndDefaultsDoNothing)
{
    auto agent = std::make_shared<RecordingAgent>();
    HomeViewModel model(agent);
    model.onAppear();
    model.onDisappear();
    runtime::test::runTask([&]() { return model.stableTask(); });
    // Running the default hooks must not track anything; appearances are reported only by the
    // explicit calls that follow.
    EXPECT_TRUE(agent->names.empty());

    model.trackScreenAppeared();
    model.trackScreenDisappeared();
    EXPECT_EQ(agent->names, std::vector<QString>{"home_appeared"});
    // The agent receives `this` from a base class member function. Converting &model straight to
    // const void* could give a different address than the base part, so the cast goes through the
    // base first.
    EXPECT_EQ(agent->disappeared, std::vector<const void*>{static_cast<const ScreenViewModelLifecycle*>(&model)});
}
