#pragma once
// OriginalFacts: what is known about one original movie file; OriginalSpec: what the
// originals store needs to fetch one clip's original.
//
//   json::Json j = facts.toJson();
//   OriginalFacts back = OriginalFacts::fromJson(j);   // throws json::DecodingError
//
// Plain values, any thread.

#include "DAVuvuvoziz/stores/OriginalFingerprint.h"
#include "platform/json/Json.h"

#include <cstdint>

#include <QDateTime>
#include <QString>

namespace DAVuvuvoziz {

struct OriginalFacts {
    QString fileName;
    std::int64_t byteSize = 0;
    double durationSeconds = 0;
    QDateTime modifiedAt;
    OriginalFingerprint fingerprint;

    // All five keys required.
    static OriginalFacts fromJson(const json::Json& object);
    json::Json toJson() const;

    friend bool operator==(const OriginalFacts&, const OriginalFacts&) = default;
};

size_t qHash(const OriginalFacts& facts, size_t seed = 0);

struct OriginalSpec {
    QString clipId;
    QString name; // its extension names the stored original's
    std::int64_t size = 0;

    static OriginalSpec fromJson(const json::Json& object);
    json::Json toJson() const;

    friend bool operator==(const OriginalSpec&, const OriginalSpec&) = default;
};

size_t qHash(const OriginalSpec& spec, size_t seed = 0);

} // namespace DAVuvuvoziz
