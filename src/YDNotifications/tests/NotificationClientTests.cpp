/*
 * Runs NotificationClient against a scripted system, and BackgroundNotificationCompletion against
 * a clock moved by hand. The fake system writes a word to one log for its status, question and
 * registration calls, and the tests compare that log whole, so an extra, missing or misplaced call
 * fails them. A permission question stays suspended as a stored continuation: a test starts a
 * request, runs the event loop until the continuation is there, resumes it, and then waits for the
 * request's result.
 */
#include "YDNotifications/NotificationClient.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace YDNotifications;
using Status = NotificationAuthorizationStatus;
using Result = NotificationAuthorizationResult;
using namespace std::chrono_literals;

namespace {

// A type of its own, so the test can tell that the very error given to the question comes out of
// the request.
class PermissionError : public std::runtime_error {
public:
    PermissionError() : std::runtime_error("the question failed") {}
};

// Records every call; the question waits until the test answers it.
class FakeSystem final : public NotificationSystemProtocol {
public:
    bool active = true;
    Status status = Status::notDetermined;
    std::vector<std::string> calls;
    // Empty until requestPermission has run, so a test must wait for it before resuming. It is not
    // cleared after the answer, so has_value() cannot tell a second question from the first.
    std::optional<runtime::Continuation<bool>> question;

    bool isApplicationActive() const override { return active; }
    runtime::Task<Status> authorizationStatus() override
    {
        calls.push_back("status");
        co_return status;
    }
    runtime::Task<bool> requestPermission() override
    {
        calls.push_back("ask");
        // The value the test resumes with becomes the answer; resumeThrowing makes the error come
        // out of this co_await instead.
        co_return co_await runtime::withContinuation<bool>([this](runtime::Continuation<bool> c) { question = c; });
    }
    void registerForRemoteNotifications() override { calls.push_back("register"); }
};

struct ClientFixture {
    std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
    std::function<APNsEnvironment()> environment = [] { return APNsEnvironment::sandbox; };
    // The client gets a lambda that looks up `environment` at the time of the call, so a test can
    // swap the function after the client is made. The lambda holds `this`, so the fixture must
    // stay where it was built.
    std::shared_ptr<NotificationClient> client =
        NotificationClient::create(system, [this] { return environment(); });

    runtime::TaskHandle<Result> request()
    {
        // Returns a handle instead of waiting, which lets a test answer the question or start a
        // second request while this one is suspended. The lambda keeps its own shared pointer to
        // the client.
        return runtime::spawnOnMain([client = client] { return client->requestAuthorization(); });
    }
};

} // namespace

TEST(NotificationClient, MapsTheSystemStatesWithoutAskingWhenTheAnswerIsKnown)
{
    // An undetermined status gives deferred here because the application is inactive; the next
    // test has the same status while active and gets the question. The cast value must also end as
    // deferred, without a question.
    const struct {
        Status status;
        bool active;
        Result expected;
    } cases[] = {
        {Status::authorized, true, Result::authorized},  {Status::provisional, true, Result::authorized},
        {Status::ephemeral, true, Result::authorized},   {Status::denied, true, Result::denied},
        {Status::notDetermined, false, Result::deferred}, {static_cast<Status>(7), true, Result::deferred},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        ClientFixture f;
        f.system->status = c.status;
        f.system->active = c.active;
        EXPECT_EQ(runtime::test::runUntilDone(f.request()), c.expected);
        EXPECT_EQ(f.system->calls, std::vector<std::string>{"status"}) << "no question, no registration";
    }
}

TEST(NotificationClient, AsksWhileActiveAndRegistersAfterTheQuestionWhateverItsOutcome)
{
    for (const char* outcome : {"granted", "refused", "failed"}) {
        SCOPED_TRACE(outcome);
        ClientFixture f;
        auto handle = f.request();
        runtime::test::runUntil([&] { return f.system->question.has_value(); });
        // `outcome` is a char pointer, so one side is made a std::string; comparing two pointers
        // would compare addresses rather than text.
        if (outcome == std::string("failed"))
            f.system->question->resumeThrowing(PermissionError());
        else
            f.system->question->resume(outcome == std::string("granted"));
        if (outcome == std::string("failed")) {
            EXPECT_THROW(runtime::test::runUntilDone(handle), PermissionError);
        } else {
            EXPECT_EQ(runtime::test::runUntilDone(handle),
                      outcome == std::string("granted") ? Result::authorized : Result::denied);
        }
        // "register" comes last for the refusal and the thrown error too, so the error may leave
        // the request only after registration.
        EXPECT_EQ(f.system->calls, (std::vector<std::string>{"status", "ask", "register"}));
    }
}

TEST(NotificationClient, OverlappingRequestsShareOneQuestion)
{
    // Both requests start before the answer, and one resume must finish both. The single "status"
    // in the log shows that the second joins the first before the status check, not just at the
    // question.
    ClientFixture f;
    auto first = f.request();
    auto second = f.request();
    runtime::test::runUntil([&] { return f.system->question.has_value(); });
    f.system->question->resume(true);
    EXPECT_EQ(runtime::test::runUntilDone(first), Result::authorized);
    EXPECT_EQ(runtime::test::runUntilDone(second), Result::authorized);
    EXPECT_EQ(f.system->calls, (std::vector<std::string>{"status", "ask", "register"}));

    f.system->status = Status::authorized;
    EXPECT_EQ(runtime::test::runUntilDone(f.request()), Result::authorized);
    EXPECT_EQ(f.system->calls.back(), "status") << "a later request asks the system again";
}

TEST(NotificationClient, DeviceTokensAreLowerCaseHexWithTheEnvironment)
{
    ClientFixture f;
    // The length is given because the first byte is zero: without it the array would end there and
    // be empty. Bytes 00, ab and 10 become "00ab10", with the leading zeros kept.
    EXPECT_EQ(f.client->deviceToken(QByteArray("\x00\xab\x10", 3)), (APNsDeviceToken{"00ab10", APNsEnvironment::sandbox}));

    // With an environment that throws, an empty token has two possible errors, and the code caught
    // below shows which check came first.
    f.environment = []() -> APNsEnvironment { throw NotificationError(NotificationError::Code::invalidSigningEnvironment); };
    try {
        f.client->deviceToken(QByteArray());
        ADD_FAILURE() << "no error";
    } catch (const NotificationError& error) {
        EXPECT_EQ(error.code(), NotificationError::Code::emptyDeviceToken) << "checked before the environment";
        EXPECT_EQ(error.errorDescription(), "APNs returned an empty device token.");
    }
    // A token with one byte passes the empty check, so here the environment's error reaches the
    // caller.
    EXPECT_THROW(f.client->deviceToken("\x01"), NotificationError);

    f.client->registerForRemoteNotifications();
    EXPECT_EQ(f.system->calls, std::vector<std::string>{"register"});
}

TEST(BackgroundNotificationCompletion, TheHandlerRunsOnceWithTheResultOrFailedAtTheDeadline)
{
    // The 30 s operation must lose, so the deadline comes no later than that; the 1 s operation
    // must beat it.
    const struct {
        const char* name;
        std::chrono::seconds operationTakes;
        BackgroundFetchResult expected;
    } cases[] = {
        {"quick", 1s, BackgroundFetchResult::newData},
        {"too slow", 30s, BackgroundFetchResult::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<runtime::ManualClock>();
        std::vector<BackgroundFetchResult> calls;
        auto completion = BackgroundNotificationCompletion::create(
            [&](BackgroundFetchResult r) { calls.push_back(r); }, clock);
        int operations = 0;
        // The captures live in the closure, not in the coroutine's frame, so a closure must
        // outlive the wait it started.
        auto operation = [&, clock, takes = c.operationTakes]() -> runtime::Task<BackgroundFetchResult> {
            ++operations;
            co_await runtime::sleepFor(takes, clock);
            co_return BackgroundFetchResult::newData;
        };
        completion->start(operation);
        completion->start(operation);
        // Lets the operation reach its sleep before time moves; a sleep begun later would be
        // counted from a later moment.
        runtime::test::drainEvents();
        // Steps of one second, drained one by one, let whatever falls due run at its own time. The
        // 35 steps go past the slow operation's 30 s, so a late second call of the handler would
        // show in `calls`.
        for (int second = 0; second < 35; ++second) {
            clock->advance(1s);
            runtime::test::drainEvents();
        }
        EXPECT_EQ(calls, std::vector<BackgroundFetchResult>{c.expected});
        EXPECT_EQ(operations, 1) << "the second start runs nothing";
        EXPECT_EQ(clock->pendingCount(), 0u) << "the loser's wait was cancelled";
    }
}
