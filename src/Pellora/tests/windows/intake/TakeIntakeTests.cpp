/*
 * Runs the take intake to its end over real files in a temporary folder, with the library,
 * session, upload queue and clip store replaced by fakes that log what they are asked. A test
 * writes files, sets on the fixture what shall be refused or interrupted, runs one drop, then
 * compares the fakes' logs with the receipt. The fakes are shared by pointer and picked up when an
 * intake is built, so replace one before building; the sets and hooks the reader consults can
 * change later. The raw-name tests make their files by bytes and read their real contents, and the
 * last test drives the same intake through a window's commands and file panel.
 */
#include "Pellora/windows/intake/TakeIntake.h"

#include "DAVuvuvoziz/uploads/LinkedTakes.h"
#include "Pellora/intake/DroppedLoads.h"
#include "Pellora/windows/intake/MacIntake.h"
#include "platform/files/NativePath.h"
#include "PelloraUI/tokens/PelloraPalette.h"

#include "Pellora/tests/ScreenFakes.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

// Named: these test files share unity batches.
namespace take_intake {

namespace {

using DAVuvuvoziz::OriginalFacts;
using Pellora::DroppedItem;
using Pellora::DropTarget;
using Pellora::IntakeReceipt;
using Pellora::LibraryState;
using Pellora::TakeIntake;
using PelloraCore::SessionState;
using PelloraCore::testing::FakeSessionClient;
using RUZadedaDUR::APIFailure;

// A library that makes videos "v1", "v2", …; each test lists the names it refuses.
std::shared_ptr<Pellora::testing::FakeLibrary> makingLibrary()
{
    // Each call gives a new library whose numbering starts over, which is why the table test that
    // swaps the library between its cases can expect "v1" in each of them.
    auto library = std::make_shared<Pellora::testing::FakeLibrary>();
    library->makesProjects = true;
    library->idPrefix = QStringLiteral("v");
    return library;
}

// Writes every queued original as "queue <id> <name>→<video>" and a cancel as
// "cancel <id>", and hands out "c1", "c2", …
std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> intakeUploads()
{
    using Call = DAVuvuvoziz::test::FakeUploadCenter::Call;
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    // An original the queue refuses uses up no number: with one refused between two accepted, the
    // tests expect c1 and c2 with no gap.
    uploads->makeId = [](const Call& call) { return QStringLiteral("c%1").arg(call.number); };
    uploads->wording = [](const Call& call) {
        // The name arrives without its extension, so beach.mov going into the first video is
        // logged as "queue c1 beach→v1". A call with no group shows "-" in place of the video.
        if (call.kind == Call::Kind::enqueueOriginal)
            return QStringLiteral("queue %1 %2→%3").arg(call.clipIds.front(), call.name, call.groupId.value_or("-"));
        if (call.kind == Call::Kind::cancel)
            return QStringLiteral("cancel ") + call.clipIds.front();
        return QString();
    };
    return uploads;
}

// Stands in for the store that keeps originals, and fails in two ways the intake must tell apart.
// A name in refused counts as a failed take; a name in changed means the file is no longer the one
// whose facts were read, and the receipt lists it as unreadable.
class Bookmarks final : public Pellora::OriginalBookmarking {
public:
    void adopt(const QUrl& file, const OriginalFacts&, const QString& clipId) override
    {
        // Both checks throw before anything is logged, so adopted holds successes alone. A name
        // put in both sets counts as refused, because that set is asked first.
        if (refused.contains(file.fileName()))
            throw Pellora::OriginalBookmarks::UnreadableStore();
        if (changed.contains(file.fileName()))
            throw Pellora::OriginalBookmarks::NotThisTake();
        adopted << clipId + "=" + file.fileName();
    }
    Pellora::OriginalReach reach(const QString&) override { return Pellora::OriginalReach::notKept(); }

    QStringList adopted;
    QSet<QString> refused;
    QSet<QString> changed; // grown since its facts were read
};

// Holds the fakes and the switches of the fake reader for one test. The reader calls back into
// this fixture, so an intake built here must not outlive it; the tests keep theirs as locals.
class TakeIntakeTest : public ::testing::Test {
protected:
    // A movie file on disk; its facts are the ones `contents` names (same contents: same take).
    QUrl movie(const QString& relative, const QString& contents = {})
    {
        const QString path = dir.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The same bytes go into each file here, so the bytes say nothing about which take it is.
        // Unless readsFiles is set, contentsOf decides that.
        file.write("movie");
        // The canonical path of a file that does not exist is empty, so this has to follow the
        // open that creates it. It also resolves a temporary folder that is itself reached through
        // a link.
        const QUrl url = QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath());
        // The key is the bare file name: two files of one name in different folders share an
        // entry, and the later one wins. Without given contents the relative path serves, so
        // movie("outro.mov") and movie("outro copy.mov", "outro.mov") are the same take.
        contentsOf[url.fileName()] = contents.isEmpty() ? relative : contents;
        return url;
    }
    DroppedItem item(const QUrl& url, DroppedItem::Kind kind = DroppedItem::Kind::file) { return {.url = url, .kind = kind}; }
    DroppedItem folder(const QString& relative)
    {
        // The folder must already exist, made by an earlier movie() call below it, since the
        // canonical path of a missing one is empty.
        return item(QUrl::fromLocalFile(QFileInfo(dir.path() + "/" + relative).canonicalFilePath()), DroppedItem::Kind::folder);
    }

    static OriginalFacts facts(const QString& contents)
    {
        // Size and fingerprint depend on the contents text and nothing else, which is what makes
        // two files the same take. "same-as-take" has 12 characters, so its size is 1012, and its
        // fingerprint is the SHA-256 of that text in hex.
        OriginalFacts facts;
        facts.fileName = contents;
        facts.byteSize = 1000 + contents.size();
        facts.fingerprint.wire = QString::fromLatin1(QCryptographicHash::hash(contents.toUtf8(), QCryptographicHash::Sha256).toHex());
        return facts;
    }

    std::shared_ptr<TakeIntake> makeIntake()
    {
        // The pointers are read from the fixture now, so assigning library, uploads, bookmarks or
        // pending afterwards does not reach this intake. Clock and default name are fixed, so a
        // video for loose files has the same name in each run and the logs can be compared as
        // plain text.
        return std::make_shared<TakeIntake>(TakeIntake::Dependencies{
            .library = library,
            .session = session,
            .uploads = uploads,
            .bookmarks = bookmarks,
            .clips = clips,
            .listing = std::make_shared<Pellora::LiveFolderListing>(),
            .reader = [this](QUrl file) -> runtime::Task<OriginalFacts> {
                // Runs before the facts are handed back, so a test can end or change the session
                // while this very file is being read. The read still succeeds afterwards, and it
                // is the intake that has to drop its result.
                if (onRead)
                    onRead(file);
                if (unreadable.contains(file.fileName()))
                    throw std::system_error(EACCES, std::generic_category(), "open");
                if (tooLong.contains(file.fileName()))
                    throw DAVuvuvoziz::OriginalFileError::tooLong();
                if (readsFiles) {
                    // Opens the path the URL gives as text. A file whose name is not UTF-8 cannot
                    // be reached that way, so in the raw-name tests this succeeds when the intake
                    // passes a link to the file.
                    QFile opened(file.toLocalFile());
                    if (!opened.open(QIODevice::ReadOnly))
                        throw std::system_error(ENOENT, std::generic_category(), "open");
                    co_return facts(QString::fromLatin1(opened.readAll()));
                }
                // A name never registered by movie() yields empty contents, so two such files
                // would look like one take.
                co_return facts(contentsOf.value(file.fileName()));
            },
            .now = [] { return QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC); },
            .defaultName = [](const QDateTime&, const QSet<QString>&) { return QStringLiteral("Video · Dec 16"); },
            .pending = pending,
            .links = links,
        });
    }

    // The library's log of one kind of call: "create" or "delete".
    QStringList asked(const QString& verb) const
    {
        QStringList out;
        // The space after the verb makes it match as a whole word. The entries read "create <name>
        // in <folder>", with "-" for no folder, and "delete <id>".
        for (const QString& call : library->calls)
            if (call.startsWith(verb + QLatin1Char(' ')))
                out << call;
        return out;
    }

    IntakeReceipt take(std::vector<DroppedItem> items, DropTarget target = DropTarget::library(std::nullopt),
                       std::int64_t notInPlace = 0)
    {
        // A new intake for each call, as a new window would have. The task refers to the arguments
        // by reference, which holds because runTask does not return before the intake has ended.
        auto intake = makeIntake();
        return runtime::test::runTask([&] { return intake->intake(items, notInPlace, target); });
    }

    QTemporaryDir dir;
    QHash<QString, QString> contentsOf;
    QSet<QString> unreadable;
    QSet<QString> tooLong;
    // Called with each file as its read begins; empty means no interruption. Tests that resume an
    // intake set it back to nullptr first, or the second run would be cut short at the same file.
    std::function<void(const QUrl&)> onRead;
    std::shared_ptr<Pellora::testing::FakeLibrary> library = makingLibrary();
    std::shared_ptr<FakeSessionClient> session = std::make_shared<FakeSessionClient>(SessionState::signedIn("acct"));
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = intakeUploads();
    std::shared_ptr<Bookmarks> bookmarks = std::make_shared<Bookmarks>();
    std::shared_ptr<PelloraCore::testing::FakeClipsStore> clips =
        std::make_shared<PelloraCore::testing::FakeClipsStore>();
    // None unless a test keeps intakes.
    std::shared_ptr<const Pellora::PendingIntakes> pending;
    // The facts come from each file's contents, read through its URL as the live reader does.
    bool readsFiles = false;
    // Must stay declared before links, whose initializer asks it for a path: members are
    // initialized in the order they are declared.
    QTemporaryDir support;
    std::shared_ptr<const DAVuvuvoziz::LinkedTakes> links =
        std::make_shared<const DAVuvuvoziz::LinkedTakes>(support.filePath("LinkedTakes"));
};

TEST_F(TakeIntakeTest, twoLooseMoviesMakeOneNewVideoWithBothTakesQueuedAndKept)
{
    const QUrl first = movie("beach.mov");
    const QUrl second = movie("dunes.mp4");
    // The last argument is the number of dropped things that were not files in place. It is
    // counted before the intake starts, and the receipt has to carry it through unchanged.
    const IntakeReceipt receipt = take({item(first), item(second)}, DropTarget::library("f1"), 1);

    EXPECT_EQ(asked("create"), QStringList{"create Video · Dec 16 in f1"});
    EXPECT_EQ(uploads->calls, (QStringList{"queue c1 beach→v1", "queue c2 dunes→v1"}));
    EXPECT_EQ(bookmarks->adopted, (QStringList{"c1=beach.mov", "c2=dunes.mp4"}));
    ASSERT_EQ(receipt.videos.size(), 1u);
    EXPECT_EQ(receipt.videos[0], (IntakeReceipt::Video{.projectId = "v1", .name = "Video · Dec 16", .clipIds = {"c1", "c2"}, .isNew = true}));
    EXPECT_EQ(receipt.notInPlace, 1);
    EXPECT_EQ(receipt.failed, 0);
    EXPECT_TRUE(receipt.unmade.empty());
}

// A dropped folder the intake cannot open says so, not that it has no videos: one of mode
// 000, or, where the tests run as root (who reads it all the same), one gone since the drag.
TEST_F(TakeIntakeTest, aFolderThatCannotBeOpenedIsSaidToBeSo)
{
    // Puts a take inside, so that a receipt saying the folder has no videos would be plainly
    // wrong.
    movie("Locked/take.mov");
    const QByteArray locked = QFile::encodeName(dir.path() + "/Locked");
    // An ordinary user cannot empty a folder of mode 000. The mode is therefore given back right
    // after the intake, before the temporary folder removes itself.
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    QString name = QStringLiteral("Locked");
    if (::access(locked.constData(), R_OK | X_OK) == 0)
        name = QStringLiteral("Gone");
    // The URL is put together from the canonical parent because folder() would give an empty path
    // for "Gone", which was never made.
    const IntakeReceipt receipt =
        take({item(QUrl::fromLocalFile(QFileInfo(dir.path()).canonicalFilePath() + "/" + name), DroppedItem::Kind::folder)});
    ::chmod(locked.constData(), 0700);
    EXPECT_EQ(receipt.notes(), QStringList{QStringLiteral("Couldn’t open “%1”.").arg(name)});
    EXPECT_TRUE(uploads->calls.isEmpty());
    EXPECT_TRUE(receipt.videos.empty());
}

TEST_F(TakeIntakeTest, filesAlreadyInTheVideoOrTwiceInTheDropAreNotQueuedAgain)
{
    // Has the contents of the clip "old" below, so it is already there. outro.mov is new but
    // refused by the queue, which makes the one failure, and its copy has the same contents and is
    // the second already there.
    const QUrl known = movie("intro.mov", "same-as-take");
    const QUrl fresh = movie("outro.mov");
    const QUrl copy = movie("outro copy.mov", "outro.mov");
    Pellora::LibraryClientProtocol::Project video;
    video.id = "p";
    video.name = "Intro";
    LibraryState state = library->state();
    state.projects.push_back(video);
    library->send(state);
    PelloraAPIContract::Components::Schemas::Clip clip;
    clip.id = "old";
    clip.projectId = "p";
    PelloraAPIContract::Components::Schemas::OriginalFile original;
    const OriginalFacts knownFacts = facts("same-as-take");
    original.byteSize = knownFacts.byteSize;
    original.fingerprint = knownFacts.fingerprint.wire;
    clip.original = original;
    // A clip without an original has no size or fingerprint to compare with. It stands in the list
    // to show that the intake passes over it.
    PelloraAPIContract::Components::Schemas::Clip noOriginal;
    noOriginal.id = "recorded";
    noOriginal.projectId = "p";
    const PelloraCore::ClipScope scope{.projectId = QStringLiteral("p"), .tagId = std::nullopt};
    // The clips appear when the scope is read and not before, so an intake that compared the files
    // without first loading the video's clips would find nothing and try to queue intro.mov.
    clips->onRead = [&](const PelloraCore::ClipScope& asked) {
        clips->set(asked, {.clips = {clip, noOriginal}, .phase = PelloraCore::ClipPages::Phase::loaded()});
    };
    uploads->refused.insert("outro.mov"); // the first copy fails; the second still counts as there

    const IntakeReceipt receipt = take({item(known), item(fresh), item(copy)}, DropTarget::video("p"));

    EXPECT_EQ(clips->reads, std::vector<PelloraCore::ClipScope>{scope});
    EXPECT_TRUE(asked("create").isEmpty());
    EXPECT_TRUE(uploads->calls.isEmpty());
    EXPECT_EQ(receipt.alreadyThere, 2);
    EXPECT_EQ(receipt.failed, 1);
    ASSERT_EQ(receipt.videos.size(), 1u);
    EXPECT_EQ(receipt.videos[0], (IntakeReceipt::Video{.projectId = "p", .name = "Intro", .clipIds = {}, .isNew = false}));
}

TEST_F(TakeIntakeTest, aVideoIsMadeOnlyForItsFirstReadableFileAndAFailedMakeIsNamed)
{
    movie("Lost/a.mov");
    movie("Lost/b.mov");
    movie("Trip/clip 10.mov");
    movie("Trip/clip 2.mov");
    const QUrl loose = movie("loose.mkv");
    // Both files of Lost fail, so no video is asked for. Trip is asked for once and refused, which
    // ends it although it has two files. The loose file then gets v1 and c1, because neither
    // folder used up a number.
    unreadable = {"a.mov", "b.mov"};
    library->refusedNames.insert("Trip");

    const IntakeReceipt receipt = take({folder("Lost"), folder("Trip"), item(loose)});

    // Lost is never made; Trip fails and its files are not read further; the loose video is still made.
    EXPECT_EQ(asked("create"), (QStringList{"create Trip in -", "create Video · Dec 16 in -"}));
    EXPECT_EQ(receipt.unreadable, (std::vector<QString>{"a.mov", "b.mov"}));
    EXPECT_EQ(receipt.unmade, (std::map<QString, QString>{{"Trip", PelloraCore::message(APIFailure::server(500))}}));
    ASSERT_EQ(receipt.videos.size(), 1u);
    EXPECT_EQ(receipt.videos[0].projectId, "v1"); // the one video made
    EXPECT_EQ(receipt.videos[0].clipIds, std::vector<QString>{"c1"});
}

// A take longer than the longest is named as such; the others of the drop are taken.
TEST_F(TakeIntakeTest, aTakeLongerThanTheLongestIsToldApart)
{
    const QUrl day = movie("day.mov");
    const QUrl clip = movie("clip.mov");
    // The reader throws the error for this name, so no long movie has to be written. day.mov never
    // reaches the queue, which is why clip.mov is c1.
    tooLong = {"day.mov"};

    const IntakeReceipt receipt = take({item(day), item(clip)});

    EXPECT_EQ(receipt.tooLong, std::vector<QString>{"day.mov"});
    EXPECT_TRUE(receipt.unreadable.empty());
    ASSERT_EQ(receipt.videos.size(), 1u);
    EXPECT_EQ(receipt.videos[0].clipIds, std::vector<QString>{"c1"});
    EXPECT_TRUE(receipt.notes().contains(QStringLiteral("day.mov is longer than 6 hours.")));
}

TEST_F(TakeIntakeTest, aTakeWhoseOriginalCannotBeKeptIsTakenOutOfTheQueue)
{
    const QUrl kept = movie("a.mov");
    const QUrl notKept = movie("b.mov");
    bookmarks->refused.insert("b.mov");

    const IntakeReceipt receipt = take({item(kept), item(notKept)});

    // The original is kept under the id the queue hands out, so queueing has to come first, and a
    // failure to keep it must be undone by a cancel. The video stays because a.mov is in it.
    EXPECT_EQ(uploads->calls, (QStringList{"queue c1 a→v1", "queue c2 b→v1", "cancel c2"}));
    EXPECT_EQ(bookmarks->adopted, QStringList{"c1=a.mov"});
    EXPECT_EQ(receipt.failed, 1);
    ASSERT_EQ(receipt.videos.size(), 1u);
    EXPECT_EQ(receipt.videos[0].clipIds, std::vector<QString>{"c1"});
}

// A file that grows between its facts and its keeping (a recording still being written)
// is named as unreadable, and a new video that ends with no take goes again rather than
// standing empty ("No clips yet") in the library and on the service.
TEST_F(TakeIntakeTest, aFileThatChangesWhileReadIsNamedAndANewVideoWithNoTakeGoes)
{
    // One row is a drop of loose files into a new video. grows makes the keeping fail as a changed
    // file, queueRefuses makes the queueing fail, and deleteRefused makes the library decline to
    // remove the empty video.
    struct Case {
        const char* what;
        QStringList files;
        QSet<QString> grows;
        QSet<QString> queueRefuses;
        bool deleteRefused;
        QStringList deleted; // the library's delete calls
        std::vector<QString> unreadable;
        int failed;
        std::vector<std::vector<QString>> videos; // the receipt's videos by their clip ids
    };
    // In the last column {} means the receipt names no video, and {{}} means it names one video
    // without takes. A growing file counts as unreadable and not as failed; a refusal by the queue
    // does the reverse. In the last row the delete is asked for and declined, so the video still
    // exists and the receipt must still name it.
    const std::vector<Case> cases{
        {"the only file grows", {"grows.mov"}, {"grows.mov"}, {}, false, {"delete v1"}, {"grows.mov"}, 0, {}},
        {"the queue refuses the only file", {"a.mov"}, {}, {"a.mov"}, false, {"delete v1"}, {}, 1, {}},
        {"one of two grows", {"a.mov", "grows.mov"}, {"grows.mov"}, {}, false, {}, {"grows.mov"}, 0, {{"c1"}}},
        {"the empty video cannot be deleted", {"grows.mov"}, {"grows.mov"}, {}, true, {"delete v1"}, {"grows.mov"}, 0, {{}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // New fakes for each row, so the logs start empty and the ids start at v1 and c1 again.
        // The files on disk and contentsOf carry over, which does no harm as the rows write the
        // same names with matching contents.
        library = makingLibrary();
        library->refusesDeletes = test.deleteRefused;
        uploads = intakeUploads();
        uploads->refused = test.queueRefuses;
        bookmarks = std::make_shared<Bookmarks>();
        bookmarks->changed = test.grows;
        std::vector<DroppedItem> items;
        for (const QString& file : test.files)
            items.push_back(item(movie(test.files.size() > 1 ? "two/" + file : "one/" + file)));

        const IntakeReceipt receipt = take(items);

        EXPECT_EQ(asked("delete"), test.deleted);
        EXPECT_EQ(receipt.unreadable, test.unreadable);
        EXPECT_EQ(receipt.failed, test.failed);
        std::vector<std::vector<QString>> videos;
        for (const auto& video : receipt.videos)
            videos.push_back(video.clipIds);
        EXPECT_EQ(videos, test.videos);
        // Asking an empty vector for its front is undefined, so the rows without an unreadable
        // file skip this check.
        if (!test.unreadable.empty())
            EXPECT_TRUE(receipt.notes().contains(QStringLiteral("Couldn’t read %1.").arg(test.unreadable.front())))
                << receipt.notes().join('|').toStdString();
    }
}

// Taken up again after its session ended, a video whose first run queued a take keeps it
// even when every file left fails now.
TEST_F(TakeIntakeTest, aVideoTakenUpAgainIsKeptWhenTheFilesLeftFail)
{
    const QString account = QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-901a2b3c4d5e");
    pending = std::make_shared<const Pellora::PendingIntakes>(dir.filePath("Intakes"));
    library->keepsIds = true;
    session->set(SessionState::signedIn(account));
    // a.mov is queued as c1. The session then ends during the read of b.mov, which leaves b.mov as
    // the one file still to do.
    onRead = [&](const QUrl& file) {
        if (file.fileName() == "b.mov")
            session->set(SessionState::signedOut());
    };
    take({item(movie("a.mov")), item(movie("b.mov"))});
    ASSERT_EQ(uploads->calls.size(), 1);

    onRead = nullptr;
    // Now b.mov fails for good in the second run. That run by itself adds no take, just like a new
    // video that ends up empty, but a.mov from the first run is in the video and must stop it from
    // being deleted.
    bookmarks->changed.insert("b.mov");
    session->set(SessionState::signedIn(account));
    auto intake = makeIntake();
    runtime::test::runTask([&] { return intake->resumePending(); });
    EXPECT_TRUE(asked("delete").isEmpty()) << "the video holding the first run's take was deleted";
    EXPECT_EQ(library->state().projects.size(), 1u);
    EXPECT_TRUE(pending->pending(account).empty());
}

TEST_F(TakeIntakeTest, nothingIsAddedWithoutTheSameAccountThroughout)
{
    struct Case {
        const char* what;
        SessionState start;
        std::function<void(FakeSessionClient&, const QUrl&)> onRead;
        QStringList queued;
        std::size_t videos;
    };
    // The video is made after its first file has been read, so a change of account during that
    // read leaves no video, while a sign-out during the second leaves one video holding c1. The
    // first two rows never get as far as reading.
    const std::vector<Case> cases{
        {"signed out", SessionState::signedOut(), {}, {}, 0},
        {"restoring", SessionState::restoring(), {}, {}, 0},
        {"signed out while the second file is read", SessionState::signedIn("acct"),
         [](FakeSessionClient& s, const QUrl& file) { if (file.fileName() == "b.mov") s.set(SessionState::signedOut()); },
         {"queue c1 a→v1"}, 1},
        {"another account while the first file is read", SessionState::signedIn("acct"),
         [](FakeSessionClient& s, const QUrl&) { s.set(SessionState::signedIn("other")); }, {}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        library = makingLibrary();
        uploads = intakeUploads();
        session->set(test.start);
        onRead = [&](const QUrl& file) { if (test.onRead) test.onRead(*session, file); };
        const IntakeReceipt receipt = take({item(movie("a.mov")), item(movie("b.mov"))}, DropTarget::library(std::nullopt), 2);
        EXPECT_EQ(uploads->calls, test.queued);
        EXPECT_EQ(receipt.videos.size(), test.videos);
        // Even an intake that was not allowed to start has to report what the drop could not offer
        // in place.
        EXPECT_EQ(receipt.notInPlace, 2);
    }
}

// The session ends while the second of three files is read (a refused token): the first
// is queued, and what was planned is kept, written before the video was made. Another
// account's window leaves it; the same account's next one finishes it into the same video.
TEST_F(TakeIntakeTest, anIntakeCutShortByTheEndOfItsSessionIsFinishedWhenItsAccountIsBack)
{
    const QString account = QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-901a2b3c4d5e");
    const QString other = QStringLiteral("0b1c2d3e-4a5b-4c6d-8e7f-901a2b3c4d5e");
    pending = std::make_shared<const Pellora::PendingIntakes>(dir.filePath("Intakes"));
    library->keepsIds = true;
    std::size_t keptWhenMade = 0;
    // Looks into the kept intakes at the moment the video is about to be made. The count becomes 1
    // if an intake already names this id with its 3 files; had it been written after the making,
    // nothing would be found and it would stay 0.
    library->beforeMaking = [&](const QString& id) {
        for (const auto& intake : pending->pending(account))
            for (const auto& video : intake.videos)
                keptWhenMade += video.projectId == id && video.files.size() == 3 ? 1 : 0;
    };
    session->set(SessionState::signedIn(account));
    onRead = [&](const QUrl& file) {
        if (file.fileName() == "b.mov")
            session->set(SessionState::signedOut());
    };
    const IntakeReceipt receipt = take({item(movie("a.mov")), item(movie("b.mov")), item(movie("c.mov"))});
    ASSERT_EQ(library->state().projects.size(), 1u);
    const QString video = library->state().projects[0].id;
    EXPECT_EQ(keptWhenMade, 1u) << "the intake was not kept before its video was made";
    EXPECT_EQ(uploads->calls, QStringList{"queue c1 a→" + video});
    ASSERT_EQ(receipt.videos.size(), 1u);
    EXPECT_EQ(receipt.videos[0].clipIds, std::vector<QString>{"c1"});
    ASSERT_EQ(pending->pending(account).size(), 1u);
    // The kept video records a.mov as taken, so finishing it goes on with b.mov and c.mov and does
    // not queue a.mov a second time.
    EXPECT_EQ(pending->pending(account)[0].videos[0].taken.size(), 1u);

    onRead = nullptr;
    session->set(SessionState::signedIn(other));
    // One intake serves both accounts below: resumePending goes by who is signed in when it is
    // called, not when the intake was built.
    auto intake = makeIntake();
    runtime::test::runTask([&] { return intake->resumePending(); });
    EXPECT_EQ(uploads->calls.size(), 1) << "another account took the intake up";

    session->set(SessionState::signedIn(account));
    runtime::test::runTask([&] { return intake->resumePending(); });
    // The second run adds c2 and c3 to the same video id. Together with the single create below,
    // this shows the intake was continued and not started afresh.
    EXPECT_EQ(uploads->calls, (QStringList{"queue c1 a→" + video, "queue c2 b→" + video, "queue c3 c→" + video}));
    EXPECT_EQ(bookmarks->adopted, (QStringList{"c1=a.mov", "c2=b.mov", "c3=c.mov"}));
    EXPECT_EQ(asked("create").size(), 1) << "the video was made twice";
    EXPECT_TRUE(pending->pending(account).empty());
    EXPECT_FALSE(QFile::exists(*pending->fileOf(account)));
}

// Takes named by bytes that are not UTF-8, as a camera or an old archive names them.
class RawNameIntakeTest : public TakeIntakeTest {
protected:
    // Reads real contents because contentsOf goes by decoded file name, and two different byte
    // names can decode to the same text. root holds the folder's path as bytes, ready to have raw
    // names appended.
    RawNameIntakeTest()
    {
        readsFiles = true;
        root = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath());
    }
    // The temporary folder cleans up through decoded names, which do not lead back to a file named
    // with a byte like \xe9. The tree is removed by its bytes first, while dir still exists.
    ~RawNameIntakeTest() override { runtime::test::removeTree(dir.path()); }
    // A file at bytes below the temporary folder, made by bytes.
    QByteArray make(const QByteArray& relative, const QByteArray& bytes)
    {
        const QByteArray path = root + "/" + relative;
        // O_EXCL makes a second file of the same name fail here instead of quietly overwriting the
        // first, which matters for names that differ by a single byte.
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        EXPECT_GE(descriptor, 0) << path.toStdString();
        EXPECT_EQ(::write(descriptor, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        ::close(descriptor);
        return path;
    }
    static QByteArray contents(const QUrl& file)
    {
        QFile opened(file.toLocalFile());
        // A file that cannot be opened gives a text of its own, so it cannot be mistaken for an
        // empty file or match the expected bytes.
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray("(unopened)");
    }
    // Each link has a folder to itself, so two links with the same lossy name do not collide and
    // the number of folders is the number of links. A store that was never created gives an empty
    // list.
    QStringList linkFolders() const { return QDir(support.filePath("LinkedTakes")).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    QByteArray root;
    // Each byte that is not valid UTF-8 decodes to U+FFFD, written here as EF BF BD, so
    // take-\xe9t\xe9 and take-\xe8t\xe8 both become this text. A hex escape takes in every hex
    // digit after it: the t may follow directly, but a letter from a to f could not.
    const QString lossy = QString::fromUtf8("take-\xef\xbf\xbdt\xef\xbf\xbd");
};

// A drop's "text/uri-list" and a picked folder (itself named by such bytes) both take the
// file in through a link under the lossy name, as they do every file below that folder
// (two names that decode alike are two takes); a UTF-8 path is queued where it lies.
TEST_F(RawNameIntakeTest, aDroppedFileAndAPickedFolderAreTakenInThroughALinkUnderTheLossyName)
{
    const QByteArray dropped = make("take-\xe9t\xe9.mov", "dropped bytes");
    const QByteArray plain = make("plain.mov", "plain bytes");
    ASSERT_EQ(::mkdir(root + "/F\xf6tter", 0700), 0);
    make("F\xf6tter/take-\xe9t\xe9.mov", "folder bytes");
    make("F\xf6tter/take-\xe8t\xe8.mov", "twin bytes"); // decodes as the one beside it does
    make("F\xf6tter/inside.mov", "inside bytes");

    QMimeData drag;
    // The bytes are percent-encoded with the slashes left alone, so \xe9 travels as %E9 and the
    // path keeps its parts. Lines of a URI list end in CR LF.
    drag.setData("text/uri-list", "file://" + dropped.toPercentEncoding("/") + "\r\n");
    const auto [droppedItems, notInPlace] = runtime::test::runTask([&] { return Pellora::DroppedLoads(drag).items(); });
    EXPECT_EQ(notInPlace, 0);
    // The binding above is const, so the items are copied into a list that the picked ones can
    // join.
    std::vector<DroppedItem> items = droppedItems;
    const std::vector<DroppedItem> picked =
        Pellora::droppedItems({files::urlOfNativePath(root + "/F\xf6tter"), files::urlOfNativePath(plain)});
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].kind, DroppedItem::Kind::folder);
    items.insert(items.end(), picked.begin(), picked.end());

    const IntakeReceipt receipt = take(items);

    EXPECT_TRUE(receipt.unreadable.empty()) << receipt.unreadable.front().toStdString();
    // The folder's video first, its takes in name order; then the loose files'.
    EXPECT_EQ(uploads->calls, (QStringList{"queue c1 inside→v1", "queue c2 " + lossy + "→v1", "queue c3 " + lossy + "→v1",
                                           "queue c4 " + lossy + "→v2", "queue c5 plain→v2"}));
    EXPECT_EQ(asked("create"), (QStringList{QString::fromUtf8("create F\xef\xbf\xbdtter in -"), "create Video · Dec 16 in -"}));
    ASSERT_EQ(uploads->originals.size(), 5u);
    // Follows the order of the queue: the twin comes before the other because \xe8 is the lower
    // byte, and the dropped file belongs to the second video. Comparing bytes is the one way to
    // tell these takes apart, as three of them have the same name.
    const std::vector<QByteArray> sent = {"inside bytes", "twin bytes", "folder bytes", "dropped bytes"};
    for (std::size_t index = 0; index < sent.size(); ++index) {
        const QUrl& linked = uploads->originals[index];
        EXPECT_TRUE(links->holds(linked.toLocalFile())) << linked.toLocalFile().toStdString();
        EXPECT_EQ(contents(linked), sent[index]);
    }
    EXPECT_EQ(uploads->originals[3].fileName(), lossy + ".mov");
    EXPECT_EQ(uploads->originals[4], QUrl::fromLocalFile(QFile::decodeName(plain))) << "a UTF-8 path is queued where it lies";
    EXPECT_EQ(bookmarks->adopted, (QStringList{"c1=inside.mov", "c2=" + lossy + ".mov", "c3=" + lossy + ".mov",
                                               "c4=" + lossy + ".mov", "c5=plain.mov"}));
    // Five takes were queued but plain.mov needed no link, which leaves four.
    EXPECT_EQ(linkFolders().size(), 4);
}

// A link whose take is not queued after all goes again; the originals stay.
TEST_F(RawNameIntakeTest, aLinkWhoseTakeIsNotQueuedGoesAgain)
{
    const QByteArray copy = make("copy.mov", "same bytes");
    const QByteArray again = make("again-\xe9.mov", "same bytes");        // already there by then
    const QByteArray refused = make("refused-\xe9.mov", "refused bytes"); // the queue refuses it
    const QByteArray unkept = make("unkept-\xe9.mov", "unkept bytes");    // its original cannot be kept
    uploads->refused.insert(QString::fromUtf8("refused-\xef\xbf\xbd.mov"));
    bookmarks->refused.insert(QString::fromUtf8("unkept-\xef\xbf\xbd.mov"));
    std::vector<DroppedItem> items;
    for (const QByteArray& path : {copy, again, refused, unkept})
        items.push_back({.url = files::urlOfNativePath(path), .kind = DroppedItem::Kind::file});

    const IntakeReceipt receipt = take(items);

    EXPECT_EQ(receipt.alreadyThere, 1);
    EXPECT_EQ(receipt.failed, 2);
    // copy.mov is c1. The second file has the same bytes and is already there, the third is
    // refused without using a number, and the fourth becomes c2 and is cancelled when it cannot be
    // kept. That makes the two failures, and the three links made along the way must all be gone.
    EXPECT_EQ(uploads->calls, (QStringList{"queue c1 copy→v1", "queue c2 unkept-\xef\xbf\xbd→v1", "cancel c2"}));
    EXPECT_TRUE(linkFolders().isEmpty());
    for (const QByteArray& path : {again, refused, unkept}) {
        // Looks for each original by its bytes, since the decoded name would not find it.
        struct stat status {};
        EXPECT_EQ(::stat(path.constData(), &status), 0) << path.toStdString();
    }
}

// Kept byte for byte in the unfinished intake, so the next process links it again.
TEST_F(RawNameIntakeTest, anUnfinishedIntakeKeepsTheNameByteForByte)
{
    const QString account = QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-901a2b3c4d5e");
    pending = std::make_shared<const Pellora::PendingIntakes>(support.filePath("Intakes"));
    library->keepsIds = true;
    session->set(SessionState::signedIn(account));
    const QByteArray first = make("a.mov", "first");
    const QByteArray second = make("take-\xe9t\xe9.mov", "second");
    onRead = [&](const QUrl& file) {
        // The reader is given the link and not the original, so the name to wait for is the lossy
        // one.
        if (file.fileName() == lossy + ".mov")
            session->set(SessionState::signedOut());
    };
    take({{.url = files::urlOfNativePath(first), .kind = DroppedItem::Kind::file},
          {.url = files::urlOfNativePath(second), .kind = DroppedItem::Kind::file}});
    EXPECT_EQ(uploads->originals.size(), 1u);
    EXPECT_TRUE(linkFolders().isEmpty()) << "the link of the take cut short went";

    onRead = nullptr;
    session->set(SessionState::signedIn(account));
    auto intake = makeIntake();
    runtime::test::runTask([&] { return intake->resumePending(); });
    ASSERT_EQ(uploads->originals.size(), 2u);
    // The first link is gone by now, so these bytes can be reached only if the kept intake still
    // knows the original's exact name and a new link is made from it.
    EXPECT_EQ(contents(uploads->originals[1]), "second");
    EXPECT_TRUE(pending->pending(account).empty());
}

TEST_F(TakeIntakeTest, aDropOfMoreThanFiveHundredMoviesMakesNothing)
{
    // Counts from 0 to 500, which makes 501 files, one more than a drop may hold.
    for (int n = 0; n < 501; ++n)
        movie(QStringLiteral("Big/%1.mov").arg(n));
    const IntakeReceipt receipt = take({folder("Big")});
    // The whole drop is left out, not just the one file over the limit, so the count is 501 and
    // not 1.
    EXPECT_EQ(receipt.leftOut.tooMany, 501);
    EXPECT_TRUE(receipt.videos.empty());
    EXPECT_TRUE(asked("create").isEmpty());
    EXPECT_TRUE(uploads->calls.isEmpty());
}

} // namespace

namespace {

// Records the window's routes, in order.
class Routes final : public Pellora::MacDropRouting {
public:
    void openVideo(const QString& projectId, const std::vector<QString>& clipIds) override
    {
        // An opened video is logged with its takes joined by commas, as in "open v1 c1,c2".
        calls << QStringLiteral("open %1 %2").arg(projectId, QStringList(clipIds.begin(), clipIds.end()).join(','));
    }
    void showNotes(const QStringList& notes) override { calls << QStringLiteral("notes ") + notes.join('|'); }
    QStringList calls;
};

TEST_F(TakeIntakeTest, makeAVideoAnsweredWithTwoMoviesMakesOneVideoOpensItAndOffersItsAutoEdit)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto routes = std::make_shared<Routes>();
    bool sheetShown = false;
    auto intake = std::make_shared<Pellora::MacIntake>(
        makeIntake(),
        Pellora::MacDropController::Dependencies{
            .intake = nullptr,
            .library = library,
            .listing = std::make_shared<Pellora::LiveFolderListing>(),
            .router = nullptr,
            .theme = PelloraUI::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)),
            .shown = nullptr,
            .now = [] { return QDateTime::currentDateTimeUtc(); },
            .defaultName = [](const QDateTime&, const QSet<QString>&) { return QStringLiteral("Video · Dec 16"); },
        },
        Pellora::MacIntake::Window{.window = &window,
                                   .router = routes,
                                   .shown = [] { return Pellora::FinderDropTaking::Shown{.folderId = "f", .videoId = "p", .foldersOpen = true}; },
                                   .presentsSomething = [&] { return sheetShown; }});
    // Commands sent to the window reach the intake through this registration, so it has to come
    // before the state query and the Add Footage commands below.
    ui::CommandRouter::setWindowResponder(&window, intake);

    // New Video aims at the shown folder, whatever page is on top.
    intake->newVideo();
    // Stops the test if no panel is waiting, since the next line reads its target. The target is
    // folder f although video p is shown as well.
    ASSERT_TRUE(intake->panels().waiting());
    EXPECT_EQ(intake->panels().waiting()->target, DropTarget::library("f"));
    EXPECT_FALSE(ui::CommandRouter::state({.action = "uploadFiles:"}, &window).enabled); // the open panel counts
    // Answers the panel directly, without going through the dialog on screen. The intake then runs
    // on the event loop, so the test waits for the route it ends with before reading the logs.
    intake->panels().didPick({movie("beach.mov"), movie("dunes.mov")});
    ASSERT_TRUE(runtime::test::runUntil([&] { return !routes->calls.isEmpty(); }));

    EXPECT_EQ(asked("create"), QStringList{"create Video · Dec 16 in f"});
    EXPECT_EQ(uploads->calls, (QStringList{"queue c1 beach→v1", "queue c2 dunes→v1"}));
    EXPECT_EQ(bookmarks->adopted, (QStringList{"c1=beach.mov", "c2=dunes.mov"}));
    EXPECT_EQ(routes->calls, QStringList{"open v1 c1,c2"});

    // Add Footage names its video; nothing opens while a sheet is up.
    runtime::test::drainEvents();
    // The dialog itself was never answered and is still open, so it is dismissed here; otherwise
    // it would count as the open panel when Add Footage is sent.
    for (QFileDialog* open : window.findChildren<QFileDialog*>())
        open->reject();
    runtime::test::drainEvents();
    Pellora::sendAddFootage(&window, DropTarget::video("p"));
    ASSERT_TRUE(intake->panels().waiting());
    EXPECT_EQ(intake->panels().waiting()->target, DropTarget::video("p"));
    for (QFileDialog* open : window.findChildren<QFileDialog*>())
        open->reject();
    runtime::test::drainEvents();
    // Dismissing the dialog also has to clear what was waiting, once the events have run. This
    // makes the last check meaningful: nothing waiting there comes from the sheet and not from a
    // leftover panel.
    EXPECT_FALSE(intake->panels().waiting());
    sheetShown = true;
    Pellora::sendAddFootage(&window, DropTarget::video("p"));
    EXPECT_FALSE(intake->panels().waiting());
}

} // namespace

} // namespace take_intake
