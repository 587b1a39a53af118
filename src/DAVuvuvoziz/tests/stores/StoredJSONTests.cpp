/*
 * Drives StoredJSON against real files in temporary folders: round trips, damaged bytes, special
 * files, missing permission or descriptors, and refused writes. Small helpers read modes and bytes
 * straight from disk, so these checks do not lean on the class under test. Results show in three
 * places: the returned failure, the names left beside the file, and the captured log. Two outcomes
 * must stay apart: an unusable file is moved aside under a dated name and the next `write` goes
 * ahead, while a file that merely could not be read now stays put and blocks `write` until a read
 * succeeds or `overwrite` is used.
 */
#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "DAVuvuvoziz/testing/StoredDocument.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/NoDescriptors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <optional>

using DAVuvuvoziz::kMaxStoredFileBytes;
using DAVuvuvoziz::StoredFileFailure;
using DAVuvuvoziz::StoredJSON;
using DAVuvuvoziz::test::StoredDocument;
using DAVuvuvoziz::test::storedDocument;
using Kind = StoredFileFailure::Kind;

namespace {

// The mask drops the file type bits, so the result compares directly with an octal mode such as
// 0600. If `stat` fails, the expectation records it and the zeroed struct gives mode 0.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Uses EXPECT because ASSERT returns without a value, which a function returning bytes cannot do.
// A file that does not open records a failure and reads as no bytes.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// ASSERT leaves only this helper, so the calling test runs on with the failure recorded. The file
// closes on return, which flushes the bytes before the caller uses the path.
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
    // `System` is what lists FIFOs, which `AllEntries` leaves out; without it a FIFO set aside
    // would not be counted. The result holds bare names, so a caller has to join them to the
    // folder again.
    return QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::AllEntries | QDir::System);
}

// Each test gets a fresh fixture and so an empty folder of its own, removed afterwards. `path()`
// only names the file; nothing exists there until a test makes it.
class StoredJSONTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("state.json")); }
};

// Neither a document nor a failure is a read outcome of its own, so a caller cannot take a missing
// document for an error.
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
    // Whole seconds on purpose: fractions are dropped in writing, and the comparison after loading
    // would then fail.
    document.seenAt = QDateTime(QDate(2025, 3, 2), QTime(1, 2, 3), Qt::UTC);
    // `write` hands back the failure, if there was one, so false means saved.
    EXPECT_FALSE(file.write(document));

    EXPECT_EQ(file.load(), document);
    EXPECT_EQ(modeOf(deep), 0600u);
    for (const char* made : {"Support", "Support/Pellora", "Support/Pellora/Uploads"})
        EXPECT_EQ(modeOf(folder.filePath(QString::fromUtf8(made))), 0700u) << made;

    // A second save keeps the file private and replaces it whole.
    document.entries.pop_back();
    // The document is now one entry shorter, so bytes left over from the longer save would spoil
    // the load.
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
    // Looks at the raw text, since a load alone would not show how the date was written. The .750
    // is cut, not rounded up to 07:30:01.
    EXPECT_TRUE(contentsOf(path()).contains("\"savedAt\":\"2025-03-01T07:30:00Z\""));
    EXPECT_TRUE(contentsOf(path()).contains("\"seenAt\":null"));
    const auto loaded = file.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->savedAt, QDateTime(QDate(2025, 3, 1), QTime(7, 30, 0), Qt::UTC));
    // QDateTime compares instants, so 09:30 at +02:00 would equal 07:30 UTC; the time spec needs
    // its own check.
    EXPECT_EQ(loaded->savedAt.timeSpec(), Qt::UTC);
    EXPECT_FALSE(loaded->seenAt);
}

// One row: the bytes put on disk and the failure they must give. `kind` separates bytes that do
// not parse from valid JSON that does not fit the document.
struct DamagedCase {
    const char* name;
    QByteArray bytes;
    Kind kind;
    const char* says; // part of the failure's message
};

// Each row aims at one fault. The 600 brackets are balanced, so only their depth, past 512, is
// wrong; the unreadable date comes with its other keys present, so the message must be about the
// date.
std::vector<DamagedCase> damagedCases()
{
    // Half of a real encoding loses its closing brace, so it stays cut-short JSON even if the
    // document's shape changes.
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
        // A folder per case keeps the count of kept files at the end to this case's own.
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
        // `keptAs` is a full path, so the name is taken from it first. A match looks like
        // index.json.damaged-20250301T093000Z, with nothing after the Z.
        EXPECT_TRUE(QFileInfo(*read.failure->keptAs)
                        .fileName()
                        .contains(QRegularExpression(QStringLiteral(R"(^index\.json\.damaged-\d{8}T\d{6}Z$)"))))
            << read.failure->keptAs->toStdString();
        EXPECT_EQ(contentsOf(*read.failure->keptAs), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(at));
        EXPECT_EQ(log.count(QStringLiteral("index.json in <private> could not be used")), 1) << log.lines().join('\n').toStdString();

        // The next save writes a new file and leaves the kept one alone.
        const auto document = storedDocument(1);
        // Unlike a file that could not be read, a damaged one already set aside does not hold back
        // the next write.
        EXPECT_FALSE(file.write(document));
        EXPECT_EQ(file.load(), document);
        EXPECT_EQ(keptAside(at).size(), 1);
    }
}

// Both reads normally fall within one second, where the dated name alone would be the same and the
// second file could replace the first. If the clock ticks in between, the names differ anyway.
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
    // One byte past the limit is the smallest size to refuse. The content is a brace followed by
    // zeros, which would give `notJSON` if parsed, so `tooLarge` shows that the size is judged
    // first.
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
    // Pads by the limit less the encoded length, so the total lands exactly on the limit, which is
    // therefore inclusive.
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

// No read comes first here, so `write` itself has to notice what stands at the path.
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
    // Replacing a file by rename needs write permission on the folder, not on the file, so this
    // mode alone would not protect the old bytes. Loading leaves the file in place; only the write
    // moves it.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0400), 0);
    EXPECT_EQ(file.load(), storedDocument(3));

    runtime::test::LogCapture log;
    EXPECT_FALSE(file.write(storedDocument(1)));
    EXPECT_EQ(file.load(), storedDocument(1));
    // The new file gets the usual private mode, not the 0400 of the one it follows.
    EXPECT_EQ(modeOf(path()), 0600u);
    const QStringList kept = keptAside(path());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(contentsOf(folder.filePath(kept.first())), old);
    EXPECT_EQ(log.count(QStringLiteral("read-only")), 1) << log.lines().join('\n').toStdString();
}

// Whatever stops a state file from opening or reading now, as the system would say it.
// No descriptors left: runtime::test::NoDescriptors.

// No permission: another user's eyes (root reads whatever the mode), else no mode at all.
class StoredJSONTestNoPermission {
public:
    // Root passes permission checks whatever the mode, so it gives up its effective user instead.
    // That changes the whole process, so keep this object's scope down to the one read.
    explicit StoredJSONTestNoPermission(const QString& path) : path_(path)
    {
        if (::geteuid() == 0)
            EXPECT_EQ(::seteuid(65534), 0);
        else
            EXPECT_EQ(::chmod(QFile::encodeName(path_).constData(), 0), 0);
    }
    ~StoredJSONTestNoPermission()
    {
        // Asks for the real user, which is still 0 after the constructor's `seteuid`; the
        // effective one would now lead to the wrong branch.
        if (::getuid() == 0)
            EXPECT_EQ(::seteuid(0), 0);
        else
            EXPECT_EQ(::chmod(QFile::encodeName(path_).constData(), 0600), 0);
    }

private:
    QString path_;
};

// A state file that cannot be opened or read now is left where it is, byte for byte, and
// the read fails as such; no write replaces it until a read succeeds, a wipe's excepted.
// An I/O error is the kernel's own: the path leads to this process's memory, whose first
// page is not mapped.
TEST_F(StoredJSONTest, AFileThatCannotBeReadNowIsLeftInPlace)
{
    enum class Cause { noDescriptors, noPermission, inputOutput };
    struct Case {
        const char* what;
        Cause cause;
        const char* says;
    };
    // The texts are the system's own for EMFILE, EACCES and EIO, so the failure's message has to
    // carry the system's reason.
    const Case cases[] = {
        {"no descriptors left", Cause::noDescriptors, "Too many open files"},
        {"no permission", Cause::noPermission, "Permission denied"},
        {"an I/O error", Cause::inputOutput, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir here;
        const QString at = here.filePath(QStringLiteral("index.json"));
        StoredJSON<StoredDocument> file(at);
        ASSERT_FALSE(file.write(storedDocument(3)));
        const QByteArray healthy = contentsOf(at);
        const QString kept = here.filePath(QStringLiteral("kept.json"));
        if (c.cause == Cause::inputOutput) {
            // The healthy file steps aside to free its name for the link. "kept.json" does not
            // match the `.damaged-*` pattern, so `keptAside` still finds nothing.
            ASSERT_TRUE(QFile::rename(at, kept));
            // The target counts as a regular file of size 0, so it passes checks on type and size
            // and fails only when read.
            ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(at).constData()), 0);
        }

        runtime::test::LogCapture log;
        // The guards end with their branches, so descriptors and permission are back before the
        // checks below open files. `failure` is declared outside them to outlive them.
        const auto read = [&] {
            std::optional<StoredFileFailure> failure;
            if (c.cause == Cause::noDescriptors) {
                runtime::test::NoDescriptors none;
                failure = file.read().failure;
            } else if (c.cause == Cause::noPermission) {
                StoredJSONTestNoPermission none(at);
                failure = file.read().failure;
            } else {
                failure = file.read().failure;
            }
            return failure;
        }();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->kind, Kind::unreadable);
        EXPECT_TRUE(read->passes());
        EXPECT_TRUE(read->message.contains(QString::fromUtf8(c.says))) << read->message.toStdString();
        EXPECT_FALSE(read->keptAs);
        EXPECT_TRUE(keptAside(at).isEmpty());
        EXPECT_EQ(log.count(QStringLiteral("index.json in <private> failed (unreadable")), 1)
            << log.lines().join('\n').toStdString();

        // What the reader holds is not the file's: a save of it replaces nothing.
        const auto refused = file.write(storedDocument(1));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->kind, Kind::write);
        // The refusal holds for the second write too, but the log line is not repeated: two
        // writes, one line.
        EXPECT_EQ(file.write(storedDocument(1))->kind, Kind::write);
        EXPECT_EQ(log.count(QStringLiteral("could not be read, so it is not replaced")), 1) << "said once";
        if (c.cause == Cause::inputOutput) {
            EXPECT_EQ(QFileInfo(at).symLinkTarget(), QStringLiteral("/proc/self/mem"));
            // Removes the link itself, not its target. It must go first, because `QFile::rename`
            // does not replace an existing file.
            ASSERT_TRUE(QFile::remove(at));
            ASSERT_TRUE(QFile::rename(kept, at));
        }
        EXPECT_EQ(contentsOf(at), healthy);

        // Once the trouble has passed it reads, and saves go on.
        EXPECT_EQ(file.load(), storedDocument(3));
        // The load has to come before this: a successful read is what lifts the refusal.
        EXPECT_FALSE(file.write(storedDocument(1)));
        EXPECT_EQ(file.load(), storedDocument(1));
    }
}

// A wipe replaces even a file that could not be read.
TEST_F(StoredJSONTest, AWipeOverwritesAFileThatCouldNotBeRead)
{
    StoredJSON<StoredDocument> file(path());
    ASSERT_FALSE(file.write(storedDocument(3)));
    {
        // The guard ends before the write, so the refusal below comes from the earlier failed read
        // and not from a present lack of descriptors.
        runtime::test::NoDescriptors none;
        ASSERT_TRUE(file.read().failure);
    }
    EXPECT_TRUE(file.write(storedDocument(1)));
    EXPECT_FALSE(file.overwrite(storedDocument(2)));
    EXPECT_EQ(file.load(), storedDocument(2));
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
    // Put back to a finite number so that the date is the only fault left.
    document.ratio = 1;
    // Year 10000 does not fit the four-digit year of the written form.
    document.savedAt = QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC);
    failure = file.write(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::encoding);
    // A default QDateTime is invalid, so there is no date to write.
    document.savedAt = QDateTime();
    failure = file.write(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::encoding);

    EXPECT_EQ(contentsOf(path()), old);
    EXPECT_TRUE(keptAside(path()).isEmpty());
}

TEST_F(StoredJSONTest, SaveWhereNoFolderCanBeMadeOrAFolderStandsFails)
{
    // A plain file stands where a folder is needed, so the folders below it cannot be made and the
    // failure is `folder`.
    writeBytes(folder.filePath(QStringLiteral("plain")), "x");
    auto failure = StoredJSON<StoredDocument>(folder.filePath(QStringLiteral("plain/sub/state.json"))).write(storedDocument(1));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::folder);
    EXPECT_EQ(contentsOf(folder.filePath(QStringLiteral("plain"))), "x");

    // Here the parent folder is fine and the target itself is a folder, so the failure comes
    // later, as `write`.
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
    // `load` gives back only the document, so the log is the one place where this failure shows.
    EXPECT_FALSE(file.load());
    EXPECT_EQ(log.count(QStringLiteral("notJSON")), 1) << log.lines().join('\n').toStdString();
    // The folders above the file name the user: they stay private.
    EXPECT_EQ(log.count(folder.path()), 0);
    EXPECT_EQ(log.count(QStringLiteral("state.json in <private>")), 1);
}

} // namespace
