/*
 * Runs OriginalBookmarks against real files in a temporary directory, with a fake session, a fake
 * keeper and a mount table the tests write themselves. The usual path is take(), which puts a file
 * on the drive, factsOf(), which measures it, adopt(), which records it for a clip, and reach(),
 * which is asked again once the file, drive, session or store has changed. Calling make() again
 * gives an object over the same directory, session and keeper, so what it knows of earlier
 * adoptions comes from disk. The store and journal bytes, the log lines and the exceptions are
 * checked as closely as the answers, so changing their wording or format breaks tests here.
 */
#include "Pellora/relink/bookmarks/OriginalBookmarks.h"

#include "DAVuvuvoziz/stores/StoredFile.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "Pellora/tests/relink/OriginalsStoreSeeds.h"
#include "PelloraCore/testing/FakeKeptOriginals.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using DAVuvuvoziz::OriginalFacts;
using DAVuvuvoziz::OriginalFingerprint;
using Pellora::OriginalBookmarks;
using Pellora::OriginalReach;
using runtime::test::LogCapture;

const QString accountUpper = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
// The same id as accountUpper in lower case: files are named by the lower-case form, whichever
// case the session reports.
const QString accountFile = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.json");
const QString otherAccount = QStringLiteral("11111111-2222-3333-4444-555555555555");

// Counts the reads of file bytes, so a test sees when a fingerprint was computed.
class CountingReader final : public DAVuvuvoziz::OriginalFileReading {
public:
    QByteArray read(const QUrl& file, std::int64_t start, std::int64_t end) const override
    {
        // Counted on entry, so a read that fails or returns nothing counts too.
        ++reads;
        return DAVuvuvoziz::OriginalFileReader{}.read(file, start, end);
    }
    // Mutable because read() is const in the interface it overrides.
    mutable std::atomic<int> reads{0};
};

// A machine with one external drive ("drive", mounted from a stand-in device whose
// by-uuid name the test chooses), a support folder and a session the test drives.
struct Originals : ::testing::Test {
    // Must stay the first member: the paths below are built from it in declaration order, and
    // being destroyed last it outlives the objects that use them.
    QTemporaryDir dir;
    QString store = dir.filePath("support/OriginalBookmarks");
    QString drive = dir.filePath("drive");
    files::Volumes::Places places{.mountInfo = dir.filePath("mountinfo"),
                                  .byUuid = dir.filePath("by-uuid"),
                                  .byLabel = dir.filePath("by-label")};
    std::shared_ptr<PelloraCore::testing::FakeSessionClient> session =
        std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedOut());
    std::shared_ptr<CountingReader> reader = std::make_shared<CountingReader>();
    std::shared_ptr<PelloraCore::testing::FakeKeptOriginals> keeper = std::make_shared<PelloraCore::testing::FakeKeptOriginals>();
    // Null until SetUp() has laid out the drive and signed in; a test replaces it with make() to
    // act as a fresh run of the program.
    std::shared_ptr<OriginalBookmarks> bookmarks;

    // The links are made before plugIn() names a device, and the account is signed in before the
    // first object is built, so each test starts with the drive mounted and a usable session.
    void SetUp() override
    {
        QDir().mkpath(drive);
        QDir().mkpath(places.byUuid);
        QDir().mkpath(places.byLabel);
        // Plain empty files are enough as devices: they are only the targets of the links and the
        // source named in the mount table.
        for (const char* device : {"sdb1", "sdc1"}) {
            QFile node(dir.filePath(device));
            ASSERT_TRUE(node.open(QIODevice::WriteOnly));
        }
        // Ties each device path to a volume id: a mount from sdb1 is volume AAAA-1111 and one from
        // sdc1 is BBBB-2222, which is how two drives can be told apart at one mount point.
        QFile::link(dir.filePath("sdb1"), places.byUuid + "/AAAA-1111");
        QFile::link(dir.filePath("sdc1"), places.byUuid + "/BBBB-2222");
        plugIn("sdb1");
        session->set(PelloraCore::SessionState::signedIn(accountUpper));
        bookmarks = make();
    }

    // Shares the directory, session, reader and keeper with earlier objects but none of their
    // memory. Both volume arguments are built from the same places, so a rewritten mount table
    // reaches both.
    std::shared_ptr<OriginalBookmarks> make()
    {
        return std::make_shared<OriginalBookmarks>(OriginalBookmarks::Dependencies{
            .directory = store,
            .session = session,
            .reader = reader,
            .volumes = std::make_shared<Pellora::LiveMountedVolumes>(files::Volumes(places)),
            .volumeTable = files::Volumes(places),
            .keeper = keeper});
    }

    // Replaces the whole mount table with one row, so at most one drive is mounted at a time.
    // Calling it with another device swaps the volume under the same mount point and leaves the
    // files where they are.
    void plugIn(const char* device)
    {
        // The directory has to exist before stat(), whose device number goes into the row.
        QDir().mkpath(drive);
        struct stat status {};
        ::stat(QFile::encodeName(drive).constData(), &status);
        // The row carries the real major and minor numbers of the file system holding the
        // directory, so it agrees with what stat() reports for files on the drive. The last two
        // arguments are filled in together, so a percent sign in the first path is not taken for a
        // placeholder.
        writeFile(places.mountInfo, QStringLiteral("50 1 %1:%2 / %3 rw - exfat %4 rw\n")
                                        .arg(major(status.st_dev))
                                        .arg(minor(status.st_dev))
                                        .arg(drive, dir.filePath(device))
                                        .toUtf8());
    }

    // The drive's files go with it.
    void unplug()
    {
        // Both signs of the drive go: its row in the mount table and the files under its path.
        // They are moved to "away" rather than deleted, so plugBackIn() returns the very same
        // files with their dates.
        writeFile(places.mountInfo, "");
        ASSERT_TRUE(QDir().rename(drive, dir.filePath("away")));
    }
    void plugBackIn()
    {
        // The move comes first because plugIn() creates the drive directory when it is missing,
        // and that would occupy the name the rename needs.
        ASSERT_TRUE(QDir().rename(dir.filePath("away"), drive));
        plugIn("sdb1");
    }

    // Replaces the whole content, and does not create parent directories: a test that writes a
    // store before any adoption must make the directory itself.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A missing file and an empty one both give empty bytes, so tests that care about absence ask
    // QFile::exists() instead.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A second call with the same name overwrites the first file and returns an equal URL.
    QUrl take(const QString& name, const QByteArray& bytes)
    {
        writeFile(drive + "/" + name, bytes);
        return QUrl::fromLocalFile(drive + "/" + name);
    }

    // Describes the file as it is at this moment, so call it again after changing the file. The
    // fingerprint goes through a plain reader, not the counting one, so the count holds only reads
    // made by the bookmarks. The date is cut to whole seconds.
    OriginalFacts factsOf(const QUrl& file)
    {
        struct stat status {};
        ::stat(QFile::encodeName(file.toLocalFile()).constData(), &status);
        return OriginalFacts{.fileName = file.fileName(),
                             .byteSize = status.st_size,
                             .durationSeconds = 2.5,
                             .modifiedAt = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec, Qt::UTC),
                             .fingerprint = OriginalFingerprint::make(file, status.st_size, DAVuvuvoziz::OriginalFileReader{})};
    }

    QString storePath() const { return store + "/" + accountFile; }
    // The journal sits beside the store under the same lower-case id, with only the ending
    // changed.
    QString journalPath() const { return store + "/0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.journal"; }
    // Leaves the existing bytes alone, which lets a test add a line without its newline, as an
    // interrupted write would.
    static void appendFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
    json::Json storeJson() const { return json::parse(readFile(storePath())); }

    static void setModified(const QUrl& file, std::int64_t seconds, long nanoseconds = 0)
    {
        // The first entry is the access time and the second the modification time; both are set to
        // the same moment.
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ::utimensat(AT_FDCWD, QFile::encodeName(file.toLocalFile()).constData(), times, 0);
    }
};

TEST_F(Originals, keepsAnAdoptedFileInTheAccountsOwnFile)
{
    const QUrl file = take("A001.mov", "first take bytes");
    bookmarks->adopt(file, factsOf(file), "clip-1");

    const json::Json written = storeJson();
    EXPECT_EQ(written["version"], 1);
    ASSERT_EQ(written["entries"].size(), 1u);
    // "first take bytes" is 16 bytes long.
    EXPECT_EQ(written["entries"]["clip-1"]["size"], 16);
    struct stat status {};
    ::stat(QFile::encodeName(storePath()).constData(), &status);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions: the
    // owner alone may read or write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ::stat(QFile::encodeName(store).constData(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::here(file));
    EXPECT_EQ(bookmarks->keptFile("clip-1"), file);
    EXPECT_EQ(bookmarks->reach("clip-2"), OriginalReach::notKept());

    // The same file with the same facts again writes nothing.
    QFile::remove(storePath());
    // The store was deleted behind the object's back, so any write, even of identical content,
    // would bring the file back and show itself.
    bookmarks->adopt(file, factsOf(file), "clip-1");
    EXPECT_FALSE(QFile::exists(storePath()));
}

TEST_F(Originals, readsItsDatesBackExactlySoAnUntouchedFileIsNotReadAgain)
{
    const QUrl file = take("A001.mov", "bytes");
    // The odd fraction of a second makes the round trip strict: a date rounded to seconds or
    // milliseconds in the store would no longer match the file, and the bytes would be read again
    // to compare them.
    setModified(file, 1'765'000'000, 123'456'789);
    bookmarks->adopt(file, factsOf(file), "clip-1");
    // Taken after adopt(), whose own reads are not what is being measured.
    const int readsAfterAdopt = reader->reads;

    bookmarks = make();
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::here(file));
    // The new object has only the stored entry to go by, so an unchanged count means that size and
    // date alone settled the answer.
    EXPECT_EQ(reader->reads, readsAfterAdopt);
}

TEST_F(Originals, refusesAFileOfAnotherSizeAndKeepsTheEarlierEntry)
{
    const QUrl first = take("A001.mov", "twelve bytes");
    bookmarks->adopt(first, factsOf(first), "clip-1");
    const QUrl other = take("B001.mov", "other");
    OriginalFacts facts = factsOf(other);
    // "other" is 5 bytes and the facts now claim 6, so they no longer describe the file on disk.
    facts.byteSize += 1;
    EXPECT_THROW(bookmarks->adopt(other, facts, "clip-1"), OriginalBookmarks::NotThisTake);
    // The refusal must come before the entry is touched; otherwise a failed adoption would cost
    // the clip its earlier file.
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::here(first));

    // Another file for the clip with its own facts replaces the entry.
    bookmarks->adopt(other, factsOf(other), "clip-1");
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::here(other));
}

TEST_F(Originals, answersForATouchedFileAndDropsAChangedOne)
{
    const QUrl file = take("A001.mov", "same content");
    // A fixed date in the past, so the two later changes are certain to give different dates.
    setModified(file, 1'700'000'000);
    bookmarks->adopt(file, factsOf(file), "clip-1");
    const json::Json before = storeJson()["entries"]["clip-1"]["modifiedAt"];

    setModified(file, 1'700'000'100, 500'000'000);
    // The date differs but the content does not, so the file still counts, and the entry takes the
    // new date. Asking can therefore write to the store.
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::here(file));
    const json::Json after = storeJson()["entries"]["clip-1"]["modifiedAt"];
    EXPECT_NE(before, after);
    // Dates are stored as seconds counted from 978307200, with the fraction kept: 1700000100.5
    // becomes 721792900.5.
    EXPECT_DOUBLE_EQ(after.get<double>(), 1'700'000'100.5 - 978'307'200.0);

    // Another file under the same name and of the same size.
    QFile::remove(file.toLocalFile());
    // Also 12 bytes, so the size cannot tell the two files apart and the content has to.
    take("A001.mov", "SAME CONTENT");
    LogCapture log;
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::notKept());
    EXPECT_EQ(LogCapture::count("relink_dropped clip=clip-1 reason=changed"), 1);
    // The first answer already removed the entry, so asking again finds nothing to drop and the
    // log count below stays at 1.
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::notKept());
    EXPECT_EQ(LogCapture::count("relink_dropped"), 1);
    EXPECT_FALSE(storeJson()["entries"].contains("clip-1"));
}

TEST_F(Originals, tellsAnUnpluggedDriveFromADeletedFile)
{
    const QUrl file = take("A001.mov", "on the drive");
    bookmarks->adopt(file, factsOf(file), "clip-1");
    const QUrl second = take("A002.mov", "also on it");
    bookmarks->adopt(second, factsOf(second), "clip-2");

    unplug();
    // The entry is kept while its drive is away. No labels are set up, and the name given is the
    // last part of the mount point.
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::driveNotConnected("drive"));
    plugBackIn();
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::here(file));

    // Another drive at the same place is not the one the file was on.
    bookmarks = make();
    // The file is still at its path with the same bytes; only the volume changes, from AAAA-1111
    // to BBBB-2222. A check of the path alone would wrongly answer that it is here.
    plugIn("sdc1");
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::driveNotConnected("drive"));
    // The right drive has to be back before the deletion below, or the missing file would be put
    // down to an absent drive.
    plugIn("sdb1");

    LogCapture log;
    QFile::remove(second.toLocalFile());
    EXPECT_EQ(bookmarks->reach("clip-2"), OriginalReach::notKept());
    EXPECT_EQ(LogCapture::count("relink_dropped clip=clip-2 reason=gone"), 1);
    EXPECT_FALSE(storeJson()["entries"].contains("clip-2"));
    // Dropping one clip must leave the others on the same drive alone.
    EXPECT_TRUE(storeJson()["entries"].contains("clip-1"));
}

TEST_F(Originals, keepsAnEntryWhoseFileCannotBeResolvedButWhosePathIsThere)
{
    const QUrl file = take("A001.mov", "bytes");
    bookmarks->adopt(file, factsOf(file), "clip-1");
    QFile::remove(file.toLocalFile());
    // A directory takes the file's name: the path exists, yet there is no file to open. That is no
    // proof the file was deleted, so the clip is answered as not kept while its entry stays and
    // nothing is logged.
    QDir().mkpath(file.toLocalFile());
    LogCapture log;
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::notKept());
    EXPECT_TRUE(LogCapture::lines().filter("relink_").isEmpty()) << LogCapture::lines().join("\n").toStdString();
    EXPECT_TRUE(storeJson()["entries"].contains("clip-1"));
}

TEST_F(Originals, neverWritesOverANewerStore)
{
    QDir().mkpath(store);
    const QByteArray newer = R"({"version":2,"entries":{"clip-1":{"future":true}}})";
    // The object was built in SetUp(), before this file existed, and still meets it: the store is
    // read on first use, not on construction.
    writeFile(storePath(), newer);
    const QUrl file = take("A001.mov", "bytes");
    LogCapture log;
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::notKept());
    EXPECT_THROW(bookmarks->adopt(file, factsOf(file), "clip-1"), OriginalBookmarks::UnreadableStore);
    EXPECT_EQ(readFile(storePath()), newer);
    // Both calls above run into the same store, but it is reported once.
    EXPECT_EQ(LogCapture::count("relink_store_unreadable reason=newer"), 1);
}

TEST_F(Originals, setsAnUnreadableStoreAsideAndStartsAfresh)
{
    const QString setAside = store + "/0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.unreadable.json";
    // Text that is not JSON, a missing version, version 0, and two version 1 stores whose entry
    // holds unusable values: "%" is outside the base64 alphabet, and 1e300 seconds is beyond any
    // date. One bad entry is enough to set the whole file aside.
    const std::vector<QByteArray> damaged{
        "not json",
        R"({"entries":{}})",
        R"({"version":0,"entries":{}})",
        R"({"version":1,"entries":{"clip-1":{"bookmark":"%%%","facts":{},"size":1,"modifiedAt":0}}})",
        R"({"version":1,"entries":{"clip-1":{"bookmark":"","facts":{},"size":1,"modifiedAt":1e300}}})",
    };
    for (const QByteArray& bytes : damaged) {
        QDir().mkpath(store);
        // An earlier set-aside file is in the way each time; the check below expects the newly
        // damaged bytes to have replaced it.
        writeFile(setAside, "older set-aside file");
        writeFile(storePath(), bytes);
        // An object that has already loaded its store would not look at the damaged bytes, so each
        // round needs a new one.
        bookmarks = make();
        LogCapture log;
        const QUrl file = take("A001.mov", "bytes");
        bookmarks->adopt(file, factsOf(file), "clip-1");
        EXPECT_EQ(LogCapture::count("relink_store_unreadable reason=decode set_aside=true"), 1) << bytes.toStdString();
        EXPECT_EQ(readFile(setAside), bytes);
        EXPECT_EQ(storeJson()["entries"].size(), 1u);

        // Forgetting the account removes the set-aside copy as well as the store, and leaves the
        // next round a clean start.
        bookmarks->forgetAccount(accountUpper);
        EXPECT_FALSE(QFile::exists(storePath()));
        EXPECT_FALSE(QFile::exists(setAside));
    }
    // Too large to be a store: left where it is and never written over.
    QFile large(storePath());
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over the limit, reached by resizing, so nothing has to be written out.
    ASSERT_TRUE(large.resize(DAVuvuvoziz::kMaxStoredFileBytes + 1));
    large.close();
    bookmarks = make();
    const QUrl file = take("A001.mov", "bytes");
    EXPECT_THROW(bookmarks->adopt(file, factsOf(file), "clip-1"), OriginalBookmarks::UnreadableStore);
    EXPECT_EQ(QFileInfo(storePath()).size(), DAVuvuvoziz::kMaxStoredFileBytes + 1);
}

TEST_F(Originals, answersOnlyForTheSignedInAccount)
{
    const QUrl file = take("A001.mov", "bytes");
    bookmarks->adopt(file, factsOf(file), "clip-1");

    // The object is not rebuilt: the account is taken from the session at the time of each call.
    session->set(PelloraCore::SessionState::signedIn(otherAccount));
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::notKept());

    for (const auto& state : {PelloraCore::SessionState::signedOut(), PelloraCore::SessionState::restoring()}) {
        session->set(state);
        EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::notKept());
        EXPECT_THROW(bookmarks->adopt(file, factsOf(file), "clip-1"), OriginalBookmarks::NoAccount);
        EXPECT_THROW(bookmarks->keep(file, "clip-1"), OriginalBookmarks::NoAccount);
        // Without an account forget() does nothing and does not throw, unlike adopt() and keep().
        // The last check of this test shows the entry survived it.
        bookmarks->forget({"clip-1"});
    }
    // Signed in, but the id is no UUID and so gives no file name; it is treated like having no
    // account.
    session->set(PelloraCore::SessionState::signedIn("not-a-uuid"));
    EXPECT_THROW(bookmarks->adopt(file, factsOf(file), "clip-1"), OriginalBookmarks::NoAccount);

    // The account's lower-case id reads the same file.
    session->set(PelloraCore::SessionState::signedIn(accountUpper.toLower()));
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::here(file));
}

TEST_F(Originals, handsTakesItNeverAdoptedToTheKeeper)
{
    const QUrl adopted = take("A001.mov", "bytes");
    bookmarks->adopt(adopted, factsOf(adopted), "clip-1");
    const QUrl retake = take("retake.mov", "retake");

    // clip-1 already has an adopted file, so its retake is quietly ignored: nothing reaches the
    // keeper and nothing is thrown.
    bookmarks->keep(retake, "clip-1");
    EXPECT_TRUE(keeper->kept.empty());
    bookmarks->keep(retake, "clip-9");
    EXPECT_EQ(keeper->kept.at("clip-9"), retake);
    // With no entry of its own for clip-9, keptFile() answers from the keeper.
    EXPECT_EQ(bookmarks->keptFile("clip-9"), retake);

    bookmarks->forget({"clip-1", "clip-9"});
    // All the ids are passed on, including clip-1, which the keeper never held.
    EXPECT_EQ(keeper->forgotten, (std::vector<QString>{"clip-1", "clip-9"}));
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::notKept());
    bookmarks->forgetAccount(accountUpper);
    EXPECT_EQ(keeper->erased, (std::vector<QString>{accountUpper}));

    // Built without a keeper, so a take that was never adopted has nowhere to go and keep() must
    // say so by throwing.
    auto alone = std::make_shared<OriginalBookmarks>(OriginalBookmarks::Dependencies{
        .directory = store,
        .session = session,
        .reader = reader,
        .volumes = std::make_shared<Pellora::LiveMountedVolumes>(files::Volumes(places))});
    EXPECT_THROW(alone->keep(retake, "clip-9"), OriginalBookmarks::NotAdopted);
}

TEST_F(Originals, forgetsWithoutWritingWhenNothingGoes)
{
    const QUrl file = take("A001.mov", "bytes");
    bookmarks->adopt(file, factsOf(file), "clip-1");
    QFile::remove(storePath());
    LogCapture log;
    // Neither id has an entry. The store file was removed just before, so its continued absence
    // proves nothing was written.
    bookmarks->forget({"clip-7", "clip-8"});
    EXPECT_FALSE(QFile::exists(storePath()));
    EXPECT_TRUE(LogCapture::lines().filter("relink_forgot").isEmpty());
    bookmarks->forget({"clip-1", "clip-7"});
    // The count is of entries that went, not of ids asked for: two were given and only clip-1
    // existed.
    EXPECT_EQ(LogCapture::count("relink_forgot count=1"), 1);
    EXPECT_EQ(storeJson()["entries"].size(), 0u);
}

TEST_F(Originals, readsTheJournalThatContinuesItsStoreAndNoOther)
{
    const QUrl file = take("A001.mov", "bytes");
    bookmarks->adopt(file, factsOf(file), "clip-1");
    // The store carries a token that its journal must repeat as "base" in its first line; that is
    // how a journal is matched to the store it continues.
    const QString token = storeJson()["journal"].get<QString>();
    ASSERT_FALSE(token.isEmpty());
    const auto header = [](const QString& base, int version = 1) {
        return QStringLiteral(R"({"version":%1,"base":"%2"})").arg(version).arg(base).toUtf8() + "\n";
    };
    // Has no newline of its own. A line counts only once its newline is there, so leaving it off
    // stands for a write that was cut short, although the JSON itself is whole.
    const QByteArray forgetClip1 = R"({"forget":["clip-1"]})";

    struct Shape {
        const char* what;
        QByteArray journal;
        bool kept;           // clip-1 is still here
        const char* logged;  // a line the load logs, if any
    };
    // Each journal would forget clip-1 if it were believed. Chopping 3 bytes takes the closing
    // quote, brace and newline off the header, which voids the lines after it. Reading stops at a
    // damaged line, so the forget behind it is not applied. In the last case clip-1 is missing
    // because the whole store is refused, not because it was forgotten.
    const Shape shapes[] = {
        {"a forget after the store's own header", header(token) + forgetClip1 + "\n", false, nullptr},
        {"the forget cut short by a kill", header(token) + forgetClip1, true, nullptr},
        {"the header cut short", header(token).chopped(3), true, nullptr},
        {"a journal of the store before a rewrite", header("0123456789abcdef") + forgetClip1 + "\n", true, nullptr},
        {"a damaged line before the forget", header(token) + "{\"clip\":7}\n" + forgetClip1 + "\n", true,
         "relink_journal_damaged"},
        {"a journal of a newer version", header(token, 2) + forgetClip1 + "\n", false,
         "relink_store_unreadable reason=newer"},
    };
    // The token was read once, so loading must not rewrite the store between rounds. The newer
    // version has to stay last, since the checks after the loop use the object it leaves behind.
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        writeFile(journalPath(), shape.journal);
        LogCapture log;
        bookmarks = make();
        EXPECT_EQ(bookmarks->reach("clip-1"), shape.kept ? OriginalReach::here(file) : OriginalReach::notKept());
        if (shape.logged)
            EXPECT_EQ(LogCapture::lines().filter(shape.logged).size(), 1) << LogCapture::lines().join("\n").toStdString();
    }
    // A newer journal is never written over, nor is its store.
    const QByteArray store = readFile(storePath());
    EXPECT_THROW(bookmarks->adopt(file, factsOf(file), "clip-2"), OriginalBookmarks::UnreadableStore);
    EXPECT_EQ(readFile(storePath()), store);

    // Gone with the account.
    bookmarks->forgetAccount(accountUpper);
    EXPECT_FALSE(QFile::exists(journalPath()));
}

TEST_F(Originals, appendsToALargeStoresJournalUntilItIsRewrittenWhole)
{
    const QUrl first = take("A001.mov", "first");
    bookmarks->adopt(first, factsOf(first), "clip-1");
    Pellora::testing::seedOriginalsStore(storePath(), 600); // past the size a store is rewritten at
    json::Json older = storeJson();
    // Without the token no journal can be matched to this store, so the next change has to write
    // it whole and give it one.
    older.erase("journal");
    writeFile(storePath(), json::dumpBytes(older));
    bookmarks = make();

    // A store written before there was a journal is rewritten once, then only appended to.
    const QUrl second = take("A002.mov", "second");
    bookmarks->adopt(second, factsOf(second), "clip-2");
    EXPECT_FALSE(QFile::exists(journalPath()));
    const QByteArray store = readFile(storePath());
    const QUrl third = take("A003.mov", "third");
    bookmarks->adopt(third, factsOf(third), "clip-3");
    // One call makes one line, however many ids it names, so the journal now has its header, one
    // adoption and one forget.
    bookmarks->forget({"clip-2", "seed-00001"});
    // Unchanged bytes show that both changes went to the journal alone.
    EXPECT_EQ(readFile(storePath()), store);
    const QByteArray journal = readFile(journalPath());
    EXPECT_EQ(journal.count('\n'), 3) << "a header and two changes";

    // A fresh run reads both; a line cut short by a kill is not read, and the next change
    // is written in its place.
    appendFile(journalPath(), R"({"forget":["clip-1"]})");
    bookmarks = make();
    // The appended forget has no newline, so clip-1 is still here although the line names it.
    EXPECT_EQ(bookmarks->reach("clip-1"), OriginalReach::here(first));
    EXPECT_EQ(bookmarks->reach("clip-2"), OriginalReach::notKept());
    EXPECT_EQ(bookmarks->reach("clip-3"), OriginalReach::here(third));
    const QUrl fourth = take("A004.mov", "fourth");
    bookmarks->adopt(fourth, factsOf(fourth), "clip-4");
    // The complete lines stay byte for byte; only the unfinished tail gives way to the new change.
    // Appending straight after that tail would have run two records together on one line.
    EXPECT_TRUE(readFile(journalPath()).startsWith(journal));
    EXPECT_TRUE(readFile(journalPath()).endsWith("\n"));
    EXPECT_FALSE(readFile(journalPath()).contains(R"({"forget":["clip-1"]})"));
    auto clipIds = OriginalBookmarks::storedClipIds(readFile(storePath()), readFile(journalPath()));
    ASSERT_TRUE(clipIds);
    // The seeded store holds 600 entries with clip-1 among them. Clips 2, 3 and 4 were added and
    // clip-2 and seed-00001 forgotten: 600 + 3 - 2 = 601.
    EXPECT_EQ(clipIds->size(), 600u + 3 - 2);

    // Once the journal would outgrow the store, the store is rewritten and the journal goes.
    // (Long file names make long lines.) A journal a kill left behind then counts no more.
    OriginalFacts longName = factsOf(fourth);
    // Each line with this name takes up more than half the store's size, so one still fits in the
    // journal and a second pushes it past the store.
    longName.fileName = QString(int(store.size() / 2), QLatin1Char('n'));
    bookmarks->adopt(fourth, longName, "clip-5");
    ASSERT_TRUE(QFile::exists(journalPath()));
    const QByteArray leftBehind = readFile(journalPath());
    // clip-1 already has this file, but the different name makes it a change, not a repeat that
    // writes nothing. It is the second long line, so it sets off the rewrite.
    bookmarks->adopt(first, [&] { OriginalFacts facts = factsOf(first); facts.fileName = longName.fileName + "1"; return facts; }(),
                     "clip-1");
    EXPECT_FALSE(QFile::exists(journalPath()));
    // The old journal comes back with a complete forget added. Its header names the store as it
    // was before the rewrite, so none of it may be applied, or clip-3 would be lost.
    writeFile(journalPath(), leftBehind + R"({"forget":["clip-3"]})" + "\n");
    bookmarks = make();
    EXPECT_EQ(bookmarks->reach("clip-3"), OriginalReach::here(third));
    EXPECT_EQ(bookmarks->reach("clip-5"), OriginalReach::here(fourth));
    clipIds = OriginalBookmarks::storedClipIds(readFile(storePath()), readFile(journalPath()));
    ASSERT_TRUE(clipIds);
    // Only clip-5 is new since the last count, as clip-1 was merely replaced: 600 + 4 - 2 = 602.
    // The stale journal is passed in as well and must be ignored here too.
    EXPECT_EQ(clipIds->size(), 600u + 4 - 2);
}

} // namespace
