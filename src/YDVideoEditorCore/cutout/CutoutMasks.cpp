#include "YDVideoEditorCore/cutout/CutoutMasks.h"

#include <algorithm>
#include <functional>

#include <QHash>

namespace YDVideoEditorCore {

namespace {

constexpr double kCoverTolerance = 0.02;

void combineHash(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

std::size_t CutoutSegmentHash::operator()(const CutoutSegment& segment) const
{
    std::size_t seed = 0;
    combineHash(seed, qHash(segment.source));
    combineHash(seed, qHash(segment.fingerprint));
    combineHash(seed, qHash(YDVideoEditModel::toRaw(segment.method)));
    combineHash(seed, std::hash<double>{}(segment.start));
    combineHash(seed, std::hash<double>{}(segment.end));
    combineHash(seed, qHash(segment.url));
    return seed;
}

double CutoutMasks::Loaded::coveredFrom() const
{
    return segment.start + fileRange.start.seconds();
}

double CutoutMasks::Loaded::coveredTo() const
{
    const double from = coveredFrom();
    return std::max(from, std::min(segment.start + fileRange.end().seconds(), segment.end));
}

runtime::Task<CutoutMasks> CutoutMasks::load(std::vector<CutoutSegment> segments)
{
    CutoutMasks masks;
    for (const CutoutSegment& segment : segments) {
        runtime::checkCancellation();
        auto asset = media::Asset::make(segment.url);
        std::vector<media::AssetTrackPtr> tracks;
        try {
            tracks = co_await asset->loadTracks(media::MediaType::video);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (const std::exception&) {
            // An unreadable movie only loses its own masks.
            continue;
        }
        if (tracks.empty() || !tracks.front())
            continue;
        const media::AssetTrackPtr& track = tracks.front();
        if (!track->timeRange.isValid() || !(track->timeRange.duration.seconds() > 0))
            continue;
        masks.loaded[segment.source].push_back({segment, asset, track, track->timeRange});
    }
    runtime::checkCancellation();
    for (auto& [source, list] : masks.loaded)
        std::stable_sort(list.begin(), list.end(),
                         [](const Loaded& a, const Loaded& b) { return a.segment.start < b.segment.start; });
    co_return masks;
}

CutoutSegmentSet CutoutMasks::segments() const
{
    CutoutSegmentSet result;
    for (const auto& [source, list] : loaded)
        for (const Loaded& mask : list)
            result.insert(mask.segment);
    return result;
}

bool CutoutMasks::covers(const QUuid& source, double from, double to) const
{
    double reach = from;
    if (const auto found = loaded.find(source); found != loaded.end()) {
        for (const Loaded& mask : found->second) {
            if (mask.coveredFrom() <= reach + kCoverTolerance)
                reach = std::max(reach, mask.coveredTo());
        }
    }
    return reach >= to - kCoverTolerance;
}

} // namespace YDVideoEditorCore
