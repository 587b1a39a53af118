/*
 * Runs a table of API failures through audioAnswerForFailure and checks which AudioAnswer each one
 * yields.
 */
#include "DAVuvuvoziz/uploads/UploadEndpoints.h"

#include <gtest/gtest.h>

using namespace DAVuvuvoziz;
using RUZadedaDUR::APIFailure;

TEST(UploadEndpointsValues, AFailedAudioUploadIsAnsweredByItsVerdict)
{
    struct Case {
        APIFailure failure;
        AudioAnswer answer;
    };
    // A 401 must pause just as signedOut does, while a 503 counts as failed like being offline;
    // both 400 rows carry an error code.
    const std::vector<Case> cases = {
        {APIFailure::offline(), AudioAnswer::failed},
        {APIFailure::server(503), AudioAnswer::failed},
        {APIFailure::signedOut(), AudioAnswer::paused},
        {APIFailure::server(401), AudioAnswer::paused},
        {APIFailure::server(400, QStringLiteral("upload_gone")), AudioAnswer::refused},
        {APIFailure::server(410), AudioAnswer::refused},
        {APIFailure::server(400, QStringLiteral("daily_limit")), AudioAnswer::refused},
    };
    // EXPECT_EQ doesn't stop the loop, so one run reports every mismatching row.
    for (const auto& c : cases)
        EXPECT_EQ(audioAnswerForFailure(c.failure), c.answer) << c.failure.what();
}
