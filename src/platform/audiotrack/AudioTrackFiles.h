#pragma once
// A movie's audio track as a file of its own, over FFmpeg: what the first audio track
// is (probe), that track copied unchanged into an MPEG-4 file (copyTrack), or decoded
// and encoded again as 48 kHz mono AAC at a chosen bit rate into an M4A file (encode).
// Either way the sound keeps its place on the movie's timeline: a late start stays a
// start; an encoded track's gaps become silence and what it holds before zero is left
// out.
//
//   auto info = audiotrack::probe(path);                      // throws std::runtime_error
//   if (!audiotrack::copyTrack(path, out)) audiotrack::encode(path, out, 64000, cancelled);
//
// Blocking; any thread. copyTrack and encode give false on any failure and then leave
// no file at the destination; encode asks `cancelled` between packets.

#include <cstdint>
#include <functional>

#include <QString>

namespace audiotrack {

struct AudioTrackInfo {
    bool hasAudio = false;
    // MPEG-4 AAC in any profile (LC, HE, HE v2).
    bool isAAC = false;
    // The track's bit rate as the file states it; 0 when unknown.
    std::int64_t estimatedBitRate = 0;
};

AudioTrackInfo probe(const QString& path);
bool copyTrack(const QString& source, const QString& destination);
bool encode(const QString& source, const QString& destination, int bitRate, const std::function<bool()>& cancelled);

} // namespace audiotrack
