// Overlay layers: their order, the tracks they sit on and the moves between tracks.

#include <algorithm>
#include <map>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

constexpr int requestedTrackBound = EditLimits::maxTrack + 1;

template <typename List>
int indexOfID(const List& list, const QUuid& id)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

bool isFront(int track)
{
    return track >= 1;
}

} // namespace

QUuid LayerItem::Kind::id() const
{
    return std::visit([](const auto& item) { return item.id; }, m_value);
}

double LayerItem::Kind::start() const
{
    return std::visit([](const auto& item) { return item.start; }, m_value);
}

double LayerItem::Kind::end() const
{
    if (const auto* layer = video())
        return layer->start + (layer->outPoint - layer->inPoint) / layer->speed;
    if (const auto* overlay = text())
        return overlay->end;
    return image()->end;
}

bool LayerItem::overlaps(const LayerItem& other) const
{
    const double tolerance = EditLimits::timeTolerance;
    return start() < other.end() - tolerance && other.start() < end() - tolerance;
}

std::vector<int> EditProject::explicitLayerTracks() const
{
    std::vector<int> tracks;
    for (const auto& text : texts) {
        if (text.track)
            tracks.push_back(*text.track);
    }
    for (const auto& image : images) {
        if (image.track)
            tracks.push_back(*image.track);
    }
    for (const auto& layer : videos)
        tracks.push_back(layer.track);
    return tracks;
}

bool EditProject::hasExplicitLayerTrack(const QUuid& id) const
{
    for (const auto& text : texts) {
        if (text.id == id && text.track)
            return true;
    }
    for (const auto& image : images) {
        if (image.id == id && image.track)
            return true;
    }
    return indexOfID(videos, id) >= 0;
}

bool EditProject::usesLayerTracks() const
{
    if (!videos.empty())
        return true;
    return std::any_of(texts.begin(), texts.end(), [](const EditText& text) { return text.track.has_value(); })
        || std::any_of(images.begin(), images.end(), [](const EditImage& image) { return image.track.has_value(); });
}

int EditProject::defaultLayerTrack() const
{
    int highest = 0;
    for (const int track : explicitLayerTracks())
        highest = std::max(highest, track);
    return highest + 1;
}

std::vector<LayerItem> EditProject::layerItems() const
{
    const int fallback = defaultLayerTrack();
    std::vector<LayerItem> items;
    items.reserve(videos.size() + images.size() + texts.size());
    for (const auto& layer : videos)
        items.emplace_back(layer, layer.track);
    for (const auto& image : images)
        items.emplace_back(image, image.track.value_or(fallback));
    for (const auto& text : texts)
        items.emplace_back(text, text.track.value_or(fallback));
    // Stable, so one track keeps the list order: videos, images, texts.
    std::stable_sort(items.begin(), items.end(),
                     [](const LayerItem& a, const LayerItem& b) { return a.track < b.track; });
    return items;
}

std::optional<LayerItem> EditProject::layerItem(const QUuid& id) const
{
    for (auto& item : layerItems()) {
        if (item.id() == id)
            return std::move(item);
    }
    return std::nullopt;
}

std::vector<int> EditProject::usedLayerTracks() const
{
    std::vector<int> tracks;
    for (const auto& item : layerItems())
        tracks.push_back(item.track);
    std::sort(tracks.begin(), tracks.end());
    tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
    return tracks;
}

bool EditProject::exceedsLayerTrackLimit() const
{
    const auto tracks = usedLayerTracks();
    return !tracks.empty() && (tracks.front() < -EditLimits::maxTrack || tracks.back() > EditLimits::maxTrack);
}

std::optional<int> EditProject::neighbourLayerTrack(const LayerItem& item, LayerDirection direction) const
{
    std::optional<int> neighbour;
    auto consider = [&](int track) {
        if (direction == LayerDirection::up) {
            if (track > item.track && (!neighbour || track < *neighbour))
                neighbour = track;
        } else if (track < item.track && (!neighbour || track > *neighbour)) {
            neighbour = track;
        }
    };
    consider(0);
    for (const auto& other : layerItems()) {
        if (other.id() != item.id() && other.overlaps(item))
            consider(other.track);
    }
    return neighbour;
}

bool EditProject::isLayerAtEdge(const QUuid& id, LayerDirection direction) const
{
    const EditProject explicitProject = withExplicitLayerTracks();
    const auto item = explicitProject.layerItem(id);
    return item && !explicitProject.neighbourLayerTrack(*item, direction);
}

bool EditProject::isLayerAtFront(const QUuid& id) const
{
    return isLayerAtEdge(id, LayerDirection::up);
}

bool EditProject::isLayerAtBack(const QUuid& id) const
{
    return isLayerAtEdge(id, LayerDirection::down);
}

std::optional<std::pair<int, int>> EditProject::layerPosition(const QUuid& id) const
{
    const EditProject explicitProject = withExplicitLayerTracks();
    const auto item = explicitProject.layerItem(id);
    if (!item)
        return std::nullopt;
    std::vector<int> side;
    for (const int track : explicitProject.usedLayerTracks()) {
        if (isFront(track) == isFront(item->track))
            side.push_back(track);
    }
    const auto place = std::find(side.begin(), side.end(), item->track);
    return std::pair{static_cast<int>(place - side.begin()) + 1, static_cast<int>(side.size())};
}

EditProject EditProject::settingLayerTrack(const QUuid& id, int track) const
{
    EditProject result = *this;
    if (const int text = indexOfID(texts, id); text >= 0) {
        result.texts.mutate()[static_cast<std::size_t>(text)].track = track;
    } else if (const int image = indexOfID(images, id); image >= 0) {
        result.images.mutate()[static_cast<std::size_t>(image)].track = track;
    } else if (const int layer = indexOfID(videos, id); layer >= 0) {
        result.videos.mutate()[static_cast<std::size_t>(layer)].track = track;
    }
    return result;
}

EditProject EditProject::withExplicitLayerTracks(const std::optional<QUuid>& leavingOut) const
{
    std::vector<LayerItem> candidates;
    for (auto& item : layerItems()) {
        if (!hasExplicitLayerTrack(item.id()) && item.id() != leavingOut)
            candidates.push_back(std::move(item));
    }
    if (candidates.empty())
        return *this;

    const int fallback = defaultLayerTrack();
    EditProject result = *this;
    std::vector<std::pair<const LayerItem*, int>> placed; // candidate and its lane
    for (const auto& candidate : candidates) {
        int highestLane = 0;
        for (const auto& [other, lane] : placed) {
            if (other->overlaps(candidate))
                highestLane = std::max(highestLane, lane);
        }
        placed.emplace_back(&candidate, highestLane + 1);
        result = result.settingLayerTrack(candidate.id(), fallback + highestLane);
    }
    return result;
}

EditProject EditProject::renumberingLayerTracks(const std::vector<std::pair<int, int>>& map) const
{
    auto renumbered = [&](int track) {
        for (const auto& [from, to] : map) {
            if (from == track)
                return to;
        }
        return track;
    };
    EditProject result = *this;
    if (std::any_of(texts.begin(), texts.end(), [](const EditText& text) { return text.track.has_value(); })) {
        for (auto& text : result.texts.mutate()) {
            if (text.track)
                text.track = renumbered(*text.track);
        }
    }
    if (std::any_of(images.begin(), images.end(), [](const EditImage& image) { return image.track.has_value(); })) {
        for (auto& image : result.images.mutate()) {
            if (image.track)
                image.track = renumbered(*image.track);
        }
    }
    if (!videos.empty()) {
        for (auto& layer : result.videos.mutate())
            layer.track = renumbered(layer.track);
    }
    return result;
}

EditProject EditProject::compactedLayerTracks() const
{
    const auto tracks = usedLayerTracks();
    std::vector<std::pair<int, int>> map;
    int front = 0;
    for (const int track : tracks) {
        if (track >= 1)
            map.emplace_back(track, ++front);
    }
    int back = 0;
    for (auto track = tracks.rbegin(); track != tracks.rend(); ++track) {
        if (*track <= -1)
            map.emplace_back(*track, --back);
    }
    if (std::all_of(map.begin(), map.end(), [](const auto& entry) { return entry.first == entry.second; }))
        return *this;
    return renumberingLayerTracks(map);
}

EditProject EditProject::openingLayerTrack(int track) const
{
    auto shifted = [track](int k) {
        if (track > 0 && k >= track)
            return k + 1;
        if (track < 0 && k <= track)
            return k - 1;
        return k;
    };
    EditProject result = *this;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].track && shifted(*texts[i].track) != *texts[i].track)
            result.texts.mutate()[i].track = shifted(*texts[i].track);
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i].track && shifted(*images[i].track) != *images[i].track)
            result.images.mutate()[i].track = shifted(*images[i].track);
    }
    for (std::size_t i = 0; i < videos.size(); ++i) {
        if (shifted(videos[i].track) != videos[i].track)
            result.videos.mutate()[i].track = shifted(videos[i].track);
    }
    return result;
}

EditProject EditProject::resolvingLayerOverlap(const QUuid& id) const
{
    const auto items = layerItems();
    const auto item = std::find_if(items.begin(), items.end(), [&](const LayerItem& i) { return i.id() == id; });
    if (item == items.end())
        return *this;
    const bool overlapped = std::any_of(items.begin(), items.end(), [&](const LayerItem& other) {
        return other.id() != id && other.track == item->track && other.overlaps(*item);
    });
    if (!overlapped)
        return *this;
    const int opened = isFront(item->track) ? item->track + 1 : item->track - 1;
    return openingLayerTrack(opened).settingLayerTrack(id, opened);
}

EditProject EditProject::placingLayer(const LayerItem& item, int pastTrack, LayerDirection direction) const
{
    const int next = direction == LayerDirection::up ? pastTrack + 1 : pastTrack - 1;
    if (next != 0) {
        const auto items = layerItems();
        const bool taken = std::any_of(items.begin(), items.end(), [&](const LayerItem& other) {
            return other.track == next && other.id() != item.id() && other.overlaps(item);
        });
        if (!taken)
            return settingLayerTrack(item.id(), next);
    }
    const int opened = std::abs(next) > std::abs(pastTrack) ? next : pastTrack;
    return openingLayerTrack(opened).settingLayerTrack(item.id(), opened);
}

EditProject EditProject::normalizedLayerTracks(const QUuid& changedID) const
{
    if (!usesLayerTracks())
        return *this;
    EditProject result = withExplicitLayerTracks().resolvingLayerOverlap(changedID).compactedLayerTracks();
    return result.exceedsLayerTrackLimit() ? *this : result;
}

EditProject EditProject::restackedLayer(const QUuid& id) const
{
    if (!usesLayerTracks())
        return *this;
    const auto item = layerItem(id);
    if (!item)
        return *this;
    const EditProject others = withExplicitLayerTracks(id);
    const bool behind = hasExplicitLayerTrack(id) && item->track < 0;

    std::optional<int> highest;
    for (const auto& other : others.layerItems()) {
        if (other.id() == id || (other.track < 0) != behind || !other.overlaps(*item))
            continue;
        highest = std::max(highest.value_or(other.track), other.track);
    }
    const EditProject placed = highest ? others.placingLayer(*item, *highest, LayerDirection::up)
                                       : others.placingLayer(*item, 0, behind ? LayerDirection::down
                                                                              : LayerDirection::up);
    return placed.compactedLayerTracks();
}

EditProject EditProject::restackLayer(const QUuid& id) const
{
    EditProject result = restackedLayer(id);
    return result.exceedsLayerTrackLimit() ? *this : result;
}

namespace {

// Throws for an id no overlay has; the moves check this before anything else.
LayerItem requireLayerItem(const EditProject& project, const QUuid& id)
{
    auto item = project.layerItem(id);
    if (!item)
        throw EditError::unknownItem(id);
    return std::move(*item);
}

// The end of every move: compact, and refuse silently past the track limit.
EditProject finishingMove(const EditProject& receiver, const EditProject& moved)
{
    EditProject result = moved.compactedLayerTracks();
    return result.exceedsLayerTrackLimit() ? receiver : result;
}

} // namespace

EditProject EditProject::moveLayer(const QUuid& id, LayerDirection direction) const
{
    requireLayerItem(*this, id);
    const EditProject explicitProject = withExplicitLayerTracks();
    const LayerItem item = requireLayerItem(explicitProject, id);
    const auto neighbour = explicitProject.neighbourLayerTrack(item, direction);
    if (!neighbour)
        return *this;
    return finishingMove(*this, explicitProject.placingLayer(item, *neighbour, direction));
}

EditProject EditProject::moveLayerBehindVideo(const QUuid& id) const
{
    requireLayerItem(*this, id);
    const EditProject explicitProject = withExplicitLayerTracks();
    const LayerItem item = requireLayerItem(explicitProject, id);
    if (item.track < 1)
        return *this;
    return finishingMove(*this, explicitProject.placingLayer(item, 0, LayerDirection::down));
}

EditProject EditProject::moveLayerInFrontOfVideo(const QUuid& id) const
{
    requireLayerItem(*this, id);
    const EditProject explicitProject = withExplicitLayerTracks();
    const LayerItem item = requireLayerItem(explicitProject, id);
    if (item.track >= 0)
        return *this;
    return finishingMove(*this, explicitProject.placingLayer(item, 0, LayerDirection::up));
}

EditProject EditProject::moveLayerToTrack(const QUuid& id, int track) const
{
    const LayerItem item = requireLayerItem(*this, id);
    if (track == 0 || track == item.track)
        return *this;
    const int target = ClosedRange<int>{-requestedTrackBound, requestedTrackBound}.clamp(track);
    const EditProject moved = withExplicitLayerTracks().settingLayerTrack(id, target).resolvingLayerOverlap(id);
    return finishingMove(*this, moved);
}

EditProject EditProject::moveLayerToNewTrack(const QUuid& id, int track) const
{
    requireLayerItem(*this, id);
    if (track == 0)
        return *this;
    const int target = ClosedRange<int>{-requestedTrackBound, requestedTrackBound}.clamp(track);
    const EditProject moved = withExplicitLayerTracks().openingLayerTrack(target).settingLayerTrack(id, target);
    return finishingMove(*this, moved);
}

} // namespace YDVideoEditModel
