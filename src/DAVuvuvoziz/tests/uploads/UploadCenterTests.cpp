// The upload center's queue rules, driven through fakes of the service, the transfer
// service and background time, with the retry waits on a manual clock.
#include "DAVuvuvoziz/stores/UploadCenterWords.h"
#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"
#include "DAVuvuvoziz/testing/FakeTransfers.h"
#include "DAVuvuvoziz/uploads/CRC32.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "platform/files/Bookmark.h"
#include "platform/files/NativePath.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace DAVuvuvoziz;
using namespace std::chrono_literals;
using RUZadedaDUR::APIFailure;
using Phase = UploadRecord::Phase;

namespace {

// Plays the upload service. It records the requests it gets and answers from replaceable
// functions, so a test can steer a center that is already running. Only start waits on a gate;
// completions, posters and take-backs are answered as soon as they are asked. The part and audio
// requests carry the token, and a part also its number, in their query, where tests read them
// back.
class FakeEndpoints final : public UploadEndpoints {
public:
    runtime::Task<UploadStart> start(UploadStartRequest request) override
    {
        // The request is noted before the wait, so a test can inspect a start that is still in
        // flight. The asked count covers just the time at the gate: it goes up here and down again
        // once the gate lets the start through.
        starts.push_back(request);
        ++asked;
        co_await runtime::sleepFor(1s, gate);
        --asked;
        // onStart is called after the wait, so a test may replace it while the start is held, and
        // a throw from it leaves the task as the failure of this start.
        co_return onStart(request);
    }
    transfers::UploadRequest partRequest(const QString& token, std::int64_t part) const override
    {
        return {QUrl(QStringLiteral("http://127.0.0.1/v1/footage/part?%1&%2").arg(token).arg(part)), "PUT", {}};
    }
    // The body is the ETag; 410 says the upload is gone.
    PartAnswer partAnswer(int status, const QByteArray& body) const override
    {
        if (status == 410)
            return PartAnswer::uploadGone();
        return status == 200 ? PartAnswer::stored(QString::fromUtf8(body)) : PartAnswer::failed(APIFailure::server(status));
    }
    transfers::UploadRequest audioRequest(const QString& token) const override
    {
        return {QUrl(QStringLiteral("http://127.0.0.1/v1/footage/audio?") + token), "PUT", {}};
    }
    // 200 taken, 401 paused, 5xx failed, anything else refused.
    AudioAnswer audioAnswer(int status, const QByteArray&) const override
    {
        if (status == 200)
            return AudioAnswer::taken;
        if (status == 401)
            return AudioAnswer::paused;
        return status >= 500 ? AudioAnswer::failed : AudioAnswer::refused;
    }
    runtime::Task<void> sendPoster(QByteArray jpeg, QString) override
    {
        posters.push_back(jpeg);
        co_return;
    }
    runtime::Task<UploadEnd> complete(UploadCompletion completion) override
    {
        completions.push_back(completion);
        co_return onComplete();
    }
    runtime::Task<void> takeBack(QString clipId) override
    {
        takenBack.push_back(clipId);
        co_return;
    }

    // Starts wait here until the test moves the gate on.
    std::shared_ptr<runtime::ManualClock> gate = std::make_shared<runtime::ManualClock>();
    // The part counts in many tests build on this part size of 5: the default 12-byte movie
    // becomes parts of 5, 5 and 2 bytes. The empty list means that the parts have no addresses of
    // their own and go out through partRequest.
    std::function<UploadStart(const UploadStartRequest&)> onStart = [](const UploadStartRequest&) {
        return UploadStart{UploadLink{"token", "upload-1", 5, {}}, {}};
    };
    std::function<UploadEnd()> onComplete = [] { return UploadEnd::finished({}); };
    std::vector<UploadStartRequest> starts;
    std::vector<UploadCompletion> completions;
    std::vector<QString> takenBack;
    std::vector<QByteArray> posters;
    int asked = 0; // starts waiting at the gate
};

// A video from the photo picker. A null byte array makes the copy throw, while an empty but
// non-null one copies to an empty file, so a test can reach both ways in which a copy turns out
// useless.
class FakeVideo final : public PickedVideo {
public:
    FakeVideo(QString name, QByteArray bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
    QString name() const override { return name_; }
    std::optional<QString> assetIdentifier() const override { return QStringLiteral("photo/") + name_; }
    runtime::Task<QUrl> copyFile(QUrl toBase) override
    {
        if (bytes_.isNull())
            throw std::system_error(std::make_error_code(std::errc::permission_denied));
        // The target comes without an extension: the copy adds its own and returns the URL of the
        // file it really wrote. The folder around it may not exist yet.
        QDir().mkpath(QFileInfo(toBase.toLocalFile()).path());
        QFile copy(toBase.toLocalFile() + ".mov");
        // EXPECT rather than ASSERT, because ASSERT expands to a plain return, which a coroutine
        // may not contain.
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes_);
        co_return QUrl::fromLocalFile(copy.fileName());
    }

private:
    QString name_;
    QByteArray bytes_;
};

// The fixed present of these tests. Record ages are set as offsets from it, so limits such as 24
// hours can be hit to the second.
const QDateTime launch = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);

// Holds the fakes and one folder tree for a test. The queue file and the uploads folder lie under
// root, so dropping a center and making another plays a restart of the app. The center's time
// moves only when a test moves it: the gate releases starts, clock releases the center's waits and
// now is a plain value.
class UploadCenterTest : public ::testing::Test {
protected:
    UploadCenterTest() { QDir().mkpath(uploads()); }
    // Runs still waiting on a gate or a retry end while the fakes they call still exist.
    ~UploadCenterTest() override
    {
        EXPECT_TRUE(transfers->unreadable.isEmpty()) << "every part's slice is there when it is handed over";
        // Centers that a test already dropped have expired and are skipped. The rest are wiped
        // first, so that the runs woken next find their records gone.
        for (const auto& weak : made)
            if (auto center = weak.lock())
                center->wipe();
        endpoints->gate->advance(1s);
        // Sixty seconds is past the longest wait asserted in these tests, 30 seconds, so one step
        // is enough to wake a sleeping retry.
        clock->advance(60s);
        runtime::test::drainEvents(10);
    }

    QString uploads() const { return root.filePath(QStringLiteral("Uploads")); }
    // Writes the center's own copy of a take, as it keeps one in the take's folder; its path.
    QString keepCopy(const QString& id, const QByteArray& bytes) const
    {
        QDir().mkpath(uploads() + "/" + id);
        const QString path = uploads() + "/" + id + "/source.mov";
        QFile copy(path);
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly)) << path.toStdString();
        copy.write(bytes);
        return path;
    }
    // A new view of the same queue file at each call: tests save records through it before a
    // launch and load it afterwards to see what the center wrote.
    UploadRecords::File file() const { return UploadRecords::File(root.filePath(QStringLiteral("uploads.json"))); }

    std::shared_ptr<UploadCenter> makeCenter()
    {
        // The lambdas capture the fixture, so changing inFront, freeBytes, prepare or inspect in
        // the middle of a test reaches centers already made. The shared pointers are copied
        // instead, so linkedTakes has to be set before this is called.
        UploadCenter::Dependencies d{
            .endpoints = endpoints,
            .transfers = transfers,
            .keepPoster = [this](QByteArray jpeg, QString clipId) { keptPosters.emplace_back(clipId, jpeg); },
            .describe = [](std::exception_ptr) { return QStringLiteral("described"); },
            .registry = nullptr,
            .store = file(),
            .directory = QUrl::fromLocalFile(uploads()),
            .audioTrack = [this](QUrl, QUrl destination) { return audioTrack(destination); },
            .prepare = [this](UploadPreparation preparation) { return prepare(std::move(preparation)); },
            .now = [this] { return now; },
            .wait =
                [this](std::chrono::milliseconds delay) {
                    // The delay is logged in whole seconds and then slept on the manual clock, so
                    // a test can check the chosen delay without living through it.
                    waits.push_back(std::chrono::duration_cast<std::chrono::seconds>(delay).count());
                    return runtime::sleepFor(delay, clock);
                },
            .freeSpace = [this]() -> runtime::Task<std::optional<std::int64_t>> {
                // Notes how many transfers had been handed over when the space was read, which
                // shows where in a run the reading happened.
                freeReads.push_back(transfers->uploads.size());
                co_return freeBytes;
            },
            .checksum = [](QUrl f) { return UploadFiles::crc32(f); },
            .backgroundTime = time,
            .isInFront = [this] { return inFront; },
            .inspect = [this](QUrl movie) { return inspect(movie); },
            .linkedTakes = linkedTakes,
        };
        auto center = UploadCenter::make(std::move(d));
        // Held weakly, so this list does not keep a center alive that a test drops to play a
        // restart.
        made.push_back(center);
        return center;
    }

    // A movie-shaped file of `bytes` bytes to add.
    QUrl movie(const QString& name, int bytes = 12)
    {
        const QString path = root.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'm'));
        return QUrl::fromLocalFile(path);
    }

    // A started, signed-in center with the reconnection done.
    std::shared_ptr<UploadCenter> running()
    {
        // start restores the saved records, and resume stands for the sign-in that lets work
        // begin. Tests that look at the state between the two call makeCenter themselves.
        auto center = makeCenter();
        center->start();
        center->resume();
        runtime::test::drainEvents(10);
        return center;
    }

    void openGate()
    {
        // One second is just what a start sleeps for, so this step releases the starts waiting now
        // and none asked later.
        endpoints->gate->advance(1s);
        runtime::test::drainEvents(6);
    }
    // A run asks to start only after the clip's inspection, which works off the main
    // thread: wait for the start to be asked before moving the gate.
    void openGateWhenAsked()
    {
        ASSERT_TRUE(runtime::test::runUntil([&] { return endpoints->asked > 0; }));
        openGate();
    }
    void advance(std::chrono::seconds by)
    {
        // Draining right after lets the woken waits act before the test looks. Work done off the
        // main thread may still be under way, which is why tests add runUntil where it matters.
        clock->advance(by);
        runtime::test::drainEvents(6);
    }

    static UploadRecord saved(const QString& id, Phase phase, QDateTime createdAt)
    {
        // No size, extension or source is set here. That is a case of its own at launch: a
        // preparing record like this has no file to go on with, so tests that need a live take
        // fill these in.
        UploadRecord r;
        r.id = id;
        r.name = QStringLiteral("take.mov");
        r.phase = phase;
        r.createdAt = createdAt;
        return r;
    }
    // A 12-byte take that failed at launch, its copy kept when `hasSource`.
    UploadRecord failedTake(const QString& id, bool isStarted, bool hasSource, int restarts) const
    {
        // The size has to match the 12 bytes written below, and failedAt equals the present, so
        // the take counts as freshly failed.
        UploadRecord r = saved(id, Phase::failed, launch);
        r.isStarted = isStarted;
        r.restarts = restarts;
        r.message = QStringLiteral("failed");
        r.failedAt = launch;
        r.fileExtension = QStringLiteral("mov");
        r.size = 12;
        if (hasSource)
            keepCopy(r.id, QByteArray(12, 's'));
        return r;
    }

    QTemporaryDir root;
    std::shared_ptr<FakeEndpoints> endpoints = std::make_shared<FakeEndpoints>();
    std::shared_ptr<test::FakeTransfers> transfers = std::make_shared<test::FakeTransfers>();
    std::shared_ptr<test::FakeBackgroundTime> time = std::make_shared<test::FakeBackgroundTime>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::vector<std::int64_t> waits;
    std::vector<std::weak_ptr<UploadCenter>> made;
    // Answering nothing means that no working copy is needed and the take's own file is sent as it
    // is. Tests that need a prepared file, a failure or a delay replace this.
    std::function<runtime::Task<std::optional<PreparedUpload>>(UploadPreparation)> prepare =
        [](UploadPreparation) -> runtime::Task<std::optional<PreparedUpload>> { co_return std::nullopt; };
    QDateTime now = launch;
    bool inFront = true;
    std::vector<std::pair<QString, QByteArray>> keptPosters;
    // While the space is unknown no more than six parts of a take are in flight at once, so tests
    // with longer takes set it.
    std::optional<std::int64_t> freeBytes; // the uploads volume's free space, unknown
    std::shared_ptr<const LinkedTakes> linkedTakes; // none unless a test links takes
    std::vector<std::size_t> freeReads;    // the transfers handed over at each reading
    // Answering false means the take has no audio track; its record is then marked as skipped and
    // only parts go out.
    std::function<runtime::Task<bool>(QUrl)> audioTrack = [](QUrl) -> runtime::Task<bool> { co_return false; };
    // Finds nothing, at once (the takes here are not movies); the real one where it matters.
    std::function<runtime::Task<UploadFiles::Inspection>(QUrl)> inspect = [](QUrl) -> runtime::Task<UploadFiles::Inspection> {
        co_return UploadFiles::Inspection{};
    };
};

// Pads n to twelve digits, so uuid(7) ends in 000000000007: a well-formed id that is the same on
// each run.
QString uuid(int n) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

TEST_F(UploadCenterTest, LaunchKeepsDoneRecordsForLessThanADayAndCleansOldPhotosFailuresOnce)
{
    // A cleaned record stays in the queue, but its folder is deleted and its message replaced. The
    // flag matters for failures only, since a done record is either kept or dropped.
    struct Case {
        QString id;
        Phase phase;
        qint64 ageSeconds;
        bool fromPhotos;
        bool kept;
        bool cleaned;
    };
    // Both limits are hit exactly. A done record of 23 hours stays and one of 24 goes. A failure
    // from Photos is cleaned after seven days: at 604800 seconds, exactly seven days, it is still
    // whole, while at eight days it loses its copy. The last row is just as old but has no asset
    // identifier, so its copy is kept.
    const std::vector<Case> cases = {
        {uuid(1), Phase::done, 23 * 3600, false, true, false},
        {uuid(2), Phase::done, 24 * 3600, false, false, false},
        {uuid(3), Phase::done, 25 * 3600, false, false, false},
        {uuid(4), Phase::failed, 8 * 86400, true, true, true},
        {uuid(5), Phase::failed, 604800, true, true, false},
        {uuid(6), Phase::failed, 8 * 86400, false, true, false},
    };
    std::vector<UploadRecord> records;
    for (const Case& c : cases) {
        UploadRecord r = saved(c.id, c.phase, launch.addSecs(-c.ageSeconds));
        if (c.phase == Phase::failed) {
            // Both times get the same value, so the age in the row holds whichever of them is
            // read.
            r.failedAt = r.createdAt;
            r.message = QStringLiteral("old");
            r.fileExtension = QStringLiteral("mov");
            if (c.fromPhotos)
                r.assetIdentifier = QStringLiteral("photo/") + c.id;
            keepCopy(c.id, QByteArray("x"));
        }
        records.push_back(r);
    }
    file().save(records);

    // The second round launches on what the first one saved, which shows that the clean-up is
    // stable: the same records are there with the same messages.
    for (int launchNumber = 0; launchNumber < 2; ++launchNumber) {
        auto center = makeCenter();
        center->start();
        runtime::test::drainEvents();
        for (const Case& c : cases) {
            const auto record = center->record(c.id);
            ASSERT_EQ(record.has_value(), c.kept) << c.id.toStdString();
            if (!record || c.phase != Phase::failed)
                continue;
            EXPECT_EQ(record->message, c.cleaned ? UploadCenterWords::stoppedLongAgo() : QStringLiteral("old"))
                << c.id.toStdString() << " launch " << launchNumber;
            EXPECT_EQ(QFileInfo::exists(uploads() + "/" + c.id), !c.cleaned) << c.id.toStdString();
            EXPECT_EQ(record->phase, Phase::failed);
        }
    }
}

TEST_F(UploadCenterTest, LaunchDeletesTheFolderOfAFinishedUploadThatOutlivedItsFinish)
{
    // A finished upload needs no folder. This one is given a copy as if the app had ended after
    // saving the done record and before deleting the folder; the launch removes the folder and
    // keeps the record. The open upload beside it still needs its copy.
    UploadRecord done = saved(uuid(1), Phase::done, launch);
    done.fileExtension = QStringLiteral("mov");
    UploadRecord open = saved(uuid(2), Phase::uploading, launch);
    open.fileExtension = QStringLiteral("mov");
    for (const UploadRecord& r : {done, open}) {
        keepCopy(r.id, QByteArray("x"));
    }
    file().save({done, open});
    auto center = makeCenter();
    center->start();
    runtime::test::drainEvents();
    EXPECT_EQ(center->record(done.id)->phase, Phase::done);
    EXPECT_FALSE(QFileInfo::exists(uploads() + "/" + done.id));
    EXPECT_TRUE(QFileInfo::exists(uploads() + "/" + open.id + "/source.mov"));
}

TEST_F(UploadCenterTest, LaunchFailsPreparingRecordsWhoseFileNeverArrived)
{
    // Three records caught while preparing. The first has neither a copy nor a source, so there is
    // nothing to resume. The second names a file in place that is not there. The third has its
    // 3-byte copy in its folder, matching its size, and goes on to ask for a start.
    UploadRecord interrupted = saved(uuid(1), Phase::preparing, launch);
    UploadRecord unplugged = saved(uuid(2), Phase::preparing, launch);
    unplugged.source = UploadSource::referenced(root.filePath("gone/take.mov"), "bookmark");
    UploadRecord copied = saved(uuid(3), Phase::preparing, launch);
    copied.fileExtension = QStringLiteral("mov");
    copied.size = 3;
    keepCopy(copied.id, QByteArray("abc"));
    file().save({interrupted, unplugged, copied});

    auto center = running();
    EXPECT_EQ(center->record(uuid(1))->message, UploadCenterWords::closedBeforeReady());
    EXPECT_EQ(center->record(uuid(2))->message, UploadWords::fileMissing());
    EXPECT_EQ(center->record(uuid(3))->phase, Phase::preparing);
    ASSERT_EQ(endpoints->starts.size(), 1u);
    EXPECT_EQ(endpoints->starts[0].id, uuid(3));
}

TEST_F(UploadCenterTest, NothingIsSentBeforeAnOwnerSignsIn)
{
    // A center that has only been started is paused. It accepts takes and makes their records, but
    // it asks the service for nothing and holds no background time until resume is called.
    auto center = makeCenter();
    center->start();
    runtime::test::drainEvents();
    const QString id = center->enqueueFile(movie("beach.mov"), QStringLiteral("Beach"), std::nullopt);
    runtime::test::drainEvents();
    EXPECT_TRUE(center->state().isPaused);
    EXPECT_TRUE(endpoints->starts.empty());
    EXPECT_TRUE(time->names.empty()) << "a paused intake holds no background time";
    EXPECT_EQ(center->record(id)->phase, Phase::preparing);

    center->resume();
    runtime::test::drainEvents();
    ASSERT_EQ(endpoints->starts.size(), 1u);
    EXPECT_EQ(endpoints->starts[0].size, 12);
    EXPECT_FALSE(center->state().isPaused);
}

TEST_F(UploadCenterTest, IntakeNamesTheCopyAndCutsLongNames)
{
    struct Case {
        QString file;
        QString name;
        QString expectedName;
        QString expectedExtension;
    };
    const QString longName(300, QLatin1Char('n'));
    // The extension comes from the file, keeps its case, and is mov when the file has none. It is
    // added to the name unless the name already ends in it in either case, so "Beach.MOV" stays as
    // typed while its copy is source.mov. A long name is cut to 250 characters before the
    // extension goes on, 254 in all.
    const std::vector<Case> cases = {
        {"a.mov", "Beach", "Beach.mov", "mov"},
        {"b.mov", "Beach.MOV", "Beach.MOV", "mov"},
        {"c", "Plain", "Plain.mov", "mov"},
        {"d.MP4", "Dive", "Dive.MP4", "MP4"},
        {"e.mov", longName, longName.left(250) + ".mov", "mov"},
    };
    auto center = makeCenter();
    center->start();
    for (const Case& c : cases) {
        const QString id = center->enqueueFile(movie(c.file), c.name, std::nullopt);
        const auto record = center->record(id);
        EXPECT_EQ(record->name, c.expectedName) << c.file.toStdString();
        EXPECT_EQ(record->fileExtension, c.expectedExtension) << c.file.toStdString();
        EXPECT_TRUE(QFileInfo::exists(uploads() + "/" + id + "/source." + c.expectedExtension));
    }
    EXPECT_TRUE(QFileInfo::exists(root.filePath("a.mov"))) << "the user's file stays";

    // A file that cannot be copied throws out of the call, and the state must then be what it was:
    // no half-made record stays behind.
    const auto before = center->state();
    EXPECT_THROW(center->enqueueFile(QUrl::fromLocalFile(root.filePath("missing.mov")), "x", std::nullopt),
                 std::system_error);
    EXPECT_EQ(center->state(), before);

    // An empty file copies without error, so nothing is thrown. The take is queued and is already
    // failed when the call returns.
    const QString empty = center->enqueueFile(movie("empty.mov", 0), QStringLiteral("Empty"), std::nullopt);
    EXPECT_EQ(center->record(empty)->phase, Phase::failed);
    EXPECT_EQ(center->record(empty)->message, UploadCenterWords::photosUnreadable());
}

TEST_F(UploadCenterTest, TwoClipsTakeTurnsInFrontAndAllDoInTheBackground)
{
    auto center = running();
    const QString a = center->enqueueFile(movie("a.mov"), "A", std::nullopt);
    const QString b = center->enqueueFile(movie("b.mov"), "B", std::nullopt);
    const QString c = center->enqueueFile(movie("c.mov"), "C", std::nullopt);
    runtime::test::drainEvents();
    EXPECT_EQ(endpoints->starts.size(), 2u) << "two turns in front, not three";
    EXPECT_FALSE(center->holdsTurn(c));
    EXPECT_EQ(center->statusText(c), UploadCenterWords::waitingForOthers());
    EXPECT_EQ(center->statusText(a), UploadCenterWords::gettingReady());

    // The flag changes before the call, so whatever the center asks during it gets the new answer.
    // In the background the limit of two falls away and c gets its turn, with background time held
    // under its own name.
    inFront = false;
    center->enteredBackground();
    runtime::test::drainEvents();
    EXPECT_EQ(endpoints->starts.size(), 3u);
    EXPECT_TRUE(center->holdsTurn(c));
    EXPECT_NE(std::find(time->names.begin(), time->names.end(), "Upload " + c), time->names.end());

    openGate();
    // Three clips of 12 bytes in parts of 5 make nine transfers. The runs end once their parts are
    // handed over, though no part has been answered yet.
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return transfers->uploads.size() == 9 && !center->isRunning(a) && !center->isRunning(b) && !center->isRunning(c);
    }));
    // Started, with parts in flight: the runs have ended, the turns stay.
    inFront = true;
    center->becameActive();
    EXPECT_TRUE(center->holdsTurn(a));
    EXPECT_TRUE(center->holdsTurn(b));
    EXPECT_FALSE(center->holdsTurn(c)) << "only the first two holders keep their turn";
    EXPECT_EQ(center->statusText(c), std::nullopt) << "its parts in flight keep it going without a turn";
}

TEST_F(UploadCenterTest, AClipWithPartsInFlightRunsWithoutATurn)
{
    std::vector<UploadRecord> records;
    // Four started takes of 12 bytes in parts of 4, three parts each, with their copies in place,
    // as a relaunch would find them.
    for (int n = 1; n <= 4; ++n) {
        UploadRecord r = saved(uuid(n), Phase::uploading, launch);
        r.isStarted = true;
        r.uploadToken = QStringLiteral("t");
        r.partSize = 4;
        r.size = 12;
        r.fileExtension = QStringLiteral("mov");
        keepCopy(r.id, QByteArray(12, 's'));
        records.push_back(r);
    }
    records[2].partRun = 3;
    // Take 3 is at part run 3, so the live transfer of run 2 is left over from before and does not
    // count. Take 4 has no run noted, which is the same as run 0, so its live part 2 does count
    // and lets the take work without a turn.
    transfers->live = {TransferKey::part(uuid(3), 1, 2), TransferKey::part(uuid(4), 2, 0)};
    file().save(records);

    auto center = running();
    EXPECT_TRUE(center->holdsTurn(uuid(1)));
    EXPECT_TRUE(center->holdsTurn(uuid(2)));
    EXPECT_EQ(center->statusText(uuid(3)), UploadCenterWords::waitingForOthers())
        << "a part of an earlier run is not in flight";
    EXPECT_EQ(center->statusText(uuid(4)), std::nullopt) << "its running part counts as part work";
    // Takes 1 and 2 hold the turns and send three parts each, take 4 sends the two that are not
    // running, and take 3 waits: 3 + 3 + 2 = 8.
    ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == 8; }));
    std::set<std::int64_t> sentOfFour;
    for (const auto& upload : transfers->uploads)
        if (upload.key.id() == uuid(4))
            sentOfFour.insert(upload.key.number());
    EXPECT_EQ(sentOfFour, (std::set<std::int64_t>{1, 3})) << "the part still running is not sent again";
}

TEST_F(UploadCenterTest, StoppedRunsWaitLongerEachTimeAndFailAfterFiveCountedFailures)
{
    struct Case {
        APIFailure failure;
        QString waitingText;
        bool failsAtLast;
        std::optional<std::int64_t> partSize = std::nullopt; // answered with this part size instead
    };
    // With failsAtLast the failure is counted and the take gives up in the end; being offline is
    // not counted, so that take keeps waiting. The last three rows answer the start, but with an
    // unusable part size: 0 and -5 cut nothing, and 1 would make 20,001 parts where a plan holds
    // 10,000.
    const std::vector<Case> cases = {
        {APIFailure::server(503), UploadCenterWords::serverNotAnswering(), true},
        {APIFailure::invalidResponse(), UploadCenterWords::serverNotAnswering(), true},
        {APIFailure::offline(), UploadCenterWords::waitingForConnection(), false},
        // A start answer the plan cannot use is unreadable, however often the service
        // answers it: it counts like one and never clears the count.
        {APIFailure::invalidResponse(), UploadCenterWords::serverNotAnswering(), true, 0},
        {APIFailure::invalidResponse(), UploadCenterWords::serverNotAnswering(), true, -5},
        {APIFailure::invalidResponse(), UploadCenterWords::serverNotAnswering(), true, 1},
    };
    for (const Case& c : cases) {
        waits.clear();
        endpoints->onStart = [&](const UploadStartRequest&) -> UploadStart {
            if (c.partSize)
                return UploadStart{UploadLink{"token", "upload", *c.partSize, {}}, {}};
            throw c.failure;
        };
        auto center = running();
        // The size serves the last row: only a take of more than 10,000 bytes makes a part size of
        // 1 unusable.
        const QString id = center->enqueueFile(movie("a.mov", 20'001), "A", std::nullopt);
        runtime::test::drainEvents();
        openGateWhenAsked();
        EXPECT_EQ(center->record(id)->phase, Phase::waiting);
        EXPECT_EQ(center->record(id)->message, c.waitingText);
        // On a loaded machine each step can lag the test's own: the failure's wait is asked
        // for once the start's answer is handled, and each retry inspects the clip off the
        // main thread before it asks to start again. A record that has failed asks no more.
        const auto failed = [&] { return center->record(id)->phase == Phase::failed; };
        for (std::size_t i = 0; i < 6; ++i) {
            // Each round first waits until a delay has been asked for, then moves the clock by 30
            // seconds, enough for the longest one, and then answers the start that follows.
            // Without this check the clock could move before the wait exists, and the wait would
            // then sleep on.
            ASSERT_TRUE(runtime::test::runUntil([&] { return waits.size() > i || failed(); }));
            advance(30s);
            ASSERT_TRUE(runtime::test::runUntil([&] { return endpoints->asked > 0 || failed(); }));
            openGate();
        }
        ASSERT_GE(waits.size(), 5u);
        // The delay doubles from 2 seconds and is capped at 30 where doubling would give 32.
        EXPECT_EQ((std::vector<std::int64_t>(waits.begin(), waits.begin() + 5)),
                  (std::vector<std::int64_t>{2, 4, 8, 16, 30}));
        EXPECT_EQ(center->record(id)->phase, c.failsAtLast ? Phase::failed : Phase::waiting) << c.failure.what() << " part size " << c.partSize.value_or(0);
        if (c.failsAtLast) {
            // Exactly five waits lie before the failure; a sixth would mean one more try than
            // allowed. The message is then the one from the describe dependency, and the user may
            // still retry.
            EXPECT_EQ(waits.size(), 5u);
            EXPECT_EQ(center->record(id)->message, QStringLiteral("described"));
            EXPECT_TRUE(center->canRetry(id));
        }
        // The queue is saved in the folder that all cases share, so a take left here would be
        // restored by the next case's center.
        center->cancel(id);
        runtime::test::drainEvents();
    }
}

TEST_F(UploadCenterTest, AFailureThatIsNotRetriedFailsAtOnce)
{
    // A 410 on the start is final: no wait is asked for, and the turn is given back instead of
    // being held by a take that has stopped.
    endpoints->onStart = [](const UploadStartRequest&) -> UploadStart { throw APIFailure::server(410); };
    auto center = running();
    const QString id = center->enqueueFile(movie("a.mov"), "A", std::nullopt);
    runtime::test::drainEvents();
    openGateWhenAsked();
    EXPECT_EQ(center->record(id)->phase, Phase::failed);
    EXPECT_TRUE(waits.empty());
    EXPECT_FALSE(center->holdsTurn(id));
}

// A failure of the copy's own kind, as the working copies throw.
class UploadCenterTestCopyFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stop that is no service failure fails the record at once, and the log says why in the
// failure's words. One that found no room on the disk says so and passes: the take goes
// again by itself, and meanwhile only the free space is read, every ten seconds.
TEST_F(UploadCenterTest, ALocalFailureFailsAtOnceAndAFullDiskSaysSo)
{
    struct Case {
        std::function<void()> fail;
        QString message;
        QString logged;
    };
    // Three errors count as a full disk: no space, quota used up and file too large. They come in
    // the generic and in the system category, and the answer must be the same for both. An I/O
    // error and a plain runtime_error are ordinary failures.
    const std::vector<Case> cases = {
        {[] { throw std::system_error(ENOSPC, std::generic_category(), "write"); }, UploadCenterWords::diskFull(),
         "write: No space left on device"},
        {[] { throw std::system_error(EDQUOT, std::system_category(), "write"); }, UploadCenterWords::diskFull(),
         "write: Disk quota exceeded"},
        {[] { throw std::system_error(EFBIG, std::generic_category(), "write"); }, UploadCenterWords::diskFull(),
         "write: File too large"},
        {[] { throw std::system_error(EIO, std::generic_category(), "read"); }, UploadCenterWords::didNotUpload(),
         "read: Input/output error"},
        {[] { throw UploadCenterTestCopyFailure("failed: no picture of the take could be read"); },
         UploadCenterWords::didNotUpload(), "failed: no picture of the take could be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged.toStdString());
        waits.clear();
        // The failure comes out of the start like a refusal would, but it is no APIFailure. That
        // decides it: the take fails without the growing retry waits of a service failure.
        endpoints->onStart = [&](const UploadStartRequest&) -> UploadStart {
            c.fail();
            return UploadStart{UploadStart::Ready{}, {}};
        };
        runtime::test::LogCapture log;
        auto center = running();
        const QString id = center->enqueueFile(movie("a.mov"), "A", std::nullopt);
        runtime::test::drainEvents();
        openGateWhenAsked();
        const bool full = c.message == UploadCenterWords::diskFull();
        EXPECT_EQ(center->record(id)->phase, Phase::failed);
        EXPECT_EQ(center->record(id)->message, c.message);
        // Only a full disk marks the take to go again by itself. Its single wait of 10 seconds,
        // checked next, is the pause before the free space is read once more.
        EXPECT_EQ(center->record(id)->goesAgain, full ? std::optional(true) : std::nullopt);
        EXPECT_EQ(waits, full ? std::vector<std::int64_t>{10} : std::vector<std::int64_t>{});
        // Both values go into one call of arg, which fills the places in a single pass, so a
        // percent sign in the failure's text would not be taken for another place.
        EXPECT_EQ(log.count(QStringLiteral("upload %1 stopped while preparing: %2").arg(id, c.logged)), 1)
            << log.lines().join(u'\n').toStdString();
        center->cancel(id);
        runtime::test::drainEvents();
    }
}

// A take whose preparation finds it cannot be read (damaged, its sound undecodable) fails
// saying so and is offered no retry, in this run and after a restart: the same file would
// fail the same way, and an edit waiting on it must give up rather than wait for a retry.
TEST_F(UploadCenterTest, ATakeThatCannotBeReadFailsForGoodSayingWhy)
{
    int copies = 0;
    prepare = [&](UploadPreparation) -> runtime::Task<std::optional<PreparedUpload>> {
        ++copies;
        // The co_return below is not reached, but it makes this lambda a coroutine: the exception
        // then comes out where the task is awaited and not from the call that creates it.
        throw UnreadableTake("failed: the sound could not be read");
        co_return std::nullopt;
    };
    runtime::test::LogCapture log;
    auto first = running();
    const QString id = first->enqueueFile(movie("damaged.mov"), "Damaged", std::nullopt);
    ASSERT_TRUE(runtime::test::runUntil([&] { return first->record(id)->phase == Phase::failed; }));
    EXPECT_EQ(first->record(id)->message, UploadCenterWords::unreadableTake());
    // This mark sets the failure apart from others that have the same phase. It is saved with the
    // record, so the center made after the restart below refuses the retry as well.
    EXPECT_EQ(first->record(id)->unreadable, true);
    EXPECT_EQ(first->record(id)->goesAgain, std::nullopt);
    EXPECT_EQ(log.count(QStringLiteral("upload %1 can't be read: failed: the sound could not be read").arg(id)), 1)
        << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(first->canRetry(id));
    // Calling retry although canRetry said no shows that it checks for itself: the phase stays
    // failed and no second copy is begun.
    first->retry(id);
    runtime::test::drainEvents(6);
    EXPECT_EQ(first->record(id)->phase, Phase::failed);
    EXPECT_EQ(copies, 1) << "a retry made the copy again";
    // The old center is dropped and its work drained before a new one opens the same files, so two
    // centers do not share the queue.
    first.reset();
    runtime::test::drainEvents(6);

    auto center = running();
    ASSERT_TRUE(center->record(id));
    EXPECT_EQ(center->record(id)->phase, Phase::failed);
    EXPECT_EQ(center->record(id)->message, UploadCenterWords::unreadableTake());
    EXPECT_FALSE(center->canRetry(id));
    EXPECT_EQ(copies, 1);
}

// A take whose copy found no room waits for room, not for the service: it goes again at
// the next start, and while the app runs once the disk gains 16 MiB over the least free
// space since it stopped; a neighbour's answer does not send it again, nor does a disk
// that gains less.
TEST_F(UploadCenterTest, ATakeThatFoundNoRoomGoesAgainOnceTheDiskHasRoom)
{
    // The flag is read each time a copy is tried, so the test can fill or clear the disk while a
    // center runs. The counts per clip tell a take that went again from its neighbour.
    bool diskFull = true;
    std::map<QString, int> copies; // by clip
    prepare = [&](UploadPreparation preparation) -> runtime::Task<std::optional<PreparedUpload>> {
        ++copies[preparation.clipId];
        if (diskFull)
            throw std::system_error(ENOSPC, std::generic_category(), "write the working copy");
        co_return std::nullopt;
    };
    freeBytes = 100 * 1024 * 1024;
    auto first = running();
    const QString earlier = first->enqueueFile(movie("earlier.mov"), "A", std::nullopt);
    ASSERT_TRUE(runtime::test::runUntil([&] { return first->record(earlier)->phase == Phase::failed; }));
    EXPECT_EQ(first->record(earlier)->message, UploadCenterWords::diskFull());
    EXPECT_EQ(first->record(earlier)->goesAgain, true);
    first.reset();
    runtime::test::drainEvents(6);

    // The next start: it goes again by itself, and this time its copy is made.
    diskFull = false;
    // The failure was saved as one that goes again, so no retry is called here. The take makes its
    // second copy, reaches the gate and stays there unanswered while the next take fails below.
    auto center = running();
    ASSERT_TRUE(runtime::test::runUntil([&] { return endpoints->asked > 0; })) << "the take waits to start";
    EXPECT_EQ(copies[earlier], 2);

    diskFull = true;
    const QString later = center->enqueueFile(movie("later.mov"), "B", std::nullopt);
    ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(later)->phase == Phase::failed; }));
    diskFull = false;
    // The other take's start is answered well.
    openGate();
    EXPECT_TRUE(center->record(earlier)->isStarted);
    // Starting from 100 MiB, the readings are 100, 108, 58 and 74. At 108 the gain over the least,
    // 100, is only 8. The drop to 58 sets a new least, and 74 is 16 above it, so the take goes
    // again although less is free than when it stopped.
    const struct {
        std::int64_t gained;
        bool goesAgain;
    } steps[] = {{0, false}, {8 * 1024 * 1024, false}, {-50 * 1024 * 1024, false}, {16 * 1024 * 1024, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.gained);
        *freeBytes += step.gained;
        advance(10s);
        EXPECT_EQ(copies[later], step.goesAgain ? 2 : 1);
        EXPECT_EQ(center->record(later)->phase == Phase::failed, !step.goesAgain);
    }
    // Once the take has gone again, the space readings no longer drive it: a further minute must
    // not begin a third copy.
    advance(60s);
    EXPECT_EQ(copies[later], 2);
}

TEST_F(UploadCenterTest, APartSizeThePlanCannotHoldIsAnInvalidAnswer)
{
    struct Case {
        std::int64_t size;
        std::int64_t partSize;
        bool accepted;
    };
    // Parts are counted rounding up, and 10,000 is the most a plan may hold: 20,001 bytes in twos
    // make 10,001, while 20,000 make just 10,000. A part size above the take's own size is
    // accepted and gives a single part.
    const std::vector<Case> cases = {
        {12, 0, false},
        {12, -4, false},
        {20'001, 2, false}, // 10,001 parts
        {20'000, 2, true},  // exactly 10,000 parts
        {12, 100, true},
    };
    for (const Case& c : cases) {
        endpoints->onStart = [&](const UploadStartRequest&) {
            return UploadStart{UploadLink{"token", "upload", c.partSize, {}}, {}};
        };
        auto center = running();
        const QString id = center->enqueueFile(movie("a.mov", int(c.size)), "A", std::nullopt);
        runtime::test::drainEvents();
        openGateWhenAsked();
        const auto record = center->record(id);
        // The service has answered the start either way, so the take counts as started. An
        // unusable part size leaves it without a token, though, and it waits to ask again.
        EXPECT_TRUE(record->isStarted);
        EXPECT_EQ(record->uploadToken.has_value(), c.accepted) << c.size << "/" << c.partSize;
        EXPECT_EQ(record->phase, c.accepted ? Phase::uploading : Phase::waiting) << c.size << "/" << c.partSize;
        center->cancel(id);
        runtime::test::drainEvents();
    }
}

TEST_F(UploadCenterTest, AReadyStartFinishesWithoutCompletionAndClearFinishedKeepsFailures)
{
    // A Ready answer ends the upload at its start: no part and no completion follows, and the sent
    // bytes are set to the whole size so that the take shows as complete.
    endpoints->onStart = [](const UploadStartRequest&) { return UploadStart{UploadStart::Ready{}, {}}; };
    auto center = running();
    const QString done = center->enqueueFile(movie("a.mov"), "A", std::nullopt);
    // An empty file fails on intake, which gives a failure beside the finished take without a
    // second start.
    const QString failed = center->enqueueFile(movie("b.mov", 0), "B", std::nullopt);
    runtime::test::drainEvents();
    openGateWhenAsked();
    EXPECT_EQ(center->record(done)->phase, Phase::done);
    EXPECT_EQ(center->record(done)->sentBytes, 12);
    EXPECT_TRUE(endpoints->completions.empty());
    EXPECT_FALSE(QFileInfo::exists(uploads() + "/" + done));

    center->clearFinished();
    EXPECT_FALSE(center->record(done));
    EXPECT_TRUE(center->record(failed));
    // Read back from the disk: clearing has to reach the queue file too, or the finished take
    // would return at the next launch.
    EXPECT_EQ(file().load()->size(), 1u);
}

TEST_F(UploadCenterTest, AllPartsStoredCompletesWithTheChecksumAndStartOverRestartsAtMostTwice)
{
    // Twelve bytes in parts of 8 are two parts, and both have their ETags, so the launch finds
    // nothing to send and goes straight to the checksum and the completion.
    UploadRecord r = saved(uuid(1), Phase::uploading, launch);
    r.isStarted = true;
    r.uploadToken = QStringLiteral("t");
    r.uploadId = QStringLiteral("u1");
    r.partSize = 8;
    r.size = 12;
    r.fileExtension = QStringLiteral("mov");
    r.etags = {{1, "\"e1\""}, {2, "\"e2\""}};
    keepCopy(r.id, QByteArray(12, 'm'));
    file().save({r});

    endpoints->onComplete = [] { return UploadEnd::startOver(); };
    auto center = running();
    ASSERT_TRUE(runtime::test::runUntil([&] { return endpoints->completions.size() == 1; }));
    CRC32 expected;
    expected.update(QByteArray(12, 'm'));
    EXPECT_EQ(endpoints->completions[0].crc32, expected.value);
    EXPECT_EQ(endpoints->completions[0].etags, r.etags);
    auto record = center->record(r.id);
    // startOver puts the record back to before its start: the token and the ETags go, and the
    // upload's id moves to droppedUploadId, from where the next start names it to the service.
    EXPECT_EQ(record->restarts, 1);
    EXPECT_EQ(record->droppedUploadId, QStringLiteral("u1"));
    EXPECT_FALSE(record->uploadToken);
    EXPECT_TRUE(record->etags.empty());
    runtime::test::drainEvents(6);
    ASSERT_EQ(endpoints->starts.size(), 1u);
    EXPECT_EQ(endpoints->starts[0].restartUploadId, QStringLiteral("u1")) << "a new start names the dropped upload";

    // Each new start is answered with one part, which a later launch finds stored.
    endpoints->onStart = [](const UploadStartRequest&) { return UploadStart{UploadLink{"token", "u2", 100, {}}, {}}; };
    // Each round lets the pending start through, notes its single part as stored in the queue file
    // and relaunches, which leads to one more completion. The second completion uses up the second
    // restart; the third finds none left and the take fails. That makes two starts in all, one for
    // each restart.
    for (std::size_t completions = 2; completions <= 3; ++completions) {
        openGate();
        UploadRecord stored = *center->record(r.id);
        ASSERT_EQ(stored.phase, Phase::uploading);
        stored.etags = {{1, QStringLiteral("\"x\"")}};
        // The center is let go before the file is edited, since it holds its own records and could
        // save them over the edit.
        center.reset();
        file().save({stored});
        center = running();
        ASSERT_TRUE(runtime::test::runUntil([&] { return endpoints->completions.size() == completions; }));
        runtime::test::drainEvents(6);
    }
    EXPECT_EQ(center->record(r.id)->phase, Phase::failed);
    EXPECT_EQ(center->record(r.id)->message, UploadCenterWords::didNotUpload()) << "two restarts, not three";
    EXPECT_EQ(endpoints->starts.size(), 2u);
}

TEST_F(UploadCenterTest, CancellingDuringTheStartTakesTheClipBackOnce)
{
    auto center = running();
    const QString id = center->enqueueFile(movie("a.mov"), "A", std::nullopt);
    runtime::test::drainEvents();
    ASSERT_EQ(endpoints->starts.size(), 1u);
    // The start is held at the gate at this point. Taking the clip back now could reach the
    // service ahead of the start, so the center waits for the start's answer and takes the clip
    // back then, once.
    center->cancel(id);
    runtime::test::drainEvents();
    EXPECT_TRUE(endpoints->takenBack.empty()) << "the start in flight hands it back";
    openGate();
    EXPECT_EQ(endpoints->takenBack, std::vector<QString>{id});
    EXPECT_FALSE(center->record(id));
    EXPECT_FALSE(QFileInfo::exists(uploads() + "/" + id));
    EXPECT_NE(std::find(transfers->cancelled.begin(), transfers->cancelled.end(), id), transfers->cancelled.end());
}

TEST_F(UploadCenterTest, WipeLeavesAnEmptyQueueFile)
{
    auto center = running();
    const QString id = center->enqueueFile(movie("a.mov"), "A", std::nullopt);
    // Wiped while the start is still under way. Letting it through afterwards shows that its late
    // answer does not bring the take back.
    center->wipe();
    runtime::test::drainEvents();
    openGate();
    EXPECT_TRUE(center->state().jobs.empty());
    // The file must still load and hold an empty list, so the two checks are separate: first that
    // there is something to load, then that it has no records.
    ASSERT_TRUE(file().load());
    EXPECT_TRUE(file().load()->empty());
    EXPECT_FALSE(QFileInfo::exists(uploads() + "/" + id));
}

TEST_F(UploadCenterTest, SigningOutStopsWorkAndSigningInTakesItUp)
{
    auto center = running();
    const QString id = center->enqueueFile(movie("a.mov"), "A", std::nullopt);
    runtime::test::drainEvents();
    openGateWhenAsked();
    // An unset part run counts as run 0, so the first time the parts are given up moves it to 1.
    ASSERT_EQ(center->record(id)->partRun, std::nullopt);
    center->pause();
    runtime::test::drainEvents();
    EXPECT_TRUE(center->state().isPaused);
    EXPECT_EQ(center->record(id)->partRun, 1) << "parts of the old run are stale";
    EXPECT_NE(std::find(transfers->cancelled.begin(), transfers->cancelled.end(), id), transfers->cancelled.end());
    center->resume();
    runtime::test::drainEvents();
    EXPECT_FALSE(center->state().isPaused);
    // The sign-out cost the take its transfers but not its start: it goes on uploading instead of
    // falling back to preparing.
    EXPECT_EQ(center->record(id)->phase, Phase::uploading);
}

TEST_F(UploadCenterTest, EachMissingPartIsSlicedAndSentAndTheLastStoredPartCompletes)
{
    auto center = running();
    const QString id = center->enqueueFile(movie("a.mov", 12), "A", std::nullopt);
    QFile source(uploads() + "/" + id + "/source.mov");
    // The copy is filled with distinct letters before any event is handled, so that the slices can
    // be told apart. ReadWrite opens without truncating, and the 12 new bytes replace the old ones
    // exactly, so the size noted at intake still holds.
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    source.write("abcdefghijkl");
    source.close();
    runtime::test::drainEvents();
    openGateWhenAsked();
    ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == 3; }));
    const std::vector<QByteArray> slices = {"abcde", "fghij", "kl"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(transfers->uploads[i].key, TransferKey::part(id, std::int64_t(i) + 1, 0));
        EXPECT_EQ(transfers->uploads[i].bytes, slices[i]);
        EXPECT_EQ(transfers->uploads[i].request.url.query(), QStringLiteral("token&%1").arg(i + 1));
    }
    // Plays the transfer service's answer for one part. The run is given too, since an answer is
    // matched by part and run, and the drain lets the center act on it before the next check.
    const auto uploaded = [&](std::int64_t part, std::int64_t run, int status, QByteArray etag) {
        transfers->subject.send(TransferEvent{TransferKey::part(id, part, run), TransferEvent::Uploaded{status, etag, {}}});
        runtime::test::drainEvents(6);
    };
    // Sent bytes add the progress of parts in flight to the stored ones: 3 of part 1 now, and 5 +
    // 3 = 8 once part 2 is stored.
    transfers->subject.send(TransferEvent{TransferKey::part(id, 1, 0), TransferEvent::Progress{3, 5}});
    EXPECT_EQ(center->record(id)->sentBytes, 3);
    uploaded(2, 0, 200, "e2");
    uploaded(1, 7, 200, "stale");
    EXPECT_EQ(center->record(id)->etags, (std::map<std::int64_t, QString>{{2, "e2"}})) << "a part of another run is not stored";
    EXPECT_EQ(center->record(id)->sentBytes, 8);
    // A part's slice is deleted once the part is stored, so the slices of a long take do not pile
    // up on the disk.
    EXPECT_FALSE(QFileInfo::exists(uploads() + "/" + id + "/part-2"));
    uploaded(1, 0, 200, "e1");
    uploaded(3, 0, 200, "e3");
    ASSERT_TRUE(runtime::test::runUntil([&] { return endpoints->completions.size() == 1; }));
    runtime::test::drainEvents(6);
    EXPECT_EQ(endpoints->completions[0].etags, (std::map<std::int64_t, QString>{{1, "e1"}, {2, "e2"}, {3, "e3"}}));
    CRC32 expected;
    expected.update(QByteArray("abcdefghijkl"));
    EXPECT_EQ(endpoints->completions[0].crc32, expected.value);
    EXPECT_EQ(center->record(id)->phase, Phase::done);
    EXPECT_EQ(transfers->uploads.size(), 3u) << "no part is sent twice";
    EXPECT_FALSE(QFileInfo::exists(uploads() + "/" + id));
}

TEST_F(UploadCenterTest, ALostUploadStartsOverUnderANewPartRun)
{
    auto center = running();
    const QString id = center->enqueueFile(movie("a.mov", 12), "A", std::nullopt);
    runtime::test::drainEvents();
    openGateWhenAsked();
    ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == 3; }));
    // The 410 says that the upload is gone. The part run goes up, the restart is counted and a new
    // start is asked for that names the dropped upload.
    transfers->subject.send(TransferEvent{TransferKey::part(id, 1, 0), TransferEvent::Uploaded{410, {}, {}}});
    runtime::test::drainEvents(6);
    EXPECT_EQ(center->record(id)->partRun, 1);
    EXPECT_EQ(center->record(id)->restarts, 1);
    openGate();
    // Parts 2 and 3 are still in flight to the same upload: only part 1 goes again.
    ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == 4; }));
    // The default answer names upload-1 again, so just the refused part goes out, now as run 1,
    // while parts 2 and 3 stay out under run 0.
    EXPECT_EQ(transfers->uploads[3].key, TransferKey::part(id, 1, 1));
    EXPECT_EQ(endpoints->starts.size(), 2u);
    EXPECT_EQ(endpoints->starts[1].restartUploadId, QStringLiteral("upload-1"));
}

TEST(UploadCenterParts, APresignedPartIsJudgedByItsStatusAndETag)
{
    struct Case {
        int status;
        std::optional<QString> etag;
        PartAnswer answer;
    };
    // A good status is not enough: the ETag must be there and must not be empty once its quotes
    // are off, since the completion needs it. 403 and 404 mean the upload is gone, while 500 and
    // 101 are failures that keep their number.
    const std::vector<Case> cases = {
        {200, QStringLiteral("\"abc\""), PartAnswer::stored("abc")},
        {204, QStringLiteral("abc"), PartAnswer::stored("abc")},
        {200, QStringLiteral("\"\""), PartAnswer::failed(APIFailure::server(200))},
        {200, std::nullopt, PartAnswer::failed(APIFailure::server(200))},
        {403, QStringLiteral("x"), PartAnswer::uploadGone()},
        {404, std::nullopt, PartAnswer::uploadGone()},
        {500, QStringLiteral("x"), PartAnswer::failed(APIFailure::server(500))},
        {101, QStringLiteral("x"), PartAnswer::failed(APIFailure::server(101))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadCenter::presignedPartAnswer(c.status, c.etag), c.answer) << c.status;
}

TEST_F(UploadCenterTest, ThePreparedFileIsSentOrTheRecordWaitsOrFails)
{
    enum class Outcome { working, empty, later, failsInBackground };
    struct Case {
        Outcome outcome;
        bool goesToBackground;
        Phase phase;
        std::optional<QString> message;
        bool started;
    };
    // Only the first row reaches a start. An empty working copy fails the take at once.
    // PrepareLater and a plain error both end in waiting, with the same message, when the app has
    // gone to the background in the meantime.
    const std::vector<Case> cases = {
        {Outcome::working, false, Phase::uploading, std::nullopt, true},
        {Outcome::empty, false, Phase::failed, UploadCenterWords::didNotUpload(), false},
        {Outcome::later, true, Phase::waiting, UploadCenterWords::readyWhenOpen(), false},
        {Outcome::failsInBackground, true, Phase::waiting, UploadCenterWords::readyWhenOpen(), false},
    };
    auto prepareGate = std::make_shared<runtime::ManualClock>();
    for (const Case& c : cases) {
        endpoints->starts.clear();
        prepare = [&, c](UploadPreparation preparation) -> runtime::Task<std::optional<PreparedUpload>> {
            // Two reports on purpose. The 0.5 is a normal one; the NaN after it must not reach the
            // job as it is, because NaN compares unequal even to itself, so it is turned into 0.
            preparation.progress(0.5);
            preparation.progress(std::nan(""));
            co_await runtime::sleepFor(1s, prepareGate);
            if (c.outcome == Outcome::later)
                throw PrepareLater();
            if (c.outcome == Outcome::failsInBackground)
                throw std::runtime_error("the encoder stopped");
            QFile working(QDir(preparation.folder.toLocalFile()).filePath(QStringLiteral("working.mp4")));
            EXPECT_TRUE(working.open(QIODevice::WriteOnly));
            // These are seven bytes, unlike the 12 of the source, so the size in the start shows
            // which file is sent.
            if (c.outcome == Outcome::working)
                working.write("hevc-7b");
            co_return PreparedUpload{QStringLiteral("working.mp4"), QStringLiteral("video/mp4")};
        };
        inFront = true;
        auto center = running();
        const QString id = center->enqueueFile(movie("a.mov", 12), "A", std::nullopt);
        // The preparation starts after the clip's inspection, which works off the main
        // thread: the gate moves only once the preparation waits on it.
        ASSERT_TRUE(runtime::test::runUntil([&] {
            const auto jobs = center->state().jobs;
            return jobs.size() == 1 && jobs[0].preparing.has_value();
        })) << "the preparation never reported, case " << int(c.outcome);
        EXPECT_EQ(center->state().jobs[0].preparing, 0.0) << "the last report, not a number, counts as 0";
        if (c.goesToBackground) {
            // The app has to be in the background before the gate moves, so that the preparation
            // below ends there.
            inFront = false;
            center->enteredBackground();
        }
        prepareGate->advance(1s);
        ASSERT_TRUE(runtime::test::runUntil([&] { return !center->state().jobs[0].preparing.has_value(); }))
            << "the preparation never ended, case " << int(c.outcome);
        runtime::test::drainEvents(6);
        openGate();
        const auto record = center->record(id);
        EXPECT_EQ(record->phase, c.phase) << int(c.outcome);
        EXPECT_EQ(record->message, c.message) << int(c.outcome);
        EXPECT_EQ(center->state().jobs[0].preparing, std::nullopt);
        ASSERT_EQ(endpoints->starts.size(), c.started ? 1u : 0u) << int(c.outcome);
        if (c.started) {
            EXPECT_TRUE(endpoints->starts[0].isPrepared);
            EXPECT_EQ(endpoints->starts[0].size, 7);
            EXPECT_EQ(endpoints->starts[0].contentType, QStringLiteral("video/mp4"));
            EXPECT_EQ(record->upload, (PreparedUpload{QStringLiteral("working.mp4"), QStringLiteral("video/mp4")}));
        }
        if (c.phase == Phase::waiting) {
            // Back in front, a waiting record is tried again at once.
            prepare = [](UploadPreparation) -> runtime::Task<std::optional<PreparedUpload>> { co_return std::nullopt; };
            // The prepare function set just above needs no working copy, so the start that follows
            // carries the source itself and isPrepared is false. The first preparation has ended
            // by now, so replacing the function does not destroy a lambda whose coroutine is still
            // running.
            inFront = true;
            center->becameActive();
            runtime::test::drainEvents(6);
            EXPECT_EQ(endpoints->starts.size(), 1u);
            EXPECT_FALSE(endpoints->starts[0].isPrepared);
        }
        center->wipe();
        openGate();
    }
}

TEST_F(UploadCenterTest, PickedVideosAreQueuedAtOnceAndCopiedAfterwards)
{
    auto center = running();
    // enqueue returns before the copies are made: the ids and the queued jobs, in the order
    // picked, must be there before any event is drained. The copies then run one by one or fail on
    // their own, without touching the other takes.
    const std::vector<QString> ids = center->enqueue(
        {std::make_shared<FakeVideo>("one", "1111"), std::make_shared<FakeVideo>("two", QByteArray()),
         std::make_shared<FakeVideo>("three", "")},
        QStringLiteral("video-1"), {QStringLiteral("tag-1")});
    ASSERT_EQ(ids.size(), 3u);
    ASSERT_EQ(center->state().jobs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(center->state().jobs[i].id, ids[i]);
        EXPECT_EQ(center->state().jobs[i].phase, UploadPhase::queued());
    }
    runtime::test::drainEvents(6);
    // The picked name has no extension; the .mov comes from the file that the copy returned.
    EXPECT_EQ(center->record(ids[0])->name, QStringLiteral("one.mov"));
    EXPECT_EQ(center->record(ids[0])->size, 4);
    EXPECT_EQ(center->record(ids[0])->tagIds, std::vector<QString>{QStringLiteral("tag-1")});
    EXPECT_EQ(center->record(ids[1])->message, UploadCenterWords::photosUnreadable()) << "the copy failed";
    EXPECT_EQ(center->record(ids[2])->message, UploadCenterWords::photosUnreadable()) << "the copy was empty";
    ASSERT_EQ(endpoints->starts.size(), 1u);
    EXPECT_EQ(endpoints->starts[0].groupId, QStringLiteral("video-1"));
}

TEST_F(UploadCenterTest, RetryPutsAFailedRecordBackWhereItStopped)
{
    struct Case {
        bool isStarted;
        bool sourceChanged;
        bool hasSource;
        bool canRetry;
        Phase phaseAfter;
    };
    // A started take goes back to uploading, one that had not started goes back to preparing. A
    // changed source or a missing copy leaves nothing to resume, so the retry is refused and the
    // record stays as it was, restarts and message included.
    const std::vector<Case> cases = {
        {true, false, true, true, Phase::uploading},
        {false, false, true, true, Phase::preparing},
        {false, true, true, false, Phase::failed},
        {false, false, false, false, Phase::failed},
    };
    std::vector<UploadRecord> records;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        UploadRecord r = failedTake(uuid(int(i) + 1), cases[i].isStarted, cases[i].hasSource, 2);
        r.sourceChanged = cases[i].sourceChanged ? std::optional(true) : std::nullopt;
        records.push_back(r);
    }
    file().save(records);
    auto center = running();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString id = uuid(int(i) + 1);
        EXPECT_EQ(center->canRetry(id), cases[i].canRetry) << i;
        center->retry(id);
        const auto record = center->record(id);
        EXPECT_EQ(record->phase, cases[i].phaseAfter) << i;
        // Each take comes in with 2 restarts used, the most allowed. A retry sets the count to 0,
        // which gives the take both of them again.
        EXPECT_EQ(record->restarts, cases[i].canRetry ? 0 : 2) << i;
        EXPECT_EQ(record->message.has_value(), !cases[i].canRetry) << i;
    }
    EXPECT_FALSE(center->canRetry(uuid(99)));
}

// A take failed only on passing trouble goes again at the next launch, as a retry would
// put it back; one whose copy is gone, or whose own file is not where it was, cannot and
// says so no more; one the service refused stays as it is.
TEST_F(UploadCenterTest, ATakeStoppedOnlyByPassingTroubleGoesAgainAtLaunch)
{
    struct Case {
        bool goesAgain;
        bool isStarted;
        bool hasSource;
        bool referenced; // read in place, from a file that is gone
        Phase phaseAfter;
    };
    // Row by row: started with its copy, not started with its copy, copy gone, file in place gone,
    // and not marked to go again. The mark alone is not enough, as the third and fourth rows show.
    const std::vector<Case> cases = {
        {true, true, true, false, Phase::uploading},
        {true, false, true, false, Phase::preparing},
        {true, false, false, false, Phase::failed},
        {true, false, false, true, Phase::failed},
        {false, true, true, false, Phase::failed},
    };
    std::vector<UploadRecord> records;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        UploadRecord r = failedTake(uuid(int(i) + 1), cases[i].isStarted, cases[i].hasSource, 1);
        r.goesAgain = cases[i].goesAgain ? std::optional(true) : std::nullopt;
        if (cases[i].isStarted) {
            // With a token, an upload id and a part size the take has a whole link, so it can send
            // its parts without a new start.
            r.uploadToken = QStringLiteral("token");
            r.uploadId = QStringLiteral("upload-1");
            r.partSize = 5;
        }
        if (cases[i].referenced)
            r.source = UploadSource::referenced(root.filePath(QStringLiteral("gone.mov")), {});
        records.push_back(r);
    }
    file().save(records);
    auto center = makeCenter();
    // Started without resume, so what the loop checks is the work of the launch alone, before the
    // sign-in.
    center->start();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto record = center->record(uuid(int(i) + 1));
        EXPECT_EQ(record->phase, cases[i].phaseAfter) << i;
        // goesAgain is an optional, so this asks that the mark be gone, not that it hold false.
        // The launch uses it up even when the take cannot go again.
        EXPECT_FALSE(record->goesAgain) << i;
        EXPECT_EQ(record->message.has_value(), cases[i].phaseAfter == Phase::failed) << i;
        if (cases[i].referenced)
            EXPECT_EQ(record->message, UploadWords::fileMissing());
    }
    EXPECT_TRUE(transfers->uploads.empty()) << "nothing goes before an owner signs in";
    center->resume();
    // The three transfers are the parts of the first take, of 5, 5 and 2 bytes. The second take is
    // only preparing and first has to ask for a start, which the gate holds.
    ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == 3; }));
    EXPECT_EQ(transfers->uploads[0].key, TransferKey::part(uuid(1), 1, 0)) << "the started take goes on with its link";
    EXPECT_EQ(transfers->uploads[0].request.url.query(), QStringLiteral("token&1"));
}

// A part refused for its link starts the upload over. Every part the upload stored stays
// noted when the renewed link names the same upload, those answered after the refusal
// too, and the parts still in flight then are not sent again unless they fail: an
// 11-part take takes 11 part requests and one more for each that was not stored. A new
// upload starts with none stored, and late answers of the old one count for nothing.
TEST_F(UploadCenterTest, ARenewedLinkOfTheSameUploadSendsOnlyThePartsNotStored)
{
    struct Case {
        const char* what;
        bool presigned;      // the first link gave the parts addresses of their own
        bool sameUpload;     // the renewed link names the dropped upload
        bool lateFirst;      // the late answers come before the renewed link
        std::set<std::int64_t> lateRefused; // late answers that are refusals
        std::size_t requests;
    };
    // Fifty-five bytes in fives are 11 parts. Part 4 is refused and sent again, which makes 12;
    // each late refusal adds one, so {7} gives 13 and {6, 9} gives 14. When the renewed link names
    // another upload all 11 go again, which makes 22.
    const std::vector<Case> cases = {
        {"late answers before the renewal", false, true, true, {}, 12},
        {"late answers after the renewal", false, true, false, {}, 12},
        {"a late refusal after the renewal", false, true, false, {7}, 13},
        {"late refusals before the renewal", false, true, true, {6, 9}, 14},
        {"presigned, late answers after the renewal", true, true, false, {}, 12},
        {"another upload", false, false, false, {}, 22},
        {"another upload, late answers first", false, false, true, {}, 22},
    };
    // The free space is far above the reserve, so that all eleven parts can be in flight at once;
    // with the space unknown the run would stop at six.
    freeBytes = std::int64_t(1) << 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto center = running();
        const QString id = center->enqueueFile(movie(QStringLiteral("%1.mov").arg(c.what), 55), "A", std::nullopt);
        runtime::test::drainEvents();
        // The fake's list grows over all the cases, so the counts below are taken from where this
        // one begins.
        const std::size_t before = transfers->uploads.size();
        endpoints->onStart = [&c](const UploadStartRequest&) {
            std::vector<QUrl> addresses;
            if (c.presigned)
                for (int n = 1; n <= 11; ++n)
                    addresses.push_back(QUrl(QStringLiteral("http://127.0.0.1/direct/%1").arg(n)));
            return UploadStart{UploadLink{"token", "upload-1", 5, addresses}, {}};
        };
        openGateWhenAsked();
        ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == before + 11; }));
        // A presigned part is refused with 403 and stored with its ETag header; the part
        // endpoint refuses with 410 and answers the ETag in its body.
        const auto stored = [&](std::int64_t part, std::int64_t run, bool presigned) {
            // The ETag names the part and the run that stored it: e5-0 was stored under the first
            // link, e4-1 under the renewed one.
            const QByteArray etag = "e" + QByteArray::number(part) + "-" + QByteArray::number(run);
            transfers->subject.send(TransferEvent{TransferKey::part(id, part, run),
                                                  presigned ? TransferEvent::Uploaded{200, {}, QString::fromUtf8(etag)}
                                                            : TransferEvent::Uploaded{200, etag, {}}});
            runtime::test::drainEvents(6);
        };
        const auto refused = [&](std::int64_t part, std::int64_t run, bool presigned) {
            transfers->subject.send(
                TransferEvent{TransferKey::part(id, part, run), TransferEvent::Uploaded{presigned ? 403 : 410, {}, {}}});
            runtime::test::drainEvents(6);
        };
        for (std::int64_t part = 1; part <= 3; ++part)
            stored(part, 0, c.presigned);
        // Parts 1 to 3 are stored by now; this refusal gives up the link while parts 5 to 11 are
        // still in flight.
        refused(4, 0, c.presigned);
        EXPECT_EQ(center->record(id)->etags.size(), 3u);
        const auto lateAnswers = [&] {
            for (std::int64_t part = 5; part <= 11; ++part) {
                if (c.lateRefused.contains(part))
                    refused(part, 0, c.presigned);
                else
                    stored(part, 0, c.presigned);
            }
        };
        if (c.lateFirst)
            lateAnswers();
        // The renewed link has no addresses for its parts, even in the presigned case, so whatever
        // goes out under it is answered the way the part endpoint answers.
        endpoints->onStart = [&c](const UploadStartRequest&) {
            return UploadStart{UploadLink{"token-2", c.sameUpload ? "upload-1" : "upload-2", 5, {}}, {}};
        };
        openGateWhenAsked();
        if (!c.lateFirst)
            lateAnswers();
        // Whatever goes out again is answered well, until every part is stored.
        for (std::size_t answered = before + 11; center->record(id)->phase != Phase::done;) {
            // Either a new transfer or the end may come next, since the answers already given can
            // finish the take without another part.
            ASSERT_TRUE(runtime::test::runUntil([&] {
                return transfers->uploads.size() > answered || center->record(id)->phase == Phase::done;
            })) << "waiting for part " << answered - before + 1 << " or the completion";
            for (; answered < transfers->uploads.size(); ++answered)
                stored(transfers->uploads[answered].key.number(), transfers->uploads[answered].key.run(), false);
        }
        runtime::test::drainEvents(6);
        EXPECT_EQ(transfers->uploads.size() - before, c.requests);
        std::map<std::int64_t, QString> expected;
        for (std::int64_t part = 1; part <= 11; ++part) {
            // A part keeps its first ETag only if the upload is the same and the part itself was
            // not refused. For {7} the expected text is e7-1: the late refusal sent that part
            // again under run 1 and did not start the upload over a second time, which would have
            // raised the run again.
            const bool kept = c.sameUpload && part != 4 && !c.lateRefused.contains(part);
            expected[part] = QStringLiteral("e%1-%2").arg(part).arg(kept ? 0 : 1);
        }
        EXPECT_EQ(endpoints->completions.back().etags, expected);
        center->wipe();
    }
}

// A link refused while the next part's slice is still being written: that part never
// went out under the refused link, so the renewed one sends it with the rest, and the
// take is stored whole. The refusal is queued on the main thread as the third part is
// handed over, ahead of the end of the fourth part's write.
TEST_F(UploadCenterTest, APartBeingWrittenWhenItsLinkIsRefusedGoesOutUnderTheRenewedLink)
{
    freeBytes = std::int64_t(1) << 40;
    auto center = running();
    const QString id = center->enqueueFile(movie(QStringLiteral("written.mov"), 55), "A", std::nullopt);
    runtime::test::drainEvents();
    const std::size_t before = transfers->uploads.size();
    endpoints->onStart = [](const UploadStartRequest&) { return UploadStart{UploadLink{"token", "upload-1", 5, {}}, {}}; };
    // Unlike the helpers of the test above this one does not drain, so it can also be called from
    // within the event loop, as the hook below does.
    const auto answer = [&](std::int64_t part, std::int64_t run, int status) {
        transfers->subject.send(TransferEvent{TransferKey::part(id, part, run),
                                              TransferEvent::Uploaded{status, "e" + QByteArray::number(part), {}}});
    };
    transfers->onUpload = [&](const TransferKey& key) {
        // Acting on part 3 of run 0 fixes the moment: three parts are out and the fourth is being
        // sliced. The answer is enqueued rather than sent here, so the hand-over of part 3 returns
        // first.
        if (key.number() == 3 && key.run() == 0)
            runtime::mainExecutor()->enqueue([&] { answer(1, 0, 410); });
    };
    openGateWhenAsked();
    ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(id)->restarts == 1; }));
    // The hook has done its work. It also refers to locals of this test, while the fake belongs to
    // the fixture and outlives them.
    transfers->onUpload = nullptr;
    endpoints->onStart = [](const UploadStartRequest&) { return UploadStart{UploadLink{"token-2", "upload-1", 5, {}}, {}}; };
    openGateWhenAsked();
    // The renewed link names the same upload, so these late answers of run 0 still count and parts
    // 2 and 3 are not sent again.
    answer(2, 0, 200);
    answer(3, 0, 200);
    // Begins after the three transfers of the first link, so the loop answers only what the
    // renewed link sends.
    for (std::size_t answered = before + 3; center->record(id)->phase != Phase::done;) {
        ASSERT_TRUE(runtime::test::runUntil([&] {
            return transfers->uploads.size() > answered || center->record(id)->phase == Phase::done;
        })) << "waiting for a part or the completion; parts stored: " << center->record(id)->etags.size()
            << ", parts sent: " << transfers->uploads.size() - before;
        for (; answered < transfers->uploads.size(); ++answered)
            answer(transfers->uploads[answered].key.number(), transfers->uploads[answered].key.run(), 200);
    }
    std::vector<std::int64_t> renewed;
    for (std::size_t at = before + 3; at < transfers->uploads.size(); ++at) {
        EXPECT_EQ(transfers->uploads[at].key.run(), 1) << "part " << transfers->uploads[at].key.number();
        renewed.push_back(transfers->uploads[at].key.number());
    }
    // Part 4 belongs in this list: it was being written when its link was refused, so its one
    // transfer is that of run 1, like those of the parts after it.
    EXPECT_EQ(renewed, (std::vector<std::int64_t>{1, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(endpoints->completions.back().etags.size(), 11u);
    center->wipe();
}

// Lists of takes ask whether a failed take may be retried on every redraw; its copy is
// looked at once, and again when the user retries, which a copy gone meanwhile refuses.
TEST_F(UploadCenterTest, AFailedTakesCopyIsLookedAtAgainWhenTheUserRetries)
{
    UploadRecord r = saved(uuid(1), Phase::failed, launch);
    r.message = QStringLiteral("failed");
    r.failedAt = launch;
    r.fileExtension = QStringLiteral("mov");
    r.size = 12;
    const QString copy = keepCopy(r.id, QByteArray(12, 's'));
    file().save({r});
    auto center = running();
    // This first question is the one that looks at the disk, so it has to come before the copy is
    // removed.
    EXPECT_TRUE(center->canRetry(r.id));
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_TRUE(center->canRetry(r.id)) << "the redraws of this failure keep the first look";
    // retry looks again, finds the copy gone and refuses, and this newer finding replaces the
    // remembered one for canRetry.
    center->retry(r.id);
    EXPECT_EQ(center->record(r.id)->phase, Phase::failed);
    EXPECT_FALSE(center->canRetry(r.id));
}

} // namespace

namespace {

// The audio track of a take: written beside the parts once the upload has a token, and
// what the service answers decides whether it is sent again.
TEST_F(UploadCenterTest, TheAudioTrackGoesOutWithTheTokenAndItsAnswersDecideWhatBecomesOfIt)
{
    struct Case {
        const char* what;
        std::vector<int> answers; // statuses, one per send; 0: the transfer itself failed
        std::optional<UploadRecord::AudioTrack> audio;
        std::size_t sends;
        bool linkRefused = false; // a part is refused for the link while the track is on its way
    };
    // A 403 ends the track, but in the first row it is for a link already given up, so the track
    // goes again with the renewed one. A 401 only delays it. Other failures are counted: after two
    // the track is still marked made and has gone out a third time, unanswered; the third failure
    // marks it skipped.
    const std::vector<Case> cases = {
        {"refused for a link given up, then taken", {403, 200}, UploadRecord::AudioTrack::sent, 2, true},
        {"taken", {200}, UploadRecord::AudioTrack::sent, 1},
        {"refused", {403}, UploadRecord::AudioTrack::skipped, 1},
        {"paused, then taken", {401, 200}, UploadRecord::AudioTrack::sent, 2},
        {"two failures", {500, 0}, UploadRecord::AudioTrack::made, 3},
        {"three failures", {500, 0, 503}, UploadRecord::AudioTrack::skipped, 3},
    };
    // Writing a file and answering true is enough for the record to note the track as made; the
    // three bytes are recognised again in the transfer.
    audioTrack = [](QUrl destination) -> runtime::Task<bool> {
        QFile file(destination.toLocalFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("m4a");
        co_return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transfers->uploads.clear();
        endpoints->onStart = [](const UploadStartRequest&) { return UploadStart{UploadLink{"token", "upload-1", 5, {}}, {}}; };
        auto center = running();
        const QString id = center->enqueueFile(movie("a.mov", 12), "A", std::nullopt);
        ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(id)->audio.has_value(); }));
        EXPECT_EQ(center->record(id)->audio, UploadRecord::AudioTrack::made);
        EXPECT_TRUE(transfers->uploads.empty()) << "nothing goes out before the start answered";
        openGateWhenAsked();
        const auto audioSends = [&] {
            return std::count_if(transfers->uploads.begin(), transfers->uploads.end(),
                                 [&](const auto& u) { return u.key == TransferKey::audio(id); });
        };
        // The run hands over the audio track first, then the three parts, and ends.
        ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == 4 && !center->isRunning(id); }));
        EXPECT_EQ(audioSends(), 1);
        const auto audio = std::find_if(transfers->uploads.begin(), transfers->uploads.end(),
                                        [&](const auto& u) { return u.key == TransferKey::audio(id); });
        EXPECT_EQ(audio->bytes, "m4a");
        EXPECT_EQ(audio->request.url.query(), "token");
        // Each answer for the audio is followed by one for a part, which makes the part step run
        // again. The take has three parts, so a row can hold at most three answers.
        std::int64_t part = 1;
        if (c.linkRefused) {
            // Part 3 is refused because the rounds below use parts 1 and 2. The link is thereby
            // given up while the audio is still on its way with the old token.
            transfers->subject.send(TransferEvent{TransferKey::part(id, 3, 0), TransferEvent::Uploaded{410, {}, {}}});
            runtime::test::drainEvents(6);
            endpoints->onStart = [](const UploadStartRequest&) { return UploadStart{UploadLink{"renewed", "upload-1", 5, {}}, {}}; };
        }
        for (const int status : c.answers) {
            if (status == 0)
                transfers->subject.send(TransferEvent{TransferKey::audio(id), TransferEvent::Failed{"offline", false}});
            else
                transfers->subject.send(TransferEvent{TransferKey::audio(id), TransferEvent::Uploaded{status, {}, {}}});
            runtime::test::drainEvents(6);
            // In the first round only: the answer to the audio sent under the old link has to
            // arrive before the renewed link does.
            if (c.linkRefused && part == 1)
                openGateWhenAsked();
            // The next pass of the part step sends a track still made again.
            transfers->subject.send(TransferEvent{TransferKey::part(id, part, 0), TransferEvent::Uploaded{200, "e", {}}});
            ++part;
            // The run has to end before the next answer is given, or the audio could be answered
            // before it has gone out again.
            ASSERT_TRUE(runtime::test::runUntil([&] { return !center->isRunning(id); }));
        }
        // Searched from the end to find the latest audio transfer, which must carry the renewed
        // token and not the refused one.
        if (c.linkRefused)
            EXPECT_EQ(std::find_if(transfers->uploads.rbegin(), transfers->uploads.rend(),
                                   [&](const auto& u) { return u.key == TransferKey::audio(id); })
                          ->request.url.query(),
                      "renewed");
        EXPECT_EQ(center->record(id)->audio, c.audio);
        EXPECT_EQ(std::size_t(audioSends()), c.sends);
        center->wipe();
        openGate();
    }
}

TEST_F(UploadCenterTest, ATakeWithoutAnAudioTrackSendsNone)
{
    auto center = running();
    const QString id = center->enqueueFile(movie("a.mov", 12), "A", std::nullopt);
    ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(id)->audio.has_value(); }));
    openGateWhenAsked();
    ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == 3; }));
    EXPECT_EQ(center->record(id)->audio, UploadRecord::AudioTrack::skipped);
    for (const auto& upload : transfers->uploads)
        EXPECT_EQ(upload.key.kind(), TransferKey::Kind::part);
}

// The inspection finds the take's duration and poster before the start is asked for:
// the poster is kept, written beside the take and sent with the start's link.
TEST_F(UploadCenterTest, TheInspectionsDurationAndPosterGoWithTheStart)
{
    const QString take = root.filePath("take.mp4");
    // 150 frames at 30 a second are 5 seconds, the duration expected below with a tenth to spare.
    media::testing::writeTestMedia(take, {.width = 320, .height = 180, .frameCount = 150, .frameRate = 30});
    inspect = [](QUrl movie) { return UploadFiles::inspect(movie); };
    endpoints->onStart = [](const UploadStartRequest&) {
        return UploadStart{UploadLink{"token", "upload-1", 1024 * 1024, {}}, {}};
    };
    auto center = running();
    const QString id = center->enqueueFile(QUrl::fromLocalFile(take), "Take", std::nullopt);
    // The poster is noted while the start is still held, so it is ready to go out with the link
    // that the start brings.
    ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(id)->hasPoster; }));
    openGateWhenAsked();
    ASSERT_EQ(endpoints->starts.size(), 1u);
    ASSERT_TRUE(endpoints->starts[0].durationSeconds.has_value());
    EXPECT_NEAR(*endpoints->starts[0].durationSeconds, 5.0, 0.1);
    ASSERT_EQ(keptPosters.size(), 1u);
    EXPECT_EQ(keptPosters[0].first, id);
    EXPECT_TRUE(keptPosters[0].second.startsWith("\xFF\xD8")) << "a JPEG";
    EXPECT_EQ(endpoints->posters, std::vector<QByteArray>{keptPosters[0].second});
    const QFileInfo poster(uploads() + "/" + id + "/poster.jpg");
    // Qt reports the owner's rights once more as those of the current user, so these four flags
    // describe a file that only its owner can read and write.
    EXPECT_EQ(poster.permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// What lies at the poster's place when the start goes out is read only as a small regular
// file: a FIFO there must not hold the event loop, nor a huge file go out whole.
class UploadCenterSwappedPosterTest : public UploadCenterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UploadCenterSwappedPosterTest, IsNotSentAndTheStartGoesOn)
{
    const bool fifo = GetParam();
    const QString take = root.filePath("take.mp4");
    media::testing::writeTestMedia(take, {.width = 320, .height = 180, .frameCount = 30, .frameRate = 30});
    inspect = [](QUrl movie) { return UploadFiles::inspect(movie); };
    endpoints->onStart = [](const UploadStartRequest&) {
        return UploadStart{UploadLink{"token", "upload-1", 1024 * 1024, {}}, {}};
    };
    auto center = running();
    const QString id = center->enqueueFile(QUrl::fromLocalFile(take), "Take", std::nullopt);
    ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(id)->hasPoster; }));
    const QString poster = uploads() + "/" + id + "/poster.jpg";
    // The poster is swapped after the record has noted it and before the start is answered, so the
    // center expects a poster and finds something else in its place.
    ASSERT_TRUE(QFile::remove(poster));
    if (fifo) {
        // Opening a FIFO for reading normally blocks until somebody opens it for writing, which
        // nobody does here, so a plain open would stop the event loop for good.
        ASSERT_EQ(::mkfifo(QFile::encodeName(poster).constData(), 0600), 0);
    } else {
        QFile file(poster);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize sets the length without writing the bytes, so a file one byte over 16 MiB is made
        // at hardly any cost.
        ASSERT_TRUE(file.resize(16 * 1024 * 1024 + 1));
    }
    openGateWhenAsked();
    ASSERT_EQ(endpoints->starts.size(), 1u);
    EXPECT_TRUE(endpoints->posters.empty());
    EXPECT_TRUE(runtime::test::runUntil([&] { return center->record(id)->phase == Phase::uploading; }));
}

// Bool runs the test once with false, the oversized file, and once with true, the FIFO.
INSTANTIATE_TEST_SUITE_P(FifoOrHuge, UploadCenterSwappedPosterTest, ::testing::Bool());

TEST_F(UploadCenterTest, APosterLeftFromAnEarlierInspectionIsKeptAgainAndADurationGivenWins)
{
    // The fixture's inspect finds neither a duration nor a poster, so the 42 seconds can come only
    // from this record and the poster only from the file placed in the folder below.
    UploadRecord r = saved(uuid(7), Phase::preparing, launch);
    r.fileExtension = "mov";
    r.size = 12;
    r.durationSeconds = 42;
    file().save({r});
    QDir().mkpath(uploads() + "/" + r.id);
    QFile(movie("a.mov").toLocalFile()).copy(uploads() + "/" + r.id + "/source.mov");
    QFile poster(uploads() + "/" + r.id + "/poster.jpg");
    ASSERT_TRUE(poster.open(QIODevice::WriteOnly));
    poster.write("earlier poster");
    poster.close();

    auto center = running();
    ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(r.id)->hasPoster; }));
    EXPECT_EQ(keptPosters, (std::vector<std::pair<QString, QByteArray>>{{r.id, "earlier poster"}}));
    EXPECT_EQ(center->record(r.id)->durationSeconds, 42);
    openGateWhenAsked();
    ASSERT_EQ(endpoints->starts.size(), 1u);
    EXPECT_EQ(endpoints->starts[0].durationSeconds, 42);
    EXPECT_EQ(endpoints->posters, std::vector<QByteArray>{"earlier poster"});
}

// An original read where it lies: its bookmark finds it again, a file put in its place
// gets a fresh bookmark, an unplugged drive fails the run, and its bytes never change.
TEST_F(UploadCenterTest, AnOriginalInPlaceIsReadThroughItsBookmarkAndNeverChanged)
{
    QTemporaryDir drive;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(drive.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString path = write("IMG_1.MOV", "0123456789ab");
    const OriginalFacts facts{"IMG_1.MOV", 12, 1, launch, *OriginalFingerprint::fromWire(QString(64, u'a'))};
    auto center = makeCenter();
    center->start();
    runtime::test::drainEvents();
    // Queued before the sign-in, so no run has touched the take yet and its first bookmark is
    // still in the record when the file is replaced below.
    const QString id = center->enqueueOriginal(QUrl::fromLocalFile(path), facts, "Beach", std::nullopt);
    const UploadRecord added = *center->record(id);
    ASSERT_TRUE(added.source && added.source->referencedFile());
    EXPECT_EQ(added.source->referencedFile()->path, path);
    EXPECT_EQ(added.original, facts);
    EXPECT_EQ(added.name, "Beach.MOV");
    EXPECT_EQ(added.size, 12);

    // Another file renamed over the original: found, and given a fresh bookmark.
    const QString other = write("other.mov", "ABCDEFGHIJKL");
    // rename puts the other file under the same path in one step, so the path still leads to a
    // file, but not to the one the first bookmark was made for.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    center->resume();
    openGateWhenAsked();
    ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == 3; }));
    const UploadRecord refreshed = *center->record(id);
    EXPECT_NE(refreshed.source->referencedFile()->bookmark, added.source->referencedFile()->bookmark);
    EXPECT_EQ(files::Bookmark::resolve(refreshed.source->referencedFile()->bookmark),
              (files::Bookmark::Resolved{.path = path, .isStale = false}));
    EXPECT_EQ(transfers->uploads[0].bytes, "ABCDE") << "parts are read from the file in place";
    EXPECT_FALSE(QFileInfo::exists(uploads() + "/" + id + "/source.MOV")) << "no copy is made";

    const auto inode = [&] {
        // The inode is compared along with the size and the content: a file written anew and moved
        // into place could have the same bytes, but would have another inode.
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        return info.st_ino;
    };
    const auto before = inode();
    for (std::int64_t n = 1; n <= 3; ++n)
        transfers->subject.send(TransferEvent{TransferKey::part(id, n, 0), TransferEvent::Uploaded{200, "e", {}}});
    ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(id)->phase == Phase::done; }));
    // Clearing drops the record. For a take read in place it must leave the file alone, since that
    // is the user's own and no copy.
    center->clearFinished();
    runtime::test::drainEvents(6);
    EXPECT_EQ(QFileInfo(path).size(), 12);
    EXPECT_EQ(inode(), before);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "ABCDEFGHIJKL");

    // Unplugged before its run: the record fails and says where the file was.
    const QString second = write("IMG_2.MOV", "0123456789ab");
    const QString secondId = center->enqueueOriginal(QUrl::fromLocalFile(second), facts, "Two", std::nullopt);
    EXPECT_EQ(center->record(secondId)->phase, Phase::preparing);
    // The removal lies between pause and resume, so the next run begins only after the file is
    // gone.
    center->pause();
    QFile::remove(second);
    center->resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(secondId)->phase == Phase::failed; }));
    EXPECT_EQ(center->record(secondId)->message, UploadWords::fileMissing());
    // Unlike a take whose own copy is gone, this one may be tried again, since a file in place can
    // come back with its drive.
    EXPECT_TRUE(center->canRetry(secondId));

    EXPECT_THROW(center->enqueueOriginal(QUrl::fromLocalFile(drive.filePath("missing.mov")), facts, "X", std::nullopt),
                 std::system_error);
}

// A take named by bytes that are not UTF-8 is queued through its link: its parts are its
// bytes, and the link lives as long as its record (cleared, cancelled); at the next
// start, links no record names are gone.
TEST_F(UploadCenterTest, ALinkedTakeIsSentFromItsLinkWhichGoesWithItsRecord)
{
    QTemporaryDir drive;
    std::vector<QByteArray> originals;
    // Uses open and write with raw bytes, because a QString path cannot hold a name that is not
    // UTF-8. O_EXCL makes a name used twice fail instead of overwriting. The full path is kept for
    // the check at the end.
    const auto write = [&](const QByteArray& name, const QByteArray& bytes) {
        const QByteArray path = QFile::encodeName(drive.path()) + "/" + name;
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        EXPECT_GE(descriptor, 0);
        EXPECT_EQ(::write(descriptor, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        ::close(descriptor);
        originals.push_back(path);
        return files::urlOfNativePath(path);
    };
    linkedTakes = std::make_shared<LinkedTakes>(root.filePath(QStringLiteral("LinkedTakes")));
    const OriginalFacts facts{"take.mov", 12, 1, launch, *OriginalFingerprint::fromWire(QString(64, u'a'))};
    auto center = makeCenter();
    center->start();
    runtime::test::drainEvents();
    // The byte e9 is not valid UTF-8 where it stands in these names. stage gives a URL whose file
    // name a QString can hold, and through which the take is read.
    const QUrl sent = linkedTakes->stage(write("take-\xe9t\xe9.mov", "0123456789ab"));
    const QUrl cancelled = linkedTakes->stage(write("gone-\xe9.mov", "0123456789ab"));
    const QUrl orphan = linkedTakes->stage(write("orphan-\xe9.mov", "0123456789ab")); // never queued
    // chopped(4) takes off .mov, which the center adds back from the file. The two bad bytes show
    // as U+FFFD, written in the expected name as the three bytes ef bf bd.
    const QString id = center->enqueueOriginal(sent, facts, sent.fileName().chopped(4), std::nullopt);
    const QString cancelledId = center->enqueueOriginal(cancelled, facts, "Gone", std::nullopt);
    EXPECT_EQ(center->record(id)->name, QString::fromUtf8("take-\xef\xbf\xbdt\xef\xbf\xbd.mov"));

    // Cancelling removes the take's link at once, while the original behind it stays, as the loop
    // at the end checks.
    center->cancel(cancelledId);
    EXPECT_FALSE(QFileInfo::exists(cancelled.toLocalFile()));
    center->resume();
    openGateWhenAsked();
    ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() == 3; }));
    QByteArray bytes;
    for (const auto& upload : transfers->uploads)
        bytes += upload.bytes;
    EXPECT_EQ(bytes, "0123456789ab");
    for (std::int64_t n = 1; n <= 3; ++n)
        transfers->subject.send(TransferEvent{TransferKey::part(id, n, 0), TransferEvent::Uploaded{200, "e", {}}});
    ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(id)->phase == Phase::done; }));
    EXPECT_TRUE(QFileInfo::exists(sent.toLocalFile())) << "the frames and the editor still read it";

    // A later start: the orphan goes, the done record's link stays.
    center.reset();
    runtime::test::drainEvents(6);
    center = makeCenter();
    center->start();
    runtime::test::drainEvents(6);
    EXPECT_FALSE(QFileInfo::exists(orphan.toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(sent.toLocalFile()));
    center->clearFinished();
    EXPECT_FALSE(QFileInfo::exists(sent.toLocalFile()));
    // The folder has to be empty altogether, so a link must not leave a folder of its own behind.
    EXPECT_TRUE(QDir(root.filePath(QStringLiteral("LinkedTakes"))).isEmpty());
    for (const QByteArray& original : originals) {
        struct stat status {};
        EXPECT_EQ(::stat(original.constData(), &status), 0) << "the original stays";
    }
    // QTemporaryDir cleans up through QString paths, which cannot spell these names, so the tree
    // is removed here explicitly.
    runtime::test::removeTree(drive.path());
}

} // namespace

namespace {

// Inspections of takes added together run one after another, in the order added, and a
// removed clip's inspection ends without keeping a poster.
TEST_F(UploadCenterTest, InspectionsRunOneAfterAnother)
{
    auto inspectGate = std::make_shared<runtime::ManualClock>();
    std::vector<QString> begun;
    int busy = 0;
    int most = 0;
    inspect = [&](QUrl movie) -> runtime::Task<UploadFiles::Inspection> {
        // The folder around the movie is named after its clip, so the second section from the end
        // is the clip's id.
        begun.push_back(movie.toLocalFile().section('/', -2, -2));
        // busy counts the inspections that have begun and not ended, and most keeps its peak, so
        // two that overlapped would leave a 2 behind.
        most = std::max(most, ++busy);
        co_await runtime::sleepFor(1s, inspectGate);
        --busy;
        co_return UploadFiles::Inspection{.durationSeconds = 3, .posterJPEG = QByteArray("jpeg")};
    };
    auto center = running();
    std::vector<QString> ids;
    for (const char* name : {"a.mov", "b.mov", "c.mov"})
        ids.push_back(center->enqueueFile(movie(name), name, std::nullopt));
    // Two steps for three clips: the first runs the inspection of a, the second that of b. The
    // third clip is cancelled during the second step, so nothing follows when the gate frees b.
    for (std::size_t step = 1; step <= 2; ++step) {
        ASSERT_TRUE(runtime::test::runUntil([&] { return begun.size() == step; }));
        runtime::test::drainEvents(6);
        EXPECT_EQ(begun.size(), step) << "the next inspection waits for this one";
        if (step == 2)
            center->cancel(ids[2]); // removed while it waits its turn
        inspectGate->advance(1s);
        runtime::test::drainEvents(6);
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(begun, (std::vector<QString>{ids[0], ids[1]})) << "a removed clip is not inspected";
    EXPECT_EQ(keptPosters.size(), 2u);
    EXPECT_EQ(center->record(ids[1])->durationSeconds, 3);
}

} // namespace

namespace {

// From six parts in flight on, each slice must fit in the free space less 1 GiB, read
// again every eighth budgeted part.
TEST_F(UploadCenterTest, SlicesBeyondSixInFlightMustFitTheDiskBudget)
{
    constexpr std::int64_t gib = 1'073'741'824;
    struct Case {
        const char* what;
        std::optional<std::int64_t> free;
        std::size_t handed;
        std::vector<std::size_t> readings;
    };
    // Slices are 4 bytes. The space is first read with 6 parts handed over and, eight parts later,
    // with 14; the next reading would fall at 22, past the 20 parts. With 1 GiB + 8 free, 8 bytes
    // lie above the reserve, which is two slices, so 8 parts go out in all. Unknown space counts
    // as no room.
    const std::vector<Case> cases = {
        {"room for all", 2 * gib, 20, {6, 14}},
        {"room for two more", gib + 8, 8, {6}},
        {"below the reserve", gib - 1, 6, {6}},
        {"unknown", std::nullopt, 6, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transfers->uploads.clear();
        freeReads.clear();
        freeBytes = c.free;
        UploadRecord r = saved(uuid(1), Phase::uploading, launch);
        r.isStarted = true;
        r.uploadToken = QStringLiteral("t");
        r.partSize = 4;
        r.size = 80; // 20 parts
        r.fileExtension = QStringLiteral("mov");
        // Marked as skipped so that the transfers counted below are all parts.
        r.audio = UploadRecord::AudioTrack::skipped;
        keepCopy(r.id, QByteArray(80, 's'));
        file().save({r});
        auto center = running();
        // No part is answered here, so the run ends with all it could hand over still in flight,
        // and that is the number checked.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !center->isRunning(r.id); }));
        EXPECT_EQ(transfers->uploads.size(), c.handed);
        EXPECT_EQ(freeReads, c.readings);
        center->wipe();
        runtime::test::drainEvents(6);
    }
}

} // namespace

namespace {

// A take read in place is retried only while it is the file that was added: the same
// size is not enough, its first and last MiB must still match.
TEST_F(UploadCenterTest, ARetryOfAFileReadInPlaceChecksItsFingerprint)
{
    struct Case {
        const char* what;
        QByteArray now;
        Phase phase;
    };
    // Three MiB leave a middle that belongs to neither the first nor the last, and the edit at
    // byte 10 falls in the first.
    const QByteArray added(3 * 1024 * 1024, 'a');
    QByteArray edited = added;
    edited[10] = 'b';
    const std::vector<Case> cases = {
        {"unchanged", added, Phase::uploading},
        {"same size, other bytes", edited, Phase::failed},
        {"grown", added + "more", Phase::failed},
    };
    QTemporaryDir drive;
    const QString path = drive.filePath("IMG_1.MOV");
    // Truncating rewrites the same file instead of putting another in its place, so the path goes
    // on naming the same file and just the content differs.
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bookmark and the fingerprint are made from these bytes. Only after the record is
        // saved does the content change to that of the row, as if the file were edited between two
        // launches.
        write(added);
        UploadRecord r = saved(uuid(1), Phase::failed, launch);
        r.isStarted = true;
        r.size = added.size();
        r.source = UploadSource::referenced(path, files::Bookmark::make(path));
        r.upload = PreparedUpload{"IMG_1.MOV", "video/quicktime"};
        // The file in place is itself what is uploaded, with no working copy between, so a changed
        // file would change the bytes sent.
        r.uploadIsSource = true;
        r.crc32 = 1;
        r.original = OriginalFacts{"IMG_1.MOV", added.size(), 2, launch,
                                   OriginalFingerprint::make(QUrl::fromLocalFile(path), added.size(), OriginalFileReader{})};
        file().save({r});
        write(c.now);
        auto center = makeCenter();
        center->start();
        runtime::test::drainEvents();
        center->retry(r.id);
        EXPECT_EQ(center->record(r.id)->phase, c.phase);
        if (c.phase == Phase::failed) {
            EXPECT_EQ(center->record(r.id)->message, UploadWords::fileChanged());
            // The finding is remembered with the failure, so no further retry is offered.
            EXPECT_FALSE(center->canRetry(r.id));
        } else {
            EXPECT_EQ(center->record(r.id)->crc32, std::nullopt) << "the checksum is made again";
        }
        center->wipe();
        runtime::test::drainEvents(6);
    }
}

} // namespace

namespace {

// Every lookup by id answers what a walk over the records finds first, however the queue
// moved before it: restored, added, answered, sent, finished, cancelled, restarted,
// cleared, relaunched and wiped.
TEST_F(UploadCenterTest, LookupsByIdAgreeWithAWalkOverTheRecordsThroughTheQueuesLife)
{
    UploadRecord ready = saved(uuid(1), Phase::preparing, launch);
    ready.fileExtension = QStringLiteral("mov");
    ready.size = 12;
    keepCopy(ready.id, QByteArray(12, 'r'));
    UploadRecord failed = saved(uuid(2), Phase::failed, launch);
    failed.message = QStringLiteral("failed");
    failed.failedAt = launch;
    failed.fileExtension = QStringLiteral("mov");
    keepCopy(failed.id, QByteArray(12, 'f'));
    // A journal holding one id twice: the first copy is the one found.
    UploadRecord twice = failed;
    // The two records share an id and differ only in the name, so the name tells which of them a
    // lookup found.
    twice.name = QStringLiteral("second copy.mov");
    // This one is an hour old, so the launch keeps it, while the one two days old is dropped. Of
    // the five records saved, four are restored.
    UploadRecord finished = saved(uuid(3), Phase::done, launch.addSecs(-3600));
    UploadRecord stale = saved(uuid(4), Phase::done, launch.addDays(-2));
    file().save({stale, failed, finished, twice, ready});

    // Declared outside the steps, since all of them share these. Until the takes are added a, b
    // and c are empty, and looking up an empty id must find nothing, just as the walk does.
    std::shared_ptr<UploadCenter> center;
    QString a, b, c;
    const auto uploaded = [&](const QString& id, std::int64_t part, int status) {
        transfers->subject.send(TransferEvent{TransferKey::part(id, part, 0),
                                              TransferEvent::Uploaded{status, QByteArray("e") + QByteArray::number(part), {}}});
        runtime::test::drainEvents(6);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        std::size_t records;
    };
    // The counts go from 4 restored to 7 with three takes added and to 6 after the cancel;
    // finishing, starting over and retrying change records without adding or removing one. A count
    // of 0 is not checked by the loop below.
    const std::vector<Step> steps = {
        {"restored from the journal", [&] { center = running(); }, 4},
        {"three takes added",
         [&] {
             a = center->enqueueFile(movie("a.mov"), "A", std::nullopt);
             b = center->enqueueFile(movie("b.mov"), "B", std::nullopt);
             c = center->enqueueFile(movie("c.mov"), "C", std::nullopt);
             runtime::test::drainEvents();
         },
         7},
        {"starts answered", [&] { openGateWhenAsked(); }, 7},
        {"a part's progress",
         [&] {
             // Which take sends first is left open, so its id is read from the first transfer
             // instead of being assumed.
             ASSERT_TRUE(runtime::test::runUntil([&] { return transfers->uploads.size() >= 3; }));
             transfers->subject.send(TransferEvent{TransferKey::part(transfers->uploads[0].key.id(), 1, 0),
                                                   TransferEvent::Progress{3, 5}});
             runtime::test::drainEvents(6);
         },
         7},
        {"an upload finished",
         [&] {
             // Its parts are answered once all three are handed over: the service answers
             // no part it was not given, and a part still being sliced would be.
             const QString first = transfers->uploads[0].key.id();
             ASSERT_TRUE(runtime::test::runUntil([&] {
                 return std::count_if(transfers->uploads.begin(), transfers->uploads.end(),
                                      [&](const auto& upload) { return upload.key.id() == first; })
                        >= 3;
             }));
             for (std::int64_t part = 1; part <= 3; ++part)
                 uploaded(first, part, 200);
             ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(first)->phase == Phase::done; }));
         },
         7},
        {"a take cancelled",
         [&] {
             center->cancel(b);
             runtime::test::drainEvents();
         },
         6},
        {"an upload the service lost starts over",
         [&] {
             openGate();
             ASSERT_TRUE(runtime::test::runUntil([&] { return center->record(c)->isStarted; }));
             uploaded(c, 1, 410);
             EXPECT_EQ(center->record(c)->restarts, 1);
         },
         6},
        {"a failure tried again",
         [&] {
             center->retry(failed.id);
             runtime::test::drainEvents();
         },
         6},
        {"finished uploads cleared", [&] { center->clearFinished(); }, 0},
        {"relaunched",
         [&] {
             center.reset();
             center = running();
         },
         0},
        {"wiped", [&] { center->wipe(); }, 0},
    };

    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // An ASSERT that fails inside a step leaves only its lambda; this makes it end the test
        // before the lookups look at a half-done queue.
        ASSERT_NO_FATAL_FAILURE(step.act());
        const std::vector<UploadRecord>& records = center->records();
        if (step.records > 0)
            EXPECT_EQ(records.size(), step.records);
        for (const QString& id : {uuid(1), uuid(2), uuid(3), uuid(4), a, b, c, uuid(99)}) {
            // The walk from the front sets the measure: for the id held twice it stops at the
            // first record, and the lookup by id must do the same.
            const auto walked = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.id == id; });
            const std::optional<UploadRecord> found = center->record(id);
            ASSERT_EQ(found.has_value(), walked != records.end()) << id.toStdString();
            if (found)
                EXPECT_EQ(*found, *walked) << id.toStdString();
        }
    }
    EXPECT_TRUE(center->records().empty());
}

} // namespace

namespace {

// A queue file that cannot be read at the start (here an I/O error: the path leads to
// this process's memory, whose first page is not mapped) is left for the next start:
// this one starts empty, saves nothing over it and sweeps none of the links its records
// name; once it reads again, its takes are back.
TEST_F(UploadCenterTest, AQueueFileThatCannotBeReadIsLeftForTheNextStart)
{
    const QString linksFolder = root.filePath(QStringLiteral("LinkedTakes"));
    // Placed by hand where the links of takes are kept. Only the saved record names it, so a
    // center that restored nothing and swept all the same would take it for an orphan.
    const QString link = linksFolder + QStringLiteral("/%1/take.mov").arg(uuid(7));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    {
        QFile take(link);
        ASSERT_TRUE(take.open(QIODevice::WriteOnly));
        take.write("0123456789ab");
    }
    // Not started and without a copy of its own: the take's bytes can be reached through the link
    // alone, so a sweep would lose them.
    UploadRecord kept = failedTake(uuid(1), false, false, 0);
    kept.source = UploadSource::referenced(link, {});
    file().save({kept});
    const QString path = file().url();
    const QString real = root.filePath(QStringLiteral("uploads-real.json"));
    ASSERT_TRUE(QFile::rename(path, real));
    ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(path).constData()), 0);

    linkedTakes = std::make_shared<LinkedTakes>(linksFolder);
    auto center = running();
    EXPECT_TRUE(center->records().empty());
    const QString added = center->enqueueFile(movie("new.mov"), "New", std::nullopt);
    runtime::test::drainEvents();
    EXPECT_TRUE(center->record(added).has_value()) << "the queue works for this session";
    EXPECT_TRUE(QFileInfo::exists(link)) << "a link the unread file names was swept";
    // The symlink still points where it did, which shows that no save put a regular file in its
    // place, although a take was added in this session.
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), QStringLiteral("/proc/self/mem")) << "the file was replaced";
    center.reset();
    runtime::test::drainEvents(6);

    // This removes the symlink and not what it leads to, and the real file then takes its old
    // place again.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(real, path));
    auto next = running();
    ASSERT_TRUE(next->record(uuid(1)).has_value());
    EXPECT_EQ(next->record(uuid(1))->source, kept.source);
}

} // namespace
