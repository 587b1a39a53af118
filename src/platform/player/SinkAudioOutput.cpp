#include "platform/player/SinkAudioOutput.h"

#include "platform/ondemand/OnDemand.h"
#include "platform/runtime/Logger.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace player {
namespace {

using namespace std::chrono_literals;

// The player's stream format; the stream is opened in it before the first start.
constexpr int kStreamRate = 48000;
constexpr int kStreamChannels = 2;
// How long the server may take to answer.
constexpr auto kServerAnswerLimit = 3s;
// A timing report that puts the speaker further than this from the carried-on position
// moves it there (a device whose clock runs apart from the steady one, a first latency
// guess that was off).
constexpr std::int64_t kCorrectionNanoseconds = 10'000'000;
// A stream still filling its prebuffer this long after its last write has all the sound
// there is (the end of a short item, the rest after an underrun): it starts anyway.
constexpr pa_usec_t kNudgeMicroseconds = 30'000;
// A sink latency beyond this is not believed (a sink waking from its idle block reports
// the block).
constexpr pa_usec_t kLatencyLimitMicroseconds = 500'000;

const runtime::Logger& sinkLog()
{
    static const runtime::Logger log("com.yarrowdune.vovuzu", "player");
    return log;
}

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t framesIn(std::int64_t nanoseconds, int sampleRate)
{
    return nanoseconds * sampleRate / 1'000'000'000;
}

} // namespace

// One connection to the server on a threaded main loop of its own, and its playback stream.
// Lock order: the loop's lock, then `mutex`.
struct SinkAudioOutput::Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    // The loop's lock guards these.
    pa_stream* stream = nullptr;
    pa_time_event* nudge = nullptr;
    double bufferSeconds = SinkAudioOutput::defaultBufferSeconds;
    // The stream's format: written holding both locks, read holding either.
    int sampleRate = kStreamRate;
    int channels = kStreamChannels;
    int bytesPerFrame = kStreamChannels * static_cast<int>(sizeof(float));

    // Where the stream stands, for playedFrames() on any thread without the loop.
    runtime::Mutex mutex;
    // Started and not stopped.
    bool running TOVO_GUARDED_BY(mutex) = false;
    // Starts asked for, and the ones whose emptying the server has done: what the server
    // reports before that is about the previous play.
    std::uint64_t run TOVO_GUARDED_BY(mutex) = 0;
    std::uint64_t flushed TOVO_GUARDED_BY(mutex) = 0;
    std::int64_t written TOVO_GUARDED_BY(mutex) = 0;
    // The position while nothing sounds (before the server starts, after a stop).
    std::int64_t held TOVO_GUARDED_BY(mutex) = 0;
    // While sounding: the frame heard at `anchorTime` (steady nanoseconds), carried on in
    // real time. Before `anchorTime` the segment before it plays out, up to `previousEnd`.
    bool anchored TOVO_GUARDED_BY(mutex) = false;
    std::int64_t anchorFrames TOVO_GUARDED_BY(mutex) = 0;
    std::int64_t anchorTime TOVO_GUARDED_BY(mutex) = 0;
    bool previousSounds TOVO_GUARDED_BY(mutex) = false;
    std::int64_t previousFrames TOVO_GUARDED_BY(mutex) = 0;
    std::int64_t previousAt TOVO_GUARDED_BY(mutex) = 0;
    std::int64_t previousEnd TOVO_GUARDED_BY(mutex) = 0;
    // A timing report asked for after the server started the stream has come: earlier
    // ones describe the stream before it.
    bool reported TOVO_GUARDED_BY(mutex) = false;
    // The server ran dry: the position stops at what had been written then.
    std::optional<std::int64_t> underrunAt TOVO_GUARDED_BY(mutex);
    // The server went away: a device-less clock plays on from where the sound was.
    std::unique_ptr<NullAudioOutput> fallback TOVO_GUARDED_BY(mutex);
    std::int64_t fallbackFrom TOVO_GUARDED_BY(mutex) = 0;

    struct Locked {
        pa_threaded_mainloop* loop;
        explicit Locked(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
        ~Locked() { pa_threaded_mainloop_unlock(loop); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;
    };

    ~Connection()
    {
        if (!loop)
            return;
        {
            Locked locked(loop);
            closeStream();
            if (nudge)
                pa_threaded_mainloop_get_api(loop)->time_free(nudge);
            if (context) {
                pa_context_set_state_callback(context, nullptr, nullptr);
                pa_context_disconnect(context);
                pa_context_unref(context);
            }
        }
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    // ---- the position ----

    std::int64_t position(std::int64_t now) const TOVO_REQUIRES(mutex)
    {
        if (fallback)
            return fallbackFrom + fallback->playedFrames();
        if (!anchored)
            return held;
        if (now < anchorTime) {
            if (!previousSounds)
                return anchorFrames;
            return std::min(previousEnd, previousFrames + framesIn(std::max<std::int64_t>(now - previousAt, 0), sampleRate));
        }
        const std::int64_t end = underrunAt.value_or(written);
        return std::min(end, anchorFrames + framesIn(now - anchorTime, sampleRate));
    }

    // The sink's latency by the newest report, in nanoseconds; the loop is locked.
    std::int64_t sinkLatency() const
    {
        const pa_timing_info* info = stream ? pa_stream_get_timing_info(stream) : nullptr;
        if (!info)
            return 0;
        return static_cast<std::int64_t>(std::min(info->sink_usec, kLatencyLimitMicroseconds)) * 1000;
    }

    // The server began playing what was written (first, or again after running dry): the
    // sound is heard a sink's latency later, as far as the last report knows it; a fresh
    // report, asked for now, puts it right.
    void didStart()
    {
        const std::int64_t now = steadyNanoseconds();
        const std::int64_t latency = sinkLatency();
        {
            runtime::MutexLock lock(mutex);
            if (!running || fallback || flushed != run)
                return;
            anchorAt(now, latency);
        }
        if (pa_operation* update = pa_stream_update_timing_info(stream, &Connection::reportCame, this))
            pa_operation_unref(update);
    }

    void anchorAt(std::int64_t now, std::int64_t latency) TOVO_REQUIRES(mutex)
    {
        if (!anchored) {
            anchored = true;
            previousSounds = false;
            anchorFrames = held;
        } else {
            // After an underrun: what was written until then plays out first.
            previousSounds = true;
            previousFrames = anchorFrames;
            previousAt = anchorTime;
            previousEnd = underrunAt.value_or(written);
            anchorFrames = previousEnd;
        }
        anchorTime = now + latency;
        underrunAt.reset();
        reported = false;
    }

    void didRunDry()
    {
        runtime::MutexLock lock(mutex);
        if (running && anchored && !fallback && flushed == run && !underrunAt)
            underrunAt = written;
    }

    // Started, with sound written that the server has not begun to play.
    bool waitsToSound() const TOVO_REQUIRES(mutex)
    {
        return running && !fallback && written > 0 && (!anchored || underrunAt);
    }

    // After each write while the server waits for its prebuffer: if no more comes soon,
    // it plays what it has.
    void armNudge()
    {
        const pa_usec_t at = pa_rtclock_now() + kNudgeMicroseconds;
        if (nudge)
            pa_context_rttime_restart(context, nudge, at);
        else
            nudge = pa_context_rttime_new(context, at, &Connection::nudged, this);
    }

    static void nudged(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
    {
        auto* c = static_cast<Connection*>(self);
        bool waits = false;
        {
            runtime::MutexLock lock(c->mutex);
            waits = c->waitsToSound() && c->flushed == c->run;
        }
        if (waits && c->usable())
            if (pa_operation* trigger = pa_stream_trigger(c->stream, nullptr, nullptr))
                pa_operation_unref(trigger);
    }

    // A timing report: where the server says the speaker is.
    void didReport()
    {
        const pa_timing_info* info = stream ? pa_stream_get_timing_info(stream) : nullptr;
        if (!info || !info->playing || info->read_index_corrupt || info->write_index_corrupt)
            return;
        pa_usec_t latency = 0;
        int negative = 0;
        if (pa_stream_get_latency(stream, &latency, &negative) < 0)
            return;
        const std::int64_t now = steadyNanoseconds();
        runtime::MutexLock lock(mutex);
        if (!running || !anchored || !reported || fallback || flushed != run || underrunAt)
            return;
        const std::int64_t ahead = framesIn(static_cast<std::int64_t>(latency) * 1000, sampleRate);
        const std::int64_t heard = std::clamp<std::int64_t>(negative ? written + ahead : written - ahead, 0, written);
        const std::int64_t carried = position(now);
        if (std::abs(heard - carried) * 1'000'000'000 <= kCorrectionNanoseconds * sampleRate)
            return;
        // Forward at once; backward the position waits where it is until the speaker is
        // there, so the clock never runs back.
        anchorFrames = std::max(heard, carried);
        anchorTime = now + std::max<std::int64_t>(carried - heard, 0) * 1'000'000'000 / sampleRate;
        previousSounds = false;
    }

    // The server or the stream went away. What it held is lost with it and counts as
    // played, so the clock goes on from all that was written and still reaches the end.
    void didFail()
    {
        runtime::MutexLock lock(mutex);
        if (fallback)
            return;
        const std::int64_t at = running ? written : position(steadyNanoseconds());
        fallback = std::make_unique<NullAudioOutput>(nullptr, bufferSeconds);
        fallbackFrom = at;
        if (running) {
            fallback->start(sampleRate, channels);
            sinkLog().error("The sound server went away; the player plays on without sound");
        }
    }

    // ---- callbacks, on the loop's thread with the loop locked ----

    static void contextChanged(pa_context* context, void* self)
    {
        auto* connection = static_cast<Connection*>(self);
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            connection->didFail();
        pa_threaded_mainloop_signal(connection->loop, 0);
    }

    static void streamChanged(pa_stream* stream, void* self)
    {
        auto* connection = static_cast<Connection*>(self);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (stream == connection->stream && (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED))
            connection->didFail();
        pa_threaded_mainloop_signal(connection->loop, 0);
    }

    static void started(pa_stream* stream, void* self)
    {
        auto* connection = static_cast<Connection*>(self);
        if (stream == connection->stream)
            connection->didStart();
    }

    static void underflow(pa_stream* stream, void* self)
    {
        auto* connection = static_cast<Connection*>(self);
        if (stream == connection->stream)
            connection->didRunDry();
    }

    static void latencyUpdated(pa_stream* stream, void* self)
    {
        auto* connection = static_cast<Connection*>(self);
        if (stream == connection->stream)
            connection->didReport();
    }

    static void reportCame(pa_stream* stream, int success, void* self)
    {
        auto* connection = static_cast<Connection*>(self);
        if (stream != connection->stream || !success)
            return;
        {
            runtime::MutexLock lock(connection->mutex);
            connection->reported = true;
        }
        connection->didReport();
    }

    static void flushDone(pa_stream* stream, int, void* self)
    {
        auto* connection = static_cast<Connection*>(self);
        if (stream != connection->stream)
            return;
        runtime::MutexLock lock(connection->mutex);
        ++connection->flushed;
    }

    // ---- setting up, with the loop locked ----

    // Waits a moment for the loop's thread to move on.
    void waitABit()
    {
        pa_threaded_mainloop_unlock(loop);
        std::this_thread::sleep_for(5ms);
        pa_threaded_mainloop_lock(loop);
    }

    bool connect()
    {
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        if (pa_threaded_mainloop_start(loop) < 0) {
            pa_threaded_mainloop_free(loop);
            loop = nullptr;
            return false;
        }
        Locked locked(loop);
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Tovo AI");
        if (!context)
            return false;
        pa_context_set_state_callback(context, &Connection::contextChanged, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + kServerAnswerLimit;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY)
                return openStream(kStreamRate, kStreamChannels);
            if (!PA_CONTEXT_IS_GOOD(state) || std::chrono::steady_clock::now() > deadline)
                return false;
            waitABit();
        }
    }

    // A corked stream in the format, connected to the default sink.
    bool openStream(int rate, int count)
    {
        closeStream();
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(rate), static_cast<std::uint8_t>(count)};
        if (!pa_sample_spec_valid(&spec))
            return false;
        pa_channel_map map;
        pa_channel_map_init_auto(&map, static_cast<unsigned>(count), PA_CHANNEL_MAP_DEFAULT);
        stream = pa_stream_new(context, "Playback", &spec, &map);
        if (!stream)
            return false;
        pa_stream_set_state_callback(stream, &Connection::streamChanged, this);
        pa_stream_set_started_callback(stream, &Connection::started, this);
        pa_stream_set_underflow_callback(stream, &Connection::underflow, this);
        pa_stream_set_latency_update_callback(stream, &Connection::latencyUpdated, this);
        const auto bytes = static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(bufferSeconds * 1e6), &spec));
        pa_buffer_attr attributes;
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = bytes;
        // The server's own prebuffer (its buffer less one request): the sink reads what it
        // latency asks for at once, and a stream started with less runs dry at once.
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                                          PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_playback(stream, nullptr, &attributes, flags, nullptr, nullptr) < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + kServerAnswerLimit;
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            if (state == PA_STREAM_READY)
                break;
            if (!PA_STREAM_IS_GOOD(state) || std::chrono::steady_clock::now() > deadline)
                return false;
            waitABit();
        }
        runtime::MutexLock lock(mutex);
        sampleRate = rate;
        channels = count;
        bytesPerFrame = count * static_cast<int>(sizeof(float));
        return true;
    }

    void closeStream()
    {
        if (!stream)
            return;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_started_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        pa_stream_set_latency_update_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }

    bool usable() const { return stream && pa_stream_get_state(stream) == PA_STREAM_READY; }
};

std::shared_ptr<SinkAudioOutput> SinkAudioOutput::make(double bufferSeconds)
{
    // Without its library (bound on first use) the player plays without sound, as without
    // a server.
    if (const auto problem = ondemand::load("pulse")) {
        sinkLog().error("The sound library cannot be loaded ({}); the player plays without sound",
                        runtime::pub(QString::fromStdString(problem->text())));
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    connection->bufferSeconds = std::clamp(bufferSeconds, 0.02, 2.0);
    if (!connection->connect()) {
        sinkLog().info("No sound server takes the sound; the player plays without sound");
        return nullptr;
    }
    return std::shared_ptr<SinkAudioOutput>(new SinkAudioOutput(std::move(connection)));
}

SinkAudioOutput::SinkAudioOutput(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

SinkAudioOutput::~SinkAudioOutput() = default;

bool SinkAudioOutput::start(int sampleRate, int channels)
{
    auto& c = *connection_;
    Connection::Locked locked(c.loop);
    {
        runtime::MutexLock lock(c.mutex);
        if (c.fallback)
            return false;
    }
    const bool sameFormat = c.sampleRate == sampleRate && c.channels == channels;
    if (!c.usable() || !sameFormat) {
        if (!c.openStream(sampleRate, channels)) {
            sinkLog().error("The sound server refused the stream");
            return false;
        }
    }
    runtime::MutexLock lock(c.mutex);
    ++c.run;
    c.running = true;
    c.written = 0;
    c.held = 0;
    c.anchored = false;
    c.underrunAt.reset();
    if (sameFormat) {
        // Whatever an earlier play left in the server goes; until the server has done so,
        // its reports are about that play.
        if (pa_operation* flush = pa_stream_flush(c.stream, &Connection::flushDone, &c))
            pa_operation_unref(flush);
        else
            c.flushed = c.run;
    } else {
        c.flushed = c.run;
    }
    if (pa_operation* uncork = pa_stream_cork(c.stream, 0, nullptr, nullptr))
        pa_operation_unref(uncork);
    return true;
}

void SinkAudioOutput::stop()
{
    auto& c = *connection_;
    Connection::Locked locked(c.loop);
    runtime::MutexLock lock(c.mutex);
    if (c.fallback) {
        c.fallback->stop();
        c.running = false;
        return;
    }
    if (!c.running)
        return;
    c.held = c.position(steadyNanoseconds());
    c.running = false;
    c.anchored = false;
    if (!c.usable())
        return;
    // Corked, the stream stays with the sink and keeps it awake for the next play.
    if (pa_operation* cork = pa_stream_cork(c.stream, 1, nullptr, nullptr))
        pa_operation_unref(cork);
    if (pa_operation* flush = pa_stream_flush(c.stream, nullptr, nullptr))
        pa_operation_unref(flush);
}

std::int64_t SinkAudioOutput::framesFree()
{
    auto& c = *connection_;
    Connection::Locked locked(c.loop);
    {
        runtime::MutexLock lock(c.mutex);
        if (c.fallback)
            return c.fallback->framesFree();
        if (!c.running || c.flushed != c.run)
            return 0;
    }
    if (!c.usable())
        return 0;
    const std::size_t writable = pa_stream_writable_size(c.stream);
    if (writable == static_cast<std::size_t>(-1))
        return 0;
    return static_cast<std::int64_t>(writable) / c.bytesPerFrame;
}

std::int64_t SinkAudioOutput::write(const float* samples, std::int64_t frames)
{
    auto& c = *connection_;
    Connection::Locked locked(c.loop);
    runtime::MutexLock lock(c.mutex);
    if (c.fallback)
        return c.fallback->write(samples, frames);
    // Sound reaches the server beside its commands: written before the server has emptied
    // the stream, it would go with what an earlier play left there.
    if (!c.running || frames <= 0 || c.flushed != c.run || !c.usable())
        return 0;
    const std::size_t writable = pa_stream_writable_size(c.stream);
    if (writable == static_cast<std::size_t>(-1))
        return 0;
    const std::int64_t taken = std::min<std::int64_t>(frames, static_cast<std::int64_t>(writable) / c.bytesPerFrame);
    if (taken <= 0)
        return 0;
    // Copied by the server's library (no free callback).
    if (pa_stream_write(c.stream, samples, static_cast<std::size_t>(taken * c.bytesPerFrame), nullptr, 0,
                        PA_SEEK_RELATIVE) < 0)
        return 0;
    c.written += taken;
    if (c.waitsToSound())
        c.armNudge();
    return taken;
}

std::int64_t SinkAudioOutput::playedFrames()
{
    auto& c = *connection_;
    runtime::MutexLock lock(c.mutex);
    return c.position(steadyNanoseconds());
}

} // namespace player
