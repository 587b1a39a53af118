/*
 * Sends the words of one edit in a single request and returns the answer's marks, or throws the
 * failure built from any other answer.
 */
#include "PelloraCore/edits/LiveCaptionsAPI.h"

#include "PelloraCore/answers/ServiceAnswers.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

LiveCaptionsAPI::LiveCaptionsAPI(std::shared_ptr<PelloraAPIContract::EditsAPI> client)
    : client_(std::move(client))
{
}

runtime::Task<std::vector<Schemas::EmphasisMark>> LiveCaptionsAPI::getCaptionEmphasis(
    QString editId, std::vector<Schemas::EmphasisWord> words)
{
    co_await runtime::resumeOnMain();
    Schemas::EmphasisRequest request;
    request.editId = std::move(editId);
    request.words = std::move(words);
    // Capturing by reference works because this coroutine's frame, and `request` in it, lives
    // until the awaited call ends.
    const auto output = co_await serviceCall([&] { return client_->getCaptionEmphasis({request}); });
    if (const auto* ok = std::get_if<typename std::remove_cvref_t<decltype(output)>::Ok>(&output.value()))
        co_return ok->body.json().marks;
    // Built before the 403 test because the test needs its kind and status; other failures are
    // thrown as they come.
    auto failure = answerFailure(output);
    // The refusal body of this operation has no reset time.
    if (failure.kind() == APIFailure::Kind::server && failure.status() == 403)
        throw APIFailure::server(403, failure.code());
    throw failure;
}

} // namespace PelloraCore
