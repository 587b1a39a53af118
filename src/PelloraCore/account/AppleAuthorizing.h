#pragma once
// How every screen gets proof of the user's Apple ID: the AppleAuthorizing interface and
// the values that carry the proof to the service. The values that hold a secret (the
// authorization code, the web ticket) describe themselves only with fixed redacted
// texts, so they never reach a log line; the nonce's raw text goes only to the service.
//
//   auto credential = co_await apple->authorize();      // none: nothing happened
//   if (credential) co_await account->signIn(*credential);
//   // AppleSignInFailure: show failure.message()
//
// authorize() runs on the main thread.

#include "platform/runtime/Task.h"

#include <exception>
#include <optional>
#include <variant>

#include <QString>

namespace PelloraCore {

struct AppleNonce {
    // 64 lower-case hexadecimal characters from 32 secure random bytes.
    QString raw;

    static AppleNonce random();
    // The SHA-256 of `raw` in lower-case hexadecimal: what Apple gets.
    QString hashed() const;

    bool operator==(const AppleNonce&) const = default;
};

struct AppleAuthorizationCode {
    QString value; // never empty

    static std::optional<AppleAuthorizationCode> make(const QString& text);
    // "AppleAuthorizationCode(redacted)", whatever the value.
    QString description() const { return QStringLiteral("AppleAuthorizationCode(redacted)"); }
    QString debugDescription() const { return description(); }
    QString toString() const { return description(); }

    bool operator==(const AppleAuthorizationCode&) const = default;
};

struct AppleWebTicket {
    QString ticket;   // 43 base64url characters from the service's end page
    QString verifier; // whose S256 challenge went to Apple as the state
    AppleNonce nonce;

    // "AppleWebTicket(redacted)", whatever the contents.
    QString description() const { return QStringLiteral("AppleWebTicket(redacted)"); }
    QString debugDescription() const { return description(); }
    QString toString() const { return description(); }

    bool operator==(const AppleWebTicket&) const = default;
};

struct AppleProof {
    // From the system's Apple ID sheet.
    struct Sheet {
        QString identityToken; // never empty
        AppleNonce nonce;
        std::optional<AppleAuthorizationCode> authorizationCode;
        bool operator==(const Sheet&) const = default;
    };

    std::variant<Sheet, AppleWebTicket> value;

    static AppleProof sheet(Sheet sheet) { return {std::move(sheet)}; }
    static AppleProof webTicket(AppleWebTicket ticket) { return {std::move(ticket)}; }

    bool operator==(const AppleProof&) const = default;
};

// What account deletion sends to show the user has just signed in again.
struct AppleDeletionProof {
    std::variant<AppleAuthorizationCode, AppleWebTicket> value;
    bool operator==(const AppleDeletionProof&) const = default;
};

struct AppleCredential {
    AppleProof proof;
    std::optional<QString> givenName; // only the sheet fills it

    // The sheet's authorization code, the web ticket, or none (a sheet without a code).
    std::optional<AppleDeletionProof> deletionProof() const;

    bool operator==(const AppleCredential&) const = default;
};

class AppleSignInFailure : public std::exception {
public:
    enum class Case { failed, unfinished };

    static AppleSignInFailure failed() { return AppleSignInFailure(Case::failed); }
    static AppleSignInFailure unfinished() { return AppleSignInFailure(Case::unfinished); }

    Case kind() const { return case_; }
    // The user text of the case.
    QString message() const;
    const char* what() const noexcept override { return case_ == Case::failed ? "failed" : "unfinished"; }

    bool operator==(const AppleSignInFailure& other) const { return case_ == other.case_; }

private:
    explicit AppleSignInFailure(Case failureCase) : case_(failureCase) {}
    Case case_;
};

class AppleAuthorizing {
public:
    virtual ~AppleAuthorizing() = default;
    // A credential; none when nothing happened (a cancel, or a sign-in already under
    // way); AppleSignInFailure otherwise. Main thread.
    virtual runtime::Task<std::optional<AppleCredential>> authorize() = 0;
};

} // namespace PelloraCore
