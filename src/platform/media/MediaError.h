#pragma once
// The failures of the media layer.

#include <stdexcept>
#include <string>

namespace media {

class MediaError : public std::runtime_error {
public:
    enum class Code {
        // The asset's file is missing, unreadable, or not media libavformat can read.
        cannotOpen,
        // A time or range handed to a track is invalid, infinite or negative.
        invalidTimeRange,
        // The source track is missing or of another media type than the track it goes into.
        incompatibleTrack,
        // A file opened but its media cannot be read or decoded.
        cannotDecode,
    };

    MediaError(Code code, const std::string& message) : std::runtime_error(message), code_(code) {}
    Code code() const { return code_; }

private:
    Code code_;
};

} // namespace media
