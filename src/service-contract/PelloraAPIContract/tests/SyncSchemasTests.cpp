// The sync exchange's records: every domain's changes through the change union, every
// domain's rows and tombstones through the row union (with unknown keys, missing
// markers, rows of domains this client does not know), and the envelope around them.

#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using json::Json;
using SchemaCoding::decode;
using SchemaCoding::encode;
using SchemaCoding::ValueNotFoundError;

Json syncParsed(const char* text)
{
    return json::parse(text);
}

// The members (1-based) that hold a value.
template <typename Union>
std::vector<int> present(const Union& value)
{
    // The numbers follow the order of the union's slot list, so a member inserted in the middle
    // shifts all later numbers and with them the tables below.
    std::vector<int> members;
    SchemaCoding::applyList(
        [&](const auto&... slot) {
            // The fold over the comma operator runs from left to right and raises the index before
            // each test, so the first slot is 1. A union whose third, fourth and twentieth slots
            // are filled gives {3, 4, 20}. Both arms of the conditional are void, because
            // push_back returns nothing.
            int index = 0;
            ((++index, (value.*slot ? members.push_back(index) : void())), ...);
        },
        Union::coding().slots);
    return members;
}

std::string syncWritten(const auto& value)
{
    // Gives the exact text of the body, so comparisons made with it cover key order, escaping and
    // number format, which a comparison of parsed trees may hide.
    return SchemaCoding::encodeBody(value).toStdString();
}

// MARK: Changes

TEST(SyncChangeUnion, EveryDomainsChangeReadsAsExactlyItsMemberAndWritesBackAsSent)
{
    struct Case {
        int member;
        const char* json;
    };
    // Each text is already in the writer's own form, because it is compared character for
    // character afterwards: keys in the order of writing, and slashes escaped as \/. Domain and op
    // together select the member, so a project upsert is 1 and a project delete is 2. An empty
    // string such as folderId "" must survive, as must an empty fields object, and the free
    // project object keeps even a deeply nested null.
    const Case cases[] = {
        {1, R"({"domain":"project","id":"p1","mutationId":"M1","op":"upsert","baseVersion":3,"fields":{"name":"Trip","folderId":""}})"},
        {1, R"({"domain":"project","id":"p1","mutationId":"M1","op":"upsert","fields":{}})"},
        {2, R"({"domain":"project","id":"p1","mutationId":"M1","op":"delete"})"},
        {3, R"({"domain":"tag","id":"t1","mutationId":"M2","op":"upsert","fields":{"name":"Hooks"}})"},
        {4, R"({"domain":"tag","id":"t1","mutationId":"M2","op":"delete"})"},
        {5, R"({"domain":"clip_tag","id":"c1\/t1","mutationId":"M3","op":"upsert"})"},
        {6, R"({"domain":"clip_tag","id":"c1\/t1","mutationId":"M3","op":"delete"})"},
        {7, R"({"domain":"clip","id":"c1","mutationId":"M4","op":"upsert","fields":{}})"},
        {7, R"({"domain":"clip","id":"c1","mutationId":"M4","op":"upsert","fields":{"name":"Take 2","projectId":""}})"},
        {8, R"({"domain":"clip","id":"c1","mutationId":"M4","op":"delete"})"},
        {9, R"({"domain":"edit","id":"e1","mutationId":"M5","op":"upsert","fields":{"name":"Cut"}})"},
        {10, R"({"domain":"edit","id":"e1","mutationId":"M5","op":"delete"})"},
        {11, R"({"domain":"edit_project","id":"e1","mutationId":"M6","op":"upsert","baseDocumentVersion":4,"cutNumber":2,"project":{"version":1,"clips":[],"x":{"y":{"z":null}}}})"},
        {11, R"({"domain":"edit_project","id":"e1","mutationId":"M6","op":"upsert","baseDocumentVersion":0,"cutNumber":1,"project":{}})"},
        {12, R"({"domain":"overlay","id":"o1","mutationId":"M7","op":"upsert","fields":{"name":"Logo"}})"},
        {13, R"({"domain":"overlay","id":"o1","mutationId":"M7","op":"delete"})"},
        {14, R"({"domain":"script","id":"s1","mutationId":"M8","op":"upsert","fields":{"parts":[{"id":"l1","say":"Hi"},{"id":"l2","say":"Bye","overlay":"Sale"}]}})"},
        {14, R"({"domain":"script","id":"s1","mutationId":"M8","op":"upsert","fields":{"parts":[]}})"},
        {15, R"({"domain":"account_settings","id":"a1","mutationId":"M9","op":"upsert","fields":{"defaultCaptionLook":{"font":"Inter","keywords":true}}})"},
        {15, R"({"domain":"account_settings","id":"a1","mutationId":"M9","op":"upsert","fields":{}})"},
        {16, R"({"domain":"edit_copy","id":"e2","mutationId":"MA","op":"upsert","copyOf":"e1","cutNumber":2,"name":"Cut copy","project":{"version":1}})"},
        {17, R"({"domain":"video_folder","id":"f1","mutationId":"MB","op":"upsert","baseVersion":1,"fields":{"parentFolderId":""}})"},
        {18, R"({"domain":"video_folder","id":"f1","mutationId":"MB","op":"delete"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto change = decode<SyncChange>(syncParsed(c.json));
        // A list with exactly one number: a change that a second member could read as well would
        // fail here, even if the expected member was filled.
        EXPECT_EQ(present(change), std::vector<int>{c.member});
        EXPECT_EQ(syncWritten(change), c.json);
        EXPECT_EQ(json::dump(encode(change)), c.json); // the tree and the text agree
        // Reading the written text again must give an equal value, which ties the comparison
        // operator to what is really written.
        EXPECT_EQ(decode<SyncChange>(syncParsed(syncWritten(change).c_str())), change);
    }
}

TEST(SyncChangeUnion, AChangeOfNoMembersShapeIsRefusedWithEveryMembersReason)
{
    // The members are closed, so a key that is harmless elsewhere refuses the change: baseVersion
    // on a tag or on account settings, uploadState on a clip, parentFolderId on a project. A
    // clip_tag upsert takes no fields object, not even an empty one. The place of a key counts
    // too: edit_project carries its document beside the header and not inside fields, and the
    // document must be an object, not a string that contains JSON.
    const char* refused[] = {
        R"({"domain":"tag","id":"t","mutationId":"M","op":"delete","fields":{"name":"x"}})", // a delete with fields
        R"({"domain":"tag","id":"t","mutationId":"M","op":"upsert","baseVersion":1,"fields":{"name":"x"}})",
        R"({"domain":"tag","id":"t","mutationId":"M","op":"upsert","fields":{}})",            // "name" is required
        R"({"domain":"edit","id":"e","mutationId":"M","op":"upsert","fields":{}})",
        R"({"domain":"overlay","id":"o","mutationId":"M","op":"upsert","fields":{"name":"n","description":"d"}})",
        R"({"domain":"clip_tag","id":"c/t","mutationId":"M","op":"upsert","fields":{}})",
        R"({"domain":"clip","id":"c","mutationId":"M","op":"upsert","fields":{"uploadState":"ready"}})",
        R"({"domain":"project","id":"p","mutationId":"M","op":"upsert","fields":{"parentFolderId":"f"}})",
        R"({"domain":"video_folder","id":"f","mutationId":"M","op":"upsert","fields":{"folderId":"f"}})",
        R"({"domain":"Project","id":"p","mutationId":"M","op":"delete"})",                   // markers are exact
        R"({"domain":"script","id":"s","mutationId":"M","op":"delete"})",                    // no such member
        R"({"domain":"script","id":"s","mutationId":"M","op":"upsert","fields":{"parts":[{"id":"l","say":"s","beat":{}}]}})",
        R"({"domain":"account_settings","id":"a","mutationId":"M","op":"upsert","baseVersion":2,"fields":{}})",
        R"({"domain":"edit_project","id":"e","mutationId":"M","op":"upsert","baseDocumentVersion":1,"cutNumber":1,"project":"{\"version\":1}"})",
        R"({"domain":"edit_project","id":"e","mutationId":"M","op":"upsert","fields":{"baseDocumentVersion":1,"cutNumber":1,"project":{}}})",
        R"({"domain":"edit_copy","id":"e","mutationId":"M","op":"upsert","copyOf":"e0","cutNumber":1,"name":null,"project":{}})",
        R"({"domain":"edit_copy","id":"e","mutationId":"M","op":"upsert","copyOf":"e0","cutNumber":1,"name":"n","project":{},"baseDocumentVersion":1})",
        R"({"domain":"notes","id":"n","mutationId":"M","op":"upsert","fields":{}})",
        R"({"id":"n","mutationId":"M","op":"delete"})", // no discriminator at all
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        try {
            decode<SyncChange>(syncParsed(text));
            // Reached only when decoding did not throw. It records the failure without throwing,
            // so the handler below does not run for it.
            ADD_FAILURE() << "read";
        } catch (const ValueNotFoundError& error) {
            // 18 is the number of members in the change union, the same as the highest number in
            // the table above. Every member is tried and leaves its reason, even when the domain
            // already points to one. A new member changes this number.
            EXPECT_EQ(error.memberErrors().size(), 18u);
        }
    }
    // A null element: no member is asked, so no member's reason is collected.
    try {
        decode<SyncChange>(Json(nullptr));
        ADD_FAILURE() << "read";
    } catch (const ValueNotFoundError& error) {
        EXPECT_TRUE(error.memberErrors().empty());
    }
    // An unknown key is reported after the known ones, naming it and the count.
    try {
        // The known keys are all valid here, so the foreign ones are the only reason left. Both
        // are counted, and the message must quote "b", which comes first in the body though not in
        // the alphabet.
        decode<TagSyncUpsert>(syncParsed(R"({"domain":"tag","id":"t","mutationId":"M","op":"upsert","fields":{"name":"x"},"b":1,"a":2})"));
        ADD_FAILURE() << "read";
    } catch (const SchemaCoding::DataCorruptedError& error) {
        EXPECT_NE(std::string(error.what()).find("\"b\""), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("found 2 unknown keys"), std::string::npos);
    }
}

TEST(SyncChangeUnion, AbsentAndEmptyOptionalsStayApart)
{
    // Only id and mutationId are set. The domain and op markers have a single possible value each
    // and are written without being assigned, and the required fields object appears although it
    // is empty.
    ProjectSyncUpsert upsert;
    upsert.id = "p";
    upsert.mutationId = "M";
    EXPECT_EQ(syncWritten(upsert), R"({"domain":"project","id":"p","mutationId":"M","op":"upsert","fields":{}})");
    ProjectSyncUpsert cleared = upsert;
    // An empty string is a value that gets sent, while an unset folderId is not mentioned at all,
    // so the two must not compare equal.
    cleared.fields.folderId = QString("");
    EXPECT_NE(upsert, cleared);
    // Unequal values are allowed to share a hash, so this asks for more than correctness requires:
    // presence of the optional has to enter the hash.
    EXPECT_NE(qHash(upsert), qHash(cleared));
    EXPECT_EQ(syncWritten(cleared.fields), R"({"folderId":""})");
    // A null optional reads as absent and is not written back.
    const auto part = decode<ScriptSyncChangeFields::PartsPayloadPayload>(syncParsed(R"({"id":"l","say":"s","overlay":null})"));
    EXPECT_FALSE(part.overlay);
    EXPECT_EQ(syncWritten(part), R"({"id":"l","say":"s"})");
    // Markers offer their one raw value.
    EXPECT_EQ(TagSyncUpsert::DomainPayload::rawValue(), "tag");
    EXPECT_TRUE(ClipTagSyncDelete::OpPayload::fromRaw("delete"));
    // Markers are compared exactly; a capital letter is enough to give no value.
    EXPECT_FALSE(ClipTagSyncDelete::OpPayload::fromRaw("Delete"));
}

// MARK: Rows

namespace {

// Rows of every domain, with the members (1-based) each reads as and the text it writes
// back as (null: as sent).
struct RowCase {
    const char* label;
    const char* json;
    // A row may fill several members at once, unlike a change. Most domains have a pair, the full
    // row and the tombstone that needs only the header: 1 and 2 for project, 3 and 4 for tag, up
    // to 18 and 19 for video_folder. Account settings have the row 17 and no tombstone. Member 20
    // is the bare header, which fits any domain, known or not.
    std::vector<int> members;
    const char* writtenBack; // null: as sent
};

// One table for two tests: the union test reads each row alone, and the page test puts all of them
// into one answer. The static is built on the first call and then shared by reference, so it must
// stay unchanged.
const std::vector<RowCase>& rowCases()
{
    // A row that does not fit its full member falls back to the header instead of failing. A
    // project without createdAt fills 2 and 20 but not 1, so its fields are gone from the written
    // text. Some words are open: uploadState "stalled", wordsState "odd" and cutFailure "gremlins"
    // are kept as sent. Others are closed: an unknown judge or part origin costs the row its full
    // member. Fractional fields written from whole numbers gain a decimal, so 12 becomes 12.0. The
    // tombstone members do not look at the value of deleted.
    static const std::vector<RowCase> cases = {
        {"project", R"({"domain":"project","id":"p","version":2,"deleted":false,"fields":{"name":"Trip","folderId":"f","createdAt":"2025-01-02T03:04:05Z"}})", {1, 2, 20}, nullptr},
        {"project with unknown keys", R"({"domain":"project","id":"p","version":2,"deleted":false,"owner":"x","fields":{"name":"Trip","clipCount":3,"script":null,"createdAt":"c"}})", {1, 2, 20},
         R"({"domain":"project","id":"p","version":2,"deleted":false,"fields":{"name":"Trip","createdAt":"c"}})"},
        {"project without createdAt", R"({"domain":"project","id":"p","version":2,"deleted":false,"fields":{"name":"Trip"}})", {2, 20},
         R"({"domain":"project","id":"p","version":2,"deleted":false})"},
        {"tag", R"({"domain":"tag","id":"t","version":3,"deleted":false,"fields":{"name":"Hooks","createdAt":"c"}})", {3, 4, 20}, nullptr},
        {"tag tombstone", R"({"domain":"tag","id":"t","version":4,"deleted":true})", {4, 20}, nullptr},
        {"clip tag", R"({"domain":"clip_tag","id":"C\/T","version":1,"deleted":false,"fields":{"clipId":"C","tagId":"T"}})", {5, 6, 20}, nullptr},
        {"clip", R"({"domain":"clip","id":"c","version":7,"deleted":false,"fields":{"name":"Take","projectId":"p","contentType":"video\/mp4","size":1024,"durationSeconds":12.5,"original":{"fileName":"a.mov","byteSize":9,"durationSeconds":1.5,"modifiedAt":"m","fingerprint":"f"},"uploadState":"stalled","hasAudio":true,"hasPoster":false,"wordsState":"odd","createdAt":"c","tagIds":["t"]}})", {7, 8, 20},
         R"({"domain":"clip","id":"c","version":7,"deleted":false,"fields":{"name":"Take","projectId":"p","contentType":"video\/mp4","size":1024,"durationSeconds":12.5,"original":{"fileName":"a.mov","byteSize":9,"durationSeconds":1.5,"modifiedAt":"m","fingerprint":"f"},"uploadState":"stalled","hasAudio":true,"hasPoster":false,"wordsState":"odd","createdAt":"c"}})"},
        {"clip whose original lacks a key", R"({"domain":"clip","id":"c","version":7,"deleted":false,"fields":{"name":"Take","contentType":"video\/mp4","size":1,"original":{"fileName":"a"},"uploadState":"ready","hasAudio":true,"hasPoster":true,"wordsState":"ready","createdAt":"c"}})", {8, 20},
         R"({"domain":"clip","id":"c","version":7,"deleted":false})"},
        {"clip with a fractional size", R"({"domain":"clip","id":"c","version":7,"deleted":false,"fields":{"name":"Take","contentType":"v","size":1.5,"uploadState":"ready","hasAudio":true,"hasPoster":true,"wordsState":"ready","createdAt":"c"}})", {8, 20},
         R"({"domain":"clip","id":"c","version":7,"deleted":false})"},
        {"edit", R"({"domain":"edit","id":"e","version":5,"deleted":false,"fields":{"name":"Cut","clipIds":["c"],"referenceParts":[],"cutState":"rendering","cutFailure":"gremlins","options":{"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false,"extra":1},"durationSeconds":12,"summary":{"keptSeconds":10,"removedSeconds":2.5,"pauses":1,"retakes":0,"fillers":3,"unclear":0,"offScript":0,"judge":"workers-ai","engine":{"version":2,"pacing":"snappy","x":true}},"cutNumber":2,"createdAt":"c","updatedAt":"u"}})", {9, 10, 20},
         R"({"domain":"edit","id":"e","version":5,"deleted":false,"fields":{"name":"Cut","clipIds":["c"],"referenceParts":[],"cutState":"rendering","cutFailure":"gremlins","options":{"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false},"durationSeconds":12.0,"summary":{"keptSeconds":10.0,"removedSeconds":2.5,"pauses":1,"retakes":0,"fillers":3,"unclear":0,"offScript":0,"judge":"workers-ai","engine":{"version":2,"pacing":"snappy"}},"cutNumber":2,"createdAt":"c","updatedAt":"u"}})"},
        {"edit whose judge is unknown", R"({"domain":"edit","id":"e","version":5,"deleted":false,"fields":{"name":"Cut","clipIds":[],"cutState":"ready","options":{"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":false},"summary":{"keptSeconds":1,"removedSeconds":1,"pauses":1,"retakes":0,"fillers":3,"unclear":0,"offScript":0,"judge":"Workers-AI"},"cutNumber":1,"createdAt":"c","updatedAt":"u"}})", {10, 20},
         R"({"domain":"edit","id":"e","version":5,"deleted":false})"},
        {"overlay", R"({"domain":"overlay","id":"o","version":1,"deleted":false,"fields":{"name":"Logo","description":null,"contentType":"image\/gif","width":640,"height":480,"uploadState":"Ready","hasPreview":true,"createdAt":"c","size":3}})", {11, 12, 20},
         R"({"domain":"overlay","id":"o","version":1,"deleted":false,"fields":{"name":"Logo","contentType":"image\/gif","width":640,"height":480,"uploadState":"Ready","hasPreview":true,"createdAt":"c"}})"},
        {"script", R"({"domain":"script","id":"s","version":1,"deleted":false,"fields":{"setId":"set","origin":"imagined","sourceIds":[],"framework":{"key":"k","versionId":"v","number":1,"name":"Hook"},"best":true,"state":"ready","parts":[{"id":"l","beat":{"key":"b","label":"Hook","frameworkKey":"k","versionId":"v"},"say":"Hi","seconds":2.5,"start":0.5,"origin":"written","flags":["promise_claim"],"metadata":{}}],"checks":[{"code":"too_long"}],"estimatedSeconds":30.5,"revision":3,"metadata":{"n":1,"s":"x","b":false,"z":null,"a":[1,{"b":[]}]},"createdAt":"c"}})", {13, 14, 20}, nullptr},
        {"script with a part of unknown origin", R"({"domain":"script","id":"s","version":1,"deleted":false,"fields":{"setId":"set","origin":"written","sourceIds":[],"framework":{"key":"k","versionId":"v","number":1,"name":"Hook"},"best":true,"state":"ready","parts":[{"id":"l","beat":{"key":"b","label":"Hook","frameworkKey":"k","versionId":"v"},"say":"Hi","seconds":2,"start":0,"origin":"dreamt","flags":[],"metadata":{}}],"checks":[],"revision":3,"metadata":{},"createdAt":"c"}})", {14, 20},
         R"({"domain":"script","id":"s","version":1,"deleted":false})"},
        {"script set", R"({"domain":"script_set","id":"ss","version":1,"deleted":false,"fields":{"state":"writing","seconds":30,"count":3,"picked":[{"frameworkKey":"k","versionId":"v"}],"chosenBy":"server","metadata":{},"createdAt":"c"}})", {15, 16, 20}, nullptr},
        {"script set whose metadata is an array", R"({"domain":"script_set","id":"ss","version":1,"deleted":false,"fields":{"state":"writing","seconds":30,"count":3,"picked":[],"chosenBy":"server","metadata":[],"createdAt":"c"}})", {16, 20},
         R"({"domain":"script_set","id":"ss","version":1,"deleted":false})"},
        {"account settings", R"({"domain":"account_settings","id":"A","version":2,"deleted":false,"fields":{"defaultCaptionLook":{}}})", {17, 20}, nullptr},
        {"account settings without a look", R"({"domain":"account_settings","id":"A","version":2,"deleted":false,"fields":{"defaultCaptionLook":null}})", {17, 20},
         R"({"domain":"account_settings","id":"A","version":2,"deleted":false,"fields":{}})"},
        {"deleted account settings", R"({"domain":"account_settings","id":"A","version":3,"deleted":true})", {20}, nullptr},
        {"video folder", R"({"domain":"video_folder","id":"f","version":1,"deleted":false,"fields":{"name":"Trips","parentFolderId":"g","createdAt":"c"}})", {18, 19, 20}, nullptr},
        {"deleted row that still has fields", R"({"domain":"video_folder","id":"f","version":2,"deleted":true,"fields":{"name":"Trips","createdAt":"c"}})", {18, 19, 20}, nullptr},
        {"tombstone that says live", R"({"domain":"tag","id":"t","version":4,"deleted":false})", {4, 20}, nullptr},
        {"document domain", R"({"domain":"edit_project","id":"e","version":9,"deleted":false,"fields":{"project":{}}})", {20},
         R"({"domain":"edit_project","id":"e","version":9,"deleted":false})"},
        {"unknown domain", R"({"domain":"notes","id":"n","version":1,"deleted":false,"fields":{"text":"x"}})", {20},
         R"({"domain":"notes","id":"n","version":1,"deleted":false})"},
    };
    return cases;
}

} // namespace

TEST(SyncRowUnion, RowsOfEveryDomainReadAsTheirRowTombstoneAndHeader)
{
    for (const auto& c : rowCases()) {
        SCOPED_TRACE(c.label);
        const auto row = decode<SyncRow>(syncParsed(c.json));
        EXPECT_EQ(present(row), c.members);
        // Most rows that fit completely return unchanged; the others list the text they shrink to
        // once foreign keys, null optionals or unreadable fields are gone.
        const std::string expected = c.writtenBack ? c.writtenBack : c.json;
        // Up to three members hold the same header here, yet the text must contain each key once:
        // the members are merged into one object and not written one after another.
        EXPECT_EQ(syncWritten(row), expected);
        EXPECT_EQ(json::dump(encode(row)), expected);
    }
}

TEST(SyncRowUnion, ARowWithoutItsHeaderFailsTheWholeAnswer)
{
    // Each of these breaks the header itself, by a key that is absent, null or of the wrong kind,
    // or by not being an object. Member 20 then cannot read the row either, so nothing is left to
    // fall back on.
    const char* refused[] = {
        R"({"id":"t","version":1,"deleted":false,"fields":{"name":"n","createdAt":"c"}})", // no domain
        R"({"domain":"tag","id":"t","version":"3","deleted":false})",
        R"({"domain":"tag","id":"t","version":3})",
        R"({"domain":null,"id":"t","version":3,"deleted":false})",
        R"(["tag","t",3,false])",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode<SyncRow>(syncParsed(text)), ValueNotFoundError);
        // The answer around the row is complete and valid, so the exception can only come from the
        // row. It shows the limit of the tolerance: a row with odd fields is kept in reduced form,
        // but one without a header is not skipped and takes the whole page with it.
        const std::string answer = std::string(R"({"accepted":[],"rejected":[],"documents":[],"cursor":1,"hasMore":false,"feed":"f","rows":[)") + text + "]}";
        EXPECT_THROW(SchemaCoding::decodeBody<SyncResponse>(QByteArray::fromStdString(answer)), ValueNotFoundError);
    }
    // A null row is refused before any member is asked, so there are no member errors to explain
    // it. The message must then at least name the list in which the null stood.
    try {
        SchemaCoding::decodeBody<SyncResponse>(R"({"accepted":[],"rejected":[],"documents":[],"cursor":1,"hasMore":false,"feed":"f","rows":[null]})");
        ADD_FAILURE() << "read";
    } catch (const ValueNotFoundError& error) {
        EXPECT_TRUE(error.memberErrors().empty());
        EXPECT_NE(std::string(error.what()).find("rows"), std::string::npos);
    }
}

// A page is read from the parser's document: it must read as its tree reads, row by row
// and member by member, and fail where that fails, with the same error.
TEST(SyncEnvelope, APageReadsFromItsDocumentAsFromItsTree)
{
    // Pastes the rows and documents as raw text between the brackets, so the caller supplies the
    // commas. The text is built by hand because parsing and rewriting it would lose the duplicate
    // keys and escapes that this test is about.
    const auto page = [](const std::string& rows, const std::string& documents = "") {
        return QByteArray::fromStdString(
            R"({"accepted":[{"domain":"tag","id":"t","mutationId":"M1","version":3,"replacedNewer":true}],)"
            R"("rejected":[{"domain":"clip","id":"c","mutationId":"M3","reason":"x","row":{"domain":"clip","id":"c","version":2,"deleted":true}}],)"
            R"("rows":[)" + rows + R"(],"documents":[)" + documents + R"(],"cursor":12,"hasMore":true,"feed":"F","newest":40})");
    };
    // Builds "k0":0, up to "k39":39, each with a trailing comma, to stand between id and version.
    // The reader has to pass forty foreign keys before it finds the rest of the header.
    std::string manyKeys;
    for (int index = 0; index < 40; ++index)
        manyKeys += "\"k" + std::to_string(index) + "\":" + std::to_string(index) + ",";
    // Every row of the table gets a trailing comma; the list is closed by the extra rows added
    // below.
    std::string rows;
    for (const auto& c : rowCases())
        rows += std::string(c.json) + ",";
    rows += R"({"domain":"tag","id":"t2","version":3,"deleted":false,"fields":{"name":"A","createdAt":"c","name":"B"}},)"
            R"({"domain":"tag","domain":"clip","id":"x","version":1,"deleted":true},)"
            R"({"dom\u0061in":"tag","id":"t3","version":3,"deleted":false,"fields":{"name":"Caf\u00e9","createdAt":"c"}},)"
            R"({"domain":"project","id":"p2",)" + manyKeys + R"("version":2,"deleted":false,"fields":{"name":"T","createdAt":"c"}})";
    // The first document names its kind twice, so the rule for duplicates is also tested outside
    // the row union.
    const QByteArray body = page(rows, R"({"kind":"edit_project","kind":"clip_words","key":"c","version":4},{"kind":"edit_project","key":"e","version":1})");

    // The reference result: the text is parsed into a tree first and decoded from there. The
    // second reading takes the same bytes directly, and everything below compares the two.
    const SyncResponse fromTree = decode<SyncResponse>(json::parse(body));
    const SyncResponse fromDocument = SchemaCoding::decodeBody<SyncResponse>(body);
    // The table's rows plus the four added ones. It is fatal because the positions used below
    // depend on this count.
    ASSERT_EQ(fromDocument.rows.size(), rowCases().size() + 4);
    EXPECT_EQ(syncWritten(fromDocument), syncWritten(fromTree));
    // The written text merges a row's members, so a tombstone or header member lost in one reading
    // could go unseen there. The member numbers are therefore compared row by row.
    for (std::size_t index = 0; index < fromTree.rows.size(); ++index)
        EXPECT_EQ(present(fromDocument.rows[index]), present(fromTree.rows[index])) << "row " << index;
    // The second added row says tag and then clip. The last key wins, so it reads as a clip
    // tombstone, 8, with the header, 20; had the first won, it would be 4 and 20.
    EXPECT_EQ(present(fromDocument.rows[rowCases().size() + 1]), (std::vector<int>{8, 20})); // the later domain
    EXPECT_EQ(fromDocument.documents[0].kind, "clip_words");

    // Turns the outcome into text that holds both the kind of exception and its message, so that
    // one string comparison covers both. A reading that does not throw gives "read".
    const auto errorOf = [](const auto& read) -> std::string {
        try {
            read();
        } catch (const ValueNotFoundError& error) {
            return std::string("not found: ") + error.what();
        } catch (const SchemaCoding::DataCorruptedError& error) {
            return std::string("corrupted: ") + error.what();
        } catch (const json::DecodingError& error) {
            return std::string("decoding: ") + error.what();
        }
        return "read";
    };
    // In order: a null after a good row, a version of 2^63, which is one above the largest signed
    // 64-bit number, a fractional version, a row without a domain, a document without a version,
    // an unknown domain in the accepted list, and a text cut off after 40 bytes. With no rows
    // given, "tag" occurs only in the accepted entry, so the replacement touches nothing else.
    const QByteArray refused[] = {
        page(R"({"domain":"tag","id":"t","version":1,"deleted":false},null)"),
        page(R"({"domain":"tag","id":"t","version":9223372036854775808,"deleted":false})"),
        page(R"({"domain":"tag","id":"t","version":1.5,"deleted":false})"),
        page(R"({"id":"t","version":1,"deleted":false,"fields":{"name":"n","createdAt":"c"}})"),
        page("", R"({"kind":"clip_words","key":"c"})"),
        page("").replace("\"tag\"", "\"notes\""),
        page("").left(40),
    };
    for (const auto& text : refused) {
        const std::string throughTree = errorOf([&] { (void)decode<SyncResponse>(json::parse(text)); });
        // Guards the comparison that follows: if both readings succeeded, their results would be
        // equal and the test would pass without having refused anything.
        EXPECT_NE(throughTree, "read") << text.toStdString();
        EXPECT_EQ(errorOf([&] { (void)SchemaCoding::decodeBody<SyncResponse>(text); }), throughTree) << text.toStdString();
    }
}

TEST(SyncRowUnion, EqualRowsHashAlikeAndAMemberMoreIsAnotherValue)
{
    const char* text = R"({"domain":"tag","id":"t","version":3,"deleted":false,"fields":{"name":"Hooks","createdAt":"c"}})";
    const auto row = decode<SyncRow>(syncParsed(text));
    // The same row with its keys in reverse order, inside fields as well. Equality and hash must
    // depend on the values and not on the order in which they arrived.
    const auto again = decode<SyncRow>(syncParsed(R"({"fields":{"createdAt":"c","name":"Hooks"},"deleted":false,"version":3,"id":"t","domain":"tag"})"));
    EXPECT_EQ(row, again);
    EXPECT_EQ(qHash(row), qHash(again));
    auto fewer = row;
    // Clears member 3, the full tag row, and leaves the tombstone 4 and the header 20. The value
    // is now a different one, and its text loses the fields that only member 3 carried.
    fewer.value3.reset();
    EXPECT_NE(row, fewer);
    EXPECT_EQ(syncWritten(fewer), R"({"domain":"tag","id":"t","version":3,"deleted":false})");
}

// MARK: Envelope

TEST(SyncEnvelope, TheRequestIsClosedAndWritesOnlyWhatItHolds)
{
    SyncRequest request;
    request.cursor = 0;
    // The four optional keys are left out, but changes is required and is written as an empty
    // list. The cursor 0 is a real value and is written too.
    EXPECT_EQ(syncWritten(request), R"({"cursor":0,"changes":[]})");
    request.domains = std::vector<QString>{"project", "tag"};
    request.feed = QString("F1");
    request.floor = 4;
    request.sequence = 9;
    request.changes.push_back(decode<SyncChange>(syncParsed(R"({"domain":"tag","id":"t","mutationId":"M","op":"delete"})")));
    const std::string text = syncWritten(request);
    // changes stays last whatever was assigned first: the order of writing belongs to the schema
    // and not to the order of the assignments above.
    EXPECT_EQ(text, R"({"cursor":0,"domains":["project","tag"],"feed":"F1","floor":4,"sequence":9,"changes":[{"domain":"tag","id":"t","mutationId":"M","op":"delete"}]})");
    EXPECT_EQ(decode<SyncRequest>(syncParsed(text.c_str())), request);
    // The request is closed: reset is a key of the answer and is refused here as a foreign one.
    // The line after it shows that changes may be empty but not absent.
    EXPECT_THROW(decode<SyncRequest>(syncParsed(R"({"cursor":0,"changes":[],"reset":true})")), SchemaCoding::DataCorruptedError);
    EXPECT_THROW(decode<SyncRequest>(syncParsed(R"({"cursor":0})")), json::DecodingError);
}

TEST(SyncEnvelope, TheAnswerIsOpenButItsListsAndDomainsAreRequired)
{
    // Foreign keys stand at two depths, extra inside an accepted entry and horizon and later at
    // the top, and neither may disturb the reading.
    const auto answer = SchemaCoding::decodeBody<SyncResponse>(R"({
        "accepted":[{"domain":"edit_project","id":"e","mutationId":"not-a-uuid","version":3,"replacedNewer":null,"extra":1}],
        "rejected":[{"domain":"tag","id":"t","mutationId":"M2","reason":"tag_name_taken"},
                    {"domain":"clip","id":"c","mutationId":"M3","reason":"x","row":{"domain":"clip","id":"c","version":2,"deleted":true}}],
        "rows":[],"documents":[{"kind":"clip_words","key":"c","version":4}],
        "cursor":12,"hasMore":true,"feed":"F","newest":40,"horizon":"h","later":{"a":1}})");
    ASSERT_EQ(answer.accepted.size(), 1u);
    // Here the domain is an enumeration and not free text, so the word edit_project arrives as its
    // enumerator.
    EXPECT_EQ(answer.accepted[0].domain, SyncDomainWord::editProject);
    EXPECT_EQ(answer.accepted[0].mutationId, "not-a-uuid"); // read as text; the transport judges it
    EXPECT_FALSE(answer.accepted[0].replacedNewer);
    EXPECT_FALSE(answer.rejected[0].row);
    // Fatal, because the next step dereferences the optional.
    ASSERT_TRUE(answer.rejected[1].row);
    // The row inside a rejection goes through the same union as the rows of the page: a deleted
    // clip fills its tombstone, 8, and the header, 20.
    EXPECT_EQ(present(*answer.rejected[1].row), (std::vector<int>{8, 20}));
    // Keys that the answer does not carry stay empty and get no default, so a caller can tell "not
    // sent" from a value such as false or 0.
    EXPECT_FALSE(answer.reset);
    EXPECT_FALSE(answer.floor);
    EXPECT_EQ(answer.newest, 40);

    // The documents list is absent. An empty list would be fine, as the other answers show, but
    // leaving the key out refuses the whole answer.
    EXPECT_THROW(SchemaCoding::decodeBody<SyncResponse>(R"({"accepted":[],"rejected":[],"rows":[],"cursor":1,"hasMore":false,"feed":"f"})"),
                 json::DecodingError);
    // An accepted entry must name a known domain in its exact spelling. This is stricter than a
    // row, where an unknown domain such as notes is still read through its header.
    for (const char* domain : {"PROJECT", "notes", "clip-tag"}) {
        SCOPED_TRACE(domain);
        const std::string text = std::string(R"({"accepted":[{"domain":")") + domain +
                                 R"(","id":"i","mutationId":"M"}],"rejected":[],"rows":[],"documents":[],"cursor":1,"hasMore":false,"feed":"f"})";
        EXPECT_THROW(SchemaCoding::decodeBody<SyncResponse>(QByteArray::fromStdString(text)), SchemaCoding::DataCorruptedError);
    }
}

// MARK: Tags and projects

TEST(TagAndProjectRecords, AnswersIgnoreKeysTheRequestRefusesThem)
{
    const auto tags = SchemaCoding::decodeBody<Tags>(R"({"tags":[{"id":"t","name":"Hooks","color":"red"}],"n":1})");
    ASSERT_EQ(tags.tags.size(), 1u);
    EXPECT_EQ(syncWritten(tags), R"({"tags":[{"id":"t","name":"Hooks"}]})");
    EXPECT_THROW(SchemaCoding::decodeBody<Tags>(R"({"tags":[{"id":"t"}]})"), json::DecodingError);
    // The same color key that the answer ignored is refused in the request, because the request
    // body is closed.
    EXPECT_THROW(SchemaCoding::decodeBody<CreateTag>(R"({"id":"t","name":"n","color":"red"})"), SchemaCoding::DataCorruptedError);

    const auto project = SchemaCoding::decodeBody<Project>(R"({"id":"p","name":"Trip","script":null,"createdAt":"c","clipCount":0,"updatedAt":"u"})");
    EXPECT_FALSE(project.script);
    // The null script and the foreign updatedAt are gone, while a clipCount of 0 is written: zero
    // is a value and not an absence.
    EXPECT_EQ(syncWritten(project), R"({"id":"p","name":"Trip","createdAt":"c","clipCount":0})");
    auto inFolder = project;
    inFolder.folderId = QString("");
    // A project in folder "" is not the same as one without a folder key, the same distinction
    // that the sync upserts keep.
    EXPECT_NE(project, inFolder);
    // A number sent as text is not converted, and in the next line a clipCount that is left out
    // does not become 0.
    EXPECT_THROW(SchemaCoding::decodeBody<Project>(R"({"id":"p","name":"Trip","createdAt":"c","clipCount":"2"})"), json::DecodingError);
    EXPECT_THROW(SchemaCoding::decodeBody<Project>(R"({"id":"p","name":"Trip","createdAt":"c"})"), json::DecodingError);
}

} // namespace
