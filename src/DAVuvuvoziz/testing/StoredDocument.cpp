#include "DAVuvuvoziz/testing/StoredDocument.h"

namespace DAVuvuvoziz::test {

StoredDocument storedDocument(int entries, const QString& prefix)
{
    StoredDocument document;
    document.savedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0), Qt::UTC);
    document.ratio = 0.5;
    for (int i = 0; i < entries; ++i)
        document.entries.push_back({.id = prefix + QString::number(i), .size = i});
    return document;
}

} // namespace DAVuvuvoziz::test
