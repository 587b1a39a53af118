#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/SchemaCoding/SchemaTexts.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

// Small schemas shaped like the contract's own, declared the way the contract declares
// them, so each coding rule is tested through the one description.
namespace fixture {

namespace S = SchemaCoding;
using S::Json;

enum class EditState { transcribing, cutting, ready, failed };
constexpr auto schemaEnumeration(EditState)
{
    return S::enumeration("EditState", "transcribing", "cutting", "ready", "failed");
}

enum class Animation { pop, fade, slideUp, typewriter, bounce, none };
constexpr auto schemaEnumeration(Animation)
{
    return S::enumeration("CaptionLook.AnimationPayload", "pop", "fade", "slideUp", "typewriter", "bounce", "none");
}

enum class Income { none, under500, _500To1k, _1kTo3k };
constexpr auto schemaEnumeration(Income)
{
    return S::enumeration("Onboarding.CurrentMonthlyIncomePayload", "none", "under_500", "500_to_1k", "1k_to_3k");
}

struct Draft : S::Value<Draft> {
    QString id;
    std::optional<QString> prompt;
    std::int64_t count = 0;
    double scale = 0;
    bool ready = false;
    EditState state = EditState::transcribing;
    std::vector<QString> tags;

    static constexpr auto coding()
    {
        using T = Draft;
        return S::openObject(S::field("id", &T::id), S::field("prompt", &T::prompt), S::field("count", &T::count),
                             S::field("scale", &T::scale), S::field("ready", &T::ready), S::field("state", &T::state),
                             S::field("tags", &T::tags));
    }
};

struct Cursor : S::Value<Cursor> {
    QString createdAt;
    QString id;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("createdAt", &Cursor::createdAt), S::field("id", &Cursor::id));
    }
};

struct Nested : S::Value<Nested> {
    Cursor cursor;
    std::optional<Cursor> next;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("cursor", &Nested::cursor), S::field("next", &Nested::next));
    }
};

struct ReadyStart : S::Value<ReadyStart> {
    S::Constant<"ready"> state;
    QString clipId;

    static constexpr auto coding()
    {
        return S::openObject(S::field("state", &ReadyStart::state), S::field("clipId", &ReadyStart::clipId));
    }
};

struct UploadingStart : S::Value<UploadingStart> {
    S::Constant<"uploading"> state;
    QString uploadToken;

    static constexpr auto coding()
    {
        return S::openObject(S::field("state", &UploadingStart::state),
                             S::field("uploadToken", &UploadingStart::uploadToken));
    }
};

struct ClipStart : S::Value<ClipStart> {
    std::variant<ReadyStart, UploadingStart> value;

    static constexpr auto coding() { return S::oneOf(&ClipStart::value, "state", "ready", "uploading"); }
};

struct Beta : S::Value<Beta> {
    QString feedbackId;
    QString note;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("feedbackId", &Beta::feedbackId), S::field("note", &Beta::note));
    }
};

struct Web : S::Value<Web> {
    QString feedbackId;
    QString page;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("feedbackId", &Web::feedbackId), S::field("page", &Web::page));
    }
};

struct Feedback : S::Value<Feedback> {
    std::optional<Beta> value1;
    std::optional<Web> value2;

    static constexpr auto coding() { return S::anyOf(&Feedback::value1, &Feedback::value2); }
};

// Like the sync rows: the per-domain row and tombstone carry their domain as a marker,
// the header has a plain string; all three are open.
struct ClipRow : S::Value<ClipRow> {
    S::Constant<"clip"> domain;
    QString id;
    std::int64_t version = 0;
    bool deleted = false;
    S::Map<S::AnyValue> fields;

    static constexpr auto coding()
    {
        using T = ClipRow;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id), S::field("version", &T::version),
                             S::field("deleted", &T::deleted), S::field("fields", &T::fields));
    }
};

struct ClipTombstone : S::Value<ClipTombstone> {
    S::Constant<"clip"> domain;
    QString id;
    std::int64_t version = 0;
    bool deleted = false;

    static constexpr auto coding()
    {
        using T = ClipTombstone;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id), S::field("version", &T::version),
                             S::field("deleted", &T::deleted));
    }
};

struct TagTombstone : S::Value<TagTombstone> {
    S::Constant<"tag"> domain;
    QString id;

    static constexpr auto coding()
    {
        return S::openObject(S::field("domain", &TagTombstone::domain), S::field("id", &TagTombstone::id));
    }
};

struct RowHeader : S::Value<RowHeader> {
    QString domain;
    QString id;

    static constexpr auto coding()
    {
        return S::openObject(S::field("domain", &RowHeader::domain), S::field("id", &RowHeader::id));
    }
};

struct SyncRow : S::Value<SyncRow> {
    std::optional<ClipRow> value1;
    std::optional<ClipTombstone> value2;
    std::optional<TagTombstone> value3;
    std::optional<RowHeader> value4;

    static constexpr auto coding()
    {
        return S::anyOf(&SyncRow::value1, &SyncRow::value2, &SyncRow::value3, &SyncRow::value4);
    }
};

// The same union with its members boxed.
struct BoxedSyncRow : S::Value<BoxedSyncRow> {
    S::Boxed<ClipRow> value1;
    S::Boxed<ClipTombstone> value2;
    S::Boxed<TagTombstone> value3;
    S::Boxed<RowHeader> value4;

    static constexpr auto coding()
    {
        return S::anyOf(&BoxedSyncRow::value1, &BoxedSyncRow::value2, &BoxedSyncRow::value3, &BoxedSyncRow::value4);
    }
};

struct CursorPayload : S::Value<CursorPayload> {
    Cursor value1;
    S::Map<S::AnyValue> value2;

    static constexpr auto coding() { return S::allOf(&CursorPayload::value1, &CursorPayload::value2); }
};

struct Links : S::Value<Links> {
    S::Map<QString> links;

    static constexpr auto coding() { return S::openObject(S::field("links", &Links::links)); }
};

struct Numbers : S::Value<Numbers> {
    double value = 0;
    std::vector<Animation> animations;
    std::optional<Income> income;

    static constexpr auto coding()
    {
        return S::openObject(S::field("value", &Numbers::value), S::field("animations", &Numbers::animations),
                             S::field("income", &Numbers::income));
    }
};

} // namespace fixture

namespace {

using namespace fixture;
using SchemaCoding::DataCorruptedError;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::DecodingError;

Json parsed(const char* text)
{
    return json::parse(text);
}

const char* draftText = R"({"id":"d1","prompt":"a cat","count":3,"scale":1.5,"ready":true,"state":"ready","tags":["x","y"]})";

TEST(SchemaCodingObjects, RoundTripKeepsFieldsInDeclarationOrder)
{
    const auto draft = decode<Draft>(parsed(draftText));
    EXPECT_EQ(draft.id, "d1");
    EXPECT_EQ(draft.prompt, QString("a cat"));
    EXPECT_EQ(draft.count, 3);
    EXPECT_EQ(draft.state, EditState::ready);
    EXPECT_EQ(json::dump(encode(draft)), draftText);
}

TEST(SchemaCodingObjects, OpenObjectIgnoresAndDropsExtraKeys)
{
    const auto withExtra = decode<Draft>(
        parsed(R"({"id":"d1","prompt":"a cat","count":3,"scale":1.5,"ready":true,"state":"ready","tags":["x","y"],"new":{"a":1}})"));
    EXPECT_EQ(withExtra, decode<Draft>(parsed(draftText)));
    EXPECT_FALSE(encode(withExtra).contains("new"));
}

TEST(SchemaCodingObjects, ClosedObjectRefusesExtraKeysWhateverTheirValue)
{
    for (const char* text : {R"({"createdAt":"c","id":"i","more":1})", R"({"createdAt":"c","id":"i","more":null})",
                             R"({"createdAt":"c","id":"i","CreatedAt":"c"})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode<Cursor>(parsed(text)), DataCorruptedError);
    }
    EXPECT_NO_THROW(decode<Cursor>(parsed(R"({"createdAt":"c","id":"i"})")));
}

TEST(SchemaCodingObjects, MissingRequiredKeyWinsOverExtraKey)
{
    try {
        decode<Cursor>(parsed(R"({"createdAt":"c","more":1})"));
        FAIL() << "decoded";
    } catch (const DataCorruptedError&) {
        FAIL() << "reported the extra key first";
    } catch (const DecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("missing key \"id\""), std::string::npos) << error.what();
    }
}

TEST(SchemaCodingObjects, NullAndWrongKinds)
{
    struct Case {
        const char* text;
        bool reads;
    };
    const Case cases[] = {
        {R"({"id":"d","prompt":null,"count":1,"scale":2,"ready":false,"state":"failed","tags":[]})", true},
        {R"({"id":"d","count":1,"scale":2,"ready":false,"state":"failed","tags":[]})", true},
        {R"({"id":null,"count":1,"scale":2,"ready":false,"state":"failed","tags":[]})", false},
        {R"({"id":"d","prompt":7,"count":1,"scale":2,"ready":false,"state":"failed","tags":[]})", false},
        {R"({"id":"d","count":3.5,"scale":2,"ready":false,"state":"failed","tags":[]})", false},
        {R"({"id":"d","count":3.0,"scale":2,"ready":false,"state":"failed","tags":[]})", true},
        {R"({"id":"d","count":1,"scale":"2","ready":false,"state":"failed","tags":[]})", false},
        {R"({"id":"d","count":1,"scale":2,"ready":1,"state":"failed","tags":[]})", false},
        {R"({"id":"d","count":1,"scale":2,"ready":false,"state":"failed","tags":["x",1]})", false},
        {R"(["not an object"])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.reads)
            EXPECT_NO_THROW(decode<Draft>(parsed(c.text)));
        else
            EXPECT_THROW(decode<Draft>(parsed(c.text)), DecodingError);
    }
}

TEST(SchemaCodingObjects, AbsentOptionalIsNotWrittenAndNestedErrorsNameTheirPath)
{
    const auto draft = decode<Draft>(parsed(R"({"id":"d","prompt":null,"count":1,"scale":2,"ready":false,"state":"failed","tags":[]})"));
    EXPECT_FALSE(draft.prompt);
    EXPECT_FALSE(encode(draft).contains("prompt"));

    try {
        decode<Nested>(parsed(R"({"cursor":{"createdAt":"c","id":"i"},"next":{"createdAt":"c"}})"));
        FAIL() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_STREQ(error.what(), "key \"next\": missing key \"id\"");
    }
    EXPECT_THROW(decode<Nested>(parsed(R"({"cursor":{"createdAt":"c","id":"i","x":1}})")), DataCorruptedError);
}

TEST(SchemaCodingEnumerations, ReadOnlyTheirExactWords)
{
    struct Case {
        const char* word;
        std::optional<EditState> state;
    };
    const Case cases[] = {{"ready", EditState::ready}, {"Ready", std::nullopt}, {"ready ", std::nullopt},
                          {"", std::nullopt}, {"transcribing", EditState::transcribing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(SchemaCoding::caseFor<EditState>(std::string_view(c.word)), c.state);
        const Json value = std::string(c.word);
        if (c.state)
            EXPECT_EQ(decode<EditState>(value), *c.state);
        else
            EXPECT_THROW(decode<EditState>(value), DataCorruptedError);
    }
    EXPECT_THROW(decode<EditState>(Json(3)), DecodingError);
    // A body that holds an unknown word fails as a whole.
    EXPECT_THROW(decode<Draft>(parsed(R"({"id":"d","count":1,"scale":2,"ready":false,"state":"READY","tags":[]})")),
                 DataCorruptedError);
}

TEST(SchemaCodingEnumerations, CamelCaseAndDigitWordsAndCaseOrder)
{
    const auto numbers = decode<Numbers>(parsed(R"({"value":1,"animations":["slideUp","pop"],"income":"1k_to_3k"})"));
    EXPECT_EQ(numbers.animations, (std::vector{Animation::slideUp, Animation::pop}));
    EXPECT_EQ(numbers.income, Income::_1kTo3k);
    EXPECT_EQ(json::dump(encode(numbers)), R"({"value":1.0,"animations":["slideUp","pop"],"income":"1k_to_3k"})");
    EXPECT_THROW(decode<Animation>(Json("slide_up")), DataCorruptedError);

    constexpr auto cases = SchemaCoding::allCases<Income>();
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(SchemaCoding::rawValue(cases[2]), "500_to_1k");
    EXPECT_EQ(SchemaCoding::rawText(Income::under500), "under_500");
}

TEST(SchemaCodingOneOf, TheDiscriminatorChoosesTheMember)
{
    const auto ready = decode<ClipStart>(parsed(R"({"state":"ready","clipId":"c1"})"));
    ASSERT_TRUE(std::holds_alternative<ReadyStart>(ready.value));
    EXPECT_EQ(std::get<ReadyStart>(ready.value).clipId, "c1");
    EXPECT_EQ(json::dump(encode(ready)), R"({"state":"ready","clipId":"c1"})");

    const auto uploading = decode<ClipStart>(parsed(R"({"uploadToken":"t","state":"uploading"})"));
    EXPECT_TRUE(std::holds_alternative<UploadingStart>(uploading.value));
    EXPECT_NE(ready, uploading);

    EXPECT_THROW(decode<ClipStart>(parsed(R"({"state":"failed","clipId":"c1"})")), DataCorruptedError);
    EXPECT_THROW(decode<ClipStart>(parsed(R"({"clipId":"c1"})")), DecodingError);
    EXPECT_THROW(decode<ClipStart>(parsed(R"({"state":"Ready","clipId":"c1"})")), DataCorruptedError);
    // The member reads its own fields: a ready start without its clip fails.
    EXPECT_THROW(decode<ClipStart>(parsed(R"({"state":"ready"})")), DecodingError);
}

TEST(SchemaCodingAnyOf, ClosedMembersAreToldApartByTheirKeys)
{
    const auto web = decode<Feedback>(parsed(R"({"feedbackId":"f","page":"/help"})"));
    EXPECT_FALSE(web.value1);
    ASSERT_TRUE(web.value2);
    EXPECT_EQ(web.value2->page, "/help");
    EXPECT_EQ(json::dump(encode(web)), R"({"feedbackId":"f","page":"\/help"})");

    // Keys of both members: each closed member refuses the other's key, so none reads.
    EXPECT_THROW(decode<Feedback>(parsed(R"({"feedbackId":"f","page":"p","note":"n"})")), SchemaCoding::ValueNotFoundError);
}

TEST(SchemaCodingAnyOf, KeepsEveryMemberThatReads)
{
    const auto row = decode<SyncRow>(parsed(R"({"domain":"clip","id":"c","version":4,"deleted":false,"fields":{"title":"T"}})"));
    EXPECT_TRUE(row.value1);
    EXPECT_TRUE(row.value2);
    EXPECT_FALSE(row.value3); // its domain marker refuses "clip"
    ASSERT_TRUE(row.value4);
    EXPECT_EQ(row.value4->domain, "clip");
    // Encoding merges the filled slots into one object.
    EXPECT_EQ(decode<SyncRow>(encode(row)), row);
    EXPECT_EQ(json::dump(encode(row)), R"({"domain":"clip","id":"c","version":4,"deleted":false,"fields":{"title":"T"}})");

    EXPECT_THROW(decode<SyncRow>(parsed(R"({"version":4})")), SchemaCoding::ValueNotFoundError);
    // Without a member there is nothing to write.
    EXPECT_THROW(encode(SyncRow{}), json::EncodingError);
}

// Boxed members read, write, compare, hash and walk as optional ones do; a copy holds
// its own members.
TEST(SchemaCodingAnyOf, BoxedMembersActAsOptionalOnes)
{
    const char* rows[] = {
        R"({"domain":"clip","id":"c","version":4,"deleted":false,"fields":{"title":"T"}})",
        R"({"domain":"clip","id":"c\/1","version":3,"deleted":true})",
        R"({"domain":"tag","id":"t"})",
        R"({"domain":"note","id":"x\ty","extra":[1,{"a":null}]})",
    };
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        const auto plain = decode<SyncRow>(parsed(text));
        const auto boxed = decode<BoxedSyncRow>(parsed(text));
        EXPECT_EQ(bool(boxed.value1), bool(plain.value1));
        EXPECT_EQ(bool(boxed.value2), bool(plain.value2));
        EXPECT_EQ(bool(boxed.value3), bool(plain.value3));
        EXPECT_EQ(bool(boxed.value4), bool(plain.value4));
        EXPECT_EQ(json::dump(encode(boxed)), json::dump(encode(plain)));
        EXPECT_EQ(S::encodeBody(boxed), S::encodeBody(plain));
        EXPECT_EQ(decode<BoxedSyncRow>(encode(boxed)), boxed);
        EXPECT_EQ(SchemaCoding::hash(decode<BoxedSyncRow>(parsed(text))), SchemaCoding::hash(boxed));
        std::vector<std::string> plainTexts, boxedTexts;
        SchemaCoding::forEachText(plain, [&](const auto& place, QStringView t) {
            plainTexts.push_back(std::string(place.path) + "=" + t.toString().toStdString());
        });
        SchemaCoding::forEachText(boxed, [&](const auto& place, QStringView t) {
            boxedTexts.push_back(std::string(place.path) + "=" + t.toString().toStdString());
        });
        EXPECT_EQ(boxedTexts, plainTexts);

        BoxedSyncRow copy = boxed;
        ASSERT_TRUE(copy.value4);
        copy.value4->domain = QStringLiteral("changed");
        EXPECT_NE(copy, boxed);
        EXPECT_NE(boxed.value4->domain, QStringLiteral("changed"));
    }
    EXPECT_THROW(decode<BoxedSyncRow>(parsed(R"({"version":4})")), SchemaCoding::ValueNotFoundError);
    EXPECT_THROW(encode(BoxedSyncRow{}), json::EncodingError);
}

TEST(SchemaCodingAllOf, PartsReadTheSameObject)
{
    const auto payload = decode<CursorPayload>(parsed(R"({"createdAt":"2024-01-01T00:00:00.123456Z","id":"i"})"));
    EXPECT_EQ(payload.value1.createdAt, "2024-01-01T00:00:00.123456Z"); // opaque text, kept byte for byte
    EXPECT_EQ(payload.value2.size(), 2u);
    EXPECT_EQ(json::dump(encode(payload)), R"({"createdAt":"2024-01-01T00:00:00.123456Z","id":"i"})");
    // The closed cursor refuses any further key, so the free-form part never sees one.
    EXPECT_THROW(decode<CursorPayload>(parsed(R"({"createdAt":"c","id":"i","page":2})")), DataCorruptedError);
}

TEST(SchemaCodingMaps, EveryKeyIsDataAndOrderDoesNotMatter)
{
    const auto links = decode<Links>(parsed(R"({"links":{"links":"a","id":"b"}})"));
    ASSERT_EQ(links.links.size(), 2u);
    EXPECT_EQ(*links.links.find("links"), "a");
    EXPECT_EQ(links, decode<Links>(parsed(R"({"links":{"id":"b","links":"a"}})")));
    EXPECT_EQ(qHash(links), qHash(decode<Links>(parsed(R"({"links":{"id":"b","links":"a"}})"))));
    EXPECT_NE(links, decode<Links>(parsed(R"({"links":{"id":"b","links":"c"}})")));
    EXPECT_THROW(decode<Links>(parsed(R"({"links":{"id":1}})")), DecodingError);

    const auto row = decode<ClipRow>(parsed(
        R"({"domain":"clip","id":"c","version":1,"deleted":true,"fields":{"a":{"b":[1,null,{"c":true}]},"n":null}})"));
    EXPECT_EQ(json::dump(encode(row.fields)), R"({"a":{"b":[1,null,{"c":true}]},"n":null})");
}

// A free value nested deeper than the JSON reader accepts, from text or built in code,
// is refused before it is copied.
TEST(SchemaCodingMaps, FreeValuesNestedTooDeepAreRefused)
{
    std::string body = R"({"domain":"clip","id":"c","version":1,"deleted":true,"fields":{"look":)";
    body += std::string(100'000, '[') + std::string(100'000, ']') + "}}";
    EXPECT_THROW(S::decodeBody<ClipRow>(QByteArray::fromStdString(body)), DecodingError);

    Json deep = Json::array();
    for (int level = 0; level < 100'000; ++level) {
        Json wrapper = Json::array();
        wrapper.push_back(std::move(deep));
        deep = std::move(wrapper);
    }
    Json row = parsed(R"({"domain":"clip","id":"c","version":1,"deleted":true,"fields":{}})");
    row["fields"]["look"] = std::move(deep);
    EXPECT_THROW(decode<ClipRow>(row), DecodingError);
}

TEST(SchemaCodingEquality, FollowsTheValueRules)
{
    auto a = decode<Draft>(parsed(draftText));
    auto b = a;
    // Canonically equivalent text is equal and hashes alike.
    a.id = QString::fromUtf8("caf\xC3\xA9");
    b.id = QString::fromUtf8("cafe\xCC\x81");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    // Arrays are ordered.
    b = a;
    b.tags = {"y", "x"};
    EXPECT_NE(a, b);

    // 0 equals -0; NaN equals nothing, itself included.
    b = a;
    a.scale = 0.0;
    b.scale = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    a.scale = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(a, a);

    // An absent optional differs from every present value, the empty text included.
    b = a = decode<Draft>(parsed(draftText));
    b.prompt = QString();
    a.prompt.reset();
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

// A body is written straight from the value: the same bytes as the tree written out,
// for every kind of shape.
TEST(SchemaCodingEncoding, BodiesMatchTheWrittenTree)
{
    const char* rows =
        R"([{"domain":"clip","id":"c\/1","version":3,"deleted":false,"fields":{"t":"caf\u00e9","n":[1,-2,1.5,null,{}]}},)"
        R"({"domain":"tag","id":"t"},{"domain":"note","id":"x\ty"}])";
    const char* draft = R"({"id":"d","prompt":"a/b","count":-7,"scale":0.1,"ready":true,"state":"cutting","tags":[]})";
    const char* payload = R"({"createdAt":"2024-01-01T00:00:00Z","id":"c"})";
    const auto check = [](const auto& value) { EXPECT_EQ(S::encodeBody(value), json::dumpBytes(encode(value))); };
    check(decode<std::vector<SyncRow>>(parsed(rows)));
    check(decode<Draft>(parsed(draft)));
    check(decode<CursorPayload>(parsed(payload)));
    check(decode<ClipStart>(parsed(R"({"state":"uploading","uploadToken":"u"})")));
    check(decode<Numbers>(parsed(R"({"value":1e300,"animations":["pop","none"]})")));
    check(decode<Links>(parsed(R"({"links":{"e\u0301":"x","b":""}})")));

    Draft bad = decode<Draft>(parsed(draft));
    bad.scale = std::numeric_limits<double>::infinity();
    EXPECT_THROW(S::encodeBody(bad), json::EncodingError);
}

TEST(SchemaCodingEncoding, RefusesNonFiniteNumbersAndWritesCompactEscapedText)
{
    Numbers numbers;
    numbers.value = std::numeric_limits<double>::infinity();
    EXPECT_THROW(encode(numbers), json::EncodingError);

    Cursor cursor;
    cursor.createdAt = "a/b";
    cursor.id = QString::fromUtf8("\xC3\xA9");
    EXPECT_EQ(SchemaCoding::encodeBody(cursor), QByteArray("{\"createdAt\":\"a\\/b\",\"id\":\"\xC3\xA9\"}"));
    EXPECT_EQ(SchemaCoding::decodeBody<Cursor>(SchemaCoding::encodeBody(cursor)), cursor);
}

TEST(SchemaCodingKeys, KeyTablesMatchExactly)
{
    constexpr auto keys = SchemaCoding::codingKeys<Cursor>();
    EXPECT_EQ(keys[0], "createdAt");
    EXPECT_EQ(keys[1], "id");
    EXPECT_EQ(SchemaCoding::codingKey<Cursor>("id"), std::optional<std::string_view>("id"));
    EXPECT_FALSE(SchemaCoding::codingKey<Cursor>("CreatedAt"));
}

} // namespace
