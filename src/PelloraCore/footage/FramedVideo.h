#pragma once
// A picked video as the upload center copies it into its queue: the caller's video
// copies itself, then the copy is kept as the clip's original and handed to the frame
// uploads. The clip's id is given once the center's intake has returned; a copy asked
// for before then fails with NoClip.
//
//   auto framed = std::make_shared<FramedVideo>(picked, frames, kept);
//   const auto ids = engine.enqueue({framed}, ...);
//   framed->clipId = ids.front();
//
// Main thread only.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "PelloraCore/footage/FrameUploads.h"
#include "PelloraCore/values/KeptOriginalsProtocol.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace PelloraCore {

class FramedVideo final : public DAVuvuvoziz::PickedVideo {
public:
    struct NoClip : std::runtime_error {
        NoClip() : std::runtime_error("the video has no clip id yet") {}
    };

    FramedVideo(std::shared_ptr<DAVuvuvoziz::PickedVideo> video, std::shared_ptr<FrameUploadsProtocol> frames,
                std::shared_ptr<KeptOriginalsProtocol> kept)
        : video(std::move(video)), frames(std::move(frames)), kept(std::move(kept))
    {
    }

    QString name() const override { return video->name(); }
    std::optional<QString> assetIdentifier() const override { return video->assetIdentifier(); }
    // The wrapped video's copy; its failure, NoClip, or the keeping's failure is thrown
    // (the frame uploads are then not told).
    runtime::Task<QUrl> copyFile(QUrl toBase) override;

    const std::shared_ptr<DAVuvuvoziz::PickedVideo> video;
    const std::shared_ptr<FrameUploadsProtocol> frames;
    const std::shared_ptr<KeptOriginalsProtocol> kept;
    std::optional<QString> clipId;
};

} // namespace PelloraCore
