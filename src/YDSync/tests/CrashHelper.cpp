// A process that runs one sync pass over a database file and is killed by the crash
// test at a chosen point. It tells the test through a pipe when it gets there, then
// waits to be killed.
//
//   YDSync_crash_helper <database> <point> <fd>
//
// Points: "complete" (run the pass to its end and report "done"), "between-pages" (the
// send of the third exchange, after two answers were committed), "inside-write" (inside
// the write transaction of the second answer, which acknowledges the local edits),
// "after-service-accepted" (the service took the edits but the answer never arrives).

#include "YDSync/SyncEngine.h"
#include "platform/runtime/testing/CrashChild.h"
#include "YDSync/testing/SyncTesting.h"

#include <QCoreApplication>


#include <atomic>
#include <cstdlib>
#include <string>

using namespace YDSync;
using namespace YDSync::testing;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const std::string point = argv[2];
    runtime::test::setParentFd(std::atoi(argv[3]));

    auto pool = openDatabase(path);
    auto service = std::make_shared<FakeService>();
    service->seed(QStringLiteral("note"), 300);
    service->pageSize = 100;

    auto domain = std::make_shared<NoteDomain>(QStringLiteral("note"));
    auto applies = std::make_shared<std::atomic<int>>(0);
    if (point == "inside-write")
        domain->onApply = [applies](sql::Connection&) {
            if (++*applies == 2)
                runtime::test::tellParentAndWait("reached");
        };

    auto transport = std::make_shared<FakeTransport>();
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
    dependencies.domains = {domain};
    dependencies.reachability = std::make_shared<FakeReachability>();
    dependencies.lifecycle = std::make_shared<FakeLifecycle>();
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
