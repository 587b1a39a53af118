#include "YDVideoEditorCore/cutout/CutoutRequest.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace YDVideoEditorCore {

void combineCutoutHash(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

CutoutRequest CutoutRequest::forClip(const YDVideoEditModel::EditClip& clip, CutoutMethod method, double sourceSeconds)
{
    const double start = std::max(0.0, clip.inPoint - clip.audioLead);
    const double end = std::max(start, std::min(clip.outPoint + clip.audioTail, std::max(clip.outPoint, sourceSeconds)));
    return CutoutRequest(clip.source, {start, end}, method);
}

CutoutRequest CutoutRequest::forLayer(const YDVideoEditModel::EditVideoLayer& layer, CutoutMethod method)
{
    const double start = std::max(0.0, layer.inPoint);
    return CutoutRequest(layer.source, {start, std::max(start, layer.outPoint)}, method);
}

std::size_t CutoutRequestHash::operator()(const CutoutRequest& request) const
{
    // 0 and -0 are equal, so they must hash alike.
    auto bound = [](double value) { return std::hash<double>{}(value == 0 ? 0.0 : value); };
    std::size_t seed = 0;
    combineCutoutHash(seed, qHash(request.source));
    combineCutoutHash(seed, bound(request.range.lowerBound));
    combineCutoutHash(seed, bound(request.range.upperBound));
    combineCutoutHash(seed, qHash(YDVideoEditModel::toRaw(request.method)));
    return seed;
}

const char* CutoutFailure::what() const noexcept
{
    switch (code_) {
    case Code::noPerson:
        return "noPerson";
    case Code::storageFull:
        return "storageFull";
    case Code::unreadable:
        return "unreadable";
    case Code::other:
        break;
    }
    return "other";
}

} // namespace YDVideoEditorCore
