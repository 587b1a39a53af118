#pragma once
// One tile of a clip grid as the screens that show clips describe it, and the badge it
// carries: a clip's length, or the progress of its upload.
//
//   ClipTileItem tile{.id = clip.id, .clip = clip, .badge = ClipBadge::of(clip), .meta = clip.name};
//
// Plain values; the badge texts are translated.

#include "DAVuvuvoziz/UploadQueueState.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <QString>

#include <optional>

namespace Pellora {

struct ClipBadge {
    enum class Kind { duration, progress, none };
    Kind kind = Kind::none;
    QString text;         // duration: the length; progress: the label
    double fraction = 0;  // progress only, 0...1

    static ClipBadge duration(QString text) { return {Kind::duration, std::move(text), 0}; }
    static ClipBadge progress(QString label, double fraction) { return {Kind::progress, std::move(label), fraction}; }
    static ClipBadge none() { return {}; }
    bool operator==(const ClipBadge&) const = default;

    // "Couldn’t upload", "Waiting", or "Uploading · n%" with the share sent.
    static ClipBadge of(const DAVuvuvoziz::UploadJob& job);
    // "Uploading" until the clip is ready; then its length, when it has one.
    static ClipBadge of(const PelloraAPIContract::Components::Schemas::Clip& clip);
};

struct ClipTileItem {
    QString id;
    std::optional<PelloraAPIContract::Components::Schemas::Clip> clip;
    ClipBadge badge;
    std::optional<QString> quote;
    QString meta;
    std::optional<QString> mark;
    std::optional<bool> isSelected;
    bool canRetry = false;
    bool isUploading = false;
    bool hasLocalPoster = false;

    bool operator==(const ClipTileItem&) const = default;
};

} // namespace Pellora
