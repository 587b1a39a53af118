// The uploads at a glance: which jobs count as uploading, waiting or failed, how far the
// unfinished ones have got, and the line each summary gives.

#include "Pellora/windows/UploadsSummary.h"

#include <gtest/gtest.h>

using namespace Pellora;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;

// Named: these test files share unity batches.
namespace uploads_summary {

namespace {

// Each job gets the same id and name, so the rows differ only in phase, size, preparation and
// problem. The last two are absent unless given, which is what leaves a plain queued job waiting
// rather than active.
UploadJob job(UploadPhase phase, qint64 size, std::optional<double> preparing = std::nullopt,
              std::optional<QString> problem = std::nullopt)
{
    UploadJob made;
    made.id = QStringLiteral("take");
    made.name = QStringLiteral("Take.mov");
    made.size = size;
    made.phase = std::move(phase);
    made.preparing = preparing;
    made.problem = std::move(problem);
    return made;
}

// Works on its own copy and sets only the flag, so it can wrap a fresh job inside a table row. The
// phase is neither checked nor changed: the caller has to pass a failed job for the row to mean
// what its name says.
UploadJob goingAgain(UploadJob failed)
{
    failed.goesAgain = true;
    return failed;
}

UploadJob unreadable(UploadJob failed)
{
    failed.unreadable = true;
    return failed;
}

} // namespace

// The fraction is bytes moved over the bytes of unfinished jobs: 50 of 100 beside an untouched 100
// gives 50/200 = 0.25. A finishing 300 beside a queued 100 gives 300/400 = 0.75, with the failed
// and done 1000s in neither sum.
TEST(UploadsSummaryTest, JobsCountByClassAndOnlyUnfinishedOnesMakeTheFraction)
{
    struct Case {
        const char* name;
        std::vector<UploadJob> jobs;
        // Empty when no job is unfinished or failed; a single failed job is enough for a summary.
        std::optional<UploadsSummary> summary;
        QString headline;
    };
    // The summaries are positional: active, waiting, failed, fraction, failed that go again,
    // failed that are unreadable. The last two are parts of the failed count, not additions to it:
    // {0, 0, 3, 0, 1, 1} is three failed in all.
    const std::vector<Case> cases{
        {"nothing", {}, std::nullopt, {}},
        {"only done ones", {job(UploadPhase::done(), 100)}, std::nullopt, {}},
        {"one uploading, one waiting",
         {job(UploadPhase::uploading(50), 100), job(UploadPhase::queued(), 100)},
         UploadsSummary{1, 1, 0, 0.25},
         QStringLiteral("Uploading 1 · 1 waiting")},
        // Being prepared or having a problem makes a queued take active, yet it has moved nothing.
        {"prepared and troubled ones are active",
         {job(UploadPhase::queued(), 100, 0.5), job(UploadPhase::queued(), 100, std::nullopt, QStringLiteral("Offline"))},
         UploadsSummary{2, 0, 0, 0},
         QStringLiteral("Uploading 2")},
        {"finishing counts whole, failed and done never count",
         {job(UploadPhase::finishing(), 300), job(UploadPhase::queued(), 100), job(UploadPhase::failed(QStringLiteral("No")), 1000),
          job(UploadPhase::done(), 1000)},
         UploadsSummary{1, 1, 1, 0.75},
         QStringLiteral("Uploading 1 · 1 waiting")},
        {"only waiting", {job(UploadPhase::queued(), 10), job(UploadPhase::queued(), 10)}, UploadsSummary{0, 2, 0, 0},
         QStringLiteral("2 waiting")},
        {"only failed", {job(UploadPhase::failed(QStringLiteral("No")), 10)}, UploadsSummary{0, 0, 1, 0},
         QStringLiteral("1 couldn’t upload")},
        {"failed ones that go again by themselves are counted apart",
         {job(UploadPhase::failed(QStringLiteral("No")), 10), goingAgain(job(UploadPhase::failed(QStringLiteral("Later")), 10))},
         UploadsSummary{0, 0, 2, 0, 1}, QStringLiteral("2 couldn’t upload")},
        {"failed ones that cannot be read are counted apart",
         {job(UploadPhase::failed(QStringLiteral("No")), 10), unreadable(job(UploadPhase::failed(QStringLiteral("Damaged")), 10)),
          goingAgain(job(UploadPhase::failed(QStringLiteral("Later")), 10))},
         UploadsSummary{0, 0, 3, 0, 1, 1}, QStringLiteral("3 couldn’t upload")},
        // Sizes not measured yet: no fraction rather than a division by zero.
        {"unmeasured sizes", {job(UploadPhase::uploading(10), 0)}, UploadsSummary{1, 0, 0, 0}, QStringLiteral("Uploading 1")},
        // More counted as sent than the size: at most the whole.
        {"overcounted", {job(UploadPhase::uploading(500), 100)}, UploadsSummary{1, 0, 0, 1}, QStringLiteral("Uploading 1")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto summary = UploadsSummary::make(row.jobs);
        EXPECT_EQ(summary, row.summary);
        // A failed EXPECT_EQ does not end the test, so an unexpectedly missing summary still gets
        // here and must not be dereferenced. Rows without a summary leave their headline
        // uncompared.
        if (summary)
            EXPECT_EQ(UploadsLine::choose(*summary).headline(), row.headline);
    }
}

// Uploading wins over waiting, and waiting over failed: {3, 2, 4, 0} speaks of the 3 and the 2 and
// leaves the 4 failed unsaid.
TEST(UploadsSummaryTest, TheLineAndItsLabelFollowTheFirstCaseThatHolds)
{
    struct Case {
        UploadsSummary summary;
        // The second number is the waiting count beside an uploading one. When waiting is itself
        // the case, its 5 is the first number and the second stays 0.
        UploadsLine line;
        QString label;
    };
    const std::vector<Case> cases{
        {{3, 2, 4, 0}, {UploadsLine::Kind::uploading, 3, 2}, QStringLiteral("Uploads: uploading 3, 2 waiting")},
        {{1, 0, 4, 0}, {UploadsLine::Kind::uploading, 1, 0}, QStringLiteral("Uploads: uploading 1")},
        {{0, 5, 4, 0}, {UploadsLine::Kind::waiting, 5, 0}, QStringLiteral("Uploads: 5 waiting")},
        {{0, 0, 4, 0}, {UploadsLine::Kind::failed, 4, 0}, QStringLiteral("Uploads: 4 couldn’t upload")},
    };
    for (const Case& row : cases) {
        const UploadsLine line = UploadsLine::choose(row.summary);
        EXPECT_EQ(line, row.line);
        EXPECT_EQ(line.accessibilityLabel(), row.label);
    }
    // The tail brings its own dot, as in the headline, whereas the accessibility label joins the
    // same count with a comma.
    EXPECT_EQ(UploadsLine::waitingTail(2), QStringLiteral("· 2 waiting"));
}

} // namespace uploads_summary
