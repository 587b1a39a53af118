// The native sheet's state machine over a fake controller, and the proof values.
#include "PelloraCore/setup/AppleSignIn.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace PelloraCore;
using runtime::test::LogCapture;

// Counts the request and gives no answer. The test plays that part itself by calling
// authorizationDidComplete or authorizationDidFail.
class FakeController final : public AppleAuthorizationController {
public:
    int performed = 0;
    void performRequests() override { ++performed; }
};

class Sheet : public ::testing::Test {
protected:
    QWindow window;
    // Read through the callback each time a sheet is asked for, so a test can take the window away
    // midway by setting this to null.
    QWindow* anchor = &window;
    std::vector<AppleIDRequest> requests;
    std::vector<std::shared_ptr<FakeController>> controllers;
    // The second callback stands in for making the system's controller. It keeps each request and
    // controller, so tests can check what was asked and how many sheets were opened.
    std::shared_ptr<AppleSignIn> signIn = AppleSignIn::create(
        [this] { return anchor; },
        [this](const AppleIDRequest& request, QWindow*, std::weak_ptr<AppleSignIn>) {
            requests.push_back(request);
            controllers.push_back(std::make_shared<FakeController>());
            return controllers.back();
        });
    LogCapture log;

    // Starts the request and waits until the sheet counts as up. An answer given before that would
    // find nothing pending and be ignored, and the handle would never finish.
    runtime::TaskHandle<std::optional<AppleCredential>> present()
    {
        auto handle = runtime::spawnOnMain([this] { return signIn->authorize(); });
        EXPECT_TRUE(runtime::test::runUntil([this] { return signIn->isPresenting(); }));
        return handle;
    }
    // Runs the event loop until the task is over. get() then gives its result or throws the
    // failure it ended with, which the EXPECT_THROW checks rely on.
    template <typename T>
    T finished(const runtime::TaskHandle<T>& handle)
    {
        EXPECT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }));
        return handle.get();
    }
    static AppleAuthorization answer(std::optional<QByteArray> token, std::optional<QByteArray> code,
                                     std::optional<QString> name)
    {
        return {AppleAuthorization::AppleIDCredential{std::move(token), std::move(code), std::move(name)}};
    }
};

TEST_F(Sheet, ACredentialCarriesTheTokenTheRequestsNonceAndTheCode)
{
    auto handle = present();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestedScopes, (QStringList{"fullName", "email"}));
    EXPECT_EQ(controllers[0]->performed, 1);
    signIn->authorizationDidComplete(answer("identity", "code", QStringLiteral("  Ann \n")));
    const auto credential = finished(handle);
    ASSERT_TRUE(credential);
    const auto& sheet = std::get<AppleProof::Sheet>(credential->proof.value);
    EXPECT_EQ(sheet.identityToken, "identity");
    // The request carries the hash while the proof keeps the raw nonce, so whoever receives the
    // proof can hash it and compare it with the identity token.
    EXPECT_EQ(sheet.nonce.hashed(), requests[0].nonce);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(sheet.nonce.raw).hasMatch());
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(requests[0].nonce).hasMatch());
    EXPECT_EQ(credential->givenName, QStringLiteral("Ann"));
    EXPECT_EQ(credential->deletionProof(), AppleDeletionProof{*AppleAuthorizationCode::make("code")});
    EXPECT_FALSE(signIn->isPresenting());
}

TEST_F(Sheet, ASecondAskWhileUpGetsNoneAndNoWindowFailsEvenThen)
{
    auto first = present();
    EXPECT_EQ(runtime::test::runTask([this] { return signIn->authorize(); }), std::nullopt);
    EXPECT_EQ(controllers.size(), 1u);
    // With a sheet already up, a second ask normally gives none. Taking the window away turns that
    // into a failure, so the window is checked first. The first request stays pending through
    // both.
    anchor = nullptr;
    EXPECT_THROW(runtime::test::runTask([this] { return signIn->authorize(); }), AppleSignInFailure);
    EXPECT_EQ(LogCapture::count("No window to show Apple's sheet over"), 1);
    EXPECT_TRUE(signIn->isPresenting());
    signIn->authorizationDidFail(AppleAuthorizationError::cancel());
    EXPECT_EQ(finished(first), std::nullopt);
}

TEST_F(Sheet, CancelIsNoneWithoutALineAndOtherErrorsFail)
{
    auto cancelled = present();
    signIn->authorizationDidFail(AppleAuthorizationError::cancel());
    EXPECT_EQ(finished(cancelled), std::nullopt);
    // Closing the sheet is the user's choice, so it ends without a credential, an error or a log
    // line.
    EXPECT_TRUE(LogCapture::lines().isEmpty());

    auto failing = present();
    signIn->authorizationDidFail({true, 1000, QStringLiteral("AuthorizationError 1000")});
    EXPECT_THROW(finished(failing), AppleSignInFailure);
    EXPECT_EQ(LogCapture::count("Apple's sheet failed: AuthorizationError 1000"), 1);
}

TEST_F(Sheet, UnusableAnswersAndLateCallbacks)
{
    // No credential, a credential without a token, an empty token, and bytes that aren't valid
    // UTF-8: four answers that can't yield an identity token, and the log count below matches
    // them.
    for (const auto& bad : {AppleAuthorization{}, answer(std::nullopt, "c", {}), answer(QByteArray(), "c", {}),
                            answer(QByteArray("\xff\xfe"), "c", {})}) {
        // Each unusable answer ends its request, so the next one needs a new sheet.
        auto handle = present();
        signIn->authorizationDidComplete(bad);
        EXPECT_THROW(finished(handle), AppleSignInFailure);
    }
    EXPECT_EQ(LogCapture::count("Apple answered without an identity token"), 4);

    auto noCode = present();
    // Only the identity token is essential. An empty code and a blank name become none, and
    // without a code there is no deletion proof either.
    signIn->authorizationDidComplete(answer("identity", QByteArray(), QStringLiteral("   ")));
    const auto credential = finished(noCode);
    ASSERT_TRUE(credential);
    EXPECT_EQ(std::get<AppleProof::Sheet>(credential->proof.value).authorizationCode, std::nullopt);
    EXPECT_EQ(credential->givenName, std::nullopt);
    EXPECT_EQ(credential->deletionProof(), std::nullopt);

    // Nothing is pending: both are ignored.
    signIn->authorizationDidComplete(answer("identity", "code", {}));
    signIn->authorizationDidFail(AppleAuthorizationError::cancel());
    EXPECT_FALSE(signIn->isPresenting());
}

TEST(AppleValues, SecretsDescribeThemselvesRedacted)
{
    const AppleWebTicket ticket{"ticket-secret", "verifier-secret", AppleNonce::random()};
    // Both descriptions are fixed texts, so printing a ticket in a log or a debugger shows neither
    // its ticket nor its verifier.
    EXPECT_EQ(ticket.description(), "AppleWebTicket(redacted)");
    EXPECT_EQ(ticket.debugDescription(), "AppleWebTicket(redacted)");
    const auto code = AppleAuthorizationCode::make("code-secret");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->description(), "AppleAuthorizationCode(redacted)");
    // An empty code isn't a code: make gives none, so code that holds a value needn't check for
    // empty text.
    EXPECT_EQ(AppleAuthorizationCode::make(""), std::nullopt);
    EXPECT_EQ(AppleSignInFailure::failed().message(), QString::fromUtf8("Sign in with Apple didn\u2019t go through. Try again."));
    EXPECT_EQ(AppleSignInFailure::unfinished().message(), QString::fromUtf8("Sign-in didn\u2019t finish. Try again."));
}

TEST(AppleValues, GivenNamesAreTrimmedAndHeldTo100Characters)
{
    EXPECT_EQ(cleanedGivenName(QStringLiteral(" \tAnn \n")), QStringLiteral("Ann"));
    EXPECT_EQ(cleanedGivenName(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(cleanedGivenName(std::nullopt), std::nullopt);
    EXPECT_EQ(cleanedGivenName(QString(150, 'a'))->size(), 100);
    // A flag is one character of four UTF-16 units.
    const QString flags = QString::fromUtf8("\U0001F1EB\U0001F1F7").repeated(120);
    // 120 flags are cut to 100, which is 400 units. Counting units or code points instead would
    // keep fewer flags, and could cut one in half.
    EXPECT_EQ(cleanedGivenName(flags)->size(), 400);
}

TEST(AppleValues, TheHashedNonceIsTheSHA256OfTheRawText)
{
    // The expected text is the published SHA-256 of "abc" in lower-case hex. The raw text itself
    // is hashed, so a random nonce goes in as its 64 characters and not as the 32 bytes they
    // spell.
    EXPECT_EQ(AppleNonce{"abc"}.hashed(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(AppleNonce::random(), AppleNonce::random());
}

} // namespace
