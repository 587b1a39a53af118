/*
 * Holds the picks of a small form and saves them through an asynchronous call. The constructor
 * filters the given profile down to offered values, and the pick methods toggle a value in the
 * state. save and a first-write skip both end in send, which lets one save run at a time and
 * reports a failure through the state and a success through onSaved_.
 */
#include "YDScripts/setup/AboutYouViewModel.h"

#include "RUZadedaDUR/APIAttempt.h"

#include <algorithm>

namespace YDScripts {

using RUZadedaDUR::APIFailure;

namespace {

// Gives none for a value missing from choices; an empty value stays empty.
template <typename T, std::size_t N>
std::optional<T> offered(const std::optional<T>& value, const std::array<T, N>& choices)
{
    if (value && std::find(choices.begin(), choices.end(), *value) != choices.end())
        return value;
    return std::nullopt;
}

} // namespace

AboutYouViewModel::AboutYouViewModel(Dependencies dependencies)
    : saving_(std::move(dependencies.saving))
    , describeFailure_(std::move(dependencies.describeFailure))
    , onSaved_(std::move(dependencies.onSaved))
    , onClose_(std::move(dependencies.onClose))
{
    // The service and the callbacks were moved out of dependencies above; purpose and profile were
    // not, so they can still be read here.
    State first;
    first.purpose = dependencies.purpose;
    if (dependencies.profile) {
        first.ageBand = offered(dependencies.profile->ageBand, offeredAgeBands());
        first.gender = offered(dependencies.profile->gender, offeredGenders());
    }
    state_.send(std::move(first));
}

void AboutYouViewModel::pickAgeBand(ScriptAgeBand band)
{
    State next = state();
    // With a band picked, picking it again gives none and picking another replaces it.
    next.ageBand = next.ageBand == band ? std::nullopt : std::optional(band);
    setState(std::move(next));
}

void AboutYouViewModel::pickGender(ScriptGender gender)
{
    State next = state();
    next.gender = next.gender == gender ? std::nullopt : std::optional(gender);
    setState(std::move(next));
}

void AboutYouViewModel::save(std::optional<ScriptAgeBand> ageBand, std::optional<ScriptGender> gender)
{
    CreatorProfile profile;
    profile.ageBand = ageBand;
    profile.gender = gender;
    send(std::move(profile));
}

void AboutYouViewModel::skip()
{
    if (state().purpose == Purpose::firstWrite) {
        // Goes through send, so it is dropped while a save runs.
        send(CreatorProfile{});
        return;
    }
    if (!state().isSaving && onClose_)
        onClose_();
}

void AboutYouViewModel::send(CreatorProfile profile)
{
    State next = state();
    if (next.isSaving)
        return;
    next.isSaving = true;
    setState(next);
    next.notice.reset();
    setState(next);
    runtime::spawnOnMain([weak = weak_from_this(), profile = std::move(profile)]() -> runtime::Task<void> {
        const auto self = weak.lock();
        if (!self)
            co_return;
        const auto outcome = co_await RUZadedaDUR::attempt(self->saving_->save(profile));
        // Read again after the wait, so a pick made during the save is kept.
        State done = self->state();
        done.isSaving = false;
        self->setState(done);
        if (const auto* failure = std::get_if<APIFailure>(&outcome)) {
            done.notice = ScriptsNotice::other(self->describeFailure_ ? self->describeFailure_(*failure) : QString());
            self->setState(std::move(done));
            co_return;
        }
        // The state already says that no save is running when onSaved_ is called.
        if (self->onSaved_)
            self->onSaved_(std::get<CreatorProfile>(outcome));
    });
}

} // namespace YDScripts
