/*
 * Keeps the age band and gender tables as function-local statics, built on the first call and
 * returned by reference, so callers share one copy. The pick's coding functions forward to
 * SchemaCoding.
 */
#include "YDScripts/model/ScriptsContext.h"

YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptFill);
YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptsContext);

namespace YDScripts {

const std::array<ScriptAgeBand, 11>& allAgeBands()
{
    static const std::array<ScriptAgeBand, 11> bands = SchemaCoding::allCases<ScriptAgeBand>();
    return bands;
}

const std::array<ScriptAgeBand, 6>& offeredAgeBands()
{
    using B = ScriptAgeBand;
    // Listed by hand because the choice is a subset; the order here is the order a caller
    // iterating it gets.
    static const std::array<ScriptAgeBand, 6> bands{B::under18, B::_1822, B::_2225, B::_2530, B::_3045, B::_45Plus};
    return bands;
}

const std::array<ScriptGender, 4>& allGenders()
{
    static const std::array<ScriptGender, 4> genders = SchemaCoding::allCases<ScriptGender>();
    return genders;
}

const std::array<ScriptGender, 2>& offeredGenders()
{
    // The order is written out, not taken from the case order, so an index into this table does
    // not fit allGenders.
    static const std::array<ScriptGender, 2> genders{ScriptGender::man, ScriptGender::woman};
    return genders;
}

ScriptFrameworkPick ScriptFrameworkPickCoding::decode(const json::Json& value)
{
    return SchemaCoding::decode<ScriptFrameworkPick>(value);
}

json::Json ScriptFrameworkPickCoding::encode(const ScriptFrameworkPick& value)
{
    return SchemaCoding::encode(value);
}

void ScriptFrameworkPickCoding::encodeTo(json::TextWriter& writer, const ScriptFrameworkPick& value)
{
    SchemaCoding::detail::encodeTo(writer, value);
}

} // namespace YDScripts
