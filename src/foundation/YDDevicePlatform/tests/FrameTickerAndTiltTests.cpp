/*
 * Checks the frame ticker against a manual clock and the tilt client against a fake motion
 * manager, so no test waits for real time or needs a sensor. A tick takes two steps: advancing the
 * clock queues it for the main thread, and draining the events runs its callback. The ticker tests
 * use the gap between the two to stop a tick already on its way. The tilt tests keep the fake's
 * state in their own hands and feed readings straight into the handler that the client installed.
 */
#include "foundation/YDDevicePlatform/DisplayLinkFrameTicker.h"
#include "foundation/YDDevicePlatform/MotionTiltClient.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/Recorder.h"

#include <gtest/gtest.h>

using namespace YDDevicePlatform;
using YDPlatformInterface::TiltReading;
using namespace std::chrono_literals;

namespace {

// Clock and origin are declared before the ticker because its initializer uses them. The date
// function and the recording callbacks capture this, so the fixture must stay where it was built
// while the ticker can still run.
struct TickerFixture {
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    const QDateTime origin = QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    std::shared_ptr<DisplayLinkFrameTicker> ticker = DisplayLinkFrameTicker::create(
        {30, 60, 50}, clock, [this] { return origin.addMSecs(clock->now() / 1ms); });
    std::vector<std::string> ticks;

    // A running ticker keeps itself alive until stopped, as its owner must know.
    ~TickerFixture()
    {
        // The pointer is empty when a test has released the ticker itself; that test must then do
        // the stopping.
        if (ticker)
            ticker->stop();
    }

    std::function<void(const QDateTime&)> recording(std::string name)
    {
        // Each entry is the name and the milliseconds since origin, so a tick dated 20 ms after it
        // reads "A@20".
        return [this, name](const QDateTime& date) { ticks.push_back(name + "@" + std::to_string(origin.msecsTo(date))); };
    }
    void advance(std::chrono::milliseconds by)
    {
        // The clock moves the whole way before any event is drained, so callbacks run by the drain
        // see the date at the end of the step.
        clock->advance(by);
        runtime::test::drainEvents();
    }
};

} // namespace

TEST(DisplayLinkFrameTicker, TicksAtThePreferredRateWithTheDateOfEachTick)
{
    TickerFixture f;
    f.ticker->stop(); // never started: nothing happens
    f.ticker->start(f.recording("A"));
    // One millisecond short of the 20 ms period. A tick that came early would be recorded as
    // "A@19" and break the comparison below.
    f.advance(19ms);
    f.advance(1ms);
    f.advance(20ms);
    EXPECT_EQ(f.ticks, (std::vector<std::string>{"A@20", "A@40"})) << "every 20 ms at 50 frames a second";
    // 100 ms holds five periods of 20 ms, which takes the count from two to seven. The clock
    // already stands at 140 when the last is handled.
    f.advance(100ms);
    EXPECT_EQ(f.ticks.size(), 7u);
    EXPECT_EQ(f.ticks.back(), "A@140") << "the date when the tick was handled, not when it was due";
}

TEST(DisplayLinkFrameTicker, StartingAgainReplacesTheLinkAndItsCallback)
{
    TickerFixture f;
    f.ticker->start(f.recording("A"));
    f.ticker->start(f.recording("B"));
    EXPECT_EQ(f.clock->pendingCount(), 1u) << "one link";
    f.advance(20ms);
    EXPECT_EQ(f.ticks, std::vector<std::string>{"B@20"});
}

TEST(DisplayLinkFrameTicker, AQueuedTickAfterStopCallsNothing)
{
    TickerFixture f;
    f.ticker->start(f.recording("A"));
    // Advances the clock directly, not through the fixture, so the tick remains queued while
    // stop() runs.
    f.clock->advance(20ms); // the tick is queued for the main thread
    f.ticker->stop();
    f.ticker->stop();
    runtime::test::drainEvents();
    EXPECT_TRUE(f.ticks.empty());
    EXPECT_EQ(f.clock->pendingCount(), 0u);
}

TEST(DisplayLinkFrameTicker, ARunningTickerLivesOnUntilStopped)
{
    TickerFixture f;
    std::weak_ptr<DisplayLinkFrameTicker> weak = f.ticker;
    f.ticker->start(f.recording("A"));
    // Drops the test's only owning reference; from here the weak pointer shows whether the running
    // ticker holds itself.
    f.ticker.reset();
    f.advance(20ms);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(f.ticks.size(), 1u);
    // The temporary from lock() lasts until the end of this statement. Once it is gone no owner
    // may remain, so the weak pointer has to be expired on the next line.
    weak.lock()->stop();
    EXPECT_TRUE(weak.expired());
}

namespace {

class FakeMotionManager final : public MotionManager {
public:
    // Held jointly by the test and the fake, because the client owns the manager and the test
    // still reads these values after destroying the client.
    struct State {
        bool available = true;
        bool active = false;
        double interval = 0;
        int starts = 0;
        std::function<void(const std::optional<Attitude>&)> handler;
    };
    explicit FakeMotionManager(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool isDeviceMotionAvailable() const override { return state_->available; }
    bool isDeviceMotionActive() const override { return state_->active; }
    void setDeviceMotionUpdateInterval(double seconds) override { state_->interval = seconds; }
    void startDeviceMotionUpdates(MotionReferenceFrame frame,
                                  std::function<void(const std::optional<Attitude>&)> handler) override
    {
        EXPECT_EQ(static_cast<int>(frame), 1);
        ++state_->starts;
        state_->active = true;
        state_->handler = std::move(handler);
    }
    void stopDeviceMotionUpdates() override
    {
        state_->active = false;
        // Dropping the handler releases whatever it captured, and a test that reported after a
        // stop would call an empty function.
        state_->handler = nullptr;
    }

private:
    std::shared_ptr<State> state_;
};

} // namespace

TEST(MotionTiltClient, PublishesReadingsOnlyWhileStartedAndOnlyToLaterSubscribers)
{
    auto state = std::make_shared<FakeMotionManager::State>();
    auto client = std::make_unique<MotionTiltClient>(std::make_unique<FakeMotionManager>(state));
    runtime::test::Recorder<TiltReading> early;
    auto a = early.attach(client->tiltPublisher());
    client->start();
    // A second start while updates are active must not reach the manager again, hence the single
    // start counted below.
    client->start();
    EXPECT_EQ(state->starts, 1);
    EXPECT_DOUBLE_EQ(state->interval, 1.0 / 30.0);

    state->handler(Attitude{0.5, -2.0});
    // A report without an attitude publishes nothing: the early recorder ends with two values from
    // three reports.
    state->handler(std::nullopt);
    runtime::test::Recorder<TiltReading> late;
    // Subscribes after the first reading and must not be given it, so the tilt stream, unlike the
    // reachability one, does not replay its latest value.
    auto b = late.attach(client->tiltPublisher());
    state->handler(Attitude{4.0, 0.1});
    EXPECT_EQ(early.values, (std::vector<TiltReading>{{0.5, -2.0}, {4.0, 0.1}})) << "as reported, unclamped";
    EXPECT_EQ(late.values, (std::vector<TiltReading>{{4.0, 0.1}}));

    client->stop();
    EXPECT_FALSE(state->active);
    // Started again so that the updates are active when the client goes; otherwise the last check
    // would hold because of the earlier stop.
    client->start();
    client.reset();
    EXPECT_FALSE(state->active) << "releasing the client stops the updates";
}

TEST(MotionTiltClient, WithoutASensorNothingStarts)
{
    MotionTiltClient client;
    runtime::test::Recorder<TiltReading> readings;
    auto token = readings.attach(client.tiltPublisher());
    client.start();
    EXPECT_FALSE(client.isAvailable());
    EXPECT_TRUE(readings.values.empty());
}
