#pragma once
// Stretches of movie files copied one after another into one QuickTime movie without
// re-encoding: the packets of each file's first video track and first audio track,
// retimed to follow each other. Copying can only begin at a key frame, so the first
// stretch starts at the key frame at or before its start and the answer says how much
// was kept before it; a later stretch must start at its file's beginning. The files'
// streams must carry the same codec parameters (`sameCodecParameters`), else their
// packets cannot follow one another and the stretches must be encoded again.
//
//   if (mediaexport::sameCodecParameters(paths)) {
//       auto copied = mediaexport::copyWithoutEncoding(stretches, destination, transform, &stop);
//       copied.leadIn;    // seconds kept before the first stretch's start
//   }
//
// Blocking; any thread. The files are outside data, opened through the media layer's
// readers (regular files, single-file containers only). Throws ExportError (unreadable
// files are `cannotRead`, the destination `cannotWrite`), media::MediaError, or
// runtime::CancellationError once `stop` is set; a partial destination stays for the
// caller to remove.

#include "platform/media/AffineTransform.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <atomic>
#include <vector>

namespace mediaexport {

struct PassthroughStretch {
    QString path;
    // In the file's own time.
    media::MediaTimeRange range;
};

struct PassthroughCopy {
    // How long before the first stretch's start the copy begins, seconds.
    double leadIn = 0;
    // The written movie's length, seconds.
    double duration = 0;
};

// Whether the files' first video streams (and first audio streams, when every file has
// one) share codec, size, format and codec configuration.
bool sameCodecParameters(const std::vector<QString>& paths);

// Writes the stretches to `destination` (replaced) with `transform` as the video's
// display matrix. `stop` interrupts the copy.
PassthroughCopy copyWithoutEncoding(const std::vector<PassthroughStretch>& stretches, const QString& destination,
                                    const media::AffineTransform& transform, const std::atomic<bool>* stop = nullptr);

} // namespace mediaexport
