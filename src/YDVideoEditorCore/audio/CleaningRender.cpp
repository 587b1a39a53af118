#include "YDVideoEditorCore/audio/CleaningRender.h"

#include "YDVideoEditorCore/audio/PeakLimiter.h"
#include "YDVideoEditorCore/report/AudioCleanerError.h"

#include "platform/audio/AudioPlayerNode.h"
#include "platform/audio/CafReader.h"
#include "platform/audio/HighPassFilterUnit.h"
#include "platform/audio/OfflineAudioEngine.h"
#include "platform/runtime/Task.h"

#include <sonic.h>

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

namespace {

constexpr double renderRate = 48000;
constexpr int voiceChunkFrames = 48000;
constexpr int renderBlock = 4096;
constexpr std::int64_t scheduleAhead = 96000;
constexpr int fileChunkFrames = 65536;

[[noreturn]] void renderFailed() { throw AudioCleanerError(AudioCleanerError::Code::renderFailed); }

} // namespace

void renderVoicePass(AudioChunks& decoder, bool lowCut, CleanedFile& output, ProgressReporter& reporter,
                     double denoise, double weight, std::int64_t totalFrames)
{
    std::optional<AudioChunk> first = decoder.read(voiceChunkFrames);
    if (!first)
        return;
    const int channels = decoder.channels();
    if (channels < 1)
        renderFailed();
    const audio::AudioFormat format{.channels = channels, .sampleRate = renderRate};
    auto player = std::make_shared<audio::AudioPlayerNode>(channels);
    audio::OfflineAudioEngine engine(player);

    std::shared_ptr<audio::AudioUnit> unit;
    if (denoise > 0) {
        unit = audio::AudioUnitRegistry::instantiate(voiceIsolationUnit);
        if (!unit)
            throw AudioCleanerError(AudioCleanerError::Code::voiceIsolationUnavailable);
        engine.appendUnit(unit);
    }
    if (lowCut)
        engine.appendUnit(std::make_shared<audio::HighPassFilterUnit>(80.0));
    engine.enableManualRenderingMode(format, renderBlock);
    if (unit) {
        unit->setParameter(1, 0.0f);
        unit->setParameter(0, float(denoise * 100));
    }
    engine.start();
    struct Stop {
        audio::OfflineAudioEngine& engine;
        ~Stop() { engine.stop(); }
    } stopOnExit{engine};

    const std::int64_t latency = unit ? std::int64_t(std::round(unit->latency() * renderRate)) : 0;
    audio::PCMBuffer rendered(engine.manualRenderingFormat().channels, renderBlock);

    std::int64_t scheduled = 0;
    std::optional<std::int64_t> sourceLength;
    const auto play = [&](AudioChunk chunk) {
        const std::size_t frames = frameCount(chunk);
        if (chunk.empty() || frames == 0)
            renderFailed();
        player->scheduleChunk(std::move(chunk));
        scheduled += std::int64_t(frames);
    };
    // Schedules the next piece of input: a chunk of the source, or after its end the
    // silence that pushes the unit's latency out. False when everything is scheduled.
    const auto scheduleNext = [&]() -> bool {
        if (!sourceLength) {
            std::optional<AudioChunk> chunk = first ? std::exchange(first, std::nullopt) : decoder.read(voiceChunkFrames);
            if (chunk) {
                play(std::move(*chunk));
                return true;
            }
            sourceLength = scheduled;
        }
        const std::int64_t remaining = *sourceLength + latency - scheduled;
        if (remaining <= 0)
            return false;
        const auto frames = std::size_t(std::min<std::int64_t>(remaining, voiceChunkFrames));
        play(AudioChunk(std::size_t(channels), std::vector<float>(frames, 0.0f)));
        return true;
    };

    while (scheduled < scheduleAhead && scheduleNext()) {
    }
    player->play();
    const int renderChannels = engine.manualRenderingFormat().channels;
    std::int64_t position = engine.manualRenderingSampleTime();
    std::int64_t horizon = position + scheduleAhead;

    for (;;) {
        while (scheduled < horizon && scheduleNext()) {
        }
        int frames = renderBlock;
        if (sourceLength) {
            const std::int64_t remaining = *sourceLength + latency - position;
            if (remaining <= 0)
                break;
            frames = int(std::min<std::int64_t>(remaining, renderBlock));
        }
        runtime::checkCancellation();
        if (engine.renderOffline(frames, rendered) != audio::OfflineAudioEngine::RenderStatus::success)
            renderFailed();

        // Drop the unit's latency at the start and anything past the source's end.
        const std::int64_t n = rendered.frameLength;
        const std::int64_t skip = std::clamp<std::int64_t>(latency - position, 0, n);
        std::int64_t end = n;
        if (sourceLength)
            end = std::clamp<std::int64_t>(*sourceLength + latency - position, skip, n);
        if (end > skip) {
            AudioChunk chunk(static_cast<std::size_t>(channels));
            for (int i = 0; i < channels; ++i) {
                const auto& from = rendered.channels[std::size_t(std::min(i, renderChannels - 1))];
                chunk[std::size_t(i)].assign(from.begin() + skip, from.begin() + end);
            }
            output.write(chunk);
        }

        const double fraction = double(position + n) / double(totalFrames);
        reporter.report(fraction < 1 ? fraction * weight : weight);
        position = engine.manualRenderingSampleTime();
        horizon = position + scheduleAhead;
    }
}

std::unique_ptr<CleanedFile> renderLevelPass(const QString& input, std::optional<Expander::Curve> curve,
                                             const QString& output, int meters, ProgressReporter& reporter,
                                             float gain, double progressBase)
{
    audio::CafReader file(input);
    const int channels = file.channels();
    auto out = CleanedFile::create(output, channels, meters);
    std::optional<Expander> expander;
    if (curve)
        expander.emplace(channels, *curve, renderRate);
    PeakLimiter limiter(std::max(channels, 1), gain);

    while (file.framePosition() < file.length()) {
        runtime::checkCancellation();
        AudioChunk chunk = file.read(std::min<std::int64_t>(file.length() - file.framePosition(), fileChunkFrames));
        if (frameCount(chunk) == 0)
            break;
        if (expander)
            chunk = expander->process(chunk);
        out->write(limiter.process(chunk));
        reporter.report(progressBase + 0.1 * double(file.framePosition()) / double(file.length()));
    }
    if (expander)
        out->write(limiter.process(expander->flush()));
    out->write(limiter.flush());
    out->close();
    return out;
}

void renderSpeedPass(AudioChunks& source, const QString& output, ProgressReporter& reporter, double speed,
                     std::int64_t totalFrames)
{
    const int channels = source.channels();
    auto out = CleanedFile::create(output, channels, CleanedFile::none);
    sonicStream stream = sonicCreateStream(int(renderRate), channels);
    if (!stream)
        renderFailed();
    struct Destroy {
        sonicStream stream;
        ~Destroy() { sonicDestroyStream(stream); }
    } destroyOnExit{stream};
    sonicSetSpeed(stream, float(speed));
    const auto c = std::size_t(channels);
    std::vector<float> scratch(c * fileChunkFrames);

    const auto drain = [&] {
        for (;;) {
            const int frames = sonicReadFloatFromStream(stream, scratch.data(), int(scratch.size() / c));
            if (frames <= 0)
                return;
            AudioChunk chunk(c, std::vector<float>(std::size_t(frames)));
            for (std::size_t j = 0; j < std::size_t(frames); ++j) {
                for (std::size_t i = 0; i < c; ++i)
                    chunk[i][j] = scratch[j * c + i];
            }
            out->write(chunk);
        }
    };

    std::int64_t consumed = 0;
    std::optional<AudioChunk> chunk = source.read(fileChunkFrames);
    while (chunk) {
        runtime::checkCancellation();
        const std::size_t frames = frameCount(*chunk);
        for (std::size_t j = 0; j < frames; ++j) {
            for (std::size_t i = 0; i < c; ++i)
                scratch[j * c + i] = std::clamp((*chunk)[i][j], -1.0f, 1.0f);
        }
        if (sonicWriteFloatToStream(stream, scratch.data(), int(frames)) == 0)
            renderFailed();
        drain();
        consumed += std::int64_t(frames);
        reporter.report(std::min(double(consumed) / double(totalFrames), 1.0));
        chunk = source.read(fileChunkFrames);
    }
    if (sonicFlushStream(stream) == 0)
        renderFailed();
    drain();
    out->close();
}

} // namespace YDVideoEditorCore
