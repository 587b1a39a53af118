#pragma once
// The records of one sync exchange, with their JSON form (the form the service sends
// and receives, and the payload kept for each server row).
//
// Rules shared by every record: text is a JSON string; integers are signed 64-bit
// numbers; a mutation id is UUID text, written in upper case and read in either case;
// an optional field is left out when absent and reads a missing key or null as absent;
// keys a record does not list are ignored; lists keep their order. Equality is field by
// field, text under canonical equivalence. Encoding is compact, so a request's size is
// the size of its empty form plus each change's size plus one comma between changes.
//
// Each record states its keys once (`coding()`) in the service contract's schema coding,
// the coding of the service's own sync records: the same reader, the same one writer of
// text, and a request's keys in the wire request's order, so the bytes the request
// builder measures are the bytes that are sent (less the "fields" wrapper the transport
// lifts off document saves and copies).

#include "YDSync/SyncJSON.h"

#include <QString>
#include <QUuid>

#include <any>
#include <cstdint>
#include <optional>
#include <vector>

namespace YDSync {

// What a change does to its row. `delete` is a C++ keyword: the case is `delete_`.
enum class SyncOperation { upsert, delete_ };

QString toRaw(SyncOperation operation);
std::optional<SyncOperation> syncOperationFromRaw(const QString& raw);
constexpr auto schemaEnumeration(SyncOperation)
{
    return SchemaCoding::enumeration("SyncOperation", "upsert", "delete");
}

// Mutation ids as they travel: upper-case 8-4-4-4-12 text.
QString mutationIDText(const QUuid& id);
// Either letter case; anything else gives none.
std::optional<QUuid> parseMutationID(std::string_view text);

namespace wire {

// The "mutationId" of changes, acknowledgements and rejections.
struct MutationIDCoding {
    static QUuid decode(const Json& value);
    static Json encode(const QUuid& id);
    static void encodeTo(json::TextWriter& writer, const QUuid& id);
};

// A key of the answer that reads as `Default` when missing or null, and is always written.
template <typename T, auto Default>
struct AbsentAs {
    static T absent() { return Default; }
    static T decode(const Json& value) { return json::read<T>(value); }
    static Json encode(const T& value) { return Json(value); }
    static void encodeTo(json::TextWriter& writer, const T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            writer.boolean(value);
        else
            writer.integer(static_cast<std::int64_t>(value));
    }
};

} // namespace wire

// A local write that waits for the service.
struct SyncChange {
    QString domain;
    QString id;
    QUuid mutationId;
    SyncOperation operation = SyncOperation::upsert;
    std::optional<std::int64_t> baseVersion;
    std::optional<SyncJSON> fields;

    Json toJson() const;
    static SyncChange fromJson(const Json& value);
    static constexpr auto coding()
    {
        using T = SyncChange;
        namespace S = SchemaCoding;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id),
                             S::codedField<wire::MutationIDCoding>("mutationId", &T::mutationId),
                             S::field("op", &T::operation), S::field("baseVersion", &T::baseVersion),
                             S::field("fields", &T::fields));
    }
    friend bool operator==(const SyncChange& a, const SyncChange& b);
};

// The service's current state of one row.
struct SyncRow {
    QString domain;
    QString id;
    std::int64_t version = 0;
    bool deleted = false;
    std::optional<SyncJSON> fields;
    // What the row's domain read of it when it screened the row for the engine's copy
    // (`SyncDomain::keepsServerCopy`), for that domain's `apply` to take rather than read
    // the fields again; the domain's own type, or empty. Not on the wire, not compared.
    std::any screened;

    Json toJson() const;
    static SyncRow fromJson(const Json& value);
    static constexpr auto coding()
    {
        using T = SyncRow;
        namespace S = SchemaCoding;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id), S::field("version", &T::version),
                             S::field("deleted", &T::deleted), S::field("fields", &T::fields));
    }
    friend bool operator==(const SyncRow& a, const SyncRow& b);
};

// The service accepted a change.
struct SyncAcknowledgement {
    QString domain;
    QString id;
    QUuid mutationId;
    std::optional<std::int64_t> version;

    Json toJson() const;
    static SyncAcknowledgement fromJson(const Json& value);
    static constexpr auto coding()
    {
        using T = SyncAcknowledgement;
        namespace S = SchemaCoding;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id),
                             S::codedField<wire::MutationIDCoding>("mutationId", &T::mutationId),
                             S::field("version", &T::version));
    }
    friend bool operator==(const SyncAcknowledgement& a, const SyncAcknowledgement& b);
};

// The service refused a change.
struct SyncRejection {
    QString domain;
    QString id;
    QUuid mutationId;
    QString reason;
    std::optional<SyncRow> row;

    Json toJson() const;
    static SyncRejection fromJson(const Json& value);
    static constexpr auto coding()
    {
        using T = SyncRejection;
        namespace S = SchemaCoding;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id),
                             S::codedField<wire::MutationIDCoding>("mutationId", &T::mutationId),
                             S::field("reason", &T::reason), S::field("row", &T::row));
    }
    friend bool operator==(const SyncRejection& a, const SyncRejection& b);
};

// The newest server version of a document the engine tracks beside the rows.
struct SyncDocumentVersion {
    QString kind;
    QString key;
    std::int64_t version = 0;

    Json toJson() const;
    static SyncDocumentVersion fromJson(const Json& value);
    static constexpr auto coding()
    {
        using T = SyncDocumentVersion;
        namespace S = SchemaCoding;
        return S::openObject(S::field("kind", &T::kind), S::field("key", &T::key), S::field("version", &T::version));
    }
    friend bool operator==(const SyncDocumentVersion& a, const SyncDocumentVersion& b);
};

// The body of one exchange.
struct SyncRequest {
    std::int64_t cursor = 0;
    std::vector<SyncChange> changes;
    std::vector<QString> domains;
    std::optional<QString> feed;
    std::optional<std::int64_t> floor;
    std::optional<std::int64_t> sequence;

    Json toJson() const;
    static SyncRequest fromJson(const Json& value);
    // The wire request's key order: "changes" last.
    static constexpr auto coding()
    {
        using T = SyncRequest;
        namespace S = SchemaCoding;
        return S::openObject(S::field("cursor", &T::cursor), S::field("domains", &T::domains),
                             S::field("feed", &T::feed), S::field("floor", &T::floor),
                             S::field("sequence", &T::sequence), S::field("changes", &T::changes));
    }
    friend bool operator==(const SyncRequest& a, const SyncRequest& b);

    // The request builder: as many of `changes` (at most 50, in order, never skipping
    // one) as fit `maximumBytes` of encoded JSON, without a sequence. Throws
    // SyncBatchError (SyncStatus.h) when the first change does not fit alone or the
    // budget is below the request without changes.
    static SyncRequest fitting(std::int64_t cursor, const std::vector<SyncChange>& changes,
                               const std::vector<QString>& domains, const std::optional<QString>& feed,
                               std::optional<std::int64_t> floor, std::int64_t maximumBytes);
};

// The answer to one exchange.
struct SyncResponse {
    std::vector<SyncAcknowledgement> accepted;
    std::vector<SyncRejection> rejected;
    std::vector<SyncRow> rows;
    std::vector<SyncDocumentVersion> documents;
    std::int64_t cursor = 0;
    bool hasMore = false;
    QString feed;
    std::optional<std::vector<QString>> domains;
    bool reset = false;        // a missing key or null reads as false
    std::int64_t floor = 0;    // a missing key or null reads as 0
    std::int64_t sequence = 0; // a missing key or null reads as 0
    std::optional<std::int64_t> newest;
    std::optional<QString> horizon;

    Json toJson() const;
    static SyncResponse fromJson(const Json& value);
    static constexpr auto coding()
    {
        using T = SyncResponse;
        namespace S = SchemaCoding;
        return S::openObject(S::field("accepted", &T::accepted), S::field("rejected", &T::rejected),
                             S::field("rows", &T::rows), S::field("documents", &T::documents),
                             S::field("cursor", &T::cursor), S::field("hasMore", &T::hasMore),
                             S::field("feed", &T::feed), S::field("domains", &T::domains),
                             S::codedField<wire::AbsentAs<bool, false>>("reset", &T::reset),
                             S::codedField<wire::AbsentAs<std::int64_t, 0>>("floor", &T::floor),
                             S::codedField<wire::AbsentAs<std::int64_t, 0>>("sequence", &T::sequence),
                             S::field("newest", &T::newest), S::field("horizon", &T::horizon));
    }
    friend bool operator==(const SyncResponse& a, const SyncResponse& b);
};

// One domain's share of a response, each list in the response's order. Never coded.
struct SyncDomainResult {
    std::vector<SyncAcknowledgement> accepted;
    std::vector<SyncRejection> rejected;
    std::vector<SyncRow> rows;

    friend bool operator==(const SyncDomainResult& a, const SyncDomainResult& b) = default;
};

// Text equality of the wire: canonical equivalence.
bool wireTextEqual(const QString& a, const QString& b);

} // namespace YDSync
