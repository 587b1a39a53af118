#include "platform/player/SinkAudioOutput.h"

#include "platform/runtime/Logger.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace player {
namespace {

const runtime::Logger& sinkLog()
{
    static const runtime::Logger log("com.yarrowdune.vovuzu", "player");
    return log;
}

// What the sink pulls from: bytes the audio thread wrote, never more than a bound.
class PullBuffer final : public QIODevice {
public:
    bool isSequential() const override { return true; }

    qint64 bytesAvailable() const override
    {
        runtime::MutexLock lock(mutex_);
        return static_cast<qint64>(bytes_.size()) + QIODevice::bytesAvailable();
    }

    std::int64_t push(const char* data, std::int64_t size, std::int64_t capacity)
    {
        std::int64_t taken = 0;
        {
            runtime::MutexLock lock(mutex_);
            taken = std::clamp<std::int64_t>(capacity - static_cast<std::int64_t>(bytes_.size()), 0, size);
            bytes_.insert(bytes_.end(), data, data + taken);
        }
        // A sink that ran dry waits idle for this (queued to its thread).
        if (taken > 0)
            Q_EMIT readyRead();
        return taken;
    }

    std::int64_t buffered() const
    {
        runtime::MutexLock lock(mutex_);
        return static_cast<std::int64_t>(bytes_.size());
    }

    void clear()
    {
        runtime::MutexLock lock(mutex_);
        bytes_.clear();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        runtime::MutexLock lock(mutex_);
        const auto size = std::min<qint64>(maxSize, static_cast<qint64>(bytes_.size()));
        std::copy_n(bytes_.begin(), size, data);
        bytes_.erase(bytes_.begin(), bytes_.begin() + size);
        return size;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    mutable runtime::Mutex mutex_;
    std::deque<char> bytes_ TOVO_GUARDED_BY(mutex_);
};

} // namespace

struct SinkAudioOutput::State {
    QAudioDevice device;
    double bufferSeconds = 0.1;
    std::unique_ptr<QAudioSink> sink;
    PullBuffer buffer;
    // Set on the main thread before the audio thread writes; read there after.
    std::atomic<int> bytesPerFrame{8};
    std::atomic<std::int64_t> capacityBytes{0};
    int sampleRate = 48000;
};

std::shared_ptr<SinkAudioOutput> SinkAudioOutput::make(double bufferSeconds)
{
    const auto device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        sinkLog().info("No audio output device; the player plays without sound");
        return nullptr;
    }
    std::shared_ptr<SinkAudioOutput> output(new SinkAudioOutput(bufferSeconds));
    output->state_->device = device;
    return output;
}

SinkAudioOutput::SinkAudioOutput(double bufferSeconds) : state_(std::make_unique<State>())
{
    state_->bufferSeconds = std::max(bufferSeconds, 0.02);
    state_->buffer.open(QIODevice::ReadOnly);
}

SinkAudioOutput::~SinkAudioOutput()
{
    if (state_->sink)
        state_->sink->stop();
}

bool SinkAudioOutput::start(int sampleRate, int channels)
{
    stop();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Float);
    state_->sampleRate = sampleRate;
    state_->bytesPerFrame = channels * static_cast<int>(sizeof(float));
    state_->capacityBytes = static_cast<std::int64_t>(state_->bufferSeconds * sampleRate) * state_->bytesPerFrame;
    state_->sink = std::make_unique<QAudioSink>(state_->device, format);
    state_->sink->setBufferSize(static_cast<qsizetype>(state_->capacityBytes.load()));
    state_->sink->start(&state_->buffer);
    if (state_->sink->error() != QAudio::NoError) {
        sinkLog().error("The audio output did not start: {}", static_cast<int>(state_->sink->error()));
        stop();
        return false;
    }
    return true;
}

void SinkAudioOutput::stop()
{
    if (state_->sink) {
        state_->sink->stop();
        state_->sink.reset();
    }
    state_->buffer.clear();
}

std::int64_t SinkAudioOutput::framesFree()
{
    const auto free = state_->capacityBytes.load() - state_->buffer.buffered();
    return std::max<std::int64_t>(free, 0) / state_->bytesPerFrame;
}

std::int64_t SinkAudioOutput::write(const float* samples, std::int64_t frames)
{
    const int bytesPerFrame = state_->bytesPerFrame;
    const auto taken = state_->buffer.push(reinterpret_cast<const char*>(samples), frames * bytesPerFrame,
                                           state_->capacityBytes.load() / bytesPerFrame * bytesPerFrame);
    return taken / bytesPerFrame;
}

std::int64_t SinkAudioOutput::playedFrames()
{
    if (!state_->sink)
        return 0;
    return state_->sink->processedUSecs() * state_->sampleRate / 1'000'000;
}

} // namespace player
