/*
 * Tests the reachability client with a fake monitor and the kernel route check with literal
 * tables. A fixture shares the fake's state with the test, which plays the system by queuing
 * reports on the executor that the client handed over. Those reports are handled asynchronously,
 * so a test lets the queue catch up before comparing what a recorder saw. The route cases need
 * none of this, since the function depends only on its two arguments.
 */
#include "foundation/YDDevicePlatform/NetworkReachabilityClient.h"
#include "platform/runtime/testing/EventLoop.h"

#include "platform/runtime/testing/Recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace YDDevicePlatform;
using YDPlatformInterface::NetworkReachabilityState;
using State = NetworkReachabilityState;
using Recorder = runtime::test::Recorder<State>;

namespace {

// Reports on the queue it was started on, as a path monitor does.
class FakeMonitor final : public NetworkPathMonitor {
public:
    // Lives outside the monitor because the client owns and destroys that, while the tests go on
    // to read the handler and the cancelled flag.
    struct Shared {
        std::function<void(NetworkPathStatus)> handler;
        std::shared_ptr<runtime::Executor> queue;
        bool cancelled = false;
    };

    explicit FakeMonitor(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void setPathUpdateHandler(std::function<void(NetworkPathStatus)> handler) override
    {
        shared_->handler = std::move(handler);
    }
    void start(std::shared_ptr<runtime::Executor> queue) override { shared_->queue = std::move(queue); }
    void cancel() override { shared_->cancelled = true; }

private:
    std::shared_ptr<Shared> shared_;
};

// The shared state comes first because the client's initializer passes it to the fake. Members are
// destroyed in reverse order, so it also outlasts the client.
struct Fixture {
    std::shared_ptr<FakeMonitor::Shared> monitor = std::make_shared<FakeMonitor::Shared>();
    std::unique_ptr<NetworkReachabilityClient> client =
        std::make_unique<NetworkReachabilityClient>(std::make_unique<FakeMonitor>(monitor));

    // Needs the client to have been started, since the queue and the handler are both empty until
    // then. The job carries its own copy of the handler, so a later change to the shared state
    // does not affect a report already queued.
    void report(NetworkPathStatus status)
    {
        monitor->queue->enqueue([handler = monitor->handler, status] { handler(status); });
    }
};

} // namespace

TEST(NetworkReachabilityClient, BeforeStartItIsUnknownAndSaysSoOnce)
{
    Fixture f;
    Recorder recorder;
    auto token = recorder.attach(f.client->statePublisher());
    runtime::test::drainEvents();
    EXPECT_EQ(f.client->state(), State::unknown);
    EXPECT_EQ(recorder.snapshot(), std::vector<State>{State::unknown});
}

TEST(NetworkReachabilityClient, StartsOnItsSerialQueueAndPublishesEachChangeOnce)
{
    // Each published list begins with unknown, the value the recorder receives on subscribing,
    // followed by one entry per change. Two satisfied reports therefore give unknown and online,
    // not online twice.
    const struct {
        const char* name;
        std::vector<NetworkPathStatus> reports;
        std::vector<State> published;
    } cases[] = {
        {"needs a connection first", {NetworkPathStatus::requiresConnection}, {State::unknown, State::offline}},
        {"satisfied twice", {NetworkPathStatus::satisfied, NetworkPathStatus::satisfied},
         {State::unknown, State::online}},
        {"back and forth",
         {NetworkPathStatus::satisfied, NetworkPathStatus::unsatisfied, NetworkPathStatus::satisfied},
         {State::unknown, State::online, State::offline, State::online}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case, so that every one begins at unknown and no earlier report
        // leaks into its list.
        Fixture f;
        f.client->start();
        auto queue = std::dynamic_pointer_cast<runtime::SerialExecutor>(f.monitor->queue);
        ASSERT_TRUE(queue);
        EXPECT_EQ(queue->label(), "com.yarrowdune.networkReachability");

        Recorder recorder;
        // Subscribed before the first report is queued; any later and the leading unknown could be
        // missed.
        auto token = recorder.attach(f.client->statePublisher());
        for (auto status : c.reports)
            f.report(status);
        // The queue runs in order: once this job has run, every report has been handled.
        std::atomic<bool> handled = false;
        // The flag is atomic because the queue sets it while the test polls. The job refers to a
        // local variable, so the wait must come before the end of this iteration.
        queue->enqueue([&] { handled = true; });
        runtime::test::runUntil([&] { return handled.load(); });
        EXPECT_EQ(recorder.snapshot(), c.published);
        EXPECT_EQ(f.client->state(), c.published.back());

        // A new subscriber gets the latest state only, without the history: after "back and forth"
        // it sees a single online.
        Recorder late;
        auto lateToken = late.attach(f.client->statePublisher());
        EXPECT_EQ(late.snapshot(), std::vector<State>{c.published.back()}) << "the current state, at once";
    }
}

TEST(NetworkReachabilityClient, ReleasingTheClientCancelsItsMonitorAndSilencesLateReports)
{
    Fixture f;
    f.client->start();
    Recorder recorder;
    auto publisher = f.client->statePublisher();
    auto token = recorder.attach(publisher);
    // This copy stands for a report that is already under way when the client goes away, which
    // cancelling the fake does not hold back.
    auto handler = f.monitor->handler;

    f.client.reset();
    EXPECT_TRUE(f.monitor->cancelled);
    // Called directly, so its effect can be checked at once. The handler's weak pointer must find
    // no subject although a publisher and a subscription are still held; if either kept the
    // subject alive, online would be recorded here.
    handler(NetworkPathStatus::satisfied);
    EXPECT_EQ(recorder.snapshot(), std::vector<State>{State::unknown});
}

TEST(KernelRoutes, OnlyAnUpDefaultRouteOffLoopbackCounts)
{
    const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // A default route in the IPv6 table has an all-zero destination with prefix length 00. The
    // flags are the last number before the interface name, here 00000003, up and through a
    // gateway.
    const QByteArray v6Default = QByteArray(32, '0') + " 00 " + QByteArray(32, '0') + " 00 fe800000000000000000000000000001 "
                                 "00000400 00000001 00000000 00000003 wlan0\n";
    // Also matches every destination, but its flags carry the reject bit and not the up bit, and
    // it sits on lo.
    const QByteArray v6Reject = QByteArray(32, '0') + " 00 " + QByteArray(32, '0') + " 00 " + QByteArray(32, '0')
                                + " ffffffff 00000001 00000000 00200200 lo\n";
    // The IPv4 rows differ from the accepted one in what each case is about. Flags 0003 become
    // 0002 when the up bit is cleared, the local network has a non-zero destination and mask, and
    // the loopback row is up and default but on lo. The IPv6 cases pass a bare IPv4 header, so
    // their answer can come only from the second table.
    const struct {
        const char* name;
        QByteArray ipv4;
        QByteArray ipv6;
        bool expected;
    } cases[] = {
        {"no tables", "", "", false},
        {"ipv4 default route", header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", "", true},
        {"ipv4 local network only", header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n", "",
         false},
        {"ipv4 default route that is down", header + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
         "", false},
        {"ipv4 default route on loopback", header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "",
         false},
        {"ipv6 default route", header, v6Default, true},
        {"ipv6 reject route on loopback", header, v6Reject, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasDefaultRoute(c.ipv4, c.ipv6), c.expected);
    }
}

