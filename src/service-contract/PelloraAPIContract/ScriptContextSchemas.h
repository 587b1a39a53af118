#pragma once
// The script context records that other families carry: free JSON objects and the
// reference to one version of a script framework. Read openly.

#include "service-contract/PelloraAPIContract/Components.h"

#include <cstdint>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// A JSON object whose members are all data: every member is kept with its JSON value
// (nested to json::maxDepth) and written back as read. Anything but an object fails.
struct FreeJSONObject : S::Value<FreeJSONObject> {
    S::Map<S::AnyValue> additionalProperties;
    static constexpr auto coding() { return S::allOf(&FreeJSONObject::additionalProperties); }
};

// Names the framework version whose definition has the same key and versionId.
struct ScriptFrameworkRef : S::Value<ScriptFrameworkRef> {
    QString key;
    QString versionId; // a UUID text
    std::int64_t number = 0;
    QString name;

    static constexpr auto coding()
    {
        using T = ScriptFrameworkRef;
        return S::openObject(S::field("key", &T::key), S::field("versionId", &T::versionId),
                             S::field("number", &T::number), S::field("name", &T::name));
    }
};

} // namespace PelloraAPIContract::Components::Schemas
