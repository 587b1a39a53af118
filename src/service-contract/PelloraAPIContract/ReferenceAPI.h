/*
 * Gives callers one interface for the reference video operations and leaves the sending to a
 * derived class. The convenience calls only assemble an Input from its parts and hand it to the
 * pure virtual method of the same name, so there is a single place per operation for an
 * implementation to fill in. No state is kept between calls; whatever links them, such as the
 * upload token, travels in the inputs that the caller builds.
 */
#pragma once
// The reference video family of the API interface (APIProtocol derives from it): one
// asynchronous requirement per reference operation, and a convenience call per
// operation that takes the parts of its input. The uploads have no default headers (the
// upload token is required); the others default to the default accept list.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/ReferenceOperations.h"

#include <utility>

namespace PelloraAPIContract {

// APIProtocol inherits this class beside other families, so method names should stay distinct
// between them: in C++ the same name found in two base classes makes an unqualified call
// ambiguous, even if the parameters differ. An override also hides the convenience overloads of
// its name in the derived class, so call those through a ReferenceAPI reference or bring them in
// with a using-declaration.
class ReferenceAPI {
public:
    // Needed so that deleting an implementation through a ReferenceAPI pointer runs the derived
    // destructor.
    virtual ~ReferenceAPI() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::StartReference::Output> startReference(Operations::StartReference::Input input) = 0;
    // Each of the four uploads has its own operation type, so their inputs and outputs are
    // separate parameters and results even where the calls look alike.
    virtual runtime::Task<Operations::UploadReferenceAudio::Output> uploadReferenceAudio(Operations::UploadReferenceAudio::Input input) = 0;
    virtual runtime::Task<Operations::UploadReferenceStrip::Output> uploadReferenceStrip(Operations::UploadReferenceStrip::Input input) = 0;
    virtual runtime::Task<Operations::UploadReferencePoster::Output> uploadReferencePoster(Operations::UploadReferencePoster::Input input) = 0;
    virtual runtime::Task<Operations::UploadReferenceFrames::Output> uploadReferenceFrames(Operations::UploadReferenceFrames::Input input) = 0;
    virtual runtime::Task<Operations::CompleteReference::Output> completeReference(Operations::CompleteReference::Input input) = 0;
    virtual runtime::Task<Operations::ListReferences::Output> listReferences(Operations::ListReferences::Input input) = 0;
    virtual runtime::Task<Operations::GetReference::Output> getReference(Operations::GetReference::Input input) = 0;
    virtual runtime::Task<Operations::RenameReference::Output> renameReference(Operations::RenameReference::Input input) = 0;
    // Being pure virtual, this and the methods above must all be overridden before an
    // implementation can be created, test doubles included.
    virtual runtime::Task<Operations::DeleteReferences::Output> deleteReferences(Operations::DeleteReferences::Input input) = 0;

    // MARK: Convenience calls

    runtime::Task<Operations::StartReference::Output> startReference(Operations::StartReference::Input::Headers headers, Operations::StartReference::Input::Body body)
    {
        // The explicit Input type makes overload resolution pick the virtual method; headers come
        // first and body second, in the order Input takes them. Both are moved, as this call owns
        // its copies.
        return startReference(Operations::StartReference::Input{std::move(headers), std::move(body)});
    }
    // Goes through two steps: default headers are added here, then the overload above builds the
    // Input.
    runtime::Task<Operations::StartReference::Output> startReference(Operations::StartReference::Input::Body body) { return startReference(Operations::StartReference::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::UploadReferenceAudio::Output> uploadReferenceAudio(Operations::UploadReferenceAudio::Input::Headers headers, Operations::UploadReferenceAudio::Input::Body body)
    {
        // There is no body-only form of this call or of the other three uploads, so a caller
        // cannot leave out the headers that hold the token.
        return uploadReferenceAudio(Operations::UploadReferenceAudio::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::UploadReferenceStrip::Output> uploadReferenceStrip(Operations::UploadReferenceStrip::Input::Headers headers, Operations::UploadReferenceStrip::Input::Body body)
    {
        return uploadReferenceStrip(Operations::UploadReferenceStrip::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::UploadReferencePoster::Output> uploadReferencePoster(Operations::UploadReferencePoster::Input::Headers headers, Operations::UploadReferencePoster::Input::Body body)
    {
        return uploadReferencePoster(Operations::UploadReferencePoster::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::UploadReferenceFrames::Output> uploadReferenceFrames(Operations::UploadReferenceFrames::Input::Headers headers, Operations::UploadReferenceFrames::Input::Body body)
    {
        return uploadReferenceFrames(Operations::UploadReferenceFrames::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::CompleteReference::Output> completeReference(Operations::CompleteReference::Input::Headers headers, Operations::CompleteReference::Input::Body body)
    {
        // This is a plain function that returns the implementation's task as it is, so the result,
        // and any failure that task reports, reaches the caller unchanged.
        return completeReference(Operations::CompleteReference::Input{std::move(headers), std::move(body)});
    }
    // Unlike the uploads, this call can do without explicit headers, since the default ones are
    // enough for it.
    runtime::Task<Operations::CompleteReference::Output> completeReference(Operations::CompleteReference::Input::Body body) { return completeReference(Operations::CompleteReference::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ListReferences::Output> listReferences(Operations::ListReferences::Input::Headers headers, Operations::ListReferences::Input::Body body)
    {
        return listReferences(Operations::ListReferences::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListReferences::Output> listReferences(Operations::ListReferences::Input::Body body) { return listReferences(Operations::ListReferences::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetReference::Output> getReference(Operations::GetReference::Input::Headers headers, Operations::GetReference::Input::Body body)
    {
        return getReference(Operations::GetReference::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetReference::Output> getReference(Operations::GetReference::Input::Body body) { return getReference(Operations::GetReference::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::RenameReference::Output> renameReference(Operations::RenameReference::Input::Headers headers, Operations::RenameReference::Input::Body body)
    {
        return renameReference(Operations::RenameReference::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::RenameReference::Output> renameReference(Operations::RenameReference::Input::Body body) { return renameReference(Operations::RenameReference::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::DeleteReferences::Output> deleteReferences(Operations::DeleteReferences::Input::Headers headers, Operations::DeleteReferences::Input::Body body)
    {
        return deleteReferences(Operations::DeleteReferences::Input{std::move(headers), std::move(body)});
    }
    // To send other headers, such as a different accept list, use the overload above; this one
    // always starts from Headers{}.
    runtime::Task<Operations::DeleteReferences::Output> deleteReferences(Operations::DeleteReferences::Input::Body body) { return deleteReferences(Operations::DeleteReferences::Input::Headers{}, std::move(body)); }
};

} // namespace PelloraAPIContract
