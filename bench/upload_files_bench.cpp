// The upload files' streaming work on one large file: copying every part slice out of it
// and its whole-file CRC-32, both in 8 MiB blocks. The aim is disk speed. The file
// (4 GiB unless UPLOAD_FILES_BENCH_MIB names another size) is written into a temporary
// folder first and removed at the end; read it while it is still in the page cache or
// not, as the machine allows, and say which in the figures.
//
//   UPLOAD_FILES_BENCH_MIB=4096 taskset -c 2-3 build/bench/upload_files_bench

#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "platform/runtime/testing/RunTask.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bench::TemporaryFolder* folder = nullptr;
constexpr std::int64_t mib = 1024 * 1024;
// The service's part size for a take this large stays under its 10,000 parts.
constexpr std::int64_t partSize = 8 * mib;

std::int64_t fileBytes()
{
    const char* chosen = std::getenv("UPLOAD_FILES_BENCH_MIB");
    const long long count = chosen ? std::atoll(chosen) : 4096;
    return (count > 0 ? count : 4096) * mib;
}

QString bigFile()
{
    const QString path = folder->filePath("take.mov");
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::vector<char> block(static_cast<std::size_t>(mib));
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 2654435761u) >> 24);
    for (std::int64_t written = 0; written < fileBytes(); written += mib) {
        block[0] = static_cast<char>(written / mib); // no two blocks alike
        file.write(block.data(), mib);
    }
    return path;
}

void BM_SliceEveryPart(benchmark::State& state)
{
    const QUrl source = QUrl::fromLocalFile(bigFile());
    const QUrl slice = QUrl::fromLocalFile(folder->filePath("part"));
    const DAVuvuvoziz::PartPlan plan{.size = fileBytes(), .partSize = partSize};
    for (auto _ : state) {
        for (std::int64_t part = 1; part <= plan.partCount(); ++part)
            runtime::test::runTask([&] { return DAVuvuvoziz::UploadFiles::writePart(plan, part, source, slice); },
                                   std::chrono::minutes(5));
    }
    QFile::remove(slice.toLocalFile());
    state.SetBytesProcessed(state.iterations() * fileBytes());
}
BENCHMARK(BM_SliceEveryPart)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ChecksumOfTheWholeFile(benchmark::State& state)
{
    const QUrl source = QUrl::fromLocalFile(bigFile());
    std::uint32_t crc = 0;
    for (auto _ : state)
        crc = runtime::test::runTask([&] { return DAVuvuvoziz::UploadFiles::crc32(source); }, std::chrono::minutes(10));
    benchmark::DoNotOptimize(crc);
    state.SetBytesProcessed(state.iterations() * fileBytes());
}
BENCHMARK(BM_ChecksumOfTheWholeFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    bench::TemporaryFolder temporary;
    folder = &temporary;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
