#pragma once
// AskedDeletion: a deletion of the account that this computer asked the service for and
// whose end it has not seen. The mark, the account's id in the standard defaults
// ("account.deletionAsked"), is written just before the call and stays while the service
// may have deleted the account without saying so: the answer lost (cut off, timed out,
// unreadable) or the process killed while it waited. A call the service
// answered without deleting (refused, failing) or that never went out leaves the mark as
// it was before the call.
//
// Nothing is erased on the mark alone. The account is gone only once the service refuses
// its kept session (`isGoneWhenRefused`, asked by the composition root when the session
// ends by the service's refusal; the erasing is the caller's); it stands once the service
// answers for it with that session (`check`, which then forgets the mark). So a deletion
// that failed never costs this computer's own work (takes not yet uploaded, edits not yet
// synced) while the account may still exist.
//
//   auto asked = AskedDeletion::create(defaults, account);
//   asked->asking(accountId);   ... the call ...   asked->answered(outcome);
//   if (refusedByTheService && asked->isGoneWhenRefused(accountId)) { ...erase...; asked->forget(); }
//   asked->check(accountId);    // signed in as accountId, online
//
// Main thread. A check holds the object weakly; a call asked after a check began makes
// that check's answer count for nothing.

#include "PelloraCore/AccountAPI.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/defaults/Defaults.h"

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
    // Whether the service's refusal of `accountId`'s session shows the account gone: it is
    // marked, and not only by a call still on its way (whose own refusal deleted nothing).
    bool isGoneWhenRefused(const QString& accountId) const;
    // Asks the service for the account with the signed-in session, when `accountId` is
    // marked and no call is on its way; an answer for that account forgets the mark.
    // Every failure leaves the mark; a refused session is the composition root's to see.
    void check(const QString& accountId);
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
};

} // namespace Pellora
