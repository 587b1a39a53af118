// A process that runs one library sync pass over a library file and is killed by the
// crash test at a chosen point (YDSync/testing/SyncCrashPass.h has the points; the
// first of the library's domains, the projects', stops inside its write).
//
//   app-sync_crash_helper <database> <point> <fd>

#include "YDSync/testing/SyncCrashPass.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/testing/FakeLibraryService.h"
#include "app-sync/testing/LibraryTesting.h"

int main(int argc, char** argv)
{
    return YDSync::testing::runCrashPass(argc, argv, [](const QString& database) {
        auto service = std::make_shared<AppSync::testing::FakeLibraryService>();
        service->seedProjects(300);
        return YDSync::testing::CrashPass{
            .database = AppSync::testing::openLibrary(database),
            .answer = [service](const YDSync::SyncRequest& request) { return service->answer(request); },
            .domains = AppSync::libraryDomains(std::make_shared<AppSync::PelloraSyncAnswers>())};
    });
}
