/*
 * Checks that one record can be read straight out of another, with the same outcome as writing the
 * source to JSON and decoding that. The wire types describe their own members, while Line and
 * Reading name the source member each of theirs comes from and so borrow its key. The fixture
 * wire() fills a source that reads cleanly, and the tests compare both routes on it and on altered
 * copies.
 */
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <gtest/gtest.h>

// A wire record and an application's reading of it: a number carried as text read as a
// number, a shared enumeration, a list of nested records, a free JSON object read as a
// map, a member left unread, and a required member read as an optional one.
namespace readings {
namespace {

namespace S = SchemaCoding;
using S::Json;

enum class WireState { writing, ready, failed };
constexpr auto schemaEnumeration(WireState)
{
    return S::enumeration("Wire.StatePayload", "writing", "ready", "failed");
}

enum class State { ready, failed };
// Has no word for "writing", so that wire state cannot be read. The other states match by word,
// not by number: ready is 1 in WireState and 0 here, and must still read as State::ready.
constexpr auto schemaEnumeration(State)
{
    return S::enumeration("State", "ready", "failed");
}

struct WireLine : S::Value<WireLine> {
    QString say;
    double seconds = 0;

    static constexpr auto coding()
    {
        return S::openObject(S::field("say", &WireLine::say), S::field("seconds", &WireLine::seconds));
    }
};

// Its whole JSON object is the map, with no key of its own, which is why Reading can take it as a
// bare map.
struct WireFree : S::Value<WireFree> {
    S::Map<S::AnyValue> additionalProperties;
    static constexpr auto coding() { return S::allOf(&WireFree::additionalProperties); }
};

struct Wire : S::Value<Wire> {
    QString number;
    WireState state = WireState::writing;
    std::vector<WireLine> lines;
    WireFree extras;
    QString unread;
    QString title;

    static constexpr auto coding()
    {
        using T = Wire;
        return S::openObject(S::field("number", &T::number), S::field("state", &T::state),
                             S::field("lines", &T::lines), S::field("extras", &T::extras),
                             S::field("unread", &T::unread), S::field("title", &T::title));
    }
};

// Digits as a number; anything else fails.
struct NumberText {
    static int decode(const Json& value)
    {
        const QString text = S::decode<QString>(value);
        bool ok = false;
        const int number = text.toInt(&ok);
        // toInt returns 0 for text such as "4x", the empty string or 3000000000, which is too
        // large for an int. Without this check these would pass as a real zero.
        if (!ok)
            throw json::DecodingError("expected digits");
        return number;
    }
    // Writes text, not a JSON number, to keep the source's form. Only the value survives a round
    // trip: "007" reads as 7 and is written as "7".
    static Json encode(int value) { return Json(std::to_string(value)); }
    static void encodeTo(json::TextWriter& writer, int value) { writer.string(std::to_string(value)); }
    // Goes back through decode so that the direct route and the JSON route share one rule and one
    // error.
    static int readFrom(const QString& text) { return decode(Json(text.toStdString())); }
};

struct Line : S::Value<Line> {
    QString say;
    double seconds = 0;

    static constexpr auto coding()
    {
        // Keys come from the source members but their order from this list, so Line gives
        // "seconds" before "say", the reverse of WireLine.
        return S::openObject(S::from<&WireLine::seconds>(&Line::seconds), S::from<&WireLine::say>(&Line::say));
    }
};

struct Reading : S::Value<Reading> {
    int number = 0;
    State state = State::ready;
    std::vector<Line> lines;
    S::Map<S::AnyValue> extras;
    std::optional<QString> title;

    static constexpr auto coding()
    {
        using T = Reading;
        using W = Wire;
        return S::openObject(S::from<&W::number, NumberText>(&T::number), S::from<&W::state>(&T::state),
                             S::from<&W::lines>(&T::lines), S::from<&W::extras>(&T::extras),
                             S::from<&W::title>(&T::title));
    }
};

Wire wire()
{
    Wire value;
    value.number = QStringLiteral("42");
    // Must be set, because the default, writing, has no counterpart in State.
    value.state = WireState::ready;
    // The empty braces that open each item initialise the S::Value base, which comes before the
    // members in aggregate initialisation.
    value.lines = {{{}, QStringLiteral("Dry skin?"), 2.5}, {{}, QStringLiteral("Try it."), 1}};
    value.extras.additionalProperties.set(QStringLiteral("tone"), S::AnyValue(Json("warm")));
    value.extras.additionalProperties.set(QStringLiteral("n"), S::AnyValue(Json(3)));
    value.unread = QStringLiteral("kept out");
    value.title = QStringLiteral("Balm");
    return value;
}

TEST(SchemaReadings, TakeTheirKeysFromTheSourceInTheirOwnOrder)
{
    EXPECT_EQ(S::codingKeys<Reading>(), (std::array<std::string_view, 5>{"number", "state", "lines", "extras", "title"}));
    EXPECT_EQ(S::codingKeys<Line>(), (std::array<std::string_view, 2>{"seconds", "say"}));

    const Reading read = S::readFrom<Reading>(wire());
    const Json written = S::encode(read);
    EXPECT_EQ(written["number"], "42");
    EXPECT_FALSE(written.contains("unread"));
    EXPECT_EQ(S::decode<Reading>(written), read);
}

// Reading the wire value directly gives what reading its JSON gives, and fails where
// that fails, at the same place.
TEST(SchemaReadings, ReadTheSourceAsItsJSONWouldRead)
{
    const struct {
        const char* name;
        void (*change)(Wire&);
        const char* failsAt; // none: reads
    } cases[] = {
        {"as written", [](Wire&) {}, nullptr},
        {"a title that is empty", [](Wire& w) { w.title.clear(); }, nullptr},
        {"no lines", [](Wire& w) { w.lines.clear(); }, nullptr},
        {"a number that is no number", [](Wire& w) { w.number = QStringLiteral("4x"); }, "key \"number\""},
        {"a state the reading has no word for", [](Wire& w) { w.state = WireState::writing; }, "key \"state\""},
    };
    for (const auto& c : cases) {
        Wire value = wire();
        c.change(value);
        std::optional<Reading> viaJSON;
        std::string jsonError;
        try {
            viaJSON = S::decode<Reading>(S::encode(value));
        } catch (const json::DecodingError& error) {
            jsonError = error.what();
        }
        if (!c.failsAt) {
            // Has to be an ASSERT, since the next line dereferences the optional.
            ASSERT_TRUE(viaJSON) << c.name << ": " << jsonError;
            EXPECT_EQ(S::readFrom<Reading>(value), *viaJSON) << c.name;
            continue;
        }
        // The JSON route only has to fail here; the place is checked on the direct route's message
        // below.
        EXPECT_FALSE(viaJSON) << c.name;
        try {
            (void)S::readFrom<Reading>(value);
            ADD_FAILURE() << c.name << ": read";
        } catch (const json::DecodingError& error) {
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the expected key.
            EXPECT_EQ(std::string(error.what()).rfind(c.failsAt, 0), 0u) << c.name << ": " << error.what();
        }
    }

    const Reading read = S::readFrom<Reading>(wire());
    EXPECT_EQ(read.number, 42);
    EXPECT_EQ(read.state, State::ready);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[1].say, "Try it.");
    EXPECT_EQ(read.extras.size(), 2u);
    EXPECT_EQ(read.title, QStringLiteral("Balm")) << "a required member read as an optional one";
}

} // namespace
} // namespace readings
