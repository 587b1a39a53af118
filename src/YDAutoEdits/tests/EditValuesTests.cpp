#include "YDAutoEdits/EditRecords.h"
#include "YDAutoEdits/EditsPages.h"
#include "YDAutoEdits/models/SpokenOverlayLimits.h"
#include "platform/defaults/Defaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace YDAutoEdits;

namespace {

json::Json parsed(const char* text)
{
    return json::parse(QByteArray(text));
}

} // namespace

TEST(EditRecords, OptionsJsonRequiresTheFiveFlagsAndLeavesOutAbsentOnes)
{
    EXPECT_THROW(editOptionsFromJson(parsed(R"({"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false})")),
                 json::DecodingError);
    EXPECT_THROW(editOptionsFromJson(parsed(
                     R"({"auto":"yes","overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false})")),
                 json::DecodingError);

    const auto withNull = editOptionsFromJson(parsed(
        R"({"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false,"punchIn":null,"later":3})"));
    EXPECT_FALSE(withNull.punchIn.has_value());

    const auto bare = editOptionsJson(EditOptions{.captions = true});
    EXPECT_EQ(bare.size(), 5u);
    EXPECT_FALSE(bare.contains("punchIn"));

    const auto defaults = editOptionsJson(defaultEditOptions());
    EXPECT_EQ(defaults.at("punchIn"), json::Json(false));
    EXPECT_EQ(defaults.at("spokenOverlays"), json::Json(true));
    EXPECT_FALSE(defaults.contains("spokenOverlayMinSeconds"));
    EXPECT_EQ(captionsOnlyEditOptions(), (EditOptions{.captions = true}));
}

TEST(EditRecords, NewEditJsonKeysTheVideoAsVideoIdAndKeepsPartOrder)
{
    const char* options = R"("options":{"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false})";
    const auto withVideo = newEditFromJson(parsed(
        (QByteArray(R"({"id":"e1","name":"Intro","clipIds":["a","b"],"videoId":"v1",)") + options +
         R"(,"referenceParts":["overlays","pacing"]})")
            .constData()));
    EXPECT_EQ(withVideo.groupId, QStringLiteral("v1"));
    EXPECT_EQ(withVideo.clipIds, (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(withVideo.referenceParts, (std::vector<ReferencePart>{ReferencePart::overlays, ReferencePart::pacing}));

    const auto groupKey =
        newEditFromJson(parsed((QByteArray(R"({"id":"e1","name":"Intro","clipIds":[],"groupId":"v1",)") + options + "}")
                                   .constData()));
    EXPECT_FALSE(groupKey.groupId.has_value());

    EXPECT_THROW(newEditFromJson(parsed((QByteArray(R"({"id":"e1","name":"Intro","clipIds":[],)") + options +
                                         R"(,"referenceParts":["pacing","tempo"]})")
                                            .constData())),
                 json::DecodingError);
    EXPECT_THROW(newEditFromJson(parsed(R"({"id":"e1","name":"Intro","clipIds":[]})")), json::DecodingError);

    NewEdit edit{.id = "e2", .name = "Outro", .clipIds = {"c"}, .groupId = "v2", .options = defaultEditOptions(),
                 .referenceId = "r", .referenceParts = std::vector<ReferencePart>{ReferencePart::pacing}};
    const auto written = newEditJson(edit);
    EXPECT_EQ(written.at("videoId"), json::Json("v2"));
    EXPECT_FALSE(written.contains("groupId"));
    EXPECT_EQ(newEditFromJson(written), edit);
}

TEST(EditRecords, ReferencePartsFromWireNamesAreOrderedAndExact)
{
    EXPECT_EQ(referencePartsFromWireNames({"overlays", "tempo", "pacing", "pacing"}),
              (std::vector<ReferencePart>{ReferencePart::pacing, ReferencePart::overlays}));
    EXPECT_TRUE(referencePartsFromWireNames({}).empty());
    EXPECT_TRUE(referencePartsFromWireNames({"Pacing"}).empty());
}

TEST(EditRecords, RetryAndProcessingFollowStateAndFailure)
{
    struct Case {
        EditState state;
        std::optional<EditFailure> failure;
        bool retry;
        bool processing;
    };
    const Case cases[] = {
        {EditState::failed, std::nullopt, true, false},
        {EditState::failed, EditFailure::noFootage, true, false},
        {EditState::failed, EditFailure::cutFailed, true, false},
        {EditState::failed, EditFailure::clipsMissing, false, false},
        {EditState::ready, std::nullopt, false, false},
        {EditState::transcribing, std::nullopt, false, true},
        {EditState::cutting, EditFailure::cutFailed, false, true},
    };
    for (const Case& c : cases) {
        Edit edit;
        edit.state = c.state;
        edit.failure = c.failure;
        EXPECT_EQ(canRetry(edit), c.retry) << static_cast<int>(c.state);
        EXPECT_EQ(isProcessing(edit), c.processing) << static_cast<int>(c.state);
    }
}

TEST(EditRecords, DatesReadAsServiceDates)
{
    Edit edit;
    edit.updatedAt = "yesterday";
    EXPECT_FALSE(updatedDate(edit));
    edit.updatedAt = "2025-03-01T10:00:00Z";
    EXPECT_EQ(updatedDate(edit), QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
    edit.updatedAt = "2025-03-01 11:00:00.250+01:00";
    EXPECT_EQ(updatedDate(edit), QDateTime(QDate(2025, 3, 1), QTime(10, 0, 0, 250), Qt::UTC));
}

TEST(EditRecords, EqualityCoversSummaryAndTreatsSignedZeroAlike)
{
    Edit a;
    a.summary = EditSummary{.keptSeconds = 3};
    Edit b = a;
    b.summary->keptSeconds = 4;
    EXPECT_NE(a, b);
    EXPECT_EQ((EditSummary{.keptSeconds = 0.0}), (EditSummary{.keptSeconds = -0.0}));

    ReferenceOverlay one{.line = "x", .outcome = ReferenceOverlay::Unmatched{QUuid::createUuid()}};
    ReferenceOverlay other{.line = "x", .outcome = ReferenceOverlay::Unmatched{QUuid::createUuid()}};
    EXPECT_NE(one, other);
    EXPECT_EQ((ReferenceOverlay{.line = "x", .outcome = ReferenceOverlay::Placed{}}),
              (ReferenceOverlay{.line = "x", .outcome = ReferenceOverlay::Placed{}}));
}

TEST(EditsPages, SortOptionsReadOnlyTheirExactRawText)
{
    EXPECT_EQ(editsSortOptionFromRaw("newest"), EditsSortOption::newest);
    for (const char* text : {"Newest", "", "newest "})
        EXPECT_FALSE(editsSortOptionFromRaw(text)) << text;
    ASSERT_EQ(allEditsSortOptions().size(), 5u);
    EXPECT_EQ(allEditsSortOptions().front(), EditsSortOption::lastEdited);
    for (const EditsSortOption option : allEditsSortOptions())
        EXPECT_EQ(editsSortOptionFromRaw(rawValue(option)), option);
}

TEST(EditsPages, CursorsPagesAndResultsCompareWhole)
{
    EXPECT_NE((EditsCursor{"2025-03-01", "a"}), (EditsCursor{"2025-03-01", "b"}));
    Edit edit;
    edit.id = "e";
    EXPECT_NE((EditsPage{{edit}, std::nullopt}), (EditsPage{{edit}, EditsCursor{"k", "e"}}));
    EXPECT_NE(savedResult(edit), conflictResult(edit));
}

TEST(SpokenOverlayLimits, ClampsOntoTheGridsWithTheGap)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double shortest, longest, wantShortest, wantLongest;
    };
    const Case cases[] = {
        {1.5, 8, 1.5, 8},  {0.2, 1, 0.5, 2},  {0.25, 8, 0.5, 8},  {0.75, 8, 1.0, 8}, {4.7, 3, 4.5, 5},
        {5, 5.4, 5, 6},    {9, 30, 5, 20},    {2.5, 2.5, 2.5, 3}, {nan, nan, 1.5, 8}, {-3, -inf, 0.5, 8},
        {inf, inf, 1.5, 8},
        // Halves round away from zero on both grids; the gap is kept after rounding.
        {1.74, 8.5, 1.5, 9}, {1.75, 8.4, 2, 8},  {3, 2, 3, 4},      {0.5, 0, 0.5, 2},  {nan, 3, 1.5, 3},
        {2, inf, 2, 8},
    };
    for (const Case& c : cases) {
        const SpokenOverlayLimits limits(c.shortest, c.longest);
        EXPECT_EQ(limits.shortest(), c.wantShortest) << c.shortest << ", " << c.longest;
        EXPECT_EQ(limits.longest(), c.wantLongest) << c.shortest << ", " << c.longest;
    }
    EXPECT_EQ(SpokenOverlayLimits(1.5, 8), SpokenOverlayLimits::standard());
}

TEST(SpokenOverlayLimits, LongestRangeFollowsTheShortest)
{
    for (const double shortest : {0.5, 1.0, 1.5})
        EXPECT_EQ(SpokenOverlayLimits::longestRangeForShortest(shortest), (SecondsRange{2, 20})) << shortest;
    for (const double shortest : {2.0, 2.5})
        EXPECT_EQ(SpokenOverlayLimits::longestRangeForShortest(shortest), (SecondsRange{3, 20})) << shortest;
    EXPECT_EQ(SpokenOverlayLimits::longestRangeForShortest(5), (SecondsRange{6, 20}));
}

TEST(SpokenOverlayLimits, OptionsReadMissingSecondsAsStandardWithoutChangingThem)
{
    EXPECT_EQ(spokenOverlayLimits(EditOptions{}), SpokenOverlayLimits::standard());
    EXPECT_EQ(spokenOverlayLimits(EditOptions{.spokenOverlayMinSeconds = 3}), SpokenOverlayLimits(3, 8));
    const EditOptions onlyMax{.spokenOverlayMaxSeconds = 1};
    EXPECT_EQ(spokenOverlayLimits(onlyMax), SpokenOverlayLimits(1.5, 2));
    EXPECT_FALSE(onlyMax.spokenOverlayMinSeconds);

    EditOptions options;
    setSpokenOverlayLimits(options, SpokenOverlayLimits(2, 10));
    EXPECT_EQ(options.spokenOverlayMinSeconds, 2.0);
    EXPECT_EQ(options.spokenOverlayMaxSeconds, 10.0);
}

TEST(SpokenOverlayLimits, StoredValuesThatAreNotNumbersReadAsStandardAndOthersClamp)
{
    defaults::InMemoryStore store;
    EXPECT_EQ(SpokenOverlayLimits::saved(store), SpokenOverlayLimits::standard());
    store.set(SpokenOverlayLimits::shortestKey, QStringLiteral("7"));
    store.set(SpokenOverlayLimits::longestKey, 12.3);
    EXPECT_EQ(SpokenOverlayLimits::saved(store), SpokenOverlayLimits(1.5, 12));
    store.set(SpokenOverlayLimits::shortestKey, 3); // a whole number is a number too
    EXPECT_EQ(SpokenOverlayLimits::saved(store).shortest(), 3.0);

    SpokenOverlayLimits(0.2, 100).save(store);
    EXPECT_EQ(store.value<double>(SpokenOverlayLimits::shortestKey), 0.5);
    EXPECT_EQ(store.value<double>(SpokenOverlayLimits::longestKey), 20.0);
}
