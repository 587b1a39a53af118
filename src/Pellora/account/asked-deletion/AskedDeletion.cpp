/*
 * Follows one account deletion from just before the call until its end is known. asking() writes
 * the mark and opens a new round, answered() closes the call and either forgets the mark, keeps it
 * or starts check(), and check() reads the account to learn whether it still exists. The stored
 * mark survives a restart, while the round, the call on its way and the account found gone live
 * only in memory.
 */
#include "Pellora/account/asked-deletion/AskedDeletion.h"

#include "platform/runtime/Task.h"

#include <QUuid>

#include <utility>

namespace Pellora {

using RUZadedaDUR::APIFailure;

namespace {

// Account ids are UUIDs, which the service may write in either case.
bool sameAccount(const QString& one, const QString& other)
{
    // Parsing makes the comparison blind to case. Text that is no UUID parses to null, and two
    // different such texts would then look equal, so those are compared as plain strings.
    const QUuid first(one);
    return first.isNull() ? one == other : first == QUuid(other);
}

} // namespace

AskedDeletion::Outcome AskedDeletion::outcome(const APIFailure& failure)
{
    switch (failure.kind()) {
    case APIFailure::Kind::offline:
    case APIFailure::Kind::invalidResponse:
        // A request that never left deleted nothing.
        return failure.mayHaveArrived() ? Outcome::unanswered : Outcome::notDeleted;
    case APIFailure::Kind::server:
    case APIFailure::Kind::signedOut:
        break;
    }
    // An answer (a 5xx among them) or a refused session: this call deleted nothing.
    return Outcome::notDeleted;
}

std::shared_ptr<AskedDeletion> AskedDeletion::create(std::shared_ptr<defaults::Store> defaults,
                                                     std::shared_ptr<PelloraCore::AccountAPIProtocol> account)
{
    // check() takes weak_from_this(), which works only for an object owned by a shared_ptr.
    return std::make_shared<AskedDeletion>(Private{}, std::move(defaults), std::move(account));
}

AskedDeletion::AskedDeletion(Private, std::shared_ptr<defaults::Store> defaults,
                             std::shared_ptr<PelloraCore::AccountAPIProtocol> account)
    : defaults_(std::move(defaults))
    , account_(std::move(account))
{
}

std::optional<QString> AskedDeletion::account() const
{
    return defaults_ ? defaults_->value<QString>(key) : std::nullopt;
}

void AskedDeletion::asking(const QString& accountId)
{
    // Has to be read before the mark is overwritten below. If the same account was already marked,
    // an earlier call may still have deleted it, so a later "not deleted" must not wipe the mark.
    const std::optional<QString> marked = account();
    markedBefore_ = marked && sameAccount(*marked, accountId);
    asking_ = accountId;
    ++round_;
    if (defaults_)
        defaults_->set(key, accountId);
}

void AskedDeletion::answered(Outcome outcome)
{
    // Emptied before the switch because check() returns at once while a call is on its way.
    const std::optional<QString> accountId = std::exchange(asking_, std::nullopt);
    switch (outcome) {
    case Outcome::deleted:
        forget();
        return;
    case Outcome::unanswered:
        if (accountId)
            check(*accountId);
        return;
    case Outcome::notDeleted:
        if (!markedBefore_)
            forget();
        return;
    }
}

bool AskedDeletion::saysAccountUnknown(const APIFailure& failure)
{
    // The service's own word for it; a bare 404 may be a proxy's, a 401 only the token's.
    return failure.kind() == APIFailure::Kind::server && failure.status() < 500 &&
           failure.code() == QStringLiteral("account_not_found");
}

void AskedDeletion::check(const QString& accountId)
{
    const std::optional<QString> marked = account();
    // Only a check of the current round blocks another. If one began in round 1 and a call then
    // opened round 2, checking_ is 1 and a new check may start.
    if (!account_ || asking_ || checking_ == round_ || !marked || !sameAccount(*marked, accountId) ||
        (foundGone_ && sameAccount(*foundGone_, accountId)))
        return;
    checking_ = round_;
    runtime::spawnOnMain([weak = weak_from_this(), api = account_, accountId, round = round_]() -> runtime::Task<void> {
        std::optional<QString> answeredFor;
        bool unknown = false;
        try {
            answeredFor = (co_await api->read()).id;
        } catch (const APIFailure& failure) {
            unknown = saysAccountUnknown(failure);
        } catch (const std::exception&) {
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        // A late check from round 1 finds checking_ at 2 and leaves it, so the newer check stays
        // registered.
        if (self->checking_ == round)
            self->checking_.reset();
        // The mark is read again because it may have been forgotten or rewritten during the wait.
        const std::optional<QString> marked = self->account();
        if (self->round_ != round || self->asking_ || !marked || !sameAccount(*marked, accountId))
            co_return;
        if (answeredFor && sameAccount(*answeredFor, accountId)) {
            // The service knows the account by its session: it stands.
            self->forget();
        } else if (unknown && !self->foundGone_) {
            // Set before sending, so a subscriber that calls forget() straight away clears it; set
            // afterwards, it would outlast the mark.
            self->foundGone_ = accountId;
            self->gone_.send(accountId);
        }
    });
}

void AskedDeletion::forget()
{
    // Without this, a later mark for the same account would not be checked.
    foundGone_.reset();
    if (defaults_)
        defaults_->remove(key);
}

} // namespace Pellora
