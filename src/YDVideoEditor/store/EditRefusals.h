#pragma once
// Why the editor screen refuses an edit, shared by the screen and the parts that propose
// edits to it (video layers, clip gestures, replacing a clip): a change to video layers
// refused for one of two reasons, and a clip locked while its background is removed.
//
//     if (const auto refusal = host->videoLayerRefusal(proposed, current))
//         throw VideoLayerRefusalError(*refusal);   // shown as videoLayerRefusalMessage(*refusal)

#include <QString>

#include <exception>

namespace YDVideoEditor {

// Why a change to video layers is refused.
enum class VideoLayerRefusal { videosAtOnce, lockedVideo };

// The user text of a refusal: "Up to 3 videos can show at once." or the locked one.
QString videoLayerRefusalMessage(VideoLayerRefusal refusal);

struct VideoLayerRefusalError : std::exception {
    VideoLayerRefusal refusal;
    explicit VideoLayerRefusalError(VideoLayerRefusal refusal) : refusal(refusal) {}
    const char* what() const noexcept override { return "Video layer change refused"; }
};

// A clip whose background removal is under way cannot be deleted or replaced.
struct ClipLockedError : std::exception {
    const char* what() const noexcept override { return "The clip is locked"; }
};

} // namespace YDVideoEditor
