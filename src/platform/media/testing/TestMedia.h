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
    // HEVC (libx265) in place of either, in MPEG-4 and QuickTime files tagged hvc1.
    bool hevc = false;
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

// The ways a take's file comes damaged from outside, each made from a good MPEG-4 take
// whose index lies ahead of its media (ffmpeg's -movflags +faststart) and whose pictures
// are H.264, by changing or cutting its bytes.
enum class TakeDamage {
    descriptionSize, // its picture description's decoder setup ("avcC") claims a 64-bit size of 2^63
    endsAfterIndex,  // the file ends 16 bytes after its index ("moov")
    claimedPictures, // the first time-to-sample entry ("stts") claims 2^31 pictures
    cutHalfway,      // the file ends halfway through its media ("mdat")
};
struct DamagedTake {
    TakeDamage damage;
    const char* fileName; // a name for the copy, "described.mp4", ...
};
// Every damage, in the order above.
const std::vector<DamagedTake>& damagedTakes();
// Writes `good` damaged to `copy`; throws std::runtime_error when `good` is not such a take.
void writeDamagedTake(const QString& good, const QString& copy, TakeDamage damage);
// A good take to damage, of `seconds` at `width` × `height` with a tone. Empty when ffmpeg
// made it, else its complaint.
QString writeTakeToDamage(const QString& path, int width, int height, double seconds);

// Damage to a take's pictures after its first, its container left whole, as a faulty
// camera or copy leaves it: made from a good take of H.264 pictures in any container.
enum class PictureDamage {
    zeroedAfterFirst,   // every picture's bytes after the first are zeros
    forbiddenBits,      // every NAL unit after the first picture's has its header's forbidden bit set
    setupOfAnotherSize, // its decoder setup (SPS) crops every picture to 16 x 16; the container states the take's size
    // Not among damagedPictures(): the bytes of every picture in its last quarter are noise
    // (of a fixed seed), as a take whose end was written over; the pictures before decode.
    noiseInLastQuarter,
};
struct DamagedPictures {
    PictureDamage damage;
    const char* name;
};
// Every such damage, in the order above.
const std::vector<DamagedPictures>& damagedPictures();
// Writes `good` so damaged to `copy`, in the container `copy`'s extension names. Throws
// std::runtime_error when FFmpeg cannot.
void writeDamagedPictures(const QString& good, const QString& copy, PictureDamage damage);
// Writes `good` to `copy` with its bytes from `fraction` of its length on written over by
// noise of `seed`, as a take whose end was overwritten on the disk.
void writeNoiseOverEnd(const QString& good, const QString& copy, double fraction, unsigned seed);
// Writes the first `fraction` of `good`'s bytes to `copy`.
void writeCutFile(const QString& good, const QString& copy, double fraction);
// Writes `good` to `copy` (which may be `good` itself) with its bytes from `from` to `to`
// of its length zeroed, its index at the front left whole where it stood before `from`: as
// a faulty disk or copy leaves it.
void writeZeroedCopy(const QString& good, const QString& copy, double from, double to);

// What ffprobe says of a file: one line per stream (or the format) with the asked
// entries, comma separated ("stream=codec_name,duration" gives "h264,2.000000"). Empty
// when ffprobe cannot read it.
// `options` go before the file (`-count_frames`, `-select_streams v`).
QStringList probeFile(const QString& path, const QString& entries, const QStringList& options = {});

// Runs ffmpeg with `arguments` (after "-v error -nostdin -y"), for at most a minute.
// Empty when it succeeded, else its complaint.
QString runFfmpeg(const QStringList& arguments);

// A 440 Hz tone of `seconds` as an AAC stream (ADTS, 48 kHz mono), the payload of one
// frame in its middle overwritten with bytes that FFmpeg's AAC decoder refuses otherwise
// than with its "invalid data", as it does for some of the frames of a damaged take's
// sound: with a bare -1, which reads as "Operation not permitted", or with "not yet
// implemented" where the damaged bits ask for a feature it lacks. Empty when it was
// written, else what went wrong.
enum class FrameRefusal { bareMinusOne, missingFeature };
QString writeToneWithOneRefusedFrame(const QString& path, double seconds, FrameRefusal refusal);

// How a take's sound may lie against its picture, as real files carry it: a stream that
// starts after the picture, one that starts before it, and one whose timestamps jump.
struct SoundLayout {
    const char* name;
    const char* extension; // the take's container (MPEG-4 keeps no sound before zero)
    double start;          // the sound's first sample on the take's timeline, in seconds
    double gapAfter = 0;   // seconds into the sound as written where its timestamps jump
    double gapSeconds = 0; // by this much

    // Where `at` seconds into the sound as written lie on the take's timeline.
    double takeTime(double at) const { return start + at + (gapSeconds > 0 && at >= gapAfter ? gapSeconds : 0); }
    // The moment into the sound as written that lands on `time` of the take.
    double soundTime(double time) const
    {
        const double at = time - start;
        return gapSeconds > 0 && at >= gapAfter + gapSeconds ? at - gapSeconds : at;
    }
};

// Late (0.98 s in, MPEG-4), early (0.5 s before the picture, Matroska), and a 0.6 s
// jump 1 s into the sound (Matroska). What a test puts in the sound lies more than
// 1.2 s into it, past the jump.
const std::vector<SoundLayout>& soundLayouts();

// Writes a take to `path` (its extension as the layout's): `picture` (an ffmpeg lavfi
// source, H.264) with the sound of the ffmpeg input `sound` (its arguments, "-f lavfi
// -i ..." or "-i file"; encoded with `soundCodec`) laid out as `layout` says. Empty when
// ffmpeg made it, else its complaint.
QString writeLaidOutTake(const QString& path, const SoundLayout& layout, const QString& picture,
                         const QStringList& sound, const QString& soundCodec = QStringLiteral("aac"));

// A take of 4 s of black picture, 128 x 128 at 30 fps, with a white flash from `at` for
// 0.1 s, whose sound (encoded with `soundCodec`), laid out as `layout` says, is silent
// but for a 0.1 s beep at `at` of the take's timeline: the flash and the beep together as
// the take plays. Empty when ffmpeg made it, else its complaint.
QString writeBeepTake(const QString& path, const SoundLayout& layout, double at,
                      const QString& soundCodec = QStringLiteral("aac"));

// Where a picture is brighter than mid grey: the bounding box of those pixels.
QRect brightBox(const QImage& picture);

// When the first picture brighter than mid grey shows, and when the sound first passes a
// tenth of full scale, in seconds on the file's own timeline, as ffmpeg plays it from
// zero (silence for a late start and for gaps, sound before zero left out); NaN when
// never or when ffmpeg cannot read the file.
double firstBrightPicture(const QString& path);
double firstLoudSound(const QString& path);

inline constexpr int kFrameNumberBits = 10;
// The index the bars of a picture written with `frameNumberBars` show, read from an
// upright picture of any size in a 32-bit format; -1 when the bars are not there.
int readFrameNumber(const QImage& picture);

} // namespace media::testing
