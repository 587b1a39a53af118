#pragma once
// The working copy of a take: its first video track decoded (the preview's with a frame
// thread per core the process may run on), scaled YUV to YUV with swscale (yuv420p, or
// yuv420p10le with the source's colour tags when the take carries SMPTE 2084 or ARIB
// STD-B67 video) and encoded at an average bit rate, a key frame at least every 2 s:
// with libx265, tagged "hvc1", for the service; with libx264 at its "ultrafast" preset
// with arithmetic coding, deblocking and two B pictures for this desktop's own preview (a
// proxy: encoded in a fraction of HEVC's time, and cheaper for the preview to decode);
// pictures the copy leaves out and nothing refers to are not decoded (UndecodedPictures.h);
// its first audio track as AAC-LC 48 kHz
// stereo 128 kb/s; muxed into MPEG-4 with the source's display matrix, so a rotated take
// stays upright. Frames less than 0.015 s (the request's `leastFrameGap`) after the last
// written one are dropped, and with a `keptFrameRate` all but the first of each 1/rate s
// (the one before shows on through them), and the video track
// lasts as long as the take's pictures show, a one-picture take's too. A take of at most
// a few pictures is encoded without B pictures. Pictures never pass through 8-bit RGB;
// they are scaled to square samples at the size the take is shown (its sample aspect
// ratio applied). Pictures and sound keep their times on the take's timeline, so the copy plays in sync as the take
// does: a sound that starts late starts late, a gap in it is silence, and what lies
// before zero is left out (but for the picture on screen at zero). A copy holds the whole
// take or fails: when no picture could be read, or when the pictures stop more than half
// a second before the end the take's video track states (a file cut short, pictures that
// stop decoding).
//
//   const auto facts = mediaexport::inspectTakeVideo(path, &stop);   // nullopt: no video
//   mediaexport::writeWorkingCopy({.source = path, .destination = partial, .width = 720,
//                                  .height = 1280, .bitRate = 3'000'000, .frameRate = 30},
//                                 [](double done) { ... }, &stop);
//
// Blocking: run it off the main thread. `progress` is called on the calling thread with
// whole percents that only rise. The stop flag is read before every frame and by every
// file read; once set the copy throws runtime::CancellationError. The destination is
// created 0600 and left half written on failure (the caller removes it).

#include "platform/mediaexport/PictureKeeping.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <QString>

namespace mediaexport {

// A copy that went wrong, with the reason as the working copies report it ("no video
// track", "couldn't start: ...", "frame refused: ...", "sound refused: ...",
// "failed: ...", "couldn't finish: ..."), and the errno of a write to the copy that the
// system refused (ENOSPC for a full disk), else 0; or that the take itself cannot be read
// (no video track, pictures or sound that do not decode or stop before its end), which no
// second try of the same file mends.
class WorkingCopyFailure : public std::runtime_error {
public:
    explicit WorkingCopyFailure(const std::string& reason, int writeError = 0)
        : std::runtime_error(reason), writeError_(writeError)
    {
    }
    static WorkingCopyFailure unreadableTake(const std::string& reason)
    {
        WorkingCopyFailure failure(reason);
        failure.unreadable_ = true;
        return failure;
    }
    int writeError() const { return writeError_; }
    bool takeUnreadable() const { return unreadable_; }

private:
    int writeError_ = 0;
    bool unreadable_ = false;
};

// What planning a working copy needs of a take's first video track.
struct TakeVideoFacts {
    int width = 0; // the picture as shown (its samples' aspect applied), before its display matrix
    int height = 0;
    double frameRate = 0;      // average frames per second; 0 when unknown
    std::int64_t dataRate = 0; // bits per second as the file states it; 0 when unknown
    bool hdr = false;          // SMPTE 2084 or ARIB STD-B67 transfer
};

// Throws media::MediaError when the file cannot be opened as media.
std::optional<TakeVideoFacts> inspectTakeVideo(const QString& path, const std::atomic<bool>* stop);

// Who reads the copy: the service (an upload's working copy) or the preview.
enum class WorkingCopyReader { service, preview };

struct WorkingCopyRequest {
    QString source;
    QString destination;
    int width = 0; // even
    int height = 0;
    std::int64_t bitRate = 0;
    double frameRate = 30; // announced to the encoder
    WorkingCopyReader readBy = WorkingCopyReader::service;
    // Pictures less than this after the last one kept are left out, the one before
    // showing on through them: a preview that draws 30 pictures a second gains nothing
    // from a 60 fps take's other 30, which cost its copy as much again to scale and encode.
    double leastFrameGap = 0.015;
    // With a rate, only the first of those in each 1/rate s of the take's timeline: a 50 fps
    // take's 30 pictures a second that a 30 fps preview draws (PictureKeeping.h).
    double keptFrameRate = 0;
};

inline PictureKeeping keepingOf(const WorkingCopyRequest& request)
{
    return {.leastGap = request.leastFrameGap, .slotsASecond = request.keptFrameRate};
}

// The x265 speed preset the service's copies use, and the x264 one the preview's start
// from.
inline constexpr const char* workingCopyPreset = "superfast";
inline constexpr const char* previewCopyPreset = "ultrafast";

// Throws WorkingCopyFailure, runtime::CancellationError or media::MediaError.
void writeWorkingCopy(const WorkingCopyRequest& request, const std::function<void(double)>& progress,
                      const std::atomic<bool>* stop);

} // namespace mediaexport
