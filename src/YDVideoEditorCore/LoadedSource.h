#pragma once
// The loaded media of one source, as the composition build reads it.

#include "edit-model/YDVideoEditModel/EditLimits.h"
#include "platform/media/AffineTransform.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"

#include <map>
#include <optional>

#include <QSizeF>
#include <QUuid>

namespace YDVideoEditorCore {

struct LoadedSource {
    // None when the source has no video.
    media::AssetTrackPtr videoTrack;
    QSizeF naturalSize;                       // the stored picture
    media::AffineTransform preferredTransform; // makes the stored picture upright
    media::MediaTimeRange videoTimeRange;     // source time
    // None when the source has no sound; composition audio is always cut to its range.
    media::AssetTrackPtr audioTrack;
    media::MediaTimeRange audioTimeRange;
    // Source seconds in which the sound may be played; none: no playable-audio entry.
    std::optional<YDVideoEditModel::ClosedRange<double>> audible;
};

using LoadedSources = std::map<QUuid, LoadedSource>;

} // namespace YDVideoEditorCore
