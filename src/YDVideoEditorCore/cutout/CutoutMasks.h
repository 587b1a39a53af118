#pragma once
// Mask movies of background removal: the segment that names one finished movie, and the
// movies opened and grouped by source for the composition's mask tracks.

#include "edit-model/YDVideoEditModel/values/RawEnum.h"
#include "platform/media/Asset.h"
#include "platform/runtime/Task.h"

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include <QString>
#include <QUrl>
#include <QUuid>

namespace YDVideoEditorCore {

enum class CutoutMethod { person, combined };

} // namespace YDVideoEditorCore

template <>
struct YDVideoEditModel::RawValues<YDVideoEditorCore::CutoutMethod> {
    static constexpr std::array<std::string_view, 2> values{"person", "combined"};
};

namespace YDVideoEditorCore {

// One mask movie: mask-file second t is source second `start` + t; the mask no longer
// applies after source second `end`. The fingerprint names the source file's version,
// so a new file version never reuses old masks.
struct CutoutSegment {
    QUuid source;
    QString fingerprint;
    CutoutMethod method = CutoutMethod::person;
    double start = 0;
    double end = 0;
    QUrl url;

    bool operator==(const CutoutSegment&) const = default;
};

struct CutoutSegmentHash {
    std::size_t operator()(const CutoutSegment& segment) const;
};

using CutoutSegmentSet = std::unordered_set<CutoutSegment, CutoutSegmentHash>;

struct CutoutMasks {
    struct Loaded {
        CutoutSegment segment;
        std::shared_ptr<media::Asset> asset;
        media::AssetTrackPtr track; // the movie's first video track
        media::MediaTimeRange fileRange;

        // The source seconds the mask covers: never past the segment's end nor past the
        // end of its file.
        double coveredFrom() const;
        double coveredTo() const;
    };

    // Per source, sorted by segment start.
    std::map<QUuid, std::vector<Loaded>> loaded;

    static CutoutMasks empty() { return {}; }

    // Opens the movies one after another. A movie that cannot be opened, has no video or
    // an empty one is left out; only cancellation throws.
    static runtime::Task<CutoutMasks> load(std::vector<CutoutSegment> segments);

    CutoutSegmentSet segments() const;

    // Whether the masks of `source` cover from ... to without a gap, within 0.02 s.
    bool covers(const QUuid& source, double from, double to) const;
};

} // namespace YDVideoEditorCore
