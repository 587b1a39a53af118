#pragma once
// Audio files for tests, written on the spot with libavformat: given samples stored as
// 32-bit float PCM in the container the extension names (".mkv", ".wav", ".caf"),
// optionally with a jump in the timestamps, and small sound generators.
//
//   audio::testing::writeTestAudio(path, {.sampleRate = 44100, .channels = {left, right}});
//   auto tone = audio::testing::sine(997, 0.1, 48000, 48000);   // 1 s at peak 0.1

#include <cstdint>
#include <vector>

#include <QString>

namespace audio::testing {

struct TestAudioSpec {
    int sampleRate = 48000;
    // Deinterleaved samples, all channels one length; 1 to 8 channels.
    std::vector<std::vector<float>> channels;
    // Packets of this many frames; from frame `jumpAtFrame` on every packet's time is
    // `jumpSeconds` later than its place in the samples (a gap in the timestamps).
    int packetFrames = 1024;
    std::int64_t jumpAtFrame = -1;
    double jumpSeconds = 0;
};

// Writes the file; throws std::runtime_error when FFmpeg cannot.
void writeTestAudio(const QString& path, const TestAudioSpec& spec);

// `frames` samples of a sine of `frequency` Hz with peak `amplitude`.
std::vector<float> sine(double frequency, double amplitude, int frames, double sampleRate);

// A voice-like sound: syllables of a 100-170 Hz glottal pulse through three formant
// resonators, with pauses between words; peak about `amplitude`, reproducible per seed.
std::vector<float> voice(int frames, double sampleRate, double amplitude, unsigned seed = 7);

// Pink-ish room noise with a little mains hum, RMS about `rms`; reproducible per seed.
std::vector<float> roomNoise(int frames, double sampleRate, double rms, unsigned seed = 11);

} // namespace audio::testing
