#pragma once
// A page that shows one video: the auto-edit router and link opening find an open page
// of a video in a navigation stack by it.
//
//   if (auto* page = dynamic_cast<VideoPageShowing*>(controller)) page->projectId();
//
// Main thread only.

#include <QString>

#include <optional>

namespace Pellora {

class VideoPageShowing {
public:
    virtual ~VideoPageShowing() = default;
    // The video's id; none for a page of all videos.
    virtual std::optional<QString> projectId() const = 0;
};

} // namespace Pellora
