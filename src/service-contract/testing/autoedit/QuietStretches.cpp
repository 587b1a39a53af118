#include "service-contract/testing/autoedit/QuietStretches.h"

#include "platform/audio/AudioTrackReader.h"
#include "platform/media/MediaError.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace PelloraAPIContract::Testing {

namespace {

constexpr std::size_t quietFrameSamples = QuietStretches::sampleRate / 100;
// Five seconds of frames either side make the floor.
constexpr std::size_t quietFloorReach = 500;
constexpr float quietAboveFloor = 2.8f;  // 9 dB
constexpr float quietBelowAll = 1e-3f;   // -60 dBFS
// Shorter quiet is a dip inside sound (and would only swell the list of a noisy take).
constexpr double quietShortest = 0.05;
// A media file may hold video before its sound; the first streams are tried in order.
constexpr int quietStreamsTried = 8;

} // namespace

std::vector<QuietStretch> QuietStretches::ofLevels(std::span<const float> levels)
{
    // The quietest frame within reach of each frame: a sliding minimum over a window
    // centred on it (a deque of rising levels).
    std::vector<float> floors(levels.size());
    std::deque<std::size_t> window;
    std::size_t next = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        for (; next < levels.size() && next <= i + quietFloorReach; ++next) {
            while (!window.empty() && levels[window.back()] >= levels[next])
                window.pop_back();
            window.push_back(next);
        }
        while (window.front() + quietFloorReach < i)
            window.pop_front();
        floors[i] = levels[window.front()];
    }
    std::vector<QuietStretch> quiet;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const bool isQuiet = !(levels[i] > std::max(quietBelowAll, floors[i] * quietAboveFloor));
        if (!isQuiet)
            continue;
        const double start = double(i) * frameSeconds;
        if (!quiet.empty() && std::abs(quiet.back().end - start) < frameSeconds / 2)
            quiet.back().end = start + frameSeconds;
        else
            quiet.push_back({start, start + frameSeconds});
    }
    // A dip between two sounds is no stretch of quiet: counted as sound, it stays.
    std::erase_if(quiet, [](const QuietStretch& stretch) { return stretch.end - stretch.start < quietShortest - 1e-9; });
    return quiet;
}

std::vector<QuietStretch> QuietStretches::of(const QString& file, const std::function<bool()>& cancelled)
{
    constexpr auto maximumFrames = std::size_t(maximumSeconds / frameSeconds);
    for (int stream = 0; stream < quietStreamsTried; ++stream) {
        media::AssetTrack track;
        track.url = QUrl::fromLocalFile(file);
        track.streamIndex = stream;
        std::unique_ptr<audio::AudioTrackReader> reader;
        try {
            reader = std::make_unique<audio::AudioTrackReader>(track);
        } catch (const media::MediaError&) {
            continue; // no sound in this stream (or none at all)
        }
        if (!reader->setOutput(1, sampleRate))
            continue;
        reader->startReading();
        std::vector<float> levels;
        double energy = 0;
        std::size_t inFrame = 0;
        std::int64_t placedUpTo = 0;
        const auto add = [&](float sample) {
            energy += double(sample) * double(sample);
            if (++inFrame == quietFrameSamples) {
                levels.push_back(float(std::sqrt(energy / double(quietFrameSamples))));
                energy = 0;
                inFrame = 0;
            }
        };
        while (levels.size() < maximumFrames) {
            if (cancelled && cancelled()) {
                reader->cancelReading();
                throw QuietUnknown("cancelled");
            }
            auto buffer = reader->copyNextSampleBuffer();
            if (!buffer)
                break;
            // Where the file's times put it: a late start or a gap is silence.
            const auto placed = audio::placeBuffer(*buffer, 1, sampleRate, placedUpTo);
            for (std::int64_t n = 0; n < placed.silence && levels.size() < maximumFrames; ++n)
                add(0.0f);
            for (std::size_t n = placed.dropped; n < buffer->samples.size(); ++n) {
                const float sample = buffer->samples[n];
                add(std::isfinite(sample) ? sample : 0.0f);
            }
            placedUpTo += placed.silence + std::int64_t(buffer->samples.size() - placed.dropped);
        }
        if (reader->status() == audio::AudioTrackReader::Status::failed)
            throw QuietUnknown("the sound could not be decoded");
        if (inFrame > 0)
            levels.push_back(float(std::sqrt(energy / double(inFrame))));
        // Past the end of its sound a take is silent, however long its pictures go on:
        // the last stretch reaches as far as any take may.
        auto quiet = ofLevels(levels);
        const double soundEnd = double(levels.size()) * frameSeconds;
        if (!quiet.empty() && quiet.back().end >= soundEnd - frameSeconds / 2)
            quiet.back().end = maximumSeconds;
        else
            quiet.push_back({soundEnd, maximumSeconds});
        return quiet;
    }
    throw QuietUnknown("the file has no sound");
}

} // namespace PelloraAPIContract::Testing
