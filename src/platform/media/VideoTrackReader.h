#pragma once
// Decodes one video track of a media file into pictures, for any time of the track.
//
//   media::VideoTrackReader reader(*track);                 // opens the file; throws MediaError
//   auto frame = reader.frameAt(MediaTime::fromSeconds(2)); // the picture shown at 2 s
//
// `frameAt(t)` gives the frame on screen at track time t: the last frame whose
// presentation time is at or before t (the first frame for a time before it, the last
// one for a time after the end). A seek goes to the key frame before t and decodes up
// to t, so it lands on the same frame a straight decode would show; on the way it
// leaves out the pictures no other picture refers to that are never on screen at t
// (reordered B pictures before it), which the decoder can skip. Reading forward
// (the next time at or after the last one, as a player or an export does) decodes on
// from where it stopped, never seeking; the last few frames handed out are kept, so a
// time that falls on one of them (a slower composition, a step back) decodes nothing.
//
// Pictures are converted with swscale to `kDecodedPixelFormat` (BGRA bytes,
// premultiplied; decoded video is opaque) at the size they are shown at (the stored
// size, its width scaled by the sample aspect ratio: the track's naturalSize) or at the
// size the options ask for (a size, or a longest side that larger pictures are reduced
// to); the track's preferred transform is not applied. Asked for
// `PictureForm::decoded`, a frame comes as the decoder gave it (its own YUV format,
// stored size and colour tags, its sample aspect ratio the file's: `shownSize` gives
// the size it is shown at) and nothing is converted: what an export passes on to its
// encoder untouched. Decoding uses the codec's frame threads, one per core the process
// may run on (at most 6).
//
// The file is outside data: only regular local files are read (MediaInput), pictures
// larger than kMaximumPictureSide on a side are refused, and `cancel()` (any thread)
// interrupts the file I/O and makes the pending and later calls throw
// runtime::CancellationError. Everything else belongs to one thread at a time.

#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>

struct AVFrame;

namespace media {

inline constexpr QImage::Format kDecodedPixelFormat = QImage::Format_ARGB32_Premultiplied;

// What a frame is handed out as: a BGRA image, or the decoder's own picture.
enum class PictureForm { image, decoded };

struct DecodedFrame {
    // Null for a frame asked for as decoded only (unless converted for an earlier ask).
    QImage image;
    // In the track's time: when the frame starts to show, and until when.
    MediaTime presentationTime;
    MediaTime endTime;
    // The decoder's picture (an AVFrame, read-only), with its format and colour tags;
    // set for every frame the reader hands out.
    std::shared_ptr<const AVFrame> decoded = nullptr;

    bool isNull() const { return image.isNull() && !decoded; }
};

// The size a decoded picture (DecodedFrame::decoded) is shown at: its width scaled by
// its sample aspect ratio.
QSize shownSize(const AVFrame& decoded);

class VideoTrackReader {
public:
    static constexpr int kMaximumPictureSide = 16384;

    struct Options {
        // Frames kept after they were handed out; at least 1.
        int cachedFrames = 6;
        // Whether a kept frame keeps the decoder's picture once its image is converted.
        // A reader asked only for images (a preview's) lets it go: a 4K 10-bit picture
        // is 25 MB, and the decoder's pool would otherwise hold one for every kept frame.
        // Without it, a kept frame asked for again as decoded has none.
        bool keepsDecodedPictures = true;
        // Decoder threads; 0 picks from the cores the process may run on.
        int threads = 0;
        // The size pictures are scaled to; empty keeps the size they are shown at.
        QSize outputSize;
        // Without an output size: pictures longer than this on their longer side (as
        // shown) are scaled down to it, their shape kept, and carry the device pixel ratio
        // that draws them at the size they are shown at (QImage::deviceIndependentSize),
        // so a compositor places them as it would the whole picture. What a preview asks
        // for: converting a 4K picture whole costs more than decoding it. 0: never.
        int longestSide = 0;
        // Pictures no longer than this (as shown) keep their size whatever longestSide
        // says: converting without scaling costs a fraction of converting scaled, more
        // than a compositor's scaling of them saves (a 720p take in a preview smaller
        // than its 720p edit). 0: none.
        int keepsUpTo = 0;
        // Without an output size: the size these pictures stand in for, when they are a
        // smaller copy of another track's (a preview's proxy). They carry the device pixel
        // ratio that draws them at that size, whatever their own, so they are placed as
        // that track's pictures would be. Empty: their own shown size.
        QSizeF shownAs;
        // frameAt() at a time a picture starts on answers with that picture once it is
        // decoded, before the picture after it is (which otherwise tells where it ends:
        // its endTime is then what its stored length says, as the stream's last
        // picture's is), so a caller asking for pictures far apart (thumbnails) does not
        // decode a picture the next request would leave out. The pictures handed out are
        // the same.
        bool answersOnPictureStart = false;
        // Called on the reading thread before each picture is decoded (those an edit list
        // hides before the take's start too, which never come out); it may block. A
        // test's seam: a decoder paced on a manual clock. None in use.
        std::function<void()> beforeDecoding;
    };

    // Opens the track's file and its decoder. Throws MediaError (cannotOpen) for a file
    // that cannot be read, a stream that is not video or has no decoder, or a picture
    // size outside 1..kMaximumPictureSide.
    explicit VideoTrackReader(const AssetTrack& track);
    VideoTrackReader(const AssetTrack& track, Options options);
    ~VideoTrackReader();
    VideoTrackReader(const VideoTrackReader&) = delete;
    VideoTrackReader& operator=(const VideoTrackReader&) = delete;

    // The frame shown at `time`; none when the track holds no decodable frame. Throws
    // MediaError (cannotDecode) for a read error, runtime::CancellationError once
    // cancelled.
    //
    // `drawn`, for an image: the only part of the picture (in its pixels) the caller
    // draws, a fill's crop. Where the picture is converted at its stored size, only that
    // part and a margin round it are converted; those pixels are exactly the whole
    // picture's, the rest of the image is unspecified. Empty: the whole picture.
    std::optional<DecodedFrame> frameAt(const MediaTime& time, PictureForm form = PictureForm::image,
                                        const QRect& drawn = QRect());
    // A frame shown within `before` ahead of `time` to `after` past it, for callers to
    // whom any frame near the time will do (thumbnails): a key frame inside that window
    // is taken rather than decoding up to the exact time, unless it may show past the
    // window (an index of decoding times) and decoding on from where the reader stands
    // costs less. Throws as frameAt.
    std::optional<DecodedFrame> frameNear(const MediaTime& time, const MediaTime& before, const MediaTime& after);

    // Whether the picture at `time` is among the last few handed out, or reading on from
    // where decoding stands reaches it without a seek.
    bool reaches(const MediaTime& time) const;
    // One step toward the picture at `time` before it is asked for (a player readying the
    // first picture of a cut ahead while it waits): the seek there, or one more picture
    // decoded (one an edit list hides too). True once frameAt(time) has nothing left to
    // decode that a step could do.
    // Throws as frameAt.
    bool prepare(const MediaTime& time);
    // How much of the track decoding still goes through before the picture at `time`
    // comes out: from where it stands when reading on reaches it, else from the key frame
    // a seek lands on; zero for a picture kept. What a player weighs against the time
    // left before it must show that picture.
    MediaTime leftToDecode(const MediaTime& time) const;

    // While set, pictures nothing refers to are not decoded at all (H.264 and HEVC
    // leave their packets out, other codecs skip them in the decoder): a reader slower
    // than its pictures play hands out only those the others are decoded from, each
    // standing until the next. Unset again, what was decoded meanwhile is let go and the
    // next read seeks, so that every picture handed out is again the time's own.
    void setDecodingFewer(bool fewer);
    // Decoding fewer, every picture is decoded again from the next one sent to the
    // decoder on, without a seek (a player whose source became cheap again while it
    // plays: a seek back would decode up to a whole group of pictures again). The
    // pictures already decoded, or on their way, still stand for those left out among
    // them, up to a picture or two more; one of those that would show before a picture
    // already handed out is never shown.
    void decodeEveryPictureOnwards();
    // While decoding fewer, the times the reader is asked for are drawn ones, `step`
    // apart (a player drawing a 60 fps source at 30): of the pictures nothing refers to,
    // only those no drawn time shows are left out, which keeps every drawn picture the
    // time's own. Each read, and each step of prepare(), takes its time for one of them,
    // the first; pictures before it are never drawn. Invalid (the default) leaves every
    // picture nothing refers to out.
    void setDrawnEvery(const MediaTime& step);

    // The size of the pictures handed out.
    QSize outputSize() const;
    // Options::longestSide and keepsUpTo from the next picture converted on (a preview
    // whose view changed size). Smaller, the pictures kept serve on at their size;
    // larger, they are let go, and a time read again is decoded again at the new size,
    // unless `keepKept` (a player going on while playing: reading them again would seek
    // back and decode them twice, for a few pictures a little soft); those kept so go at
    // the next call without it, the same size or not.
    void setLongestSide(int longestSide, int keepsUpTo, bool keepKept = false);

    // Pictures the decoder produced and seeks made, so far: what a test checks to know
    // that nothing was decoded twice.
    std::int64_t decodedFrameCount() const;
    std::int64_t seekCount() const;
    // Pixels converted to images so far: what a test checks to know that a drawn part
    // was converted alone.
    std::int64_t convertedPixelCount() const;
    // Packets of pictures nothing refers to that a seek, or decoding fewer, kept from the
    // decoder altogether (H.264 and HEVC), so far.
    std::int64_t leftOutPacketCount() const;

    void cancel();

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace media
