#pragma once
// The export's encoder settings, one constant each: the movie writer encodes with them
// (MovieWriter.cpp), and the edit model's file-size estimate was measured against them
// (YDVideoEditModel::ExportSettings, which holds its figures to them). Chosen for
// quality per bit rather than for a bit rate:
// - H.264: libx264, preset "medium", CRF 18 (visually transparent for camera footage,
//   about a third of the bits of a fixed high bit rate), High profile.
// - HEVC: libx265, preset "medium", CRF 20 (x265's scale runs about 2 above x264's for
//   the same look).
// - A key frame at least every 5 s (scene cuts add more).
// - Audio: AAC-LC (FFmpeg's own encoder), 48 kHz, 192 kbit/s for the channels given.
//
// A writer may ask for another preset, quality or key-frame spacing (MovieSettings); these
// are what it gets otherwise.

#include <cstdint>
#include <string_view>

namespace mediaexport::encoder {

inline constexpr std::string_view preset = "medium";
inline constexpr int h264Crf = 18;
inline constexpr std::string_view h264Profile = "high";
inline constexpr int hevcCrf = 20;
inline constexpr double keyFrameIntervalSeconds = 5;
// Bits per second, whatever the channels.
inline constexpr std::int64_t audioBitRate = 192'000;
inline constexpr int audioSampleRate = 48'000;

} // namespace mediaexport::encoder
