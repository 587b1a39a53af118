/*
 * Turns document kinds into their stored text and back, and deletes kept documents singly or by
 * kind, with that same text as the first part of the key.
 */
#include "app-sync/KeptDocument.h"

#include "app-sync/LibraryDatabase.h"

namespace AppSync {

QString toRaw(PelloraKeptDocumentKind kind)
{
    switch (kind) {
    case PelloraKeptDocumentKind::editProject:
        return QStringLiteral("edit_project");
    case PelloraKeptDocumentKind::clipWords:
        return QStringLiteral("clip_words");
    case PelloraKeptDocumentKind::editTimelineOrigin:
        return QStringLiteral("edit_timeline_origin");
    }
    return {};
}

std::optional<PelloraKeptDocumentKind> keptDocumentKindFromRaw(const QString& raw)
{
    // A new kind has to join this list as well as the switch in `toRaw`, or its stored text reads
    // back as nullopt.
    for (const auto kind : {PelloraKeptDocumentKind::editProject, PelloraKeptDocumentKind::clipWords,
                            PelloraKeptDocumentKind::editTimelineOrigin})
        if (toRaw(kind) == raw)
            return kind;
    return std::nullopt;
}

void pruneKeptDocuments(sql::Connection& db, const QString& table, PelloraKeptDocumentKind kind)
{
    // An empty table makes NOT IN true for every key, so all documents of the kind go.
    db.execute(QStringLiteral("DELETE FROM %1\nWHERE kind = ?\n  AND key NOT IN (SELECT id FROM %2)")
                   .arg(sql::quotedIdentifier(LibraryTable::keptDocument), sql::quotedIdentifier(table)),
               {toRaw(kind)});
}

void deleteKeptDocument(sql::Connection& db, PelloraKeptDocumentKind kind, const QString& key)
{
    // SQLite compares text by case by default, hence the lowering.
    sql::deleteByKey<PelloraKeptDocument>(db, {toRaw(kind), key.toLower()});
}

} // namespace AppSync
