/*
 * Turns the support client's state into what the sheet draws, and starts its sends. Each State is
 * derived afresh from the client's, so the model holds no draft of its own and edits reach it only
 * through the client. start() needs the model to be owned by a shared_ptr already, because the
 * subscription gets at it through weak_from_this().
 */
#include "Pellora/account/SupportViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

QString supportWords(const char* text) { return QCoreApplication::translate("SupportViewModel", text); }

SupportViewModel::State initialState()
{
    SupportViewModel::State state;
    state.sendTitle = supportWords("Send message");
    return state;
}

} // namespace

SupportViewModel::SupportViewModel(std::shared_ptr<PelloraCore::SupportClientProtocol> client,
                                   std::shared_ptr<SupportRouting> router)
    : client_(std::move(client)), router_(std::move(router)), state_(initialState())
{
}

QString SupportViewModel::noticeText(const PelloraCore::SupportNotice& notice)
{
    using RUZadedaDUR::APIFailure;
    if (notice.kind() == PelloraCore::SupportNotice::Kind::unconfirmed)
        return supportWords("We couldn’t confirm delivery. Your message is saved. Retry to check safely.");
    // Relies on every kind other than unconfirmed carrying a failure. Only a signed-out or
    // rate_limited failure keeps its shared text; any other server code gets the general line
    // below.
    const APIFailure& failure = *notice.failure();
    const bool ownText = failure.kind() == APIFailure::Kind::signedOut ||
                         (failure.kind() == APIFailure::Kind::server && failure.code() == QStringLiteral("rate_limited"));
    if (ownText)
        return PelloraCore::message(failure);
    return supportWords("We couldn’t send your message. Check your reply email and try again.");
}

SupportViewModel::State SupportViewModel::makeState(const PelloraCore::SupportState& client)
{
    State state;
    state.message = client.draft.message;
    state.replyEmail = client.draft.replyEmail;
    state.isSending = client.isSending;
    // An attempted draft stays locked after sending ends: isSending false with attempted true
    // gives locked fields and "Retry message".
    state.isLocked = client.isSending || client.draft.attempted;
    state.sendTitle = client.isSending         ? supportWords("Sending…")
                      : client.draft.attempted ? supportWords("Retry message")
                                               : supportWords("Send message");
    state.canSend = !client.draft.message.trimmed().isEmpty() && client.draft.replyEmail.contains(QLatin1Char('@'));
    if (client.notice)
        state.notice = noticeText(*client.notice);
    state.sentTo = client.sentTo;
    return state;
}

void SupportViewModel::start()
{
    state_.send(makeState(client_->state()));
    // The capture is weak because the model owns the subscription; a strong one would keep the
    // model alive through itself.
    subscription_ = client_->statePublisher().sink([weak = weak_from_this()](const PelloraCore::SupportState& state) {
        if (auto self = weak.lock())
            self->state_.send(makeState(state));
    });
}

void SupportViewModel::send()
{
    const State now = state();
    if (!now.canSend || now.isSending)
        return;
    // Chosen at the click, before the task runs. The task holds the client and not the model, so
    // closing the sheet does not end a send.
    const bool retry = client_->state().draft.attempted;
    runtime::spawnOnMain([client = client_, retry]() -> runtime::Task<void> {
        if (retry)
            co_await client->resendUnconfirmed();
        else
            co_await client->submit();
    });
}

} // namespace Pellora
