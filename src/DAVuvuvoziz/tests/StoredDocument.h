#pragma once
// A document of the shape state files have: a list of records, dates, an optional
// date and a number, for the stored-file tests and the crash helper.

#include "DAVuvuvoziz/StoredJSON.h"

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

inline StoredDocument storedDocument(int entries, const QString& prefix = QStringLiteral("e"))
{
    StoredDocument document;
    document.savedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0), Qt::UTC);
    document.ratio = 0.5;
    for (int i = 0; i < entries; ++i)
        document.entries.push_back({.id = prefix + QString::number(i), .size = i});
    return document;
}

} // namespace DAVuvuvoziz::test
