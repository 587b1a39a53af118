/*
 * Runs one sheet request at a time and turns the controller's callbacks into the result of the
 * waiting authorize() call. authorize() stores a Request with the controller, the nonce and the
 * continuation; a callback takes that Request out and resumes the continuation once. A cancel
 * resumes it with none, another failure with an exception. Tokens and the name are checked before
 * they reach the caller.
 */
#include "PelloraCore/setup/AppleSignIn.h"

#include "PelloraCore/session/AuthLog.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"

#include <QTextBoundaryFinder>

namespace PelloraCore {

namespace {

std::optional<QString> utf8Text(const std::optional<QByteArray>& bytes)
{
    if (!bytes || bytes->isEmpty() || !QUtf8StringView(*bytes).isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

} // namespace

std::optional<QString> cleanedGivenName(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Counts and cuts at grapheme boundaries, because left() works in UTF-16 units and could split
    // a combined character.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    qsizetype end = 0;
    while (count < 100 && graphemes.toNextBoundary() >= 0) {
        end = graphemes.position();
        ++count;
    }
    // After 100 steps, end is the position behind the 100th character: 130 characters are cut to
    // 100, and exactly 100 come back whole. With 40 the loop stops at the end of the text and
    // nothing is cut.
    return count < 100 ? trimmed : trimmed.left(end);
}

std::shared_ptr<AppleSignIn> AppleSignIn::create(WindowProvider window, ControllerFactory makeController)
{
    return std::shared_ptr<AppleSignIn>(new AppleSignIn(std::move(window), std::move(makeController)));
}

AppleSignIn::AppleSignIn(WindowProvider window, ControllerFactory makeController)
    : window_(std::move(window))
    , makeController_(std::move(makeController))
{
}

runtime::Task<std::optional<AppleCredential>> AppleSignIn::authorize()
{
    Q_ASSERT(runtime::isMainThread());
    auto self = shared_from_this();
    QWindow* anchor = window_();
    if (!anchor) {
        authLog().error("No window to show Apple's sheet over");
        throw AppleSignInFailure::failed();
    }
    if (request_)
        co_return std::nullopt;
    co_return co_await runtime::withContinuation<std::optional<AppleCredential>>(
        [self, anchor](runtime::Continuation<std::optional<AppleCredential>> continuation) {
            auto nonce = AppleNonce::random();
            AppleIDRequest request{{QStringLiteral("fullName"), QStringLiteral("email")}, nonce.hashed()};
            auto controller = self->makeController_(request, anchor, self);
            // The request is stored before performRequests(), so a callback that arrives during
            // that call finds it instead of being ignored.
            self->request_ = std::make_unique<Request>(Request{controller, anchor, std::move(nonce), continuation});
            controller->performRequests();
        });
}

std::unique_ptr<AppleSignIn::Request> AppleSignIn::takeRequest()
{
    // Moving from the unique_ptr leaves request_ null, so a caller that runs inside resume() can
    // already start another sheet.
    return std::move(request_);
}

void AppleSignIn::finish(std::optional<AppleCredential> credential)
{
    if (auto request = takeRequest())
        request->continuation.resume(std::move(credential));
}

void AppleSignIn::finish(AppleSignInFailure failure)
{
    if (auto request = takeRequest())
        request->continuation.resumeThrowing(failure);
}

void AppleSignIn::authorizationDidComplete(const AppleAuthorization& authorization)
{
    Q_ASSERT(runtime::isMainThread());
    if (!request_)
        return;
    const auto& credential = authorization.appleIDCredential;
    const auto identityToken = credential ? utf8Text(credential->identityToken) : std::nullopt;
    if (!identityToken) {
        authLog().error("Apple answered without an identity token");
        finish(AppleSignInFailure::failed());
        return;
    }
    // The code may be absent: missing, empty or non-UTF-8 bytes leave it none, and the sign-in
    // goes on with the identity token alone.
    std::optional<AppleAuthorizationCode> code;
    if (auto text = utf8Text(credential->authorizationCode))
        code = AppleAuthorizationCode::make(*text);
    // The nonce has to be read here, before finish() empties request_.
    AppleCredential result{AppleProof::sheet({*identityToken, request_->nonce, code}),
                           cleanedGivenName(credential->givenName)};
    finish(std::optional<AppleCredential>(std::move(result)));
}

void AppleSignIn::authorizationDidFail(const AppleAuthorizationError& error)
{
    Q_ASSERT(runtime::isMainThread());
    if (!request_)
        return;
    if (error.isAuthorizationError && error.code == AppleAuthorizationError::canceled) {
        finish(std::optional<AppleCredential>());
        return;
    }
    authLog().error("Apple's sheet failed: {}", runtime::pub(error.description));
    finish(AppleSignInFailure::failed());
}

} // namespace PelloraCore
