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
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <array>
#include <optional>

namespace PelloraCore {

// Written with the service's own value strings.
enum class ScriptAgeBand { under18, _1822, _2225, _2530, _3045, _45Plus, under25, _2534, _3544, _4554, _55Plus };
constexpr auto schemaEnumeration(ScriptAgeBand)
{
    return SchemaCoding::enumeration("ScriptAgeBand", "under_18", "18_22", "22_25", "25_30", "30_45", "45_plus",
                                     "under_25", "25_34", "35_44", "45_54", "55_plus");
}

enum class ScriptGender { woman, man, nonBinary, preferNot };
constexpr auto schemaEnumeration(ScriptGender)
{
    return SchemaCoding::enumeration("ScriptGender", "woman", "man", "non_binary", "prefer_not");
}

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

// Its JSON has the keys "ageBand" and "gender", absent ones left out.
struct CreatorProfile : SchemaCoding::Value<CreatorProfile> {
    std::optional<ScriptAgeBand> ageBand;
    std::optional<ScriptGender> gender;

    static constexpr auto coding()
    {
        return SchemaCoding::openObject(SchemaCoding::field("ageBand", &CreatorProfile::ageBand),
                                        SchemaCoding::field("gender", &CreatorProfile::gender));
    }
};

class ScriptProfileSaving {
public:
    virtual ~ScriptProfileSaving() = default;

    virtual runtime::Task<CreatorProfile> save(CreatorProfile profile) = 0;
};

} // namespace PelloraCore
