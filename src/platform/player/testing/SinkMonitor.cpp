#include "platform/player/testing/SinkMonitor.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace player::testing {

using namespace std::chrono_literals;

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t SinkMonitor::Recording::indexAt(double seconds) const
{
    const auto index = static_cast<std::int64_t>(std::floor((seconds - startSeconds) * sampleRate));
    return std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(samples.size()));
}

std::optional<std::int64_t> SinkMonitor::Recording::firstAbove(float level, std::int64_t from) const
{
    for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(from, 0)); i < samples.size(); ++i)
        if (std::abs(samples[i]) > level)
            return static_cast<std::int64_t>(i);
    return std::nullopt;
}

std::optional<std::int64_t> SinkMonitor::Recording::lastAbove(float level) const
{
    for (std::size_t i = samples.size(); i-- > 0;)
        if (std::abs(samples[i]) > level)
            return static_cast<std::int64_t>(i);
    return std::nullopt;
}

std::vector<double> SinkMonitor::Recording::quietRuns(float level, double shortest, std::int64_t from,
                                                      std::int64_t to) const
{
    std::vector<double> runs;
    const auto end = std::min<std::int64_t>(to, static_cast<std::int64_t>(samples.size()));
    std::int64_t quiet = 0;
    const auto close = [&] {
        if (quiet >= static_cast<std::int64_t>(shortest * sampleRate))
            runs.push_back(double(quiet) / sampleRate);
        quiet = 0;
    };
    for (std::int64_t i = std::max<std::int64_t>(from, 0); i < end; ++i) {
        if (std::abs(samples[static_cast<std::size_t>(i)]) > level)
            close();
        else
            ++quiet;
    }
    close();
    return runs;
}

struct SinkMonitor::Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    int channels = 2;

    mutable std::mutex mutex;
    std::vector<float> samples;
    std::optional<double> startSeconds;
    std::optional<double> lastArrival;

    struct Locked {
        pa_threaded_mainloop* loop;
        explicit Locked(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
        ~Locked() { pa_threaded_mainloop_unlock(loop); }
    };

    ~Connection()
    {
        if (!loop)
            return;
        {
            Locked locked(loop);
            if (stream) {
                pa_stream_set_read_callback(stream, nullptr, nullptr);
                pa_stream_disconnect(stream);
                pa_stream_unref(stream);
            }
            if (context) {
                pa_context_disconnect(context);
                pa_context_unref(context);
            }
        }
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    void waitABit()
    {
        pa_threaded_mainloop_unlock(loop);
        std::this_thread::sleep_for(5ms);
        pa_threaded_mainloop_lock(loop);
    }

    // A sink renders a block ahead and its monitor hands the block over at once, in
    // pieces that arrive together: the first piece of each burst arrives as its first
    // frame plays. Late arrivals only make that date later, so the earliest one stands.
    static void readable(pa_stream* stream, std::size_t, void* self)
    {
        auto* c = static_cast<Connection*>(self);
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            const double now = steadySeconds();
            const std::size_t frames = bytes / (sizeof(float) * static_cast<std::size_t>(c->channels));
            {
                std::lock_guard lock(c->mutex);
                const std::size_t first = c->samples.size();
                c->samples.resize(first + frames, 0.0f);
                if (data) {
                    const auto* values = static_cast<const float*>(data);
                    for (std::size_t i = 0; i < frames; ++i)
                        c->samples[first + i] = values[i * static_cast<std::size_t>(c->channels)];
                }
                if (!c->lastArrival || now - *c->lastArrival > 0.003) {
                    const double start = now - double(first) / 48000.0;
                    c->startSeconds = c->startSeconds ? std::min(*c->startSeconds, start) : start;
                }
                c->lastArrival = now;
            }
            pa_stream_drop(stream);
        }
    }

    std::string connect(std::chrono::milliseconds limit)
    {
        loop = pa_threaded_mainloop_new();
        if (!loop || pa_threaded_mainloop_start(loop) < 0)
            return "no PulseAudio main loop";
        Locked locked(loop);
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Sink monitor");
        if (!context || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return "no sound server answers";
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pa_context_get_state(context) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || std::chrono::steady_clock::now() > deadline)
                return "no sound server answers";
            waitABit();
        }
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48000, static_cast<std::uint8_t>(channels)};
        stream = pa_stream_new(context, "Sink monitor", &spec, nullptr);
        if (!stream)
            return "no record stream";
        pa_stream_set_read_callback(stream, &Connection::readable, this);
        pa_buffer_attr attributes;
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        // Asking for no latency of its own, the recording leaves the sink as the player's
        // stream set it (a low-latency request here would make the sink's blocks small).
        attributes.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(20'000, &spec));
        attributes.tlength = attributes.prebuf = attributes.minreq = static_cast<std::uint32_t>(-1);
        if (pa_stream_connect_record(stream, "@DEFAULT_MONITOR@", &attributes, PA_STREAM_NOFLAGS) < 0)
            return "the sink's monitor cannot be recorded";
        while (pa_stream_get_state(stream) != PA_STREAM_READY) {
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) || std::chrono::steady_clock::now() > deadline)
                return "the sink's monitor cannot be recorded";
            waitABit();
        }
        return {};
    }
};

SinkMonitor::SinkMonitor(std::chrono::milliseconds startLimit) : connection_(std::make_unique<Connection>())
{
    reason_ = connection_->connect(startLimit);
}

SinkMonitor::~SinkMonitor() = default;

SinkMonitor::Recording SinkMonitor::recording() const
{
    std::lock_guard lock(connection_->mutex);
    Recording recording;
    recording.samples = connection_->samples;
    recording.startSeconds = connection_->startSeconds.value_or(0);
    return recording;
}

} // namespace player::testing
