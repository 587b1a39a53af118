/*
 * Turns session states into a published onboarding status. A signed-in state is answered from the
 * stored done flag, else from the record passed to learn(), else by reading the account. Results
 * that arrive after a request are published only if their account is still signed in. Referral
 * codes take a separate path: refer() keeps or drops the code under the account's key, and each
 * signed-in state sends a kept one again.
 */
#include "PelloraCore/account/OnboardingClient.h"

#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Logger.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using RUZadedaDUR::APIFailure;

namespace {

const runtime::Logger& logger()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("onboarding"));
    return log;
}

} // namespace

std::shared_ptr<OnboardingClient> OnboardingClient::create(std::shared_ptr<AccountAPIProtocol> account,
                                                           std::shared_ptr<SessionClientProtocol> session,
                                                           std::shared_ptr<defaults::Store> defaults)
{
    return std::shared_ptr<OnboardingClient>(
        new OnboardingClient(std::move(account), std::move(session), std::move(defaults)));
}

OnboardingClient::OnboardingClient(std::shared_ptr<AccountAPIProtocol> account,
                                   std::shared_ptr<SessionClientProtocol> session,
                                   std::shared_ptr<defaults::Store> defaults)
    : account(std::move(account)), session(std::move(session)), defaults(std::move(defaults))
{
}

QString OnboardingClient::key(const QString& accountId)
{
    return QStringLiteral("onboarding.done.") + accountId;
}

QString OnboardingClient::unsentReferralCodeKey(const QString& accountId)
{
    return QStringLiteral("onboarding.unsentReferralCode.") + accountId;
}

OnboardingStatus OnboardingClient::statusOf(const Schemas::Account& record)
{
    if (record.onboarded) {
        // The flag outlives the process, so later sign-ins of this account are done without a
        // request. A needed status is not stored.
        defaults->set(key(record.id), true);
        return OnboardingStatus::done();
    }
    return OnboardingStatus::needed(record.firstName);
}

void OnboardingClient::start()
{
    // The client owns the subscription, so a strong capture would be a cycle that never frees it.
    // weak_from_this() works here because create() puts the object in a shared_ptr.
    std::weak_ptr<OnboardingClient> weak = weak_from_this();
    subscriptions.push_back(session->statePublisher().receiveOnMain().removeDuplicates().sink(
        [weak](const SessionState& state) {
            if (auto self = weak.lock())
                self->sessionChanged(state);
        }));
}

void OnboardingClient::sessionChanged(const SessionState& state)
{
    // Cancelled before anything is sent, so a read for the previous state can't publish over the
    // new status.
    if (read) {
        read->cancel();
        read.reset();
    }
    if (state.kind != SessionState::Kind::signedIn) {
        subject.send(OnboardingStatus::unknown());
        return;
    }
    const QString& accountId = state.accountId;
    resendKeptCode(accountId);
    if (defaults->value<bool>(key(accountId)).value_or(false)) {
        subject.send(OnboardingStatus::done());
    } else if (learned && learned->accountId == accountId) {
        // Copied before the reset destroys it. A learned record serves one sign-in; an onboarded
        // one has normally taken the branch above, since learn() already wrote its flag.
        const auto status = learned->status;
        learned.reset();
        subject.send(status);
    } else {
        // Clears the previous account's status while the read is running.
        subject.send(OnboardingStatus::unknown());
        startRead(accountId);
    }
}

bool OnboardingClient::stillSignedIn(const QString& accountId) const
{
    const auto current = session->state();
    return current.kind == SessionState::Kind::signedIn && current.accountId == accountId;
}

void OnboardingClient::startRead(const QString& accountId)
{
    std::weak_ptr<OnboardingClient> weak = weak_from_this();
    auto api = account;
    read = runtime::spawnOnMain([weak, api, accountId]() -> runtime::Task<void> {
        std::optional<OnboardingStatus> status;
        try {
            const auto record = co_await api->read();
            // Locked only after the await, so a pending request doesn't keep the client alive.
            auto self = weak.lock();
            if (!self)
                co_return;
            status = self->statusOf(record); // the flag is written even when the result is dropped
        } catch (const APIFailure& failure) {
            if (runtime::isCancelled())
                co_return; // a newer session state took over
            logger().error("Couldn't read the account's onboarding: {}", runtime::pub(message(failure)));
            // A failed read counts as needed without a name, so the user isn't left at unknown. No
            // flag is written, and a later sign-in can read again.
            status = OnboardingStatus::needed(std::nullopt);
        }
        auto self = weak.lock();
        // Cancellation covers a read that was replaced; the session check covers a change whose
        // state has not been delivered here yet.
        if (self && !runtime::isCancelled() && self->stillSignedIn(accountId))
            self->subject.send(*status);
    });
}

void OnboardingClient::learn(const Schemas::Account& record)
{
    learned = Learned{record.id, statusOf(record)};
}

runtime::Task<void> OnboardingClient::save(Schemas::Onboarding answers)
{
    // Holds the client across the await, because its members are used afterwards.
    auto self = shared_from_this();
    const auto record = co_await account->saveOnboarding(std::move(answers));
    // Tests the id in the answer, so a late answer for an account that has left neither publishes
    // nor writes the flag.
    if (stillSignedIn(record.id))
        subject.send(statusOf(record));
}

runtime::Task<void> OnboardingClient::refer(QString code)
{
    auto self = shared_from_this();
    const auto state = session->state();
    if (state.kind != SessionState::Kind::signedIn)
        throw APIFailure::signedOut();
    // Taken before the await: the signed-in account may change during the call, and the code
    // belongs to the one that sent it.
    const QString codeKey = unsentReferralCodeKey(state.accountId);
    std::optional<APIFailure> failure;
    try {
        co_await account->refer(code);
    } catch (const APIFailure& caught) {
        failure = caught;
    }
    if (!failure) {
        defaults->remove(codeKey);
        co_return;
    }
    // A 404 drops the code; a 429, a 503 or a failure that isn't a server answer keeps it for the
    // next sign-in.
    const bool refused = failure->kind() == APIFailure::Kind::server && failure->status() < 500
                         && failure->status() != 429;
    if (refused)
        defaults->remove(codeKey);
    else
        defaults->set(codeKey, code);
    throw *failure;
}

void OnboardingClient::resendKeptCode(const QString& accountId)
{
    const auto code = defaults->value<QString>(unsentReferralCodeKey(accountId));
    if (!code)
        return;
    std::weak_ptr<OnboardingClient> weak = weak_from_this();
    const QString kept = *code;
    runtime::spawnOnMain([weak, kept]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        try {
            // Going through refer() settles the kept code too: success or refusal removes it, and
            // a passing failure writes it back.
            co_await self->refer(kept);
        } catch (const APIFailure& failure) {
            logger().notice("A kept referral code didn't go: {}", runtime::pub(message(failure)));
        }
    });
}

} // namespace PelloraCore
