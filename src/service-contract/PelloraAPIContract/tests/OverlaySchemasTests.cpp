// The overlay schemas: which values read, what is written back, closed requests against
// open answers, enumerations matched exactly, the link map.

#include "service-contract/PelloraAPIContract/OverlaySchemas.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::DataCorruptedError;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::Json;

// Only json::DecodingError counts as a refusal; any other exception leaves the helper and fails
// the test. The result does not say why a text was refused, so a false case proves its point only
// when it differs from a readable text in that one respect.
template <typename T>
bool reads(const char* text)
{
    try {
        (void)decode<T>(json::parse(text));
        return true;
    } catch (const json::DecodingError&) {
        return false;
    }
}

// The description key is left out on purpose: WrittenForms relies on its absence, then adds it as
// null and compares the two results.
const char* const schemaOverlayJSON = R"({"id":"o1","name":"Logo","contentType":"image/png","width":640,"height":480,
    "state":"ready","hasPreview":true,"createdAt":"2025-03-01 09:30:00Z"})";

struct ReadCase {
    const char* text;
    bool reads;
};

TEST(OverlaySchemas, WhichAnswersRead)
{
    // The list itself is required but may be empty, and unknown keys are tolerated both beside it
    // ("more") and inside an overlay ("future"). The last three rows take the same overlay with
    // one change each: a capital in the state, an unlisted content type, a missing height. The
    // "createdAt" of "t" reads, so the time is not checked as a date here.
    const ReadCase overlays[] = {
        {R"({"overlays":[]})", true},
        {R"({"overlays":[],"more":1})", true},
        {"{}", false},
        {R"({"overlays":[{"id":"o1","name":"Logo","contentType":"image/png","width":640,"height":480,"state":"ready","hasPreview":true,"createdAt":"t","future":1}]})", true},
        {R"({"overlays":[{"id":"o1","name":"Logo","contentType":"image/png","width":640,"height":480,"state":"Ready","hasPreview":true,"createdAt":"t"}]})", false},
        {R"({"overlays":[{"id":"o1","name":"Logo","contentType":"image/gif","width":640,"height":480,"state":"ready","hasPreview":true,"createdAt":"t"}]})", false},
        {R"({"overlays":[{"id":"o1","name":"Logo","contentType":"image/png","width":640,"state":"ready","hasPreview":true,"createdAt":"t"}]})", false},
    };
    for (const auto& c : overlays)
        EXPECT_EQ(reads<Overlays>(c.text), c.reads) << c.text;

    // The token is the one key needed here: with it the foreign "x" is ignored, without it the
    // answer is refused.
    const ReadCase others[] = {
        {R"({"token":"t","x":1})", true},
        {R"({"x":1})", false},
    };
    for (const auto& c : others)
        EXPECT_EQ(reads<OverlayStart>(c.text), c.reads) << c.text;

    // An empty list reads, a missing one does not, and the elements must be strings: the number 1
    // is not converted.
    for (const ReadCase c : {ReadCase{R"({"deleted":[]})", true}, ReadCase{R"({"deleted":["a"],"x":1})", true},
                             ReadCase{"{}", false}, ReadCase{R"({"deleted":[1]})", false}})
        EXPECT_EQ(reads<DeletedOverlays>(c.text), c.reads) << c.text;

    // The keys of the map are free, so "zz" reads like any id, but a value must be a string: 5
    // under "o1" refuses the whole answer.
    for (const ReadCase c : {ReadCase{R"({"links":{}})", true}, ReadCase{R"({"links":{"zz":"https://x"},"x":1})", true},
                             ReadCase{R"({"links":{"o1":5}})", false}, ReadCase{"{}", false}})
        EXPECT_EQ(reads<OverlayLinks>(c.text), c.reads) << c.text;

    // The seconds are a whole number: 12 reads, while 12.5 is refused rather than rounded. Leaving
    // them out is refused as well.
    for (const ReadCase c : {ReadCase{R"({"models":[]})", true},
                             ReadCase{R"({"models":[{"key":"k","name":"n","line":"l","seconds":12,"x":1}]})", true},
                             ReadCase{R"({"models":[{"key":"k","name":"n","line":"l","seconds":12.5}]})", false},
                             ReadCase{R"({"models":[{"key":"k","name":"n","line":"l"}]})", false},
                             ReadCase{"{}", false}})
        EXPECT_EQ(reads<OverlayModels>(c.text), c.reads) << c.text;

    // A draft reads without "url" and also with "url" as null. The words are required, and
    // "queued" is not among the states, so a state the client does not know fails the whole draft.
    const char* draft = R"({"id":"d1","model":"m","words":"a cat","state":"generating","createdAt":"t"})";
    for (const ReadCase c : {ReadCase{draft, true},
                             ReadCase{R"({"id":"d1","model":"m","words":"w","state":"ready","url":null,"createdAt":"t","x":1})", true},
                             ReadCase{R"({"id":"d1","model":"m","words":"w","state":"queued","createdAt":"t"})", false},
                             ReadCase{R"({"id":"d1","model":"m","state":"ready","createdAt":"t"})", false}})
        EXPECT_EQ(reads<OverlayDraft>(c.text), c.reads) << c.text;
    EXPECT_TRUE(reads<OverlayDrafts>(R"({"drafts":[],"x":1})"));

    // The drafts may be an empty list but must be there, and so must "createdAt"; each refused row
    // leaves out just one of the two.
    for (const ReadCase c : {ReadCase{R"({"id":"b","words":"w","createdAt":"t","drafts":[],"x":1})", true},
                             ReadCase{R"({"id":"b","words":"w","drafts":[]})", false},
                             ReadCase{R"({"id":"b","words":"w","createdAt":"t"})", false}})
        EXPECT_EQ(reads<OverlayDraftBatch>(c.text), c.reads) << c.text;
}

TEST(OverlaySchemas, RequestsRefuseForeignKeysAndEnumerationsMatchExactly)
{
    // The closing brace is missing on purpose, so that the same text can be ended with "}" or
    // continued with a foreign key.
    const char* start = R"({"id":"o1","name":"n","contentType":"image/png","width":1,"height":2,"size":3)";
    EXPECT_TRUE(reads<StartOverlay>((std::string(start) + "}").c_str()));
    // A foreign key counts even when its value is null. The type and the text of the error are
    // both checked, the text as a substring, so words around it may change but the count of 1 may
    // not.
    try {
        (void)decode<StartOverlay>(json::parse(std::string(start) + R"(,"x":null})"));
        FAIL() << "read";
    } catch (const DataCorruptedError& error) {
        EXPECT_NE(std::string(error.what()).find("Additional properties are disabled, but found 1 unknown keys during decoding"),
                  std::string::npos)
            << error.what();
    }
    // There is no foreign key here, so the refusal comes from "image/webp" alone.
    EXPECT_FALSE(reads<StartOverlay>(
        R"({"id":"o1","name":"n","contentType":"image/webp","width":1,"height":2,"size":3})"));

    // The two rows differ only in "extra", which shows that null does not excuse an unknown key.
    const ReadCase cases[] = {
        {R"({"id":"o","name":"n"})", true},
        {R"({"id":"o","name":"n","extra":null})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reads<RenameOverlay>(c.text), c.reads) << c.text;
    EXPECT_FALSE(reads<OverlayIds>(R"({"ids":[],"all":true})"));
    // "preview" reads and "Preview" does not: the raw value is compared with its case. The line
    // after these two adds a foreign key instead.
    EXPECT_TRUE(reads<OverlayLinksRequest>(R"({"ids":["a"],"purpose":"preview"})"));
    EXPECT_FALSE(reads<OverlayLinksRequest>(R"({"ids":["a"],"purpose":"Preview"})"));
    EXPECT_FALSE(reads<OverlayLinksRequest>(R"({"ids":["a"],"purpose":"file","x":1})"));
    EXPECT_FALSE(reads<SearchOverlays>(R"({"mode":"Words","query":"q"})"));
    EXPECT_FALSE(reads<SearchOverlays>(R"({"mode":"words","query":"q","x":1})"));
    EXPECT_FALSE(reads<CreateOverlayDraft>(R"({"id":"d","words":"w","model":"m","x":1})"));
    EXPECT_FALSE(reads<OverlayDraftId>(R"({"id":"d","x":1})"));
    EXPECT_FALSE(reads<OverlayDraftBatchId>(R"({"id":"b","x":1})"));
    // The request is closed at both levels: first "x" stands beside the runs, then inside a run.
    // The last line is the nested text without "x" and with an id, and it reads.
    EXPECT_FALSE(reads<CreateOverlayDraftBatch>(R"({"id":"b","words":"w","runs":[],"x":1})"));
    EXPECT_FALSE(reads<CreateOverlayDraftBatch>(R"({"id":"b","words":"w","runs":[{"model":"m","ids":[],"x":1}]})"));
    EXPECT_TRUE(reads<CreateOverlayDraftBatch>(R"({"id":"b","words":"w","runs":[{"model":"m","ids":["a"]}]})"));
}

TEST(OverlaySchemas, WrittenForms)
{
    // Both sides are compared as JSON values, so spacing does not matter. The enumerator has to be
    // written as its raw value "image/jpeg", slash included.
    EXPECT_EQ(encode(StartOverlay{{}, "o1", "Logo", StartOverlay::ContentTypePayload::imageJpeg, 10, 20, 300}),
              json::parse(R"({"id":"o1","name":"Logo","contentType":"image/jpeg","width":10,"height":20,"size":300})"));

    // No description: the key is left out, never written as null.
    const Overlay overlay = decode<Overlay>(json::parse(schemaOverlayJSON));
    EXPECT_FALSE(overlay.description);
    EXPECT_FALSE(encode(overlay).contains("description"));
    // An explicit null reads the same as a missing key, so after decoding the two can no longer be
    // told apart.
    Json withNull = json::parse(schemaOverlayJSON);
    withNull["description"] = nullptr;
    EXPECT_EQ(decode<Overlay>(withNull), overlay);

    // The null url is accepted on reading and dropped on writing, so encoding a decoded answer
    // need not give back the same text.
    const auto draft = decode<OverlayDraft>(json::parse(R"({"id":"d","model":"m","words":"w","state":"ready","url":null,"createdAt":"t"})"));
    EXPECT_FALSE(draft.url);
    EXPECT_FALSE(encode(draft).contains("url"));

    // The ids are not fields of the schema, so they land in additionalProperties of the inner
    // object. The lookup gives something that can be empty and has to be tested before it is
    // dereferenced.
    const auto links = decode<OverlayLinks>(json::parse(R"({"links":{"o1":"https://a/1","zz":"https://a/2"}})"));
    ASSERT_TRUE(links.links.additionalProperties.find("zz"));
    EXPECT_EQ(*links.links.additionalProperties.find("o1"), "https://a/1");
    EXPECT_EQ(decode<OverlayLinks>(encode(links)), links);
    // The same two links in the other order compare equal: the order of arrival carries no
    // meaning.
    EXPECT_EQ(links, decode<OverlayLinks>(json::parse(R"({"links":{"zz":"https://a/2","o1":"https://a/1"}})")));

    // The nested braces are the list of runs, one run in it, and the ids of that run. The ids must
    // come out in the order given.
    CreateOverlayDraftBatch batch{{}, "b", "a cat", {{{}, "m1", {"a", "b", "c"}}}};
    EXPECT_EQ(encode(batch), json::parse(R"({"id":"b","words":"a cat","runs":[{"model":"m1","ids":["a","b","c"]}]})"));

    // A batch without drafts counts as finished. With drafts, "ready" and "failed" both count as
    // an end, so one of each is finished, while a single "waiting" beside a "ready" keeps the
    // batch open.
    const auto finished = [](const char* text) { return decode<OverlayDraftBatch>(json::parse(text)).isFinished(); };
    EXPECT_TRUE(finished(R"({"id":"b","words":"w","createdAt":"t","drafts":[]})"));
    EXPECT_TRUE(finished(R"({"id":"b","words":"w","createdAt":"t","drafts":[
        {"id":"d1","model":"m","words":"w","state":"ready","url":"u","createdAt":"t"},
        {"id":"d2","model":"m","words":"w","state":"failed","createdAt":"t"}]})"));
    EXPECT_FALSE(finished(R"({"id":"b","words":"w","createdAt":"t","drafts":[
        {"id":"d1","model":"m","words":"w","state":"ready","url":"u","createdAt":"t"},
        {"id":"d2","model":"m","words":"w","state":"waiting","createdAt":"t"}]})"));
}

} // namespace
