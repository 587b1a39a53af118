#pragma once
// APIFailure: the one error of every call to the service, whatever road the call took,
// with what a caller should do about it.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace RUZadedaDUR {

class APIFailure : public std::exception {
public:
    enum class Kind {
        server,          // the service answered with a failure status
        offline,         // the network is unavailable (or the kept session cannot be read yet)
        invalidResponse, // everything else: unreadable answers, other transport errors, cancels
        signedOut,       // the call needs a session and there is none
    };

    // The service error codes callers test for.
    enum class Code {
        clipNotReady,
        dailyLimit,
        editChanged,
        frameworkChanged,
        invalidRequest,
        linkInvalid,
        modelsUnavailable,
        notFound,
        productChanged,
        productIncomplete,
        promptBlocked,
        rateLimited,
        scriptChanged,
        scriptsNotConfigured,
        spendingPaused,
        storageUnavailable,
        uploadGone,
    };
    static const std::vector<Code>& allCodes();
    static QString rawValue(Code code);
    // Exact, case-sensitive.
    static std::optional<Code> codeFromRaw(const QString& raw);

    enum class Verdict { retrySoon, waitForAccess, renewLink, gone, refused };

    // MARK: Making failures

    static APIFailure server(std::int64_t status, std::optional<QString> code = std::nullopt,
                             std::optional<QDateTime> resetsAt = std::nullopt);
    static APIFailure server(std::int64_t status, Code knownCode, std::optional<QDateTime> resetsAt = std::nullopt);
    static APIFailure offline() { return APIFailure(Kind::offline); }
    // Offline, and the request never left this computer: no network, no such host, the
    // connection refused. Equal to offline() (a caller does the same about it).
    static APIFailure notSent();
    static APIFailure invalidResponse() { return APIFailure(Kind::invalidResponse); }
    // An invalid response that came whole and could not be read (a body that does not
    // decode, a list or text past what the client takes, an answer over its ceiling):
    // the same answer would come again, so trying again cannot help. Equal to
    // invalidResponse() (a caller does the same about it, but for what it tells the user).
    static APIFailure unreadable();
    static APIFailure signedOut() { return APIFailure(Kind::signedOut); }

    // Any error of a service call as a failure; never fails.
    static APIFailure from(const std::exception_ptr& error);
    // A failure status with the answer body (requests outside the typed client): the
    // code and reset time come from the error envelope when it reads.
    static APIFailure fromAnswer(std::int64_t status, const std::optional<QByteArray>& body);

    // MARK: Reading failures

    Kind kind() const { return kind_; }
    // Whether the service may have had the request: false only for notSent(), so a
    // request with side effects that failed otherwise may have taken effect.
    bool mayHaveArrived() const { return !neverSent_; }
    // Whether the answer came and could not be read: true only for unreadable().
    bool isUnreadable() const { return unreadable_; }
    // The HTTP status of a server failure; 0 otherwise.
    std::int64_t status() const { return status_; }
    // The code text of a server failure as received.
    const std::optional<QString>& code() const { return code_; }
    const std::optional<QDateTime>& resetsAt() const { return resetsAt_; }

    std::optional<Code> knownCode() const;
    Verdict verdict() const;
    bool isRetryable() const;
    bool isWorthSendingAgain() const;
    bool isDailyLimit() const;
    // When a usage limit lifts: its reset time, else the next UTC midnight after `now`.
    // None for failures that are not usage limits.
    std::optional<QDateTime> limitLifts(const QDateTime& now) const;

    bool operator==(const APIFailure& other) const;
    const char* what() const noexcept override { return what_.c_str(); }

private:
    explicit APIFailure(Kind kind);

    Kind kind_;
    std::int64_t status_ = 0;
    std::optional<QString> code_;
    std::optional<QDateTime> resetsAt_;
    bool neverSent_ = false;
    bool unreadable_ = false;
    std::string what_;
};

} // namespace RUZadedaDUR
