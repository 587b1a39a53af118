#pragma once
// The camera roll of a computer that has none: access is denied and every list is empty,
// so the camera-roll screens show their denied state.
//
//   services.cameraRoll = std::make_shared<NoCameraRoll>();
//
// Main thread, like the camera-roll model that reads it.

#include "Pellora/autoedit/CameraRollViewModel.h"

namespace Pellora {

// This computer has no camera roll: access is denied and every list is empty.
class NoCameraRoll final : public CameraRollLibrary {
public:
    RollAccess access() const override { return access_; }
    runtime::Task<RollAccess> requestAccess() override;
    std::vector<RollVideo> videos(const std::optional<QString>&) override { return {}; }
    std::vector<RollAlbum> albums() override { return {}; }
    runtime::Task<std::optional<QImage>> thumbnail(QString, int, int) override;
    std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> pickedVideos(const std::vector<QString>&) override { return {}; }

private:
    RollAccess access_ = RollAccess::denied;
};

} // namespace Pellora
