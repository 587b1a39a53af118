#pragma once
// FramesAPIProtocol over the service's API client: one batch of a clip's frames as one
// multipart PUT, a part per frame named by its time in milliseconds. Every refusal and
// undocumented answer becomes APIFailure::server with its status, code and reset time;
// Retry-After is not read. Keeps no state; copies share the client.
//
//   co_await LiveFramesAPI(client).uploadFrames(batch, clipId);

#include "PelloraCore/footage/FrameUploads.h"
#include "service-contract/PelloraAPIContract/FootageAPI.h"

#include <memory>

namespace PelloraCore {

class LiveFramesAPI final : public FramesAPIProtocol {
public:
    explicit LiveFramesAPI(std::shared_ptr<PelloraAPIContract::FootageAPI> client) : client(std::move(client)) {}

    runtime::Task<void> uploadFrames(std::vector<SampledFrame> frames, QString clipId) override;

    const std::shared_ptr<PelloraAPIContract::FootageAPI> client;
};

} // namespace PelloraCore
