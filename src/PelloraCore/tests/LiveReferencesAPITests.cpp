// The application's reference library client over the whole road to the stand-in: the
// page cursor as sent, one reference, deletion, refusals as server failures.

#include "LoopbackAPI.h" // beside this file
#include "PelloraCore/LiveReferencesAPI.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::LiveReferencesAPI;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;

const char* const referenceJSON = R"({"id":"r1","name":"Pacing","durationSeconds":12.5,"state":"ready",)"
                                  R"("analysisState":"waiting","copyableParts":[],"createdAt":"2025-02-01T10:00:00Z"})";

class LiveReferences : public LoopbackAPI {
protected:
    std::shared_ptr<LiveReferencesAPI> references = std::make_shared<LiveReferencesAPI>(client());
};

TEST_F(LiveReferences, PagesReferencesAndDeletion)
{
    service.answer("listReferences", CannedAnswer{.body = std::string(R"({"references":[)") + referenceJSON +
                                                          R"(],"next":{"createdAt":"t","id":"r1"}})"});
    const auto first = run([references = references] { return references->page(std::nullopt); });
    ASSERT_EQ(first.references.size(), 1u);
    ASSERT_TRUE(first.next);
    EXPECT_EQ(lastBody("listReferences"), json::parse("{}"));
    (void)run([references = references, next = *first.next] {
        return references->page(LiveReferencesAPI::Cursor{next.createdAt, next.id});
    });
    EXPECT_EQ(lastBody("listReferences"), json::parse(R"({"cursor":{"createdAt":"t","id":"r1"}})"));

    service.answer("getReference", CannedAnswer{.body = referenceJSON});
    EXPECT_EQ(run([references = references] { return references->reference("r1"); }).name, "Pacing");
    EXPECT_EQ(lastBody("getReference"), json::parse(R"({"id":"r1"})"));

    service.answer("deleteReferences", CannedAnswer{.body = R"({"deleted":["r1"]})"});
    EXPECT_EQ(run([references = references] { return references->remove({"r1", "r2"}); }), (std::vector<QString>{"r1"}));
    EXPECT_EQ(lastBody("deleteReferences"), json::parse(R"({"ids":["r1","r2"]})"));
}

TEST_F(LiveReferences, RefusalsBecomeServerFailures)
{
    service.answerError("getReference", 403, "reference_deleted", "2025-03-02T00:00:00Z");
    const auto forbidden = failureOf([references = references] { return references->reference("r1"); });
    EXPECT_EQ(forbidden.status(), 403);
    EXPECT_EQ(forbidden.code(), "reference_deleted");
    EXPECT_TRUE(forbidden.resetsAt());

    service.answerError("deleteReferences", 404, "reference_not_found");
    EXPECT_EQ(failureOf([references = references] { return references->remove({"r9"}); }).status(), 404);

    // A page with one reference in an unknown state is unreadable as a whole.
    service.answer("listReferences", CannedAnswer{.body = R"({"references":[{"id":"r1","state":"processing"}]})"});
    EXPECT_EQ(failureOf([references = references] { return references->page(std::nullopt); }).kind(),
              APIFailure::Kind::invalidResponse);
}

} // namespace
