#pragma once
// The large library both first-sync programs sync: ids, dates, and the raw insert of the
// same rows into the library's schema in one transaction that stands beside them.

#include "app-sync/testing/LibraryTesting.h"
#include "platform/sql/Connection.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace first_sync {

// Canonical, version 4 shaped, distinct per kind ('a' videos, 'b' clips) and index.
inline QString uuid(char kind, int index)
{
    return QStringLiteral("%1%2-0000-4000-8000-%3")
        .arg(QChar(kind))
        .arg(index, 7, 10, QChar('0'))
        .arg(index, 12, 10, QChar('0'));
}

// The first video is the newest, so that it is the home's first tile once its page lands.
inline QString createdAt(int video)
{
    return QDateTime(QDate(2025, 6, 1), QTime(0, 0), Qt::UTC).addSecs(-60 * qint64(video)).toString(Qt::ISODate);
}

// Writes videos [firstVideo, firstVideo + videos) and clips [firstClip, firstClip + clips)
// straight into the library file at `path`, in one transaction, as synced rows: clip `clip`
// belongs to video clip % totalVideos and shares its date.
inline void insertRows(const QString& path, int firstVideo, int videos, int totalVideos, int firstClip, int clips)
{
    auto db = sql::Connection::open(path);
    db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    db->inTransaction(sql::TransactionKind::immediate, [&] {
        auto project = db->prepare(QStringLiteral(
            "INSERT INTO project (id, name, createdAt, isDeleted, nameEdited, scriptEdited, folderEdited, version) "
            "VALUES (?, ?, ?, 0, 0, 0, 0, 1)"));
        for (int video = firstVideo; video < firstVideo + videos; ++video)
            project.execute({uuid('a', video), QStringLiteral("Video %1").arg(video), createdAt(video)});
        auto clip = db->prepare(QStringLiteral(
            "INSERT INTO clip (id, name, projectId, contentType, size, durationSeconds, uploadState, hasAudio, "
            "hasPoster, wordsState, createdAt, isDeleted, nameEdited, projectEdited, version) "
            "VALUES (?, ?, ?, 'video/mp4', ?, 30.5, 'ready', 1, 0, 'ready', ?, 0, 0, 0, 1)"));
        for (int index = firstClip; index < firstClip + clips; ++index)
            clip.execute({uuid('b', index), QStringLiteral("Take %1").arg(index), uuid('a', index % totalVideos),
                          50'000'000 + index, createdAt(index % totalVideos)});
    });
}

// The same rows into a new library file, timed.
inline double rawInsertSeconds(int videos, int clips)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("library.sqlite");
    AppSync::testing::openLibrary(path)->close();
    QElapsedTimer clock;
    clock.start();
    insertRows(path, 0, videos, videos, 0, clips);
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace first_sync
