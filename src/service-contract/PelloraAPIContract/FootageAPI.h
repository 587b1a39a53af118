/*
 * Declares a stateless, abstract interface for footage calls, in which each convenience call packs
 * its parts into the operation's Input and ends in the pure virtual of the same name. An
 * implementer overrides just the Input forms. The parts follow the shape of each Input: headers
 * and body for most operations, query and headers for the two stored-file calls, and all three for
 * frames. Tasks are returned without being awaited, and nothing here enforces an order between
 * calls, such as starting a clip before completing it.
 */
#pragma once
// The footage family of the API interface (APIProtocol derives from it): one
// asynchronous requirement per footage operation, and a convenience call per operation
// that takes the parts of its input. The uploads that carry a token have no default
// headers (the token is required); the others default to the default accept list.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/FootageOperations.h"

#include <utility>

namespace PelloraAPIContract {

// Overriding startClip(Input) in a derived class hides startClip(body) and startClip(headers,
// body) on that derived type unless it adds a using-declaration. Calls made through a FootageAPI
// reference are not affected.
class FootageAPI {
public:
    // Lets an implementation be destroyed correctly through a FootageAPI pointer.
    virtual ~FootageAPI() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::UploadClipPart::Output> uploadClipPart(Operations::UploadClipPart::Input input) = 0;
    // The override owns its Input, body included, so a caller may let its own copy go out of scope
    // while the Task is still pending.
    virtual runtime::Task<Operations::UploadClipPoster::Output> uploadClipPoster(Operations::UploadClipPoster::Input input) = 0;
    virtual runtime::Task<Operations::UploadClipAudio::Output> uploadClipAudio(Operations::UploadClipAudio::Input input) = 0;
    virtual runtime::Task<Operations::GetClipFile::Output> getClipFile(Operations::GetClipFile::Input input) = 0;
    virtual runtime::Task<Operations::HeadClipFile::Output> headClipFile(Operations::HeadClipFile::Input input) = 0;
    virtual runtime::Task<Operations::UploadClipFrames::Output> uploadClipFrames(Operations::UploadClipFrames::Input input) = 0;
    virtual runtime::Task<Operations::StartClip::Output> startClip(Operations::StartClip::Input input) = 0;
    virtual runtime::Task<Operations::CompleteClip::Output> completeClip(Operations::CompleteClip::Input input) = 0;
    virtual runtime::Task<Operations::GetFootagePage::Output> getFootagePage(Operations::GetFootagePage::Input input) = 0;
    virtual runtime::Task<Operations::UpdateClip::Output> updateClip(Operations::UpdateClip::Input input) = 0;
    virtual runtime::Task<Operations::TagClip::Output> tagClip(Operations::TagClip::Input input) = 0;
    virtual runtime::Task<Operations::GetClipLinks::Output> getClipLinks(Operations::GetClipLinks::Input input) = 0;
    virtual runtime::Task<Operations::GetClipWords::Output> getClipWords(Operations::GetClipWords::Input input) = 0;
    virtual runtime::Task<Operations::DeleteClips::Output> deleteClips(Operations::DeleteClips::Input input) = 0;
    virtual runtime::Task<Operations::SearchFootage::Output> searchFootage(Operations::SearchFootage::Input input) = 0;

    // MARK: Convenience calls

    runtime::Task<Operations::UploadClipPart::Output> uploadClipPart(Operations::UploadClipPart::Input::Headers headers, Operations::UploadClipPart::Input::Body body)
    {
        // The braces fill Input by position, headers first and then body, matching the member
        // order in UploadClipPart::Input. Reordering those members means changing this line too.
        return uploadClipPart(Operations::UploadClipPart::Input{std::move(headers), std::move(body)});
    }
    // There is deliberately no body-only form to call: leaving out the headers, and with them the
    // token, is a compile error instead of a request with an empty token.
    runtime::Task<Operations::UploadClipPoster::Output> uploadClipPoster(Operations::UploadClipPoster::Input::Headers headers, Operations::UploadClipPoster::Input::Body body)
    {
        return uploadClipPoster(Operations::UploadClipPoster::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::UploadClipAudio::Output> uploadClipAudio(Operations::UploadClipAudio::Input::Headers headers, Operations::UploadClipAudio::Input::Body body)
    {
        return uploadClipAudio(Operations::UploadClipAudio::Input{std::move(headers), std::move(body)});
    }
    // Headers is the last parameter here, so a default argument is enough and no second overload
    // is needed. Name the Query type when calling: a bare {} fits both this overload and the Input
    // one, which makes the call ambiguous.
    runtime::Task<Operations::GetClipFile::Output> getClipFile(Operations::GetClipFile::Input::Query query, Operations::GetClipFile::Input::Headers headers = {})
    {
        // This Input has no body member; the query and headers are the whole request description.
        return getClipFile(Operations::GetClipFile::Input{std::move(query), std::move(headers)});
    }
    // Query is the same type as for getClipFile, so one query object can serve both calls. Pass it
    // as a named object the first time, not through std::move, if it is needed again.
    runtime::Task<Operations::HeadClipFile::Output> headClipFile(Operations::HeadClipFile::Input::Query query, Operations::HeadClipFile::Input::Headers headers = {})
    {
        return headClipFile(Operations::HeadClipFile::Input{std::move(query), std::move(headers)});
    }
    // The three parts stand in the order in which UploadClipFrames::Input declares them: query,
    // headers, body.
    runtime::Task<Operations::UploadClipFrames::Output> uploadClipFrames(Operations::UploadClipFrames::Input::Query query, Operations::UploadClipFrames::Input::Headers headers, Operations::UploadClipFrames::Input::Body body)
    {
        return uploadClipFrames(Operations::UploadClipFrames::Input{std::move(query), std::move(headers), std::move(body)});
    }
    // Headers sit between two required parts, where a default argument is not allowed, so the
    // short form is its own overload. Frames carry no token in their headers, which is why a
    // default makes sense here and not for the part, poster and audio uploads.
    runtime::Task<Operations::UploadClipFrames::Output> uploadClipFrames(Operations::UploadClipFrames::Input::Query query, Operations::UploadClipFrames::Input::Body body)
    {
        // Goes to the three-part overload above, not directly to the virtual. The order in which
        // the arguments are evaluated does not matter, since each std::move takes from a different
        // object.
        return uploadClipFrames(std::move(query), Operations::UploadClipFrames::Input::Headers{}, std::move(body));
    }
    runtime::Task<Operations::StartClip::Output> startClip(Operations::StartClip::Input::Headers headers, Operations::StartClip::Input::Body body)
    {
        return startClip(Operations::StartClip::Input{std::move(headers), std::move(body)});
    }
    // The default headers are built afresh for each call, so no accept list is shared between
    // requests.
    runtime::Task<Operations::StartClip::Output> startClip(Operations::StartClip::Input::Body body) { return startClip(Operations::StartClip::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::CompleteClip::Output> completeClip(Operations::CompleteClip::Input::Headers headers, Operations::CompleteClip::Input::Body body)
    {
        return completeClip(Operations::CompleteClip::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::CompleteClip::Output> completeClip(Operations::CompleteClip::Input::Body body) { return completeClip(Operations::CompleteClip::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetFootagePage::Output> getFootagePage(Operations::GetFootagePage::Input::Headers headers, Operations::GetFootagePage::Input::Body body)
    {
        return getFootagePage(Operations::GetFootagePage::Input{std::move(headers), std::move(body)});
    }
    // The interface remembers nothing between pages. Whatever selects the next page has to be in
    // the body that the caller passes for it.
    runtime::Task<Operations::GetFootagePage::Output> getFootagePage(Operations::GetFootagePage::Input::Body body) { return getFootagePage(Operations::GetFootagePage::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::UpdateClip::Output> updateClip(Operations::UpdateClip::Input::Headers headers, Operations::UpdateClip::Input::Body body)
    {
        return updateClip(Operations::UpdateClip::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::UpdateClip::Output> updateClip(Operations::UpdateClip::Input::Body body) { return updateClip(Operations::UpdateClip::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::TagClip::Output> tagClip(Operations::TagClip::Input::Headers headers, Operations::TagClip::Input::Body body)
    {
        return tagClip(Operations::TagClip::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::TagClip::Output> tagClip(Operations::TagClip::Input::Body body) { return tagClip(Operations::TagClip::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetClipLinks::Output> getClipLinks(Operations::GetClipLinks::Input::Headers headers, Operations::GetClipLinks::Input::Body body)
    {
        return getClipLinks(Operations::GetClipLinks::Input{std::move(headers), std::move(body)});
    }
    // To change the accept list for one request, use the overload with headers; this one replaces
    // nothing the caller can see.
    runtime::Task<Operations::GetClipLinks::Output> getClipLinks(Operations::GetClipLinks::Input::Body body) { return getClipLinks(Operations::GetClipLinks::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetClipWords::Output> getClipWords(Operations::GetClipWords::Input::Headers headers, Operations::GetClipWords::Input::Body body)
    {
        return getClipWords(Operations::GetClipWords::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetClipWords::Output> getClipWords(Operations::GetClipWords::Input::Body body) { return getClipWords(Operations::GetClipWords::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::DeleteClips::Output> deleteClips(Operations::DeleteClips::Input::Headers headers, Operations::DeleteClips::Input::Body body)
    {
        return deleteClips(Operations::DeleteClips::Input{std::move(headers), std::move(body)});
    }
    // The body is consumed by the call. A caller that needs the ids afterwards, for example to
    // update its own list, should pass a named object and keep it, since only the parameter is
    // moved from.
    runtime::Task<Operations::DeleteClips::Output> deleteClips(Operations::DeleteClips::Input::Body body) { return deleteClips(Operations::DeleteClips::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SearchFootage::Output> searchFootage(Operations::SearchFootage::Input::Headers headers, Operations::SearchFootage::Input::Body body)
    {
        return searchFootage(Operations::SearchFootage::Input{std::move(headers), std::move(body)});
    }
    // searchFootage(body) adds Headers{}, the two-part form builds the Input, and the override
    // receives it. Any logic common to all searches therefore belongs in the override, not in
    // these forwarding calls.
    runtime::Task<Operations::SearchFootage::Output> searchFootage(Operations::SearchFootage::Input::Body body) { return searchFootage(Operations::SearchFootage::Input::Headers{}, std::move(body)); }
};

} // namespace PelloraAPIContract
