#pragma once
// The schemas of the footage operations: the clip record and the facts of its original
// file, the upload start and its two answers, parts and completion, frames, pages,
// updates, tags, deletion, links, transcript words and search.
//
// Request bodies are closed (a key they do not declare fails the reading); answers are
// open (such keys are skipped and not kept). Every value is a plain value: copy it to
// any thread.
//
//   auto start = S::decodeBody<ClipStart>(bytes);
//   if (const auto* uploading = start.uploading()) ... uploading->uploadToken ...

#include "service-contract/PelloraAPIContract/Components.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace PelloraAPIContract::Components::Schemas {

// MARK: Clip record

// Facts of the user's original file as the service hands them back (in a clip, in its
// sync rows). Read leniently: the application checks them where it uses them.
struct OriginalFile : S::Value<OriginalFile> {
    QString fileName;
    std::int64_t byteSize = 0;
    double durationSeconds = 0;
    QString modifiedAt;  // as received
    QString fingerprint; // as received

    static constexpr auto coding()
    {
        using T = OriginalFile;
        return S::openObject(S::field("fileName", &T::fileName), S::field("byteSize", &T::byteSize),
                             S::field("durationSeconds", &T::durationSeconds), S::field("modifiedAt", &T::modifiedAt),
                             S::field("fingerprint", &T::fingerprint));
    }
};

// The same facts as the client sends them in a start; a separate type, never converted.
struct OriginalFileBody : S::Value<OriginalFileBody> {
    QString fileName;
    std::int64_t byteSize = 0;
    double durationSeconds = 0;
    QString modifiedAt;
    QString fingerprint; // 64 lower-case hexadecimal characters (SHA-256)

    // The block a start carries, or none when the modification time cannot be written
    // as the service reads it (before 1900 or from 9999 on, or invalid).
    static std::optional<OriginalFileBody> make(QString fileName, std::int64_t byteSize, double durationSeconds,
                                                const QDateTime& modified, QString fingerprint);
    // ISO 8601 in UTC with milliseconds: "2025-01-31T12:34:56.789Z".
    static QString modifiedAtText(const QDateTime& modified);

    static constexpr auto coding()
    {
        using T = OriginalFileBody;
        return S::closedObject(S::field("fileName", &T::fileName), S::field("byteSize", &T::byteSize),
                               S::field("durationSeconds", &T::durationSeconds),
                               S::field("modifiedAt", &T::modifiedAt), S::field("fingerprint", &T::fingerprint));
    }
};

struct Clip : S::Value<Clip> {
    enum class StatePayload { uploading, ready };
    friend constexpr auto schemaEnumeration(StatePayload)
    {
        return S::enumeration("Clip.StatePayload", "uploading", "ready");
    }
    enum class WordsStatePayload { pending, preparing, ready, none };
    friend constexpr auto schemaEnumeration(WordsStatePayload)
    {
        return S::enumeration("Clip.WordsStatePayload", "pending", "preparing", "ready", "none");
    }

    QString id;
    QString name;
    std::optional<QString> projectId;
    std::vector<QString> tagIds;
    QString contentType;
    std::int64_t size = 0;
    std::optional<double> durationSeconds;
    std::optional<OriginalFile> original;
    StatePayload state = StatePayload::uploading;
    bool hasAudio = false;
    bool hasPoster = false;
    WordsStatePayload wordsState = WordsStatePayload::pending;
    // As the service wrote it, never rewritten; RUZadedaDUR::APIDates reads it as a date.
    QString createdAt;

    static constexpr auto coding()
    {
        using T = Clip;
        return S::openObject(S::field("id", &T::id), S::field("name", &T::name), S::field("projectId", &T::projectId),
                             S::field("tagIds", &T::tagIds), S::field("contentType", &T::contentType),
                             S::field("size", &T::size), S::field("durationSeconds", &T::durationSeconds),
                             S::field("original", &T::original), S::field("state", &T::state),
                             S::field("hasAudio", &T::hasAudio), S::field("hasPoster", &T::hasPoster),
                             S::field("wordsState", &T::wordsState), S::field("createdAt", &T::createdAt));
    }
};

struct ClipResult : S::Value<ClipResult> {
    Clip clip;
    static constexpr auto coding() { return S::openObject(S::field("clip", &ClipResult::clip)); }
};

// MARK: Upload start

struct StartClip : S::Value<StartClip> {
    enum class RenditionPayload { working, original };
    friend constexpr auto schemaEnumeration(RenditionPayload)
    {
        return S::enumeration("StartClip.RenditionPayload", "working", "original");
    }

    QString id; // a random UUID in lower case, made when the clip is queued
    QString name;
    std::optional<QString> projectId;
    std::vector<QString> tagIds;
    std::int64_t size = 0;
    QString contentType;
    std::optional<double> durationSeconds;
    std::optional<QString> restartUploadId;
    std::optional<RenditionPayload> rendition;
    std::optional<OriginalFileBody> original;
    std::optional<bool> directParts;

    // The name as sent: white space and line breaks trimmed from both ends, at most 255
    // characters (user-perceived characters, never splitting one), "Clip" when empty.
    static QString sentName(const QString& name);
    // The content type as sent: at most its first 100 characters.
    static QString sentContentType(const QString& contentType);

    static constexpr auto coding()
    {
        using T = StartClip;
        return S::closedObject(S::field("id", &T::id), S::field("name", &T::name), S::field("projectId", &T::projectId),
                               S::field("tagIds", &T::tagIds), S::field("size", &T::size),
                               S::field("contentType", &T::contentType),
                               S::field("durationSeconds", &T::durationSeconds),
                               S::field("restartUploadId", &T::restartUploadId),
                               S::field("rendition", &T::rendition), S::field("original", &T::original),
                               S::field("directParts", &T::directParts));
    }
};

// The clip is complete on the service; nothing is to be sent.
struct ReadyClipStart : S::Value<ReadyClipStart> {
    using StatePayload = S::Constant<"ready">;
    StatePayload state;
    Clip clip;

    static constexpr auto coding()
    {
        return S::openObject(S::field("state", &ReadyClipStart::state), S::field("clip", &ReadyClipStart::clip));
    }
};

// An upload is open: send the parts, then complete it.
struct UploadingClipStart : S::Value<UploadingClipStart> {
    using StatePayload = S::Constant<"uploading">;
    StatePayload state;
    Clip clip;
    QString uploadId;
    QString uploadToken;
    std::int64_t partSize = 0; // below 1 is a failed start for the client
    std::optional<std::vector<QString>> partUrls;

    // Where each part goes, by the client's rule: the addresses of "partUrls" in part
    // order, or none at all when the list is absent or any entry is not an absolute URL
    // with a host. Part n (from 1) goes to the n-th address when there is one, else
    // through the service's part upload.
    std::vector<QUrl> directPartAddresses() const;
    static std::optional<QUrl> directAddress(const std::vector<QUrl>& addresses, std::int64_t partNumber);
    // How many parts of `partSize` cover `size` bytes; 0 when the part size is below 1.
    static std::int64_t partCount(std::int64_t size, std::int64_t partSize);

    static constexpr auto coding()
    {
        using T = UploadingClipStart;
        return S::openObject(S::field("state", &T::state), S::field("clip", &T::clip),
                             S::field("uploadId", &T::uploadId), S::field("uploadToken", &T::uploadToken),
                             S::field("partSize", &T::partSize), S::field("partUrls", &T::partUrls));
    }
};

// The start's answer, chosen by "state".
struct ClipStart : S::Value<ClipStart> {
    std::variant<ReadyClipStart, UploadingClipStart> value;

    const ReadyClipStart* ready() const { return std::get_if<ReadyClipStart>(&value); }
    const UploadingClipStart* uploading() const { return std::get_if<UploadingClipStart>(&value); }

    static constexpr auto coding() { return S::oneOf(&ClipStart::value, "state", "ready", "uploading"); }
};

// MARK: Parts and completion

struct PartResult : S::Value<PartResult> {
    std::int64_t n = 0;
    QString etag; // opaque; handed back unchanged

    static constexpr auto coding()
    {
        return S::openObject(S::field("n", &PartResult::n), S::field("etag", &PartResult::etag));
    }
};

struct UploadedPart : S::Value<UploadedPart> {
    std::int64_t n = 0;
    QString etag;

    // A part sent to a direct address: the storage's "ETag" with every double quote at
    // its two ends removed ("\"abc\"" gives "abc").
    static UploadedPart fromStorageETag(std::int64_t n, const QString& etagField);

    static constexpr auto coding()
    {
        return S::closedObject(S::field("n", &UploadedPart::n), S::field("etag", &UploadedPart::etag));
    }
};

// The clip's id and its parts, nothing else: no checksum, no poster flag.
struct CompleteClip : S::Value<CompleteClip> {
    QString id;
    std::vector<UploadedPart> parts; // in the caller's order, neither sorted nor checked

    static constexpr auto coding()
    {
        return S::closedObject(S::field("id", &CompleteClip::id), S::field("parts", &CompleteClip::parts));
    }
};

// MARK: Frames

struct FramesResult : S::Value<FramesResult> {
    std::vector<std::int64_t> frames;
    static constexpr auto coding() { return S::openObject(S::field("frames", &FramesResult::frames)); }
};

// MARK: Pages

struct FootagePageRequest : S::Value<FootagePageRequest> {
    // A page cursor and a free object read from, and written into, one JSON object.
    struct CursorPayload : S::Value<CursorPayload> {
        PageCursor value1;
        S::Map<S::AnyValue> value2;

        // The cursor that asks for the page after the one whose "next" this is.
        static CursorPayload after(PageCursor next) { return CursorPayload{{}, std::move(next), {}}; }

        static constexpr auto coding() { return S::allOf(&CursorPayload::value1, &CursorPayload::value2); }
    };

    std::int64_t limit = 0;
    std::optional<CursorPayload> cursor;
    std::optional<QString> projectId;
    std::optional<QString> tagId;

    static constexpr auto coding()
    {
        using T = FootagePageRequest;
        return S::closedObject(S::field("limit", &T::limit), S::field("cursor", &T::cursor),
                               S::field("projectId", &T::projectId), S::field("tagId", &T::tagId));
    }
};

struct FootagePage : S::Value<FootagePage> {
    std::vector<Clip> clips;
    std::optional<PageCursor> next; // none on the last page

    static constexpr auto coding()
    {
        return S::openObject(S::field("clips", &FootagePage::clips), S::field("next", &FootagePage::next));
    }
};

// MARK: Updates, tags and deletion

// No form says "in no project": a request names one or leaves the key out.
struct UpdateClip : S::Value<UpdateClip> {
    QString id;
    std::optional<QString> name;
    std::optional<QString> projectId;

    static constexpr auto coding()
    {
        using T = UpdateClip;
        return S::closedObject(S::field("id", &T::id), S::field("name", &T::name), S::field("projectId", &T::projectId));
    }
};

// The clip's whole set of tags.
struct TagClip : S::Value<TagClip> {
    QString id;
    std::vector<QString> tagIds;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("id", &TagClip::id), S::field("tagIds", &TagClip::tagIds));
    }
};

struct ClipIds : S::Value<ClipIds> {
    std::vector<QString> ids;
    static constexpr auto coding() { return S::closedObject(S::field("ids", &ClipIds::ids)); }
};

struct DeletedClips : S::Value<DeletedClips> {
    std::vector<QString> deleted;
    static constexpr auto coding() { return S::openObject(S::field("deleted", &DeletedClips::deleted)); }
};

// MARK: Links and words

struct ClipLinksRequest : S::Value<ClipLinksRequest> {
    enum class PurposePayload { download, play, poster };
    friend constexpr auto schemaEnumeration(PurposePayload)
    {
        return S::enumeration("ClipLinksRequest.PurposePayload", "download", "play", "poster");
    }

    std::vector<QString> ids;
    PurposePayload purpose = PurposePayload::download;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("ids", &ClipLinksRequest::ids),
                               S::field("purpose", &ClipLinksRequest::purpose));
    }
};

struct ClipLinks : S::Value<ClipLinks> {
    // Every key of the object is a clip id; every value its signed URL, kept as text.
    struct LinksPayload : S::Value<LinksPayload> {
        S::Map<QString> additionalProperties;
        static constexpr auto coding() { return S::allOf(&LinksPayload::additionalProperties); }
    };

    LinksPayload links;
    static constexpr auto coding() { return S::openObject(S::field("links", &ClipLinks::links)); }
};

// A transcript word; also the first half of an edit document's word.
struct Word : S::Value<Word> {
    QString text;
    double start = 0; // seconds from the start of the clip
    double end = 0;

    static constexpr auto coding()
    {
        return S::openObject(S::field("text", &Word::text), S::field("start", &Word::start),
                             S::field("end", &Word::end));
    }
};

struct ClipWordsRequest : S::Value<ClipWordsRequest> {
    std::vector<QString> ids;
    static constexpr auto coding() { return S::closedObject(S::field("ids", &ClipWordsRequest::ids)); }
};

struct ClipWords : S::Value<ClipWords> {
    struct WordsPayload : S::Value<WordsPayload> {
        S::Map<std::vector<Word>> additionalProperties;
        static constexpr auto coding() { return S::allOf(&WordsPayload::additionalProperties); }
    };

    WordsPayload words;
    static constexpr auto coding() { return S::openObject(S::field("words", &ClipWords::words)); }
};

// MARK: Search

struct SearchRequest : S::Value<SearchRequest> {
    enum class ModePayload { meaning, words };
    friend constexpr auto schemaEnumeration(ModePayload)
    {
        return S::enumeration("SearchRequest.ModePayload", "meaning", "words");
    }

    ModePayload mode = ModePayload::meaning;
    QString query;
    std::optional<QString> projectId;
    std::optional<std::vector<QString>> tagIds; // left out rather than sent empty

    static constexpr auto coding()
    {
        using T = SearchRequest;
        return S::closedObject(S::field("mode", &T::mode), S::field("query", &T::query),
                               S::field("projectId", &T::projectId), S::field("tagIds", &T::tagIds));
    }
};

struct SearchMoment : S::Value<SearchMoment> {
    enum class KindPayload { speech, frame };
    friend constexpr auto schemaEnumeration(KindPayload)
    {
        return S::enumeration("SearchMoment.KindPayload", "speech", "frame");
    }

    KindPayload kind = KindPayload::speech;
    double start = 0;
    double end = 0;
    QString text;
    std::optional<QString> image; // a signed picture URL, for frame moments

    static constexpr auto coding()
    {
        using T = SearchMoment;
        return S::openObject(S::field("kind", &T::kind), S::field("start", &T::start), S::field("end", &T::end),
                             S::field("text", &T::text), S::field("image", &T::image));
    }
};

struct SearchHit : S::Value<SearchHit> {
    QString clipId;
    std::vector<SearchMoment> moments;

    static constexpr auto coding()
    {
        return S::openObject(S::field("clipId", &SearchHit::clipId), S::field("moments", &SearchHit::moments));
    }
};

struct SearchResults : S::Value<SearchResults> {
    std::vector<SearchHit> results;
    static constexpr auto coding() { return S::openObject(S::field("results", &SearchResults::results)); }
};

} // namespace PelloraAPIContract::Components::Schemas

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OriginalFile);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OriginalFileBody);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Clip);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipResult);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::StartClip);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReadyClipStart);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::UploadingClipStart);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipStart);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::PartResult);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::UploadedPart);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CompleteClip);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::FramesResult);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::FootagePageRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::FootagePage);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::UpdateClip);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::TagClip);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipIds);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::DeletedClips);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipLinksRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipLinks);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Word);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipWordsRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipWords);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SearchRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SearchMoment);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SearchHit);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SearchResults);
