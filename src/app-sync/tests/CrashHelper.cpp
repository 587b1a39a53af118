// A process that runs one library sync pass over a library file and is killed by the
// crash test at a chosen point. It tells the test through a pipe when it gets there,
// then waits to be killed.
//
//   app-sync_crash_helper <database> <point> <fd>
//
// Points: "complete" (run the pass to its end and report "done"), "between-pages" (the
// send of the third exchange, after two answers were committed), "inside-write" (inside
// the write transaction of the second answer, which acknowledges the local edits),
// "after-service-accepted" (the service took the edits but the answer never arrives).

#include "YDSync/SyncEngine.h"
#include "platform/runtime/testing/CrashChild.h"
#include "YDSync/testing/SyncTesting.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/testing/FakeLibraryService.h"
#include "app-sync/testing/LibraryTesting.h"

#include <QCoreApplication>


#include <atomic>
#include <cstdlib>
#include <string>

using namespace YDSync;

namespace {

// The project domain with a hook at the start of each answer it handles.
class HookedDomain final : public SyncDomain {
public:
    HookedDomain(std::shared_ptr<const SyncDomain> inner, std::function<void()> hook)
        : inner_(std::move(inner))
        , hook_(std::move(hook))
    {
    }
    QString name() const override { return inner_->name(); }
    std::int64_t readerVersion() const override { return inner_->readerVersion(); }
    std::int64_t maximumChangesPerRequest() const override { return inner_->maximumChangesPerRequest(); }
    std::vector<SyncChange> pendingChanges(sql::Connection& db, std::int64_t limit) const override
    {
        return inner_->pendingChanges(db, limit);
    }
    void apply(const SyncDomainResult& result, sql::Connection& db) const override
    {
        hook_();
        inner_->apply(result, db);
    }
    void setAside(const SyncChange& change, sql::Connection& db) const override { inner_->setAside(change, db); }
    std::vector<QString> serverRowsToForget(const QString& horizon, sql::Connection& db) const override
    {
        return inner_->serverRowsToForget(horizon, db);
    }
    void reset(sql::Connection& db) const override { inner_->reset(db); }

private:
    std::shared_ptr<const SyncDomain> inner_;
    std::function<void()> hook_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const std::string point = argv[2];
    runtime::test::setParentFd(std::atoi(argv[3]));

    auto pool = AppSync::testing::openLibrary(path);
    auto service = std::make_shared<AppSync::testing::FakeLibraryService>();
    service->seedProjects(300);

    auto domains = AppSync::libraryDomains(std::make_shared<AppSync::PelloraSyncAnswers>());
    auto applies = std::make_shared<std::atomic<int>>(0);
    if (point == "inside-write")
        domains.front() = std::make_shared<HookedDomain>(domains.front(), [applies] {
            if (++*applies == 2)
                runtime::test::tellParentAndWait("reached");
        });

    auto transport = std::make_shared<YDSync::testing::FakeTransport>();
    int sends = 0;
    transport->handler = [service, &sends, &point](const SyncRequest& request) {
        ++sends;
        if (point == "between-pages" && sends == 3)
            runtime::test::tellParentAndWait("reached");
        SyncResponse response = service->answer(request);
        if (point == "after-service-accepted" && !request.changes.empty())
            runtime::test::tellParentAndWait("reached");
        return response;
    };

    SyncEngine::Dependencies dependencies;
    dependencies.database = pool;
    dependencies.transport = transport;
    dependencies.domains = domains;
    dependencies.reachability = std::make_shared<YDSync::testing::FakeReachability>();
    dependencies.lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
    auto engine = SyncEngine::create(dependencies);
    auto token = engine->reports().sink([&](const SyncPassReport& report) {
        runtime::test::tellParent("done");
        app.exit(report.outcome == SyncPassOutcome::idle ? 0 : 3);
    });
    engine->start();
    const int code = app.exec();
    pool->close();
    return code;
}
