#pragma once
// LoadedSource: one footage source of an edit (a video or audio file known by a UUID)
// after everything the composition builder, the audio cleaner and the editor read of it
// has been loaded: its duration, its first video and audio tracks with their sizes,
// transform and ranges, and the span of its audio in which there is actually sound.
//
//   LoadedSource source = co_await LoadedSource::load(asset);
//   LoadedSources all = co_await LoadedSource::loadAll({{id, asset}, ...});
//   QSizeF upright = source.orientedSize();
//
// Values are immutable once loaded and may be shared across threads; they keep their
// asset and tracks alive. Loading runs on the calling task, one asset after another.
// Failures: the asset's own errors (media::MediaError) pass through unchanged; a
// cancelled task throws runtime::CancellationError. A failed sound search is not a
// failure: the audible range then spans the whole audio.

#include "edit-model/YDVideoEditModel/values/EditLimits.h"
#include "platform/media/AffineTransform.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"
#include "platform/runtime/Task.h"

#include <map>
#include <memory>
#include <optional>

#include <QSizeF>
#include <QUuid>

namespace YDVideoEditorCore {

class AudioChunks;

struct LoadedSource {
    std::shared_ptr<media::Asset> asset;
    // Seconds; 0 when the asset's length is not a finite number.
    double duration = 0;
    // None when the source has no video.
    media::AssetTrackPtr videoTrack;
    // None when the source has no sound; composition audio is always cut to its range.
    media::AssetTrackPtr audioTrack;
    QSizeF naturalSize{0, 0};                  // the stored picture; zero without video
    media::AffineTransform preferredTransform; // makes the stored picture upright
    // Source time; from zero when the video track starts later (its first picture shows
    // until then).
    media::MediaTimeRange videoTimeRange = media::MediaTimeRange::zero();
    media::MediaTimeRange audioTimeRange = media::MediaTimeRange::zero();
    // Source seconds in which the sound may be played; none without audio, or when the
    // audio track covers no time.
    std::optional<YDVideoEditModel::ClosedRange<double>> audible;

    // The upright picture's size: the natural size through the preferred transform,
    // both sides positive (a quarter turn swaps them).
    QSizeF orientedSize() const;

    static runtime::Task<LoadedSource> load(std::shared_ptr<media::Asset> asset);
    // Loads every asset in the map's order, one at a time; the first failure ends the
    // call and no partial map is returned.
    static runtime::Task<std::map<QUuid, LoadedSource>> loadAll(std::map<QUuid, std::shared_ptr<media::Asset>> assets);

    // The sound search of `load`: from the first to the last non-empty stretch of the
    // audio track, starting where the first 10 ms chunk within a second of the start
    // is louder than -80 dBFS RMS.
    static runtime::Task<std::optional<YDVideoEditModel::ClosedRange<double>>>
    findAudible(media::AssetTrackPtr audioTrack, std::shared_ptr<media::Asset> asset);

    // The search itself over decoded mono audio from time 0, for the span from
    // `segmentStart` to `segmentEnd` seconds (the search limit is a second past the
    // start). Returns the start of the first loud chunk, none when there is none.
    static std::optional<double> firstSound(AudioChunks& decoder, double segmentStart, double segmentEnd);
};

using LoadedSources = std::map<QUuid, LoadedSource>;

} // namespace YDVideoEditorCore
