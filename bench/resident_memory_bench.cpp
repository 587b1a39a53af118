// Resident memory of the application after each big read and an upload: the real
// composition root, signed in to a stand-in of the service that runs in a process of its
// own (so only the application is counted), and in turn the sync of 20,000 clips with a
// row whose name is 50 MB, a script set of 20,000 lines, an earnings summary with 5,000
// latest rows, an earnings page of 200,000 rows, a refused 60 MB answer, and the upload
// of a take of about 100 MB. After each step, once the loop has settled for two seconds,
// it prints the resident size as the step left it, and again once the allocator has been
// asked to give back the free memory it keeps (malloc_trim): the difference is what the
// allocator held of memory the program had freed, the rest what the program holds.
//
//   resident_memory_bench            (in build-plain or build, optimised trees)

#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/testing/StandInLedger.h"
#include "Pellora/testing/SampleVideo.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "platform/runtime/FreedMemory.h"
#include "YDScripts/LiveScriptsAPI.h"
#include "service-contract/testing/StandInAnswers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

#include <csignal>

#include <malloc.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace Schemas = PelloraAPIContract::Components::Schemas;

constexpr double kMegabyte = 1024.0 * 1024.0;

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / kMegabyte;
}

// The resident size as the step left it, then once the allocator has given back the free
// memory it keeps: what it kept is the difference, what remains the program holds.
void report(const char* step)
{
    const double left = residentMegabytes();
    malloc_trim(0);
    const double held = residentMegabytes();
    std::printf("%-44s resident %7.1f MB   after a trim %7.1f MB   kept by the allocator %7.1f MB\n", step, left, held,
                left - held);
    std::fflush(stdout);
}

void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

class Profile final : public Pellora::testing::AppServicesFixture {
public:
    Profile() : AppServicesFixture({.uploadPartSize = 8 * 1024 * 1024, .seed = Pellora::testing::SampleVideo::addTo}) {}
    void TestBody() override {}
    using AppServicesFixture::make;
    using AppServicesFixture::service;
    using AppServicesFixture::services;
    using AppServicesFixture::syncUntil;
    using AppServicesFixture::root;
};

std::string clipRow(int i, const std::string& name)
{
    return json{{"domain", "clip"},
                {"id", QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toStdString()},
                {"version", 1},
                {"deleted", false},
                {"fields",
                 {{"name", name}, {"projectId", nullptr}, {"contentType", "video/mp4"}, {"size", 50'000'000},
                  {"durationSeconds", 30.5}, {"original", nullptr}, {"uploadState", "ready"}, {"hasAudio", true},
                  {"hasPoster", true}, {"wordsState", "ready"}, {"createdAt", "2025-06-01T10:00:00Z"}}}}
        .dump();
}

// A ready set of one script of `lines` lines, each line's words `say`.
std::string scriptSet(int lines, const std::string& say)
{
    const std::string version = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";
    json parts = json::array();
    for (int line = 0; line < lines; ++line)
        parts.push_back({{"id", "p" + std::to_string(line)},
                         {"beat", {{"key", "hook"}, {"label", "Hook"}, {"frameworkKey", "pas"}, {"versionId", version}}},
                         {"say", say},
                         {"seconds", 2},
                         {"start", 0},
                         {"origin", "written"},
                         {"flags", json::array()},
                         {"metadata", json::object()}});
    json script{{"id", "3d6f0a52-9b1e-4c7d-a2f3-5e6b7c8d9e0f"},
                {"setId", "0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b"},
                {"origin", "written"},
                {"sourceIds", json::array()},
                {"framework", {{"key", "pas"}, {"versionId", version}, {"number", 1}, {"name", "Problem, agitate, solve"}}},
                {"best", true},
                {"state", "ready"},
                {"parts", std::move(parts)},
                {"checks", json::array()},
                {"revision", 1},
                {"metadata", json::object()},
                {"createdAt", "2026-01-31T12:00:00Z"}};
    return json{{"id", "0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b"}, {"state", "ready"}, {"seconds", 30}, {"count", 1},
                {"picked", json::array()}, {"chosenBy", "server"}, {"scripts", json::array({std::move(script)})},
                {"metadata", json::object()}, {"createdAt", "2026-01-31T12:00:00Z"}}
        .dump();
}

template <class Body>
void runRead(const char* step, Body body)
{
    auto task = runtime::spawnOnMain([body]() -> runtime::Task<void> {
        try {
            co_await body();
        } catch (...) {
            // A refused answer is a step as well: what matters is what its read left.
        }
    });
    runtime::test::runUntil([&] { return task.isFinished(); }, 300s);
    settle();
    report(step);
}

// The service, in a process of its own so that only the application's memory is counted:
// the library's rows and the big answers set up front; it writes its origin to `out` and
// serves until it is killed.
[[noreturn]] void serve(int out, int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Pellora::testing::AppStandInWithAutoEdit service({.uploadPartSize = 8 * 1024 * 1024, .seed = Pellora::testing::SampleVideo::addTo});
    for (int i = 0; i < 20'000; ++i)
        service.library.putRow(clipRow(i, "Take " + std::to_string(i)));
    service.library.putRow(clipRow(30'000, std::string(50 * 1024 * 1024, 'n')));
    auto& stub = service.service;
    const std::string longSet = scriptSet(20'000, std::string(240, 'w'));
    stub.answerWith("getScriptSet", [longSet](const http::testing::RecordedRequest&) {
        return http::testing::CannedAnswer{.body = longSet};
    });
    const std::string refused = scriptSet(1, std::string(60 * 1024 * 1024, 'r'));
    stub.answerWith("listScriptSets", [refused](const http::testing::RecordedRequest&) {
        return http::testing::CannedAnswer{.body = R"({"sets":[)" + refused + R"(],"next":null})"};
    });
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto ledger = Pellora::testing::StandInLedger::sample(now);
    auto summary = ledger.summary("SAM", std::nullopt, now);
    if (!summary.latest.empty())
        summary.latest.assign(5'000, summary.latest.front());
    const std::string summaryBody = PelloraAPIContract::Testing::answers::encoded(summary);
    stub.answerWith("getAffiliateSummary", [summaryBody](const http::testing::RecordedRequest&) {
        return http::testing::CannedAnswer{.body = summaryBody};
    });
    Schemas::AffiliateEarningsPage page;
    if (!ledger.rows.empty())
        page.earnings.assign(200'000, ledger.rows.front());
    const std::string pageBody = PelloraAPIContract::Testing::answers::encoded(page);
    stub.answerWith("listAffiliateEarnings", [pageBody](const http::testing::RecordedRequest&) {
        return http::testing::CannedAnswer{.body = pageBody};
    });
    const QByteArray origin = service.origin().toEncoded() + '\n';
    [[maybe_unused]] const auto written = ::write(out, origin.constData(), size_t(origin.size()));
    ::close(out);
    app.exec();
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    // The allocator as the application sets it up, so that what it keeps is what the
    // application's keeps.
    runtime::setUpAllocator();
    int channel[2];
    if (::pipe(channel) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        serve(channel[1], argc, argv);
    }
    ::close(channel[1]);
    std::string origin;
    for (char c; ::read(channel[0], &c, 1) == 1 && c != '\n';)
        origin += c;
    ::close(channel[0]);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Profile profile;
    profile.make(QUrl(QString::fromStdString(origin)))->start();
    settle();
    report("started, signed out");

    profile.services->session->keep(Pellora::testing::signedIn(profile.service.options.accountId));
    profile.syncUntil([&] { return profile.services->clips->clip(QStringLiteral("00000000-0000-4000-8000-000000019999")).has_value(); },
                      300s);
    settle();
    report("signed in: sync of 20,000 clips, a 50 MB name");

    const auto scripts = std::make_shared<YDScripts::LiveScriptsAPI>(profile.services->client, QString());
    runRead("script set of 20,000 lines (9 MB)", [scripts]() -> runtime::Task<void> { co_await scripts->set(QUuid::createUuid()); });
    const auto affiliates = std::make_shared<PelloraCore::LiveAffiliateClient>(profile.services->client, QTimeZone::utc());
    runRead("earnings summary, 5,000 latest rows", [affiliates]() -> runtime::Task<void> { co_await affiliates->summary(); });
    runRead("earnings page of 200,000 rows", [affiliates]() -> runtime::Task<void> {
        co_await affiliates->earnings(PelloraCore::AffiliateClientProtocol::EarningsState::ready, std::nullopt);
    });
    runRead("a refused 60 MB answer", [scripts]() -> runtime::Task<void> { co_await scripts->sets(std::nullopt); });

    // A take of about 100 MB: noise does not compress.
    const QString take = profile.root.filePath(QStringLiteral("noise.mp4"));
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "nullsrc=s=960x540:r=30,geq=random(1)*255:128:128",
                       "-f", "lavfi", "-i", "sine=f=440:sample_rate=48000", "-t", "6", "-c:v", "mpeg4", "-q:v", "2", "-c:a",
                       "aac", take});
    profile.services->uploads->enqueueFile(QUrl::fromLocalFile(take), QStringLiteral("Noise"), std::nullopt);
    runtime::test::runUntil(
        [&] {
            const auto jobs = profile.services->uploads->state().jobs;
            return !jobs.empty() && std::all_of(jobs.begin(), jobs.end(), [](const auto& job) { return job.hasEnded(); });
        },
        600s);
    settle();
    std::printf("(the take: %.1f MB)\n", double(QFileInfo(take).size()) / kMegabyte);
    report("upload of the take");

    ::kill(child, SIGTERM);
    return 0;
}
