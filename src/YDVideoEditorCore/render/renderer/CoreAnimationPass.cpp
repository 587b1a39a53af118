// The overlay pass of an export, and the burn-in that stands in for it.

#include "YDVideoEditorCore/drawing/OverlayBurner.h"
#include "YDVideoEditorCore/drawing/OverlayTimeline.h"
#include "YDVideoEditorCore/render/renderer/ExportLog.h"
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "platform/layers/LayerEvaluator.h"
#include "platform/runtime/Logger.h"

#include <QFile>
#include <QPainter>

#include <stdexcept>

namespace YDVideoEditorCore {

namespace {

const QString toolOffReason = QStringLiteral("The Core Animation tool crashes exports in the simulator");
const QString passFailedReason = QStringLiteral("The Core Animation pass failed: ");

bool isCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const runtime::CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isStall(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VideoRendererError& rendererError) {
        return rendererError.code() == VideoRendererError::Code::exportStalled;
    } catch (...) {
        return false;
    }
}

void removeDestination(const QUrl& destination)
{
    const QString path = destination.toLocalFile();
    if (QFile::exists(path) && !QFile::remove(path))
        throw std::runtime_error("The file at the destination could not be removed.");
}

// The pixels elements drawn at their rects may touch: the rects' union, whole pixels,
// with a pixel's smoothing each side.
QRect reach(const std::vector<layers::VisibleElement>& elements)
{
    QRectF united;
    for (const layers::VisibleElement& element : elements)
        united = united.united(element.rect.normalized());
    return united.isEmpty() ? QRect() : united.toAlignedRect().adjusted(-2, -2, 2, 2);
}

// The overlay tree and the caption lines drawn over each composed frame by the one layer
// evaluator, the times they show anything at (the frames between go to the encoder
// undrawn) and where they show then (so a frame goes through BGRA around its captions
// alone). The times are asked for ahead of the frames, in order, so a line is drawn
// there once and the frame threads find it kept.
void setOverlayPass(mediaexport::ExportSession& session, const layers::LayerPtr& layerTree,
                    std::shared_ptr<CaptionTrack> captions)
{
    auto overlays = std::make_shared<const OverlayTimeline>(*layerTree, std::move(captions));
    session.setOverlayPass(
        [overlays](QImage& frame, const media::MediaTime& time) {
            const OverlayTimeline::Visible visible = overlays->at(time.seconds());
            if (visible.empty())
                return;
            QPainter painter(&frame);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            layers::paint(painter, visible.elements);
        },
        [overlays](const media::MediaTime& time) { return !overlays->at(time.seconds()).empty(); },
        [overlays](const media::MediaTime& time) { return reach(overlays->at(time.seconds()).elements); });
}

// The burner's picture over each composed frame, drawn in place in the one session:
// only the part the overlays cover is made and blended, the session converts back only
// the rows that changed, and frames without a visible overlay go to the encoder undrawn.
void setBurnInPass(mediaexport::ExportSession& session, std::shared_ptr<OverlayBurner> burner)
{
    session.setOverlayPass(
        [burner](QImage& frame, const media::MediaTime& time) { burner->drawOver(frame, time.seconds()); },
        [burner](const media::MediaTime& time) { return burner->showsAt(time.seconds()); });
}

} // namespace

runtime::Task<std::pair<ExportReport::Path, std::optional<QString>>>
VideoRenderer::coreAnimationPass(layers::LayerPtr layerTree, BuiltComposition built, QUrl destination,
                                 Progress progress, double duration, std::shared_ptr<CaptionTrack> captions) const
{
    if (!built.videoComposition)
        throw VideoRendererError::emptyProject();
    if (!options.usesCoreAnimationTool) {
        exportLog().info("Burning overlays in: the Core Animation tool crashes exports in the simulator");
        co_await burnOverlaysIn(layerTree, built, destination, progress, duration, captions);
        co_return std::pair{ExportReport::Path::burnedIn, std::optional<QString>(toolOffReason)};
    }

    std::exception_ptr failure;
    try {
        if (options.failsCoreAnimationPass)
            throw VideoRendererError::simulatedCoreAnimationFailure();
        auto session =
            makeSession(built.composition, built.videoComposition, built.audioMix, built.composition->duration());
        if (!session)
            throw VideoRendererError::cannotCreateExportSession();
        setOverlayPass(*session, layerTree, captions);
        co_await runExportSession(session, destination, exportStallLimit, progress, environment.clock);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return std::pair{ExportReport::Path::coreAnimation, std::optional<QString>()};

    if (isCancellation(failure))
        throw runtime::CancellationError();
    if (isStall(failure))
        std::rethrow_exception(failure); // a stalled export never falls back
    runtime::checkCancellation();
    const QString description = localizedDescription(failure);
    exportLog().error("Burning overlays in after the Core Animation pass failed: {}", runtime::pub(description));
    // The overlay pass lived on the failed session only; nothing else carries it.
    removeDestination(destination);
    progress(0);
    co_await burnOverlaysIn(layerTree, built, destination, progress, duration, captions);
    co_return std::pair{ExportReport::Path::burnedIn, std::optional<QString>(passFailedReason + description)};
}

runtime::Task<void> VideoRenderer::burnOverlaysIn(layers::LayerPtr layerTree, BuiltComposition built,
                                                  QUrl destination, Progress progress, double duration,
                                                  std::shared_ptr<CaptionTrack> captions) const
{
    (void)duration; // the burner's tracks already span the timeline they were built for
    if (!built.videoComposition)
        throw VideoRendererError::emptyProject();
    auto burner = std::make_shared<OverlayBurner>(*layerTree, built.renderSize, std::move(captions));
    auto session =
        makeSession(built.composition, built.videoComposition, built.audioMix, built.composition->duration());
    if (!session)
        throw VideoRendererError::cannotCreateExportSession();
    setBurnInPass(*session, std::move(burner));
    co_await runExportSession(session, destination, exportStallLimit, progress, environment.clock);
}

std::shared_ptr<mediaexport::ExportSession>
VideoRenderer::makeSession(std::shared_ptr<const media::Composition> composition,
                           std::shared_ptr<const media::VideoComposition> video,
                           std::shared_ptr<const media::AudioMix> mix, media::MediaTime duration) const
{
    auto session = environment.makeSession(std::move(composition));
    if (!session)
        return nullptr;
    session->setAudioTimePitchAlgorithm(media::AudioTimePitchAlgorithm::spectral);
    session->setShouldOptimizeForNetworkUse(true);
    session->setVideoComposition(std::move(video));
    session->setAudioMix(std::move(mix));
    session->setTimeRange(media::MediaTimeRange{media::MediaTime::zero(), duration});
    return session;
}

} // namespace YDVideoEditorCore
