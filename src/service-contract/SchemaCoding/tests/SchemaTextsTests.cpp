/*
 * Checks the two walks over a decoded value: one hands each text to a visit, the other each array
 * or map with its count. The fixture types nest into TextsScript, which mixes plain, optional,
 * constant, variant, list, map and free JSON members. The tests decode or build a script, record
 * what the visits are given, and compare it with a full expected sequence or with the value left
 * afterwards. They also cover a visit that shortens arrays and one that throws.
 */
#include "service-contract/SchemaCoding/SchemaTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A value shaped like a service answer with every kind of member a text can sit in,
// declared the way the contract declares its schemas.
namespace schema_texts_fixture {

namespace S = SchemaCoding;

enum class TextsState { ready, failed };
constexpr auto schemaEnumeration(TextsState) { return S::enumeration("TextsState", "ready", "failed"); }

struct TextsBeat : S::Value<TextsBeat> {
    QString label;
    // When absent it gives no visit at all, not an empty text: the first "line" part below has no
    // marker entry.
    std::optional<QString> marker;

    static constexpr auto coding()
    {
        return S::openObject(S::field("label", &TextsBeat::label), S::field("marker", &TextsBeat::marker));
    }
};

struct TextsLine : S::Value<TextsLine> {
    // A constant is fixed by the schema, so the text walk passes over it, and no "parts.kind" is
    // expected.
    S::Constant<"line"> kind;
    QString say;
    TextsBeat beat;
    double seconds = 0;

    static constexpr auto coding()
    {
        return S::openObject(S::field("kind", &TextsLine::kind), S::field("say", &TextsLine::say),
                             S::field("beat", &TextsLine::beat), S::field("seconds", &TextsLine::seconds));
    }
};

struct TextsPause : S::Value<TextsPause> {
    S::Constant<"pause"> kind;
    QString why;

    static constexpr auto coding()
    {
        return S::openObject(S::field("kind", &TextsPause::kind), S::field("why", &TextsPause::why));
    }
};

struct TextsPart : S::Value<TextsPart> {
    std::variant<TextsLine, TextsPause> value;

    // The value of "kind" picks the alternative, with the words in the variant's order: "line" for
    // TextsLine, "pause" for TextsPause. The choice adds no step to a path, so a pause's text sits
    // at "parts.why".
    static constexpr auto coding() { return S::oneOf(&TextsPart::value, "kind", "line", "pause"); }
};

struct TextsNote : S::Value<TextsNote> {
    QString note;
    static constexpr auto coding() { return S::openObject(S::field("note", &TextsNote::note)); }
};

struct TextsTip : S::Value<TextsTip> {
    QString tip;
    static constexpr auto coding() { return S::openObject(S::field("tip", &TextsTip::tip)); }
};

struct TextsAside : S::Value<TextsAside> {
    std::optional<TextsNote> value1;
    std::optional<TextsTip> value2;
    // Both alternatives read the same JSON object and may hold at once: {"note": "n", "tip": "t"}
    // fills both. Their texts sit at "aside.note" and "aside.tip", without value1 or value2 in the
    // path.
    static constexpr auto coding() { return S::anyOf(&TextsAside::value1, &TextsAside::value2); }
};

struct TextsExtras : S::Value<TextsExtras> {
    S::Map<S::AnyValue> additionalProperties;
    static constexpr auto coding() { return S::allOf(&TextsExtras::additionalProperties); }
};

struct TextsScript : S::Value<TextsScript> {
    QString id;
    TextsState state = TextsState::ready;
    std::vector<TextsPart> parts;
    std::optional<QString> text;
    std::vector<QString> tags;
    S::Map<QString> links;
    TextsAside aside;
    TextsExtras metadata;

    static constexpr auto coding()
    {
        using T = TextsScript;
        // This order is also the order of both walks, so moving a field here changes the sequences
        // the tests expect.
        return S::openObject(S::field("id", &T::id), S::field("state", &T::state), S::field("parts", &T::parts),
                             S::field("text", &T::text), S::field("tags", &T::tags), S::field("links", &T::links),
                             S::field("aside", &T::aside), S::field("metadata", &T::metadata));
    }
};

} // namespace schema_texts_fixture

namespace {

using namespace schema_texts_fixture;

// Holds its own copies, because the visit receives the text as a view.
struct SchemaSeenText {
    std::string path;
    bool isKey = false;
    QString text;
    bool operator==(const SchemaSeenText&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SchemaSeenText. It makes a failed comparison readable.
void PrintTo(const SchemaSeenText& seen, std::ostream* out)
{
    *out << seen.path << (seen.isKey ? " (key) " : " ") << seen.text.toStdString();
}

std::vector<SchemaSeenText> schemaTextsOf(const TextsScript& script)
{
    std::vector<SchemaSeenText> seen;
    SchemaCoding::forEachText(script, [&](const SchemaCoding::TextPlace& place, QStringView text) {
        seen.push_back({std::string(place.path), place.isKey, text.toString()});
    });
    return seen;
}

TEST(SchemaTexts, EveryTextIsVisitedInCodingOrderAtAPlaceThatHoldsNoOutsideText)
{
    const auto script = SchemaCoding::decode<TextsScript>(json::parse(QByteArray(R"({
        "id": "s1", "state": "ready",
        "parts": [
            {"kind": "line", "say": "Hi there", "beat": {"label": "Hook"}, "seconds": 2},
            {"kind": "pause", "why": "breath"},
            {"kind": "line", "say": "Buy it", "beat": {"label": "Ask", "marker": "cta"}, "seconds": 1}
        ],
        "tags": ["a", "b"],
        "links": {"p1": "https://x/1"},
        "aside": {"note": "n", "tip": "t"},
        "metadata": {"copy": {"title": "Card"}, "list": ["x", 3, {"deep": "y"}], "n": 1}
    })")));

    // Array positions leave no trace in a path, so the says of the first and third parts share
    // "parts.say". Map keys and free object keys are outside text: each becomes "*" in the path
    // and is itself visited as a key, just before its value. For "deep" inside "list" that gives
    // "metadata" plus one "*" for "list" and one for "deep", hence "metadata.*.*". The number
    // under "n" yields its key only.
    const std::vector<SchemaSeenText> expected = {
        {"id", false, "s1"},
        {"parts.say", false, "Hi there"},
        {"parts.beat.label", false, "Hook"},
        {"parts.why", false, "breath"},
        {"parts.say", false, "Buy it"},
        {"parts.beat.label", false, "Ask"},
        {"parts.beat.marker", false, "cta"},
        {"tags", false, "a"},
        {"tags", false, "b"},
        {"links.*", true, "p1"},
        {"links.*", false, "https://x/1"},
        {"aside.note", false, "n"},
        {"aside.tip", false, "t"},
        {"metadata.*", true, "copy"},
        {"metadata.*.*", true, "title"},
        {"metadata.*.*", false, "Card"},
        {"metadata.*", true, "list"},
        {"metadata.*", false, "x"},
        {"metadata.*.*", true, "deep"},
        {"metadata.*.*", false, "y"},
        {"metadata.*", true, "n"},
    };
    EXPECT_EQ(schemaTextsOf(script), expected) << "no text for the absent script text, the state, the markers or numbers";
}

struct SchemaSeenList {
    std::string path;
    std::size_t count = 0;
    // True when the count is of a map's or free object's members, false when it is of an array's
    // items.
    bool isMembers = false;
    bool operator==(const SchemaSeenList&) const = default;
};

void PrintTo(const SchemaSeenList& seen, std::ostream* out)
{
    *out << seen.path << " " << seen.count << (seen.isMembers ? " members" : " items");
}

// Arrays and maps, typed or free, each with its count, at the places its texts sit at: a
// free JSON object inside a free list sits at the list's place.
TEST(SchemaTexts, EveryListIsVisitedWithItsCountAtItsPlace)
{
    const auto script = SchemaCoding::decode<TextsScript>(json::parse(QByteArray(R"({
        "id": "s1", "state": "ready",
        "parts": [{"kind": "pause", "why": "a"}, {"kind": "pause", "why": "b"}, {"kind": "pause", "why": "c"}],
        "tags": ["a", "b"],
        "links": {"p1": "https://x/1"},
        "aside": {"note": "n"},
        "metadata": {"copy": {"title": "Card"}, "list": ["x", 3, {"deep": "y"}], "n": 1}
    })")));
    std::vector<SchemaSeenList> seen;
    SchemaCoding::forEachList(script, [&](const SchemaCoding::ListPlace& list) {
        seen.push_back({std::string(list.path), list.count, list.isMembers});
    });
    // An outer list comes before those inside it. Under "metadata" (3 members) follow "copy" with
    // 1 member, "list" with 3 items and the object within "list" with 1 member, all at
    // "metadata.*". Objects with declared fields, such as "aside" and the parts, are not counted
    // as lists.
    const std::vector<SchemaSeenList> expected = {
        {"parts", 3, false},      {"tags", 2, false},       {"links", 1, true},       {"metadata", 3, true},
        {"metadata.*", 1, true},  {"metadata.*", 3, false}, {"metadata.*", 1, true},
    };
    EXPECT_EQ(seen, expected);
}

// A visit answering how many items to keep cuts a typed array to its head before its
// items are walked; a map and free JSON are kept whole, and a value that may not change
// is only looked at.
TEST(SchemaTexts, AListVisitCutsATypedArrayOnly)
{
    const auto read = SchemaCoding::decode<TextsScript>(json::parse(QByteArray(R"({
        "id": "s1", "state": "ready",
        "parts": [{"kind": "pause", "why": "a"}, {"kind": "pause", "why": "b"}, {"kind": "pause", "why": "c"}],
        "tags": ["a", "b"],
        "links": {"p1": "https://x/1", "p2": "https://x/2"},
        "aside": {"note": "n"},
        "metadata": {"list": ["x", "y", "z"]}
    })")));
    // The answer is the number of items to keep. The template argument is spelled out because
    // count and the literal 1 differ in type.
    const auto keepOne = [](const SchemaCoding::ListPlace& list) { return std::min<std::size_t>(list.count, 1); };
    // A changeable copy is cut, while the const original stays as the measure for what must be
    // untouched.
    TextsScript script = read;
    SchemaCoding::forEachList(script, keepOne);
    EXPECT_EQ(script.parts.size(), 1u);
    EXPECT_EQ(script.tags, (std::vector<QString>{"a"}));
    // The visit answers 1 for this map too, yet both members stay.
    EXPECT_EQ(script.links.size(), 2u);
    EXPECT_EQ(script.metadata, read.metadata);
    std::vector<QString> why;
    SchemaCoding::forEachText(script, [&](const SchemaCoding::TextPlace& place, QStringView text) {
        if (place.path == "parts.why")
            why.push_back(text.toString());
    });
    // A later text walk meets only the part that was kept: "b" and "c" are gone.
    EXPECT_EQ(why, (std::vector<QString>{"a"}));
    // Same visit on a const value: the answer 1 is ignored and all three parts remain.
    SchemaCoding::forEachList(read, keepOne);
    EXPECT_EQ(read.parts.size(), 3u);
}

TEST(SchemaTexts, AThrowingVisitStopsTheWalk)
{
    TextsScript script;
    script.id = "s1";
    script.tags = {"a", "b", "c"};
    // Counts up to the throw: "s1" is the first visit and tag "a" the second, which throws, so "b"
    // and "c" are never reached. The empty parts, the absent text and the state add no visits
    // between them.
    int visits = 0;
    EXPECT_THROW(SchemaCoding::forEachText(script,
                                           [&](const SchemaCoding::TextPlace& place, QStringView) {
                                               ++visits;
                                               if (place.path == "tags")
                                                   throw std::runtime_error("over");
                                           }),
                 std::runtime_error);
    EXPECT_EQ(visits, 2);
}

} // namespace
