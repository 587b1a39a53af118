#pragma once
// Whether the signed-in account still has to answer the onboarding questions, published
// as an OnboardingStatus for the root screen switch; and the two service calls of the
// onboarding flow (saving the answers, sending a referral code), keeping a code that
// could not be sent for a passing reason to send again at the next sign-in.
//
// Main thread only. Session states arrive on the main thread with repeats dropped; each
// change cancels the running read, and a read publishes only while its account is still
// the signed-in one. Tasks hold the client weakly. save() and refer() throw only
// APIFailure. Logs under "com.yarrowdune.vovuzu" / "onboarding".
//
//   auto onboarding = OnboardingClient::create(account, session, defaults);
//   onboarding->start();
//   onboarding->learn(signedIn.account);   // before session->keep(signedIn)

#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/session/SessionClient.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <memory>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraCore {

class OnboardingStatus {
public:
    enum class Kind {
        needed,  // the account has not finished onboarding; firstName() greets the user
        unknown, // nobody is signed in, or the status is not known yet
        done,
    };

    static OnboardingStatus needed(std::optional<QString> firstName) { return {Kind::needed, std::move(firstName)}; }
    static OnboardingStatus unknown() { return {Kind::unknown, std::nullopt}; }
    static OnboardingStatus done() { return {Kind::done, std::nullopt}; }

    Kind kind() const { return kind_; }
    const std::optional<QString>& firstName() const { return firstName_; }

    bool operator==(const OnboardingStatus&) const = default;

private:
    OnboardingStatus(Kind kind, std::optional<QString> firstName) : kind_(kind), firstName_(std::move(firstName)) {}
    Kind kind_;
    std::optional<QString> firstName_;
};

class OnboardingClientProtocol {
public:
    virtual ~OnboardingClientProtocol() = default;
    virtual OnboardingStatus status() const = 0;
    // The current status first, then every later one.
    virtual runtime::Publisher<OnboardingStatus> statusPublisher() const = 0;
    virtual void start() = 0;
    // The account of a sign-in answer; publishes nothing.
    virtual void learn(const PelloraAPIContract::Components::Schemas::Account& account) = 0;
    virtual runtime::Task<void> save(PelloraAPIContract::Components::Schemas::Onboarding answers) = 0;
    virtual runtime::Task<void> refer(QString code) = 0;
};

class OnboardingClient final : public OnboardingClientProtocol, public std::enable_shared_from_this<OnboardingClient> {
public:
    static std::shared_ptr<OnboardingClient> create(std::shared_ptr<AccountAPIProtocol> account,
                                                    std::shared_ptr<SessionClientProtocol> session,
                                                    std::shared_ptr<defaults::Store> defaults);

    // "onboarding.done." and the account id.
    static QString key(const QString& accountId);
    // "onboarding.unsentReferralCode." and the account id.
    static QString unsentReferralCodeKey(const QString& accountId);

    OnboardingStatus status() const override { return subject.value(); }
    runtime::Publisher<OnboardingStatus> statusPublisher() const override { return subject.publisher(); }
    void start() override;
    void learn(const PelloraAPIContract::Components::Schemas::Account& account) override;
    runtime::Task<void> save(PelloraAPIContract::Components::Schemas::Onboarding answers) override;
    // Signed out: throws signedOut and keeps nothing. A code the service refuses (a
    // status below 500 other than 429) is forgotten; one that failed for a passing
    // reason is kept for the account.
    runtime::Task<void> refer(QString code) override;

    const std::shared_ptr<AccountAPIProtocol> account;
    const std::shared_ptr<SessionClientProtocol> session;
    const std::shared_ptr<defaults::Store> defaults;

private:
    struct Learned {
        QString accountId;
        OnboardingStatus status;
    };

    OnboardingClient(std::shared_ptr<AccountAPIProtocol> account, std::shared_ptr<SessionClientProtocol> session,
                     std::shared_ptr<defaults::Store> defaults);

    // done (writing the defaults flag) for an onboarded record, else needed.
    OnboardingStatus statusOf(const PelloraAPIContract::Components::Schemas::Account& record);
    void sessionChanged(const SessionState& state);
    void startRead(const QString& accountId);
    void resendKeptCode(const QString& accountId);
    bool stillSignedIn(const QString& accountId) const;

    runtime::CurrentValueSubject<OnboardingStatus> subject{OnboardingStatus::unknown()};
    std::optional<Learned> learned;
    std::optional<runtime::TaskHandle<void>> read;
    std::vector<runtime::AnyCancellable> subscriptions;
};

} // namespace PelloraCore
