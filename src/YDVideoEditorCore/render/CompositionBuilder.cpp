#include "YDVideoEditorCore/render/CompositionBuilder.h"

#include "YDVideoEditorCore/drawing/LayeredCompositor.h"
#include "YDVideoEditorCore/composition/LayeredInstructions.h"

namespace YDVideoEditorCore {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::Timeline;

std::shared_ptr<media::PlayerItem> BuiltComposition::makePlayerItem() const
{
    auto item = std::make_shared<media::PlayerItem>(composition);
    item->setVideoComposition(videoComposition);
    item->setAudioMix(audioMix);
    item->setAudioTimePitchAlgorithm(media::AudioTimePitchAlgorithm::spectral);
    return item;
}

namespace CompositionBuilder {

namespace {

media::MediaTime frameDuration(int frameRate)
{
    return media::MediaTime(1, frameRate > 1 ? frameRate : 1);
}

} // namespace

bool needsLayeredCompositor(const Timeline& timeline, const std::vector<FlatOverlay>& flats,
                            const std::optional<MaskTrack>& maskTrack, const VideoLanes& videoLanes)
{
    if (!flats.empty() || maskTrack || !videoLanes.empty())
        return true;
    return std::any_of(timeline.placements.begin(), timeline.placements.end(),
                       [](const auto& placement) { return !placement.clip.keyframes.empty(); });
}

media::CompositionTrackPtr addClipTrack(const std::vector<YDVideoEditModel::ClipPlacement>& placements,
                                        const LoadedSources& sources, media::Composition& composition,
                                        double duration)
{
    auto track = composition.addMutableTrack(media::MediaType::video);
    if (!track)
        throw CompositionError::cannotAddTrack();
    const auto slots = slotRanges(placements, duration);
    for (std::size_t k = 0; k < placements.size() && k < slots.size(); ++k) {
        const YDVideoEditModel::EditClip& clip = placements[k].clip;
        const auto source = sources.find(clip.source);
        if (source == sources.end())
            throw CompositionError::missingSource(clip.source);
        if (!source->second.videoTrack) {
            track->insertEmptyTimeRange(slots[k]);
            continue;
        }
        const auto window = media::MediaTimeRange::fromTimeToTime(timeOf(clip.inPoint), timeOf(clip.outPoint));
        const auto available = source->second.videoTimeRange.intersection(window);
        if (!(available.duration.seconds() > 0)) {
            track->insertEmptyTimeRange(slots[k]);
            continue;
        }
        placeSegment(*track, source->second.videoTrack, available, window.start, clip.speed, slots[k]);
    }
    return track;
}

std::shared_ptr<media::VideoComposition>
videoComposition(const Timeline& timeline, const EditProject& project, const std::vector<FlatOverlay>& flats,
                 const LoadedSources& sources, const media::CompositionTrack& videoTrack,
                 const std::optional<MaskTrack>& maskTrack, const VideoLanes& videoLanes, QSizeF renderSize,
                 int frameRate)
{
    auto composition = std::make_shared<media::VideoComposition>();
    composition->setRenderSize(renderSize);
    composition->setFrameDuration(frameDuration(frameRate));
    const auto slots = slotRanges(timeline.placements, timeline.duration);
    std::vector<media::VideoCompositionInstructionPtr> instructions;
    instructions.reserve(slots.size());

    if (needsLayeredCompositor(timeline, flats, maskTrack, videoLanes)) {
        const auto items = project.layerItems();
        const auto elements = layeredElements(items, flats, sources, videoLanes, renderSize);
        SharedElementLists lists(elements);
        for (std::size_t k = 0; k < timeline.placements.size() && k < slots.size(); ++k)
            instructions.push_back(layeredInstruction(
                timeline.placements[k], slots[k], sources, videoTrack,
                maskTrack ? std::optional(maskTrack->trackID) : std::nullopt,
                maskTrack ? &maskTrack->pictures : nullptr, lists, renderSize));
        composition->setCustomVideoCompositorClass(LayeredCompositor::compositorClass());
        composition->setColorPrimaries(media::ColorPrimaries::itu_R_709_2);
        composition->setColorTransferFunction(media::TransferFunction::itu_R_709_2);
        composition->setColorYCbCrMatrix(media::YCbCrMatrix::itu_R_709_2);
    } else {
        for (std::size_t k = 0; k < timeline.placements.size() && k < slots.size(); ++k) {
            const YDVideoEditModel::EditClip& clip = timeline.placements[k].clip;
            auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
            instruction->setTimeRange(slots[k]);
            instruction->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 1));
            auto layer = media::LayerInstruction::forTrack(videoTrack);
            if (const auto source = sources.find(clip.source); source != sources.end())
                layer.setTransform(framingTransform(source->second.preferredTransform,
                                                    clip.fit == YDVideoEditModel::EditFit::fit,
                                                    source->second.naturalSize, clip.zoom, renderSize),
                                   slots[k].start);
            instruction->setLayerInstructions({std::move(layer)});
            instructions.push_back(std::move(instruction));
        }
    }
    composition->setInstructions(std::move(instructions));
    return composition;
}

BuiltComposition build(const EditProject& project, const LoadedSources& sources, int frameRate,
                       const AudioRooms& audioRoom, const CleanedAudio& cleanedAudio,
                       const std::vector<FlatOverlay>& flats, const CutoutMasks& masks, QSizeF renderSize)
{
    BuiltComposition built;
    built.project = project;
    built.timeline = YDVideoEditModel::timeline(project);
    built.composition = std::make_shared<media::Composition>();
    built.sourceAudio = CompositionBuilder::sourceAudio(sources, cleanedAudio);
    built.renderSize = renderSize;
    built.frameRate = frameRate;
    built.masks = masks;
    built.sources = sources;
    if (built.timeline.placements.empty()) {
        built.audioMix = std::make_shared<media::AudioMix>();
        return built;
    }

    // Every source is checked before any track is added.
    for (const auto& placement : built.timeline.placements)
        if (!sources.count(placement.clip.source))
            throw CompositionError::missingSource(placement.clip.source);
    for (const auto& item : project.audio)
        if (!sources.count(item.source))
            throw CompositionError::missingSource(item.source);
    for (const auto& layer : project.videos)
        if (!sources.count(layer.source))
            throw CompositionError::missingSource(layer.source);

    media::Composition& composition = *built.composition;
    const double duration = built.timeline.duration;
    built.videoTrack = addClipTrack(built.timeline.placements, sources, composition, duration);
    built.maskTrack = clipMaskTrack(built.timeline.placements, masks, composition, duration);
    built.videoLanes = videoLanes(project.videos, sources, masks, composition, duration);
    // The room only widens what is inserted; the mix below plays the project's own sound.
    const EditProject roomProject = withAudioRoom(project, audioRoom);
    built.audioTracks = audioTracks(roomProject, sources, cleanedAudio, built.sourceAudio, composition);
    built.videoComposition = videoComposition(built.timeline, project, flats, sources, *built.videoTrack,
                                              built.maskTrack, built.videoLanes, renderSize, frameRate);
    built.audioMix = audioMix(project, built.audioTracks, built.sourceAudio);
    return built;
}

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
