// The row domains read a service row's fields from the tree the engine hands them. That
// reading must give what reading the tree's JSON gives, for every domain's fields: the
// same value for a readable row, the same error for an unreadable one.

#include "app-sync/testing/RowFieldsReadings.h"
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <string>

// Runs a table of sample rows through two readings of the same fields and checks both that they
// agree and that the row was readable or not as the table says. Each JSON text is parsed, turned
// into the engine's tree and passed with its domain name to the comparison, whose result carries a
// difference, a read flag and an error. The cases share no state, so a row can be added anywhere
// in the table. Failed expectations let the loop go on, while a comparison that gives no result
// ends the test.
TEST(RowFieldsReading, EveryDomainReadsItsRowsAsTheirJsonDoes)
{
    struct Case {
        const char* domain;
        const char* fields;
        // Whether the row is expected to be readable. It is stated for each row because two
        // readings that wrongly fail in the same way would still agree with each other.
        bool reads;
    };
    // The number cases mark where whole-number fields stop reading. A clip size of 1.0 is accepted
    // and 1.5 is not; an overlay height of -1e3 is accepted as -1000, while 1e30 is beyond a
    // 64-bit integer and fails. A createdAt of "x" is not what fails a row, since the readable
    // overlay with height -1e3 has it too. The tag with an extra "colour" key must read, so
    // unknown keys are not an error. An unreadable row should have a single bad field, or it no
    // longer shows which rule refused it.
    const Case cases[] = {
        {"project", R"({"name":"Launch video","script":"Hello","folderId":"0CC175B9-C0F1-4B6A-831C-399E26977266","createdAt":"2025-03-01T10:00:00Z"})", true},
        {"project", R"({"name":["not","text"],"createdAt":"2025-03-01T10:00:00Z"})", false},
        {"video_folder", R"({"name":"Ideas","parentFolderId":"","createdAt":"2025-01-10T08:00:00Z"})", true},
        {"video_folder", R"({"parentFolderId":null,"createdAt":"2025-01-10T08:00:00Z"})", false},
        {"tag", R"({"name":"Outdoor","createdAt":"2025-03-01T09:00:00Z","colour":"red"})", true},
        {"tag", R"({"name":"Outdoor","createdAt":5})", false},
        {"clip_tag", R"({"clipId":"92EB5FFE-E6AE-4C2A-9A5D-5A6D5B2F3C11","tagId":"1679091c-5a88-4faf-bb3a-c5c4d5a2b7e0"})", true},
        {"clip_tag", R"({"clipId":"92eb5ffe-e6ae-4c2a-9a5d-5a6d5b2f3c11"})", false},
        {"clip", R"({"name":"Take 2","projectId":"8F14E45F-CEEA-467A-9AF0-FD3B1A6C3E9D","contentType":"video/quicktime","size":73400320,"durationSeconds":41.5,"original":{"fileName":"IMG_0042.MOV","byteSize":73400320,"durationSeconds":41,"modifiedAt":"2025-02-27T18:03:11.120Z","fingerprint":"9f86"},"uploadState":"ready","hasAudio":true,"hasPoster":true,"wordsState":"ready","createdAt":"2025-03-01T10:02:00Z"})", true},
        {"clip", R"({"name":"Take","contentType":"video/quicktime","size":1.0,"uploadState":"uploading","hasAudio":false,"hasPoster":false,"wordsState":"none","createdAt":"2025-03-01T10:02:00Z"})", true},
        {"clip", R"({"name":"Take","contentType":"video/quicktime","size":1.5,"uploadState":"ready","hasAudio":true,"hasPoster":true,"wordsState":"ready","createdAt":"x"})", false},
        {"clip", R"({"name":"Take","contentType":"video/quicktime","size":1,"original":{"fileName":"a.mov","byteSize":"big","durationSeconds":1,"modifiedAt":"x","fingerprint":"y"},"uploadState":"ready","hasAudio":true,"hasPoster":true,"wordsState":"ready","createdAt":"x"})", false},
        {"edit", R"({"name":"Edit 1","projectId":null,"clipIds":["A1","b2"],"referenceParts":[],"cutState":"ready","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true,"spokenOverlayMinSeconds":2},"durationSeconds":31,"summary":{"keptSeconds":30,"removedSeconds":1.5,"pauses":1,"retakes":0,"fillers":2,"unclear":0,"offScript":0,"judge":"claude"},"cutNumber":1,"documentVersion":3,"createdAt":"2025-06-01T10:00:00Z","updatedAt":"2025-06-01T10:05:00Z"})", true},
        {"edit", R"({"name":"Edit 1","clipIds":["a",7],"cutState":"ready","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},"cutNumber":1,"createdAt":"x","updatedAt":"y"})", false},
        {"edit", R"({"name":"Edit 1","clipIds":[],"cutState":"ready","options":{"auto":"yes","overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},"cutNumber":1,"createdAt":"x","updatedAt":"y"})", false},
        {"edit", R"({"name":"Edit 1","clipIds":[],"cutState":"ready","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},"summary":{"keptSeconds":1,"removedSeconds":1,"pauses":1,"retakes":0,"fillers":2,"unclear":0,"offScript":0,"judge":"oracle"},"cutNumber":1,"createdAt":"x","updatedAt":"y"})", false},
        {"overlay", R"({"name":"Logo","description":"Brand mark","contentType":"image/png","width":512,"height":512,"uploadState":"ready","hasPreview":true,"createdAt":"2025-01-02T00:00:00Z"})", true},
        {"overlay", R"({"name":"Logo","contentType":"image/png","width":512,"height":-1e3,"uploadState":"ready","hasPreview":true,"createdAt":"x"})", true},
        {"overlay", R"({"name":"Logo","contentType":"image/png","width":512,"height":1e30,"uploadState":"ready","hasPreview":true,"createdAt":"x"})", false},
        {"account_settings", R"({})", true},
        {"account_settings", R"({"defaultCaptionLook":{"font":"Inter","case":"upper","stroke":{"color":"#000000","width":2},"box":{"per":"word","radius":4},"pacing":{"mode":"phrase","maxWords":3},"animation":"pop"}})", true},
        {"account_settings", R"({"defaultCaptionLook":{"pacing":{"maxWords":3.5}}})", false},
        {"account_settings", R"({"defaultCaptionLook":{"case":"title"}})", false},
    };
    for (const auto& testCase : cases) {
        // Puts the domain and the whole JSON text into the message of a failure in this round, as
        // the expectations below have the same line number for every case.
        SCOPED_TRACE(std::string(testCase.domain) + " " + testCase.fields);
        const auto fields = YDSync::SyncJSON::fromJson(json::parse(testCase.fields));
        const auto reading = AppSync::testing::compareRowFieldsReadings(QString::fromUtf8(testCase.domain), fields);
        // Must come before the dereferences below. It returns from the test when there is no
        // result, so the cases after that one are not run.
        ASSERT_TRUE(reading);
        // The difference is dereferenced only when the expectation fails, which is just when it
        // holds a value; on a pass the streamed part is not evaluated.
        EXPECT_FALSE(reading->difference) << *reading->difference;
        // Agreement is settled above; this checks the outcome itself, and the reading's error is
        // printed to explain a row that unexpectedly failed.
        EXPECT_EQ(reading->read, testCase.reads) << reading->error;
    }
}
