// The web sign-in over a scripted web authentication session and a manual clock.
#include "PelloraCore/setup/AppleWebSignIn.h"
#include "platform/crypto/Crypto.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"

#include <deque>

#include <QRegularExpression>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace PelloraCore;
using runtime::test::LogCapture;
using Outcome = WebAuthenticationOutcome;

// Exactly 43 characters, with both "_" and "-" among them. The rows below cut it to 42 or stretch
// it to 44 to land just outside the accepted length, so a change to its length breaks them.
const QString goodTicket = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCD_-x");

// Answers each start with the next scripted outcome; can hold one until released.
class ScriptedSession final : public WebAuthenticationSessioning {
public:
    // Each start that isn't held takes one outcome from the front. An empty queue answers failed,
    // so a start the test didn't script ends the sign-in instead of leaving it waiting.
    std::deque<Outcome> outcomes;
    // Grows with callbacks, one entry per start in the same order, so index 0 in both belongs to
    // the first page.
    std::vector<QUrl> urls;
    std::vector<WebAuthenticationCallback> callbacks;
    // Goes before the script: a held start takes nothing from outcomes and ends with whatever held
    // is resumed with.
    bool hold = false;
    // Empty until a held start has really suspended. Tests must wait for a value here before they
    // resume it.
    std::optional<runtime::Continuation<Outcome>> held;

    runtime::Task<Outcome> start(QUrl url, WebAuthenticationCallback callback, QWindow*) override
    {
        // Recorded before the hold is looked at, so a start that is still suspended already counts
        // in urls.
        urls.push_back(url);
        callbacks.push_back(callback);
        if (hold)
            co_return co_await runtime::withContinuation<Outcome>([this](runtime::Continuation<Outcome> c) { held = c; });
        // Copied out before the pop, because the reference that front gives dies with the element.
        Outcome next = outcomes.empty() ? Outcome::failed() : outcomes.front();
        if (!outcomes.empty())
            outcomes.pop_front();
        co_return next;
    }
};

QUrl endURL(const QString& query, const QString& host = QStringLiteral("api.example.com"))
{
    return QUrl(QStringLiteral("https://") + host + QStringLiteral("/v1/auth/apple/mac/done") + query);
}

// Tests fill the scripted session, build a sign-in with make and drive it to its end with run.
// Session and clock are shared with the sign-in, so a test can script and inspect both while it
// works. Two sign-ins made in one test share them too, and the second starts with the clock where
// the first left it.
class WebSignIn : public ::testing::Test {
protected:
    QWindow window;
    // The sign-in gets this through a function that reads the member when called, so a test can
    // set it to null before the run.
    QWindow* anchor = &window;
    std::shared_ptr<ScriptedSession> session = std::make_shared<ScriptedSession>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    // Lives as long as the fixture, so each test's lines are captured from the start. They are
    // read through LogCapture's static functions, not through this name.
    LogCapture log;

    std::shared_ptr<AppleWebSignIn> make(QUrl server = QUrl("https://api.example.com"))
    {
        // The waits are the class's own list, not shortened for tests. Only the clock is replaced,
        // which is why the totals checked below are the real ones.
        return AppleWebSignIn::create(server, [this] { return anchor; }, session, AppleWebSignIn::associationWaits(),
                                      clock);
    }

    // The sign-in's result, advancing the clock by each wait as the sign-in asks for it.
    std::variant<std::optional<AppleCredential>, AppleSignInFailure> run(std::shared_ptr<AppleWebSignIn> signIn)
    {
        // The task runs on the main loop, so it moves only while drainEvents turns that loop. The
        // lambda holds its own pointer to the sign-in, which keeps it alive until the task is
        // done.
        auto handle = runtime::spawnOnMain([signIn] { return signIn->authorize(); });
        // Each round lets the task run as far as it can, then moves the clock one second if
        // something waits on it. A wait of 2 seconds takes two rounds, and time stands still when
        // nobody waits, so the clock ends at the sum of the waits. The limit of 100 rounds turns a
        // sign-in that never ends into a failed expectation.
        for (int i = 0; i < 100 && !handle.isFinished(); ++i) {
            runtime::test::drainEvents();
            if (clock->pendingCount() > 0)
                clock->advance(1s);
        }
        EXPECT_TRUE(handle.isFinished());
        try {
            return handle.get();
        } catch (const AppleSignInFailure& failure) {
            // A thrown failure becomes a value, so a test can compare it like a result. An
            // exception of another type goes on to the test framework.
            return failure;
        }
    }
    // None means that no failure was thrown. That covers a credential and also an empty result, so
    // a test that expects a credential has to look for it separately.
    static std::optional<AppleSignInFailure::Case> failureOf(
        const std::variant<std::optional<AppleCredential>, AppleSignInFailure>& result)
    {
        if (const auto* failure = std::get_if<AppleSignInFailure>(&result))
            return failure->kind();
        return std::nullopt;
    }
};

TEST_F(WebSignIn, TheAuthorizationURLCarriesExactlyTheSevenItems)
{
    // The port and the prefix are there to show what happens to them: the redirect_uri expected
    // below has neither, while its host is the server's.
    auto signIn = make(QUrl("https://api.example.com:8443/prefix"));
    const auto nonce = AppleNonce::random();
    const auto verifier = AppleWebSignIn::codeVerifier();
    const auto url = signIn->authorizationURL(nonce, verifier);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "appleid.apple.com");
    EXPECT_EQ(url->path(), "/auth/authorize");
    const auto items = QUrlQuery(*url).queryItems(QUrl::FullyDecoded);
    QStringList names;
    for (const auto& item : items)
        names << item.first;
    // Compared as a list, so the order counts and an extra or repeated item fails the test too.
    EXPECT_EQ(names, (QStringList{"client_id", "redirect_uri", "response_type", "response_mode", "scope", "nonce", "state"}));
    const QUrlQuery query(*url);
    EXPECT_EQ(query.queryItemValue("client_id"), "com.yarrowdune.vovuzu.web");
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), "https://api.example.com/v1/auth/apple/mac/return");
    EXPECT_EQ(query.queryItemValue("response_type", QUrl::FullyDecoded), "code id_token");
    // Looks at the encoded text that goes out: the space between the two values must be written
    // "%20". QUrlQuery doesn't read "+" as a space.
    EXPECT_TRUE(url->toString(QUrl::FullyEncoded).contains("response_type=code%20id_token"));
    EXPECT_TRUE(url->toString(QUrl::FullyEncoded).contains("scope=name%20email"));
    // The URL shows the hash of the nonce. The raw value stays with the sign-in and comes out
    // later in the credential's proof.
    EXPECT_EQ(query.queryItemValue("nonce"), nonce.hashed());
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(query.queryItemValue("nonce")).hasMatch());
    EXPECT_EQ(query.queryItemValue("state"), AppleWebSignIn::codeChallenge(verifier));
    // 43 characters of unpadded base64url are what 32 bytes come to: 42 characters hold 252 bits,
    // and the last 4 of the 256 need one more. The verifier below has the same form.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(query.queryItemValue("state")).hasMatch());
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(verifier).hasMatch());
}

TEST_F(WebSignIn, AServerThatIsNotHttpsFailsWithoutASession)
{
    // One server for each way to fail: plain http, https with an empty host, and another scheme.
    for (const char* server : {"http://api.example.com", "https:///nohost", "ftp://api.example.com"}) {
        EXPECT_EQ(failureOf(run(make(QUrl(server)))), AppleSignInFailure::Case::failed) << server;
    }
    EXPECT_TRUE(session->urls.empty());
    // The log isn't cleared between the servers, so 3 means one line for each of them.
    EXPECT_EQ(LogCapture::count("Apple's web sign-in needs an https server"), 3);
}

TEST_F(WebSignIn, NoWindowFails)
{
    // Set before the run, since the sign-in asks for its window while authorizing.
    anchor = nullptr;
    EXPECT_EQ(failureOf(run(make())), AppleSignInFailure::Case::failed);
    EXPECT_EQ(LogCapture::count("No window to show Apple's page over"), 1);
}

TEST_F(WebSignIn, ATicketGivesACredentialWithTheVerifierAndNonce)
{
    session->outcomes = {Outcome::callback(endURL("?ticket=" + goodTicket))};
    auto signIn = make();
    auto result = run(signIn);
    // std::get throws if the run ended in a failure, so the test stops here instead of reading a
    // missing credential.
    auto credential = std::get<std::optional<AppleCredential>>(result);
    ASSERT_TRUE(credential);
    const auto& proof = std::get<AppleWebTicket>(credential->proof.value);
    EXPECT_EQ(proof.ticket, goodTicket);
    // The end URL brings a ticket and no name, so the name has to stay empty rather than become an
    // empty string.
    EXPECT_EQ(credential->givenName, std::nullopt);
    EXPECT_EQ(credential->deletionProof(), AppleDeletionProof{proof});
    // Reads the URL the session was really given. Its state must be the challenge of the verifier
    // in the proof, and its nonce the hash of the nonce there. A sign-in that made new values for
    // the credential would pass the checks above and fail here.
    const QUrlQuery query(session->urls.at(0));
    EXPECT_EQ(query.queryItemValue("state"), AppleWebSignIn::codeChallenge(proof.verifier));
    EXPECT_EQ(query.queryItemValue("nonce"), proof.nonce.hashed());
    EXPECT_EQ(session->callbacks.at(0), (WebAuthenticationCallback{"api.example.com", "/v1/auth/apple/mac/done"}));
    // The running mark has to go when the sign-in ends, or the next authorize on the same object
    // would get none.
    EXPECT_FALSE(signIn->isRunning());
    // The ticket, the verifier and the raw nonce must not reach any log line, even on a sign-in
    // that succeeds.
    for (const auto& line : LogCapture::lines())
        EXPECT_FALSE(line.contains(goodTicket) || line.contains(proof.verifier) || line.contains(proof.nonce.raw));
}

TEST_F(WebSignIn, RefusedPagesAreTriedAgainAfterTheWaits)
{
    // Three refusals and then a ticket: four starts with three waits between them, 1 + 1 + 2 = 4
    // seconds.
    session->outcomes = {Outcome::refused(), Outcome::refused(), Outcome::refused(),
                         Outcome::callback(endURL("?ticket=" + goodTicket))};
    const auto result = run(make());
    ASSERT_TRUE(std::get<std::optional<AppleCredential>>(result));
    EXPECT_EQ(session->urls.size(), 4u);
    EXPECT_EQ(clock->now(), std::chrono::nanoseconds(4s)) << "waits of 1, 1 and 2 seconds";
    EXPECT_EQ(LogCapture::count("macOS refused Apple's page at once; trying again in"), 3);

    // The URLs start again from nothing, but the clock and the log run on from the first part.
    // That is why the time is measured from before, and why the count of the "stopped trying" line
    // also shows that the first part never logged it.
    session->urls.clear();
    // Seven refusals use up the tries. There are six waits between seven starts, 12 seconds in
    // all, and none after the last refusal. An eighth start would find the queue empty and answer
    // failed, not refused.
    session->outcomes = std::deque<Outcome>(7, Outcome::refused());
    const auto before = clock->now();
    EXPECT_EQ(failureOf(run(make())), AppleSignInFailure::Case::unfinished);
    EXPECT_EQ(session->urls.size(), 7u);
    EXPECT_EQ(clock->now() - before, std::chrono::nanoseconds(12s));
    EXPECT_EQ(LogCapture::count("macOS refused Apple's page, and the sign-in stopped trying"), 1);
}

TEST_F(WebSignIn, CancellingDuringAWaitEndsAtOnce)
{
    session->outcomes = std::deque<Outcome>(7, Outcome::refused());
    auto signIn = make();
    auto handle = runtime::spawnOnMain([signIn] { return signIn->authorize(); });
    // Waits until the first refusal has led to a wait on the clock, so the cancel lands inside
    // that wait and not before or after it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() == 1; }));
    // The clock is never advanced in this test, so the task can finish only because the cancel
    // ends the wait.
    handle.cancel();
    ASSERT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }));
    // A cancelled wait comes out as the sign-in's own failure type, which callers already handle.
    // The single URL below shows that no further try follows.
    EXPECT_THROW(handle.get(), AppleSignInFailure);
    EXPECT_EQ(session->urls.size(), 1u);
    EXPECT_FALSE(signIn->isRunning());
}

// Each row runs a whole sign-in that ends with one scripted outcome, then checks the result and
// the line logged for it.
TEST_F(WebSignIn, OutcomesAndEndURLsMapToResults)
{
    using Case = AppleSignInFailure::Case;
    struct Row {
        const char* name;
        Outcome outcome;
        std::optional<Case> failure; // none: a credential
        // Part of the line that must be logged exactly once. It isn't looked at in rows that give
        // a credential.
        const char* logged;
    };
    // The escapes "%2B" and "%3D" decode to one character each, so those tickets do have 43 and
    // fail on the character alone. A good ticket wins over an error beside it, while a ticket
    // without a value lets the error decide. An error code is logged only if it is well formed;
    // "Access-Denied" and 33 letters become "no reason", so free text from the URL stays out of
    // the log. Capitals in the host and a named port 443 still match the server; a user part
    // doesn't, even an empty one.
    const std::vector<Row> rows{
        {"closed by the user", Outcome::unanswered(), Case::unfinished, "Apple's page ended without an answer"},
        {"page failed", Outcome::failed(), Case::failed, "Apple's page couldn't open, or ended with an error"},
        {"ticket of 42", Outcome::callback(endURL("?ticket=" + goodTicket.left(42))), Case::failed, "no reason"},
        {"ticket of 44", Outcome::callback(endURL("?ticket=" + goodTicket + "x")), Case::failed, "no reason"},
        {"ticket with plus", Outcome::callback(endURL("?ticket=" + goodTicket.left(42) + "%2B")), Case::failed, "no reason"},
        {"ticket with equals", Outcome::callback(endURL("?ticket=" + goodTicket.left(42) + "%3D")), Case::failed, "no reason"},
        {"ticket beside an error", Outcome::callback(endURL("?error=cancelled&ticket=" + goodTicket)), std::nullopt, ""},
        {"valueless ticket, cancelled", Outcome::callback(endURL("?ticket&error=cancelled")), Case::unfinished, "Apple's page was cancelled"},
        {"cancelled", Outcome::callback(endURL("?error=cancelled")), Case::unfinished, "Apple's page was cancelled"},
        {"access denied", Outcome::callback(endURL("?error=access_denied")), Case::failed, "without a ticket: access_denied"},
        {"malformed code", Outcome::callback(endURL("?error=Access-Denied")), Case::failed, "without a ticket: no reason"},
        {"33 letters", Outcome::callback(endURL("?error=" + QString(33, 'a'))), Case::failed, "without a ticket: no reason"},
        {"no query", Outcome::callback(endURL("")), Case::failed, "without a ticket: no reason"},
        {"host in capitals", Outcome::callback(endURL("?ticket=" + goodTicket, "API.Example.com")), std::nullopt, ""},
        {"another host", Outcome::callback(endURL("?ticket=" + goodTicket, "evil.example.com")), Case::failed, "no reason"},
        {"plain http", Outcome::callback(QUrl("http://api.example.com/v1/auth/apple/mac/done?ticket=" + goodTicket)), Case::failed, "no reason"},
        {"another path", Outcome::callback(QUrl("https://api.example.com/v1/auth/apple/mac/done/?ticket=" + goodTicket)), Case::failed, "no reason"},
        {"default port named", Outcome::callback(endURL("?ticket=" + goodTicket, "api.example.com:443")), std::nullopt, ""},
        {"another port", Outcome::callback(endURL("?ticket=" + goodTicket, "api.example.com:4443")), Case::failed, "no reason"},
        {"user and password", Outcome::callback(endURL("?ticket=" + goodTicket, "user:pw@api.example.com")), Case::failed, "no reason"},
        {"user only", Outcome::callback(endURL("?ticket=" + goodTicket, "user@api.example.com")), Case::failed, "no reason"},
        {"empty user", Outcome::callback(endURL("?ticket=" + goodTicket, "@api.example.com")), Case::failed, "no reason"},
    };
    for (const auto& row : rows) {
        // Without this, a line that several rows share, such as "no reason", would count more than
        // once.
        LogCapture::lines().clear();
        session->outcomes = {row.outcome};
        const auto result = run(make());
        EXPECT_EQ(failureOf(result), row.failure) << row.name;
        // A missing failure doesn't prove a credential, since an empty result looks the same to
        // failureOf, so the ticket is checked as well.
        if (!row.failure) {
            const auto& credential = std::get<std::optional<AppleCredential>>(result);
            ASSERT_TRUE(credential) << row.name;
            EXPECT_EQ(std::get<AppleWebTicket>(credential->proof.value).ticket, goodTicket) << row.name;
        } else {
            EXPECT_EQ(LogCapture::count(row.logged), 1) << row.name;
        }
    }
}

// A server on a port of its own (a stand-in) takes its end URL on that port only.
TEST(WebSignInEndURL, IsOnTheServersOwnPort)
{
    using Kind = AppleWebSignIn::TicketReading::Kind;
    // With no port in the URL, https means 443. That isn't 8443, so the row without a port and the
    // row with 443 are both missing.
    const QUrl server("https://api.example.com:8443");
    const struct {
        const char* authority;
        Kind kind;
    } rows[] = {
        {"api.example.com:8443", Kind::ticket},
        {"api.example.com", Kind::missing},
        {"api.example.com:443", Kind::missing},
        {"user@api.example.com:8443", Kind::missing},
    };
    // readTicket is static and needs just the end URL and the server, so these rows run without a
    // session, a clock or a window.
    for (const auto& row : rows)
        EXPECT_EQ(AppleWebSignIn::readTicket(endURL("?ticket=" + goodTicket, row.authority), server).kind, row.kind)
            << row.authority;
}

TEST_F(WebSignIn, ASecondSignInWhileOneRunsGetsNoneAndLeavesTheFirst)
{
    // Keeps the first sign-in inside its session, so that it is still running when the second one
    // asks.
    session->hold = true;
    auto signIn = make();
    auto first = runtime::spawnOnMain([signIn] { return signIn->authorize(); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return session->held.has_value(); }));
    EXPECT_TRUE(signIn->isRunning());
    // The second call gets an empty result, not a failure, and opens no page. Had it started a
    // session, the hold would have suspended it as well and replaced the continuation of the
    // first.
    EXPECT_EQ(runtime::test::runTask([signIn] { return signIn->authorize(); }), std::nullopt);
    EXPECT_EQ(session->urls.size(), 1u);
    // The first sign-in must still take its answer and give a credential, untouched by the second
    // call.
    session->held->resume(Outcome::callback(endURL("?ticket=" + goodTicket)));
    ASSERT_TRUE(runtime::test::runUntil([&] { return first.isFinished(); }));
    EXPECT_TRUE(first.get().has_value());
    EXPECT_FALSE(signIn->isRunning());
}

} // namespace
