/*
 * Drives BackgroundTransfers against a loopback HTTP server and checks what arrives there, which
 * events come back and what remains in the journal. The main fixture subscribes to the event
 * stream and collects it in one list, while a gate shared with the server's handlers holds answers
 * back so that transfers stay in flight for as long as a check needs. Tests run the event loop
 * until an expected count or event appears, then compare. A second, smaller fixture uses a
 * hand-moved clock to check when the completion handlers of a background wake are called.
 */
#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <set>

using namespace DAVuvuvoziz;
using http::testing::CannedAnswer;
using http::testing::LoopbackServer;
using http::testing::RecordedRequest;
using namespace std::chrono_literals;

namespace DAVuvuvoziz {
// These printers sit in the namespace of the event types because GoogleTest finds PrintTo by
// argument-dependent lookup; in the unnamed namespace below they would not be picked up.
void PrintTo(const TransferEvent::Failed& failed, std::ostream* out)
{
    *out << "Failed{" << failed.message.toStdString() << ", " << failed.wasCancelled << "}";
}
void PrintTo(const TransferEvent::Progress& progress, std::ostream* out)
{
    *out << "Progress{" << progress.done << ", " << progress.total << "}";
}
} // namespace DAVuvuvoziz

namespace {

// Holds answers back until the test opens them, path by path.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // A path stays open once released, so later requests for it pass straight through.
    std::set<std::string> open;
    bool all = false;

    void wait(const std::string& path)
    {
        std::unique_lock lock(mutex);
        // The predicate is checked under the lock before sleeping, so a release that came before
        // the request is not missed.
        changed.wait(lock, [&] { return all || open.contains(path); });
    }
    void release(const std::string& path)
    {
        {
            // The lock is dropped at the end of this scope, before the notification, so woken
            // handlers do not run straight into a held mutex.
            std::lock_guard lock(mutex);
            open.insert(path);
        }
        // Handlers for different paths share one condition variable. Waking just one could pick a
        // handler whose path is still closed and leave the right one asleep.
        changed.notify_all();
    }
    void releaseAll()
    {
        {
            std::lock_guard lock(mutex);
            all = true;
        }
        changed.notify_all();
    }
};

// Writes each begin and end as a line of text, so a test can compare the whole history in one go.
// Tokens count up from 1, which is why the first activity closes as "end 1"; the options are
// printed in hexadecimal.
class RecordingActivities final : public ProcessActivities {
public:
    Token begin(std::uint64_t options, const QString& reason) override
    {
        calls.push_back(QStringLiteral("begin %1 %2").arg(options, 0, 16).arg(reason));
        return ++next;
    }
    void end(Token token) override { calls.push_back(QStringLiteral("end %1").arg(token)); }

    QStringList calls;
    Token next = 0;
};

// An exception_ptr cannot be inspected directly, so the error is thrown again and caught by type.
// The result becomes the message of a Failed event, which lets tests check the numeric code
// instead of wording.
QString describeCode(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const net::URLError& urlError) {
        return QStringLiteral("code %1").arg(urlError.code());
    } catch (...) {
        return QStringLiteral("other");
    }
}

class BackgroundTransfersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("part.bin");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The fixed size of 4096 bytes is what the request bodies and the final progress are
        // compared with later.
        out.write(QByteArray(4096, 'p'));
    }

    void TearDown() override
    {
        // Handlers may still be blocked in the gate, so it opens first, or the server could be
        // left waiting for them. The subscription ends before the transfers go, so no late event
        // reaches the list, and the queue is drained while the members that queued work may use
        // still exist.
        gate.releaseAll();
        subscription.cancel();
        transfers.reset();
        runtime::test::drainEvents();
    }

    QString downloads() const { return dir.filePath("Transfers"); }

    std::shared_ptr<BackgroundTransfers> make(BackgroundTransfers::Options options = {})
    {
        // The loopback server speaks plain HTTP, so this is set whatever options the caller
        // passes.
        options.allowsPlainHTTPToLoopback = true;
        auto made = BackgroundTransfers::make(TransferSessionKind::whileOpen(), downloads(), describeCode, activities,
                                              std::move(options));
        // Assigning here replaces any earlier subscription, but the list of events is kept. A test
        // that makes a second object has to clear the list itself.
        subscription = made->events().sink([this](const TransferEvent& event) { events.push_back(event); });
        return made;
    }

    // Answers PUT and GET on the path only once the gate opens it.
    void gated(const std::string& method, const std::string& path, CannedAnswer answer = {})
    {
        // The path and answer are captured by value because the handler runs long after this call
        // has returned. The gate is reached through the fixture, which has to outlive the handler.
        server.answerWith(method, path, [this, path, answer](const RecordedRequest&) {
            gate.wait(path);
            return answer;
        });
    }

    transfers::UploadRequest put(const std::string& path) const
    {
        QUrl url = server.origin();
        url.setPath(QString::fromStdString(path));
        return transfers::UploadRequest{url, "PUT", {{"Content-Type", "application/octet-stream"}}};
    }
    QUrl at(const std::string& path) const
    {
        QUrl url = server.origin();
        url.setPath(QString::fromStdString(path));
        return url;
    }

    // Paths come in the order the server lists its requests, so back() names the newest arrival.
    std::vector<std::string> arrivedPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& request : server.requests())
            paths.push_back(request.path);
        return paths;
    }

    template <class Payload>
    std::vector<TransferEvent> eventsOf() const
    {
        std::vector<TransferEvent> found;
        for (const auto& event : events)
            if (std::holds_alternative<Payload>(event.payload))
                found.push_back(event);
        return found;
    }

    // Searches from the newest event backwards, so a key with several progress reports gives its
    // final one. An empty result means no such event yet, which makes this usable as a condition
    // for runUntil.
    template <class Payload>
    std::optional<Payload> last(const TransferKey& key) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->key == key && std::holds_alternative<Payload>(it->payload))
                return std::get<Payload>(it->payload);
        return std::nullopt;
    }

    // Waits a little and says whether the count stayed where it was.
    bool staysAt(std::size_t count)
    {
        QElapsedTimer waited;
        waited.start();
        // The loop keeps processing events, so a transfer that should not start has the chance to.
        // It stops early when the count changes; a true result therefore costs the full 300 ms.
        while (waited.elapsed() < 300 && server.requestCount() == count)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return server.requestCount() == count;
    }

    // Members are destroyed in reverse order: the server goes before the gate its handlers use,
    // and the folder goes last.
    QTemporaryDir dir;
    QString file;
    Gate gate;
    LoopbackServer server{32};
    std::shared_ptr<RecordingActivities> activities = std::make_shared<RecordingActivities>();
    std::vector<TransferEvent> events;
    runtime::AnyCancellable subscription;
    std::shared_ptr<BackgroundTransfers> transfers;
};

// Follows three kinds of transfer through their limits: parts run six at a time, originals four at
// a time, and audio waits for neither. The gate keeps the running ones in place, so each request
// count can be worked out exactly.
TEST_F(BackgroundTransfersTest, LanesLetSixPartsAndFourOriginalsRunAndAudioBypasses)
{
    transfers = make();
    transfers->start();
    for (int n = 1; n <= 10; ++n)
        gated("PUT", "/p" + std::to_string(n), {200, "{}", "application/json", {{"ETag", "\"e" + std::to_string(n) + "\""}}});
    for (int n = 1; n <= 5; ++n)
        gated("GET", "/o" + std::to_string(n), {200, "original", "video/quicktime", {}});
    server.answer("PUT", "/audio", {200, "", "", {}});

    for (int n = 1; n <= 10; ++n)
        transfers->upload(QUrl::fromLocalFile(file), put("/p" + std::to_string(n)), TransferKey::part("c1", n));
    // Ten parts are queued and none is answered, so the count stops at six and four parts wait.
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 6; }));
    EXPECT_TRUE(staysAt(6));
    // The first six run side by side, so they may reach the server in any order.
    auto firstSix = arrivedPaths();
    std::sort(firstSix.begin(), firstSix.end());
    EXPECT_EQ(firstSix, (std::vector<std::string>{"/p1", "/p2", "/p3", "/p4", "/p5", "/p6"}));

    // Audio starts at once while six parts run.
    transfers->upload(QUrl::fromLocalFile(file), put("/audio"), TransferKey::audio("c1"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return last<TransferEvent::Uploaded>(TransferKey::audio("c1")).has_value(); }));

    // Originals have their own four places.
    for (int n = 1; n <= 5; ++n)
        transfers->download(at("/o" + std::to_string(n)), TransferKey::original("c" + QString::number(n)));
    // Six parts, one audio and four of the five originals make 11 requests.
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 11; }));
    EXPECT_TRUE(staysAt(11));

    // The waiting ones are active too.
    const auto keys = runtime::test::runTask([&] { return transfers->activeKeys(); });
    // Ten parts and five originals give 15 keys: four parts and one original are still waiting,
    // and the finished audio has dropped out.
    EXPECT_EQ(keys.size(), 15);
    EXPECT_TRUE(keys.contains(TransferKey::part("c1", 10)));
    EXPECT_TRUE(keys.contains(TransferKey::original("c5")));
    EXPECT_FALSE(keys.contains(TransferKey::audio("c1")));

    // One part finishes: the seventh starts, and only it.
    gate.release("/p3");
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 12; }));
    EXPECT_EQ(arrivedPaths().back(), "/p7");
    const auto third = last<TransferEvent::Uploaded>(TransferKey::part("c1", 3));
    // Stops here when the event is missing, since the lines below dereference it.
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 200);
    EXPECT_EQ(third->body, "{}");
    EXPECT_EQ(third->etag, "\"e3\"");
    EXPECT_TRUE(staysAt(12));

    // Each later place goes to the next waiting part, in the order they were made.
    const std::pair<const char*, const char*> releaseThenStart[] = {{"/p1", "/p8"}, {"/p2", "/p9"}, {"/p4", "/p10"}};
    for (const auto& [released, started] : releaseThenStart) {
        // One release at a time, waiting for the count to rise by exactly one, makes the newest
        // arrival unambiguous. Releasing several together would let the next parts reach the
        // server in any order.
        const auto before = server.requestCount();
        gate.release(released);
        ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == before + 1; }));
        EXPECT_EQ(arrivedPaths().back(), started);
    }
    gate.releaseAll();
    ASSERT_TRUE(runtime::test::runUntil([&] {
        // Ten parts plus the audio make 11 uploads, and the five originals make five downloads.
        return eventsOf<TransferEvent::Uploaded>().size() == 11 && eventsOf<TransferEvent::Downloaded>().size() == 5;
    }));
    // Every part sent the whole file and reported its progress.
    for (const auto& request : server.requests())
        if (request.path.starts_with("/p"))
            EXPECT_EQ(request.body.size(), 4096u);
    EXPECT_EQ(last<TransferEvent::Progress>(TransferKey::part("c1", 9)), (TransferEvent::Progress{4096, 4096}));
    // One activity for the whole busy time.
    EXPECT_EQ(activities->calls, (QStringList{"begin ffffff Uploading and downloading videos", "end 1"}));
    // A journal entry lasts only as long as its transfer, so with everything ended none may
    // remain; a leftover would be repeated by the next process.
    EXPECT_EQ(transfers->journalCount(), 0);
}

TEST_F(BackgroundTransfersTest, CancellingAClipFailsItsTransfersAndLeavesOthers)
{
    transfers = make();
    transfers->start();
    gated("PUT", "/a");
    gated("PUT", "/b");
    gated("GET", "/o");
    // The eight parts share one path that stays closed, so six are in flight and two are waiting
    // when the cancel comes.
    for (int n = 1; n <= 8; ++n)
        transfers->upload(QUrl::fromLocalFile(file), put("/a"), TransferKey::part("A", n));
    transfers->upload(QUrl::fromLocalFile(file), put("/a"), TransferKey::audio("A"));
    transfers->download(at("/o"), TransferKey::original("A"));
    transfers->upload(QUrl::fromLocalFile(file), put("/b"), TransferKey::audio("B"));
    // Six parts of A, its audio, its original and the audio of B make nine requests.
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 9; }));

    runtime::test::runTask([&] { return transfers->cancel("A"); });
    // Eight parts, one audio and one original make ten failures. The two parts that never got a
    // place are reported just like the running ones.
    ASSERT_TRUE(runtime::test::runUntil([&] { return eventsOf<TransferEvent::Failed>().size() == 10; }));
    for (const auto& event : eventsOf<TransferEvent::Failed>()) {
        EXPECT_EQ(event.key.id(), "A");
        EXPECT_EQ(std::get<TransferEvent::Failed>(event.payload), (TransferEvent::Failed{"code -999", true}));
    }
    // The waiting parts left their line without ever being sent.
    EXPECT_TRUE(staysAt(9));
    // B was in flight during the cancel and must still end normally once its answer is let
    // through.
    gate.release("/b");
    ASSERT_TRUE(runtime::test::runUntil([&] { return last<TransferEvent::Uploaded>(TransferKey::audio("B")).has_value(); }));
    EXPECT_TRUE(runtime::test::runTask([&] { return transfers->activeKeys(); }).isEmpty());
    // One begin and one end: cancelled transfers give up their hold on the activity too.
    EXPECT_EQ(activities->calls.size(), 2);
}

TEST_F(BackgroundTransfersTest, DownloadsAreKeptWhateverTheStatus)
{
    transfers = make();
    transfers->start();
    server.answer("GET", "/o", {200, "the original", "video/quicktime", {}});
    // "/missing" has no route: the server answers 404 with a body.
    transfers->download(at("/missing"), TransferKey::original("c1"));
    transfers->download(at("/o"), TransferKey::original("c2"));
    // The same key and address as the line before. The two are not merged: both run, and each must
    // end in a file of its own.
    transfers->download(at("/o"), TransferKey::original("c2"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return eventsOf<TransferEvent::Downloaded>().size() == 3; }));

    const auto missing = last<TransferEvent::Downloaded>(TransferKey::original("c1"));
    ASSERT_TRUE(missing);
    // An HTTP error status is still a Downloaded event with the answer's body in the file; judging
    // the status is left to whoever receives the event.
    EXPECT_EQ(missing->status, 404);
    QFile kept(missing->file.toLocalFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "not answered by the stand-in");
    EXPECT_EQ(QFileInfo(kept).dir().absolutePath(), QDir(downloads()).absolutePath());
    EXPECT_TRUE(kept.fileName().endsWith(".download"));

    // A set drops repeated names, so three entries prove that no download overwrote another, even
    // where the keys were equal.
    QSet<QString> names;
    for (const auto& event : eventsOf<TransferEvent::Downloaded>())
        names.insert(std::get<TransferEvent::Downloaded>(event.payload).file.toLocalFile());
    EXPECT_EQ(names.size(), 3);
    // Nothing half-written is left beside the kept files.
    EXPECT_EQ(QDir(downloads()).entryList({".partial-*"}, QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_TRUE(eventsOf<TransferEvent::Failed>().empty());
}

// Checks both sides of the limit: an answer of exactly 1000 bytes is kept whole and one of 1001
// bytes fails the transfer, although its status was 200.
TEST_F(BackgroundTransfersTest, UploadAnswersAreKeptOnlyUpToTheirCeiling)
{
    BackgroundTransfers::Options options;
    options.maximumAnswerBytes = 1000;
    transfers = make(options);
    transfers->start();
    server.answer("PUT", "/fits", {409, std::string(1000, 'a'), "text/plain", {}});
    server.answer("PUT", "/over", {200, std::string(1001, 'a'), "text/plain", {}});
    transfers->upload(QUrl::fromLocalFile(file), put("/fits"), TransferKey::overlayImage("o1"));
    transfers->upload(QUrl::fromLocalFile(file), put("/over"), TransferKey::overlayPreview("o1"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return events.size() >= 2 && transfers->journalCount() == 0; }));
    // The wait above also counts progress events, so it can end before both results are in. This
    // one names the two events that are dereferenced next.
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return last<TransferEvent::Uploaded>(TransferKey::overlayImage("o1")) &&
               last<TransferEvent::Failed>(TransferKey::overlayPreview("o1"));
    }));
    const auto fits = *last<TransferEvent::Uploaded>(TransferKey::overlayImage("o1"));
    // A 409 is reported as Uploaded with its status. The transfer failed only where the answer was
    // too large.
    EXPECT_EQ(fits.status, 409);
    EXPECT_EQ(fits.body.size(), 1000);
    // The server sent no ETag header, which must show as no value and not as an empty text.
    EXPECT_EQ(fits.etag, std::nullopt);
    EXPECT_EQ(*last<TransferEvent::Failed>(TransferKey::overlayPreview("o1")), (TransferEvent::Failed{"code -1103", false}));
}

// Uses the default options, so this exercises the built-in ceiling: 70u << 20 is 73,400,320 bytes,
// and an answer of that size must be refused.
TEST_F(BackgroundTransfersTest, ASeventyMebibyteAnswerFails)
{
    transfers = make();
    transfers->start();
    // Bytes that do not compress, so the answer is as large on the wire as in memory.
    std::string huge(70u << 20, '\0');
    // A xorshift generator needs a state other than zero, because zero would produce nothing but
    // zeros. The fixed start gives the same bytes on each run.
    std::uint64_t state = 88172645463325252ull;
    for (auto& byte : huge) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<char>(state);
    }
    server.answer("PUT", "/huge", {200, huge, "application/octet-stream", {}});
    transfers->upload(QUrl::fromLocalFile(file), put("/huge"), TransferKey::part("c", 1));
    // Filling, sending and receiving this much takes longer than the small answers elsewhere,
    // hence the longer limit.
    ASSERT_TRUE(runtime::test::runUntil([&] { return last<TransferEvent::Failed>(TransferKey::part("c", 1)).has_value(); }, 30s));
    EXPECT_EQ(*last<TransferEvent::Failed>(TransferKey::part("c", 1)), (TransferEvent::Failed{"code -1103", false}));
    EXPECT_TRUE(eventsOf<TransferEvent::Uploaded>().empty());
}

// Puts four different failures side by side: a port nobody listens on, a source file that does not
// exist, a folder given as the source, and a plain HTTP address outside loopback.
TEST_F(BackgroundTransfersTest, TransportFailuresAndMissingFiles)
{
    transfers = make();
    transfers->start();
    QUrl closed = server.origin();
    closed.setPort(LoopbackServer::closedPort());
    transfers->upload(QUrl::fromLocalFile(file), {closed, "PUT", {}}, TransferKey::part("c", 1));
    transfers->upload(QUrl::fromLocalFile(dir.filePath("gone.bin")), put("/x"), TransferKey::part("c", 2));
    transfers->upload(QUrl::fromLocalFile(dir.path()), put("/x"), TransferKey::part("c", 3));
    // Only https leaves the machine, whatever the test configuration allows for loopback.
    transfers->download(QUrl("http://example.com/o"), TransferKey::original("c"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return eventsOf<TransferEvent::Failed>().size() == 4; }));
    EXPECT_EQ(last<TransferEvent::Failed>(TransferKey::part("c", 1))->message, "code -1004");
    EXPECT_EQ(last<TransferEvent::Failed>(TransferKey::part("c", 2))->message, "code -1100");
    EXPECT_EQ(last<TransferEvent::Failed>(TransferKey::part("c", 3))->message, "code -3001");
    EXPECT_FALSE(last<TransferEvent::Failed>(TransferKey::original("c"))->wasCancelled);
    // The missing file and the folder are noticed before anything is sent, so the server never
    // hears of "/x".
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(transfers->journalCount(), 0);
}

// Before start the object must stay inert: calls return normally but leave no event, activity or
// folder behind. Cancelling is included because it must not report a failure for a transfer that
// was never taken on.
TEST_F(BackgroundTransfersTest, NothingHappensBeforeStart)
{
    transfers = make();
    transfers->upload(QUrl::fromLocalFile(file), put("/x"), TransferKey::part("c", 1));
    transfers->download(at("/x"), TransferKey::original("c"));
    runtime::test::runTask([&] { return transfers->cancel("c"); });
    EXPECT_TRUE(runtime::test::runTask([&] { return transfers->activeKeys(); }).isEmpty());
    // Gives anything wrongly queued the chance to arrive before the lists are checked for being
    // empty.
    runtime::test::drainEvents();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(activities->calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloads()));
}

// Tokens are counted against a single activity: the first begin opens it and only the last
// matching end closes it.
TEST_F(BackgroundTransfersTest, WorkTokensHoldTheActivity)
{
    transfers = make();
    transfers->start();
    const QUuid first = transfers->begin();
    const QUuid second = transfers->begin();
    // A token that was never handed out must be ignored. If it were counted, the next line would
    // already end the activity.
    transfers->end(QUuid::createUuid());
    transfers->end(first);
    EXPECT_EQ(activities->calls.size(), 1);
    transfers->end(second);
    EXPECT_EQ(activities->calls, (QStringList{"begin ffffff Uploading and downloading videos", "end 1"}));
}

// Imitates a process that dies with six uploads running and two waiting, then checks that a new
// object with the same folder takes up all eight again under their original keys.
TEST_F(BackgroundTransfersTest, AnEarlierProcessesTransfersAreMadeAgainAndListedAtOnce)
{
    for (int n = 1; n <= 8; ++n)
        gated("PUT", "/p" + std::to_string(n), {200, "ok" + std::to_string(n), "text/plain", {}});
    transfers = make();
    transfers->start();
    for (int n = 1; n <= 8; ++n)
        transfers->upload(QUrl::fromLocalFile(file), put("/p" + std::to_string(n)), TransferKey::part("c", n, 2));
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 6; }));
    // The process ends without any completion.
    subscription.cancel();
    // Destroying the object must not cancel or finish its transfers, or nothing would be left to
    // resume. The subscription is already gone, so nothing from this point reaches the list.
    transfers.reset();
    runtime::test::drainEvents();
    // Cleared so that the count of eight further down covers the second object alone.
    events.clear();
    const QString partial = QDir(downloads()).filePath(".partial-left-by-a-killed-process");
    // The temporary QFile closes at once, which leaves an empty partial file for the new object to
    // clean up at start.
    QFile(partial).open(QIODevice::WriteOnly);

    transfers = make();
    transfers->start();
    QSet<TransferKey> expected;
    for (int n = 1; n <= 8; ++n)
        expected.insert(TransferKey::part("c", n, 2));
    // Listed while every answer is still held back, so none has ended before.
    EXPECT_EQ(runtime::test::runTask([&] { return transfers->activeKeys(); }), expected);
    EXPECT_FALSE(QFileInfo::exists(partial));
    gate.releaseAll();
    // Eight results, not more: requests that the first object left open at the server do not
    // report here.
    ASSERT_TRUE(runtime::test::runUntil([&] { return eventsOf<TransferEvent::Uploaded>().size() == 8; }));
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(last<TransferEvent::Uploaded>(TransferKey::part("c", n, 2))->body, QByteArray("ok") + QByteArray::number(n));
    EXPECT_EQ(transfers->journalCount(), 0);
}

class BackgroundWakeTest : public ::testing::Test {
protected:
    // The clock and the folder are declared before the transfers because the initializer below
    // uses both, and members are initialized in declaration order.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    QTemporaryDir dir;
    std::shared_ptr<BackgroundTransfers> transfers = [this] {
        BackgroundTransfers::Options options;
        options.clock = clock;
        return BackgroundTransfers::make(TransferSessionKind::background("wake.id"), dir.filePath("T"), describeCode,
                                         std::make_shared<RecordingActivities>(), options);
    }();
};

// A wake's handler runs once two things hold: the session has said its events are delivered, and
// no work token is open. Each block below withholds one of them and checks that the handler waits.
TEST_F(BackgroundWakeTest, CompletesWhenEventsAreDeliveredAndWorkHasEnded)
{
    QStringList calls;
    // The identifier does not belong to this session, so there is nothing to wait for and the
    // handler is called straight away.
    transfers->handleEvents("other.id", [&] { calls << "other"; });
    EXPECT_EQ(calls, QStringList{"other"});

    // No open work: done as soon as the session has delivered its events.
    transfers->handleEvents("wake.id", [&] { calls << "first"; });
    // Still one entry: having no open work is not enough before the delivery is announced.
    EXPECT_EQ(calls.size(), 1);
    transfers->didFinishEventsForBackgroundSession();
    EXPECT_EQ(calls.last(), "first");

    // Open work delays it until the token ends.
    const QUuid token = transfers->begin();
    transfers->handleEvents("wake.id", [&] { calls << "second"; });
    transfers->didFinishEventsForBackgroundSession();
    EXPECT_EQ(calls.last(), "first");
    transfers->end(token);
    EXPECT_EQ(calls.last(), "second");

    // A second wake before the first finished: the first completes at once.
    transfers->handleEvents("wake.id", [&] { calls << "third"; });
    transfers->handleEvents("wake.id", [&] { calls << "fourth"; });
    // Only one handler is held at a time, so the newer wake pushes out the older one by completing
    // it. "fourth" is still pending here, since no delivery followed.
    EXPECT_EQ(calls.last(), "third");
}

TEST_F(BackgroundWakeTest, WorkThatNeverEndsIsDroppedTwentySecondsAfterDelivery)
{
    bool completed = false;
    // The token is discarded on purpose, so nothing can end this work.
    transfers->begin();
    transfers->handleEvents("wake.id", [&] { completed = true; });
    transfers->didFinishEventsForBackgroundSession();
    // Waits until the timeout is registered with the manual clock. Moving the clock earlier would
    // not count towards a timer that does not exist yet.
    ASSERT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() == 1; }));
    // 19 seconds and then 1 more reach the limit of 20 exactly. The drain in between lets a timer
    // that fired too soon show itself.
    clock->advance(19s);
    runtime::test::drainEvents();
    EXPECT_FALSE(completed);
    clock->advance(1s);
    EXPECT_TRUE(runtime::test::runUntil([&] { return completed; }));
}

} // namespace
