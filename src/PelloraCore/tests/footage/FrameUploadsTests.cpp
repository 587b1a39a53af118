// The frame queue: its strict file, batches within the budget, following the upload
// center, holds and drops by failure, removal during a send, the prune and the wipe,
// and a real take sampled after its upload is done.

#include "PelloraCore/footage/FrameUploads.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/testing/EventLoop.h"

#include "PelloraCore/tests/UserFiles.h" // beside this file

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <deque>

#include <sys/stat.h>

namespace {

using PelloraCore::FrameUpload;
using PelloraCore::FrameUploads;
using PelloraCore::SampledFrame;
using PelloraCore::UploadStandingsSource;
using PelloraCore::testing::contents;
using PelloraCore::testing::write;
using RUZadedaDUR::APIFailure;
using Stage = FrameUpload::Stage;
using Standing = UploadStandingsSource::Standing;
using Times = std::vector<std::int64_t>;

// Gives the permission bits, including the set-id and sticky bits, or 0 when the path cannot be
// looked up. A missing file therefore fails a comparison with 0600 or 0700.
mode_t modeOf(const QString& path)
{
    struct stat facts {};
    return ::stat(QFile::encodeName(path).constData(), &facts) == 0 ? facts.st_mode & 07777 : 0;
}

// Lower case, with hyphens and no braces: the one shape the queue accepts, since the id becomes a
// folder name.
const QString framesClipA = QStringLiteral("0b5c3e4a-1d2f-4a6b-9c8d-7e6f5a4b3c2d");
const QString framesClipB = QStringLiteral("9f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a");

TEST(FrameUploadFile, EntriesReadBackAndStrayShapesMakeTheFileUnreadable)
{
    // Covers all three stages; only `picked` carries times. The first clip appears twice, which
    // the file format itself does not mind.
    const std::vector<FrameUpload> queue = {
        {framesClipA, Stage::uploading, {}}, {framesClipB, Stage::picked, {0, 2000, 4000}}, {framesClipA, Stage::uploaded, {}}};
    const auto bytes = PelloraCore::FrameUploadsFile::encodeDocument(queue);
    // Compared as parsed JSON, so key order and spacing do not matter. A stage is an object with a
    // single key, its name, and the times of `picked` sit in a list under "_0".
    EXPECT_EQ(json::parse(bytes)[1], json::parse(R"({"clipId":")" + framesClipB.toStdString() +
                                                  R"(","stage":{"picked":{"_0":[0,2000,4000]}}})"));
    EXPECT_EQ(PelloraCore::FrameUploadsFile::decodeDocument(bytes).document, queue);

    const std::string id = framesClipA.toStdString();
    // Each text has one thing wrong: no stage, two stages, an unknown stage, `picked` without its
    // list, a fractional time, a missing key, an id of the wrong shape, or an object where the
    // list should be.
    const std::vector<std::string> refused = {
        R"([{"clipId":")" + id + R"(","stage":{}}])",
        R"([{"clipId":")" + id + R"(","stage":{"uploading":{},"uploaded":{}}}])",
        R"([{"clipId":")" + id + R"(","stage":{"sent":{}}}])",
        R"([{"clipId":")" + id + R"(","stage":{"picked":{}}}])",
        R"([{"clipId":")" + id + R"(","stage":{"picked":{"_0":[1.5]}}}])",
        R"([{"clipId":")" + id + R"("}])",
        R"([{"stage":{"uploaded":{}}}])",
        // The id names a folder: upper case, braces or a path are refused.
        R"([{"clipId":"0B5C3E4A-1D2F-4A6B-9C8D-7E6F5A4B3C2D","stage":{"uploaded":{}}}])",
        R"([{"clipId":"../Uploads","stage":{"uploaded":{}}}])",
        R"({"clipId":")" + id + R"(","stage":{"uploaded":{}}})",
    };
    // A refused entry fails the document as a whole: no queue comes back, not even an empty one,
    // and the failure says why. That keeps "unreadable" apart from "nothing queued".
    for (const auto& text : refused) {
        SCOPED_TRACE(text);
        const auto read = PelloraCore::FrameUploadsFile::decodeDocument(QByteArray::fromStdString(text));
        EXPECT_FALSE(read.document);
        EXPECT_TRUE(read.failure);
    }
    const auto keys = PelloraCore::FrameUploadsFile::decodeDocument(
        QByteArray::fromStdString(R"([{"clipId":")" + id + R"(","stage":{}}])"));
    ASSERT_TRUE(keys.failure);
    EXPECT_TRUE(keys.failure->message.contains("Invalid number of keys found, expected one."));
}

class FrameFiles : public ::testing::Test {
protected:
    QTemporaryDir folder;

    // The name carries the time and the content is filler, since batching looks at whether a file
    // is there and how large it is, not at the picture.
    void frames(const Times& times, qsizetype bytes)
    {
        for (const auto atMs : times)
            write(folder.filePath(QString::number(atMs) + ".jpg"), QByteArray(bytes, 'j'));
    }

    // Times one second apart, starting at zero: range(3) is 0, 1000, 2000.
    static Times range(std::int64_t count)
    {
        Times times;
        for (std::int64_t i = 0; i < count; ++i)
            times.push_back(i * 1000);
        return times;
    }

    // The sizes of the batches that send every time, as the clip run takes them.
    std::vector<std::size_t> batches(Times times)
    {
        // Plays a run in which every send succeeds: each round takes out the times that were sent
        // and those reported missing, until none are left.
        std::vector<std::size_t> sizes;
        while (!times.empty()) {
            const auto batch = FrameUploads::nextBatch(folder.path(), times);
            sizes.push_back(batch.frames.size());
            std::erase_if(times, [&](std::int64_t t) {
                return std::ranges::any_of(batch.frames, [&](const SampledFrame& f) { return f.atMs == t; }) ||
                       std::ranges::find(batch.missing, t) != batch.missing.end();
            });
            // A batch that neither sent nor reported anything would leave the list unchanged and
            // loop for ever; the cap turns that into a failed comparison.
            if (sizes.size() > 10)
                break;
        }
        return sizes;
    }
};

TEST_F(FrameFiles, BatchesKeepToFortyFramesAndTheByteBudget)
{
    // Forty frames of 50,000 bytes are 2,000,000, well inside the byte budget, so here the count
    // limit alone cuts the batches.
    frames(range(85), 50'000);
    EXPECT_EQ(batches(range(85)), (std::vector<std::size_t>{40, 40, 5}));

    // This removes the folder itself along with its files, so it has to be made again before the
    // next frames are written.
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    // 20 frames make 4,000,000 bytes; a 21st would pass 4,128,768.
    frames(range(30), 200'000);
    EXPECT_EQ(batches(range(30)), (std::vector<std::size_t>{20, 10}));
}

TEST_F(FrameFiles, MissingAndOversizedFramesLeaveTheListWithoutABatchOfTheirOwn)
{
    frames({2000}, 10);
    // One byte over the whole budget: this frame could not go out even in a batch of its own, so
    // it is reported as missing. Otherwise it would stay at the head of the list and block the
    // rest.
    frames({4000}, FrameUploads::batchBytes + 1);
    const auto batch = FrameUploads::nextBatch(folder.path(), {0, 2000, 4000});
    ASSERT_EQ(batch.frames.size(), 1u);
    EXPECT_EQ(batch.frames[0].atMs, 2000);
    EXPECT_EQ(batch.missing, (Times{0, 4000}));

    // With nothing to send, the batch is empty but still names the times to strike off, so the
    // caller can move on without a request.
    const auto none = FrameUploads::nextBatch(folder.path(), {0, 4000});
    EXPECT_TRUE(none.frames.empty());
    EXPECT_EQ(none.missing, (Times{0, 4000}));
}

TEST_F(FrameFiles, OnlyDecimalJPEGNamesAreFrameTimes)
{
    // A sign is allowed, so "+40" and "-3" count. An exponent, a number too large for 64 bits, an
    // empty name, a bare sign and any ending but ".jpg" do not. The result is in order of number:
    // -3, 40, 2000.
    for (const char* name : {"2000.jpg", "+40.jpg", "-3.jpg", "cover.jpg", "1e3.jpg", "12.png", "99999999999999999999.jpg",
                             ".jpg", "+.jpg", "7", "source.jpg"})
        write(folder.filePath(name), "x");
    EXPECT_EQ(FrameUploads::frameTimes(folder.path()), (Times{-3, 40, 2000}));
}

// The upload center's view, set by the test; every change is published.
class Standings final : public UploadStandingsSource {
public:
    // Holds the whole table. standings() and the publisher both read from here, so a value asked
    // for and a value announced cannot disagree.
    runtime::CurrentValueSubject<UploadStandingsSource::Standings> subject{UploadStandingsSource::Standings{}};
    // Filling or clearing this set announces nothing. A case has to call set() afterwards for the
    // queue to ask canRetry() again.
    QSet<QString> retryable;

    UploadStandingsSource::Standings standings() const override { return subject.value(); }
    bool canRetry(const QString& clipId) const override { return retryable.contains(clipId); }
    runtime::Publisher<UploadStandingsSource::Standings> standingsPublisher() const override
    {
        return subject.publisher();
    }

    // Sends the full table each time, even when the entry is unchanged, and `nullopt` takes the
    // clip out. Cases use the unchanged send to make the queue look again.
    void set(const QString& clipId, std::optional<Standing> standing)
    {
        auto table = subject.value();
        if (standing)
            table.insert(clipId, *standing);
        else
            table.remove(clipId);
        subject.send(table);
    }
};

// Records every batch; answers with the next outcome, or holds the answer when told to.
class UploadedFrames final : public PelloraCore::FramesAPIProtocol {
public:
    // Keeps the times and lets the pictures go; they are enough to tell which batch was sent.
    struct Call {
        QString clipId;
        Times times;
    };
    std::vector<Call> calls;
    std::deque<std::optional<APIFailure>> outcomes; // none: success; empty: success
    bool holdAnswers = false;
    // There is room for one waiting answer. A second held call overwrites the first, so a case
    // that needs both must take the first out beforehand.
    std::optional<runtime::Continuation<void>> held;

    runtime::Task<void> uploadFrames(std::vector<SampledFrame> frames, QString clipId) override
    {
        Times times;
        for (const auto& frame : frames)
            times.push_back(frame.atMs);
        // Noted before any wait or failure, so `calls` counts the sends that were begun, not those
        // that succeeded.
        calls.push_back({clipId, times});
        if (holdAnswers) {
            // The call stays suspended here until the case resumes it, and then ends as a success
            // without using up an outcome.
            co_await runtime::withContinuation<void>([this](runtime::Continuation<void> c) { held = c; });
            co_return;
        }
        // The outcome is taken off the list before it is thrown, so one listed failure hits one
        // call and the next call succeeds.
        std::optional<APIFailure> outcome;
        if (!outcomes.empty()) {
            outcome = outcomes.front();
            outcomes.pop_front();
        }
        if (outcome)
            throw *outcome;
    }
};

class FrameQueue : public ::testing::Test {
protected:
    // Stands in for the app's support folder: the queue file "frames.json" lies next to the
    // "Frames" folder, which holds one folder for each clip.
    QTemporaryDir support;
    std::shared_ptr<UploadedFrames> api = std::make_shared<UploadedFrames>();
    std::shared_ptr<Standings> center = std::make_shared<Standings>();
    // Empty until startWith(), so a case can first lay out the files that the start is to find.
    std::shared_ptr<FrameUploads> uploads;

    QString framesFolder() const { return support.filePath("Frames"); }
    QString clipFolder(const QString& id) const { return framesFolder() + '/' + id; }

    // Saves the given queue before creating the object, because start() reads it. With no argument
    // the file on disk is left as it is, which the cases with a damaged or unreadable file need.
    // Sending does not begin here; that takes resume().
    void startWith(const std::vector<FrameUpload>& saved = {})
    {
        if (!saved.empty())
            PelloraCore::FrameUploadsFile(support.filePath("frames.json")).save(saved);
        uploads = FrameUploads::create(api, center, PelloraCore::FrameSampler(), support.filePath("frames.json"),
                                       framesFolder());
        uploads->start();
    }

    // Lays down the frames a finished sampling would have left. The list of files may be shorter
    // than the times in the queue, to act out files that were lost.
    void picked(const QString& id, const Times& onDisk)
    {
        QDir().mkpath(clipFolder(id));
        for (const auto atMs : onDisk)
            write(clipFolder(id) + '/' + QString::number(atMs) + ".jpg", QByteArray(1000, 'j'));
    }

    // Reads the file anew, so this shows what the next launch would find and not what is in
    // memory. A load that gives nothing counts as an empty queue.
    std::vector<FrameUpload> saved() const
    {
        return PelloraCore::FrameUploadsFile(support.filePath("frames.json")).load().value_or(std::vector<FrameUpload>{});
    }

    // A file that can be copied but not decoded. That is enough for intake, and sampling it yields
    // no frames.
    QString take(const QString& name = "take.mp4")
    {
        const QString path = support.filePath(name);
        write(path, "movie bytes");
        return path;
    }

    // For checking that something did not happen: there is no condition to wait for, so the
    // pending events are worked off first.
    void settle() { runtime::test::drainEvents(6); }
    bool until(const std::function<bool()>& done) { return runtime::test::runUntil(done); }
};

TEST_F(FrameQueue, ResumedClipSendsWhatIsLeftAndDropsTimesWhoseFileIsGone)
{
    // The queue names 0 and 2000, but only 2000 is on disk. The lost time is struck off without a
    // request and does not stop the clip from finishing, after which its folder goes.
    picked(framesClipA, {2000});
    startWith({{framesClipA, Stage::picked, {0, 2000}}});
    uploads->resume();
    ASSERT_TRUE(until([&] { return uploads->queue().empty(); }));
    ASSERT_EQ(api->calls.size(), 1u);
    EXPECT_EQ(api->calls[0].clipId, framesClipA);
    EXPECT_EQ(api->calls[0].times, (Times{2000}));
    EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipA)));
    EXPECT_TRUE(saved().empty());
}

TEST_F(FrameQueue, AClipWaitsForItsUploadAndNothingRunsBeforeTheOwnerIsBack)
{
    startWith();
    // The upload has to be known before the file is added, since intake looks at the standing
    // straight away and drops a clip the center does not know.
    center->set(framesClipA, Standing::underway);
    uploads->addFile(QUrl::fromLocalFile(take()), framesClipA);
    const auto source = clipFolder(framesClipA) + "/source.mp4";
    EXPECT_EQ(contents(source), "movie bytes");
    // The copy is the user's footage, so the file and its folder are open to the owner alone.
    EXPECT_EQ(modeOf(source), 0600);
    EXPECT_EQ(modeOf(clipFolder(framesClipA)), 0700);
    // Announcing the same standing again must not move the clip on; only `done` may.
    center->set(framesClipA, Standing::underway);
    settle();
    EXPECT_EQ(uploads->queue(), (std::vector<FrameUpload>{{framesClipA, Stage::uploading, {}}}));

    // Paused until sign-in: the state still turns the clip, no run starts.
    center->set(framesClipA, Standing::done);
    settle();
    EXPECT_EQ(uploads->queue(), (std::vector<FrameUpload>{{framesClipA, Stage::uploaded, {}}}));
    // The change of stage is written out at once, so a quit at this point would not send the clip
    // back to waiting for its upload.
    EXPECT_EQ(saved(), uploads->queue());

    // The source is no video: sampling gives nothing and the clip leaves with its folder.
    uploads->resume();
    ASSERT_TRUE(until([&] { return uploads->queue().empty(); }));
    EXPECT_TRUE(api->calls.empty());
    EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipA)));
}

TEST_F(FrameQueue, ClipsWhoseUploadLeftOrFailedForGoodAreDropped)
{
    startWith();
    uploads->resume();
    // Unknown to the upload center: gone at the look for work after intake.
    uploads->addFile(QUrl::fromLocalFile(take()), framesClipA);
    // Checked without waiting for events: the clip is already gone when addFile() returns.
    EXPECT_TRUE(uploads->queue().empty());
    EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipA)));

    center->set(framesClipB, Standing::underway);
    uploads->addFile(QUrl::fromLocalFile(take()), framesClipB);
    // Has to come before the failed standing: set() announces it, and the queue then asks
    // canRetry(). A failure that can be retried keeps the clip.
    center->retryable.insert(framesClipB);
    center->set(framesClipB, Standing::failed);
    settle();
    EXPECT_EQ(uploads->queue().size(), 1u);
    // Clearing the set is silent, so `failed` is announced once more. This time canRetry() says
    // no, and the clip leaves with its folder.
    center->retryable.clear();
    center->set(framesClipB, Standing::failed);
    settle();
    EXPECT_TRUE(uploads->queue().empty());
    EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipB)));
}

TEST_F(FrameQueue, IntakeRefusesIdsThatAreNoClipIdAndFilesThatCannotBeCopied)
{
    startWith();
    center->set(framesClipA, Standing::underway);
    // Used as a folder name, this id would lead out of "Frames" to "escape" right beside it, which
    // is the path checked below.
    uploads->addFile(QUrl::fromLocalFile(take()), "../escape");
    // The id is fine but there is nothing to copy. The failed intake must leave neither an entry
    // nor a half-made folder.
    uploads->addFile(QUrl::fromLocalFile(support.filePath("missing.mov")), framesClipA);
    EXPECT_TRUE(uploads->queue().empty());
    EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipA)));
    EXPECT_FALSE(QFileInfo::exists(support.filePath("escape")));

    // No extension: the copy is "source.mov". A bookmark names the file where it lies.
    uploads->addFile(QUrl::fromLocalFile(take("plain")), framesClipA);
    EXPECT_TRUE(QFileInfo::exists(clipFolder(framesClipA) + "/source.mov"));
    center->set(framesClipB, Standing::underway);
    // Unlike addFile(), this copies no footage: the clip folder gets a small file that records
    // where the original lies, and it resolves back to that path.
    uploads->addOriginal(QUrl::fromLocalFile(take("original.mov")), framesClipB);
    const auto bookmark = contents(clipFolder(framesClipB) + "/source.bookmark");
    EXPECT_EQ(FrameUploads::resolveBookmark(bookmark), support.filePath("original.mov"));
    // A bookmark counts only while its file exists. A relative path and bytes that are no valid
    // JSON give nothing as well, without throwing.
    QFile::remove(support.filePath("original.mov"));
    EXPECT_EQ(FrameUploads::resolveBookmark(bookmark), std::nullopt);
    EXPECT_EQ(FrameUploads::resolveBookmark("{\"path\":\"relative\"}"), std::nullopt);
    EXPECT_EQ(FrameUploads::resolveBookmark("\xff\xfe"), std::nullopt);
}

TEST_F(FrameQueue, FailuresHoldOrDropByVerdict)
{
    // `holds` means the queue stops with the clip still at its head; otherwise the clip is dropped
    // and the next one is sent.
    struct Case {
        const char* name;
        APIFailure failure;
        bool holds;
    };
    // The status alone does not decide: 403 appears twice, holding with the daily limit code and
    // dropping with "forbidden".
    const std::vector<Case> cases = {
        {"offline", APIFailure::offline(), true},
        {"rate limited", APIFailure::server(429, APIFailure::Code::rateLimited), true},
        {"daily limit", APIFailure::server(403, APIFailure::Code::dailyLimit), true},
        {"upload gone", APIFailure::server(410, APIFailure::Code::uploadGone), true},
        {"refused", APIFailure::server(403, QStringLiteral("forbidden")), false},
        {"not found", APIFailure::server(404, APIFailure::Code::notFound), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs its own fake, as the calls are counted from zero and the one listed
        // failure is used up by the first send.
        api = std::make_shared<UploadedFrames>();
        api->outcomes = {c.failure};
        QDir(framesFolder()).removeRecursively();
        picked(framesClipA, {0, 2000});
        picked(framesClipB, {5000});
        startWith({{framesClipA, Stage::picked, {0, 2000}}, {framesClipB, Stage::picked, {5000}}});
        uploads->resume();
        if (c.holds) {
            ASSERT_TRUE(until([&] { return uploads->isHeld(); }));
            settle();
            // Nothing starts while held, not even the next clip; refresh takes it up again in order.
            EXPECT_EQ(api->calls.size(), 1u);
            // The failed batch keeps both its times, since they are struck off only after a
            // successful send.
            EXPECT_EQ(uploads->queue().front().times, (Times{0, 2000}));
            uploads->refresh();
            ASSERT_TRUE(until([&] { return uploads->queue().empty(); }));
            // Three calls in all: the failed send of the first clip, its repeat, and then the
            // second clip.
            ASSERT_EQ(api->calls.size(), 3u);
            EXPECT_EQ(api->calls[1].clipId, framesClipA);
            EXPECT_EQ(api->calls[2].clipId, framesClipB);
        } else {
            ASSERT_TRUE(until([&] { return uploads->queue().empty(); }));
            // A dropped clip is not tried again, so the second call already belongs to the next
            // clip.
            ASSERT_EQ(api->calls.size(), 2u);
            EXPECT_EQ(api->calls[1].clipId, framesClipB);
            EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipA)));
        }
        // Lets go of the queue before the next round removes the folders and writes a new file
        // under it.
        uploads.reset();
    }
}

TEST_F(FrameQueue, RemovingTheClipBeingSentIgnoresItsLateAnswer)
{
    picked(framesClipA, {0});
    picked(framesClipB, {7000});
    startWith({{framesClipA, Stage::picked, {0}}, {framesClipB, Stage::picked, {7000}}});
    api->holdAnswers = true;
    uploads->resume();
    ASSERT_TRUE(until([&] { return api->held.has_value(); }));
    // Takes the waiting answer out of the fake, so that the next held call can be noticed and does
    // not overwrite it.
    auto late = *std::exchange(api->held, std::nullopt);

    // The folder goes at once and the run turns to the second clip without waiting for the first
    // one's answer.
    uploads->remove(framesClipA);
    EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipA)));
    ASSERT_TRUE(until([&] { return api->held.has_value(); }));
    EXPECT_EQ(api->calls.back().clipId, framesClipB);
    // The answer for the removed clip arrives while the second is being sent. Taken for the
    // current send, it would strike off 7000 and finish the second clip too early.
    late.resume();
    settle();
    EXPECT_EQ(uploads->queue(), (std::vector<FrameUpload>{{framesClipB, Stage::picked, {7000}}}));

    // Only the second clip's own answer may empty the queue.
    api->held->resume();
    ASSERT_TRUE(until([&] { return uploads->queue().empty(); }));
}

TEST_F(FrameQueue, ARunDoesNotKeepTheQueueAlive)
{
    picked(framesClipA, {0});
    startWith({{framesClipA, Stage::picked, {0}}});
    api->holdAnswers = true;
    uploads->resume();
    ASSERT_TRUE(until([&] { return api->held.has_value(); }));
    // The send is still suspended at this point. If its task held a strong pointer, the queue
    // would outlive its owner until the answer came.
    const std::weak_ptr<FrameUploads> weak = uploads;
    uploads.reset();
    EXPECT_TRUE(weak.expired());
    // The late answer finds nobody; the frame stays on disk for the next launch.
    api->held->resume();
    settle();
    EXPECT_TRUE(QFileInfo::exists(clipFolder(framesClipA) + "/0.jpg"));
}

TEST_F(FrameQueue, StartPrunesStrayFoldersAndWipeEmptiesEverything)
{
    // Laid down before the start and not named in the queue, so the prune has to remove both the
    // folder and the loose file, while the queued clip keeps its folder.
    QDir().mkpath(clipFolder(framesClipB));
    write(framesFolder() + "/stray.jpg", "x");
    picked(framesClipA, {0});
    write(clipFolder(framesClipA) + "/cover.jpg", "x");
    startWith({{framesClipA, Stage::uploading, {}}});
    EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipB)));
    EXPECT_FALSE(QFileInfo::exists(framesFolder() + "/stray.jpg"));
    EXPECT_TRUE(QFileInfo::exists(clipFolder(framesClipA)));
    // CACHEDIR.TAG is the usual marker by which backup tools recognise a cache folder and skip it.
    EXPECT_TRUE(QFileInfo::exists(framesFolder() + "/CACHEDIR.TAG"));
    EXPECT_EQ(modeOf(framesFolder()), 0700);

    // Removing a clip that is not queued leaves a folder of that name alone.
    QDir().mkpath(clipFolder(framesClipB));
    uploads->remove(framesClipB);
    EXPECT_TRUE(QFileInfo::exists(clipFolder(framesClipB)));

    uploads->wipe();
    EXPECT_TRUE(uploads->queue().empty());
    // The wipe leaves the tag in place and writes an empty list to the queue file instead of
    // deleting it.
    EXPECT_EQ(QDir(framesFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"CACHEDIR.TAG"});
    EXPECT_EQ(contents(support.filePath("frames.json")), "[]");
}

TEST_F(FrameQueue, AnUnreadableQueueFileIsSetAsideAndStartsEmpty)
{
    // "x" has the wrong shape for an id, so the whole file is refused, as in the decoding cases
    // above.
    write(support.filePath("frames.json"), R"([{"clipId":"x","stage":{"uploaded":{}}}])");
    picked(framesClipA, {0});
    startWith();
    EXPECT_TRUE(uploads->queue().empty());
    // The queue starts empty, so the prune treats this folder as a stray.
    EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipA)));
    // The refused file is renamed, not deleted, so its content is still there under the new name.
    const auto aside = QDir(support.path()).entryList({"frames.json.damaged-*"});
    EXPECT_EQ(aside.size(), 1);
}

// A queue file that cannot be read now (an I/O error: the path leads to this process's
// memory, whose first page is not mapped) is neither set aside nor replaced, and the
// folders it names stay; the next start with it readable goes on from it.
TEST_F(FrameQueue, AQueueFileThatCannotBeReadNowIsLeftWithItsFolders)
{
    const QString file = support.filePath("frames.json");
    // Written directly and not through startWith(), because the file has to be swapped for the
    // link before the queue opens it.
    PelloraCore::FrameUploadsFile(file).save({{framesClipA, Stage::uploading, {}}});
    picked(framesClipA, {0});
    ASSERT_TRUE(QFile::rename(file, file + ".real"));
    ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(file).constData()), 0);
    startWith();
    EXPECT_TRUE(uploads->queue().empty());
    // An empty queue here means "not known", so the prune must not run: it would take this clip's
    // frames for strays.
    EXPECT_TRUE(QFileInfo::exists(clipFolder(framesClipA) + "/0.jpg"));
    // The link is still in place, so it was neither renamed nor overwritten with an empty list.
    EXPECT_EQ(QFileInfo(file).symLinkTarget(), "/proc/self/mem");
    EXPECT_TRUE(QDir(support.path()).entryList({"frames.json.damaged-*"}).isEmpty());

    // The first queue is gone before the real file returns, so it cannot write its empty list over
    // it.
    uploads.reset();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(file + ".real", file));
    startWith();
    ASSERT_EQ(uploads->queue().size(), 1u);
    EXPECT_EQ(uploads->queue()[0].clipId, framesClipA);
}

TEST_F(FrameQueue, ARealTakeIsSampledOnceItsUploadIsDone)
{
    const QString movie = support.filePath("still.mp4");
    QProcess ffmpeg;
    // Three seconds of one colour offer the times 0 and 2000; the second looks like the first and
    // is left out.
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x3060a0:size=320x180:rate=30", "-t",
                            "3", "-c:v", "libx264", "-preset", "ultrafast", movie});
    ASSERT_TRUE(ffmpeg.waitForFinished(120'000) && ffmpeg.exitCode() == 0);

    startWith();
    // Resumed before the clip arrives, so the announcement of `done` alone has to start the
    // sampling.
    uploads->resume();
    center->set(framesClipA, Standing::underway);
    uploads->addOriginal(QUrl::fromLocalFile(movie), framesClipA);
    center->set(framesClipA, Standing::done);
    // Real decoding takes longer than the faked steps elsewhere, so this wait gets a limit of its
    // own.
    ASSERT_TRUE(runtime::test::runUntil([&] { return uploads->queue().empty(); }, std::chrono::minutes(2)));
    // A still take gives one frame; the user's file stays where it was.
    ASSERT_EQ(api->calls.size(), 1u);
    EXPECT_EQ(api->calls[0].times, (Times{0}));
    // Only the clip's folder with the bookmark is cleared away; the original it points to belongs
    // to the user.
    EXPECT_TRUE(QFileInfo(movie).isFile());
    EXPECT_FALSE(QFileInfo::exists(clipFolder(framesClipA)));
}

} // namespace
