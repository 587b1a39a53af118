#pragma once
// A script framework as the service defines and versions it: a named structure the
// script writer follows, with what it suits (`fit`), the extra fields it asks the
// creator for and its beats in script order. The creator picks frameworks by `key`; a
// written script names the version it followed (`versionId`).
//
//   const auto framework = SchemaCoding::decode<ScriptFrameworkDefinition>(json);
//   for (const auto& field : framework.extras) ... an extra field ...
//
// Read strictly, with nothing dropped: a missing key, a wrong type, one extra field or
// one beat that does not read (an overlay or marker outside its table included) fails
// the whole framework; the scripts context then leaves that framework out. Written with
// every key, a beat's "marker" only when present. Equal member by member. Plain values:
// copy them to any thread.

#include "YDScripts/model/ScriptBeatMarker.h"
#include "YDScripts/model/ScriptCoding.h"
#include "YDScripts/model/ScriptField.h"
#include "YDScripts/model/ScriptJSON.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace YDScripts {

struct ScriptFrameworkFit : SchemaCoding::Value<ScriptFrameworkFit> {
    std::vector<QString> goodFor;
    // The product card field keys the framework needs.
    std::vector<QString> needs;

    static constexpr auto coding()
    {
        return SchemaCoding::openObject(SchemaCoding::field("goodFor", &ScriptFrameworkFit::goodFor),
                                        SchemaCoding::field("needs", &ScriptFrameworkFit::needs));
    }
};

// Which overlay a beat asks for in the video.
enum class ScriptBeatOverlay { none, product, result, price, any };
constexpr auto schemaEnumeration(ScriptBeatOverlay)
{
    return SchemaCoding::enumeration("ScriptBeatOverlay", "none", "product", "result", "price", "any");
}

struct ScriptBeat : SchemaCoding::Value<ScriptBeat> {
    QString key; // within its framework
    QString label;
    std::int64_t weight = 0;
    std::optional<ScriptBeatMarker> marker;
    ScriptBeatOverlay overlay = ScriptBeatOverlay::none;
    ScriptMetadata metadata;

    // The metadata's "cue_hint" when it is a string; none otherwise.
    std::optional<QString> cueHint() const;

    static constexpr auto coding()
    {
        using T = ScriptBeat;
        namespace S = SchemaCoding;
        return S::openObject(S::field("key", &T::key), S::field("label", &T::label), S::field("weight", &T::weight),
                             S::field("marker", &T::marker), S::field("overlay", &T::overlay),
                             S::field("metadata", &T::metadata));
    }
};

struct ScriptFrameworkDefinition : SchemaCoding::Value<ScriptFrameworkDefinition> {
    QString key;
    QUuid versionId;
    std::int64_t number = 0;
    QString name;
    QString summary;
    QString category;
    ScriptFrameworkFit fit;
    std::vector<ScriptField> extras; // in order; may be empty
    std::vector<ScriptBeat> beats;   // in script order
    ScriptMetadata metadata;
    ScriptMetadata frameworkMetadata;

    static constexpr auto coding()
    {
        using T = ScriptFrameworkDefinition;
        namespace S = SchemaCoding;
        return S::openObject(S::field("key", &T::key), S::codedField<UuidText>("versionId", &T::versionId),
                             S::field("number", &T::number), S::field("name", &T::name),
                             S::field("summary", &T::summary), S::field("category", &T::category),
                             S::field("fit", &T::fit), S::field("extras", &T::extras), S::field("beats", &T::beats),
                             S::field("metadata", &T::metadata), S::field("frameworkMetadata", &T::frameworkMetadata));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptFrameworkDefinition);
