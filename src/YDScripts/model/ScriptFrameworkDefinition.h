#pragma once
// A script framework as the service defines and versions it: a named structure the
// script writer follows, with what it suits (`fit`), the extra fields it asks the
// creator for and its beats in script order. The creator picks frameworks by `key`; a
// written script names the version it followed (`versionId`).
//
//   const auto framework = SchemaCoding::decode<ScriptFrameworkDefinition>(json);
//   for (const auto& field : framework.extras) ... an extra field ...
//
// Read from the service's definition (`Schemas::ScriptFrameworkDefinition`,
// SchemaCoding::readFrom), or from its JSON under the same keys: strictly, with nothing
// dropped: a missing key, a wrong type, one extra field or one beat that does not read
// (an overlay or marker outside its table included) fails the whole framework; the
// scripts context then leaves that framework out. The service's "kind", "schema" and
// "learn" are not read. Written with every key, a beat's "marker" only when present.
// Equal member by member. Plain values: copy them to any thread.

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

// What the framework is good for, and the product card field keys it needs.
using ScriptFrameworkFit = PelloraAPIContract::Components::Schemas::ScriptFrameworkFit;

// Which overlay a beat asks for in the video.
using ScriptBeatOverlay = PelloraAPIContract::Components::Schemas::ScriptBeat::OverlayPayload;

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
        using C = PelloraAPIContract::Components::Schemas::ScriptBeat;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::key>(&T::key), S::from<&C::label>(&T::label),
                             S::from<&C::weight>(&T::weight), S::from<&C::marker>(&T::marker),
                             S::from<&C::overlay>(&T::overlay), S::from<&C::metadata>(&T::metadata));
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
        using C = PelloraAPIContract::Components::Schemas::ScriptFrameworkDefinition;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::key>(&T::key), S::from<&C::versionId, UuidText>(&T::versionId),
                             S::from<&C::number>(&T::number), S::from<&C::name>(&T::name),
                             S::from<&C::summary>(&T::summary), S::from<&C::category>(&T::category),
                             S::from<&C::fit>(&T::fit), S::from<&C::extras>(&T::extras),
                             S::from<&C::beats>(&T::beats), S::from<&C::metadata>(&T::metadata),
                             S::from<&C::frameworkMetadata>(&T::frameworkMetadata));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptFrameworkDefinition);
