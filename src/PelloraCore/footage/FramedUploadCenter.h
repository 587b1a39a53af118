#pragma once
// The upload center the application holds: the engine does the work; intake also keeps
// each clip's file as its original and queues it for frame sampling after its upload,
// and cancelling forgets both. Registered with the owner check in place of the engine
// (the frame uploads register on their own).
//
//   auto center = std::make_shared<FramedUploadCenter>(engine, frameUploads, keptOriginals);
//   const QString id = center->enqueueFile(take, "Beach", std::nullopt);  // kept, framed
//   center->cancel(id);                                                   // all three forget it
//
// Main thread only. Each operation calls the engine first, so its record exists (and is
// published) before the frame uploads look at the engine's state. Failures of the engine
// and of keeping an original reach the caller; the frame uploads never fail.

#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraCore/footage/FrameUploads.h"
#include "PelloraCore/values/KeptOriginalsProtocol.h"

#include <memory>

namespace PelloraCore {

class FramedUploadCenter final : public DAVuvuvoziz::UploadCenterProtocol {
public:
    FramedUploadCenter(std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> engine,
                       std::shared_ptr<FrameUploadsProtocol> frames, std::shared_ptr<KeptOriginalsProtocol> kept);

    DAVuvuvoziz::UploadQueueState state() const override;
    runtime::Publisher<DAVuvuvoziz::UploadQueueState> statePublisher() const override;
    void start() override;
    // Each video is copied through a wrapper that keeps the copy and hands it to the
    // frame uploads under the id the engine gave it.
    std::vector<QString> enqueue(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> videos,
                                 std::optional<QString> groupId, std::vector<QString> tagIds) override;
    // When the file cannot be kept, the new upload is cancelled and that failure thrown.
    QString enqueueFile(const QUrl& file, const QString& name, std::optional<QString> groupId) override;
    // The frame uploads get a bookmark to the file; nothing is kept.
    QString enqueueOriginal(const QUrl& file, const DAVuvuvoziz::OriginalFacts& facts, const QString& name,
                            std::optional<QString> groupId) override;
    void retry(const QString& clipId) override;
    bool canRetry(const QString& clipId) const override;
    void cancel(const QString& clipId) override;
    void cancelClips(const std::vector<QString>& clipIds) override;
    void clearFinished() override; // frames and kept originals of finished clips stay
    std::optional<QString> statusText(const QString& clipId) const override;
    void becameActive() override;
    void enteredBackground() override;

    void pause() override;
    void resume() override;
    void wipe() override;

    const std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> engine;
    const std::shared_ptr<FrameUploadsProtocol> frames;
    const std::shared_ptr<KeptOriginalsProtocol> kept;
};

} // namespace PelloraCore
