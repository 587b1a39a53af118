#pragma once
// The contract's limits on what the client may send.

#include <cstdint>

namespace PelloraAPIContract::ContractLimits {

// A request body of any operation neither in the part uploads nor in the large bodies.
inline constexpr std::int64_t maxJSONBodyBytes = 1'048'576;
// A request body of a part upload.
inline constexpr std::int64_t maxPartBytes = 67'108'864;
// An audio track file made for upload.
inline constexpr std::int64_t maxAudioBytes = 10'485'760;
// The source of such a track: longer than 1799 seconds yields none.
inline constexpr std::int64_t maxTrackSeconds = 1800;
// The frames of one reference-frames request.
inline constexpr std::int64_t maxFramesPerRequest = 40;
// One frames request as the contract states it; the part limit is what applies.
inline constexpr std::int64_t maxFramesBodyBytes = 4'194'304;

} // namespace PelloraAPIContract::ContractLimits
