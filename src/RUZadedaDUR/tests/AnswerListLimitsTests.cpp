// Every list of an answer has a bound by its operation's family and place, and an answer
// with a longer list is refused as unreadable where it was read, before any caller sees
// it: a long body off the main thread.

#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/AnswerListLimits.h"
#include "RUZadedaDUR/URLSessionTransport.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/Client.h"
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using namespace RUZadedaDUR;
using namespace PelloraAPIContract;
using Testing::CannedAnswer;
using Testing::ServiceStandIn;

TEST(AnswerListLimits, EachPlaceHasItsFamilysBound)
{
    struct Case {
        const char* operation;
        const char* place;
        bool isMembers;
        std::int64_t limit;
    };
    const Case cases[] = {
        {"getScriptSet", "scripts.parts", false, 200},
        {"editScript", "parts", false, 200},
        {"getScriptSet", "scripts.parts.flags", false, 10},
        {"getScriptSet", "scripts", false, 300},
        // The same key in another family is another list.
        {"getAffiliateSummary", "scripts", false, 50},
        {"getAffiliateSummary", "latest", false, 50},
        {"listAffiliateEarnings", "earnings", false, 500},
        {"sync", "rows", false, 5000},
        {"sync", "rows.fields.parts", false, 200},
        {"getCaptionEmphasis", "marks", false, 4000},
        // A map answer by its ids, and the lists its members hold.
        {"getClipWords", "", true, 50},
        {"getClipWords", "*", false, 20000},
        {"getClipLinks", "", true, 5000},
        // What no entry names: maps and free JSON by the members' bound, typed lists by
        // the common one.
        {"getEdit", "edit.project", true, AnswerListBounds::members},
        {"getEdit", "edit.project.*", false, AnswerListBounds::members},
        {"getScriptSet", "scripts.metadata.*.*", false, AnswerListBounds::members},
        {"getBootstrap", "features", false, AnswerListBounds::other},
        {"noSuchOperation", "parts", false, AnswerListBounds::other},
        // Whole keys only: "xparts" is not "parts".
        {"getScriptSet", "scripts.xparts", false, AnswerListBounds::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.place);
        EXPECT_EQ(AnswerListLimits::limit(QString::fromLatin1(c.operation), c.place, c.isMembers), c.limit);
    }
}

// A ready set of one script of `parts` lines, as the service writes it.
std::string scriptSet(int parts, const std::string& say = "A line.")
{
    const std::string version = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";
    std::string lines;
    for (int part = 0; part < parts; ++part) {
        if (part > 0)
            lines += ",";
        lines += R"({"id":"p)" + std::to_string(part) + R"(","beat":{"key":"hook","label":"Hook","frameworkKey":"pas",)"
                 R"("versionId":")" + version + R"("},"say":")" + say + R"(","seconds":2,"start":0,"origin":"written",)"
                 R"("flags":[],"metadata":{}})";
    }
    return R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","state":"ready","seconds":30,"count":1,"picked":[],)"
           R"("chosenBy":"server","scripts":[{"id":"3d6f0a52-9b1e-4c7d-a2f3-5e6b7c8d9e0f",)"
           R"("setId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","origin":"written","sourceIds":[],)"
           R"("framework":{"key":"pas","versionId":")" + version + R"(","number":1,"name":"Problem, agitate, solve"},)"
           R"("best":true,"state":"ready","parts":[)" + lines
           + R"(],"checks":[],"revision":1,"metadata":{},"createdAt":"2026-01-31T12:00:00Z"}],"metadata":{},)"
             R"("createdAt":"2026-01-31T12:00:00Z"})";
}

class AnswerListsOverLoopback : public ::testing::Test {
protected:
    std::shared_ptr<Client> client(apiclient::Configuration configuration = URLSessionTransport::compact())
    {
        auto transport = std::make_shared<URLSessionTransport>(
            session,
            RequestBodyLimits{ContractLimits::maxJSONBodyBytes, ContractLimits::maxPartBytes,
                              OperationGroups::partUploads(), OperationGroups::largeBodies()});
        return std::make_shared<Client>(service.origin(), std::move(configuration), transport,
                                        std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{});
    }

    // The failure of reading a set of `parts` lines, none when it was read.
    std::optional<APIFailure> readSet(int parts)
    {
        service.answer("getScriptSet", CannedAnswer{.body = scriptSet(parts)});
        auto api = client();
        try {
            const auto output = runtime::test::runTask(
                [api] { return api->getScriptSet({Components::Schemas::ScriptSetId{{}, QStringLiteral("s")}}); });
            EXPECT_EQ(output.ok().body.json().scripts.front().parts.size(), std::size_t(parts));
        } catch (const apiclient::ClientError&) {
            return APIFailure::from(std::current_exception());
        }
        return std::nullopt;
    }

    ServiceStandIn service;
    std::shared_ptr<http::NetworkSession> session =
        std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
};

// 200 lines read; one more is refused with one log line naming the place, whether the
// answer was read in place or by a worker (1,000 short lines); 20,000 short lines never
// reach the reader: the set passes its kind's ceiling first.
TEST_F(AnswerListsOverLoopback, ALongerListIsRefusedAsUnreadableWithOneLine)
{
    struct Case {
        int parts;
        bool refused;
        int logged;
    };
    const Case cases[] = {{200, false, 0}, {201, true, 1}, {1000, true, 1}, {20000, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        runtime::test::LogCapture log;
        const auto failure = readSet(c.parts);
        EXPECT_EQ(failure, c.refused ? std::optional(APIFailure::invalidResponse()) : std::nullopt);
        EXPECT_EQ(log.count("Refused the service's getScriptSet answer: its scripts.parts holds more than 200 items"),
                  c.logged);
    }
}

// The check runs where the answer was read: in place for a short body, on a worker for a
// long one, so a long answer's decoding and refusal leave the main thread free.
TEST_F(AnswerListsOverLoopback, ALongAnswerIsReadAndCheckedOffTheMainThread)
{
    auto checkedOnMain = std::make_shared<std::atomic<int>>(-1);
    apiclient::Configuration configuration = URLSessionTransport::compact();
    configuration.checkAnswerLists = [checkedOnMain](const QString& operation, const apiclient::AnswerLists& lists) {
        checkedOnMain->store(runtime::isMainThread() ? 1 : 0);
        AnswerListLimits::check(operation, lists);
    };
    auto api = client(configuration);
    // 10 short lines are a few kilobytes; 150 lines at their 240 characters pass 64 KiB.
    for (const int parts : {10, 150}) {
        service.answer("getScriptSet", CannedAnswer{.body = scriptSet(parts, std::string(240, 'a'))});
        const auto output =
            runtime::test::runTask([api] { return api->getScriptSet({Components::Schemas::ScriptSetId{{}, QStringLiteral("s")}}); });
        EXPECT_TRUE(runtime::isMainThread());
        EXPECT_EQ(output.ok().body.json().scripts.front().parts.size(), std::size_t(parts));
        EXPECT_EQ(checkedOnMain->load(), parts == 10 ? 1 : 0) << parts << " lines";
    }
}

} // namespace
