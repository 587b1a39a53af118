#pragma once
// AskedDeletion: a deletion of the account that this computer asked the service for and
// whose end it has not seen. The mark, the account's id in the standard defaults
// ("account.deletionAsked"), is written just before the call and stays while the service
// may have deleted the account without saying so: the answer lost (cut off, timed out,
// unreadable) or the process killed while it waited. A call the service
// answered without deleting (refused, failing) or that never went out leaves the mark as
// it was before the call.
//
// Nothing is erased on the mark alone, nor on a refused session (a 401 says only that the
// token is no good: expired, revoked, or a proxy's). `check` asks the service for the
// account with the signed-in session: an answer for that account shows it stands and
// forgets the mark; an answer that says the account is unknown ("account_not_found")
// shows it gone, and `gone()` tells the composition root, which erases and then forgets
// the mark. Every other end (a refusal, the service failing, no answer) leaves the mark to
// be checked again. So a deletion that failed never costs this computer's own work (takes
// not yet uploaded, edits not yet synced) while the account may still exist.
//
//   auto asked = AskedDeletion::create(defaults, account);
//   asked->asking(accountId);   ... the call ...   asked->answered(outcome);
//   asked->gone().sink(...erase, then asked->forget()...);
//   asked->check(accountId);    // signed in as accountId, online
//
// Main thread. A check holds the object weakly; a call asked after a check began makes
// that check's answer count for nothing.

#include "PelloraCore/account/AccountAPI.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"

#include <QString>

#include <memory>
#include <optional>

namespace Pellora {

class AskedDeletion : public std::enable_shared_from_this<AskedDeletion> {
    struct Private {};

public:
    static inline const QString key = QStringLiteral("account.deletionAsked");

    // What came of the call.
    enum class Outcome {
        deleted,    // the service said so
        unanswered, // it may have reached the service, and no answer was read
        notDeleted, // the service answered without deleting, or nothing went out
    };
    static Outcome outcome(const RUZadedaDUR::APIFailure& failure);

    // `defaults` none: nothing is kept; `account` none: nothing is checked.
    static std::shared_ptr<AskedDeletion> create(std::shared_ptr<defaults::Store> defaults,
                                                 std::shared_ptr<PelloraCore::AccountAPIProtocol> account);
    AskedDeletion(Private, std::shared_ptr<defaults::Store> defaults, std::shared_ptr<PelloraCore::AccountAPIProtocol> account);

    // The marked account; none when no deletion's end is unknown (or the value is not a text).
    std::optional<QString> account() const;
    // Just before the call for `accountId`.
    void asking(const QString& accountId);
    // After it: a deletion done forgets the mark (once the caller has erased), an
    // unanswered one keeps it and checks at once, one not done puts back what was before.
    void answered(Outcome outcome);
    // Asks the service for the account with the signed-in session, when `accountId` is
    // marked, no call is on its way and it has not been found gone: an answer for that
    // account forgets the mark, one that says the account is unknown sends its id on
    // `gone()`, and every other end leaves the mark.
    void check(const QString& accountId);
    // The marked accounts the service said it does not know, each once, on the main thread.
    runtime::Publisher<QString> gone() const { return gone_.publisher(); }
    // Whether the failure of the account's read says the service does not know the account.
    static bool saysAccountUnknown(const RUZadedaDUR::APIFailure& failure);
    void forget();

private:
    std::shared_ptr<defaults::Store> defaults_;
    std::shared_ptr<PelloraCore::AccountAPIProtocol> account_;
    // The call on its way, and whether its account was marked before it.
    std::optional<QString> asking_;
    bool markedBefore_ = false;
    // Each call asked starts a new round; a check counts only in its own.
    int round_ = 0;
    std::optional<int> checking_;
    // Found gone: no more checks until the mark is forgotten.
    std::optional<QString> foundGone_;
    runtime::PassthroughSubject<QString> gone_;
};

} // namespace Pellora
