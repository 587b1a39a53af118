#pragma once
// The reference video operations: the upload session (start, audio, strip, poster,
// frames, completion) and the library (list, get, rename, delete). Each states its id,
// method, path, input and output; the client carries it (OperationShape.h,
// UploadShape.h).
//
// The four uploads carry the session's upload token as their only credential (sent
// without the bearer token; OperationGroups::unauthenticated). The token comes from the
// service: it is percent-escaped into "X-Upload-Token", and one holding a control
// character is refused before anything is sent.

#include "service-contract/PelloraAPIContract/FootageOperations.h"
#include "service-contract/PelloraAPIContract/ReferenceSchemas.h"
#include "service-contract/PelloraAPIContract/UploadShape.h"

#include <string_view>
#include <utility>

namespace PelloraAPIContract::Operations {

namespace Schemas = Components::Schemas;

// MARK: Upload session

struct StartReference : PostJSONOperation<"startReference", "/v1/references/start", Schemas::StartReference,
                                          Schemas::APIError, Ok<Schemas::ReferenceStart>, Conflict<Schemas::APIError>,
                                          TooManyRequests<Schemas::APIError>> {};

// The answers of the four uploads: 204 on success, any body ignored.
using ReferenceUploadOutput = OperationOutput<Schemas::APIError, NoContent, Forbidden<Schemas::APIError>>;

struct UploadReferenceAudio {
    static constexpr std::string_view id = "uploadReferenceAudio";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/references/audio";
    using AcceptableContentType = JSONContentType;
    using Input = UploadTokenInput<UploadClipAudio::Input::Body>;
    using Output = ReferenceUploadOutput;
};

struct UploadReferenceStrip {
    static constexpr std::string_view id = "uploadReferenceStrip";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/references/strip";
    using AcceptableContentType = JSONContentType;
    struct StripBody : RawRequestBody<"application/octet-stream"> {
        explicit StripBody(apiclient::HTTPBody bytes = {}) : RawRequestBody{std::move(bytes)} {}
        const apiclient::HTTPBody& binary() const { return value; }
    };
    using Input = UploadTokenInput<StripBody>;
    using Output = ReferenceUploadOutput;
};

struct UploadReferencePoster {
    static constexpr std::string_view id = "uploadReferencePoster";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/references/poster";
    using AcceptableContentType = JSONContentType;
    using Input = UploadTokenInput<UploadClipPoster::Input::Body>;
    using Output = ReferenceUploadOutput;
};

struct UploadReferenceFrames {
    static constexpr std::string_view id = "uploadReferenceFrames";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/references/frames";
    using AcceptableContentType = JSONContentType;
    // Freely named parts, none required, each "Content-Type" "text/plain" with its
    // length when known: the same form as a take's frames. The application names a
    // frame by its index and gives it the file name index + ".jpg"
    // (MultipartFormPayload::frame(index, jpeg)), at most 40 to a request.
    using Input = UploadTokenInput<UploadClipFrames::Input::Body>;
    using Output = ReferenceUploadOutput;
};

struct CompleteReference
    : PostJSONOperation<"completeReference", "/v1/references/complete", Schemas::ReferenceId, Schemas::APIError,
                        Ok<Schemas::Reference>, Forbidden<Schemas::APIError>, Conflict<Schemas::APIError>> {};

// MARK: Library

struct ListReferences : PostJSONOperation<"listReferences", "/v1/references/list", Schemas::ReferencePageRequest,
                                          Schemas::APIError, Ok<Schemas::ReferencePage>, Forbidden<Schemas::APIError>> {};
struct GetReference : PostJSONOperation<"getReference", "/v1/references/get", Schemas::ReferenceId, Schemas::APIError,
                                        Ok<Schemas::Reference>, Forbidden<Schemas::APIError>> {};
struct RenameReference : PostJSONOperation<"renameReference", "/v1/references/rename", Schemas::RenameReference,
                                           Schemas::APIError, Ok<Schemas::Reference>, Forbidden<Schemas::APIError>> {};
struct DeleteReferences : PostJSONOperation<"deleteReferences", "/v1/references/delete", Schemas::ReferenceIds,
                                            Schemas::APIError, Ok<Schemas::DeletedReferences>,
                                            Forbidden<Schemas::APIError>> {};

} // namespace PelloraAPIContract::Operations
