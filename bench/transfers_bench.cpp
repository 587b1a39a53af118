// The transfer services' heavy paths: the CRC-32 of a 4 GiB file read from the page
// cache (a sparse file, so its pages cost no disk), and a 1 GiB upload to a loopback
// server in 16 MiB parts through the transfer service, lanes and journal included. The
// upload reports the process's peak resident memory beside its rate.

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/uploads/CRC32.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <sys/resource.h>
#include <thread>

namespace {

// The 64-bit type matters: 4096 * MiB is 4,294,967,296, which does not fit in a 32-bit int.
constexpr std::int64_t MiB = 1024 * 1024;

void crc32OfFourGiB(benchmark::State& state)
{
    bench::TemporaryFolder dir;
    QFile file(dir.filePath("take.mov"));
    file.open(QIODevice::WriteOnly);
    // Growing the file without writing leaves a hole that reads back as zeros, so the checksum
    // still has to go through all 4 GiB.
    file.resize(4096 * MiB);
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(DAVuvuvoziz::CRC32::ofFile(file.fileName()).value);
    state.SetBytesProcessed(state.iterations() * 4096 * MiB);
}
BENCHMARK(crc32OfFourGiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// A server that reads every body and keeps none of it.
struct DiscardServer {
    httplib::Server server;
    std::thread thread;
    // Atomic because the handlers run on several pool threads at once and each adds its chunks
    // here.
    std::atomic<std::int64_t> received{0};
    int port = 0;

    DiscardServer()
    {
        server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        // Taking a content reader makes the body arrive in chunks instead of being gathered in
        // memory first, which would count towards the peak memory reported below, since the server
        // shares the process.
        server.Put(".*", [this](const httplib::Request&, httplib::Response& response,
                                const httplib::ContentReader& reader) {
            reader([this](const char*, size_t length) {
                received += static_cast<std::int64_t>(length);
                return true;
            });
            response.set_header("ETag", "\"part\"");
            response.status = 200;
        });
        // Binding comes before the thread starts, so the port the system picked is already known
        // when the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Wait until the accept loop runs, so that no upload is sent before the server can answer
        // it.
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~DiscardServer()
    {
        // Stopping makes the listen call return; without it the join would wait forever, and
        // destroying a thread still joinable ends the program.
        server.stop();
        thread.join();
    }
};

void uploadOneGiBInParts(benchmark::State& state)
{
    constexpr int parts = 64;
    bench::TemporaryFolder dir;
    for (int n = 1; n <= parts; ++n) {
        QFile file(dir.filePath(QStringLiteral("part-%1").arg(n)));
        file.open(QIODevice::WriteOnly);
        file.resize(16 * MiB);
    }
    DiscardServer server;
    for (auto _ : state) {
        state.PauseTiming();
        DAVuvuvoziz::BackgroundTransfers::Options options;
        options.allowsPlainHTTPToLoopback = true;
        // A new folder for each iteration, so no journal from the previous one is picked up.
        bench::TemporaryFolder folder;
        auto transfers = DAVuvuvoziz::BackgroundTransfers::make(
            DAVuvuvoziz::TransferSessionKind::whileOpen(), folder.filePath("Transfers"),
            [](std::exception_ptr) { return QStringLiteral("failed"); }, options);
        int ended = 0;
        auto subscription = transfers->events().sink([&](const DAVuvuvoziz::TransferEvent& event) {
            // Every event other than progress counts as an ending, whatever its outcome, so a
            // failed part also moves the wait below forward.
            if (!std::holds_alternative<DAVuvuvoziz::TransferEvent::Progress>(event.payload))
                ++ended;
        });
        transfers->start();
        state.ResumeTiming();
        for (int n = 1; n <= parts; ++n) {
            QUrl url(QStringLiteral("http://127.0.0.1:%1/part/%2").arg(server.port).arg(n));
            transfers->upload(QUrl::fromLocalFile(dir.filePath(QStringLiteral("part-%1").arg(n))),
                              {url, "PUT", {}}, DAVuvuvoziz::TransferKey::part("clip", n));
        }
        // Sleeps between events instead of spinning, which would take processor time from the
        // lanes and the server.
        while (ended < parts)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // 64 parts of 16 MiB make 1 GiB per iteration.
    state.SetBytesProcessed(state.iterations() * parts * 16 * MiB);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so this yields MiB. It is the peak over the whole life of the
    // process, including any benchmark run earlier.
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// Wall time, because much of the work happens while the main thread sleeps, which its processor
// time would leave out.
BENCHMARK(uploadOneGiBInParts)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, as the upload waits on its event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
