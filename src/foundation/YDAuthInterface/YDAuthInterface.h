#pragma once
// How a signed-in session is described to modules that must not depend on the session
// client itself: who the user is, how far the session has got, why a session call
// failed, and a capability that hands out the access token only while the session is
// still the same.

#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"

#include <exception>
#include <functional>
#include <optional>

#include <QString>
#include <QUuid>

namespace YDAuthInterface {

struct AuthIdentity {
    QUuid userID;
    bool isAnonymous = false; // a guest identity

    friend bool operator==(const AuthIdentity&, const AuthIdentity&) = default;
};

struct AuthSessionState {
    std::optional<AuthIdentity> identity; // empty until the user is known
    bool hasResolvedIdentity = false;
    bool isWorking = false;
    std::exception_ptr error; // the latest failure; null when none
};

enum class AuthSignInIntent {
    linkGuest,       // link the current guest identity to an account
    existingAccount, // sign in to an existing account
};

class AuthSessionError : public std::exception {
public:
    enum class Code { sessionUnavailable, accountChanged };

    explicit AuthSessionError(Code code) : code_(code) {}
    Code code() const { return code_; }
    const char* what() const noexcept override;

    friend bool operator==(const AuthSessionError& a, const AuthSessionError& b) { return a.code_ == b.code_; }

private:
    Code code_;
};

// Hands out the session's access token only while the session it was made for is
// still the current one. Two authorizations are equal when they name the same user
// and session; the functions are not compared.
struct AuthSessionAuthorization {
    QUuid userID;
    QUuid sessionID;
    // Throws when the session is no longer the current one. Main thread.
    std::function<void()> validate;
    // The current access token. Main thread.
    std::function<runtime::Task<QString>()> resolve;

    // Runs `validate`; its error passes through unchanged.
    void checkValidity() const { validate(); }
    // On the main thread: checks the session, resolves the token, and checks again, so
    // a token resolved while the session changed (or the task was cancelled) is dropped.
    runtime::Task<QString> accessToken() const;

    friend bool operator==(const AuthSessionAuthorization& a, const AuthSessionAuthorization& b)
    {
        return a.userID == b.userID && a.sessionID == b.sessionID;
    }
};

struct AuthSessionCredential {
    QUuid userID;
    QUuid providerSessionID;
    QString accessToken;
};

// A session provider, for modules that sign the user in.
class AuthSessionProviding {
public:
    virtual ~AuthSessionProviding() = default;
    virtual AuthSessionState state() const = 0;
    virtual runtime::Publisher<AuthSessionState> statePublisher() const = 0;
    virtual runtime::Task<AuthSessionCredential> signIn(AuthSignInIntent intent) = 0;
    virtual void signOut() = 0;
};

} // namespace YDAuthInterface
