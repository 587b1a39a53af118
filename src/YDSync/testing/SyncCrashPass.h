#pragma once
// One sync pass in a crash test's helper process, which the test kills at a chosen point.
// A helper's main hands over its command line and makes what the pass runs over; the pass
// tells the test through the pipe when it gets to the point, then waits to be killed.
//
//   int main(int argc, char** argv)
//   {
//       return YDSync::testing::runCrashPass(argc, argv, [](const QString& database) {
//           auto service = std::make_shared<YDSync::testing::FakeService>();
//           return YDSync::testing::CrashPass{
//               .database = openDatabase(database),
//               .answer = [service](const auto& request) { return service->answer(request); },
//               .domains = {std::make_shared<NoteDomain>("note")}};
//       });
//   }
//
// Command line: <database> <point> <fd>. The points (`crashPoints`, the test's
// parameters): "between-pages" (the send of the third exchange, after two answers were
// committed), "inside-write" (inside the write transaction of the second answer, which
// acknowledges the local edits: the first domain's apply stops there),
// "after-service-accepted" (the service took the edits but the answer never arrives);
// and "complete", which runs the pass to its end and reports "done". The pass runs with
// the network online and the application active.
//
// Exit status: 0 when the pass ended idle, 3 when it did not, 2 for a wrong command line.

#include "YDSync/SyncDomain.h"
#include "YDSync/SyncWire.h"
#include "platform/sql/DatabasePool.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace YDSync::testing {

struct CrashPass {
    std::shared_ptr<sql::DatabasePool> database;
    std::function<SyncResponse(const SyncRequest&)> answer; // the service
    SyncDomains domains;
};

inline constexpr std::array<const char*, 3> crashPoints{"between-pages", "inside-write", "after-service-accepted"};

// The test name of a point: its words run together ("insidewrite").
std::string crashPointTestName(const char* point);

// Runs the helper's main: makes the application, reads the command line, makes the
// pass over the database file and runs it.
int runCrashPass(int argc, char** argv, const std::function<CrashPass(const QString& database)>& make);

} // namespace YDSync::testing
