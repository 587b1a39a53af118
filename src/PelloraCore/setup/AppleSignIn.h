#pragma once
// Sign in with Apple through a native Apple ID sheet, as a state machine over a
// controller seam: `makeController` builds the sheet for one request (the platform's
// own, or a fake in tests), and the controller reports back through the two delegate
// calls. This desktop has no such sheet; the application signs in through the web flow
// (AppleWebSignIn), and this class keeps the sheet's rules for a platform that has one.
//
// Idle or presenting: authorize() presents once a window is at hand; a second call
// while the sheet is up returns none at once; every completion that finds the pending
// request moves back to idle before its caller is resumed; late or repeated callbacks
// are ignored. Main thread only.

#include "PelloraCore/account/AppleAuthorizing.h"
#include "platform/runtime/Continuation.h"

#include <functional>
#include <memory>

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QWindow>

namespace PelloraCore {

// What the sheet is asked for.
struct AppleIDRequest {
    QStringList requestedScopes; // "fullName", then "email"
    QString nonce;               // the hashed nonce
    bool operator==(const AppleIDRequest&) const = default;
};

// What the sheet answered with. `appleIDCredential` is none when the credential was of
// another kind.
struct AppleAuthorization {
    struct AppleIDCredential {
        std::optional<QByteArray> identityToken;
        std::optional<QByteArray> authorizationCode;
        std::optional<QString> givenName;
    };
    std::optional<AppleIDCredential> appleIDCredential;
};

struct AppleAuthorizationError {
    static constexpr int canceled = 1001;
    bool isAuthorizationError = true; // false: an error of another domain
    int code = 0;
    QString description; // for the log; never holds a token

    static AppleAuthorizationError cancel() { return {true, canceled, QStringLiteral("canceled")}; }
};

class AppleSignIn;

// One running sheet.
class AppleAuthorizationController {
public:
    virtual ~AppleAuthorizationController() = default;
    virtual void performRequests() = 0;
};

class AppleSignIn final : public AppleAuthorizing, public std::enable_shared_from_this<AppleSignIn> {
public:
    using WindowProvider = std::function<QWindow*()>;
    // Makes the sheet for `request` over `anchor`, reporting to `delegate`.
    using ControllerFactory = std::function<std::shared_ptr<AppleAuthorizationController>(
        const AppleIDRequest& request, QWindow* anchor, std::weak_ptr<AppleSignIn> delegate)>;

    static std::shared_ptr<AppleSignIn> create(WindowProvider window, ControllerFactory makeController);

    runtime::Task<std::optional<AppleCredential>> authorize() override;

    // The controller's delegate calls, on the main thread.
    void authorizationDidComplete(const AppleAuthorization& authorization);
    void authorizationDidFail(const AppleAuthorizationError& error);

    bool isPresenting() const { return request_ != nullptr; }

private:
    struct Request {
        std::shared_ptr<AppleAuthorizationController> controller;
        QPointer<QWindow> anchor;
        AppleNonce nonce;
        runtime::Continuation<std::optional<AppleCredential>> continuation;
    };

    AppleSignIn(WindowProvider window, ControllerFactory makeController);
    void finish(std::optional<AppleCredential> credential);
    void finish(AppleSignInFailure failure);
    std::unique_ptr<Request> takeRequest();

    const WindowProvider window_;
    const ControllerFactory makeController_;
    std::unique_ptr<Request> request_;
};

// The given name as kept: trimmed, none when empty, at most 100 user-perceived characters.
std::optional<QString> cleanedGivenName(const std::optional<QString>& name);

} // namespace PelloraCore
