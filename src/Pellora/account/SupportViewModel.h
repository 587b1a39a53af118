#pragma once
// SupportViewModel: the contact-support sheet's model. Turns the support client's state
// into what the sheet draws (texts, whether the fields are locked, the button's title,
// whether a draft can be sent, the notice of a failed or doubtful send, the address of an
// accepted one) and starts sends: a fresh draft is submitted, an unconfirmed one resent
// under the same submission id ("Retry message"), which the service recognises, so a
// retry is safe. The client outlives every sheet, so a send outlives its sheet too.
//
//   auto model = std::make_shared<SupportViewModel>(client, router);
//   model->start();
//   model->send();
//
// Main thread only. Publishes every state the client does (no duplicates dropped here).

#include "Pellora/account/SupportRouting.h"
#include "PelloraCore/account/SupportClient.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <memory>
#include <optional>

namespace Pellora {

class SupportViewModel : public std::enable_shared_from_this<SupportViewModel> {
public:
    // The longest message, in UTF-16 units.
    static constexpr qsizetype maximumMessageLength = 4000;

    struct State {
        QString message;
        QString replyEmail;
        bool isSending = false;
        bool isLocked = false;
        QString sendTitle;
        bool canSend = false;
        std::optional<QString> notice;
        std::optional<QString> sentTo;
        bool operator==(const State&) const = default;
    };

    SupportViewModel(std::shared_ptr<PelloraCore::SupportClientProtocol> client, std::shared_ptr<SupportRouting> router);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    const std::shared_ptr<PelloraCore::SupportClientProtocol>& client() const { return client_; }
    const std::shared_ptr<SupportRouting>& router() const { return router_; }

    // Once, by the factory.
    void start();
    void send();

    static State makeState(const PelloraCore::SupportState& state);
    static QString noticeText(const PelloraCore::SupportNotice& notice);

private:
    std::shared_ptr<PelloraCore::SupportClientProtocol> client_;
    std::shared_ptr<SupportRouting> router_;
    runtime::CurrentValueSubject<State> state_;
    runtime::AnyCancellable subscription_;
};

} // namespace Pellora
