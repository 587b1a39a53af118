// A process that runs one sync pass over a database file of notes and is killed by the
// crash test at a chosen point (YDSync/testing/SyncCrashPass.h has the points).
//
//   YDSync_crash_helper <database> <point> <fd>

#include "YDSync/testing/SyncCrashPass.h"
#include "YDSync/testing/SyncTesting.h"

using namespace YDSync::testing;

int main(int argc, char** argv)
{
    return runCrashPass(argc, argv, [](const QString& database) {
        auto service = std::make_shared<FakeService>();
        service->seed(QStringLiteral("note"), 300);
        service->pageSize = 100;
        return CrashPass{.database = openDatabase(database),
                         .answer = [service](const YDSync::SyncRequest& request) { return service->answer(request); },
                         .domains = {std::make_shared<NoteDomain>(QStringLiteral("note"))}};
    });
}
