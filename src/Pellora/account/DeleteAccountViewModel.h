#pragma once
// DeleteAccountViewModel: the account deletion sheet's model. Reads the unpaid affiliate
// earnings once, when the affiliate gate is or turns on (a failure leaves the card
// hidden). Delete asks for Sign in with Apple again, sends the proof it yields (a web
// ticket with its verifier and nonce, or the sheet's authorization code; a sheet without
// a code is refused here) and, once the service has deleted the account, has this
// computer forget everything it keeps of the account (the composition root's one path:
// its originals first, then every other store of it and its library) and clears the
// session. A refusal returns to idle with the failure's text and erases nothing; the
// next press asks Apple again, so a proof is never sent twice. The asked deletion is kept
// (AskedDeletion) from before the call until the erasing is done; an answer that never
// came leaves it, to be seen through once the service says whether the account stands.
//
//   auto model = DeleteAccountViewModel::create(dependencies);
//   model->start();
//   model->delete_();
//
// Main thread only. The deletion holds the model until it ends; the earnings read holds
// it weakly.

#include "DAVuvuvoziz/AccountForgetting.h"
#include "Pellora/account/asked-deletion/AskedDeletion.h"
#include "Pellora/account/DeleteAccountRouting.h"
#include "Pellora/basics/RemoteSetting.h"
#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraCore/account/AppleAuthorizing.h"
#include "PelloraCore/session/SessionClient.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Pellora {

class DeleteAccountViewModel : public std::enable_shared_from_this<DeleteAccountViewModel> {
public:
    enum class Phase { idle, authorizing, deleting };

    struct State {
        Phase phase = Phase::idle;
        std::optional<QString> error;
        std::optional<std::int64_t> unpaidEarningsCents;
        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        std::shared_ptr<PelloraCore::AppleAuthorizing> apple;
        std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        RemoteSetting<bool> showsAffiliateProgram;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        // Everything this computer keeps of the account, forgotten once it is deleted.
        std::shared_ptr<DAVuvuvoziz::AccountForgetting> forgetting;
        std::shared_ptr<DeleteAccountRouting> router;
        // The deletion asked until it is seen through (none: not kept).
        std::shared_ptr<AskedDeletion> asked;
    };

    static std::shared_ptr<DeleteAccountViewModel> create(Dependencies dependencies);
    struct Private {};
    DeleteAccountViewModel(Private, Dependencies dependencies);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    const std::shared_ptr<DeleteAccountRouting>& router() const { return dependencies_.router; }

    // Once, by the factory.
    void start();
    // The Delete Account button; ignored unless idle.
    void delete_();

    // "Sign-in didn’t finish. Try again." and "Sign in with Apple didn’t go through. Try again."
    static QString unfinishedText();
    static QString failedText();

private:
    void set(const std::function<void(State&)>& change);
    void readUnpaidEarnings();
    static runtime::Task<void> performDeletion(std::shared_ptr<DeleteAccountViewModel> self);

    Dependencies dependencies_;
    runtime::CurrentValueSubject<State> state_{State{}};
    runtime::AnyCancellable gate_;
    bool readEarnings_ = false;
};

} // namespace Pellora
