/*
 * Implements the reference video operations as forwarders over the shared generic client. The
 * start, upload and complete calls are independent of one another in this code: each moves its own
 * input into `call`, and no identifier or progress is carried from one to the next. The caller
 * supplies that link and decides the order.
 */
#include "service-contract/PelloraAPIContract/client/Client.h"

// The reference video calls of the client.

namespace PelloraAPIContract {

runtime::Task<Operations::StartReference::Output> Client::startReference(Operations::StartReference::Input input)
{
    return call<Operations::StartReference>(client, std::move(input));
}

runtime::Task<Operations::UploadReferenceAudio::Output> Client::uploadReferenceAudio(Operations::UploadReferenceAudio::Input input)
{
    return call<Operations::UploadReferenceAudio>(client, std::move(input));
}

runtime::Task<Operations::UploadReferenceStrip::Output> Client::uploadReferenceStrip(Operations::UploadReferenceStrip::Input input)
{
    return call<Operations::UploadReferenceStrip>(client, std::move(input));
}

runtime::Task<Operations::UploadReferencePoster::Output> Client::uploadReferencePoster(Operations::UploadReferencePoster::Input input)
{
    return call<Operations::UploadReferencePoster>(client, std::move(input));
}

// The frames are passed on exactly as the input holds them, with no count or size check at this
// level.
runtime::Task<Operations::UploadReferenceFrames::Output> Client::uploadReferenceFrames(Operations::UploadReferenceFrames::Input input)
{
    return call<Operations::UploadReferenceFrames>(client, std::move(input));
}

// Completion is never triggered by the last upload; it happens only when a caller makes this call.
runtime::Task<Operations::CompleteReference::Output> Client::completeReference(Operations::CompleteReference::Input input)
{
    return call<Operations::CompleteReference>(client, std::move(input));
}

runtime::Task<Operations::ListReferences::Output> Client::listReferences(Operations::ListReferences::Input input)
{
    return call<Operations::ListReferences>(client, std::move(input));
}

runtime::Task<Operations::GetReference::Output> Client::getReference(Operations::GetReference::Input input)
{
    return call<Operations::GetReference>(client, std::move(input));
}

runtime::Task<Operations::RenameReference::Output> Client::renameReference(Operations::RenameReference::Input input)
{
    return call<Operations::RenameReference>(client, std::move(input));
}

// Uploads still running for a reference are not cancelled by this call; their tasks belong to
// whoever started them.
runtime::Task<Operations::DeleteReferences::Output> Client::deleteReferences(Operations::DeleteReferences::Input input)
{
    return call<Operations::DeleteReferences>(client, std::move(input));
}

} // namespace PelloraAPIContract
