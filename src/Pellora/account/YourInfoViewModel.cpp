/*
 * Holds two versions of the profile: the one shown in the state, which changes at each accepted
 * pick, and kept_, the last one the service confirmed. load() fills both; choose() changes only
 * the shown one and starts saveLoop(), which works until the two agree or a save ends otherwise.
 * The reading_ and saving_ flags allow one read and one save loop at a time.
 */
#include "Pellora/account/YourInfoViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Task.h"

namespace Pellora {

using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

YourInfoViewModel::YourInfoViewModel(std::shared_ptr<PelloraCore::AccountAPIProtocol> account,
                                     std::shared_ptr<PelloraCore::ScriptProfileSaving> profiles)
    : account_(std::move(account)), profiles_(std::move(profiles))
{
}

// Works on a copy and sends it once, so subscribers get one whole state per change.
void YourInfoViewModel::set(const std::function<void(State&)>& change)
{
    State next = state_.value();
    change(next);
    state_.send(std::move(next));
}

PelloraCore::CreatorProfile YourInfoViewModel::profileOf(const Schemas::AccountTraits& traits)
{
    PelloraCore::CreatorProfile profile;
    // A missing trait, or one whose word has no matching case, stays unset in the profile and does
    // not fail the read.
    if (traits.ageBand)
        profile.ageBand = SchemaCoding::caseFor<PelloraCore::ScriptAgeBand>(SchemaCoding::rawValue(*traits.ageBand));
    if (traits.gender)
        profile.gender = SchemaCoding::caseFor<PelloraCore::ScriptGender>(SchemaCoding::rawValue(*traits.gender));
    return profile;
}

void YourInfoViewModel::load()
{
    if (reading_)
        return;
    reading_ = true;
    set([](State& state) { state.read = Read{}; });
    // The task keeps its own hold on the account service, so the call can finish after the model
    // is gone.
    runtime::spawnOnMain([weak = weak_from_this(), account = account_]() -> runtime::Task<void> {
        std::optional<Schemas::AccountTraits> traits;
        std::optional<APIFailure> failure;
        try {
            traits = co_await account->readTraits();
        } catch (const APIFailure& caught) {
            failure = caught;
        } catch (const std::exception&) {
            failure = APIFailure::invalidResponse();
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        // Cleared before the outcome is published, so a load() called in response to the failure
        // is not turned away.
        self->reading_ = false;
        if (failure) {
            const QString text = PelloraCore::message(*failure);
            self->set([&text](State& state) { state.read = Read{Read::Kind::failed, text}; });
            co_return;
        }
        self->kept_ = profileOf(*traits);
        self->state_.send(State{.read = Read{Read::Kind::loaded, {}}, .profile = self->kept_});
    });
}

void YourInfoViewModel::choose(PelloraCore::CreatorProfile profile)
{
    // Picks count only once the traits are loaded, as kept_ has nothing to compare with before
    // that.
    const State now = state();
    if (now.read.kind != Read::Kind::loaded || profile == now.profile)
        return;
    set([&profile](State& state) { state.profile = profile; });
    // The running loop rereads the state after each answer and so finds this pick itself.
    if (saving_)
        return;
    saving_ = true;
    runtime::spawnOnMain([self = shared_from_this()]() -> runtime::Task<void> { return saveLoop(self); });
}

runtime::Task<void> YourInfoViewModel::saveLoop(std::shared_ptr<YourInfoViewModel> self)
{
    // Say A is stored and B is picked, then C while B is being saved: the answer B becomes kept_,
    // wanted becomes C, and a second save follows. Had the user gone back to B instead, the loop
    // would end after one call.
    PelloraCore::CreatorProfile wanted = self->state().profile;
    while (wanted != self->kept_) {
        std::optional<PelloraCore::CreatorProfile> answer;
        std::optional<APIFailure> failure;
        try {
            answer = co_await self->profiles_->save(wanted);
        } catch (const APIFailure& caught) {
            failure = caught;
        } catch (const std::exception&) {
            failure = APIFailure::invalidResponse();
        }
        if (failure) {
            self->notices_.send(PelloraCore::message(*failure));
            // Goes back to the last confirmed profile, which also drops picks made while the call
            // was running.
            self->set([kept = self->kept_](State& state) { state.profile = kept; });
            break;
        }
        self->kept_ = *answer;
        if (*answer != wanted) {
            self->set([kept = self->kept_](State& state) { state.profile = kept; });
            break;
        }
        wanted = self->state().profile;
    }
    self->saving_ = false;
}

} // namespace Pellora
