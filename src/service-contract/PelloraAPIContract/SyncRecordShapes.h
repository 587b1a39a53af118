#pragma once
// The four shapes every synced domain's records take on the wire, as templates over the
// domain's wire word and its fields record:
//
// - SyncUpsertRecord: "domain", "id", "mutationId", "op" ("upsert"), an optional
//   "baseVersion" where the domain has one, "fields" — closed;
// - SyncDeleteRecord: "domain", "id", "mutationId", "op" ("delete") — closed;
// - SyncRowRecord: "domain", "id", "version", "deleted", "fields" — open;
// - SyncTombstoneRecord: "domain", "id", "version", "deleted" — open.
//
// The markers are one-value enumerations (S::Constant), so a record of one domain or
// operation refuses another's object. Changes are closed and rows open: that split is
// what lets the sync unions try every member on one object (SyncSchemas.h). Nothing
// here checks "deleted": a tombstone reads from a live row too.
//
//   using TagSyncUpsert = SyncUpsertRecord<"tag", TagSyncChangeFields>;
//   auto change = S::decode<TagSyncUpsert>(json);  // refuses "baseVersion", "Tag", ...

#include "service-contract/PelloraAPIContract/Components.h"

#include <cstdint>
#include <optional>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// Whether a domain's upserts carry the row version they were made on.
enum class BaseVersion { none, optional };

template <S::FixedString Domain, typename Fields, BaseVersion Base = BaseVersion::none>
struct SyncUpsertRecord : S::Value<SyncUpsertRecord<Domain, Fields, Base>> {
    using DomainPayload = S::Constant<Domain>;
    using OpPayload = S::Constant<"upsert">;

    DomainPayload domain;
    QString id;
    QString mutationId;
    OpPayload op;
    std::optional<std::int64_t> baseVersion; // always absent where the domain has none
    Fields fields;

    static constexpr auto coding()
    {
        using T = SyncUpsertRecord;
        if constexpr (Base == BaseVersion::optional)
            return S::closedObject(S::field("domain", &T::domain), S::field("id", &T::id),
                                   S::field("mutationId", &T::mutationId), S::field("op", &T::op),
                                   S::field("baseVersion", &T::baseVersion), S::field("fields", &T::fields));
        else
            return S::closedObject(S::field("domain", &T::domain), S::field("id", &T::id),
                                   S::field("mutationId", &T::mutationId), S::field("op", &T::op),
                                   S::field("fields", &T::fields));
    }
};

template <S::FixedString Domain>
struct SyncDeleteRecord : S::Value<SyncDeleteRecord<Domain>> {
    using DomainPayload = S::Constant<Domain>;
    using OpPayload = S::Constant<"delete">;

    DomainPayload domain;
    QString id;
    QString mutationId;
    OpPayload op;

    static constexpr auto coding()
    {
        using T = SyncDeleteRecord;
        return S::closedObject(S::field("domain", &T::domain), S::field("id", &T::id),
                               S::field("mutationId", &T::mutationId), S::field("op", &T::op));
    }
};

template <S::FixedString Domain, typename Fields>
struct SyncRowRecord : S::Value<SyncRowRecord<Domain, Fields>> {
    using DomainPayload = S::Constant<Domain>;

    DomainPayload domain;
    QString id;
    std::int64_t version = 0;
    bool deleted = false;
    Fields fields;

    static constexpr auto coding()
    {
        using T = SyncRowRecord;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id), S::field("version", &T::version),
                             S::field("deleted", &T::deleted), S::field("fields", &T::fields));
    }
};

template <S::FixedString Domain>
struct SyncTombstoneRecord : S::Value<SyncTombstoneRecord<Domain>> {
    using DomainPayload = S::Constant<Domain>;

    DomainPayload domain;
    QString id;
    std::int64_t version = 0;
    bool deleted = false;

    static constexpr auto coding()
    {
        using T = SyncTombstoneRecord;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id), S::field("version", &T::version),
                             S::field("deleted", &T::deleted));
    }
};

} // namespace PelloraAPIContract::Components::Schemas
