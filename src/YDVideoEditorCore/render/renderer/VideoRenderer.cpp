// The export of an edit, step by step.

#include "YDVideoEditorCore/render/renderer/ExportLog.h"
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/composition/CompositionSlots.h"

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/LayerItem.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/runtime/Logger.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace YDVideoEditorCore {

using YDVideoEditModel::EditProject;

namespace {

// Edges closer than this count as covered.
constexpr double coverSlack = 0.02;
// Caption pictures kept for the lines drawn next (boxes and plates of one size come
// back), beside the lines the track keeps.
constexpr std::size_t exportCaptionPictureBytes = std::size_t(16) << 20;

// The fields that main clips and video layers have in common, so that one loop can check both for
// missing cutouts.
struct CutCandidate {
    QUuid id;
    QUuid source;
    double inPoint = 0;
    double outPoint = 0;
    bool removeBackground = false;
};

// Whether any word plays on the timeline, without holding the list of them (a copy of
// every word of a long edit's transcripts, tens of megabytes).
bool hasTimelineWords(const EditProject& project)
{
    bool any = false;
    // The visit does not stop at the first word, so the cost grows with the length of the edit.
    // Callers test cheaper conditions first.
    YDVideoEditModel::forEachTimelineWord(project, [&](YDVideoEditModel::TimelineWord&&) { any = true; });
    return any;
}

} // namespace

std::shared_ptr<mediaexport::ExportSession>
VideoRenderer::Environment::defaultSession(std::shared_ptr<const media::Composition> composition)
{
    return mediaexport::ExportSession::make(std::move(composition), mediaexport::ExportPreset::highestQuality);
}

QString VideoRenderer::Environment::defaultTemporaryFolder()
{
    return QDir::tempPath();
}

void VideoRenderer::checkCaptionFont(const EditProject& project)
{
    if (!project.captions.enabled)
        return;
    const QString& font = project.captions.look.font;
    const auto custom = YDVideoEditModel::CaptionFontID::customUUID(font);
    // Throws only if the font is a custom one, is not registered and would really be drawn. The
    // walk over the words comes last because it is the costly test.
    if (custom && !CaptionFonts::contains(font) && hasTimelineWords(project))
        throw VideoRendererError::captionFontUnavailable(*custom);
}

bool VideoRenderer::needsCoreAnimationPass(const EditProject& project, const OverlayImages& images)
{
    for (const YDVideoEditModel::LayerItem& item : project.layerItems()) {
        // An image whose picture is not in the loaded set does not count, so it cannot force the
        // layer pass by itself.
        const bool drawnAsLayer =
            item.kind.text() || (item.kind.image() && images.count(item.kind.image()->overlay) > 0);
        if (drawnAsLayer && !isComposited(item, project))
            return true;
    }
    // Captions need the pass only if there are words to show; enabled captions on a wordless
    // timeline still take the direct path.
    return project.captions.enabled && hasTimelineWords(project);
}

QSet<QUuid> VideoRenderer::uncutClips(const EditProject& project, const CutoutMasks& masks)
{
    std::vector<CutCandidate> candidates;
    for (const auto& clip : project.clips)
        candidates.push_back({clip.id, clip.source, clip.inPoint, clip.outPoint, clip.removeBackground});
    for (const auto& layer : project.videos)
        candidates.push_back({layer.id, layer.source, layer.inPoint, layer.outPoint, layer.removeBackground});

    QSet<QUuid> uncut;
    for (const CutCandidate& candidate : candidates) {
        if (!candidate.removeBackground)
            continue;
        // Follows how far the masks reach without a gap, starting at the in point. For a clip from
        // 0 to 10 s with pieces 0 to 4 and 4.01 to 9.99, it moves to 4 and then to 9.99, and the
        // clip counts as cut. If the second piece began at 4.5, it would stay at 4 and the clip
        // would be reported.
        double covered = candidate.inPoint;
        if (const auto found = masks.loaded.find(candidate.source); found != masks.loaded.end()) {
            for (const CutoutMasks::Loaded& piece : found->second) {
                // The file's range counts from the start of its segment, so both ends are shifted
                // into source time. The end is also held to the segment: a segment from 2 to 6 s
                // with 4.1 s of file covers up to 6, not 6.1.
                const double start = piece.segment.start + piece.fileRange.start.seconds();
                const double end =
                    std::min(piece.segment.start + piece.fileRange.end().seconds(), piece.segment.end);
                // Pieces are taken once, in stored order, so one that begins beyond the covered
                // end is passed over and not tried again. The maximum keeps a short piece inside a
                // longer one from moving the end back.
                if (start <= covered + coverSlack)
                    covered = std::max(covered, end);
            }
        }
        // Without any masks the covered end is still the in point, so a clip longer than the slack
        // is reported.
        if (candidate.outPoint - coverSlack > covered)
            uncut.insert(candidate.id);
    }
    return uncut;
}

runtime::Task<ExportReport> VideoRenderer::exportVideo(ExportRequest request) const
{
    // The task runs after this call returns: it keeps a copy of the renderer.
    return exportWith(*this, std::move(request.project), std::move(request.media), std::move(request.images),
                      std::move(request.masks), request.settings, request.features, std::move(request.audioCleaner),
                      std::move(request.destination), std::move(request.progress));
}

// Takes its arguments by value because the coroutine outlives the call that starts it; references
// to the caller's objects could dangle after the first suspension.
runtime::Task<ExportReport> VideoRenderer::exportWith(VideoRenderer renderer, EditProject project, Media media,
                                                      OverlayImages images, CutoutMasks masks,
                                                      YDVideoEditModel::ExportSettings settings,
                                                      YDVideoEditModel::VideoEditorFeatures features,
                                                      std::shared_ptr<AudioCleaner> audioCleaner, QUrl destination,
                                                      Progress progress)
{
    // An empty function would throw when called, so a missing callback becomes one that does
    // nothing.
    if (!progress)
        progress = [](double) {};
    // 1. The working project.
    const EditProject working = project.limitedToFeatures(features);
    // Tests the project after it was limited to the features, as that is the one exported.
    if (working.clips.empty())
        throw VideoRendererError::emptyProject();
    // 2. The caption font.
    checkCaptionFont(working);

    // 3. Sources.
    std::map<QUuid, std::shared_ptr<media::Asset>> needed;
    for (const QUuid& id : YDVideoEditModel::sourceIDs(working)) {
        const auto found = media.find(id);
        // A null asset counts as missing, so the loader below gets only real ones.
        if (found == media.end() || !found->second)
            throw CompositionError::missingSource(id);
        needed.emplace(id, found->second);
    }
    const LoadedSources loaded = co_await LoadedSource::loadAll(needed);

    // 4. Audio variants.
    std::vector<AudioVariant> variants;
    // Sources without an audio track have nothing to clean. Leaving them out here also keeps them
    // out of the progress count.
    for (const AudioVariant& variant : AudioVariant::needed(working)) {
        const auto source = loaded.find(variant.source);
        if (source != loaded.end() && source->second.audioTrack)
            variants.push_back(variant);
    }
    const auto n = static_cast<double>(variants.size());
    CleanedAudio cleaned;
    std::unordered_set<AudioVariant, AudioVariantHash> uncleaned;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const AudioVariant& variant = variants[i];
        const auto asset = media.find(variant.source);
        if (asset == media.end() || !asset->second)
            continue;
        std::exception_ptr failure;
        try {
            const double index = static_cast<double>(i);
            const QUrl url = co_await audioCleaner->clean(asset->second, variant, [progress, index, n](double f) {
                // Cleaning fills the first fifth of the progress, shared evenly: with two
                // variants, the second one half done gives 0.2 * 1.5 / 2 = 0.15. The count cannot
                // be zero inside this loop.
                progress(0.2 * (index + f) / n);
            });
            cleaned.insert_or_assign(variant, co_await CleanedAudioTrack::load(url));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A cancelled export also arrives here as a failure. This check ends the export then,
            // instead of logging the variant and going on to the next.
            runtime::checkCancellation();
            // The report names only variants at normal speed; failures at other speeds appear just
            // in the log. Either way the export goes on without the cleaned track.
            if (variant.speed == 1)
                uncleaned.insert(variant);
            exportLog().error("Exporting a source's own audio: making it failed: {}",
                              runtime::pub(localizedDescription(failure)));
        }
    }
    runtime::checkCancellation();

    // 5. Progress after cleaning.
    Progress p1 = progress;
    // The rest of the export is mapped onto 0.2 to 1. With no variants to clean, it keeps the
    // whole range.
    if (!variants.empty())
        p1 = [progress](double x) { progress(0.2 + 0.8 * x); };

    // 6. - 8. Size, rate, flat overlays, composition.
    const QSize size = YDVideoEditModel::renderSize(working.aspect, settings.resolution);
    const QSizeF renderSize(size);
    const int frameRate = settings.snappedFrameRate();
    // The flat overlays go into the composition itself and so must be made before it is built, at
    // the same render size.
    const std::vector<FlatOverlay> flats = OverlayLayerBuilder::flatOverlays(working, images, renderSize);
    BuiltComposition built =
        CompositionBuilder::build(working, loaded, frameRate, AudioRooms{}, cleaned, flats, masks, renderSize);
    // Without a video composition there are no frames to export, so this is treated like a project
    // without clips.
    if (!built.videoComposition)
        throw VideoRendererError::emptyProject();

    // 9. The levelled mix.
    std::optional<PrerenderedMix> mix;
    Progress p2 = p1;
    if (working.audioCleanup.level) {
        // The copy passed here shares its composition and audio mix with built, so the output
        // stage below plays the replacement track. An empty result means the original tracks are
        // still there and the export continues with them.
        mix = co_await renderer.prerenderMix(built, [p1](double m) { p1(0.1 * m); });
        // Output takes the last nine tenths of p1. Half way through, p1 gets 0.55, which is 0.64
        // overall if audio was cleaned before.
        p2 = [p1](double x) { p1(0.1 + 0.9 * x); };
    }

    // From here a failure is kept and thrown again at the end, because the mix file has to be
    // removed on success and on failure alike.
    std::exception_ptr failure;
    ExportReport report;
    try {
        // 10. - 11.
        const QString path = destination.toLocalFile();
        // Comes after the audio work and the composition, so an error in those steps leaves an
        // existing file at the destination untouched.
        if (QFile::exists(path) && !QFile::remove(path))
            throw std::runtime_error("The file already at the destination could not be removed.");
        p2(0);

        // 12. The output stage.
        if (needsCoreAnimationPass(working, images)) {
            // The items' tree, and the caption lines drawn as their time comes.
            OverlayLayerBuilder builder = OverlayLayerBuilder::emptyCache();
            const layers::LayerPtr tree = builder.overlayTree(working, images, 0, true, renderSize, CaptionsIn::track);
            // Captions travel beside the layer tree, not in it, and their picture cache is limited
            // in bytes, so a long edit does not keep a picture for every line.
            const auto captions = CaptionTrack::forExport(
                working, renderSize, std::make_shared<CaptionPictureCache>(exportCaptionPictureBytes));
            const double duration = YDVideoEditModel::timeline(working).duration;
            const auto [taken, reason] =
                co_await renderer.coreAnimationPass(tree, built, destination, p2, duration, captions);
            // The pass tells which path it took and why it fell back, and both go into the report
            // unchanged.
            report.path = taken;
            report.fallbackReason = reason;
        } else {
            // Nothing has to be drawn as a layer here, so the session encodes the built
            // composition as it is.
            auto session = renderer.makeSession(built.composition, built.videoComposition, built.audioMix,
                                       built.composition->duration());
            if (!session)
                throw VideoRendererError::cannotCreateExportSession();
            co_await runExportSession(session, destination, exportStallLimit, p2, renderer.environment.clock);
            report.path = ExportReport::Path::direct;
        }
        // 13. - 14.
        p2(1.0);
        // Filled in only once the output stage has succeeded; a failed export throws and returns
        // no report.
        report.uncleanedAudio = uncleaned;
        report.uncutClips = uncutClips(working, masks);
    } catch (...) {
        failure = std::current_exception();
    }
    // 15.
    removeMixFile(mix);
    // The mix file has to last until this point, since the composition's audio track reads from it
    // during the output stage.
    if (failure)
        std::rethrow_exception(failure);
    co_return report;
}

} // namespace YDVideoEditorCore
