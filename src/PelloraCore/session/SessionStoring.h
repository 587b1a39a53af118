#pragma once
// Where the signed-in session outlives the process: the bearer token with its account
// id, and the tokens of sessions left on this machine that the service may not know to
// be over yet (oldest first). The session client is the one user; the keychain session
// store is the live implementation.
//
// Every operation is synchronous and fails only with SessionStoreFailure, whose status
// says why; a locked store (isLocked) means "read again later", never "no session".

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace PelloraCore {

struct StoredSession {
    QString token;
    QString accountId;

    // Exactly the keys "token" and "accountId".
    QByteArray toJSON() const;
    // Both keys required, as text; other keys ignored. None for anything else.
    static std::optional<StoredSession> fromJSON(const QByteArray& bytes);

    bool operator==(const StoredSession&) const = default;
};

class SessionStoreFailure : public std::exception {
public:
    // The statuses this store reports, named as the keychain names them.
    static constexpr std::int32_t interactionNotAllowed = -25308; // locked: read again later
    static constexpr std::int32_t notAvailable = -25291;          // no secret service answered
    static constexpr std::int32_t internalError = -26276;         // the service refused the call
    static constexpr std::int32_t param = -50;                    // the value cannot be written as JSON

    static SessionStoreFailure keychain(std::int32_t status) { return SessionStoreFailure(status); }

    std::int32_t status() const { return status_; }
    bool isLocked() const { return status_ == interactionNotAllowed; }
    // "keychain(-25308)": the case and the status, for log lines.
    QString description() const;
    const char* what() const noexcept override { return what_.c_str(); }

    bool operator==(const SessionStoreFailure& other) const { return status_ == other.status_; }

private:
    explicit SessionStoreFailure(std::int32_t status);
    std::int32_t status_;
    std::string what_;
};

class SessionStoring {
public:
    virtual ~SessionStoring() = default;
    virtual std::optional<StoredSession> read() = 0;
    virtual void save(const StoredSession& session) = 0;
    virtual void clear() = 0;
    virtual QStringList readSignedOut() = 0;
    // Replaces the whole list; an empty list removes it.
    virtual void saveSignedOut(const QStringList& tokens) = 0;
};

} // namespace PelloraCore
