#pragma once
// What the scripts feature loads for one video in one go (`ScriptsContext`: the saved
// product, the product card definition, the creator profile and whether the creator was
// asked for it, the frameworks on offer and the video's script sets), the creator
// profile with the age bands and genders offered for choice, the framework choice that
// goes with a request to write (`ScriptFrameworkPick`) and the answer of a fill of the
// product card from a brief (`ScriptFill`).
//
//   const auto context = SchemaCoding::decode<ScriptsContext>(json);
//   for (const auto band : offeredAgeBands()) ... one chip ...
//
// The profile, its enumerations and the pick are the service client's values (with the
// client's case names: `ScriptAgeBand::_1822` is the band "18_22"); their JSON is the
// service's: "ageBand" and "gender" left out when absent, a text outside a table fails
// the profile; a pick is {"key", "extras"}, "extras" left out when absent.
//
// The context is read from the service's (`Schemas::ScriptsContext`) or from its JSON,
// strictly (Script.h), with one exception: "frameworks" must be an array, and each
// framework that does not read is left out while the others keep their order. It is
// written plainly. Plain values: copy them to any thread.

#include "PelloraCore/account/ScriptProfileSaving.h"
#include "YDScripts/model/Lossy.h"
#include "YDScripts/model/ProductCardDefinition.h"
#include "YDScripts/model/ProductContext.h"
#include "YDScripts/model/ScriptFrameworkDefinition.h"
#include "YDScripts/model/ScriptSet.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <array>
#include <optional>
#include <vector>

namespace YDScripts {

using ScriptAgeBand = PelloraCore::ScriptAgeBand;
using ScriptGender = PelloraCore::ScriptGender;
using CreatorProfile = PelloraCore::CreatorProfile;

// All eleven bands in case order: the first six are offered, the five of the second
// scheme are read and kept but never offered.
const std::array<ScriptAgeBand, 11>& allAgeBands();
// under18, from 18 to 22, 22 to 25, 25 to 30, 30 to 45, over 45.
const std::array<ScriptAgeBand, 6>& offeredAgeBands();
// woman, man, non-binary, prefer not to say.
const std::array<ScriptGender, 4>& allGenders();
// man, then woman.
const std::array<ScriptGender, 2>& offeredGenders();

// A framework the user picked, with the answers to its extra fields; written {"key",
// "extras"} under the keys of the write request's pick, "extras" left out when none.
struct ScriptFrameworkPick {
    QString key;
    std::optional<std::map<QString, ScriptFieldValue>> extras;
    friend bool operator==(const ScriptFrameworkPick&, const ScriptFrameworkPick&) = default;

    static constexpr auto coding()
    {
        using T = ScriptFrameworkPick;
        using C = PelloraAPIContract::Components::Schemas::WriteScripts::FrameworksPayloadPayload;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::key>(&T::key),
                             S::from<&C::extras, OptionalScriptFieldValuesCoding>(&T::extras));
    }
};

struct ScriptFrameworkPickCoding {
    static ScriptFrameworkPick decode(const json::Json& value);
    static json::Json encode(const ScriptFrameworkPick& value);
    static void encodeTo(json::TextWriter& writer, const ScriptFrameworkPick& value);
};

// Read from the service's fill (`Schemas::ScriptProductFill`).
struct ScriptFill : SchemaCoding::Value<ScriptFill> {
    using Outcome = PelloraAPIContract::Components::Schemas::ScriptProductFill::OutcomePayload;

    Outcome outcome = Outcome::nothing;
    std::vector<ScriptFieldProposal> proposals; // in the service's order

    static constexpr auto coding()
    {
        using C = PelloraAPIContract::Components::Schemas::ScriptProductFill;
        return SchemaCoding::openObject(SchemaCoding::from<&C::outcome>(&ScriptFill::outcome),
                                        SchemaCoding::from<&C::proposals>(&ScriptFill::proposals));
    }
};

struct ScriptsContext : SchemaCoding::Value<ScriptsContext> {
    std::optional<ProductContext> product;
    ProductCardDefinition productCard;
    std::optional<CreatorProfile> profile;
    bool profileAsked = false;
    std::vector<ScriptFrameworkDefinition> frameworks;
    std::vector<ScriptSetSummary> sets;

    static constexpr auto coding()
    {
        using T = ScriptsContext;
        using C = PelloraAPIContract::Components::Schemas::ScriptsContext;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::product>(&T::product), S::from<&C::productCard>(&T::productCard),
                             S::from<&C::profile>(&T::profile), S::from<&C::profileAsked>(&T::profileAsked),
                             S::from<&C::frameworks, LossyList<ScriptFrameworkDefinition>>(&T::frameworks),
                             S::from<&C::sets>(&T::sets));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptFill);
YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptsContext);
