#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "DAVuvuvoziz/testing/StoredDocument.h"
#include "platform/runtime/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>

using DAVuvuvoziz::kMaxStoredFileBytes;
using DAVuvuvoziz::StoredFileFailure;
using DAVuvuvoziz::StoredJSON;
using DAVuvuvoziz::test::StoredDocument;
using DAVuvuvoziz::test::storedDocument;
using Kind = StoredFileFailure::Kind;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The names beside `path` that a damaged file was kept under.
QStringList keptAside(const QString& path)
{
    const QFileInfo info(path);
    return QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::AllEntries | QDir::System);
}

class StoredJSONTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("state.json")); }
};

TEST_F(StoredJSONTest, MissingFileLoadsNothingAndIsNoFailure)
{
    StoredJSON<StoredDocument> file(path());
    const auto read = file.read();
    EXPECT_FALSE(read.document);
    EXPECT_FALSE(read.failure);
    EXPECT_TRUE(keptAside(path()).isEmpty());
}

TEST_F(StoredJSONTest, SaveMakesPrivateFoldersAndFileThatLoadBack)
{
    const QString deep = folder.filePath(QStringLiteral("Support/Pellora/Uploads/uploads.json"));
    StoredJSON<StoredDocument> file(deep);
    auto document = storedDocument(3);
    document.seenAt = QDateTime(QDate(2025, 3, 2), QTime(1, 2, 3), Qt::UTC);
    EXPECT_FALSE(file.write(document));

    EXPECT_EQ(file.load(), document);
    EXPECT_EQ(modeOf(deep), 0600u);
    for (const char* made : {"Support", "Support/Pellora", "Support/Pellora/Uploads"})
        EXPECT_EQ(modeOf(folder.filePath(QString::fromUtf8(made))), 0700u) << made;

    // A second save keeps the file private and replaces it whole.
    document.entries.pop_back();
    file.save(document);
    EXPECT_EQ(file.load(), document);
    EXPECT_EQ(modeOf(deep), 0600u);
}

TEST_F(StoredJSONTest, DatesAreWrittenInWholeSecondsInUTC)
{
    StoredJSON<StoredDocument> file(path());
    auto document = storedDocument(0);
    // 09:30:00.750 at +02:00 is 07:30:00.750 in UTC.
    document.savedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 750), Qt::OffsetFromUTC, 7200);
    file.save(document);
    EXPECT_TRUE(contentsOf(path()).contains("\"savedAt\":\"2025-03-01T07:30:00Z\""));
    EXPECT_TRUE(contentsOf(path()).contains("\"seenAt\":null"));
    const auto loaded = file.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->savedAt, QDateTime(QDate(2025, 3, 1), QTime(7, 30, 0), Qt::UTC));
    EXPECT_EQ(loaded->savedAt.timeSpec(), Qt::UTC);
    EXPECT_FALSE(loaded->seenAt);
}

struct DamagedCase {
    const char* name;
    QByteArray bytes;
    Kind kind;
    const char* says; // part of the failure's message
};

std::vector<DamagedCase> damagedCases()
{
    const QByteArray whole = StoredJSON<StoredDocument>::encodeDocument(storedDocument(4));
    return {
        {"not JSON", "not json at all", Kind::notJSON, ""},
        {"cut short", whole.left(whole.size() / 2), Kind::notJSON, ""},
        {"empty", "", Kind::notJSON, ""},
        {"nested too deep", QByteArray(600, '[') + QByteArray(600, ']'), Kind::notJSON, "nesting deeper than 512"},
        {"older shape", R"({"items":[],"savedAt":"2025-03-01T09:30:00Z"})", Kind::undecodable, "entries"},
        {"unreadable date", R"({"entries":[],"savedAt":"yesterday","ratio":1})", Kind::undecodable,
         "Unreadable date yesterday"},
        {"wrong kind", R"([1,2,3])", Kind::undecodable, ""},
    };
}

TEST_F(StoredJSONTest, DamagedFilesAreKeptAsideWithAClearFailure)
{
    for (const auto& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir here;
        const QString at = here.filePath(QStringLiteral("index.json"));
        writeBytes(at, c.bytes);
        StoredJSON<StoredDocument> file(at);
        runtime::test::LogCapture log;

        const auto read = file.read();
        EXPECT_FALSE(read.document);
        ASSERT_TRUE(read.failure);
        EXPECT_EQ(read.failure->kind, c.kind) << read.failure->message.toStdString();
        EXPECT_TRUE(read.failure->message.contains(QString::fromUtf8(c.says))) << read.failure->message.toStdString();

        // The damaged bytes are kept under a dated name, and the log says where.
        ASSERT_TRUE(read.failure->keptAs);
        EXPECT_TRUE(QFileInfo(*read.failure->keptAs)
                        .fileName()
                        .contains(QRegularExpression(QStringLiteral(R"(^index\.json\.damaged-\d{8}T\d{6}Z$)"))))
            << read.failure->keptAs->toStdString();
        EXPECT_EQ(contentsOf(*read.failure->keptAs), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(at));
        EXPECT_EQ(log.count(QStringLiteral("index.json in <private> could not be used")), 1) << log.lines().join('\n').toStdString();

        // The next save writes a new file and leaves the kept one alone.
        const auto document = storedDocument(1);
        EXPECT_FALSE(file.write(document));
        EXPECT_EQ(file.load(), document);
        EXPECT_EQ(keptAside(at).size(), 1);
    }
}

TEST_F(StoredJSONTest, SecondDamagedFileInOneSecondGetsItsOwnName)
{
    StoredJSON<StoredDocument> file(path());
    writeBytes(path(), "first");
    const auto first = file.read().failure;
    writeBytes(path(), "second");
    const auto second = file.read().failure;
    ASSERT_TRUE(first && first->keptAs && second && second->keptAs);
    EXPECT_NE(*first->keptAs, *second->keptAs);
    EXPECT_EQ(contentsOf(*first->keptAs), "first");
    EXPECT_EQ(contentsOf(*second->keptAs), "second");
}

TEST_F(StoredJSONTest, TooLargeFileIsRefusedWithoutReadingIt)
{
    // Sparse, so the test writes nothing of its size.
    writeBytes(path(), "{");
    ASSERT_EQ(::truncate(QFile::encodeName(path()).constData(), kMaxStoredFileBytes + 1), 0);
    StoredJSON<StoredDocument> file(path());
    const auto read = file.read();
    ASSERT_TRUE(read.failure);
    EXPECT_EQ(read.failure->kind, Kind::tooLarge);
    ASSERT_TRUE(read.failure->keptAs);
    EXPECT_EQ(QFileInfo(*read.failure->keptAs).size(), kMaxStoredFileBytes + 1);
}

TEST_F(StoredJSONTest, FileAtTheLimitIsRead)
{
    // Spaces around a document are allowed: exactly the limit still loads.
    QByteArray bytes = StoredJSON<StoredDocument>::encodeDocument(storedDocument(2));
    bytes.append(QByteArray(kMaxStoredFileBytes - bytes.size(), ' '));
    writeBytes(path(), bytes);
    EXPECT_EQ(StoredJSON<StoredDocument>(path()).load(), storedDocument(2));
}

TEST_F(StoredJSONTest, FifoIsNeverOpenedForReadingAndIsSetAside)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    StoredJSON<StoredDocument> file(path());
    const auto read = file.read(); // would block forever if the FIFO were opened blocking
    ASSERT_TRUE(read.failure);
    EXPECT_EQ(read.failure->kind, Kind::notRegular);
    ASSERT_TRUE(read.failure->keptAs);
    EXPECT_FALSE(QFileInfo::exists(path()));

    EXPECT_FALSE(file.write(storedDocument(1)));
    EXPECT_EQ(file.load(), storedDocument(1));
}

TEST_F(StoredJSONTest, FifoAppearingBeforeASaveIsSetAsideNotWrittenInto)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    StoredJSON<StoredDocument> file(path());
    EXPECT_FALSE(file.write(storedDocument(2)));
    EXPECT_EQ(file.load(), storedDocument(2));
    ASSERT_EQ(keptAside(path()).size(), 1);
}

TEST_F(StoredJSONTest, ReadOnlyFileLoadsAndIsKeptAsideByTheNextSave)
{
    StoredJSON<StoredDocument> file(path());
    file.save(storedDocument(3));
    const QByteArray old = contentsOf(path());
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0400), 0);
    EXPECT_EQ(file.load(), storedDocument(3));

    runtime::test::LogCapture log;
    EXPECT_FALSE(file.write(storedDocument(1)));
    EXPECT_EQ(file.load(), storedDocument(1));
    EXPECT_EQ(modeOf(path()), 0600u);
    const QStringList kept = keptAside(path());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(contentsOf(folder.filePath(kept.first())), old);
    EXPECT_EQ(log.count(QStringLiteral("read-only")), 1) << log.lines().join('\n').toStdString();
}

TEST_F(StoredJSONTest, UnreadableFileIsAClearFailure)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file whatever its mode";
    writeBytes(path(), StoredJSON<StoredDocument>::encodeDocument(storedDocument(1)));
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0), 0);
    const auto read = StoredJSON<StoredDocument>(path()).read();
    ASSERT_TRUE(read.failure);
    EXPECT_EQ(read.failure->kind, Kind::unreadable);
    EXPECT_TRUE(read.failure->keptAs);
}

TEST_F(StoredJSONTest, FailedSavesLeaveTheOldFileByteForByte)
{
    StoredJSON<StoredDocument> file(path());
    file.save(storedDocument(2));
    const QByteArray old = contentsOf(path());

    // Not finite: the writer refuses it.
    auto document = storedDocument(5);
    document.ratio = std::numeric_limits<double>::quiet_NaN();
    auto failure = file.write(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::encoding);
    document.ratio = 1;
    document.savedAt = QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC);
    failure = file.write(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::encoding);
    document.savedAt = QDateTime();
    failure = file.write(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::encoding);

    EXPECT_EQ(contentsOf(path()), old);
    EXPECT_TRUE(keptAside(path()).isEmpty());
}

TEST_F(StoredJSONTest, SaveWhereNoFolderCanBeMadeOrAFolderStandsFails)
{
    writeBytes(folder.filePath(QStringLiteral("plain")), "x");
    auto failure = StoredJSON<StoredDocument>(folder.filePath(QStringLiteral("plain/sub/state.json"))).write(storedDocument(1));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::folder);
    EXPECT_EQ(contentsOf(folder.filePath(QStringLiteral("plain"))), "x");

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("state.json")));
    StoredJSON<StoredDocument> file(path());
    failure = file.write(storedDocument(1));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::write);
    // A folder at the path is never moved or loaded.
    const auto read = file.read();
    ASSERT_TRUE(read.failure);
    EXPECT_EQ(read.failure->kind, Kind::notRegular);
    EXPECT_FALSE(read.failure->keptAs);
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(StoredJSONTest, SilentSurfaceStillLogsFailures)
{
    writeBytes(path(), "{\"entries\":");
    runtime::test::LogCapture log;
    StoredJSON<StoredDocument> file(path());
    EXPECT_FALSE(file.load());
    EXPECT_EQ(log.count(QStringLiteral("notJSON")), 1) << log.lines().join('\n').toStdString();
    // The folders above the file name the user: they stay private.
    EXPECT_EQ(log.count(folder.path()), 0);
    EXPECT_EQ(log.count(QStringLiteral("state.json in <private>")), 1);
}

} // namespace
