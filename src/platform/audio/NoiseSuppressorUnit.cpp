#include "platform/audio/NoiseSuppressorUnit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

extern "C" {
#include <speex/speex_preprocess.h>
}

namespace audio {

namespace {

// Deeper than the library's -15 dB default: on speech under steady room noise it
// removed more noise without hurting the voice more (measured on a test mix).
constexpr int suppressionDecibels = -40;

} // namespace

// One channel's suppressor with its frame buffers. `wet` and `dry` are rings of
// 2 × frame samples: the suppressed frame going out, and the input delayed to match.
struct NoiseSuppressorUnit::Channel {
    SpeexPreprocessState* state = nullptr;
    std::vector<spx_int16_t> frame;
    std::vector<float> input;  // the frame being filled
    std::vector<float> wet;    // suppressed samples waiting to go out
    std::vector<float> dry;    // input samples delayed by the latency
    int filled = 0;            // samples in `input`
    std::size_t read = 0;      // next sample of `wet` and `dry` to hand out

    Channel(int frameSize, int sampleRate)
        : state(speex_preprocess_state_init(frameSize, sampleRate)), frame(std::size_t(frameSize)),
          input(std::size_t(frameSize)), wet(2 * std::size_t(frameSize)), dry(2 * std::size_t(frameSize))
    {
        if (!state)
            throw std::bad_alloc();
        int on = 1;
        int off = 0;
        int suppress = suppressionDecibels;
        speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DENOISE, &on);
        speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
        speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_AGC, &off);
        speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DEREVERB, &off);
    }
    ~Channel() { speex_preprocess_state_destroy(state); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
};

NoiseSuppressorUnit::NoiseSuppressorUnit() = default;
NoiseSuppressorUnit::~NoiseSuppressorUnit() = default;

void NoiseSuppressorUnit::prepare(int channels, double sampleRate, int /*maximumFrames*/)
{
    sampleRate_ = sampleRate;
    frameSize_ = std::max(1, int(std::lround(sampleRate * 0.01)));
    channels_.clear();
    for (int c = 0; c < std::max(channels, 1); ++c)
        channels_.push_back(std::make_unique<Channel>(frameSize_, int(std::lround(sampleRate))));
    applyDereverb();
}

double NoiseSuppressorUnit::latency() const { return 2.0 * frameSize_ / sampleRate_; }

bool NoiseSuppressorUnit::setParameter(std::uint32_t id, float value)
{
    switch (id) {
    case 0:
        mix_ = std::clamp(std::isfinite(value) ? value : 100.0f, 0.0f, 100.0f);
        return true;
    case 1:
        dereverb_ = value > 0.5f;
        applyDereverb();
        return true;
    default:
        return false;
    }
}

void NoiseSuppressorUnit::applyDereverb()
{
    int on = dereverb_ ? 1 : 0;
    for (auto& channel : channels_)
        speex_preprocess_ctl(channel->state, SPEEX_PREPROCESS_SET_DEREVERB, &on);
}

void NoiseSuppressorUnit::process(float* const* channels, int frames)
{
    const float wetShare = mix_ / 100.0f;
    const float dryShare = 1.0f - wetShare;
    const auto size = std::size_t(frameSize_);
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        Channel& channel = *channels_[c];
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            // Out goes what came in two frames ago; in goes this sample.
            const std::size_t slot = channel.read;
            const float out = dryShare * channel.dry[slot] + wetShare * channel.wet[slot];
            channel.dry[slot] = samples[i];
            channel.input[std::size_t(channel.filled++)] = samples[i];
            samples[i] = out;
            channel.read = (slot + 1) % (2 * size);
            if (std::size_t(channel.filled) == size) {
                for (std::size_t k = 0; k < size; ++k) {
                    const float scaled = std::nearbyint(channel.input[k] * 32768.0f);
                    channel.frame[k] = spx_int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
                }
                speex_preprocess_run(channel.state, channel.frame.data());
                // The suppressor hands back the frame before this one (its overlap), so
                // going out from the next sample on puts it two frames late, as the dry
                // signal is.
                for (std::size_t k = 0; k < size; ++k)
                    channel.wet[(channel.read + k) % (2 * size)] = channel.frame[k] / 32768.0f;
                channel.filled = 0;
            }
        }
    }
}

} // namespace audio
