// Big answers of each kind, read by the live clients over loopback HTTP from the stand-in,
// with the longest stretch the main thread went without turning its event loop meanwhile
// ("longest_main_thread_ms"; the aim is under 50 ms for every kind): the reading of the
// answer, its parsing and decoding, the checks of its lists and texts and the reading as
// the clients' values.
//
// - A script set whose first line is ten megabytes, refused; the set with every line at
//   its 240-character limit, read, and the text check of that set alone.
// - A script set of 20,000 lines of a script (14.5 MB), refused, and the largest set the
//   bounds let through, read.
// - The earnings summary with 5,000 latest entries (1 MB), read with the first 50 kept;
//   with its 50, read.
// - A page of 200,000 earnings history rows, refused; a page of its 500, read.
// - An account answer of 30 MB and of 63 MB, refused.
// - A sync page carrying a 50 MB text in a known column, refused; a page of 2,000 rows,
//   turned into the engine's record; a page carrying a 50 MB member no schema reads, read.
// - A sync answer of 500 MB that comes in chunks without a length, and a 1 MB gzip body
//   that inflates to a gigabyte: refused at the sync's ceiling.
// - The first sync of 100,000 clips in 20 pages of 5,000 rows, through the transport, the
//   engine and a real library file.
#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraCore/answers/AnswerTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/LiveScriptsAPI.h"
#include "YDSync/SyncEngine.h"
#include "YDSync/SyncTransportError.h"
#include "YDSync/testing/SyncTesting.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/PelloraSyncTransport.h"
#include "app-sync/testing/LibraryTesting.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "main_thread_watch.h"
#include "platform/runtime/Task.h"
#include "service-contract/testing/EditsAndSyncStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimeZone>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using Clock = std::chrono::steady_clock;

// A ready set of one script of `lines` lines, each `say` long, as the service writes it.
std::string answerTextsSet(int lines, const std::string& firstSay, const std::string& say)
{
    const std::string version = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";
    std::string parts;
    for (int line = 0; line < lines; ++line) {
        if (line > 0)
            parts += ",";
        parts += R"({"id":"p)" + std::to_string(line) + R"(","beat":{"key":"hook","label":"Hook","frameworkKey":"pas",)"
                 R"("versionId":")" + version + R"("},"say":")" + (line == 0 ? firstSay : say)
                 + R"(","seconds":2,"start":0,"origin":"written","flags":[],"metadata":{}})";
    }
    return R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","state":"ready","seconds":30,"count":1,"picked":[],)"
           R"("chosenBy":"server","scripts":[{"id":"3d6f0a52-9b1e-4c7d-a2f3-5e6b7c8d9e0f",)"
           R"("setId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","origin":"written","sourceIds":[],)"
           R"("framework":{"key":"pas","versionId":")" + version + R"(","number":1,"name":"Problem, agitate, solve"},)"
           R"("best":true,"state":"ready","parts":[)" + parts
           + R"(],"checks":[],"revision":1,"metadata":{},"createdAt":"2026-01-31T12:00:00Z"}],"metadata":{},)"
             R"("createdAt":"2026-01-31T12:00:00Z"})";
}

// Runs `call` (a task that says whether the answer was refused) against the stand-in's
// canned answer to `operation`, as often as the benchmark asks, with the longest
// main-thread stretch of all runs.
template <typename Call>
void watchCall(benchmark::State& state, const char* operation, const http::testing::CannedAnswer& answer, bool refused,
               Call call)
{
    PelloraAPIContract::Testing::ServiceStandIn service;
    service.answer(operation, answer);
    const auto api = AppSync::testing::loopbackAPI(service.origin());
    bench::MainThreadWatch watch;
    Clock::duration longest{};
    for (auto _ : state) {
        auto task = runtime::spawnOnMain([api, call]() -> runtime::Task<bool> { co_return co_await call(api); });
        watch.run(task);
        if (task.get() != refused)
            state.SkipWithError(refused ? "the answer was read" : "the answer was refused");
        longest = std::max(longest, watch.longest);
    }
    state.counters["longest_main_thread_ms"] = std::chrono::duration<double, std::milli>(longest).count();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(answer.body.size()));
}

template <typename Call>
void watchCall(benchmark::State& state, const char* operation, const std::string& body, bool refused, Call call)
{
    watchCall(state, operation, http::testing::CannedAnswer{.body = body}, refused, call);
}

// Whether awaiting `task` ended in an APIFailure.
template <typename T>
runtime::Task<bool> refusal(runtime::Task<T> task)
{
    try {
        (void)co_await std::move(task);
        co_return false;
    } catch (const RUZadedaDUR::APIFailure&) {
        co_return true;
    }
}

void readSet(benchmark::State& state, const std::string& body, bool refused)
{
    watchCall(state, "getScriptSet", body, refused,
              [](std::shared_ptr<PelloraAPIContract::APIProtocol> api) -> runtime::Task<bool> {
                  auto scripts = std::make_shared<YDScripts::LiveScriptsAPI>(std::move(api), "p1");
                  co_return co_await refusal(scripts->set(QUuid::createUuid()));
              });
}

void tenMegabyteLineRefused(benchmark::State& state)
{
    readSet(state, answerTextsSet(12, std::string(10'000'000, 'a'), "A line of a script."), true);
}
BENCHMARK(tenMegabyteLineRefused)->Unit(benchmark::kMillisecond)->Iterations(10);

void linesAtTheirLimitRead(benchmark::State& state)
{
    const std::string line(240, 'a');
    readSet(state, answerTextsSet(12, line, line), false);
}
BENCHMARK(linesAtTheirLimitRead)->Unit(benchmark::kMillisecond);

// The check alone, over a set of 60 lines at their limit.
void checkOfLinesAtTheirLimit(benchmark::State& state)
{
    const std::string line(240, 'a');
    const auto set = SchemaCoding::decodeBody<Schemas::ScriptSet>(QByteArray::fromStdString(answerTextsSet(60, line, line)));
    for (auto _ : state)
        PelloraCore::checkAnswerTexts(set, "getScriptSet", PelloraCore::AnswerTexts::scripts());
}
BENCHMARK(checkOfLinesAtTheirLimit)->Unit(benchmark::kMicrosecond);

// The contract's reading of the ten-megabyte set alone: what the main thread spends before
// any check.
void decodeOfTheTenMegabyteSet(benchmark::State& state)
{
    const auto body = QByteArray::fromStdString(answerTextsSet(12, std::string(10'000'000, 'a'), "A line."));
    for (auto _ : state)
        benchmark::DoNotOptimize(SchemaCoding::decodeBody<Schemas::ScriptSet>(body));
}
BENCHMARK(decodeOfTheTenMegabyteSet)->Unit(benchmark::kMillisecond);

// 20,000 short lines of one script, each within its limit: 14.5 MB.
void twentyThousandLinesRefused(benchmark::State& state)
{
    readSet(state, answerTextsSet(20000, std::string(600, 'a'), std::string(600, 'a')), true);
}
BENCHMARK(twentyThousandLinesRefused)->Unit(benchmark::kMillisecond)->Iterations(5);

// The most lines a script may have, each at its 240 characters.
void linesAtTheirBoundRead(benchmark::State& state)
{
    const std::string line(240, 'a');
    readSet(state, answerTextsSet(200, line, line), false);
}
BENCHMARK(linesAtTheirBoundRead)->Unit(benchmark::kMillisecond);

// The earnings summary with `latest` activity entries (commissions) and two promo scripts.
std::string summaryWithLatest(int latest)
{
    std::string entries;
    for (int i = 0; i < latest; ++i)
        entries += std::string(i ? "," : "") + R"({"kind":"commission","id":"e)" + std::to_string(i) +
                   R"(","state":"holding","storeProductId":"pro.monthly","earnedAt":"2025-03-01T10:00:00Z",)"
                   R"("isFirstPayment":true,"commissionAmountCents":450,"holdingUntil":"2025-03-31T10:00:00Z"})";
    return R"({"code":"MAYA","minimumPayoutAmountCents":5000,"holdingDays":30,"referredFirstMonthBonusPercent":20,)"
           R"("nextPayoutDate":"2025-04-01","totals":{"earnedCents":99999,"readyCents":1250,"holdingCents":300,)"
           R"("paidCents":77777,"lastPaidAt":"2025-03-01T00:00:00Z"},"counts":{"signups":12,"subscribed":3,"waitlist":0},)"
           R"("bank":{"state":"ready","bankName":"First Bank","last4":"4242"},"latest":[)" + entries +
           R"(],"scripts":[{"id":"s1","title":"Hook","category":"Launch","script":"Say it like you mean it.",)"
           R"("tip":"Smile","isPick":true,"seconds":20,"createdAt":"2025-01-01"}]})";
}

void readSummary(benchmark::State& state, int latest, bool refused)
{
    watchCall(state, "getAffiliateSummary", summaryWithLatest(latest), refused,
              [](std::shared_ptr<PelloraAPIContract::APIProtocol> api) -> runtime::Task<bool> {
                  auto affiliate = std::make_shared<PelloraCore::LiveAffiliateClient>(std::move(api), QTimeZone::utc());
                  co_return co_await refusal(affiliate->summary());
              });
}

void summaryOf5000LatestCut(benchmark::State& state) { readSummary(state, 5000, false); }
BENCHMARK(summaryOf5000LatestCut)->Unit(benchmark::kMillisecond);

void summaryOf50LatestRead(benchmark::State& state) { readSummary(state, 50, false); }
BENCHMARK(summaryOf50LatestRead)->Unit(benchmark::kMillisecond);

// A page of `rows` earnings history rows.
std::string earningsPage(int rows)
{
    std::string entries;
    entries.reserve(std::size_t(rows) * 220);
    for (int i = 0; i < rows; ++i)
        entries += std::string(i ? "," : "") + R"({"kind":"commission","id":"e)" + std::to_string(i) +
                   R"(","state":"holding","storeProductId":"pro.yearly","earnedAt":"2025-02-01T10:00:00Z",)"
                   R"("isFirstPayment":false,"commissionAmountCents":1200,"holdingUntil":"2025-03-03T10:00:00Z"})";
    return R"({"earnings":[)" + entries + R"(],"next":{"at":"2025-02-01T10:00:00Z","id":"e2"}})";
}

void readEarnings(benchmark::State& state, int rows, bool refused)
{
    watchCall(state, "listAffiliateEarnings", earningsPage(rows), refused,
              [](std::shared_ptr<PelloraAPIContract::APIProtocol> api) -> runtime::Task<bool> {
                  auto affiliate = std::make_shared<PelloraCore::LiveAffiliateClient>(std::move(api), QTimeZone::utc());
                  co_return co_await refusal(
                      affiliate->earnings(PelloraCore::AffiliateClientProtocol::EarningsState::holding, std::nullopt));
              });
}

void historyOf200000RowsRefused(benchmark::State& state) { readEarnings(state, 200000, true); }
BENCHMARK(historyOf200000RowsRefused)->Unit(benchmark::kMillisecond)->Iterations(5);

void historyPageOf500Read(benchmark::State& state) { readEarnings(state, 500, false); }
BENCHMARK(historyPageOf500Read)->Unit(benchmark::kMillisecond);

// An account answer padded to `megabytes` with a key the schema does not read.
void accountOfMegabytesRefused(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 1000 * 1000;
    const std::string body = R"({"id":"a1","createdAt":"2024-01-01T00:00:00Z","admin":false,"firstName":"Maya",)"
                             R"("onboarded":false,"visualSearchOnUpload":true,"pad":")" + std::string(bytes, 'x') + R"("})";
    watchCall(state, "getAccount", body, true,
              [](std::shared_ptr<PelloraAPIContract::APIProtocol> api) -> runtime::Task<bool> {
                  auto account = std::make_shared<PelloraCore::LiveAccountAPI>(std::move(api));
                  co_return co_await refusal(account->read());
              });
}
BENCHMARK(accountOfMegabytesRefused)->Arg(30)->Arg(63)->Unit(benchmark::kMillisecond)->Iterations(5);

// A sync page of `rows` clip rows, the first clip's name `firstName`.
std::string syncPage(int rows, const std::string& firstName)
{
    std::string text = R"({"accepted":[],"rejected":[],"rows":[)";
    for (int i = 0; i < rows; ++i) {
        const std::string id = "3f2b8c1e-0d4a-4e6b-9a7c-" + std::to_string(100000000000 + i);
        text += std::string(i ? "," : "") + R"({"domain":"clip","id":")" + id + R"(","version":)" + std::to_string(1000 + i) +
                R"(,"deleted":false,"fields":{"name":")" + (i == 0 ? firstName : "Take " + std::to_string(i)) +
                R"(","projectId":"p-1","contentType":"video/mp4","size":1048576,"durationSeconds":12.48,)"
                R"("uploadState":"ready","hasAudio":true,"hasPoster":true,"wordsState":"ready",)"
                R"("createdAt":"2025-03-05T14:07:09.123Z","tagIds":["t-1","t-2"]}})";
    }
    return text + R"(],"documents":[],"cursor":81234,"hasMore":false,"feed":"feed-1"})";
}

void readSyncPage(benchmark::State& state, const http::testing::CannedAnswer& answer, bool refused)
{
    watchCall(state, "sync", answer, refused, [](std::shared_ptr<PelloraAPIContract::APIProtocol> api) -> runtime::Task<bool> {
        AppSync::PelloraSyncTransport transport(std::move(api), std::make_shared<AppSync::PelloraSyncAnswers>());
        try {
            (void)co_await transport.send(YDSync::SyncRequest{});
            co_return false;
        } catch (const YDSync::SyncTransportError&) {
            co_return true;
        }
    });
}

// A page keeps the sync ceiling, so it is read; the row's name past its column's limit is
// cut where the library keeps it.
void syncPageWithAFiftyMegabyteNameRead(benchmark::State& state)
{
    readSyncPage(state, {.body = syncPage(100, std::string(50'000'000, 'a'))}, false);
}
BENCHMARK(syncPageWithAFiftyMegabyteNameRead)->Unit(benchmark::kMillisecond)->Iterations(5);

void syncPageOf2000RowsRead(benchmark::State& state) { readSyncPage(state, {.body = syncPage(2000, "Take 0")}, false); }
BENCHMARK(syncPageOf2000RowsRead)->Unit(benchmark::kMillisecond);

// A member the answer's schema does not know is read past and dropped.
void syncPageWithAFiftyMegabyteUnknownMemberRead(benchmark::State& state)
{
    std::string body = syncPage(100, "Take 0");
    body.insert(body.size() - 1, R"(,"note":")" + std::string(50'000'000, 'a') + R"(")");
    readSyncPage(state, {.body = body}, false);
}
BENCHMARK(syncPageWithAFiftyMegabyteUnknownMemberRead)->Unit(benchmark::kMillisecond)->Iterations(5);

// 500 MB of a sync answer in chunks: nothing says how long it is until the sync's ceiling
// has passed.
void syncAnswerOf500MegabytesRefused(benchmark::State& state)
{
    std::string body = syncPage(100, "Take 0");
    body.insert(body.size() - 1, R"(,"note":")" + std::string(500'000'000, 'a') + R"(")");
    readSyncPage(state, {.body = std::move(body), .chunked = true}, true);
}
BENCHMARK(syncAnswerOf500MegabytesRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

// gzip of a sync answer that inflates to a gigabyte: about a megabyte on the wire.
std::string gzipOfAGigabyteAnswer()
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string packed;
    std::string out(1 << 20, '\0');
    const auto feed = [&](const std::string& input, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = static_cast<uInt>(input.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            packed.append(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":1,"hasMore":false,"feed":"feed-1","note":")",
         Z_NO_FLUSH);
    const std::string run(16 << 20, 'a');
    for (int piece = 0; piece < 64; ++piece)
        feed(run, Z_NO_FLUSH);
    feed(R"("})", Z_FINISH);
    deflateEnd(&stream);
    return packed;
}

void gzipBodyInflatingToAGigabyteRefused(benchmark::State& state)
{
    static const std::string packed = gzipOfAGigabyteAnswer();
    readSyncPage(state, {.body = packed, .headers = {{"Content-Encoding", "gzip"}}}, true);
}
BENCHMARK(gzipBodyInflatingToAGigabyteRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first sync of a library of 100,000 clips, served 5,000 rows a page: the pages read,
// turned into the engine's records and applied to a real library file, while the main
// thread keeps turning.
void firstSyncOf100000ClipsIn20Pages(benchmark::State& state)
{
    PelloraAPIContract::Testing::ServiceStandIn service;
    PelloraAPIContract::Testing::EditsAndSyncStandIn library(service, {.rowsPerAnswer = 5000});
    for (int clip = 0; clip < 100'000; ++clip) {
        const std::string id = "3f2b8c1e-0d4a-4e6b-9a7c-" + std::to_string(100000000000 + clip);
        library.putRow(R"({"domain":"clip","id":")" + id + R"(","version":1,"deleted":false,"fields":{"name":"Take )" +
                       std::to_string(clip) +
                       R"(","projectId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","contentType":"video/mp4",)"
                       R"("size":50000000,"durationSeconds":30.5,"original":null,"uploadState":"ready",)"
                       R"("hasAudio":true,"hasPoster":false,"wordsState":"ready","createdAt":"2025-06-01T00:00:00Z"}})");
    }
    const auto api = AppSync::testing::loopbackAPI(service.origin());
    bench::MainThreadWatch watch;
    Clock::duration longest{};
    for (auto _ : state) {
        bench::TemporaryFolder folder;
        auto pool = AppSync::testing::openLibrary(QDir(folder.path()).filePath("library.sqlite"));
        auto answers = std::make_shared<AppSync::PelloraSyncAnswers>();
        YDSync::SyncEngine::Dependencies dependencies;
        dependencies.database = pool;
        dependencies.transport = std::make_shared<AppSync::PelloraSyncTransport>(api, answers);
        dependencies.domains = AppSync::libraryDomains(answers);
        dependencies.reachability = std::make_shared<YDSync::testing::FakeReachability>();
        dependencies.lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
        auto engine = YDSync::SyncEngine::create(dependencies);
        bool passed = false;
        auto report = engine->reports().sink([&](const YDSync::SyncPassReport&) { passed = true; });
        watch.run([&] { engine->start(); }, [&] { return passed; });
        longest = std::max(longest, watch.longest);
        const auto clips = pool->readSync([](sql::Connection& db) {
            return db.fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM clip")).value_or(0);
        });
        if (clips != 100'000)
            state.SkipWithError("the library does not hold every clip");
        YDSync::testing::stopAndAwait(engine);
        pool->close();
    }
    state.counters["longest_main_thread_ms"] = std::chrono::duration<double, std::milli>(longest).count();
}
BENCHMARK(firstSyncOf100000ClipsIn20Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
