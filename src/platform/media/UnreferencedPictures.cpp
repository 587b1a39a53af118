#include "platform/media/UnreferencedPictures.h"

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/packet.h>
}

namespace media::nal {

namespace {

// Whether a NAL unit is a slice of a picture nothing refers to, or one of the units that
// carry nothing the decoder keeps (access unit delimiters, filler); `slice` is set for a
// slice. H.264: a non-IDR slice of reference index 0. HEVC: a base-layer slice of a
// sub-layer non-reference type (TRAIL_N, TSA_N, STSA_N, RADL_N, RASL_N and the reserved
// ones), the decoder's own test for its skip of non-reference pictures, in the highest
// sub-layer (a lower one's may be referred to from above it).
bool unreferencedSliceOrNothing(const std::uint8_t* unit, std::size_t size, const Framing& framing, bool& slice)
{
    if (size < (framing.hevc ? 2u : 1u) || (unit[0] & 0x80))
        return false;
    if (!framing.hevc) {
        const int type = unit[0] & 0x1f;
        if (type == 1 && (unit[0] & 0x60) == 0) {
            slice = true;
            return true;
        }
        return type == 9 || type == 12;
    }
    const int type = (unit[0] >> 1) & 0x3f;
    const int layer = ((unit[0] & 1) << 5) | (unit[1] >> 3);
    const int temporalId = (unit[1] & 7) - 1;
    if (layer != 0 || temporalId < 0)
        return false;
    if (type <= 14 && type % 2 == 0) {
        if (temporalId != framing.temporalLayers - 1)
            return false;
        slice = true;
        return true;
    }
    return type == 35 || type == 38;
}

} // namespace

std::optional<Framing> framingOf(const AVCodecParameters& parameters)
{
    const std::uint8_t* extra = parameters.extradata;
    const int size = parameters.extradata_size;
    if (parameters.codec_id == AV_CODEC_ID_H264) {
        if (extra && size >= 7 && extra[0] == 1)
            return Framing{.hevc = false, .lengthSize = (extra[4] & 3) + 1};
        return Framing{.hevc = false, .lengthSize = 0};
    }
    if (parameters.codec_id == AV_CODEC_ID_HEVC) {
        if (extra && size >= 23 && extra[0] == 1)
            return Framing{.hevc = true, .lengthSize = (extra[21] & 3) + 1, .temporalLayers = (extra[21] >> 3) & 7};
        return Framing{.hevc = true, .lengthSize = 0};
    }
    return std::nullopt;
}

bool onlyUnreferencedSlices(const AVPacket& packet, const std::optional<Framing>& framing)
{
    if (!framing || !packet.data || packet.size < 2
        || av_packet_get_side_data(&packet, AV_PKT_DATA_NEW_EXTRADATA, nullptr)
        || av_packet_get_side_data(&packet, AV_PKT_DATA_PARAM_CHANGE, nullptr))
        return false;
    const std::uint8_t* data = packet.data;
    const std::size_t size = static_cast<std::size_t>(packet.size);
    const int lengthSize = framing->lengthSize;
    bool slice = false;
    if (lengthSize > 0) {
        for (std::size_t at = 0; at < size;) {
            if (size - at < static_cast<std::size_t>(lengthSize))
                return false;
            std::size_t length = 0;
            for (int i = 0; i < lengthSize; ++i)
                length = length << 8 | data[at++];
            if (length == 0 || length > size - at || !unreferencedSliceOrNothing(data + at, length, *framing, slice))
                return false;
            at += length;
        }
        return slice;
    }
    // Start codes: each unit's header follows 00 00 01.
    bool any = false;
    for (std::size_t at = 0; at + 3 < size; ++at) {
        if (data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1) {
            any = true;
            if (!unreferencedSliceOrNothing(data + at + 3, size - at - 3, *framing, slice))
                return false;
            at += 2;
        }
    }
    return any && slice;
}

} // namespace media::nal
