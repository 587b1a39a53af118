#pragma once
// Small media files for tests, encoded on the spot with libavcodec and libavformat:
// a moving test pattern and a sine tone, in the container the file name's extension
// names (".mp4", ".mov", ".m4a", ".mkv", ...).
//
//   media::testing::writeTestMedia(dir.filePath("clip.mp4"), {.frameCount = 30, .audioSeconds = 1});

#include "platform/media/AffineTransform.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

namespace media::testing {

struct TestMediaSpec {
    // Video: frameCount pictures of width × height; none when frameCount is 0.
    int width = 160;
    int height = 90;
    int frameCount = 30;
    // Constant frame rate, used when frameDurations is empty; a divisor of 600.
    int frameRate = 30;
    // The length of each picture in 1/600 s, for a variable frame rate; as many as
    // frameCount.
    std::vector<int> frameDurations;
    // Written as the video track's display matrix.
    std::optional<AffineTransform> displayTransform;
    // Added to every timestamp, in microseconds, as the container allows (what ffmpeg's
    // -output_ts_offset does).
    std::int64_t startOffsetMicroseconds = 0;

    // Each picture shows its index as a row of kFrameNumberBits black or white bars
    // (bit 0 on the left) over its top half, readable after lossy coding with
    // readFrameNumber.
    bool frameNumberBars = false;
    // H.264 (libx264) in place of MPEG-4 Part 2, and B-frames (pictures stored out of
    // their display order) for either.
    bool h264 = false;
    int maxBFrames = 0;
    // Pictures between key frames.
    int gopSize = 12;
    // Tags the video BT.709 (primaries, transfer and matrix, video range), as HD cameras
    // do; untagged otherwise.
    bool bt709 = false;

    // Audio: a tone of this many seconds; none when 0.
    double audioSeconds = 0;
    int sampleRate = 48000;
    int channels = 1;
    double toneFrequency = 440;
};

// Writes the file; throws std::runtime_error when FFmpeg cannot.
void writeTestMedia(const QString& path, const TestMediaSpec& spec);

// Overwrites the display matrix of the first track header ("tkhd") of the QuickTime or
// MPEG-4 file at `path` with `matrix` (a, b, u, c, d, v, tx, ty, w as stored: 16.16
// fixed point, u, v and w 2.30), as a hostile file would carry it. Throws
// std::runtime_error when the file has no track header.
void patchTrackMatrix(const QString& path, const std::int32_t (&matrix)[9]);
// Overwrites the time scale of the `nth` (from 0) box of `type` ("mvhd" for the movie's,
// "mdhd" for a track's) in the QuickTime or MPEG-4 file at `path`. Throws
// std::runtime_error when the file has no such box.
void patchTimescale(const QString& path, const char* type, int nth, std::uint32_t timescale);

// What ffprobe says of a file: one line per stream (or the format) with the asked
// entries, comma separated ("stream=codec_name,duration" gives "h264,2.000000"). Empty
// when ffprobe cannot read it.
// `options` go before the file (`-count_frames`, `-select_streams v`).
QStringList probeFile(const QString& path, const QString& entries, const QStringList& options = {});

inline constexpr int kFrameNumberBits = 10;
// The index the bars of a picture written with `frameNumberBars` show, read from an
// upright picture of any size in a 32-bit format; -1 when the bars are not there.
int readFrameNumber(const QImage& picture);

} // namespace media::testing
