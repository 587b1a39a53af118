/*
 * Carries a reference from its start through its uploads to completion, and lists, reads and
 * deletes references. startReference returns a token and the four uploads each send one, while
 * completing, reading and deleting go by id. Every method first moves to the main thread, then
 * builds its request and awaits serviceCall. The answer helpers turn the outcome into the return
 * value or a failure.
 */
#include "PelloraCore/account/LiveReferencesAPI.h"

#include "PelloraCore/answers/ServiceAnswers.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;

LiveReferencesAPI::LiveReferencesAPI(std::shared_ptr<PelloraAPIContract::ReferenceAPI> api)
    : api_(std::move(api))
{
}

runtime::Task<QString> LiveReferencesAPI::startReference(QString id, QString name, double durationSeconds,
                                                         std::int64_t frameCount)
{
    // The hop comes before the first use of api_, so the call starts on the main thread whichever
    // thread awaited this. The parameters are taken by value, so they live in the coroutine across
    // each suspension.
    co_await runtime::resumeOnMain();
    const Schemas::StartReference request{{}, std::move(id), std::move(name), durationSeconds, frameCount};
    // Capturing by reference holds because the request is a local of this suspended coroutine. The
    // lambda also reaches api_ through this object, which must therefore outlive the call.
    const auto output = co_await serviceCall([&] { return api_->startReference({request}); });
    co_return okAnswerBare403(output).token;
}

runtime::Task<void> LiveReferencesAPI::uploadAudio(QByteArray bytes, QString token)
{
    co_await runtime::resumeOnMain();
    using Input = Operations::UploadReferenceAudio::Input;
    // The token and the bytes are moved into a named local that lasts until the answer is in, so
    // the audio is not copied on the way into the input.
    const Input input{{std::move(token)}, Input::Body(std::move(bytes))};
    noContentAnswer(co_await serviceCall([&] { return api_->uploadReferenceAudio(input); }));
}

runtime::Task<void> LiveReferencesAPI::uploadStrip(QByteArray bytes, QString token)
{
    co_await runtime::resumeOnMain();
    using Input = Operations::UploadReferenceStrip::Input;
    const Input input{{std::move(token)}, Input::Body(std::move(bytes))};
    noContentAnswer(co_await serviceCall([&] { return api_->uploadReferenceStrip(input); }));
}

runtime::Task<void> LiveReferencesAPI::uploadPoster(QByteArray bytes, QString token)
{
    co_await runtime::resumeOnMain();
    using Input = Operations::UploadReferencePoster::Input;
    const Input input{{std::move(token)}, Input::Body(std::move(bytes))};
    noContentAnswer(co_await serviceCall([&] { return api_->uploadReferencePoster(input); }));
}

runtime::Task<void> LiveReferencesAPI::uploadFrames(std::vector<ReferenceFrame> frames, QString token)
{
    co_await runtime::resumeOnMain();
    using Input = Operations::UploadReferenceFrames::Input;
    Input::Body body;
    body.multipartForm.reserve(frames.size());
    // Parts keep the order of `frames`, and two frames with the same milliseconds stay two parts
    // under one name. Each JPEG is moved out, so `frames` must not be used afterwards.
    for (auto& frame : frames) // named and filed by its milliseconds ("500", "500.jpg")
        body.multipartForm.push_back(Input::Body::MultipartFormPayload::frame(frame.milliseconds, std::move(frame.jpeg)));
    // The finished form is moved as a whole, which keeps the pictures from being copied once more.
    const Input input{{std::move(token)}, std::move(body)};
    noContentAnswer(co_await serviceCall([&] { return api_->uploadReferenceFrames(input); }));
}

runtime::Task<ReferencesAPIProtocol::Reference> LiveReferencesAPI::completeReference(QString id)
{
    co_await runtime::resumeOnMain();
    const auto output = co_await serviceCall([&] { return api_->completeReference({Schemas::ReferenceId{{}, id}}); });
    co_return okAnswer(output);
}

runtime::Task<ReferencesAPIProtocol::ReferencePage> LiveReferencesAPI::listReferences(std::optional<PageCursor> cursor)
{
    co_await runtime::resumeOnMain();
    Schemas::ReferencePageRequest request;
    // Without a cursor the field keeps its default; with one, the caller's position is moved in
    // and cannot be read again here.
    if (cursor) // exactly {"createdAt": ..., "id": ...}: nothing beside the two
        request.cursor = Schemas::ReferencePageRequest::CursorPayload::after(std::move(*cursor));
    const auto output = co_await serviceCall([&] { return api_->listReferences({request}); });
    co_return okAnswer(output);
}

runtime::Task<ReferencesAPIProtocol::Reference> LiveReferencesAPI::getReference(QString id)
{
    co_await runtime::resumeOnMain();
    const auto output = co_await serviceCall([&] { return api_->getReference({Schemas::ReferenceId{{}, id}}); });
    co_return okAnswer(output);
}

runtime::Task<std::vector<QString>> LiveReferencesAPI::deleteReferences(std::vector<QString> ids)
{
    co_await runtime::resumeOnMain();
    const auto output = co_await serviceCall([&] { return api_->deleteReferences({Schemas::ReferenceIds{{}, ids}}); });
    // Returns the ids the service reports as deleted, not the ids asked for; a caller that needs
    // all of them gone has to compare the two lists.
    co_return okAnswer(output).deleted;
}

} // namespace PelloraCore
