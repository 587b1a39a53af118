#pragma once
// A document of the shape state files have: a list of records, dates, an optional
// date and a number, for the stored-file tests, the crash helper and the fuzzer.

#include "DAVuvuvoziz/stores/StoredJSON.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

namespace DAVuvuvoziz::test {

namespace S = SchemaCoding;

struct StoredEntry : S::Value<StoredEntry> {
    QString id;
    std::int64_t size = 0;

    static constexpr auto coding()
    {
        using T = StoredEntry;
        return S::openObject(S::field("id", &T::id), S::field("size", &T::size));
    }
};

struct StoredDocument : S::Value<StoredDocument> {
    std::vector<StoredEntry> entries;
    QDateTime savedAt;
    std::optional<QDateTime> seenAt;
    double ratio = 0;

    static constexpr auto coding()
    {
        using T = StoredDocument;
        return S::openObject(S::field("entries", &T::entries), S::codedField<StoredDate>("savedAt", &T::savedAt),
                             S::codedField<StoredOptionalDate>("seenAt", &T::seenAt), S::field("ratio", &T::ratio));
    }
};

// `entries` records named "<prefix><index>", saved at 2025-03-01 09:30:00 UTC.
StoredDocument storedDocument(int entries, const QString& prefix = QStringLiteral("e"));

} // namespace DAVuvuvoziz::test
