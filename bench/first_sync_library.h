#pragma once
// The large library both first-sync programs sync: ids, dates, and the raw insert of the
// same rows into the library's schema in one transaction that stands beside them.

#include "app-sync/testing/LibraryTesting.h"
#include "platform/sql/Connection.h"
#include "temporary_folder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>

#include <cstdint>

namespace first_sync {

// Ids are random, as the service's are (version 4 UUIDs), unless sequential ones are asked
// for: those land at the end of every index keyed by id, where random ones land across it.
// Either way an id is a fixed function of its kind and index, so that every program and
// run names the same rows alike.
inline bool& sequentialIds()
{
    static bool sequential = false;
    return sequential;
}

// Canonical, version 4 shaped, distinct per kind ('a' videos, 'b' clips, 'c' edits) and
// index.
inline QString uuid(char kind, int index)
{
    if (sequentialIds())
        return QStringLiteral("%1%2-0000-4000-8000-%3")
            .arg(QChar(kind))
            .arg(index, 7, 10, QChar('0'))
            .arg(index, 12, 10, QChar('0'));
    // splitmix64 of the kind and index: two words of well-spread bits.
    const auto mix = [](std::uint64_t value) {
        value += 0x9e3779b97f4a7c15ULL;
        value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
        value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
        return value ^ (value >> 31);
    };
    const std::uint64_t seed = (std::uint64_t(std::uint8_t(kind)) << 32) | std::uint32_t(index);
    const std::uint64_t high = (mix(seed) & ~0xf000ULL) | 0x4000ULL;
    const std::uint64_t low = (mix(seed ^ 0x5555555555555555ULL) & ~(3ULL << 62)) | (2ULL << 62);
    const auto hex = [](std::uint64_t value, int shift, int digits) {
        return QStringLiteral("%1").arg((value >> shift) & ((1ULL << (4 * digits)) - 1), digits, 16, QChar('0'));
    };
    return hex(high, 32, 8) + QChar('-') + hex(high, 16, 4) + QChar('-') + hex(high, 0, 4) + QChar('-') +
           hex(low, 48, 4) + QChar('-') + hex(low, 0, 12);
}

// The first video is the newest, so that it is the home's first tile once its page lands.
inline QString createdAt(int video)
{
    return QDateTime(QDate(2025, 6, 1), QTime(0, 0), Qt::UTC).addSecs(-60 * qint64(video)).toString(Qt::ISODate);
}

// The page cache the library's writer has for each write (`SyncDatabaseFiles::openPool`).
// With SQLite's own 2 MB the insert spilled its pages to the log and read them back: 75,000
// rows took 6.4 times as long as 25,000, and the application, with its larger cache,
// synced them in half the anchor's time.
constexpr std::int64_t kWriterCacheBytes = 64 * 1024 * 1024;

// Writes videos [firstVideo, firstVideo + videos) and clips [firstClip, firstClip + clips)
// straight into the library file at `path`, in one transaction, as synced rows: clip `clip`
// belongs to video clip % totalVideos and shares its date.
inline void insertRows(const QString& path, int firstVideo, int videos, int totalVideos, int firstClip, int clips)
{
    auto db = sql::Connection::open(path);
    db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    db->execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kWriterCacheBytes / 1024));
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
    bench::TemporaryFolder folder;
    const QString path = QDir(folder.path()).filePath("library.sqlite");
    AppSync::testing::openLibrary(path)->close();
    QElapsedTimer clock;
    clock.start();
    insertRows(path, 0, videos, videos, 0, clips);
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace first_sync
