/*
 * Sends a batch of sampled frames as one multipart request, in the order given, and reports a
 * refusal by throwing.
 */
#include "PelloraCore/footage/LiveFramesAPI.h"

#include "PelloraCore/answers/ServiceAnswers.h"

namespace PelloraCore {

namespace Operations = PelloraAPIContract::Operations;

runtime::Task<void> LiveFramesAPI::uploadFrames(std::vector<SampledFrame> frames, QString clipId)
{
    co_await runtime::resumeOnMain();
    using Input = Operations::UploadClipFrames::Input;
    Input::Body body;
    body.multipartForm.reserve(frames.size());
    // The batch belongs to this coroutine, so each JPEG can be moved into its part.
    for (auto& frame : frames)
        body.multipartForm.push_back(Input::Body::MultipartFormPayload::frame(frame.atMs, std::move(frame.jpeg)));
    const Input input{{std::move(clipId)}, {}, std::move(body)};
    const auto output = co_await serviceCall([&] { return client->uploadClipFrames(input); });
    okAnswer(output); // the taken times are not read
}

} // namespace PelloraCore
