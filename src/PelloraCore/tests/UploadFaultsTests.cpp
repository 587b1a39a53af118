// The real upload center, transfer service and live endpoints against a service that
// misbehaves: parts refused while others are still being sent (401 and 403 until the
// renewed links run out, 500 until the retries do) end the upload as the queue's stop
// rules say and leave the process standing; parts that meet a 401, a 403, a redirect, a
// 503 or a connection cut off, and then a service well again, end with the take uploaded
// once; a part always answered with a redirect to another address sends nothing there,
// and the take goes again at the next start; a start or a completion answered with a
// redirect is waited out; a take that could not upload goes again when the service
// answers well; a link renewed after a part's 401 sends only the parts not yet stored; a
// start answer with a part size the queue cannot use backs off like any unreadable
// answer and then fails the record.

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/stores/UploadCenterWords.h"
#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraCore/tests/UploadRigParts.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/http/testing/TricklingServer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/testing/FootageStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace DAVuvuvoziz;
using namespace std::chrono_literals;
using http::testing::TricklingServer;
using RUZadedaDUR::APIFailure;

QString describeStop(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIFailure& failure) {
        if (failure.kind() == APIFailure::Kind::server)
            return QStringLiteral("refused %1").arg(failure.status());
        return failure.kind() == APIFailure::Kind::invalidResponse ? QStringLiteral("unreadable answer")
                                                                    : QStringLiteral("other failure");
    } catch (...) {
        return QStringLiteral("not a service failure");
    }
}

// One take in the real queue, its parts sent to `partOrigin`; every wait of the queue's
// back-off is noted and over at once.
class UploadRig {
public:
    UploadRig(const QUrl& service, const QUrl& partOrigin, std::int64_t takeBytes)
        : service_(service)
        , partOrigin_(partOrigin)
    {
        take = makeTake(QStringLiteral("take.mp4"), takeBytes);
        open();
        clipId = center->enqueueFile(QUrl::fromLocalFile(take), QStringLiteral("Take"), std::nullopt);
    }

    // A file of random bytes in the rig's folder.
    QString makeTake(const QString& name, std::int64_t bytes, quint32 seed = 7)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        QByteArray data(bytes, Qt::Uninitialized);
        QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        out.write(data);
        out.close();
        return path;
    }

    // The application quits and starts again over the same files.
    void restart()
    {
        close();
        open();
    }

    ~UploadRig() { close(); }

    std::optional<UploadRecord> record() const { return center->record(clipId); }
    bool ended() const { return record() && !record()->isOpen(); }

    // Once the record has ended, every transfer of the take has ended too and whatever the
    // network still had queued for them has run.
    void settle()
    {
        QSet<TransferKey> keys;
        for (int turn = 0; turn < 600; ++turn) {
            keys = activeKeys();
            if (keys.isEmpty())
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_TRUE(keys.isEmpty()) << "transfers still on their way after the record ended:" << describe(keys);
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // What a wait that gave up saw: the record, the transfers on their way, the queue's
    // back-off and what the service was sent.
    std::string whatItSaw(const std::vector<http::testing::RecordedRequest>& requests) const
    {
        std::string seen = "\n  the record: ";
        if (const auto found = record()) {
            seen += toRaw(found->phase).toStdString() + ", restarts " + std::to_string(found->restarts) + ", parts stored";
            for (const auto& [number, etag] : found->etags)
                seen += ' ' + std::to_string(number);
            seen += " (" + std::to_string(found->sentBytes) + " bytes sent), message \"" +
                    found->message.value_or(QString()).toStdString() + "\", upload " +
                    found->uploadId.value_or(QStringLiteral("none")).toStdString();
        } else {
            seen += "none";
        }
        seen += "\n  transfers on their way:" + describe(activeKeys());
        seen += "\n  the queue's back-off waits:";
        for (const auto wait : waits)
            seen += ' ' + std::to_string(wait.count()) + " ms";
        seen += "\n  the service was sent (in order):";
        for (const auto& request : requests) {
            seen += "\n    " + request.method + ' ' + request.path;
            if (const auto part = request.header("X-Part-Number"))
                seen += " part " + *part;
        }
        return seen + '\n';
    }

    QTemporaryDir dir;
    QString take;
    std::shared_ptr<BackgroundTransfers> transfers;
    std::shared_ptr<UploadCenter> center;
    runtime::AnyCancellable subscription;
    QString clipId;
    std::vector<std::chrono::milliseconds> waits;
    std::vector<QString> messages;
    bool wasWaiting = false;

private:
    QSet<TransferKey> activeKeys() const
    {
        return runtime::test::runTask([transfers = transfers]() { return transfers->activeKeys(); });
    }

    static std::string describe(const QSet<TransferKey>& keys)
    {
        if (keys.isEmpty())
            return " none";
        std::string text;
        for (const TransferKey& key : keys)
            text += ' ' + key.text().toStdString();
        return text;
    }

    void open()
    {
        BackgroundTransfers::Options options;
        options.allowsPlainHTTPToLoopback = true;
        transfers = BackgroundTransfers::make(TransferSessionKind::whileOpen(), dir.filePath("Transfers"), describeStop, options);
        transfers->start();
        center = UploadCenter::make({
            .endpoints = PelloraCore::testing::liveUploadEndpoints(service_, partOrigin_),
            .transfers = transfers,
            .keepPoster = [](QByteArray, QString) {},
            .describe = describeStop,
            .registry = nullptr,
            .store = UploadRecords::File(dir.filePath("uploads.json")),
            .directory = QUrl::fromLocalFile(dir.filePath("Uploads")),
            .audioTrack = [](QUrl, QUrl) -> runtime::Task<bool> { co_return false; },
            .prepare = [](UploadPreparation) -> runtime::Task<std::optional<PreparedUpload>> { co_return std::nullopt; },
            .now = [] { return QDateTime::currentDateTimeUtc(); },
            .wait = [this](std::chrono::milliseconds delay) -> runtime::Task<void> {
                waits.push_back(delay);
                co_return;
            },
            .freeSpace = []() -> runtime::Task<std::optional<std::int64_t>> { co_return std::int64_t(1) << 40; },
            .checksum = [](QUrl file) { return UploadFiles::crc32(file); },
            .backgroundTime = std::make_shared<DAVuvuvoziz::test::FakeBackgroundTime>(),
            .isInFront = [] { return true; },
            .inspect = [](QUrl) -> runtime::Task<UploadFiles::Inspection> { co_return UploadFiles::Inspection{}; },
        });
        // The record's message each time it starts to wait.
        subscription = center->statePublisher().sink([this](const UploadQueueState&) {
            const auto record = clipId.isEmpty() ? std::nullopt : center->record(clipId);
            const bool waiting = record && record->phase == UploadRecord::Phase::waiting;
            if (waiting && !wasWaiting)
                messages.push_back(record->message.value_or(QString()));
            wasWaiting = waiting;
        });
        center->start();
        center->resume();
    }

    void close()
    {
        subscription.cancel();
        center.reset();
        transfers.reset();
        runtime::test::drainEvents();
    }

    QUrl service_;
    QUrl partOrigin_;
};

class UploadFaults : public ::testing::Test {
protected:
    PelloraAPIContract::Testing::ServiceStandIn service;
};

// The service takes the parts' heads and reads their bodies slowly and refuses parts
// without reading the rest of them while others are on their way, so those are mid-body
// when the queue renews the link or gives the upload up and cancels them.
TEST_F(UploadFaults, PartsRefusedWhileOthersAreInFlightEndTheUploadAndNotTheProcess)
{
    PelloraAPIContract::Testing::FootageStandIn footage{service, {.partSize = 4 * 1024 * 1024}};
    struct Case {
        int status;
        QByteArray code;
        int startsBeforeFailing; // refusals counted before the record fails
        QString message;
    };
    const Case cases[] = {
        {401, "unauthorized", 3, UploadCenterWords::didNotUpload()},
        {403, "forbidden", 3, UploadCenterWords::didNotUpload()},
        {500, "internal_error", 6, QStringLiteral("refused 500")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        TricklingServer parts(8 * 1024);
        int refused = 0;
        const auto refuse = [&](int index) {
            parts.answer(index, TricklingServer::refusal(c.status, c.code));
            ++refused;
        };
        // A failing service (500) fails the oldest part whenever six are on their way. A
        // refused link (401, 403) is refused once two of its parts are on their way, and
        // then for every part that carries it, as the service refuses a token.
        std::set<QByteArray> refusedLinks;
        const auto link = [&](int index) {
            const QByteArray& head = parts.head(index);
            const qsizetype at = head.indexOf("X-Upload-Token: ");
            return at < 0 ? QByteArray() : head.mid(at + 16, head.indexOf("\r\n", at) - at - 16);
        };
        parts.onHead = [&](int index) {
            int open = 0;
            int oldest = -1;
            for (int other = parts.heads() - 1; other >= 0; --other)
                if (!parts.answered(other) && (c.status == 500 || link(other) == link(index))) {
                    ++open;
                    oldest = other;
                }
            if (c.status == 500) {
                if (open >= 6)
                    refuse(oldest);
                return;
            }
            if (open >= 2)
                refusedLinks.insert(link(index));
            for (int other = 0; other < parts.heads(); ++other)
                if (!parts.answered(other) && refusedLinks.count(link(other)))
                    refuse(other);
        };
        UploadRig rig(service.origin(), parts.url("/"), 40 * 1024 * 1024);
        ASSERT_TRUE(runtime::test::runUntil([&] { return rig.ended(); }, 120s)) << rig.whatItSaw(service.requests());
        rig.settle();

        const UploadRecord record = *rig.record();
        EXPECT_EQ(record.phase, UploadRecord::Phase::failed);
        EXPECT_EQ(record.message, c.message);
        EXPECT_GE(refused, c.startsBeforeFailing);
        if (c.status == 500) {
            // Five retries with the queue's back-off, then the sixth counted failure.
            EXPECT_EQ(rig.waits, (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s}));
            EXPECT_EQ(std::count(rig.messages.begin(), rig.messages.end(), UploadCenterWords::serverNotAnswering()), 5);
        } else {
            EXPECT_EQ(record.restarts, 2) << "the link is renewed twice before the take is given up";
            EXPECT_EQ(refusedLinks.size(), 3u) << [&] {
                std::string links;
                for (const QByteArray& refusedLink : refusedLinks)
                    links += " " + refusedLink.toStdString();
                return "the links refused:" + links;
            }();
        }
        EXPECT_TRUE(QDir(rig.dir.filePath("Uploads/" + rig.clipId)).entryList({"part-*"}, QDir::Files).isEmpty())
            << "a slice was left";
    }
}

// The part endpoint answers every part with a redirect to another address: the token
// and the footage never go there, the part is sent again after each back-off until the
// retries run out, and the take, which the service never refused, goes again at the
// next start: with the service well again it uploads once, on the link it had.
TEST_F(UploadFaults, APartAlwaysRedirectedGoesAgainAtTheNextStartAndUploadsOnce)
{
    PelloraAPIContract::Testing::FootageStandIn footage{service, {.partSize = 256 * 1024}};
    http::testing::LoopbackServer elsewhere;
    for (const int status : {307, 308}) {
        SCOPED_TRACE(status);
        const std::string target = elsewhere.origin().toString().toStdString() + "/v1/footage/part";
        service.failNext("uploadClipPart",
                         http::testing::CannedAnswer{.status = status, .body = "", .contentType = "", .headers = {{"Location", target}}},
                         1000);
        const std::size_t startsBefore = service.requests("startClip").size();
        const std::size_t completionsBefore = service.requests("completeClip").size();
        UploadRig rig(service.origin(), {}, 1024 * 1024);
        ASSERT_TRUE(runtime::test::runUntil([&] { return rig.ended(); }, 60s)) << rig.whatItSaw(service.requests());
        rig.settle();
        EXPECT_EQ(elsewhere.requestCount(), 0u) << "parts followed the redirect";
        EXPECT_EQ(rig.record()->phase, UploadRecord::Phase::failed);
        EXPECT_EQ(rig.record()->message, QStringLiteral("refused %1").arg(status));
        EXPECT_TRUE(rig.record()->goesAgain.value_or(false));
        EXPECT_TRUE(rig.center->state().jobs.front().goesAgain);
        EXPECT_EQ(rig.waits, (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s}));

        service.stopFailing("uploadClipPart");
        rig.restart();
        ASSERT_TRUE(runtime::test::runUntil([&] { return rig.ended(); }, 60s)) << rig.whatItSaw(service.requests());
        rig.settle();
        ASSERT_EQ(rig.record()->phase, UploadRecord::Phase::done) << rig.record()->message.value_or(QString()).toStdString();
        EXPECT_FALSE(rig.record()->goesAgain);
        QFile take(rig.take);
        ASSERT_TRUE(take.open(QIODevice::ReadOnly));
        EXPECT_TRUE(footage.file(rig.clipId.toStdString()) == take.readAll().toStdString()) << "the take arrived whole";
        EXPECT_EQ(service.requests("startClip").size() - startsBefore, 1u) << "the link it had was used";
        EXPECT_EQ(service.requests("completeClip").size() - completionsBefore, 1u);
        EXPECT_EQ(elsewhere.requestCount(), 0u);
    }
}

// A call of the queue answered with a redirect (never followed, the bearer token and the
// body stay here) is waited out like a failing service: the take uploads once.
TEST_F(UploadFaults, ACallAnsweredWithARedirectIsWaitedOutAndTheTakeUploadsOnce)
{
    http::testing::LoopbackServer elsewhere;
    for (const char* operation : {"startClip", "completeClip"}) {
        for (const int status : {302, 307, 308}) {
            SCOPED_TRACE(operation);
            SCOPED_TRACE(status);
            PelloraAPIContract::Testing::FootageStandIn footage{service, {.partSize = 256 * 1024}};
            const std::size_t startsBefore = service.requests("startClip").size();
            const std::size_t completionsBefore = service.requests("completeClip").size();
            const std::string target = elsewhere.origin().toString().toStdString() + "/v1/footage/start";
            service.failNext(operation, http::testing::CannedAnswer{.status = status, .body = "", .contentType = "",
                                                                    .headers = {{"Location", target}}});
            UploadRig rig(service.origin(), {}, 1024 * 1024);
            ASSERT_TRUE(runtime::test::runUntil([&] { return rig.ended(); }, 60s)) << rig.whatItSaw(service.requests());
            rig.settle();
            ASSERT_EQ(rig.record()->phase, UploadRecord::Phase::done) << rig.record()->message.value_or(QString()).toStdString();
            QFile take(rig.take);
            ASSERT_TRUE(take.open(QIODevice::ReadOnly));
            EXPECT_TRUE(footage.file(rig.clipId.toStdString()) == take.readAll().toStdString());
            const bool starts = std::string_view(operation) == "startClip";
            EXPECT_EQ(service.requests("startClip").size() - startsBefore, starts ? 2u : 1u);
            EXPECT_EQ(service.requests("completeClip").size() - completionsBefore, starts ? 1u : 2u);
            EXPECT_EQ(rig.waits, std::vector<std::chrono::milliseconds>{2s});
            EXPECT_EQ(rig.messages, std::vector<QString>{UploadCenterWords::serverNotAnswering()});
        }
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u) << "a call followed the redirect";
}

// A take whose start is redirected through every back-off fails, and goes again as soon
// as the service answers another take's call well; both upload once.
TEST_F(UploadFaults, ATakeThatCouldNotUploadGoesAgainWhenTheServiceAnswersWell)
{
    PelloraAPIContract::Testing::FootageStandIn footage{service, {.partSize = 256 * 1024}};
    service.failNext("startClip", http::testing::CannedAnswer{.status = 307, .body = "", .contentType = "",
                                                              .headers = {{"Location", "https://elsewhere.invalid/"}}},
                     6);
    UploadRig rig(service.origin(), {}, 512 * 1024);
    ASSERT_TRUE(runtime::test::runUntil([&] { return rig.ended(); }, 60s)) << rig.whatItSaw(service.requests());
    ASSERT_EQ(rig.record()->phase, UploadRecord::Phase::failed);
    EXPECT_TRUE(rig.record()->goesAgain.value_or(false));
    EXPECT_TRUE(service.requests("uploadClipPart").empty());

    const QString second = rig.center->enqueueFile(QUrl::fromLocalFile(rig.makeTake(QStringLiteral("second.mp4"), 300 * 1024, 9)),
                                                   QStringLiteral("Second"), std::nullopt);
    const auto done = [&](const QString& id) {
        const auto record = rig.center->record(id);
        return record && record->phase == UploadRecord::Phase::done;
    };
    ASSERT_TRUE(runtime::test::runUntil([&] { return done(rig.clipId) && done(second); }, 60s))
        << rig.whatItSaw(service.requests());
    rig.settle();
    QFile take(rig.take);
    ASSERT_TRUE(take.open(QIODevice::ReadOnly));
    EXPECT_TRUE(footage.file(rig.clipId.toStdString()) == take.readAll().toStdString());
    EXPECT_EQ(service.requests("startClip").size(), 8u) << "six refused, then one for each take";
    EXPECT_EQ(service.requests("completeClip").size(), 2u);
}

// The first parts of a take meet a fault, and then the service is well again: whatever
// the fault, the take ends uploaded, once and whole. A refused link is renewed (a new
// start); a redirect, a failing service and a connection cut off are waited out and the
// part sent again; the redirect's target is never sent anything.
TEST_F(UploadFaults, PartsThatMeetAFaultGoAgainAndTheTakeUploadsOnce)
{
    using http::testing::CannedAnswer;
    http::testing::LoopbackServer elsewhere;
    const std::string there = elsewhere.origin().toString().toStdString() + "/v1/footage/part";
    const auto refusal = [](int status, const char* code) {
        return CannedAnswer{.status = status, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope(code)};
    };
    const struct {
        const char* name;
        CannedAnswer answer;
        int times;
        bool renews;
    } cases[] = {
        {"401", refusal(401, "unauthorized"), 2, true},
        {"403", refusal(403, "forbidden"), 2, true},
        {"307 to another host", CannedAnswer{.status = 307, .body = "", .contentType = "", .headers = {{"Location", there}}}, 3,
         false},
        {"503", refusal(503, "storage_unavailable"), 3, false},
        {"a reset", CannedAnswer{.status = 200, .body = "{}", .cutOff = true}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PelloraAPIContract::Testing::FootageStandIn footage{service, {.partSize = 256 * 1024}};
        const std::size_t startsBefore = service.requests("startClip").size();
        const std::size_t completionsBefore = service.requests("completeClip").size();
        service.failNext("uploadClipPart", c.answer, c.times);
        UploadRig rig(service.origin(), {}, 1024 * 1024);
        ASSERT_TRUE(runtime::test::runUntil([&] { return rig.ended(); }, 60s)) << rig.whatItSaw(service.requests());
        rig.settle();

        service.stopFailing("uploadClipPart");
        EXPECT_EQ(rig.record()->phase, UploadRecord::Phase::done) << rig.record()->message.value_or(QString()).toStdString();
        if (rig.record()->phase != UploadRecord::Phase::done)
            continue;
        QFile take(rig.take);
        ASSERT_TRUE(take.open(QIODevice::ReadOnly));
        EXPECT_TRUE(footage.file(rig.clipId.toStdString()) == take.readAll().toStdString()) << "the take arrived whole";
        EXPECT_EQ(service.requests("completeClip").size() - completionsBefore, 1u);
        const std::size_t starts = service.requests("startClip").size() - startsBefore;
        if (c.renews)
            EXPECT_GT(starts, 1u) << "the link was not renewed";
        else
            EXPECT_EQ(starts, 1u);
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u) << "a part followed the redirect";
}

// Of a take's eleven parts one is refused for its link (401): the eighth once every other
// one is stored, or the fourth while two of the parts around it are on their way, which the
// service stores only after the queue has seen the refusal. The renewed link names the
// same upload, so only the refused part goes again, and the service is sent twelve parts
// in all.
TEST_F(UploadFaults, ARenewedLinkOfTheSameUploadSendsOnlyThePartNotStored)
{
    constexpr std::int64_t partSize = 256 * 1024;
    struct Case {
        const char* what;
        std::int64_t refusedPart;
        bool othersWait; // the other parts wait for the refusal to be seen, else the refusal for them
    };
    const Case cases[] = {
        {"refused last", 8, false},
        {"refused mid-way", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PelloraAPIContract::Testing::ServiceStandIn standIn;
        // Shared with the server's threads, which may still answer as the test ends.
        struct Gate {
            std::mutex mutex;
            std::condition_variable released;
            bool release = false;
            int refused = 0;
            int held = 0;
        };
        const auto gate = std::make_shared<Gate>();
        PelloraAPIContract::Testing::FootageStandIn footage{
            standIn,
            {.partSize = partSize,
             .answerPart = [gate, c](const std::string&, std::int64_t n) -> std::optional<http::testing::CannedAnswer> {
                 std::unique_lock lock(gate->mutex);
                 const bool refuses = n == c.refusedPart && gate->refused == 0;
                 // Held until the test lets go; never for ever, should it not. Of the others
                 // no more than two: each part held keeps one of the client's connections and
                 // one of the service's threads, and with enough of them held the refused
                 // part, or a call it follows, waits behind them.
                 const bool holds = refuses != c.othersWait && gate->refused == 0 && (refuses || gate->held < 2);
                 if (holds) {
                     if (!refuses)
                         ++gate->held;
                     gate->released.wait_for(lock, 60s, [&] { return gate->release; });
                 }
                 if (!refuses)
                     return std::nullopt;
                 ++gate->refused;
                 return http::testing::CannedAnswer{
                     .status = 401, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("unauthorized")};
             }}};
        const auto letGo = [gate] {
            std::lock_guard lock(gate->mutex);
            gate->release = true;
            gate->released.notify_all();
        };
        UploadRig rig(standIn.origin(), {}, 10 * partSize + partSize / 2);
        ASSERT_TRUE(runtime::test::runUntil(
            [&] {
                if (rig.record() && (c.othersWait ? rig.record()->restarts == 1 : rig.record()->etags.size() == 10))
                    letGo();
                return rig.ended();
            },
            60s))
            << [&] {
                   std::lock_guard lock(gate->mutex);
                   return "the service refused " + std::to_string(gate->refused) + " part(s), held " +
                          std::to_string(gate->held) + (gate->release ? ", let go" : ", never let go");
               }()
            << rig.whatItSaw(standIn.requests());
        letGo();
        rig.settle();

        ASSERT_EQ(rig.record()->phase, UploadRecord::Phase::done) << rig.record()->message.value_or(QString()).toStdString();
        EXPECT_EQ(rig.record()->restarts, 1);
        QFile take(rig.take);
        ASSERT_TRUE(take.open(QIODevice::ReadOnly));
        EXPECT_TRUE(footage.file(rig.clipId.toStdString()) == take.readAll().toStdString()) << "the take arrived whole";
        const auto starts = standIn.requests("startClip");
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_NE(starts[1].body.find("\"restartUploadId\""), std::string::npos);
        const auto parts = standIn.requests("uploadClipPart");
        EXPECT_EQ(parts.size(), 12u);
        std::vector<std::string> numbers;
        for (const auto& part : parts)
            numbers.push_back(part.header("X-Part-Number").value_or(""));
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), std::to_string(c.refusedPart)), 2);
        EXPECT_EQ(standIn.requests("completeClip").size(), 1u);
    }
}

// A start answer whose part size cannot make a plan: the start is asked again after
// 2, 4, 8, 16 and 30 s, as for any answer the queue cannot read, and the sixth failure
// fails the record; no part is sent.
TEST_F(UploadFaults, AStartAnswerWithAnUnusablePartSizeBacksOffAndFails)
{
    for (const char* partSize : {"1", "-5", "0", "\"big\""}) {
        SCOPED_TRACE(partSize);
        namespace Schemas = PelloraAPIContract::Components::Schemas;
        Schemas::UploadingClipStart uploading;
        uploading.clip.id = QStringLiteral("c");
        uploading.clip.name = QStringLiteral("Take");
        uploading.uploadId = QStringLiteral("u1");
        uploading.uploadToken = QStringLiteral("tok");
        uploading.partSize = 424242;
        std::string body = SchemaCoding::encodeBody(Schemas::ClipStart{{}, uploading}).toStdString();
        body.replace(body.find("424242"), 6, partSize);
        service.answer("startClip", http::testing::CannedAnswer{.status = 200, .body = body});
        const std::size_t startsBefore = service.requests("startClip").size();
        UploadRig rig(service.origin(), {}, 64 * 1024);
        runtime::test::runUntil([&] { return rig.ended() || service.requests("startClip").size() - startsBefore > 12; }, 60s);
        EXPECT_EQ(service.requests("startClip").size() - startsBefore, 6u) << rig.whatItSaw(service.requests());
        ASSERT_TRUE(rig.record());
        EXPECT_EQ(rig.record()->phase, UploadRecord::Phase::failed);
        EXPECT_EQ(rig.record()->message, QStringLiteral("unreadable answer"));
        EXPECT_EQ(rig.waits, (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s}));
        EXPECT_FALSE(rig.record()->uploadToken);
        EXPECT_TRUE(service.requests("uploadClipPart").empty());
    }
}

} // namespace
