#pragma once
// A media file from outside opened for reading: libavformat over a MediaInput (regular
// local files only, every read checks the stop flag), its streams probed. Every reader
// of media files opens them here and nowhere else.
//
// Only demuxers that read the one file are allowed (QuickTime/MPEG-4, Matroska/WebM,
// AVI, MPEG-TS, WAVE, AIFF, CAF, MP3, ADTS AAC, FLAC, Ogg): a concat script, a playlist
// or an image sequence names further files, which may be FIFOs, devices or the script
// itself, and is refused as a file that cannot be opened. A file whose opening bytes name
// one of them plainly is opened by it with no format probe (which would run every demuxer
// libavformat has); only a bare MP3 or AAC stream, a tagged file or an unknown head is
// probed, among the allowed ones.
//
// A take is read for its pictures and its sound: only the file's first video stream (not
// cover art) and its first sound stream are read. Every other stream is discarded at the
// demuxer and shows as a data stream without a codec, before libavformat probes the
// streams, so that no decoder is ever opened for it: a file of a hundred streams reads
// as one of two.
//
// The packets `sendNextPacket` hands on are on the file's own timeline, where its picture
// and its sound play together. A Matroska file whose muxer wrote an Opus stream's codec
// delay but left it out of that stream's times (libavformat 59.30 and older, known by its
// name or by the shape it gives a take: its picture starting twice the delay after its
// sound) would, as read, play its sound 6.5 ms before its picture: its other streams are
// moved back by the delay (`timeOffset`), the sound staying where its times put it, where
// ffmpeg and the service hear it. A reader of the sound alone reads its times as they are.
//
//   auto file = media::InputFile::open(url, &stop);   // throws MediaError
//   AVFormatContext* format = file->format();

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <QUrl>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace media {

namespace detail {
class FileLog;
class MediaInput;
}

struct CodecContextDeleter {
    void operator()(AVCodecContext* codec) const;
    // What the decoder's lines are counted against (FFmpeg.h), kept while it lives.
    std::shared_ptr<detail::FileLog> log;
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

// How wide a video stream's picture of `storedWidth` pixels is shown: scaled by its
// sample aspect ratio, the container's or else the codec's, as players show it (a
// 720 x 1280 picture of 4:3 samples is shown 960 x 1280); the height stays. A display
// matrix's stretch is no ratio (only the matrix's turn is taken). The stored width when
// nothing gives a ratio, or when the ratio would make the width less than 1 or more
// than `limit` (a damaged file's).
int shownWidth(const AVStream* stream, int storedWidth, int limit);

class InputFile {
public:
    // Throws MediaError (cannotOpen) for anything but a readable local media file of an
    // allowed format. A null `stop` never stops.
    static std::unique_ptr<InputFile> open(const QUrl& url, const std::atomic<bool>* stop);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    AVFormatContext* format() const { return format_; }
    // The file's share of FFmpeg's log (FFmpeg.h): a reader that calls libavformat on the
    // file itself holds a detail::FileLog::Scope of it meanwhile.
    detail::FileLog* log() const { return log_.get(); }

    // Ticks of the stream's time base to add to the times libavformat gives its packets
    // and its start (and to take off a time to seek to): see above; 0 for every stream of
    // a file read as its times say.
    std::int64_t timeOffset(const AVStream* stream) const;
    // The picture size the file's header states for the stream, before any picture of it
    // was decoded (libavformat's probe puts the decoder's size in its parameters): width
    // and height, 0 x 0 when the header states none (an MPEG-TS stream).
    std::pair<int, int> statedPictureSize(const AVStream* stream) const;
    // Moves a packet of the stream, as libavformat read it, onto the file's own timeline
    // (for a reader that reads packets itself); a time moved past the range is no time.
    void placeOnTimeline(AVPacket& packet, const AVStream* stream) const;

    // The demuxers open() allows, as libavformat's comma-separated format list.
    static const char* allowedFormats();

    // Chooses stream `index`, which must be read (above) and hold `mediaType` (an
    // AVMediaType), and stops reading the others. Throws MediaError (cannotOpen).
    AVStream* selectStream(int index, int mediaType);
    // The stream's decoder, opened; `threads` 0 leaves threading to FFmpeg's default,
    // `flags2` adds to the decoder's AV_CODEC_FLAG2_ flags. Throws MediaError (cannotOpen).
    CodecContextPtr openDecoder(AVStream* stream, int threads, int flags2 = 0);
    // Hands the stream's next packet to `codec`; at the end of the file drains it and
    // returns false. A damaged packet is skipped. Throws MediaError (cannotDecode),
    // runtime::CancellationError once the stop flag is set. `beforeSend`, when set, sees
    // each packet just before the decoder gets it (to set what the decoder may skip) and
    // returns false to leave it out, the next packet going in its place.
    bool sendNextPacket(AVCodecContext* codec, const AVStream* stream,
                        const std::function<bool(const AVPacket&)>& beforeSend = {});
    // The time of the last packet sendNextPacket skipped as damaged, on the file's
    // timeline in its stream's time base; AV_NOPTS_VALUE while none with a time was.
    std::int64_t lastDamagedTime() const { return lastDamagedTime_; }

private:
    InputFile() = default;

    // Declared first, destroyed last: the format context reads through it, and FFmpeg's
    // lines about the file are counted against the log until the file is closed.
    std::shared_ptr<detail::FileLog> log_;
    std::unique_ptr<detail::MediaInput> input_;
    std::vector<std::int64_t> timeOffsets_; // by stream index
    std::vector<std::pair<int, int>> statedSizes_; // by stream index, as the header states them
    AVFormatContext* format_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::int64_t lastDamagedTime_ = std::numeric_limits<std::int64_t>::min(); // AV_NOPTS_VALUE
};

} // namespace media
