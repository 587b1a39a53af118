/*
 * Describes each footage endpoint as a type: constants for identity and routing, an Input to fill
 * in, and an Output naming the possible answers. Inputs come in four shapes: JSON bodies, raw
 * bytes with a token header, multipart frames with a query, and a query without a body for the
 * stored file. The small fields() and items() methods turn typed members into name and value
 * pairs, exactly as held, for the client to encode. Nothing here sends a request or keeps state
 * between operations.
 */
#pragma once
// The footage operations: a take's upload (start, parts, poster, audio, frames,
// completion), its stored file, pages of clips, updates, tags, deletion, links, words
// and search. Each operation states its id, method, path, input and output; the client
// carries it (OperationShape.h, UploadShape.h).
//
// The part, poster and audio uploads carry the upload token as their only credential
// (sent without the bearer token; OperationGroups::unauthenticated); the token and part
// number are percent-escaped into their header fields, and a value holding CR or LF is
// refused before sending.

#include "service-contract/PelloraAPIContract/FootageSchemas.h"
#include "service-contract/PelloraAPIContract/UploadShape.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace PelloraAPIContract::Operations {

namespace Schemas = Components::Schemas;

using HeaderField = std::pair<QString, QString>;

// MARK: Upload start, parts and completion

struct StartClip {
    // The id, method and path are compile-time constants, so generic code can read them from the
    // type alone, without an object. The id tells operations apart where the path cannot, as with
    // the two stored-file operations.
    static constexpr std::string_view id = "startClip";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/footage/start";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::StartClip, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ClipStart>, Forbidden<Schemas::APIError>,
                                   Conflict<Schemas::APIError>, TooManyRequests<Schemas::APIError>>;
};

// Sends one numbered piece of a take as raw bytes. The token and number travel in header fields,
// so the body holds nothing but the piece itself.
struct UploadClipPart {
    static constexpr std::string_view id = "uploadClipPart";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/footage/part";
    using AcceptableContentType = JSONContentType;
    struct Input {
        // Separate from UploadTokenHeaders because a part also needs its number.
        struct Headers {
            // Empty until the caller sets it; fields() passes it on as it stands.
            QString xUploadToken;
            std::int64_t xPartNumber = 0; // from 1; no range is checked here
            std::vector<AcceptHeaderContentType<AcceptableContentType>> accept = defaultAccept<AcceptableContentType>();

            // With xPartNumber 3 this gives "X-Upload-Token" with the token, then "X-Part-Number"
            // with "3". The accept list is not among these pairs.
            std::vector<HeaderField> fields() const
            {
                return {{QStringLiteral("X-Upload-Token"), xUploadToken},
                        {QStringLiteral("X-Part-Number"), QString::number(xPartNumber)}};
            }
            bool operator==(const Headers&) const = default;
        };
        // The media type is a template argument, so it is part of the body's type and cannot vary
        // per request.
        struct Body : RawRequestBody<"application/octet-stream"> {
            // Explicit, so an HTTPBody does not turn into a Body unnoticed; the caller has to name
            // the type and with it the media type.
            explicit Body(apiclient::HTTPBody bytes = {}) : RawRequestBody{std::move(bytes)} {}
            const apiclient::HTTPBody& binary() const { return value; }
        };
        // The convenience call in FootageAPI fills this struct by position, so headers must stay
        // ahead of body.
        Headers headers;
        Body body;
        bool operator==(const Input&) const = default;
    };
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::PartResult>, Forbidden<Schemas::APIError>>;
};

// Unlike the part upload, completion is a JSON POST with no upload token header declared here.
// Inside this struct the schema must be written Schemas::CompleteClip, because the bare name means
// the operation itself.
struct CompleteClip {
    static constexpr std::string_view id = "completeClip";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/footage/complete";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::CompleteClip, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ClipResult>, Forbidden<Schemas::APIError>>;
};

// MARK: Poster and audio

// The headers of an upload whose one credential is the upload token.
template <typename ContentType>
struct UploadTokenHeaders {
    QString xUploadToken;
    // The default member initializer gives each new object the full default list; assigning to it
    // replaces that list and does not add to it.
    std::vector<AcceptHeaderContentType<ContentType>> accept = defaultAccept<ContentType>();

    // Returns just the token pair. An upload that needs a further field, as the part upload does,
    // needs its own headers type.
    std::vector<HeaderField> fields() const { return {{QStringLiteral("X-Upload-Token"), xUploadToken}}; }
    bool operator==(const UploadTokenHeaders&) const = default;
};

// The input of an upload whose one credential is the upload token, with its body.
template <typename BodyType>
struct UploadTokenInput {
    using Headers = UploadTokenHeaders<JSONContentType>;
    using Body = BodyType;
    Headers headers;
    Body body;
    bool operator==(const UploadTokenInput&) const = default;
};

// Poster and audio differ in path and media type but share the same headers type and success
// answer, so a change to the token field reaches both.
struct UploadClipPoster {
    static constexpr std::string_view id = "uploadClipPoster";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/footage/poster";
    using AcceptableContentType = JSONContentType;
    struct Input {
        using Headers = UploadTokenHeaders<AcceptableContentType>;
        struct Body : RawRequestBody<"image/jpeg"> {
            explicit Body(apiclient::HTTPBody bytes = {}) : RawRequestBody{std::move(bytes)} {}
            // A named view of the base's value; it returns a reference that lives as long as this
            // Body.
            const apiclient::HTTPBody& jpeg() const { return value; }
        };
        Headers headers;
        Body body;
        bool operator==(const Input&) const = default;
    };
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::OkResult>, Forbidden<Schemas::APIError>>;
};

struct UploadClipAudio {
    static constexpr std::string_view id = "uploadClipAudio";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/footage/audio";
    using AcceptableContentType = JSONContentType;
    struct Input {
        using Headers = UploadTokenHeaders<AcceptableContentType>;
        // Fixes the media type at "audio/mp4" whatever bytes are passed; the content is not
        // inspected here.
        struct Body : RawRequestBody<"audio/mp4"> {
            explicit Body(apiclient::HTTPBody bytes = {}) : RawRequestBody{std::move(bytes)} {}
            const apiclient::HTTPBody& audioMp4() const { return value; }
        };
        Headers headers;
        Body body;
        bool operator==(const Input&) const = default;
    };
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::OkResult>, Forbidden<Schemas::APIError>>;
};

// MARK: Frames

struct UploadClipFrames {
    static constexpr std::string_view id = "uploadClipFrames";
    // Like the other uploads this is a PUT, but the clip is named in the query and no upload token
    // field is declared. Its Output also lists conflict and too-many-requests answers, which
    // callers have to handle, as they do for StartClip.
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/footage/frames";
    using AcceptableContentType = JSONContentType;
    struct Input {
        struct Query {
            QString clip;
            // Yields exactly one item, even when clip is empty.
            std::vector<HeaderField> items() const { return {{QStringLiteral("clip"), clip}}; }
            bool operator==(const Query&) const = default;
        };
        using Headers = AcceptHeaders<AcceptableContentType>;
        struct Body {
            // One part under any name: the operation declares none, so every name is
            // allowed, any number of times.
            struct MultipartFormPayload {
                // Member order matters: frame() fills this by position as payload, filename, name.
                // Swapping filename and name would still compile, since a QString fits both, and
                // would send "1500.jpg" as the part's name.
                struct AdditionalProperties {
                    apiclient::HTTPBody payload;
                    // Unset and empty are different states: an unset optional means no filename
                    // was given, and the two do not compare equal.
                    std::optional<QString> filename;
                    QString name;
                    bool operator==(const AdditionalProperties&) const = default;
                };
                AdditionalProperties additionalProperties;

                // A sampled frame as the application sends it: named by its time in
                // the clip in milliseconds, with that number and ".jpg" as filename.
                static MultipartFormPayload frame(std::int64_t milliseconds, QByteArray jpeg);
                bool operator==(const MultipartFormPayload&) const = default;
            };

            // A vector keeps the order of the parts and allows repeated names, which a map would
            // not. write() emits the parts in this order, and equality depends on it as well.
            std::vector<MultipartFormPayload> multipartForm;

            // Each part: "Content-Type" "text/plain", "Content-Length" when its length
            // is known, then its disposition.
            apiclient::HTTPBody write(apiclient::HTTPRequest& request, const apiclient::Configuration& configuration) const;
            bool operator==(const Body&) const = default;
        };
        Query query;
        Headers headers;
        Body body;
        bool operator==(const Input&) const = default;
    };
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::FramesResult>, Forbidden<Schemas::APIError>,
                                   Conflict<Schemas::APIError>, TooManyRequests<Schemas::APIError>>;
};

// MARK: Stored file

// The clip file's access token, sent exactly as held (escaped as a query item).
struct ClipFileQuery {
    // Shared by the GET and HEAD operations, so renaming the item or changing its form affects
    // both.
    QString t;
    std::vector<HeaderField> items() const { return {{QStringLiteral("t"), t}}; }
    bool operator==(const ClipFileQuery&) const = default;
};

// Success is raw bytes, not JSON, and comes as either of two answers: 200 for the whole file or
// 206 for part of it. A caller that handles just 200 would miss a valid partial answer. The accept
// type differs from the JSON-only operations for the same reason.
struct GetClipFile {
    static constexpr std::string_view id = "getClipFile";
    static constexpr std::string_view method = "GET";
    static constexpr std::string_view path = "/v1/footage/file";
    using AcceptableContentType = AnyOrJSONContentType;
    struct Input {
        using Query = ClipFileQuery;
        using Headers = AcceptHeaders<AcceptableContentType>;
        Query query;
        Headers headers;
        bool operator==(const Input&) const = default;
    };
    using Output = OperationOutput<Schemas::APIError, RawAnswer<200, "ok">, RawAnswer<206, "partialContent">,
                                   Forbidden<Schemas::APIError>>;
};

// Uses the same path and query as GetClipFile, but an HTTP HEAD answer has no content, so success
// is a BodilessAnswer and offers just the status and header fields.
struct HeadClipFile {
    static constexpr std::string_view id = "headClipFile";
    static constexpr std::string_view method = "HEAD";
    static constexpr std::string_view path = "/v1/footage/file";
    using AcceptableContentType = JSONContentType;
    struct Input {
        using Query = ClipFileQuery;
        using Headers = AcceptHeaders<AcceptableContentType>;
        Query query;
        Headers headers;
        bool operator==(const Input&) const = default;
    };
    using Output = OperationOutput<Schemas::APIError, BodilessAnswer<200, "ok">, Forbidden<Schemas::APIError>>;
};

// MARK: Pages, updates, tags, deletion

struct GetFootagePage {
    // A read that uses POST, because its request is a JSON schema carried in the body instead of
    // query items. The links, words and search reads work the same way.
    static constexpr std::string_view id = "getFootagePage";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/footage/page";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::FootagePageRequest, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::FootagePage>, Forbidden<Schemas::APIError>>;
};

// Answers with a Schemas::Clip, as TagClip does, so a caller can handle both results with the same
// code.
struct UpdateClip {
    static constexpr std::string_view id = "updateClip";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/footage/update";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::UpdateClip, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Clip>, Forbidden<Schemas::APIError>>;
};

// The schema and the operation share the name TagClip; the Schemas:: prefix keeps them apart, and
// without it the name would refer to this struct.
struct TagClip {
    static constexpr std::string_view id = "tagClip";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/footage/tag";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::TagClip, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Clip>, Forbidden<Schemas::APIError>>;
};

// The clips are named by a ClipIds body, sent with POST and not the HTTP DELETE method. The answer
// has its own schema, DeletedClips, instead of the plain OkResult of the poster and audio uploads.
struct DeleteClips {
    static constexpr std::string_view id = "deleteClips";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/footage/delete";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::ClipIds, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::DeletedClips>, Forbidden<Schemas::APIError>>;
};

// MARK: Links, words and search

struct GetClipLinks {
    static constexpr std::string_view id = "getClipLinks";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/footage/links";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::ClipLinksRequest, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ClipLinks>, Forbidden<Schemas::APIError>>;
};

// Has the same three-part pattern as GetClipLinks; the request and answer schemas are what tell
// the two apart in the type system.
struct GetClipWords {
    static constexpr std::string_view id = "getClipWords";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/footage/words";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::ClipWordsRequest, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ClipWords>, Forbidden<Schemas::APIError>>;
};

struct SearchFootage {
    static constexpr std::string_view id = "searchFootage";
    static constexpr std::string_view method = "POST";
    // The one path in this group outside "/v1/footage", so code that recognises footage operations
    // by path prefix would miss search; the id is the dependable key.
    static constexpr std::string_view path = "/v1/search";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::SearchRequest, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::SearchResults>, Forbidden<Schemas::APIError>,
                                   TooManyRequests<Schemas::APIError>>;
};

} // namespace PelloraAPIContract::Operations
