#pragma once
// What every part of the media layers that calls FFmpeg shares: the error text and the
// log in public, the frame deleter, the interrupt callback and each file's share of the
// log inside this layer.
//
// FFmpeg's own log goes to the application's log (category "ffmpeg", at error level; its
// warnings and below are dropped), a line at a time from any of FFmpeg's threads, and
// bounded: a damaged file makes a decoder complain once a packet. Each file open for
// reading (`FileLog`, held by its InputFile and the decoders it opened) keeps its first
// `kFileLogLines` lines, then counts the rest and says how many when it closes; lines
// that come from no open file keep `kFileLogLines` in every ten seconds, the next one
// kept saying how many were left out.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <sched.h>

#include "platform/runtime/ThreadSafety.h"

struct AVCodecContext;
struct AVFrame;

namespace media {

// FFmpeg's text for an AVERROR code.
std::string ffmpegErrorText(int error);

// Whether a decoder's refusal of one packet is that packet's damage, skipped as players
// skip it so that what lies around it still plays: FFmpeg says so with
// AVERROR_INVALIDDATA, and some of its decoders (AAC's among them) also with a bare -1,
// which reads as EPERM, or with AVERROR_PATCHWELCOME where the damaged bits ask for a
// feature it lacks. Anything else (memory, a decoder that cannot go on) ends the read.
bool isDamagedPacket(int error);

// Keeps FFmpeg's own log to errors and routes it as above; called before anything first
// calls FFmpeg.
void prepareFFmpeg();

// How many of FFmpeg's lines one file keeps.
inline constexpr int kFileLogLines = 5;

namespace detail {

using media::ffmpegErrorText;
using media::prepareFFmpeg;

// Frees a frame FFmpeg allocated: the deleter of std::unique_ptr<AVFrame, FrameDeleter>.
struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};

// FFmpeg's interrupt callback over a std::atomic<bool>: non-zero (stop) once it is set.
int interruptWhenSet(void* flag);

// One file's share of FFmpeg's log: its first kFileLogLines lines, then a count, written
// when the last holder lets it go. Any thread.
class FileLog {
public:
    FileLog() = default;
    ~FileLog();
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    // Whether a line of the file's is written; one that is not is counted.
    bool admit();

    // Lines of FFmpeg's that this thread sends while it lives are the file's (what FFmpeg
    // logs inside a call of the file's reader, its demuxer's and parsers' lines among
    // them); scopes nest.
    class Scope {
    public:
        explicit Scope(FileLog* log);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FileLog* previous_;
    };

    // Marks the lines of a decoder (and of its frame threads, which copy it) as the
    // file's: the decoder's `opaque` names this log, which must outlive the decoder.
    void claim(AVCodecContext* decoder);

    // A value only this class writes, to tell its objects from what a decoder's `opaque`
    // may otherwise hold.
    static constexpr std::uint64_t kMark = 0x66666d7065676c6fULL;
    const std::uint64_t mark = kMark;

private:
    std::atomic<int> written_{0};
    std::atomic<std::int64_t> dropped_{0};
};

// Lines that come from no open file: kFileLogLines in every `window`, the rest counted
// and told with the next one kept. Any thread. What the log callback uses, with the
// steady clock.
class LooseLog {
public:
    explicit LooseLog(std::chrono::steady_clock::duration window) : window_(window) {}
    // Whether the line is written at `now`; `dropped` takes how many were left out since
    // the last one written.
    bool admit(std::chrono::steady_clock::time_point now, std::int64_t& dropped);

private:
    const std::chrono::steady_clock::duration window_;
    runtime::Mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> windowStart_ TOVO_GUARDED_BY(mutex_);
    int written_ TOVO_GUARDED_BY(mutex_) = 0;
    std::int64_t dropped_ TOVO_GUARDED_BY(mutex_) = 0;
};

} // namespace detail

// A decoder's frame threads: one per core this process may run on (fewer than the
// machine's when it is pinned), at most 6. Threads beyond the cores add no speed, only
// pictures decoded past the one asked for, which a seek then waits on.
int decoderThreadCount();

// x265 sizes its thread pool by the machine's online cores and has each of its threads
// move itself onto all of its NUMA node's cores as it starts, whatever the affinity it
// was started with: a pinned process's encoder would spread over the whole machine.
// Made on the thread that opens the encoder, before it opens: `pools()` is the
// x265-params entry that sizes the pool by the cores this thread may run on, and
// `hold()` puts every thread of the process that has left those cores back on them
// (call it as the encoder runs, since its threads move as they start).
class EncoderCores {
public:
    EncoderCores();
    std::string pools() const;
    void hold() const;

private:
    cpu_set_t allowed_;
    int count_ = 0;
};

// x265 keeps, for the whole process, the tables of the motion costs of each quantiser
// its encoders have used: some megabytes, shared by every encoder and given back only by
// x265_cleanup, which must not run while an encoder is open. A use is taken before a
// libx265 encoder is opened and ends once it has been freed; the last use to end gives the
// tables back (they are made again by the next encoder that needs them). Any thread.
//
//   media::HevcEncoderUse use;   // outlives the encoder
//   auto encoder = open();       // libx265
class HevcEncoderUse {
public:
    HevcEncoderUse();
    ~HevcEncoderUse();
    HevcEncoderUse(const HevcEncoderUse&) = delete;
    HevcEncoderUse& operator=(const HevcEncoderUse&) = delete;
};

} // namespace media
