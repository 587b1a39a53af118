#pragma once
// The application's copies of the contract's operation groups and limits, made once on
// first use: who goes without a bearer token, and how large each request body may be.

#include "RUZadedaDUR/pipeline/RequestBodyLimits.h"

#include <cstdint>

#include <QSet>
#include <QString>

namespace PelloraCore {

// The limits of a take's audio-track file. The transfer services write the file; this is
// the part of their interface the networking core hands them.
struct AudioTrackFile {
    std::int64_t maxBytes = 0;
    std::int64_t maxSeconds = 0;
    bool operator==(const AudioTrackFile&) const = default;
};

namespace APIOperationGroups {

const QSet<QString>& unauthenticated();
const QSet<QString>& partUploads();
// json 1,048,576; part 67,108,864; the part uploads; the contract's large bodies.
const RUZadedaDUR::RequestBodyLimits& bodyLimits();
// 10,485,760 bytes and 1800 seconds.
AudioTrackFile audioTrack();

} // namespace APIOperationGroups

} // namespace PelloraCore
