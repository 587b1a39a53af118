#pragma once
// The overlay operations: the upload (start, file, preview), the library (list, rename,
// delete, links, search), the image models, AI drafts and draft batches. Each states its
// id, method, path, input and output; the client carries it (OperationShape.h,
// UploadShape.h).
//
// The two uploads carry the upload token as their only credential (sent without the
// bearer token; OperationGroups::unauthenticated); the token is percent-escaped into
// "X-Upload-Token", and one holding a control character is refused before sending.

#include "service-contract/PelloraAPIContract/FootageOperations.h"
#include "service-contract/PelloraAPIContract/OverlaySchemas.h"
#include "service-contract/PelloraAPIContract/UploadShape.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace PelloraAPIContract::Operations {

namespace Schemas = Components::Schemas;

// MARK: Upload

struct StartOverlay : PostJSONOperation<"startOverlay", "/v1/overlays/start", Schemas::StartOverlay, Schemas::APIError,
                                        Ok<Schemas::OverlayStart>, Conflict<Schemas::APIError>,
                                        TooManyRequests<Schemas::APIError>> {};

// Only 204 means stored; a 200 is the default case, read as an error body.
using OverlayUploadOutput = OperationOutput<Schemas::APIError, NoContent, Forbidden<Schemas::APIError>>;

struct UploadOverlayFile {
    static constexpr std::string_view id = "uploadOverlayFile";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/overlays/file";
    using AcceptableContentType = JSONContentType;
    // The picture's bytes as "image/png" or "image/jpeg".
    class FileBody {
    public:
        FileBody() = default;
        static FileBody png(apiclient::HTTPBody bytes) { return FileBody(true, std::move(bytes)); }
        static FileBody jpeg(apiclient::HTTPBody bytes) { return FileBody(false, std::move(bytes)); }

        bool isPNG() const { return png_; }
        // The case accessors: the bytes, or std::logic_error for the other case.
        const apiclient::HTTPBody& png() const { return png_ ? value_ : wrongCase("png"); }
        const apiclient::HTTPBody& jpeg() const { return png_ ? wrongCase("jpeg") : value_; }

        apiclient::HTTPBody write(apiclient::HTTPRequest& request, const apiclient::Configuration& configuration) const
        {
            if (png_)
                return RawRequestBody<"image/png">{value_}.write(request, configuration);
            return RawRequestBody<"image/jpeg">{value_}.write(request, configuration);
        }
        bool operator==(const FileBody&) const = default;

    private:
        FileBody(bool png, apiclient::HTTPBody value) : png_(png), value_(std::move(value)) {}
        [[noreturn]] static const apiclient::HTTPBody& wrongCase(const char* name)
        {
            throw std::logic_error(std::string("the overlay file body is not ") + name);
        }
        bool png_ = true;
        apiclient::HTTPBody value_;
    };
    using Input = UploadTokenInput<FileBody>;
    using Output = OverlayUploadOutput;
};

struct UploadOverlayPreview {
    static constexpr std::string_view id = "uploadOverlayPreview";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/overlays/preview";
    using AcceptableContentType = JSONContentType;
    using Input = UploadTokenInput<UploadClipPoster::Input::Body>;
    using Output = OverlayUploadOutput;
};

// MARK: Library

// The JSON operations of the family; every error answer carries the error envelope.
template <SchemaCoding::FixedString Id, SchemaCoding::FixedString Path, typename Request, typename... Cases>
using OverlayJSONOperation = PostJSONOperation<Id, Path, Request, Schemas::APIError, Cases...>;

struct ListOverlays
    : OverlayJSONOperation<"listOverlays", "/v1/overlays/list", Schemas::Empty, Ok<Schemas::Overlays>,
                           Forbidden<Schemas::APIError>> {};
struct RenameOverlay
    : OverlayJSONOperation<"renameOverlay", "/v1/overlays/update", Schemas::RenameOverlay, Ok<Schemas::Overlay>,
                           Forbidden<Schemas::APIError>> {};
struct DeleteOverlays
    : OverlayJSONOperation<"deleteOverlays", "/v1/overlays/delete", Schemas::OverlayIds,
                           Ok<Schemas::DeletedOverlays>, Forbidden<Schemas::APIError>> {};
struct GetOverlayLinks
    : OverlayJSONOperation<"getOverlayLinks", "/v1/overlays/links", Schemas::OverlayLinksRequest,
                           Ok<Schemas::OverlayLinks>, Forbidden<Schemas::APIError>> {};
struct SearchOverlays
    : OverlayJSONOperation<"searchOverlays", "/v1/overlays/search", Schemas::SearchOverlays, Ok<Schemas::Overlays>,
                           Forbidden<Schemas::APIError>, TooManyRequests<Schemas::APIError>> {};

// MARK: Models, drafts and batches

struct GetOverlayModels
    : OverlayJSONOperation<"getOverlayModels", "/v1/overlays/models", Schemas::Empty, Ok<Schemas::OverlayModels>,
                           Forbidden<Schemas::APIError>> {};
struct CreateOverlayDraft
    : OverlayJSONOperation<"createOverlayDraft", "/v1/overlays/drafts/create", Schemas::CreateOverlayDraft,
                           Ok<Schemas::OverlayDraft>, Conflict<Schemas::APIError>, TooManyRequests<Schemas::APIError>> {};
struct GetOverlayDraft
    : OverlayJSONOperation<"getOverlayDraft", "/v1/overlays/drafts/get", Schemas::OverlayDraftId,
                           Ok<Schemas::OverlayDraft>, Forbidden<Schemas::APIError>> {};
struct ListOverlayDrafts
    : OverlayJSONOperation<"listOverlayDrafts", "/v1/overlays/drafts/list", Schemas::Empty,
                           Ok<Schemas::OverlayDrafts>, Forbidden<Schemas::APIError>> {};
struct CreateOverlayDraftBatch
    : OverlayJSONOperation<"createOverlayDraftBatch", "/v1/overlays/drafts/batches/create",
                           Schemas::CreateOverlayDraftBatch, Ok<Schemas::OverlayDraftBatch>,
                           Conflict<Schemas::APIError>, TooManyRequests<Schemas::APIError>> {};
struct GetOverlayDraftBatch
    : OverlayJSONOperation<"getOverlayDraftBatch", "/v1/overlays/drafts/batches/get", Schemas::OverlayDraftBatchId,
                           Ok<Schemas::OverlayDraftBatch>, Forbidden<Schemas::APIError>> {};

} // namespace PelloraAPIContract::Operations
