#include "YDVideoEditorCore/audio/AudioDecoder.h"

#include "YDVideoEditorCore/report/AudioCleanerError.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

using audio::AudioTrackReader;

runtime::Task<std::unique_ptr<AudioDecoder>> AudioDecoder::open(std::shared_ptr<media::Asset> asset, bool mono)
{
    const auto tracks = co_await asset->loadTracks(media::MediaType::audio);
    if (tracks.empty())
        throw AudioCleanerError(AudioCleanerError::Code::noAudio);
    auto reader = std::make_unique<AudioTrackReader>(*tracks.front());
    const int described = reader->sourceChannelCount();
    const int channels = mono || described <= 0 ? 1 : std::min(described, 2);
    if (!reader->setOutput(channels, sampleRate))
        throw AudioCleanerError(AudioCleanerError::Code::unreadable);
    reader->startReading();
    co_return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(reader), channels));
}

AudioDecoder::AudioDecoder(std::unique_ptr<AudioTrackReader> reader, int channels)
    : reader_(std::move(reader)), channels_(channels), pending_(std::size_t(channels))
{
}

AudioDecoder::~AudioDecoder()
{
    if (reader_->status() == AudioTrackReader::Status::reading)
        reader_->cancelReading();
}

void AudioDecoder::append(const std::vector<float>& interleaved, std::size_t frames)
{
    const auto c = std::size_t(channels_);
    for (std::size_t i = 0; i < c; ++i) {
        auto& channel = pending_[i];
        channel.reserve(channel.size() + frames);
        for (std::size_t j = 0; j < frames; ++j)
            channel.push_back(interleaved[j * c + i]);
    }
}

void AudioDecoder::fill()
{
    if (runtime::isCancelled()) {
        reader_->cancelReading();
        throw runtime::CancellationError();
    }
    auto buffer = reader_->copyNextSampleBuffer();
    if (!buffer) {
        switch (reader_->status()) {
        case AudioTrackReader::Status::completed:
            ended_ = true;
            return;
        case AudioTrackReader::Status::cancelled:
            throw runtime::CancellationError();
        default:
            if (auto error = reader_->error())
                std::rethrow_exception(error);
            throw AudioCleanerError(AudioCleanerError::Code::unreadable);
        }
    }
    // Laid out on the source's timeline: sound before zero or overlapping is left out.
    const auto placed = audio::placeBuffer(*buffer, channels_, sampleRate, decoded_);
    if (placed.dropped > 0)
        buffer->samples.erase(buffer->samples.begin(),
                              buffer->samples.begin() + std::ptrdiff_t(placed.dropped * std::size_t(channels_)));
    const std::size_t frames = buffer->samples.size() / std::size_t(channels_);
    const std::int64_t gap = placed.silence;
    if (decoded_ + gap + std::int64_t(frames) > maximumFrames) {
        reader_->cancelReading();
        throw AudioCleanerError(AudioCleanerError::Code::unreadable);
    }
    decoded_ += gap + std::int64_t(frames);
    if (gap > 0) {
        // Handed out by `read` piece by piece, then the buffer's own samples.
        gap_ = gap;
        buffer->samples.resize(frames * std::size_t(channels_));
        deferred_ = std::move(buffer->samples);
        return;
    }
    append(buffer->samples, frames);
}

std::optional<AudioChunk> AudioDecoder::read(int maxFrames)
{
    const auto wanted = std::size_t(std::max(maxFrames, 0));
    const auto available = [&] { return pending_.front().size() - start_; };
    while (available() < wanted && (!ended_ || gap_ > 0)) {
        if (gap_ > 0) {
            const auto zeros = std::min<std::int64_t>(gap_, std::int64_t(wanted - available()));
            for (auto& channel : pending_)
                channel.insert(channel.end(), std::size_t(zeros), 0.0f);
            gap_ -= zeros;
            if (gap_ == 0) {
                append(deferred_, deferred_.size() / std::size_t(channels_));
                deferred_.clear();
            }
            continue;
        }
        fill();
    }
    const std::size_t n = std::min(available(), wanted);
    if (n == 0)
        return std::nullopt;
    AudioChunk chunk(pending_.size());
    for (std::size_t c = 0; c < pending_.size(); ++c)
        chunk[c].assign(pending_[c].begin() + std::ptrdiff_t(start_),
                        pending_[c].begin() + std::ptrdiff_t(start_ + n));
    start_ += n;
    position_ += std::int64_t(n);
    if (start_ >= 65536) {
        for (auto& channel : pending_)
            channel.erase(channel.begin(), channel.begin() + std::ptrdiff_t(start_));
        start_ = 0;
    }
    return chunk;
}

} // namespace YDVideoEditorCore
