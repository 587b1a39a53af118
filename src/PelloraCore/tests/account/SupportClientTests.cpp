// Contact support: the draft kept across launches, one submission identifier per
// message across every send of it, and each outcome of a send, over the whole road to
// the stand-in.

#include "PelloraCore/account/DeviceFacts.h"
#include "PelloraCore/account/SupportClient.h"
#include "PelloraCore/tests/LoopbackAPI.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"

namespace {

using namespace PelloraCore;
using PelloraCore::testing::LoopbackAPI;
using RUZadedaDUR::APIFailure;
using PelloraAPIContract::Testing::CannedAnswer;
using PelloraAPIContract::Testing::RecordedRequest;
using PelloraAPIContract::Testing::ServiceStandIn;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// The two keys below are this host behind "support.", and the same with ".email" added. They are
// written out in full, so a change to how the client builds its keys fails here; drafts stored
// under the old keys would no longer be found.
const QString host = QStringLiteral("api.tovo.example");
const QString draftKey = QStringLiteral("support.api.tovo.example");
const QString emailKey = QStringLiteral("support.api.tovo.example.email");

// Only the version varies between tests, to tell one launch's metadata from another's.
SupportDraft::Metadata metadata(QString version = "0.1.0")
{
    return {.appVersion = std::move(version), .build = "7", .osVersion = "12.0"};
}

// The acceptance of whatever message was sent.
CannedAnswer acceptance(const RecordedRequest& request, const char* extra = "")
{
    // The identifier is echoed from the request because the client accepts only a receipt that
    // names its own message. The extra text lands just before the closing brace, so it must begin
    // with a comma, as in ,"x":1.
    const auto sent = json::parse(request.body);
    return CannedAnswer{.status = 202,
                        .body = R"({"submissionId":")" + sent["submissionId"].get<std::string>()
                                + R"(","threadId":"th1","acceptedAt":"2025-03-05T10:00:00Z")" + extra + "}"};
}

// The store stands for what survives a launch: a second makeClient on the same store is a
// relaunch, and a new store is a first launch.
class SupportTest : public LoopbackAPI {
protected:
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();

    std::shared_ptr<SupportClient> makeClient(std::shared_ptr<PelloraAPIContract::Client> api = nullptr,
                                              SupportDraft::Metadata facts = metadata())
    {
        auto support = std::make_shared<SupportClient>(std::make_shared<LiveSupportAPI>(api ? api : client()), defaults,
                                                       host, std::move(facts));
        // Start loads the kept draft before it returns, so callers can read the state at once.
        support->start();
        return support;
    }

    // Reads the store rather than the client's state. A missing draft gives nullopt, which equals
    // no draft, so comparisons with state.draft also prove that something was stored.
    std::optional<SupportDraft> storedDraft() const
    {
        const auto data = defaults->value<QByteArray>(draftKey);
        if (!data)
            return std::nullopt;
        return SchemaCoding::decodeBody<SupportDraft>(*data);
    }
};

TEST_F(SupportTest, AcceptedSendStartsAFreshDraft)
{
    // The attempted draft is on disk before the request arrives.
    bool attemptedOnArrival = false;
    // Looks into the store while the request is under way. If the attempted mark were stored only
    // after the answer, a launch that ended in between would forget that the message may have gone
    // out. The references captured here stay valid because run waits for the answer.
    service.answerWith("submitSupportMessage", [&](const RecordedRequest& request) {
        const auto data = defaults->value<QByteArray>(draftKey);
        attemptedOnArrival = data && SchemaCoding::decodeBody<SupportDraft>(*data).attempted;
        return acceptance(request);
    });
    auto support = makeClient();
    const auto firstId = support->state().draft.submissionId;
    // QUuid writes its text in lower case with hyphens, so the round trip gives back the same text
    // only if the identifier already had that form.
    EXPECT_EQ(QUuid::fromString(firstId).toString(QUuid::WithoutBraces), firstId); // lower-case 8-4-4-4-12
    support->edit("The export stops at 90%", "maya@example.com");
    run([&] { return support->submit(); });

    EXPECT_TRUE(attemptedOnArrival);
    // The whole body is compared, so an added key, such as attempted or a platform, would fail.
    EXPECT_EQ(json::parse(service.requests("submitSupportMessage").back().body),
              json::parse(R"({"submissionId":")" + firstId.toStdString()
                          + R"(","message":"The export stops at 90%","replyEmail":"maya@example.com",)"
                            R"("metadata":{"appVersion":"0.1.0","build":"7","osVersion":"12.0"}})"));
    const auto state = support->state();
    EXPECT_FALSE(state.isSending);
    EXPECT_FALSE(state.notice);
    EXPECT_EQ(state.sentTo, QString("maya@example.com"));
    // The next message needs its own identifier. Of the old draft only the reply address carries
    // over, and it is also remembered under its own key.
    EXPECT_NE(state.draft.submissionId, firstId);
    EXPECT_TRUE(state.draft.message.isEmpty());
    EXPECT_EQ(state.draft.replyEmail, "maya@example.com");
    EXPECT_EQ(defaults->value<QString>(emailKey), QString("maya@example.com"));
    // The fresh draft is stored as well, which is what lets the relaunch below find the same
    // identifier.
    EXPECT_EQ(storedDraft(), state.draft);

    support->acknowledgeSent();
    EXPECT_FALSE(support->state().sentTo);

    // A later launch brings back the fresh draft with its identifier.
    auto relaunched = makeClient();
    EXPECT_EQ(relaunched->state().draft, state.draft);
    EXPECT_FALSE(relaunched->state().notice);
}

TEST_F(SupportTest, EachOutcomeOfASend)
{
    // A refused message is known not to have been taken, so it becomes editable again, with a new
    // identifier only after a conflict. An unconfirmed one may have arrived, so it stays attempted
    // and keeps its identifier for the resend.
    enum class Expect { newIdNotSent, sameIdNotSent, unconfirmed };
    struct Case {
        const char* name;
        std::function<CannedAnswer(const RecordedRequest&)> answer;
        Expect expect;
        // Empty for the unconfirmed rows; the switch below dereferences it only for the other two
        // outcomes.
        std::optional<APIFailure> failure; // of a notSent notice
    };
    // Status and code are captured by value because the returned handler outlives this call's
    // parameters.
    auto error = [](int status, std::string code) {
        return [status, code](const RecordedRequest&) {
            return CannedAnswer{.status = status, .body = ServiceStandIn::errorEnvelope(code)};
        };
    };
    // The 4xx rows end as not sent, and 401 comes out as signedOut rather than as a server
    // failure. A 500 proves nothing about the message, and neither does a 202 whose receipt names
    // another message or has an unexpected or null key, so those end unconfirmed.
    const std::vector<Case> cases = {
        {"409", error(409, "support_conflict"), Expect::newIdNotSent, APIFailure::server(409, QString("support_conflict"))},
        {"400", error(400, "invalid_body"), Expect::sameIdNotSent, APIFailure::server(400, QString("invalid_body"))},
        {"413", error(413, "body_too_large"), Expect::sameIdNotSent, APIFailure::server(413, QString("body_too_large"))},
        {"429", error(429, "rate_limited"), Expect::sameIdNotSent, APIFailure::server(429, QString("rate_limited"))},
        {"401 signs out", error(401, "unauthorized"), Expect::sameIdNotSent, APIFailure::signedOut()},
        {"500", error(500, "support_unavailable"), Expect::unconfirmed, std::nullopt},
        {"another message's receipt",
         [](const RecordedRequest&) {
             return CannedAnswer{.status = 202, .body = R"({"submissionId":"other","threadId":"t","acceptedAt":"a"})"};
         },
         Expect::unconfirmed, std::nullopt},
        {"a receipt with an extra key", [](const RecordedRequest& request) { return acceptance(request, R"(,"x":1)"); },
         Expect::unconfirmed, std::nullopt},
        {"a receipt with a null key", [](const RecordedRequest&) {
             return CannedAnswer{.status = 202, .body = R"({"submissionId":"s","threadId":null,"acceptedAt":"a"})"};
         },
         Expect::unconfirmed, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed before makeClient: an unconfirmed row leaves an attempted draft behind, and on
        // the same store the next client would load it and ignore the edit.
        defaults = std::make_shared<defaults::InMemoryStore>();
        service.answerWith("submitSupportMessage", c.answer);
        auto support = makeClient();
        support->edit("Help", "me@example.com");
        // Taken after the edit and before the send, so a changed identifier can only come from the
        // outcome.
        const auto before = support->state().draft;
        run([&] { return support->submit(); });

        const auto state = support->state();
        EXPECT_FALSE(state.isSending);
        EXPECT_FALSE(state.sentTo);
        EXPECT_EQ(state.draft.message, "Help");
        EXPECT_EQ(state.draft.replyEmail, "me@example.com");
        ASSERT_TRUE(state.notice);
        EXPECT_EQ(storedDraft(), state.draft);
        // The address is remembered only once a message has been accepted.
        EXPECT_FALSE(defaults->value<QString>(emailKey));
        switch (c.expect) {
        case Expect::newIdNotSent:
        case Expect::sameIdNotSent:
            EXPECT_EQ(*state.notice, SupportNotice::notSent(*c.failure));
            EXPECT_FALSE(state.draft.attempted);
            // One check serves both outcomes: for 409 the identifiers differ and true is expected,
            // for 400 they match and false is expected.
            EXPECT_EQ(state.draft.submissionId != before.submissionId, c.expect == Expect::newIdNotSent);
            break;
        case Expect::unconfirmed:
            EXPECT_EQ(*state.notice, SupportNotice::unconfirmed());
            // Still attempted, which is what makes a later launch show the message as unconfirmed.
            EXPECT_TRUE(state.draft.attempted);
            EXPECT_EQ(state.draft.submissionId, before.submissionId);
            break;
        }
    }
}

TEST_F(SupportTest, AnUnconfirmedSendGoesAgainUnchangedAfterARelaunch)
{
    // The first launch sends while offline.
    auto first = makeClient(offlineClient(), metadata("0.1.0"));
    first->edit("Lost my edit", "me@example.com");
    run([&] { return first->submit(); });
    ASSERT_EQ(first->state().notice, SupportNotice::unconfirmed());
    const auto attempted = first->state().draft;
    // Drops the first client, so the second can learn of the message only from the store.
    first.reset();

    // The next launch, of a newer version, brings it back attempted and unconfirmed.
    service.answerWith("submitSupportMessage", [](const RecordedRequest& request) { return acceptance(request); });
    auto second = makeClient(nullptr, metadata("0.2.0"));
    // Includes the metadata: the draft still says 0.1.0 although this client was made with 0.2.0.
    EXPECT_EQ(second->state().draft, attempted);
    EXPECT_EQ(second->state().notice, SupportNotice::unconfirmed());
    second->edit("Changed", "other@example.com"); // ignored
    // An attempted draft is locked, since new text under an identifier that may already have
    // arrived would make two messages of one.
    EXPECT_EQ(second->state().draft, attempted);

    run([&] { return second->resendUnconfirmed(); });
    const auto sent = json::parse(service.requests("submitSupportMessage").back().body);
    EXPECT_EQ(sent["submissionId"].get<std::string>(), attempted.submissionId.toStdString());
    EXPECT_EQ(sent["message"].get<std::string>(), "Lost my edit");
    EXPECT_EQ(sent["metadata"]["appVersion"].get<std::string>(), "0.1.0"); // the version it was written in
    EXPECT_EQ(second->state().sentTo, QString("me@example.com"));

    // Nothing to resend now: no request leaves.
    run([&] { return second->resendUnconfirmed(); });
    EXPECT_EQ(service.requests("submitSupportMessage").size(), 1u);
}

TEST_F(SupportTest, StartReadsWhatIsKept)
{
    // An unattempted draft keeps its identifier and texts but takes today's metadata.
    SupportDraft kept{.submissionId = "11111111-2222-3333-4444-555555555555", .message = "Half written",
                      .replyEmail = "me@example.com", .attempted = false, .metadata = metadata("0.0.9")};
    defaults->set(draftKey, SchemaCoding::encodeBody(kept));
    // Differs from the address in the draft, to show that a readable draft's own address wins over
    // the remembered one.
    defaults->set(emailKey, QStringLiteral("remembered@example.com"));
    auto support = makeClient();
    auto expected = kept;
    // The metadata moves from 0.0.9 to 0.1.0 because nothing was sent yet; an attempted draft
    // would have kept the old version.
    expected.metadata = metadata();
    EXPECT_EQ(support->state().draft, expected);
    EXPECT_FALSE(support->state().notice);

    // Data that is not a draft (one key missing, or not JSON) gives a fresh draft with
    // the remembered e-mail, and stays until the next store.
    for (const QByteArray& data : {QByteArray(R"({"submissionId":"x","message":"m","replyEmail":"r","metadata":{"appVersion":"","build":"","osVersion":""}})"),
                                  QByteArray("not json")}) {
        defaults->set(draftKey, data);
        auto fresh = makeClient();
        // The first data holds the address "r", so this also shows that no field is salvaged from
        // a draft that does not read.
        EXPECT_EQ(fresh->state().draft.replyEmail, "remembered@example.com");
        EXPECT_TRUE(fresh->state().draft.message.isEmpty());
        EXPECT_FALSE(fresh->state().draft.attempted);
        // Starting must not write over data it could not read.
        EXPECT_EQ(defaults->value<QByteArray>(draftKey), data);
    }
}

// A support service that answers when the test says so.
class GatedSupportAPI : public SupportAPIProtocol {
public:
    // Empty until submit has been called and is waiting; the test uses this as its signal that the
    // send is under way.
    std::optional<runtime::Continuation<Schemas::SupportAccepted>> pending;
    // Kept so that the test can answer with the message's own identifier.
    Schemas::SupportMessage last;

    runtime::Task<Schemas::SupportAccepted> submit(Schemas::SupportMessage message) override
    {
        last = message;
        // Suspends the caller until the test resumes the continuation. The callback stores it
        // through this, so the object must outlive the wait.
        co_return co_await runtime::withContinuation<Schemas::SupportAccepted>(
            [this](runtime::Continuation<Schemas::SupportAccepted> continuation) { pending = std::move(continuation); });
    }
};

TEST_F(SupportTest, ResetWhileSendingLeavesTheNewStateAlone)
{
    // makeClient would wrap a live API, so the client is built by hand here around the gated one.
    auto api = std::make_shared<GatedSupportAPI>();
    auto support = std::make_shared<SupportClient>(api, defaults, host, metadata());
    support->start();
    support->edit("Hello", "me@example.com");
    // Spawned instead of run, because run would wait for an answer that the test gives only
    // further down.
    auto send = runtime::spawnOnMain([support] { return support->submit(); });
    // The continuation is dereferenced later, so the test may go on only once it exists.
    ASSERT_TRUE(runtime::test::runUntil([&] { return api->pending.has_value(); }));
    EXPECT_TRUE(support->state().isSending);

    // While sending, a second send and edits do nothing.
    run([&] { return support->submit(); });
    // Getting here shows that the second submit ended by itself: had it reached the service, it
    // would have waited for an answer nobody gives.
    support->edit("Changed", "x@example.com");
    EXPECT_EQ(support->state().draft.message, "Hello");

    support->reset();
    EXPECT_FALSE(defaults->value<QByteArray>(draftKey));
    // Taken after the reset and before the answer, so the comparison below catches anything the
    // late answer changes, the new identifier included.
    const auto fresh = support->state();
    // A receipt that would otherwise be accepted, since it names the right message; only the reset
    // can make the client ignore it.
    api->pending->resume(Schemas::SupportAccepted{.submissionId = api->last.submissionId, .threadId = "t", .acceptedAt = "a"});
    // Without this wait the checks could run before the late answer had been handled and prove
    // nothing.
    runtime::test::runUntilDone(send);

    EXPECT_EQ(support->state(), fresh);
    EXPECT_TRUE(fresh.draft.replyEmail.isEmpty());
    EXPECT_FALSE(defaults->value<QString>(emailKey));
    EXPECT_FALSE(defaults->value<QByteArray>(draftKey));
}

TEST(SupportClientInputs, HostAndMetadataOfThisBuild)
{
    EXPECT_EQ(SupportClient::storageHost(QUrl("https://api.tovo.example")), "api.tovo.example");
    // Case, port and path don't count, so these first two addresses share one stored draft.
    EXPECT_EQ(SupportClient::storageHost(QUrl("https://API.Tovo.example:8443/")), "api.tovo.example");
    // A name outside ASCII is stored in its Punycode form.
    EXPECT_EQ(SupportClient::storageHost(QUrl("https://b\u00fccher.example")), "xn--bcher-kva.example");
    // An address without a host is used whole, so the key is still not empty.
    EXPECT_EQ(SupportClient::storageHost(QUrl("urn:tovo:offline")), "urn:tovo:offline");

    const auto facts = SupportClient::currentMetadata();
    EXPECT_EQ(facts.appVersion, DeviceFacts::appVersion());
    EXPECT_FALSE(facts.osVersion.isEmpty());
    EXPECT_FALSE(facts.platform);
    // An unset platform must leave no key at all; a null one would still put the word into the
    // text.
    EXPECT_EQ(json::dump(SchemaCoding::encode(facts)).find("platform"), std::string::npos);
}

} // namespace
