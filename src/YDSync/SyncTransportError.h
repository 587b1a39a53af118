#pragma once
// How a sync exchange can go wrong, sorted into the six cases the engine steers by.

#include "platform/net/URLError.h"

#include <QString>

#include <exception>
#include <optional>

namespace YDSync {

class SyncTransportError : public std::exception {
public:
    enum class Code {
        offline,           // no usable network path
        serverUnreachable, // the service's host cannot be found or connected to
        unavailable,       // throttled, a server-side failure, another network failure
        refused,           // the service refused the exchange, or left a change unanswered
        invalid,           // malformed or too large, or not expressible on the wire
        feedChanged,       // the account is now served from another feed
    };

    explicit SyncTransportError(Code code) : code_(code) {}
    // From a networking error; the caller turns a cancelled request into a
    // cancellation itself.
    explicit SyncTransportError(const net::URLError& error);
    // From an HTTP status and the error code of the service's error envelope.
    SyncTransportError(int status, const std::optional<QString>& code);

    Code code() const { return code_; }
    const char* what() const noexcept override;

    friend bool operator==(const SyncTransportError& a, const SyncTransportError& b) { return a.code_ == b.code_; }

private:
    Code code_;
};

} // namespace YDSync
