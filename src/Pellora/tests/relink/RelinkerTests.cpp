/*
 * Runs Relinker over real files in a temporary folder: the fixture makes small movies, copies or
 * links them, and builds a matcher whose collaborators the test can inspect. A reader that counts
 * reads and a fake bookmark store let a test state the work done as well as the answer. Clips
 * reach the matcher through a callback into the fixture's hash, so a test fills that hash before
 * it asks. Fake durations replace the media layer where tolerance, failure or cancellation decides
 * the outcome. The last fixture uses the real bookmark store instead, to see what a failed write
 * leaves on disk. Several tests count log lines, so the log wording is part of what they pin down.
 */
#include "Pellora/relink/Relinker.h"

#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using DAVuvuvoziz::OriginalFacts;
using DAVuvuvoziz::OriginalFingerprint;
using Pellora::MatchedOriginal;
using Pellora::OriginalReach;
using Pellora::RelinkResult;
using Pellora::Relinker;
using Pellora::WantedOriginal;
using runtime::test::LogCapture;
using Clip = PelloraAPIContract::Components::Schemas::Clip;
using OriginalFile = PelloraAPIContract::Components::Schemas::OriginalFile;

// Notes which files' bytes were read, and how often each range.
class RecordingReader final : public DAVuvuvoziz::OriginalFileReading {
public:
    QByteArray read(const QUrl& file, std::int64_t start, std::int64_t end) const override
    {
        {
            const std::lock_guard lock(mutex);
            // Only reads from offset 0 count, so a file read in several ranges still adds one. The
            // key is the bare file name, which means files of the same name in different folders
            // share a count.
            if (start == 0)
                ++fingerprints[QFileInfo(file.toLocalFile()).fileName()];
        }
        // The lock is already released here, so one slow read does not hold up another thread's
        // read.
        return DAVuvuvoziz::OriginalFileReader{}.read(file, start, end);
    }
    int fingerprintsOf(const QString& name) const
    {
        const std::lock_guard lock(mutex);
        return fingerprints.value(name);
    }
    // Sums the counts over all names; a read that starts further into a file does not show up
    // here.
    int total() const
    {
        const std::lock_guard lock(mutex);
        int sum = 0;
        for (int count : fingerprints)
            sum += count;
        return sum;
    }

    // Both members are mutable because read() is const yet has to count.
    mutable std::mutex mutex;
    mutable QHash<QString, int> fingerprints;
};

// The same duration for every file (NaN answers as the media layer never would, to
// prove it fails the test), or a failure for none.
class FakeDurations final : public Pellora::MovieDurations {
public:
    explicit FakeDurations(std::optional<double> seconds) : seconds_(seconds) {}
    runtime::Task<double> duration(QUrl) const override
    {
        // The co_return below makes this a coroutine, so the error reaches whoever awaits the task
        // instead of leaving the call itself.
        if (!seconds_)
            throw DAVuvuvoziz::OriginalFileError::notAMovie();
        co_return *seconds_;
    }

private:
    std::optional<double> seconds_;
};

// Reach answers by clip id; records adoptions, failing those the test names.
class FakeBookmarks final : public Pellora::OriginalBookmarking {
public:
    void adopt(const QUrl& file, const OriginalFacts&, const QString& clipId) override
    {
        // Throws before anything is recorded, so a refused clip appears neither in `adopted` nor
        // in `reaches`.
        if (failing.contains(clipId))
            throw std::runtime_error(("refused " + clipId).toStdString());
        adopted.append(clipId);
        // A later reach() for this clip then answers with the adopted file, as after a real
        // adoption.
        reaches[clipId] = OriginalReach::here(file);
    }
    OriginalReach reach(const QString& clipId) override
    {
        // Counts every question, including those for unknown clips, so a test can prove that a
        // repeated id is asked about once.
        ++reachCount;
        return reaches.value(clipId, OriginalReach::notKept());
    }

    QHash<QString, OriginalReach> reaches;
    QSet<QString> failing;
    QStringList adopted;
    int reachCount = 0;
};

// Builds the clip's record of an original from measured facts. The date is a fixed one and not the
// file's own, so a match made through this record does not rest on equal dates.
OriginalFile wire(const OriginalFacts& facts)
{
    return {.fileName = facts.fileName,
            .byteSize = facts.byteSize,
            .durationSeconds = facts.durationSeconds,
            .modifiedAt = QStringLiteral("2025-01-31T12:34:56.789Z"),
            .fingerprint = facts.fingerprint.wire};
}

struct Relinking : ::testing::Test {
    QTemporaryDir dir;
    // Uses `dir`, so it must stay declared after it: members are initialised in order of
    // declaration.
    QString footage = dir.filePath("Footage");
    std::shared_ptr<RecordingReader> reader = std::make_shared<RecordingReader>();
    std::shared_ptr<FakeBookmarks> bookmarks = std::make_shared<FakeBookmarks>();
    QHash<QString, Clip> clips;

    void SetUp() override { QDir().mkpath(footage); }

    std::shared_ptr<Relinker> relinker(std::shared_ptr<const Pellora::MovieDurations> durations =
                                           std::make_shared<Pellora::LiveMovieDurations>())
    {
        return std::make_shared<Relinker>(Relinker::Dependencies{
            .clips = [this](const QString& id) -> std::optional<Clip> {
                // Looked up at the time of the call, so clips added after the matcher was built
                // are found too. The lambda holds `this`, so the matcher must not be used after
                // the fixture is gone.
                return clips.contains(id) ? std::optional<Clip>(clips.value(id)) : std::nullopt;
            },
            .bookmarks = bookmarks,
            .listing = std::make_shared<Pellora::LiveFolderListing>(),
            .reader = reader,
            .durations = std::move(durations)});
    }

    // A movie made by ffmpeg at `path` (under the footage folder), and its facts.
    OriginalFacts movie(const QString& path, int frames = 30)
    {
        const QString full = footage + "/" + path;
        QDir().mkpath(QFileInfo(full).absolutePath());
        // At 30 frames a second the default of 30 frames gives one second; another frame count is
        // how tests get a file of another size.
        media::testing::writeTestMedia(full, {.frameCount = frames, .frameRate = 30});
        // The facts are read with a plain reader and not the recording one, so making a movie
        // leaves the read counts alone.
        return runtime::test::runTask([url = QUrl::fromLocalFile(full)]() {
            return DAVuvuvoziz::OriginalFileReader::facts(url, std::make_shared<DAVuvuvoziz::OriginalFileReader>());
        });
    }
    void copy(const QString& from, const QString& to)
    {
        QDir().mkpath(QFileInfo(footage + "/" + to).absolutePath());
        // QFile::copy refuses to overwrite, so the target must not exist yet. A failed ASSERT here
        // leaves only this helper; the calling test runs on.
        ASSERT_TRUE(QFile::copy(footage + "/" + from, footage + "/" + to));
    }
    // Resolves links in the path, including any in the temporary folder's own path, to compare
    // with the matcher's answers. The file must exist, as canonicalFilePath() is empty otherwise.
    QString at(const QString& path) const { return QFileInfo(footage + "/" + path).canonicalFilePath(); }

    RelinkResult relink(Relinker& relinker, std::vector<WantedOriginal> wanted)
    {
        // The lambda may capture by reference because runTask returns the result, so the search
        // has ended before the arguments go away.
        return runtime::test::runTask([&]() { return relinker.relink(QUrl::fromLocalFile(footage), wanted); });
    }
};

TEST_F(Relinking, choosesAmongFilesMatchingByContent)
{
    // Each case lays out copies of one movie recorded as "Take.mov" and names the winner.
    struct Case {
        const char* name;
        std::vector<const char*> copies; // the first is the movie itself
        const char* winner;
    };
    // The name's grade comes first, then depth, then path. In the fourth case both names differ
    // from "Take.mov", so depth decides: one folder down beats two, although "a/b" sorts before
    // "c".
    const std::vector<Case> cases{
        {"exact name deep beats a renamed copy on top", {"a/b/c/Take.mov", "Renamed.mov"}, "a/b/c/Take.mov"},
        {"other letter case beats another name", {"other.mov", "x/TAKE.MOV"}, "x/TAKE.MOV"},
        {"exact name beats other letter case", {"TAKE.mov", "z/Take.mov"}, "z/Take.mov"},
        {"same grade: fewer folders down wins", {"a/b/Copy 2.mov", "c/Copy 1.mov"}, "c/Copy 1.mov"},
        {"same grade and depth: smaller path wins", {"b/Copy.mov", "a/Copy.mov"}, "a/Copy.mov"},
        {"only a renamed copy still matches", {"Renamed.mov"}, "Renamed.mov"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Files left from the case before could match by content as well and take the win, so each
        // case starts with an empty folder.
        QDir(footage).removeRecursively();
        QDir().mkpath(footage);
        OriginalFacts facts = movie(test.copies.front());
        // The recorded name is the same whatever the file on disk is called, so the grade depends
        // only on how each copy is named.
        facts.fileName = QStringLiteral("Take.mov");
        for (std::size_t index = 1; index < test.copies.size(); ++index)
            copy(test.copies.front(), test.copies[index]);
        auto matcher = relinker();
        const RelinkResult result = relink(*matcher, {{"clip", facts}});
        ASSERT_EQ(result.matched.size(), 1u);
        // The match carries the wanted facts unchanged, so its name stays "Take.mov" even when a
        // renamed copy wins.
        EXPECT_EQ(result.matched.at("clip"), (MatchedOriginal{QUrl::fromLocalFile(at(test.winner)), facts}));
        EXPECT_TRUE(result.unmatched.empty());
    }
}

TEST(RelinkChoice, decomposedNamesEqualComposedOnesAndTiesKeepWalkOrder)
{
    const QString composed = QStringLiteral("Caf\u00e9.mov");
    const QString decomposed = QStringLiteral("Cafe\u0301.mov");
    const Pellora::ListedFile renamed{QUrl::fromLocalFile("/f/Other.mov"), 1, 10};
    // This file lies a folder deeper than the other, so it can win only if its name counts as
    // equal to the composed one.
    const Pellora::ListedFile nfd{QUrl::fromLocalFile("/f/a/" + decomposed), 2, 10};
    EXPECT_EQ(Relinker::bestCandidate({renamed, nfd}, composed), nfd);
    const Pellora::ListedFile first{QUrl::fromLocalFile("/f/same.mov"), 1, 10};
    const Pellora::ListedFile twin{QUrl::fromLocalFile("/f/same.mov"), 1, 10};
    EXPECT_EQ(Relinker::bestCandidate({first, twin}, "x.mov"), first);
    EXPECT_EQ(Relinker::bestCandidate({}, "x.mov"), std::nullopt);
    // Bytes compare unsigned: "é" (0xC3) sorts after "z".
    const Pellora::ListedFile accented{QUrl::fromLocalFile("/f/\u00e9.mov"), 1, 10};
    const Pellora::ListedFile plain{QUrl::fromLocalFile("/f/z.mov"), 1, 10};
    // Compared as signed bytes, 0xC3 would be -61 and come before the 122 of "z", and the accented
    // file would win.
    EXPECT_EQ(Relinker::bestCandidate({accented, plain}, "x.mov"), plain);
}

TEST_F(Relinking, readsOnlyWantedSizesAndFingerprintsEachFileOnce)
{
    const OriginalFacts one = movie("one.mov", 30);
    const OriginalFacts other = movie("other.mov", 90); // a size nobody wants
    ASSERT_NE(one.byteSize, other.byteSize);
    // Two takes recorded from the same original, and one whose size no file has.
    OriginalFacts absent = one;
    // One byte more than the real size is enough to rule the file out before its content is looked
    // at.
    absent.byteSize = one.byteSize + 1;
    reader->fingerprints.clear();
    auto matcher = relinker();
    const RelinkResult result = relink(*matcher, {{"a", one}, {"b", one}, {"c", absent}});
    EXPECT_EQ(reader->fingerprintsOf("one.mov"), 1);
    EXPECT_EQ(reader->fingerprintsOf("other.mov"), 0);
    EXPECT_EQ(result.matched.at("a").file, QUrl::fromLocalFile(at("one.mov")));
    EXPECT_EQ(result.matched.at("b").file, QUrl::fromLocalFile(at("one.mov")));
    EXPECT_EQ(result.unmatched, std::vector<QString>{"c"});
    // Both files count as examined, though only the one with a wanted size had its bytes read.
    EXPECT_EQ(result.examined, 2);
    EXPECT_FALSE(result.stoppedEarly);
    EXPECT_EQ(result.folder, QUrl::fromLocalFile(footage));
}

TEST_F(Relinking, durationsMatchWithinTheToleranceInclusive)
{
    OriginalFacts facts = movie("take.mov");
    facts.durationSeconds = 2.0; // 2.15 - 2.0 is at most 0.15 in double precision
    struct Case {
        std::optional<double> measured;
        bool matches;
        int mismatchLines;
    };
    const double recorded = facts.durationSeconds;
    // Size and fingerprint agree in every case, so the duration alone decides. With 2.0 recorded,
    // 2.1 and 2.15 match and 2.2 does not. NaN makes every ordered comparison false, so a test
    // written as "difference greater than the tolerance" would let it through.
    const std::vector<Case> cases{
        {recorded + 0.1, true, 0},
        {recorded + 0.15, true, 0},
        {recorded + 0.2, false, 1},
        {std::nan(""), false, 1},
        {std::nullopt, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.measured ? *test.measured : -1);
        // Declared inside the loop so that each case counts only its own lines.
        LogCapture log;
        auto matcher = relinker(std::make_shared<FakeDurations>(test.measured));
        const RelinkResult result = relink(*matcher, {{"clip", facts}});
        EXPECT_EQ(result.matched.contains("clip"), test.matches);
        EXPECT_EQ(LogCapture::count("relink_duration_mismatch"), test.mismatchLines);
        // A duration that can't be read is logged apart from one that differs: the last case
        // expects this line and no mismatch line.
        EXPECT_EQ(LogCapture::count("relink_duration_unreadable"), test.measured ? 0 : 1);
        // The text stops after "matched=" because that number differs from case to case.
        EXPECT_EQ(LogCapture::count("relink_walked examined=1 matched="), 1);
    }
}

TEST_F(Relinking, aDifferentFingerprintIsNoCandidateAndAnEmptyFolderMatchesNothing)
{
    OriginalFacts facts = movie("take.mov");
    // The size still agrees, so the file gets as far as the fingerprint comparison and is dropped
    // there.
    facts.fingerprint.wire = QString(64, QChar('0'));
    LogCapture log;
    auto matcher = relinker(std::make_shared<FakeDurations>(std::nullopt));
    EXPECT_EQ(relink(*matcher, {{"clip", facts}}).unmatched, std::vector<QString>{"clip"});
    // These durations throw whenever they are asked, which would leave a log line; none means the
    // fingerprint is compared first.
    EXPECT_EQ(LogCapture::count("relink_duration_unreadable"), 0); // duration never read

    QDir(footage).removeRecursively();
    QDir().mkpath(footage);
    const RelinkResult empty = relink(*matcher, {{"clip", facts}});
    EXPECT_EQ(empty.examined, 0);
    EXPECT_EQ(empty.unmatched, std::vector<QString>{"clip"});
    EXPECT_EQ(LogCapture::count("relink_walked examined=0 matched=0 unmatched=1 stopped=false"), 1);
}

// Cancels its task when asked for the duration of the first file, so the search finds
// the task cancelled before the next file with same-size candidates.
class CancellingDurations final : public Pellora::MovieDurations {
public:
    runtime::Task<double> duration(QUrl) const override
    {
        // Cancels but still answers normally, so the search has to notice the cancellation itself
        // and can't rely on an error from here.
        runtime::requireCurrentTask().cancel();
        co_return 1.0;
    }
};

TEST_F(Relinking, aCancelledSearchAnswersNothing)
{
    const OriginalFacts facts = movie("a.mov");
    // Gives the search a second file of the same size, and so a next step at which to notice the
    // cancellation.
    copy("a.mov", "b.mov");
    LogCapture log;
    auto matcher = relinker(std::make_shared<CancellingDurations>());
    EXPECT_THROW(relink(*matcher, {{"clip", facts}}), runtime::CancellationError);
    // The closing summary line is logged only by a search that runs to its end.
    EXPECT_EQ(LogCapture::count("relink_walked"), 0);

    // Cancelled before it starts: the walk itself stops.
    auto handle = runtime::spawnOnMain([&]() { return matcher->relink(QUrl::fromLocalFile(footage), {{"clip", facts}}); });
    // Must come before runUntilDone, which is what drives the task; the other way round the search
    // would already have finished.
    handle.cancel();
    EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
    // The counts were never cleared, so this covers both searches: neither went on to the second
    // file.
    EXPECT_EQ(reader->fingerprintsOf("b.mov"), 0);
}

TEST_F(Relinking, checksAPickedFileThroughALink)
{
    const OriginalFacts facts = movie("take.mov");
    const OriginalFacts other = movie("longer.mov", 60);
    clips["clip"] = Clip{};
    // Only the record is stored with the clip; check() finds it through the matcher's `clips`
    // callback.
    clips["clip"].original = wire(facts);
    ASSERT_TRUE(QFile::link(at("take.mov"), dir.filePath("link.mov")));
    auto matcher = relinker();
    const auto check = [&](const QString& path, const QString& clipId) {
        return runtime::test::runTask([&]() { return matcher->check(QUrl::fromLocalFile(path), clipId); });
    };
    std::optional<MatchedOriginal> matched = check(dir.filePath("link.mov"), "clip");
    ASSERT_TRUE(matched);
    // The answer names the file the link points to, not the link that was picked.
    EXPECT_EQ(matched->file, QUrl::fromLocalFile(at("take.mov")));
    EXPECT_EQ(matched->facts.fingerprint, facts.fingerprint);

    // Starts the count anew, since the successful check above did read the file.
    reader->fingerprints.clear();
    EXPECT_EQ(check(at("longer.mov"), "clip"), std::nullopt);
    EXPECT_EQ(reader->total(), 0) << "a file of another size is never read";
    // A clip that is not known gives an empty answer, as does a file that doesn't match.
    EXPECT_EQ(check(at("take.mov"), "unknown"), std::nullopt);
    // A file that can't be found is an error and not a mere mismatch, so a caller can tell the two
    // apart.
    EXPECT_THROW(check(dir.filePath("missing.mov"), "clip"), std::system_error);
    (void)other;
}

TEST_F(Relinking, sortsTakesByWhereTheirOriginalsAre)
{
    const QString fingerprint(64, QChar('a'));
    // Writes the record directly, without wire(), so that sizes, fingerprints and dates that must
    // be refused can be put in.
    const auto record = [&](const QString& id, std::int64_t size, QString print, QString date) {
        clips[id] = Clip{};
        clips[id].original = OriginalFile{.fileName = id + ".mov", .byteSize = size, .durationSeconds = 2,
                                          .modifiedAt = std::move(date), .fingerprint = std::move(print)};
    };
    record("here", 10, fingerprint, "2025-01-31T12:34:56Z");
    record("away", 10, fingerprint, "2025-01-31T12:34:56.5Z");
    record("gone", 10, fingerprint, "2025-01-31T12:34:56Z");
    // The next three records each break one rule: the size must be above zero, the fingerprint in
    // lower case, and the date in the service's form.
    record("empty", 0, fingerprint, "2025-01-31T12:34:56Z");
    record("upper", 10, fingerprint.toUpper(), "2025-01-31T12:34:56Z");
    record("badDate", 10, fingerprint, "31/01/2025");
    clips["bare"] = Clip{}; // no original record at all
    bookmarks->reaches["here"] = OriginalReach::here(QUrl::fromLocalFile("/x/here.mov"));
    bookmarks->reaches["away"] = OriginalReach::driveNotConnected("Archive");
    // This id has no clip at all, so its drive can be named but there are no facts to search with.
    bookmarks->reaches["awayBare"] = OriginalReach::driveNotConnected("Archive");

    LogCapture log;
    auto matcher = relinker();
    const Pellora::MissingOriginals missing =
        matcher->missing({"here", "away", "awayBare", "gone", "empty", "upper", "badDate", "bare", "gone"});
    ASSERT_EQ(missing.findable.size(), 1u);
    EXPECT_EQ(missing.findable[0].clipId, "gone");
    EXPECT_EQ(missing.findable[0].facts.modifiedAt,
              QDateTime(QDate(2025, 1, 31), QTime(12, 34, 56), Qt::UTC));
    EXPECT_EQ(missing.driveNotConnected, (std::map<QString, QString>{{"away", "Archive"}, {"awayBare", "Archive"}}));
    // Only "away" has both an unconnected drive and usable facts; "awayBare" is listed with its
    // drive but can't be searched for.
    ASSERT_EQ(missing.findableOnDrives.size(), 1u);
    EXPECT_EQ(missing.findableOnDrives[0].clipId, "away");
    // The ids keep the order in which they were asked for.
    EXPECT_EQ(missing.withoutFacts, (std::vector<QString>{"empty", "upper", "badDate", "bare"}));
    // One line for each broken record. "bare" has no record, so there is nothing to refuse and no
    // line for it.
    EXPECT_EQ(LogCapture::count("relink_facts_refused"), 3);
    EXPECT_EQ(LogCapture::count("clip=bare"), 0);
    // Nine ids were passed with "gone" among them twice, which leaves eight questions.
    EXPECT_EQ(bookmarks->reachCount, 8) << "a repeated id is sorted once";
    EXPECT_EQ(matcher->missing({}), Pellora::MissingOriginals{});
}

TEST(RelinkDates, readTheServiceTimeWithAndWithoutFraction)
{
    const QDateTime noon(QDate(2025, 1, 31), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(Relinker::originalDate("2025-01-31T12:00:00Z"), noon);
    EXPECT_EQ(Relinker::originalDate("2025-01-31T12:00:00.250Z"), noon.addMSecs(250));
    // 13:00 at one hour ahead of UTC is 12:00 UTC, so the offset is applied and not just skipped.
    EXPECT_EQ(Relinker::originalDate("2025-01-31T13:00:00+0100"), noon);
    // Refused are, among others, a space in place of the "T", an offset written with a colon, and
    // a day that February doesn't have.
    for (const char* refused : {"2025-01-31 12:00:00Z", "2025-01-31T12:00:00+01:00", "2025-02-30T12:00:00Z", "", "x"})
        EXPECT_EQ(Relinker::originalDate(refused), std::nullopt) << refused;
}

TEST_F(Relinking, keepTriesEveryMatchAndRaisesTheFirstFailure)
{
    const OriginalFacts facts = movie("take.mov");
    ASSERT_TRUE(QFile::link(at("take.mov"), dir.filePath("link.mov")));
    // This clip is already kept, but by way of a link to the same file. It is missing from
    // `adopted` below, so the comparison sees through the link and does not adopt again.
    bookmarks->reaches["kept"] = OriginalReach::here(QUrl::fromLocalFile(dir.filePath("link.mov")));
    bookmarks->failing = {"b", "d"};
    RelinkResult result{.folder = QUrl::fromLocalFile(footage)};
    // Added out of order on purpose of the check below: the matches are tried by id, so "b" fails
    // before "d" although "d" was added first.
    for (const char* id : {"d", "kept", "c", "b", "a"})
        result.matched[id] = MatchedOriginal{QUrl::fromLocalFile(at("take.mov")), facts};
    LogCapture log;
    auto matcher = relinker();
    try {
        matcher->keep(result);
        FAIL() << "two adoptions failed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "refused b");
    }
    // "c" comes after the failure of "b" and is still adopted, so one refusal doesn't stop the
    // rest.
    EXPECT_EQ(bookmarks->adopted, (QStringList{"a", "c"}));
    EXPECT_EQ(LogCapture::count("relink_not_kept clip=b error=refused b"), 1);
    EXPECT_EQ(LogCapture::count("relink_not_kept clip=d error=refused d"), 1);
    EXPECT_NO_THROW(matcher->keep(RelinkResult{.folder = QUrl::fromLocalFile(footage)}));
}

// The real store, signed in, in a support folder under the temporary folder.
struct KeepingInTheStore : Relinking {
    std::shared_ptr<PelloraCore::testing::FakeSessionClient> session =
        std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedOut());
    // The base fixture is built first, so `dir` is ready for this initialiser.
    QString store = dir.filePath("support/OriginalBookmarks");
    std::shared_ptr<Pellora::OriginalBookmarks> kept;

    void SetUp() override
    {
        // Hides the base version, so it must call it, or the footage folder would not be made.
        Relinking::SetUp();
        // The store's file is named after this id, as the test below relies on when it opens the
        // file.
        session->set(PelloraCore::SessionState::signedIn("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
        kept = std::make_shared<Pellora::OriginalBookmarks>(Pellora::OriginalBookmarks::Dependencies{
            .directory = store,
            .session = session,
            .reader = reader,
            .volumes = std::make_shared<Pellora::LiveMountedVolumes>()});
    }
    std::shared_ptr<Relinker> storeRelinker()
    {
        // The clip lookup finds nothing for any id; keep() works from the matches it is handed.
        return std::make_shared<Relinker>(Relinker::Dependencies{
            .clips = [](const QString&) { return std::nullopt; },
            .bookmarks = kept,
            .listing = std::make_shared<Pellora::LiveFolderListing>(),
            .reader = reader,
            .durations = std::make_shared<Pellora::LiveMovieDurations>()});
    }
};

TEST_F(KeepingInTheStore, aFullDiskLeavesTheStoreWholeAndEarlierMatchesKept)
{
    const OriginalFacts facts = movie("take.mov");
    auto matcher = storeRelinker();
    // This first write runs without a limit and creates the store file whose size then sets the
    // limit.
    matcher->keep({.folder = QUrl::fromLocalFile(footage),
                   .matched = {{"a", MatchedOriginal{QUrl::fromLocalFile(at("take.mov")), facts}}}});
    ASSERT_TRUE(std::holds_alternative<OriginalReach::Here>(kept->reach("a").value));
    const QString storeFile = store + "/0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.json";
    QFile before(storeFile);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();

    // No file may grow past the store's present size: the next write fails.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Starts as a copy so that the hard limit stays as it was; an unprivileged process could not
    // raise that again afterwards.
    rlimit small = saved;
    small.rlim_cur = rlim_t(bytes.size());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        // "a" is kept already, so the new entry for "b" is what makes the store larger than the
        // limit allows.
        matcher->keep({.folder = QUrl::fromLocalFile(footage),
                       .matched = {{"a", MatchedOriginal{QUrl::fromLocalFile(at("take.mov")), facts}},
                                   {"b", MatchedOriginal{QUrl::fromLocalFile(at("take.mov")), facts}}}});
    } catch (const std::exception&) {
        // Only noted here, because the limit has to be lifted before a failed expectation can
        // print or leave the test.
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the signal handling belong to the whole process, so both are put back before
    // the checks; otherwise later tests would run under them.
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(threw);
    QFile after(storeFile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Byte for byte the old content: the failed write neither cut the file short nor left part of
    // the new entry in it.
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_TRUE(std::holds_alternative<OriginalReach::Here>(kept->reach("a").value));
    // The failed entry must not linger in memory either, or the store would claim a file that its
    // disk copy doesn't know.
    EXPECT_FALSE(std::holds_alternative<OriginalReach::Here>(kept->reach("b").value));
}

} // namespace
