#pragma once
// The value of one clip tile of a grid: a synced take, or a take that so far exists only
// in the upload queue (its id is the one the clip will carry). Screen models derive the
// list; ClipGridTiles draws it.
//
//   ClipTileItem item{.id = clip.id, .clip = clip, .badge = ClipBadge::forClip(clip), .meta = clip.name};
//
// A plain value.

#include "Pellora/clip-grid/ClipBadge.h"

#include <memory>
#include <optional>

namespace Pellora {

// The clip record a tile shows, read-only and shared: a grid's tiles are made again on
// every upload step, and copying each record then cost a third of the step. Reads as an
// optional; equal when both are none or the records are equal.
class TileClip {
public:
    using Clip = PelloraAPIContract::Components::Schemas::Clip;

    TileClip() = default;
    TileClip(std::nullopt_t) {}
    TileClip(Clip clip) : clip_(std::make_shared<const Clip>(std::move(clip))) {}
    // A record that lives in `owner` (a shared table of clip pages), kept alive with it.
    template <typename Owner>
    TileClip(const std::shared_ptr<Owner>& owner, const Clip& inOwner) : clip_(owner, &inOwner)
    {
    }

    bool has_value() const { return bool(clip_); }
    explicit operator bool() const { return has_value(); }
    const Clip& operator*() const { return *clip_; }
    const Clip* operator->() const { return clip_.get(); }

    bool operator==(const TileClip& other) const
    {
        return clip_ == other.clip_ || (clip_ && other.clip_ && *clip_ == *other.clip_);
    }

private:
    std::shared_ptr<const Clip> clip_;
};

struct ClipTileItem {
    QString id;
    TileClip clip; // none while only the upload exists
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
