#pragma once
// The value of one clip tile of a grid: a synced take, or a take that so far exists only
// in the upload queue (its id is the one the clip will carry). Screen models derive the
// list; ClipGridTiles draws it.
//
//   ClipTileItem item{.id = clip.id, .clip = clip, .badge = ClipBadge::forClip(clip), .meta = clip.name};
//
// A plain value.

#include "Pellora/ClipBadge.h"

#include <optional>

namespace Pellora {

struct ClipTileItem {
    QString id;
    std::optional<PelloraAPIContract::Components::Schemas::Clip> clip; // none while only the upload exists
    ClipBadge badge;
    std::optional<QString> quote; // the take's first spoken line
    QString meta;                 // the line under the quote
    std::optional<QString> mark;
    std::optional<bool> isSelected; // none outside select mode
    bool canRetry = false;          // a failed upload that may be tried again
    bool isUploading = false;       // still in the upload queue
    bool hasLocalPoster = false;    // the upload's poster is kept on this machine

    bool operator==(const ClipTileItem&) const = default;
};

} // namespace Pellora
