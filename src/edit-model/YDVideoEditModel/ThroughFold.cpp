// Carrying an edit of the folded copy back to the project with J and L cuts.

#include <QHash>

#include "edit-model/YDVideoEditModel/AudioRoom.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/FoldRetiming.h"
#include "edit-model/YDVideoEditModel/Timeline.h"

namespace YDVideoEditModel {

namespace {

using Anchor = FoldMap::Anchor;
using fold::tolerance;

// What an overlay whose unfolded end is not after its start is given.
constexpr double collapsedOverlayLength = 0.1;

// A clip edge as folding left it: a source and a source time, matched exactly.
struct FoldedEdge {
    QUuid source;
    double time = 0;
    bool operator==(const FoldedEdge&) const = default;
};

size_t qHash(const FoldedEdge& edge, size_t seed = 0) noexcept
{
    return qHashMulti(seed, edge.source, edge.time + 0.0); // -0 hashes as 0
}

// The stored clips by the edges of their folded copies, so an edit's clips can take
// back the lead and tail of every edge the edit left where it was.
class FoldedEdges {
public:
    FoldedEdges(std::span<const EditClip> stored, std::span<const EditClip> folded)
        : m_stored(stored)
    {
        const std::size_t count = std::min(stored.size(), folded.size());
        for (std::size_t i = 0; i < count; ++i) {
            const FoldedEdge start{stored[i].source, folded[i].inPoint};
            const FoldedEdge end{stored[i].source, folded[i].outPoint};
            if (!m_starts.contains(start))
                m_starts.insert(start, i);
            if (!m_ends.contains(end))
                m_ends.insert(end, i);
        }
    }

    EditClip restoring(const EditClip& clip) const
    {
        EditClip restored = clip;
        if (clip.audioLead == 0) {
            if (const auto found = m_starts.constFind({clip.source, clip.inPoint}); found != m_starts.constEnd()) {
                restored.inPoint = m_stored[*found].inPoint;
                restored.audioLead = m_stored[*found].audioLead;
            }
        }
        if (clip.audioTail == 0) {
            if (const auto found = m_ends.constFind({clip.source, clip.outPoint}); found != m_ends.constEnd()) {
                restored.outPoint = m_stored[*found].outPoint;
                restored.audioTail = m_stored[*found].audioTail;
            }
        }
        return restored.outPoint - restored.inPoint >= EditLimits::minSourceSeconds ? restored : clip;
    }

private:
    std::span<const EditClip> m_stored;
    QHash<FoldedEdge, std::size_t> m_starts;
    QHash<FoldedEdge, std::size_t> m_ends;
};

// Id to position in both the stored and the folded list (the first of a repeated id).
template <typename List>
QHash<QUuid, std::size_t> pairs(const List& stored, const List& folded)
{
    QHash<QUuid, std::size_t> result;
    const std::size_t count = std::min(stored.size(), folded.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!result.contains(stored[i].id))
            result.insert(stored[i].id, i);
    }
    return result;
}

// Carries a text or image of the edited folded copy back to the unfolded axis.
template <typename Overlay>
Overlay unfoldedOverlay(const Overlay& item, const SharedList<Overlay>& stored, const SharedList<Overlay>& folded,
                        const QHash<QUuid, std::size_t>& pairIndex, const FoldMap& map)
{
    const auto found = pairIndex.constFind(item.id);
    const Overlay* storedItem = found != pairIndex.constEnd() ? &stored[*found] : nullptr;
    const Overlay* foldedItem = found != pairIndex.constEnd() ? &folded[*found] : nullptr;

    const double start = foldedItem && foldedItem->start == item.start ? storedItem->start
                                                                       : map.unfolded(item.start, Anchor::start);
    const double end = foldedItem && foldedItem->end == item.end ? storedItem->end : map.unfolded(item.end, Anchor::end);
    Overlay result = item;
    result.start = start;
    result.end = start < end ? end : start + collapsedOverlayLength;

    if (foldedItem && item.keyframes == foldedItem->keyframes
        && std::abs((item.end - item.start) - (foldedItem->end - foldedItem->start)) <= tolerance) {
        // The animation was not touched: it comes back as stored, fitted if the length
        // changed.
        result.keyframes = storedItem->keyframes;
        const double length = result.end - result.start;
        if (std::abs(length - (storedItem->end - storedItem->start)) > tolerance)
            result = result.fittingKeyframes(0, length);
        return result;
    }

    fold::ExactTimes exact;
    if (foldedItem && start == storedItem->start && storedItem->keyframes.size() == foldedItem->keyframes.size()) {
        for (std::size_t k = 0; k < storedItem->keyframes.size(); ++k)
            exact.emplace_back(foldedItem->start + foldedItem->keyframes[k].time, storedItem->keyframes[k].time);
    }
    return fold::retimedKeyframes(result, item.start, item.end,
                            [&map](double time, Anchor anchor) { return map.unfolded(time, anchor); }, exact);
}

double layerLength(const EditVideoLayer& layer)
{
    return (layer.outPoint - layer.inPoint) / layer.speed;
}

} // namespace

EditProject EditProject::applyingThroughFold(const std::function<EditProject(const EditProject&)>& edit) const
{
    const EditProject folded = withoutJLCuts();
    EditProject result = edit(folded);
    if (result.jlCuts && !jlCuts) {
        // Switching J and L cuts on shows the stored project; nothing else of the edit
        // applies to it.
        EditProject switched = *this;
        switched.jlCuts = true;
        return switched;
    }

    const FoldedEdges edges(clips, folded.clips);
    if (!result.clips.empty()) {
        for (auto& clip : result.clips.mutate())
            clip = edges.restoring(clip);
    }
    result.clips = clampingAudioRoom(result, *this).clips;
    const FoldMap map(result.clips);

    const auto textPairs = pairs(texts, folded.texts);
    if (!result.texts.empty()) {
        for (auto& text : result.texts.mutate())
            text = unfoldedOverlay(text, texts, folded.texts, textPairs, map);
    }
    const auto imagePairs = pairs(images, folded.images);
    if (!result.images.empty()) {
        for (auto& image : result.images.mutate())
            image = unfoldedOverlay(image, images, folded.images, imagePairs, map);
    }

    const auto audioPairs = pairs(audio, folded.audio);
    if (!result.audio.empty()) {
        for (auto& item : result.audio.mutate()) {
            const auto found = audioPairs.constFind(item.id);
            const double start = found != audioPairs.constEnd() && folded.audio[*found].start == item.start
                ? audio[*found].start
                : map.unfolded(item.start, Anchor::audioStart);
            if (start < 0) {
                // The part before the timeline's start is trimmed off.
                item.inPoint += -start * item.speed;
                item.start = 0;
            } else {
                item.start = start;
            }
        }
    }

    std::vector<QUuid> changedLayers;
    const auto layerPairs = pairs(videos, folded.videos);
    if (!result.videos.empty()) {
        const double duration = timeline(result).duration;
        for (auto& layer : result.videos.mutate()) {
            const auto found = layerPairs.constFind(layer.id);
            const EditVideoLayer* stored = found != layerPairs.constEnd() ? &videos[*found] : nullptr;
            const double start = stored && folded.videos[*found].start == layer.start
                ? stored->start
                : map.unfolded(layer.start, Anchor::start);
            const double latest = std::max(duration - layerLength(layer), 0.0);
            // A moved layer never runs past the end of the timeline.
            layer.start = stored && start == stored->start ? start : std::min(latest, start);
            if (!stored || layer.start != stored->start || layerLength(layer) != layerLength(*stored))
                changedLayers.push_back(layer.id);
        }
    }
    result.jlCuts = jlCuts;
    for (const auto& id : changedLayers)
        result = result.normalizedLayerTracks(id);
    return result;
}

} // namespace YDVideoEditModel
