#pragma once
// Whether a packet of an H.264 or HEVC stream holds a picture no other picture refers to:
// a reader that would throw the picture away may then leave the packet out, and the
// decoder's reference pictures stay what they would have been. Pure functions of the
// stream's parameters and the packet's bytes; any thread.
//
//   const auto framing = media::nal::framingOf(*stream->codecpar);   // none: another codec
//   if (media::nal::onlyUnreferencedSlices(packet, framing)) { /* leave it out */ }

#include <optional>

struct AVCodecParameters;
struct AVPacket;

namespace media::nal {

// How an H.264 or HEVC stream frames its NAL units: the length field's size in bytes
// (avcC or hvcC, as MP4 and QuickTime store them), 0 for start codes; for HEVC, the
// temporal sub-layers hvcC gives (0 when it gives none).
struct Framing {
    bool hevc = false;
    int lengthSize = 0;
    int temporalLayers = 0;
};

// None for any codec but H.264 and HEVC.
std::optional<Framing> framingOf(const AVCodecParameters& parameters);

// Whether the packet holds slices of a picture nothing refers to and nothing else the
// decoder keeps (parameter sets, SEI, new extradata): what the decoder's skip of
// non-reference pictures would drop whole. Anything it cannot read counts as kept.
bool onlyUnreferencedSlices(const AVPacket& packet, const std::optional<Framing>& framing);

} // namespace media::nal
