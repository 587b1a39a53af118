// Every list of an answer has a bound by its operation's family and place, and an answer
// with a longer list is refused as unreadable where it was read, before any caller sees
// it (a long body off the main thread), unless the bound is a page's or a library's, far
// above any real one, or a list the screen shows only the head of, which is cut to it.

#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/pipeline/AnswerListLimits.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>

namespace {

using namespace RUZadedaDUR;
using namespace PelloraAPIContract;
using Testing::CannedAnswer;
using Testing::ServiceStandIn;

TEST(AnswerListLimits, EachPlaceHasItsFamilysBound)
{
    using Past = AnswerListLimit::Past;
    constexpr auto service = AnswerListBounds::service;
    struct Case {
        const char* operation;
        const char* place;
        bool isMembers;
        std::int64_t limit;
        Past past = Past::refused;
    };
    const Case cases[] = {
        {"getScriptSet", "scripts.parts", false, 200},
        {"editScript", "parts", false, 200},
        {"getScriptSet", "scripts.parts.flags", false, 10},
        {"getScriptSet", "scripts", false, 300},
        // The same key in another family is another list: the promo scripts the earnings
        // screen shows the head of.
        {"getAffiliateSummary", "scripts", false, 50, Past::cut},
        {"getAffiliateSummary", "latest", false, 50, Past::cut},
        {"createAffiliateCode", "latest", false, 50, Past::cut},
        // Pages whose size the service chooses, and whole libraries.
        {"listAffiliateEarnings", "earnings", false, service},
        {"listScriptSets", "sets", false, service},
        {"listReferences", "references", false, service},
        {"listOverlays", "overlays", false, service},
        {"searchFootage", "results", false, service},
        {"listTags", "tags", false, service},
        {"sync", "rows", false, service},
        {"sync", "rows.fields.parts", false, 200},
        {"getCaptionEmphasis", "marks", false, 4000},
        // A map answer by its ids, and the lists its members hold.
        {"getClipWords", "", true, 50},
        {"getClipWords", "*", false, runtime::longestTakeWords},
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
        const AnswerListLimit bound = AnswerListLimits::bound(QString::fromLatin1(c.operation), c.place, c.isMembers);
        EXPECT_EQ(bound.limit, c.limit);
        EXPECT_EQ(bound.past, c.past);
    }
}

// At and past each kind of bound: a list whose length is malformed refuses the answer, a
// page or a library is kept far past any real length, and a list shown only by its head
// is cut to it with one line; a map is never cut.
TEST(AnswerListLimits, EachKindOfBoundKeepsCutsOrRefuses)
{
    constexpr std::size_t refused = std::numeric_limits<std::size_t>::max();
    constexpr auto service = std::size_t(AnswerListBounds::service);
    struct Case {
        const char* operation;
        const char* place;
        std::size_t count;
        std::size_t kept; // `refused` for a refused answer
        bool isMembers = false;
    };
    const Case cases[] = {
        {"getScriptSet", "scripts.parts", 200, 200},
        {"getScriptSet", "scripts.parts", 201, refused},
        {"getClipWords", "", 51, refused, true},
        {"listScriptSets", "sets", 101, 101},
        {"listReferences", "references", 201, 201},
        {"listOverlays", "overlays", 5001, 5001},
        {"listOverlays", "overlays", service, service},
        {"listOverlays", "overlays", service + 1, refused},
        {"getAffiliateSummary", "latest", 50, 50},
        {"getAffiliateSummary", "latest", 51, 50},
        {"getAffiliateSummary", "scripts", 20000, 50},
        {"getAffiliateSummary", "latest", 51, refused, true},
        // The words of a three-hour take spoken at 150 words a minute, in a clip's words
        // and in an edit's transcript; the longest take's at a fast pace, and one more.
        {"getClipWords", "*", 27000, 27000},
        {"getEdit", "edit.project.*.*", 27000, 27000},
        {"getClipWords", "*", std::size_t(runtime::longestTakeWords), std::size_t(runtime::longestTakeWords)},
        {"getClipWords", "*", std::size_t(runtime::longestTakeWords) + 1, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.place + " " + std::to_string(c.count));
        runtime::test::LogCapture log;
        std::size_t kept = 0;
        const apiclient::AnswerLists lists{[&](const apiclient::AnswerLists::Visit& visit) {
            kept = visit(c.place, c.count, c.isMembers);
        }};
        try {
            AnswerListLimits::check(QString::fromLatin1(c.operation), lists);
        } catch (const APIFailure& failure) {
            EXPECT_EQ(failure, APIFailure::invalidResponse());
            EXPECT_TRUE(failure.isUnreadable());
            kept = refused;
        }
        EXPECT_EQ(kept, c.kept);
        const bool cut = kept != refused && kept < c.count;
        EXPECT_EQ(log.count("Cut the service's"), cut ? 1 : 0);
        EXPECT_EQ(log.count("Refused the service's"), kept == refused ? 1 : 0);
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

// Through the whole pipeline: a summary whose latest activity and promo scripts pass what
// the earnings screen shows keeps their first 50 in the service's order, with one line
// for each; an overlay library, a page of sets and a page of references past the bounds
// once guessed at the service's page sizes are read whole.
TEST_F(AnswerListsOverLoopback, AHeadIsCutAndPagesAndLibrariesAreReadWhole)
{
    namespace Schemas = Components::Schemas;
    Schemas::AffiliateSummary summary;
    summary.code = QStringLiteral("SAM");
    for (int index = 0; index < 60; ++index) {
        Schemas::AffiliateSignupsActivity signups;
        signups.day = QStringLiteral("2026-01-01");
        signups.code = QStringLiteral("SAM");
        signups.count = index + 1;
        summary.latest.push_back(Schemas::AffiliateActivity{{}, signups});
        Schemas::AffiliateScript script;
        script.id = QStringLiteral("s%1").arg(index);
        script.script = QStringLiteral("Use my code {code}.");
        summary.scripts.push_back(script);
    }
    service.answer("getAffiliateSummary", CannedAnswer{.body = SchemaCoding::encodeBody(summary).toStdString()});
    auto api = client();
    {
        runtime::test::LogCapture log;
        const auto output = runtime::test::runTask([api] { return api->getAffiliateSummary({Schemas::AffiliateSummaryRequest{}}); });
        const Schemas::AffiliateSummary& read = output.ok().body.json();
        ASSERT_EQ(read.latest.size(), 50u);
        EXPECT_EQ(std::get<Schemas::AffiliateSignupsActivity>(read.latest.front().value).count, 1);
        EXPECT_EQ(std::get<Schemas::AffiliateSignupsActivity>(read.latest.back().value).count, 50);
        ASSERT_EQ(read.scripts.size(), 50u);
        EXPECT_EQ(read.scripts.back().id, QStringLiteral("s49"));
        EXPECT_EQ(log.count("Cut the service's getAffiliateSummary answer: its latest holds 60 items, of which the first "
                            "50 are kept"),
                  1);
        EXPECT_EQ(log.count("Cut the service's getAffiliateSummary answer: its scripts holds 60 items"), 1);
    }

    Schemas::Overlays overlays;
    overlays.overlays.resize(5001);
    service.answer("listOverlays", CannedAnswer{.body = SchemaCoding::encodeBody(overlays).toStdString()});
    EXPECT_EQ(runtime::test::runTask([api] { return api->listOverlays({Schemas::Empty{}}); }).ok().body.json().overlays.size(),
              5001u);
    Schemas::ScriptSetPage sets;
    sets.sets.resize(101);
    service.answer("listScriptSets", CannedAnswer{.body = SchemaCoding::encodeBody(sets).toStdString()});
    EXPECT_EQ(runtime::test::runTask([api] { return api->listScriptSets({Schemas::ListScriptSets{}}); })
                  .ok().body.json().sets.size(),
              101u);
    Schemas::ReferencePage references;
    references.references.resize(201);
    service.answer("listReferences", CannedAnswer{.body = SchemaCoding::encodeBody(references).toStdString()});
    EXPECT_EQ(runtime::test::runTask([api] { return api->listReferences({Schemas::ReferencePageRequest{}}); })
                  .ok().body.json().references.size(),
              201u);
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
