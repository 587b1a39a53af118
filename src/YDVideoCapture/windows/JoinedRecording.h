#pragma once
// The takes of a recording joined back to back into one composition (one video track,
// at most one audio track), with each take's place and look; and the video composition
// that makes takes of another orientation or size play and export together (each scaled
// to fill the first one's upright frame and centred).
//
//   JoinedRecording joined = co_await JoinedRecording::join(files);   // throws
//   const auto lengths = joined.partLengths();
//   auto drawing = joined.videoComposition(wholeRange);   // null: plays as it is
//
// Values; `join` reads the files on the thread pool. `videoComposition` changes the
// recording's `videoTransform`: one task at a time per recording. Throws
// ClipWindowError::unreadable (no files, a file without video, an empty video track)
// and the media layer's errors unchanged.

#include "YDVideoCapture/windows/RecordedWindow.h"
#include "platform/media/AffineTransform.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"
#include "platform/media/VideoComposition.h"
#include "platform/runtime/Task.h"

#include <QSizeF>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <vector>

namespace YDVideoCapture {

struct JoinedRecording {
    struct Part {
        // Where the take lies in the composition: start, and its video's duration.
        media::MediaTimeRange range;
        // The take's video track transform and natural size (before the transform).
        media::AffineTransform transform;
        QSizeF size;
        // The sample entry's four-character code ('avc1', 'hvc1'); 0 without one.
        std::uint32_t codec = 0;
        float frameRate = 0;
        // The take's file and where its video starts in it.
        QUrl file;
        media::MediaTime videoStart = media::MediaTime::zero();
        bool operator==(const Part&) const = default;
    };

    std::shared_ptr<media::Composition> composition;
    std::vector<Part> parts;
    // The transform the composition's video plays with when no video composition draws
    // it: the first part's, or what `videoComposition` chose last.
    media::AffineTransform videoTransform;

    static runtime::Task<JoinedRecording> join(std::vector<QUrl> files);

    // Each part's duration, seconds, in order; their sum is the recording's length.
    std::vector<double> partLengths() const;
    // Where each part after the first begins, seconds.
    std::vector<double> joinTimes() const;
    // The parts that lie in `range`, each cut to it, in order.
    std::vector<Part> partsIn(const media::MediaTimeRange& range) const;
    // Null when the parts in `range` share transform, size and codec (then
    // `videoTransform` becomes theirs); else a composition over the whole recording
    // drawing each part filled into the first kept part's upright frame.
    std::shared_ptr<media::VideoComposition> videoComposition(const media::MediaTimeRange& range);
};

} // namespace YDVideoCapture
