#pragma once
// The values of contact support: the draft being written (kept in the defaults so it
// survives a relaunch), the notice of the last send, and the state the screen follows.

#include "RUZadedaDUR/APIFailure.h"
#include "service-contract/PelloraAPIContract/AccountSchemas.h"

#include <optional>

#include <QString>

namespace PelloraCore {

struct SupportDraft : SchemaCoding::Value<SupportDraft> {
    using Metadata = PelloraAPIContract::Components::Schemas::SupportMessage::MetadataPayload;

    // A new lower-case UUID per fresh draft; kept for every send of this message.
    QString submissionId;
    QString message;
    QString replyEmail;
    // From the moment the draft is handed to the service until a failure proves the
    // service did not take it.
    bool attempted = false;
    Metadata metadata;

    // A new identifier, an empty message, not attempted.
    static SupportDraft fresh(QString replyEmail, Metadata metadata);

    // Its JSON form: all five keys, all required when read.
    static constexpr auto coding()
    {
        using T = SupportDraft;
        return SchemaCoding::openObject(
            SchemaCoding::field("submissionId", &T::submissionId), SchemaCoding::field("message", &T::message),
            SchemaCoding::field("replyEmail", &T::replyEmail), SchemaCoding::field("attempted", &T::attempted),
            SchemaCoding::field("metadata", &T::metadata));
    }
};

// What became of the last send.
class SupportNotice {
public:
    enum class Kind {
        notSent,     // the service did not take the message; failure() says why
        unconfirmed, // no confirmation came; the message may have reached the service
    };

    static SupportNotice notSent(RUZadedaDUR::APIFailure failure) { return SupportNotice(std::move(failure)); }
    static SupportNotice unconfirmed() { return SupportNotice(std::nullopt); }

    Kind kind() const { return failure_ ? Kind::notSent : Kind::unconfirmed; }
    // The failure of a notSent notice.
    const std::optional<RUZadedaDUR::APIFailure>& failure() const { return failure_; }

    bool operator==(const SupportNotice&) const = default;

private:
    explicit SupportNotice(std::optional<RUZadedaDUR::APIFailure> failure) : failure_(std::move(failure)) {}
    std::optional<RUZadedaDUR::APIFailure> failure_;
};

struct SupportState {
    SupportDraft draft;
    bool isSending = false;
    std::optional<SupportNotice> notice;
    // The reply e-mail of the message the service has just accepted, until dismissed.
    std::optional<QString> sentTo;

    bool operator==(const SupportState&) const = default;
};

} // namespace PelloraCore
