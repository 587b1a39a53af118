/*
 * Converts two value types to and from JSON and hashes them. Reading goes key by key and throws at
 * the first key that is rejected, so a caller gets a whole value or none. toJson writes the same
 * key names that fromJson asks for, so the two have to change together.
 */
#include "DAVuvuvoziz/stores/OriginalFacts.h"

namespace DAVuvuvoziz {

OriginalFacts OriginalFacts::fromJson(const json::Json& object)
{
    OriginalFacts facts;
    facts.fileName = json::require<QString>(object, "fileName");
    facts.byteSize = json::require<std::int64_t>(object, "byteSize");
    facts.durationSeconds = json::require<double>(object, "durationSeconds");
    facts.modifiedAt = json::require<QDateTime>(object, "modifiedAt");
    // Looked up by hand instead of through require, because the value has its own decoder, whose
    // errors name no key; the catch below adds that context.
    const json::Json* fingerprint = json::member(object, "fingerprint");
    if (!fingerprint)
        json::throwMissingKey("fingerprint");
    try {
        facts.fingerprint = OriginalFingerprint::fromJson(*fingerprint);
    } catch (const json::DecodingError& error) {
        json::rethrowInContext("key \"fingerprint\"", error);
    }
    return facts;
}

json::Json OriginalFacts::toJson() const
{
    json::Json object = json::Json::object();
    object["fileName"] = fileName;
    object["byteSize"] = byteSize;
    object["durationSeconds"] = durationSeconds;
    object["modifiedAt"] = modifiedAt;
    object["fingerprint"] = fingerprint.toJson();
    return object;
}

// Hashes the same fields operator== compares, so equal facts land in the same bucket; the
// fingerprint takes part through its wire text, its sole data member.
size_t qHash(const OriginalFacts& facts, size_t seed)
{
    return qHashMulti(seed, facts.fileName, facts.byteSize, facts.durationSeconds, facts.modifiedAt,
                      facts.fingerprint.wire);
}

OriginalSpec OriginalSpec::fromJson(const json::Json& object)
{
    return OriginalSpec{.clipId = json::require<QString>(object, "clipId"),
                        .name = json::require<QString>(object, "name"),
                        .size = json::require<std::int64_t>(object, "size")};
}

json::Json OriginalSpec::toJson() const
{
    json::Json object = json::Json::object();
    object["clipId"] = clipId;
    object["name"] = name;
    object["size"] = size;
    return object;
}

size_t qHash(const OriginalSpec& spec, size_t seed) { return qHashMulti(seed, spec.clipId, spec.name, spec.size); }

} // namespace DAVuvuvoziz
