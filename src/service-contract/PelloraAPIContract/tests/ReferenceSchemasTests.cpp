// The reference video schemas: required and optional keys, enumerations matched exactly,
// closed requests against open answers, the page cursor's all-of, and what is written.

#include "service-contract/PelloraAPIContract/ReferenceSchemas.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::DataCorruptedError;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::Json;

// Runs JSON texts through decode, compares the fields that come out, and runs encode to see what
// goes back. The two text fixtures are parsed anew wherever they are used, so a key changed or
// erased in one check cannot leak into the next. Most accept-or-refuse checks go through reads,
// which turns a decoding failure into false. Where the cause of a refusal matters, a test catches
// DataCorruptedError ahead of the more general json::DecodingError, because closed schemas report
// foreign keys with the former.
const char* const schemaReferenceJSON = R"({"id":"r1","name":"Pacing","durationSeconds":12,"state":"ready",
    "analysisState":"waiting","copyableParts":[],"createdAt":"2025-02-01T10:00:00Z"})";

const char* const profileJSON = R"({"maxPauseSeconds":0.4,"padBeforeSeconds":0.1,"padAfterSeconds":0.2,
    "endHoldSeconds":1,"punchIn":true,"cutsPerMinute":14.5,"wordsPerMinute":160,"overlayMoments":3})";

// The reference with its keys changed: a value of "<remove>" removes the key.
Json referenceWith(const char* changes)
{
    Json reference = json::parse(schemaReferenceJSON);
    const Json more = json::parse(changes);
    // Works on top-level keys only: an object given for "profile" replaces the whole profile and
    // is not merged into it. A null stays in the result as an explicit null, which is a different
    // case from a removed key.
    for (auto it = more.begin(); it != more.end(); ++it) {
        if (it.value() == "<remove>")
            reference.erase(it.key());
        else
            reference[it.key()] = it.value();
    }
    return reference;
}

// Only json::DecodingError counts as "does not read"; any other exception escapes and fails the
// test. The reason for a refusal is lost, so a row expecting false passes on whatever decoding
// failure comes first.
template <typename T>
bool reads(const Json& value)
{
    try {
        (void)decode<T>(value);
        return true;
    } catch (const json::DecodingError&) {
        return false;
    }
}

TEST(ReferenceRecord, RequiredKeysAloneReadAndWriteBackWithoutNulls)
{
    const Reference reference = decode<Reference>(json::parse(schemaReferenceJSON));
    // The fixture writes 12 without a fraction, so this also shows that a whole JSON number reads
    // into a floating-point field.
    EXPECT_EQ(reference.durationSeconds, 12.0);
    EXPECT_EQ(reference.state, Reference::StatePayload::ready);
    EXPECT_EQ(reference.analysisState, Reference::AnalysisStatePayload::waiting);
    EXPECT_FALSE(reference.analysisFailure);
    EXPECT_FALSE(reference.profile);
    EXPECT_FALSE(reference.posterUrl);

    const Json written = encode(reference);
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) {
        EXPECT_FALSE(it.value().is_null()) << it.key();
        keys.push_back(it.key());
    }
    // Sorted so that the check covers which keys are written and not their order. The three
    // optional fields, analysisFailure, profile and posterUrl, are missing from the list because
    // unset fields leave no key behind.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"analysisState", "copyableParts", "createdAt", "durationSeconds", "id",
                                              "name", "state"}));
}

TEST(ReferenceRecord, WhichValuesRead)
{
    struct Case {
        const char* changes;
        bool reads;
    };
    const std::string withProfile = std::string(R"({"profile":)") + profileJSON + "}";
    // Each row is merged into the valid fixture, so a refusal comes from that row's change alone.
    // The profile row with just maxPauseSeconds is refused because the other seven profile keys
    // are then absent, although profile itself is optional.
    const Case cases[] = {
        {R"({"analysisFailure":null})", true},
        {R"({"analysisFailure":"samples_missing"})", true},
        {R"({"analysisFailure":"samplesMissing"})", false},
        {R"({"analysisFailure":"no_speech","analysisState":"failed"})", true},
        {R"({"analysisState":"failed"})", true}, // no relation between the two is enforced
        {R"({"state":"processing"})", false},
        {R"({"analysisState":"Failed"})", false},
        {R"({"analysisState":"processing"})", false},
        {R"({"durationSeconds":"12"})", false},
        {R"({"copyableParts":["pacing","overlays","captions"]})", true},
        {R"({"copyableParts":"<remove>"})", false},
        {R"({"copyableParts":null})", false},
        {R"({"copyableParts":{}})", false},
        {R"({"createdAt":"<remove>"})", false},
        {R"({"posterUrl":null})", true},
        {withProfile.c_str(), true},
        {R"({"profile":{"maxPauseSeconds":1}})", false},
        {R"({"x":1})", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reads<Reference>(referenceWith(c.changes)), c.reads) << c.changes;

    // The parts are plain strings, not an enumeration, and the vector keeps the order of the
    // array.
    const auto parts = decode<Reference>(referenceWith(R"({"copyableParts":["pacing","overlays","captions"]})"));
    EXPECT_EQ(parts.copyableParts, (std::vector<QString>{"pacing", "overlays", "captions"}));
    // The wire text is samples_missing while the enumerator is samplesMissing; the table above
    // shows that the enumerator's own spelling is refused as input.
    EXPECT_EQ(decode<Reference>(referenceWith(R"({"analysisFailure":"samples_missing"})")).analysisFailure,
              Reference::AnalysisFailurePayload::samplesMissing);
    // Foreign keys are dropped while reading, so a record read and written again loses them. An
    // explicit null likewise comes back as an absent key.
    EXPECT_FALSE(encode(decode<Reference>(referenceWith(R"({"x":1,"analysisFailure":null})"))).contains("x"));
    EXPECT_FALSE(encode(decode<Reference>(referenceWith(R"({"analysisFailure":null})"))).contains("analysisFailure"));
}

TEST(ReferenceProfile, EveryKeyRequiredAndTyped)
{
    const ReferenceProfile profile = decode<ReferenceProfile>(json::parse(profileJSON));
    EXPECT_EQ(profile.overlayMoments, 3);
    EXPECT_TRUE(profile.punchIn);
    // Compares JSON values rather than text, so the line break and spacing of the fixture play no
    // part.
    EXPECT_EQ(encode(profile), json::parse(profileJSON));

    for (const char* key : {"maxPauseSeconds", "padBeforeSeconds", "padAfterSeconds", "endHoldSeconds", "punchIn",
                            "cutsPerMinute", "wordsPerMinute", "overlayMoments"}) {
        // A fresh copy in each round keeps exactly one of the eight keys missing; erasing from a
        // shared copy would let the first missing key hide whether the later ones are required.
        Json missing = json::parse(profileJSON);
        missing.erase(key);
        EXPECT_FALSE(reads<ReferenceProfile>(missing)) << key;
    }
    Json changed = json::parse(profileJSON);
    // overlayMoments takes whole numbers: 3 reads above, while 2.5 is refused and not rounded.
    changed["overlayMoments"] = 2.5;
    EXPECT_FALSE(reads<ReferenceProfile>(changed));
    // Starts again from the valid text; otherwise the 2.5 left in overlayMoments would cause the
    // refusal and the punchIn check would prove nothing.
    changed = json::parse(profileJSON);
    // A number is not taken for a boolean, so 1 does not read as true.
    changed["punchIn"] = 1;
    EXPECT_FALSE(reads<ReferenceProfile>(changed));
}

TEST(ReferenceRequests, ClosedAgainstExtraKeysAfterTheirOwnFields)
{
    struct Case {
        const char* text;
        bool reads;
    };
    // The three rows are the exact body, the body with one key too many and the body with its
    // required key missing. The later loops follow the same idea for the other requests.
    for (const Case c : {Case{R"({"id":"r1"})", true}, Case{R"({"id":"r1","x":1})", false}, Case{"{}", false}})
        EXPECT_EQ(reads<ReferenceId>(json::parse(c.text)), c.reads) << c.text;
    for (const Case c : {Case{R"({"ids":[]})", true}, Case{R"({"ids":[],"x":1})", false}})
        EXPECT_EQ(reads<ReferenceIds>(json::parse(c.text)), c.reads) << c.text;
    for (const Case c : {Case{R"({"id":"r","name":"n"})", true}, Case{R"({"id":"r","name":"n","x":1})", false},
                         Case{R"({"id":"r"})", false}})
        EXPECT_EQ(reads<RenameReference>(json::parse(c.text)), c.reads) << c.text;
    for (const Case c : {Case{R"({"id":"r","name":"n","durationSeconds":1.5,"frameCount":0})", true},
                         Case{R"({"id":"r","name":"n","durationSeconds":1.5,"frameCount":0,"x":1})", false},
                         Case{R"({"id":"r","name":"n","durationSeconds":1.5})", false}})
        EXPECT_EQ(reads<StartReference>(json::parse(c.text)), c.reads) << c.text;

    // The missing field is what fails first, not the foreign key.
    try {
        (void)decode<ReferenceId>(json::parse(R"({"x":1})"));
        FAIL() << "read";
    } catch (const DataCorruptedError&) {
        // DataCorruptedError is itself a DecodingError, so its handler has to stand first; after
        // the general one it would never be reached and a wrong order of checks would pass
        // unnoticed.
        FAIL() << "the key check came first";
    } catch (const json::DecodingError&) {
    }
    // Here the required ids key is present, so reading gets as far as the key check. That check
    // counts all foreign keys before it fails: x and y give "2 unknown keys" in one message.
    try {
        (void)decode<ReferenceIds>(json::parse(R"({"ids":[],"x":1,"y":2})"));
        FAIL() << "read";
    } catch (const DataCorruptedError& error) {
        EXPECT_NE(std::string(error.what()).find("2 unknown keys"), std::string::npos) << error.what();
    }

    // A start always writes its four keys, a frame count of 0 included; a duration that
    // is not finite cannot be written.
    EXPECT_EQ(encode(StartReference{{}, "r1", "Clip", 3.5, 0}),
              json::parse(R"({"id":"r1","name":"Clip","durationSeconds":3.5,"frameCount":0})"));
    // The failure comes from encode, and with its own exception type. JSON numbers have no form
    // for infinity or NaN, so such a duration is stopped before a body exists.
    EXPECT_THROW(encode(StartReference{{}, "r1", "Clip", std::numeric_limits<double>::infinity(), 1}),
                 json::EncodingError);
    EXPECT_THROW(encode(StartReference{{}, "r1", "Clip", std::nan(""), 1}), json::EncodingError);
}

TEST(ReferencePages, CursorsReadAndWriteAsOneObject)
{
    const auto empty = decode<ReferencePage>(json::parse(R"({"references":[],"x":1})"));
    EXPECT_TRUE(empty.references.empty());
    EXPECT_FALSE(empty.next);
    EXPECT_EQ(encode(empty), json::parse(R"({"references":[]})"));

    // The second record is the same fixture with only its id replaced, so the two elements can be
    // told apart by id alone.
    const Json two = json::parse(std::string(R"({"references":[)") + schemaReferenceJSON + "," +
                                 referenceWith(R"({"id":"r2"})").dump() + R"(],"next":{"createdAt":"t","id":"r"}})");
    const auto page = decode<ReferencePage>(two);
    // ASSERT rather than EXPECT, since indexing the second element below needs both to be there.
    ASSERT_EQ(page.references.size(), 2u);
    EXPECT_EQ(page.references[1].id, "r2");
    EXPECT_EQ(page.next, (PageCursor{{}, "t", "r"}));

    Json sorted = two;
    // The page is open but the cursor inside it is closed: x beside references was ignored above,
    // while sort inside next refuses the whole page.
    sorted["next"]["sort"] = "asc";
    EXPECT_FALSE(reads<ReferencePage>(sorted));
    Json badElement = two;
    // One unreadable element fails the entire page; it is not skipped and the first record is not
    // returned alone.
    badElement["references"][1]["state"] = "processing";
    EXPECT_FALSE(reads<ReferencePage>(badElement));

    EXPECT_EQ(encode(ReferencePageRequest{}), json::parse("{}"));
    // The cursor payload has two parts, value1 and value2, yet it is written as one flat object
    // with each key once.
    EXPECT_EQ(encode(ReferencePageRequest{{}, ReferencePageRequest::CursorPayload::after({{}, "t", "r"})}),
              json::parse(R"({"cursor":{"createdAt":"t","id":"r"}})"));

    struct Case {
        const char* text;
        bool reads;
    };
    // A null cursor reads like an absent one, but a cursor object must be complete and free of
    // foreign keys. The request is closed too, so limit is refused.
    for (const Case c : {Case{"{}", true}, Case{R"({"cursor":null})", true}, Case{R"({"cursor":{"id":"r"}})", false},
                         Case{R"({"cursor":{"createdAt":"t","id":"r","more":true}})", false},
                         Case{R"({"cursor":"t"})", false}, Case{R"({"limit":10})", false}})
        EXPECT_EQ(reads<ReferencePageRequest>(json::parse(c.text)), c.reads) << c.text;
    const auto request = decode<ReferencePageRequest>(json::parse(R"({"cursor":{"createdAt":"t","id":"r"}})"));
    ASSERT_TRUE(request.cursor);
    // Both parts of the all-of read the same JSON object: value1 holds it as a typed PageCursor,
    // value2 holds its keys, here the two keys createdAt and id.
    EXPECT_EQ(request.cursor->value1, (PageCursor{{}, "t", "r"}));
    EXPECT_EQ(request.cursor->value2.size(), 2u);
}

TEST(ReferenceAnswers, StartAndDeleteIgnoreForeignKeys)
{
    EXPECT_EQ(decode<ReferenceStart>(json::parse(R"({"token":"a b","x":1})")).token, "a b");
    EXPECT_EQ(encode(decode<ReferenceStart>(json::parse(R"({"token":"t","x":1})"))), json::parse(R"({"token":"t"})"));
    EXPECT_EQ(decode<DeletedReferences>(json::parse(R"({"deleted":["a","b"]})")).deleted,
              (std::vector<QString>{"a", "b"}));
    // A null list is refused and not read as an empty one.
    EXPECT_FALSE(reads<DeletedReferences>(json::parse(R"({"deleted":null})")));
}

} // namespace
