#pragma once
// Saving the creator profile the script writer uses (age band and gender, both
// optional) for the signed-in account. The about-you screen keeps the profile that comes
// back, which is the service's, not the one it sent.
//
//   std::shared_ptr<ScriptProfileSaving> profiles = std::make_shared<LiveScriptProfiles>(client);
//   profile.ageBand = ScriptAgeBand::_2534;
//   profile = co_await profiles->save(profile);
//
// Called on the main thread; fails with APIFailure only. Saves may overlap.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/ScriptContextSchemas.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <array>
#include <optional>

namespace PelloraCore {

// The service's own cases, written with its own value strings.
using ScriptAgeBand = PelloraAPIContract::Components::Schemas::ScriptAgeBand;
using ScriptGender = PelloraAPIContract::Components::Schemas::ScriptGender;

// The values a creator is offered to choose from, in the order shown:
// offered<ScriptAgeBand>() is the six bands from "under_18" to "45_plus",
// offered<ScriptGender>() "man", then "woman".
template <class Value>
constexpr auto offered();
template <>
constexpr auto offered<ScriptAgeBand>()
{
    return std::array{ScriptAgeBand::under18, ScriptAgeBand::_1822, ScriptAgeBand::_2225,
                      ScriptAgeBand::_2530,   ScriptAgeBand::_3045, ScriptAgeBand::_45Plus};
}
template <>
constexpr auto offered<ScriptGender>()
{
    return std::array{ScriptGender::man, ScriptGender::woman};
}

// The service's profile as the application reads it: its JSON has the keys "ageBand"
// and "gender", absent ones left out, and others skipped when read.
struct CreatorProfile : SchemaCoding::Value<CreatorProfile> {
    std::optional<ScriptAgeBand> ageBand;
    std::optional<ScriptGender> gender;

    static constexpr auto coding()
    {
        using C = PelloraAPIContract::Components::Schemas::CreatorProfile;
        return SchemaCoding::openObject(SchemaCoding::from<&C::ageBand>(&CreatorProfile::ageBand),
                                        SchemaCoding::from<&C::gender>(&CreatorProfile::gender));
    }
};

class ScriptProfileSaving {
public:
    virtual ~ScriptProfileSaving() = default;

    virtual runtime::Task<CreatorProfile> save(CreatorProfile profile) = 0;
};

} // namespace PelloraCore
