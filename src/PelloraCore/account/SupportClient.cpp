/*
 * Carries a support draft from editing through sending to its receipt. The draft's attempted flag
 * steers this: it is set and stored before the request leaves, locks editing, and is cleared once
 * a failure shows the message was not taken or a fresh draft takes over. While the outcome is open
 * the submission identifier stays the same, so a repeat goes out under it. start() belongs before
 * the other calls, because the state it publishes replaces the current one.
 */
#include "PelloraCore/account/SupportClient.h"

#include "PelloraCore/account/DeviceFacts.h"

#include <QUuid>

namespace PelloraCore {

using RUZadedaDUR::APIFailure;

namespace {

QString newSubmissionId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// The kept draft, when the data reads as one.
std::optional<SupportDraft> readDraft(const QByteArray& data)
{
    try {
        return SchemaCoding::decodeBody<SupportDraft>(data);
    } catch (const json::DecodingError&) {
        // An unreadable draft counts as none, and start() goes on with a fresh one.
        return std::nullopt;
    }
}

// A failure that proves the service did not take the message.
bool provesNotTaken(const APIFailure& failure)
{
    if (failure.kind() == APIFailure::Kind::signedOut)
        return true;
    if (failure.kind() != APIFailure::Kind::server)
        return false;
    const auto status = failure.status();
    // Other statuses, such as 500, leave it open whether the message arrived. submit() handles 409
    // before asking here.
    return status == 400 || status == 413 || status == 429;
}

} // namespace

SupportDraft SupportDraft::fresh(QString replyEmail, Metadata metadata)
{
    SupportDraft draft;
    draft.submissionId = newSubmissionId();
    draft.replyEmail = std::move(replyEmail);
    draft.metadata = std::move(metadata);
    return draft;
}

// The subject reads this->metadata because the parameter has been moved from by then. That needs
// metadata to stay declared before subject in the class.
SupportClient::SupportClient(std::shared_ptr<SupportAPIProtocol> api, std::shared_ptr<defaults::Store> defaults,
                             QString host, SupportDraft::Metadata metadata)
    : api(std::move(api)),
      defaults(std::move(defaults)),
      storageKey(QStringLiteral("support.") + host),
      metadata(std::move(metadata)),
      subject(SupportState{.draft = SupportDraft::fresh(QString(), this->metadata)})
{
}

QString SupportClient::storageHost(const QUrl& origin)
{
    const QString host = origin.host(QUrl::FullyEncoded);
    return host.isEmpty() ? origin.toString(QUrl::FullyEncoded) : host;
}

SupportDraft::Metadata SupportClient::currentMetadata()
{
    return {.appVersion = DeviceFacts::appVersion(),
            .build = DeviceFacts::buildNumber(),
            .osVersion = DeviceFacts::osVersion()};
}

void SupportClient::store(const SupportState& state)
{
    try {
        // Only the draft is written; isSending, the notice and sentTo last no longer than the
        // process.
        defaults->set(storageKey, SchemaCoding::encodeBody(state.draft));
    } catch (const std::exception&) {
        // Not kept, but the screen still sees the state.
    }
    subject.send(state);
}

void SupportClient::start()
{
    const QString remembered = defaults->value<QString>(emailKey()).value_or(QString());
    SupportDraft draft = SupportDraft::fresh(remembered, metadata);
    if (const auto data = defaults->value<QByteArray>(storageKey)) {
        if (auto stored = readDraft(*data)) {
            if (stored->attempted) {
                // Taken whole, stored metadata included, so a resend repeats the same content
                // under the same identifier even after an app update.
                draft = std::move(*stored);
            } else {
                draft.submissionId = std::move(stored->submissionId);
                draft.message = std::move(stored->message);
                draft.replyEmail = std::move(stored->replyEmail);
            }
        }
    }
    SupportState state{.draft = std::move(draft)};
    // The notice isn't stored, so it is rebuilt from the flag; resendUnconfirmed() does nothing
    // without it.
    if (state.draft.attempted)
        state.notice = SupportNotice::unconfirmed();
    subject.send(std::move(state));
}

void SupportClient::edit(QString message, QString replyEmail)
{
    auto state = subject.value();
    // Text that may already have reached the service must not change under the same identifier.
    if (state.isSending || state.draft.attempted)
        return;
    state.draft.message = std::move(message);
    state.draft.replyEmail = std::move(replyEmail);
    state.notice.reset();
    store(state);
}

runtime::Task<void> SupportClient::submit()
{
    if (subject.value().isSending)
        co_return;
    // Compared after the await to notice a reset() that ran meanwhile.
    const auto generation = resets;
    auto sending = subject.value();
    sending.isSending = true;
    sending.notice.reset();
    sending.draft.attempted = true;
    // Stored before the request: if the process ends during the send, start() finds the draft
    // attempted and shows it as unconfirmed. Publishing isSending now also makes a second submit()
    // return at once.
    store(sending);

    const PelloraAPIContract::Components::Schemas::SupportMessage message{
        .submissionId = sending.draft.submissionId,
        .message = sending.draft.message,
        .replyEmail = sending.draft.replyEmail,
        .metadata = sending.draft.metadata,
    };
    std::optional<APIFailure> failure;
    try {
        const auto accepted = co_await api->submit(message);
        if (accepted.submissionId != message.submissionId)
            failure = APIFailure::invalidResponse(); // another message's receipt proves nothing
    } catch (...) {
        failure = APIFailure::from(std::current_exception());
    }
    // Without this check, the code below would write back the draft and e-mail that reset()
    // removed.
    if (resets != generation)
        co_return;

    // Built from the copy made before the await; edit() refuses changes while sending, so no newer
    // text is overwritten.
    auto ended = sending;
    ended.isSending = false;
    if (!failure) {
        defaults->set(emailKey(), message.replyEmail);
        ended.draft = SupportDraft::fresh(message.replyEmail, metadata);
        ended.sentTo = message.replyEmail;
        ended.notice.reset();
    } else if (failure->kind() == APIFailure::Kind::server && failure->status() == 409) {
        // The service refuses this identifier: the next send is a new message.
        ended.draft.submissionId = newSubmissionId();
        ended.draft.attempted = false;
        ended.notice = SupportNotice::notSent(*failure);
    } else if (provesNotTaken(*failure)) {
        // The identifier stays, as nothing was taken under it, and the text can be edited again.
        ended.draft.attempted = false;
        ended.notice = SupportNotice::notSent(*failure);
    } else {
        // It may have arrived: the next send repeats the same identifier.
        ended.notice = SupportNotice::unconfirmed();
    }
    store(ended);
}

runtime::Task<void> SupportClient::resendUnconfirmed()
{
    const auto state = subject.value();
    if (!state.notice || state.notice->kind() != SupportNotice::Kind::unconfirmed || state.isSending
        || !state.draft.attempted)
        co_return;
    // The draft still has its identifier, so this repeats the same submission.
    co_await submit();
}

void SupportClient::acknowledgeSent()
{
    auto state = subject.value();
    if (!state.sentTo)
        return;
    state.sentTo.reset();
    store(state);
}

void SupportClient::reset()
{
    // A send in flight sees a different count and drops its outcome.
    ++resets;
    defaults->remove(storageKey);
    defaults->remove(emailKey());
    // Sent directly, since store() would write the key that was just removed.
    subject.send(SupportState{.draft = SupportDraft::fresh(QString(), metadata)});
}

} // namespace PelloraCore
