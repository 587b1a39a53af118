#pragma once
// The encoding end of an export: composed pictures converted to YUV 4:2:0 with the
// BT.709 matrix (swscale), encoded with libx264 or libx265, interleaved float audio
// encoded as AAC, both muxed with libavformat into a QuickTime movie or an MPEG-4 file
// at a path the caller chose (the session's temporary file).
//
// Encoder settings (EncoderSettings.h holds each one): x264 or x265 by quality, 4:2:0,
// BT.709 tags, HEVC tagged "hvc1" so QuickTime players accept it, AAC-LC sound.
// Optimised for network use: "+faststart", the index moved before the media.
//
// One owner thread calls writeVideo, writeAudio and finish; each thread that converts
// pictures has a PictureConverter of its own.

#include "platform/media/AffineTransform.h"
#include "platform/mediaexport/BgraToYuv420.h"
#include "platform/mediaexport/ExportSession.h"
#include "platform/mediaexport/values/EncoderSettings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>

struct AVBufferPool;
struct AVFrame;
struct SwsContext;

namespace mediaexport::detail {

struct MovieSettings {
    std::string path;
    OutputFileType fileType = OutputFileType::mpeg4;
    ExportPreset preset = ExportPreset::highestQuality;
    QSize size;
    // The time between frames, as a fraction of seconds.
    std::int64_t frameDurationValue = 1;
    std::int32_t frameDurationTimescale = 30;
    bool audio = true;
    int sampleRate = encoder::audioSampleRate;
    int channels = 2;
    bool fastStart = false;
    // Interrupts file writes (and the index move) once set.
    const std::atomic<bool>* stop = nullptr;
    // When above 0, writeVideo's `index` is a presentation time in 1/timescale s (any
    // increasing times) and the frame duration only names the nominal rate.
    std::int32_t timescale = 0;
    // Full-range pictures (0...255 luma) instead of BT.709 video range: pictures that
    // carry data in their luma, such as masks.
    bool fullRange = false;
    // The encoder's speed preset and constant rate factor; empty and -1 keep the
    // export's own (EncoderSettings.h).
    std::string encoderPreset;
    int crf = -1;
    // No B-frames: pictures are stored in the order they show, so the last picture's
    // duration ends the track exactly where the caller says.
    bool inShowingOrder = false;
    // The video track's display matrix; none when it is the identity.
    media::AffineTransform transform;
    // Above 0: the movie is written in fragments of this many seconds (an empty index
    // first, each fragment complete on disk once written), so a process that dies keeps
    // every fragment written before. Not with `fastStart`.
    double fragmentSeconds = 0;
    // Above 0: a key frame at least this often, seconds; else the export's own spacing.
    double keyFrameSeconds = 0;
    // The pictures' pixel format (an AVPixelFormat), which the encoder takes as it is
    // when it can; -1 (or one it cannot take): 4:2:0 planar.
    int pixelFormat = -1;
    // The file is made readable and writable by its owner only (0600), whatever the
    // umask: a take of the user's is as private as the rest of the profile. Off, the
    // file follows the umask (an export for the user to share).
    bool ownerOnly = false;
};

// A transform as a movie's display matrix: a, b, c, d, tx, ty in 16.16 fixed point at
// 0, 1, 3, 4, 6, 7, and 0, 0, 1 (2.30 fixed point) in the last column.
void writeDisplayMatrix(const media::AffineTransform& transform, std::int32_t* matrix);

struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// An 8-bit YUV 4:2:0 frame of `size` with its own planes, contents unset. Throws
// std::bad_alloc.
FramePtr yuvFrame(QSize size);

// `picture` (kPixelFormat) to an encoder frame of its size by swscale, as composed
// pictures were converted before BgraToYuv420: what that conversion's bytes are proved
// against. Throws ExportError (cannotEncode).
FramePtr swscaleComposed(const QImage& picture);

// Composed pictures (kPixelFormat), or decoded pictures that nothing draws on, to
// encoder frames of one size: YUV 4:2:0, BT.709, video range. One thread at a time.
class PictureConverter {
public:
    explicit PictureConverter(QSize size);
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Throws ExportError (cannotEncode) when the picture cannot be converted.
    FramePtr convert(const QImage& picture);

    // Whether `decoded` can go to the encoder without passing through BGRA: a YUV
    // picture in the BT.709 matrix (or untagged and HD or larger, taken as BT.709, as
    // the decoder's own conversion takes it), either range, any depth. Scaling between
    // YUV formats keeps the matrix, so other matrices go through BGRA.
    static bool takesDecoded(const AVFrame& decoded);
    // The decoded picture as an encoder frame: the same picture (no copy) when it is
    // already 8-bit 4:2:0 video range of the encoder's size, else scaled and converted
    // with swscale (bicubic, as the decoder's conversion to BGRA scales). Throws as
    // convert.
    FramePtr convertDecoded(const AVFrame& decoded);
    // An encoder frame (from convertDecoded) as a picture to draw on (kPixelFormat),
    // for an overlay over a frame nothing else draws on: its scaling stays the one
    // of the frames around it. Throws as convert.
    QImage toImage(const AVFrame& encoderFrame);
    // `draw` over an encoder frame (from convertDecoded), as the frame's picture
    // (toImage): only the rows it changed (a caption's band) are converted back and
    // replace those rows of `plain`; the rest keeps the decoded picture untouched. The
    // frame comes back as it went in when nothing changed. What `draw` throws passes
    // through. Throws as convert.
    //
    // With `reach`, the part of the frame `draw` may change (it must change nothing
    // outside it): only the rows around it go to BGRA and are looked at, so a caption
    // costs its own band rather than the whole frame, with the same result; the rows of
    // the picture far from `reach` hold nothing of the frame then. An empty reach draws
    // nothing.
    FramePtr drawOver(FramePtr plain, const std::function<void(QImage&)>& draw,
                      const std::optional<QRect>& reach = std::nullopt);

private:
    // An encoder frame of the encoder's size. After the first, its buffer comes from a
    // pool and goes back to it once the encoder lets the frame go: each frame mapped
    // afresh (the allocator maps blocks of a megabyte or more apart) costs a fault for
    // each of its pages as swscale first writes it, and an unmap when the encoder is done,
    // a quarter of a 4K take's export. The pool goes once its last frame is freed.
    FramePtr takeFrame();
    // A picture buffer of the encoder's size, reused when nobody else holds it.
    QImage takeImage();
    // Rows [top, top + rows) of an encoder frame into the same rows of `image`.
    void convertRows(const AVFrame& encoderFrame, QImage& image, int top, int rows);
    // The conversion from BGRA to the encoder's format for a band of `rows` full-width
    // rows into `band_`: `bandConversion_` where proved, else `bandScaler_`.
    void prepareBand(int rows);

    QSize size_;
    SwsContext* scaler_ = nullptr;
    QSize scalerSource_;
    // Our own conversion for composed pictures of the encoder's size (BgraToYuv420.h),
    // when proved to give swscale's bytes here; null: swscale.
    std::shared_ptr<const BgraToYuv420> ownConversion_;
    SwsContext* yuvScaler_ = nullptr;
    SwsContext* imageScaler_ = nullptr;
    int imageRows_ = 0;
    int yuvWidth_ = 0, yuvHeight_ = 0, yuvFormat_ = -1;
    bool yuvFullRange_ = false;
    QImage spareImage_;
    std::vector<std::uint8_t> untouched_;
    SwsContext* bandScaler_ = nullptr;
    int bandRows_ = 0;
    std::shared_ptr<const BgraToYuv420> bandConversion_;
    FramePtr band_;
    AVBufferPool* framePool_ = nullptr;
    // Where av_frame_get_buffer lays the planes out in one buffer of `frameBytes_`, so
    // that a pooled buffer holds them the same way (-1: no such plane).
    std::size_t frameBytes_ = 0;
    std::ptrdiff_t planeOffsets_[4] = {-1, -1, -1, -1};
    int planeStrides_[4] = {};
};

class MovieWriter {
public:
    // Opens the encoders and the file and writes the header. Throws ExportError.
    explicit MovieWriter(const MovieSettings& settings);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Whether the preset's encoders exist in this FFmpeg.
    static bool canEncode(ExportPreset preset);

    // Frame `index` of the movie (shown at index × frame duration, or at index /
    // timescale s with a timescale). A `duration` above 0 (in the same units) is how
    // long the frame shows: the last frame's duration sets where the track ends.
    void writeVideo(FramePtr frame, std::int64_t index, std::int64_t duration = 0);
    // Interleaved frames of audio, continuing the last ones.
    void writeAudio(const float* samples, int frames);
    // Drains the encoders and writes the trailer (moving the index when asked).
    void finish();
    // After a write that found no room, for a fragmented movie: closes the file, cuts it
    // back to its whole fragments and returns their length in seconds (what the video
    // track holds). None for a movie in one piece, one already finished, and when no
    // whole fragment was written. Nothing is written after it.
    std::optional<double> keepWholeFragments();
    // The format (an AVPixelFormat) the video encoder takes its pictures in.
    int pixelFormat() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace mediaexport::detail
