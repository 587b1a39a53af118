#include "YDVideoEditorCore/composition/CompositionSlots.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditorCore {

namespace {

std::string describe(CompositionError::Code code, const QUuid& source)
{
    switch (code) {
    case CompositionError::Code::missingSource:
        return "The media source " + source.toString(QUuid::WithoutBraces).toStdString() + " is not loaded";
    case CompositionError::Code::emptyProject:
        return "The edit has no clips";
    case CompositionError::Code::cannotAddTrack:
        return "The composition cannot add a track";
    }
    return "Composition error";
}

} // namespace

CompositionError::CompositionError(Code code, QUuid source)
    : code_(code)
    , source_(source)
    , what_(describe(code, source))
{
}

YDVideoEditModel::EditProject withAudioRoom(const YDVideoEditModel::EditProject& project, const AudioRooms& audioRoom)
{
    if (audioRoom.empty())
        return project;
    YDVideoEditModel::EditProject result = project;
    for (std::size_t index = 0; index < project.clips.size(); ++index) {
        const auto room = audioRoom.find(project.clips[index].id);
        if (room == audioRoom.end())
            continue;
        YDVideoEditModel::EditClip clip = project.clips[index];
        clip.audioLead = std::max(room->second.lead, clip.audioLead);
        clip.audioTail = std::max(room->second.tail, clip.audioTail);
        if (!(clip == project.clips[index]))
            result.clips.set(index, std::move(clip));
    }
    return result;
}

namespace CompositionBuilder {

std::vector<media::MediaTimeRange> slotRanges(const std::vector<YDVideoEditModel::ClipPlacement>& placements,
                                              double duration)
{
    std::vector<double> starts;
    starts.reserve(placements.size());
    for (const auto& placement : placements)
        starts.push_back(placement.start);
    return slotRanges(starts, duration);
}

std::vector<media::MediaTimeRange> slotRanges(const std::vector<double>& starts, double duration)
{
    std::vector<media::MediaTimeRange> slots;
    if (starts.empty())
        return slots;
    slots.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const double next = k + 1 < starts.size() ? starts[k + 1] : duration;
        slots.push_back(media::MediaTimeRange::fromTimeToTime(timeOf(starts[k]), timeOf(next)));
    }
    return slots;
}

void placeSegment(media::CompositionTrack& track, const media::AssetTrackPtr& sourceTrack,
                  const media::MediaTimeRange& available, const media::MediaTime& windowStart, double speed,
                  const media::MediaTimeRange& slot)
{
    const media::MediaTime snap = timeOf(edgeSnap);
    media::MediaTime lead = timeOf((available.start - windowStart).seconds() / speed);
    if (lead < snap)
        lead = media::MediaTime::zero();
    const media::MediaTime span = timeOf(available.duration.seconds() / speed);
    const media::MediaTime at = slot.start + lead;
    if (lead > media::MediaTime::zero())
        track.insertEmptyTimeRange({slot.start, lead});
    media::MediaTime end = media::MediaTime::minimum(at + span, slot.end());
    if (slot.end() - end < snap)
        end = slot.end();
    track.insertTimeRange(available, sourceTrack, at);
    track.scaleTimeRange({at, available.duration}, end - at);
    if (end < slot.end())
        track.insertEmptyTimeRange(media::MediaTimeRange::fromTimeToTime(end, slot.end()));
}

media::AffineTransform framingTransform(const media::AffineTransform& preferredTransform, bool fit,
                                        const QSizeF& naturalSize, double zoom, const QSizeF& renderSize)
{
    const QRectF upright = preferredTransform.mapRect(QRectF(QPointF(0, 0), naturalSize));
    const double w = std::abs(upright.width());
    const double h = std::abs(upright.height());
    if (w == 0 || h == 0 || std::isnan(w) || std::isnan(h))
        return media::AffineTransform::identity();
    const double W = renderSize.width();
    const double H = renderSize.height();
    const double s = (fit ? std::min(W / w, H / h) : std::max(W / w, H / h)) * zoom;
    return preferredTransform.concatenating(media::AffineTransform::translation(-upright.left(), -upright.top()))
        .concatenating(media::AffineTransform::scale(s, s))
        .concatenating(media::AffineTransform::translation((W - w * s) / 2, (H - h * s) / 2));
}

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
