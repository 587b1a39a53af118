// The export's mix pre-render: the built mix through the limiter into one file that
// replaces the composition's audio tracks.

#include "YDVideoEditorCore/audio/CleanedFile.h"
#include "YDVideoEditorCore/audio/PeakLimiter.h"
#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/render/renderer/MixLimiter.h"
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "platform/runtime/Logger.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

namespace {

const runtime::Logger& mixLog()
{
    // Built once, on the first call; later calls return the same object.
    static const runtime::Logger log(QStringLiteral("YDVideoEditor"), QStringLiteral("export"));
    return log;
}

bool isStalled(const std::exception_ptr& error)
{
    // An exception_ptr can only be matched by type after it is thrown again, so this rethrows and
    // catches on the spot. The pointer must not be null.
    try {
        std::rethrow_exception(error);
    } catch (const MixLimiter::Stalled&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

runtime::Task<std::optional<VideoRenderer::PrerenderedMix>> VideoRenderer::prerenderMix(BuiltComposition built,
                                                                                        Progress progress) const
{
    media::Composition& composition = *built.composition;
    // The list is taken before the tracks are swapped, so the removal loop below does not walk a
    // list that it is changing.
    const std::vector<media::CompositionTrackPtr> audioTracks = composition.tracks(media::MediaType::audio);
    if (audioTracks.empty())
        co_return std::nullopt;

    // The random UUID keeps exports that share the temporary folder from writing to the same file.
    const QString path = environment.temporaryFolder + QStringLiteral("/ydvideoeditor-mix-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".caf");
    std::exception_ptr failure;
    std::optional<PrerenderedMix> result;
    try {
        const media::MediaTime duration = composition.duration();
        auto decoder = co_await environment.openMixDecoder(built.composition, built.audioMix, duration);
        // The channel count is read here and for the limiter before the decoder is moved into the
        // mix.
        auto file = CleanedFile::create(path, decoder->channels(), CleanedFile::none);
        PeakLimiter limiter(std::max(decoder->channels(), 1), 1.0f);
        auto mix = std::make_shared<Mix>(std::move(decoder), std::move(file), std::move(limiter), environment.clock);
        // Serves only as the divisor for progress: 2.5 s gives 120000 frames. At least 1, so an
        // empty composition does not divide by zero.
        const auto totalFrames = std::max<std::int64_t>(std::llround(duration.seconds() * 48000.0), 1);
        co_await MixLimiter::render(mixStallLimit, mix, [progress](double m) { progress(0.1 * m); }, totalFrames);
        mix.reset();

        // The composition is changed only after the file has been rendered and loaded. A stall in
        // the render therefore leaves the original tracks in place.
        CleanedAudioTrack track = co_await CleanedAudioTrack::load(QUrl::fromLocalFile(path));
        for (const auto& audioTrack : audioTracks)
            composition.removeTrack(audioTrack);
        const auto replacement = composition.addMutableTrack(media::MediaType::audio);
        if (!replacement)
            throw CompositionError::cannotAddTrack();
        const media::MediaTimeRange whole{media::MediaTime::zero(), duration};
        // The file can be shorter or longer than the composition, so only the shared part is
        // inserted: 0 to 9.98 s of a file that ends there, or 0 to 10 s of one that runs to 10.02
        // s.
        const media::MediaTimeRange overlap = whole.intersection(track.timeRange);
        replacement->insertTimeRange(overlap, track.track, media::MediaTime::zero());
        // The rendered file already contains the effect of these parameters, and the tracks they
        // were made for are gone. The caller sees this change too, since its copy of the built
        // composition points to the same audio mix.
        built.audioMix->setInputParameters({});
        result = PrerenderedMix{QUrl::fromLocalFile(path), std::move(track)};
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return result;
    QFile::remove(path);
    // A stall is the one failure that does not end the export: an empty result tells the caller to
    // go on with the unchanged tracks. Others, cancellation included, are thrown again once the
    // file is removed.
    if (isStalled(failure)) {
        mixLog().error("Exporting the mix without limiting it again: the mix stalled");
        co_return std::nullopt;
    }
    std::rethrow_exception(failure);
}

void VideoRenderer::removeMixFile(const std::optional<PrerenderedMix>& mix)
{
    // An empty value means that no file was kept. The result of the removal is ignored, so a file
    // that is already gone is no error.
    if (mix)
        QFile::remove(mix->url.toLocalFile());
}

} // namespace YDVideoEditorCore
