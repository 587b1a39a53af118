#pragma once
// Rules every step of the composition build shares: seconds become media time at
// timescale 60000, the errors of a build, one time slot per clip, how a stretch of a
// source fills a slot, the still framing of a picture and the preview's audio room.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/media/AffineTransform.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

#include <QSizeF>
#include <QUuid>

namespace YDVideoEditorCore {

class CompositionError : public std::exception {
public:
    enum class Code { missingSource, emptyProject, cannotAddTrack };

    static CompositionError missingSource(const QUuid& source) { return {Code::missingSource, source}; }
    static CompositionError emptyProject() { return {Code::emptyProject, {}}; }
    static CompositionError cannotAddTrack() { return {Code::cannotAddTrack, {}}; }

    Code code() const { return code_; }
    // The missing source; null for the other cases.
    const QUuid& source() const { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

    bool operator==(const CompositionError& other) const
    {
        return code_ == other.code_ && source_ == other.source_;
    }

private:
    CompositionError(Code code, QUuid source);

    Code code_;
    QUuid source_;
    std::string what_;
};

// Sound the preview wants inserted around a clip beyond what the edit plays, in the
// clip's source seconds, so that a J/L change while a tool is open only needs a new mix.
struct AudioRoom {
    double lead = 0;
    double tail = 0;
    bool operator==(const AudioRoom&) const = default;
};

using AudioRooms = std::map<QUuid, AudioRoom>;

// The project with every clip that has a room sounding at least that far around it.
YDVideoEditModel::EditProject withAudioRoom(const YDVideoEditModel::EditProject& project, const AudioRooms& audioRoom);

namespace CompositionBuilder {

inline constexpr std::int32_t timescale = 60000;
// Shortfalls below this are closed by stretching rather than left as empty time.
inline constexpr double edgeSnap = 0.02;

inline media::MediaTime timeOf(double seconds)
{
    return media::MediaTime::fromSeconds(seconds, timescale);
}

// Slot k runs from placement k's start to the next start (the last one to `duration`),
// so slots never leave gaps whatever the seconds round to.
std::vector<media::MediaTimeRange> slotRanges(const std::vector<YDVideoEditModel::ClipPlacement>& placements,
                                              double duration);
std::vector<media::MediaTimeRange> slotRanges(const std::vector<double>& starts, double duration);

// Fills `slot` of `track` (which ends at the slot's start) from the `available` part of
// a source window beginning at `windowStart`, played at `speed`: empty time for the
// part of the window the source lacks, the media scaled to the speed, and empty time
// after it. Leads and shortfalls below 0.02 s are snapped away. Throws what the track
// throws.
void placeSegment(media::CompositionTrack& track, const media::AssetTrackPtr& sourceTrack,
                  const media::MediaTimeRange& available, const media::MediaTime& windowStart, double speed,
                  const media::MediaTimeRange& slot);

// Turns a stored picture upright and scales it about the frame's centre: to cover the
// frame (fill) or to show all of it (fit), times `zoom`. Identity for a degenerate picture.
media::AffineTransform framingTransform(const media::AffineTransform& preferredTransform, bool fit,
                                        const QSizeF& naturalSize, double zoom, const QSizeF& renderSize);

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
