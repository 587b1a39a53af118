// The stand-in service keeping what it holds, as `pellora-stand-in` does every second
// while requests come: one pass over a state of 128 MB of takes (8 MiB parts) that
// changed by nothing, and by one new 8 MiB part. Aim: a pass reads only what is new.
#include "Pellora/testing/AppStandInWithAutoEdit.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;
using Pellora::testing::AppStandIn;
using Pellora::testing::AppStandInWithAutoEdit;

constexpr qint64 keepBenchPart = 8 * 1024 * 1024;

// A take of `parts` parts sent to the service, its upload left open.
struct OpenTake {
    std::shared_ptr<PelloraAPIContract::APIProtocol> api;
    QString token;
    qint64 next = 1;

    OpenTake(AppStandIn& service, const QString& id, int parts) : api(AppSync::testing::loopbackAPI(service.origin()))
    {
        Schemas::StartClip start;
        start.id = id;
        start.name = Schemas::StartClip::sentName(QStringLiteral("Take"));
        start.size = keepBenchPart * 1000;
        start.contentType = "video/mp4";
        const auto started = runtime::test::runTask([api = api, start] { return api->startClip({start}); });
        token = started.ok().body.json().uploading()->uploadToken;
        for (int n = 0; n < parts; ++n)
            send();
    }

    void send()
    {
        QByteArray part(keepBenchPart, char('a' + next % 26));
        runtime::test::runTask([api = api, token = token, n = next, part] {
            return api->uploadClipPart({token, n}, Operations::UploadClipPart::Input::Body(apiclient::HTTPBody(part)));
        });
        ++next;
    }
};

void BM_StandInKeepsAnUnchangedState(benchmark::State& state)
{
    AppStandInWithAutoEdit service({.uploadPartSize = keepBenchPart});
    OpenTake take(service, QStringLiteral("0b6d1c1e-8c53-4a5e-9f3e-0d1a2b3c4d5e"), 16);
    bench::TemporaryFolder folder;
    service.saveState(folder.path());
    for (auto _ : state)
        service.saveState(folder.path());
    state.counters["heldMB"] = double(16 * keepBenchPart) / 1e6;
}
BENCHMARK(BM_StandInKeepsAnUnchangedState)->Unit(benchmark::kMillisecond);

void BM_StandInKeepsOneNewPart(benchmark::State& state)
{
    AppStandInWithAutoEdit service({.uploadPartSize = keepBenchPart});
    OpenTake take(service, QStringLiteral("0b6d1c1e-8c53-4a5e-9f3e-0d1a2b3c4d5e"), 16);
    bench::TemporaryFolder folder;
    service.saveState(folder.path());
    for (auto _ : state) {
        state.PauseTiming();
        take.send();
        state.ResumeTiming();
        service.saveState(folder.path());
    }
}
BENCHMARK(BM_StandInKeepsOneNewPart)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
