#pragma once
// The badge in a clip tile's corner: the take's length, an upload label over a progress
// bar, or nothing. `forJob` reads an upload of the queue, `forClip` a synced clip.
//
//   tile.badge = job ? ClipBadge::forJob(*job) : ClipBadge::forClip(clip);
//
// Plain values; the labels are translated, so build them on the main thread.

#include "DAVuvuvoziz/stores/UploadQueueState.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <QString>

namespace Pellora {

struct ClipBadge {
    enum class Kind { duration, progress, none };

    Kind kind = Kind::none;
    QString text;        // duration: the length; progress: the label
    double fraction = 0; // progress: 0...1

    static ClipBadge duration(QString text) { return {Kind::duration, std::move(text), 0}; }
    static ClipBadge progress(QString label, double fraction) { return {Kind::progress, std::move(label), fraction}; }
    static ClipBadge none() { return {}; }

    // "Couldn’t upload" and "Waiting" over an empty bar; otherwise "Uploading · n%", the
    // percent never above 99 (a finishing or done upload shows 99 over a full bar).
    static ClipBadge forJob(const DAVuvuvoziz::UploadJob& job);
    // "Uploading" over an empty bar until the service has the whole take; then its length,
    // or nothing when it has none.
    static ClipBadge forClip(const PelloraAPIContract::Components::Schemas::Clip& clip);

    bool operator==(const ClipBadge&) const = default;
};

} // namespace Pellora
