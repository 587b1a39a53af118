// Launch to the first home state: the composition root built and started over an
// account's real library file of 10,000 clips, 500 videos and 2,000 edits, with the
// session kept from the last run, until the home model (made as the main window makes
// it) lists the 500 videos. The profile is synced once before timing; each iteration is
// a fresh `AppServices` over the same files, torn down after its figure is taken.
// Timing is by the wall clock (manual time): the library's reads run off the main
// thread. Counters per launch: `loaded_ms` when the library reads as loaded (its first
// sync pass done), `edits_ms` when every video's versions are known (all 2,000 edits
// read), `requests` made to the service and `sync_calls` among them.

#include "Pellora/home/HomeViewModel.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "Pellora/tests/hub/AppServicesFixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int videoCount = 500;
constexpr int clipCount = 10'000;
constexpr int editCount = 2'000;
constexpr const char* kCreatedAt = "2025-06-01T10:00:00Z";

std::string videoId(int i) { return QStringLiteral("20000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toStdString(); }
std::string clipId(int i) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toStdString(); }
std::string editId(int i) { return QStringLiteral("10000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toStdString(); }

std::string videoRow(int i)
{
    return json{{"domain", "project"},
                {"id", videoId(i)},
                {"version", 1},
                {"deleted", false},
                {"fields",
                 {{"name", "Video " + std::to_string(i)}, {"script", nullptr}, {"folderId", nullptr}, {"createdAt", kCreatedAt}}}}
        .dump();
}

std::string clipRow(int i)
{
    return json{{"domain", "clip"},
                {"id", clipId(i)},
                {"version", 1},
                {"deleted", false},
                {"fields",
                 {{"name", "Take " + std::to_string(i)}, {"projectId", videoId(i % videoCount)},
                  {"contentType", "video/mp4"}, {"size", 50'000'000}, {"durationSeconds", 30.5},
                  {"original", nullptr}, {"uploadState", "ready"}, {"hasAudio", true}, {"hasPoster", true},
                  {"wordsState", "ready"}, {"createdAt", kCreatedAt}}}}
        .dump();
}

std::string editRow(int i)
{
    return json{{"domain", "edit"},
                {"id", editId(i)},
                {"version", 3},
                {"deleted", false},
                {"fields",
                 {{"name", "Cut " + std::to_string(i)},
                  {"projectId", videoId(i % videoCount)},
                  {"clipIds", json::array({clipId(i % clipCount)})},
                  {"cutState", "ready"},
                  {"options",
                   {{"auto", true}, {"overlapAudio", false}, {"removeFillers", true}, {"reorder", false}, {"captions", true}}},
                  {"durationSeconds", 31},
                  {"cutNumber", 1},
                  {"documentVersion", 1},
                  {"createdAt", kCreatedAt},
                  {"updatedAt", kCreatedAt}}}}
        .dump();
}

// One profile on disk: the stand-in holding the account's rows, the support and caches
// folders, the defaults and the kept session, shared by every launch.
class Profile final : public Pellora::testing::AppServicesFixture {
public:
    void TestBody() override {}
    using AppServicesFixture::make;
    using AppServicesFixture::service;
    using AppServicesFixture::services;

    Profile()
    {
        for (int i = 0; i < videoCount; ++i)
            service.library.putRow(videoRow(i));
        for (int i = 0; i < clipCount; ++i)
            service.library.putRow(clipRow(i));
        for (int i = 0; i < editCount; ++i)
            service.library.putRow(editRow(i));
        defaults->set(DAVuvuvoziz::kPhoneOwnerKey, account);
        PelloraCore::KeychainSessionStore(secrets, PelloraCore::KeychainSessionStore::serviceName,
                                          QStringLiteral("127.0.0.1"), defaults)
            .save({.token = QStringLiteral("kept"), .accountId = account});
    }

    // Ends a launch as quitting does: the library is closed and the services go, but the
    // account's library file stays. (Stopping the sync is signing out: it erases the
    // file, and the next launch would pull the whole library again.)
    void tearDown()
    {
        if (!services)
            return;
        services->librarySync->close();
        runtime::test::drainEvents(6);
        services.reset();
        runtime::test::drainEvents(6);
    }

    const QString account = service.options.accountId.toString(QUuid::WithoutBraces);
};

bool listsEveryVideo(const Pellora::HomeViewModel::State& state)
{
    return state.videos.size() == std::size_t(videoCount);
}

bool knowsEveryVersion(const Pellora::HomeViewModel::State& state)
{
    return listsEveryVideo(state) &&
           std::all_of(state.videos.begin(), state.videos.end(), [](const auto& item) { return item.versions.has_value(); });
}

// A launch as the main window makes it: the services built and started, then the root
// home model over the screens hub's record. Gives the home model, kept alive until the
// next launch's teardown.
std::shared_ptr<Pellora::HomeViewModel> launch(Profile& profile)
{
    profile.make()->start();
    const auto record = Pellora::AppScreens(profile.services)
                            .homeDependencies({}, Pellora::SignedInReads{profile.services->edits, profile.services->overlays});
    auto home = Pellora::HomeViewModel::create(std::nullopt, Pellora::HomeLayout::sidebar,
                                               {.library = record.library,
                                                .clips = record.clips,
                                                .overlays = record.overlays,
                                                .edits = record.edits,
                                                .router = nullptr,
                                                .defaults = record.defaults,
                                                .now = &Pellora::LaunchFacts::now});
    home->start();
    return home;
}

void LaunchToTheFirstHomeState(benchmark::State& state)
{
    Profile profile;
    {
        // The first run pulls the account's rows into its library file.
        auto home = launch(profile);
        const bool synced = runtime::test::runUntil(
            [&] {
                return knowsEveryVersion(home->state()) &&
                       profile.services->librarySync->read() == Pellora::LibraryRead::loaded();
            },
            120s);
        home.reset();
        profile.tearDown();
        if (!synced) {
            state.SkipWithError("the first run never synced the library");
            return;
        }
    }

    double editsSeconds = 0;
    double loadedSeconds = 0;
    std::size_t requests = 0;
    std::size_t passes = 0;
    for (auto _ : state) {
        const std::size_t requestsBefore = profile.service.service.requests().size();
        const std::size_t passesBefore = profile.service.service.requests("sync").size();
        QElapsedTimer clock;
        clock.start();
        auto home = launch(profile);
        const bool listed = runtime::test::runUntil([&] { return listsEveryVideo(home->state()); }, 60s);
        const double listedAt = double(clock.nsecsElapsed()) / 1e9;
        runtime::test::runUntil([&] { return profile.services->librarySync->read() == Pellora::LibraryRead::loaded(); }, 180s);
        loadedSeconds += double(clock.nsecsElapsed()) / 1e9;
        const bool known = listed && runtime::test::runUntil([&] { return knowsEveryVersion(home->state()); }, 180s);
        editsSeconds += double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(listedAt);
        requests += profile.service.service.requests().size() - requestsBefore;
        passes += profile.service.service.requests("sync").size() - passesBefore;
        if (profile.services->signedInAs != profile.account) {
            state.SkipWithError("the kept session did not sign in");
            return;
        }
        if (!listed) {
            state.SkipWithError("the home never listed every video");
            return;
        }
        if (!known) {
            state.SkipWithError("the home never knew every video's versions");
            return;
        }
        home.reset();
        profile.tearDown();
    }
    state.counters["loaded_ms"] = benchmark::Counter(loadedSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["edits_ms"] = benchmark::Counter(editsSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["requests"] = benchmark::Counter(double(requests), benchmark::Counter::kAvgIterations);
    state.counters["sync_calls"] = benchmark::Counter(double(passes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(LaunchToTheFirstHomeState)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
