/*
 * Forwards the account operations of the interface to their ScriptedCalls fields and returns the
 * task that call() makes. Nothing here is a coroutine of its own, so recording, answering and
 * waiting are left to ScriptedCalls alone.
 */
#include "PelloraCore/testing/FakeAccountAPI.h"

#include <utility>

namespace PelloraCore::testing {

namespace Schemas = PelloraAPIContract::Components::Schemas;

runtime::Task<Schemas::SignedIn> FakeAccountAPI::signIn(AppleCredential credential)
{
    return signIns.call(std::move(credential));
}

runtime::Task<Schemas::Account> FakeAccountAPI::read() { return reads.call(); }

runtime::Task<Schemas::AccountTraits> FakeAccountAPI::readTraits() { return traits.call(); }

runtime::Task<Schemas::Account> FakeAccountAPI::saveOnboarding(Schemas::Onboarding answers)
{
    return onboardings.call(std::move(answers));
}

runtime::Task<void> FakeAccountAPI::refer(QString code) { return referrals.call(std::move(code)); }

runtime::Task<std::optional<QString>> FakeAccountAPI::claimReferralClick(Schemas::ReferralClickClaim claim)
{
    return claims.call(std::move(claim));
}

runtime::Task<void> FakeAccountAPI::signOut() { return signOuts.call(); }

runtime::Task<void> FakeAccountAPI::setPushDevice(QString token, bool sandbox)
{
    // A ScriptedCalls takes one value as what was asked, so both arguments become one PushDevice,
    // in the order the struct declares them.
    return pushDevices.call({std::move(token), sandbox});
}

runtime::Task<Schemas::Account> FakeAccountAPI::setVisualSearch(bool onUpload) { return visualSearches.call(onUpload); }

runtime::Task<void> FakeAccountAPI::delete_(AppleDeletionProof proof) { return deletions.call(std::move(proof)); }

// An operation added to the class needs its own line here, or a call still waiting on it is left
// out of the check at TearDown.
void FakeAccountAPI::release()
{
    signIns.release();
    reads.release();
    traits.release();
    onboardings.release();
    referrals.release();
    claims.release();
    signOuts.release();
    pushDevices.release();
    visualSearches.release();
    deletions.release();
}

} // namespace PelloraCore::testing
