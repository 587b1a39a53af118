#pragma once
// The account service of a test. Each operation is a ScriptedCalls: it records what it
// was asked and answers with the answers the test queued, then with its standing answer;
// an operation given neither waits until the test answers or fails the call, and no
// operation has either until the test gives it. An operation that returns nothing
// answers `std::monostate{}`.
//
//   auto account = std::make_shared<PelloraCore::testing::FakeAccountAPI>();
//   account->signOuts.otherwise = std::monostate{};
//   ... the code under test reads the account ...
//   account->reads.answer(PelloraAPIContract::Components::Schemas::Account{});
//   ...
//   account->release(); // in the fixture's TearDown: a call still waiting fails the test
//
// Main thread only, as the interface.

#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/testing/ScriptedCalls.h"

#include <optional>

namespace PelloraCore::testing {

class FakeAccountAPI final : public AccountAPIProtocol {
public:
    struct PushDevice {
        QString token;
        bool sandbox = false;
    };

    runtime::Task<PelloraAPIContract::Components::Schemas::SignedIn> signIn(AppleCredential credential) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::Account> read() override;
    runtime::Task<PelloraAPIContract::Components::Schemas::AccountTraits> readTraits() override;
    runtime::Task<PelloraAPIContract::Components::Schemas::Account> saveOnboarding(
        PelloraAPIContract::Components::Schemas::Onboarding answers) override;
    runtime::Task<void> refer(QString code) override;
    runtime::Task<std::optional<QString>> claimReferralClick(
        PelloraAPIContract::Components::Schemas::ReferralClickClaim claim) override;
    runtime::Task<void> signOut() override;
    runtime::Task<void> setPushDevice(QString token, bool sandbox) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::Account> setVisualSearch(bool onUpload) override;
    runtime::Task<void> delete_(AppleDeletionProof proof) override;

    // Fails every call still waiting, of every operation; each that the test did not
    // expect to wait (ScriptedCalls::expectLeftWaiting) fails the test too.
    void release();

    // Set by the test, and what the calls left.
    ScriptedCalls<PelloraAPIContract::Components::Schemas::SignedIn, AppleCredential> signIns{"FakeAccountAPI::signIn"};
    ScriptedCalls<PelloraAPIContract::Components::Schemas::Account> reads{"FakeAccountAPI::read"};
    ScriptedCalls<PelloraAPIContract::Components::Schemas::AccountTraits> traits{"FakeAccountAPI::readTraits"};
    ScriptedCalls<PelloraAPIContract::Components::Schemas::Account, PelloraAPIContract::Components::Schemas::Onboarding>
        onboardings{"FakeAccountAPI::saveOnboarding"};
    ScriptedCalls<void, QString> referrals{"FakeAccountAPI::refer"}; // asked the code
    ScriptedCalls<std::optional<QString>, PelloraAPIContract::Components::Schemas::ReferralClickClaim> claims{
        "FakeAccountAPI::claimReferralClick"};
    ScriptedCalls<void> signOuts{"FakeAccountAPI::signOut"};
    ScriptedCalls<void, PushDevice> pushDevices{"FakeAccountAPI::setPushDevice"};
    ScriptedCalls<PelloraAPIContract::Components::Schemas::Account, bool> visualSearches{
        "FakeAccountAPI::setVisualSearch"}; // asked on upload or not
    ScriptedCalls<void, AppleDeletionProof> deletions{"FakeAccountAPI::delete_"};
};

} // namespace PelloraCore::testing
