/*
 * Checks the JSON module from its public calls: trees are written with dump, dumpBytes and
 * TextWriter, and text is read back with parse and then with the typed readers. Most expectations
 * are exact text or exact error messages, so a change of wording, escaping, key order or number
 * format shows up here. Refusals are checked by exception type: EncodingError for writing,
 * DecodingError for reading. The Qt conversions are tested through Json's constructor and get, the
 * same conversions that require and optional rely on. The later tests cover the nesting limit,
 * agreement with nlohmann's own reader, and cutting text without splitting a character.
 */
#include "platform/json/Graphemes.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/HeldBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

using json::Json;
using ::testing::HasSubstr;

namespace {

// The message of the exception `action` throws, or "<no error>".
template <typename Error, typename Action>
std::string errorOf(Action&& action)
{
    // Catches the named type alone: an exception of another type passes through and fails the
    // calling test, so each use also checks which error type was thrown.
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    // Returned as text rather than failing here, so that the caller's comparison shows the message
    // it wanted beside the fact that nothing was thrown.
    return "<no error>";
}

// A NaN never equals itself, so a tree holding one cannot be compared with ==; the tests below
// look at the error instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

// MARK: writing

TEST(JsonDump, EscapesEverySlashAndRoundTrips)
{
    // nlohmann reads a braced list as an object when each element is a pair starting with a
    // string, and as an array otherwise. The outer list is therefore an object, while {"x/", "//"}
    // is an array of two strings.
    const Json value = {{"url", "https://example.com/a/b"}, {"a/b", "/"}, {"list", {"x/", "//"}}};
    const std::string text = json::dump(value);
    // Keys are escaped by the same routine as values, so the slash in the key "a/b" becomes "\/"
    // too.
    EXPECT_EQ(text, R"({"url":"https:\/\/example.com\/a\/b","a\/b":"\/","list":["x\/","\/\/"]})");
    EXPECT_EQ(json::parse(text), value);
    // Both functions write through dumpTo and differ in the type the finished text is copied into,
    // so their bytes must be equal.
    EXPECT_EQ(json::dumpBytes(value), QByteArray::fromStdString(text));
}

TEST(JsonDump, WritesCompactByDefaultAndIndentsOnRequest)
{
    const Json value = {{"a", 1}, {"b", {true, nullptr}}};
    EXPECT_EQ(json::dump(value), R"({"a":1,"b":[true,null]})");
    // With an indent of 0 or more, each element starts a new line of level times indent spaces:
    // "true" stands at level 2, giving four, and the closing bracket goes back to its array's own
    // level 1, giving two.
    EXPECT_EQ(json::dump(value, 2), "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null\n  ]\n}");
}

TEST(JsonDump, KeepsNonAsciiAsUtf8AndEscapesControlCharacters)
{
    // Bytes from 0x80 up pass through unchanged once the whole string is known to be valid UTF-8.
    // Here just the slash, the line feed and the quote become escapes.
    const Json value = std::string("caf\u00e9 \U0001F3AC/\n\"");
    EXPECT_EQ(json::dump(value), "\"caf\u00e9 \U0001F3AC\\/\\n\\\"\"");
    EXPECT_EQ(json::parse(json::dump(value)), value);
}

TEST(JsonDump, RefusesNonFiniteNumbersNamingTheirPath)
{
    struct Case {
        Json value;
        std::string path;
    };
    // The path is found by a second walk after the write has failed. That walk records segments
    // from the bad leaf outwards and they are joined in reverse. A bad root records none and
    // leaves "$"; a key such as "a b" is quoted in brackets instead of following a dot.
    const std::vector<Case> cases = {
        {Json(kNaN), "$"},
        {Json{{"clips", {Json::object(), {{"start", 1.5}}, {{"start", kNaN}}}}}, "$.clips[2].start"},
        {Json{{"a b", {1, kInfinity}}}, R"($["a b"][1])"},
        {Json{{"ok", 1.0}, {"x", {{"y", -kInfinity}}}}, "$.x.y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf<json::EncodingError>([&] { json::dump(c.value); }),
                  "cannot encode a non-finite number at " + c.path)
            << c.path;
        EXPECT_THROW(json::dumpBytes(c.value), json::EncodingError);
    }
}

TEST(JsonDump, RefusesTextThatIsNotUtf8NamingItsPath)
{
    // 0xff can never occur in UTF-8. The bad string is the second element of "names", hence index
    // 1.
    const Json inValue = {{"ok", "fine"}, {"names", {"a", std::string("b\xff")}}};
    EXPECT_EQ(errorOf<json::EncodingError>([&] { json::dump(inValue); }),
              "cannot encode text that is not UTF-8 at $.names[1]");

    // 0xc3 opens a two-byte sequence that never gets its second byte. A bad key is reported as the
    // last segment of the path, before its value is looked at; the test fixes the start of that
    // segment and leaves open how the broken byte is shown.
    Json inKey = Json::object();
    inKey[std::string("k\xc3")] = 1;
    EXPECT_THAT(errorOf<json::EncodingError>([&] { json::dump(inKey); }),
                HasSubstr("cannot encode text that is not UTF-8 at $["));
}

// MARK: reading and round trips

TEST(JsonTextWriter, WritesWhatDumpWritesForTheSameTree)
{
    const Json tree = json::parse(R"({"a":[1,-2,0.5,true,null,"x/y\n"],"b":{},"c":[],"d":{"e":[{}]}})");
    const std::string text = json::TextWriter::write([&](json::TextWriter& w) {
        w.beginObject();
        w.key("a");
        w.beginArray();
        // The cast picks the overload: a plain int converts equally well to the signed and the
        // unsigned 64-bit parameter, so the call would be ambiguous.
        w.integer(std::uint64_t(1));
        w.integer(std::int64_t(-2));
        w.number(0.5);
        w.boolean(true);
        w.null();
        w.string("x/y\n");
        w.endArray();
        w.key("b");
        w.beginObject();
        w.endObject();
        w.key("c");
        // After a key the next value takes no comma: key sets a flag, and separate clears it
        // instead of writing one. value then appends the dump of a whole tree at the end of the
        // text so far.
        w.value(Json::array());
        w.key("d");
        w.value(tree["d"]);
        w.endObject();
    });
    EXPECT_EQ(text, json::dump(tree));
    // TextWriter has no tree to search after a failure, so its own errors carry no path, unlike
    // those of dump.
    EXPECT_THROW(json::TextWriter::write([](json::TextWriter& w) { w.number(kNaN); }), json::EncodingError);
    EXPECT_THROW(json::TextWriter::write([](json::TextWriter& w) { w.string("\xff"); }), json::EncodingError);
}

// A body may itself write text (a nested document, a dump of a tree) on the same thread;
// neither may disturb the text the outer writer has written so far.
TEST(JsonTextWriter, AWriteInsideAnotherLeavesTheOuterTextWhole)
{
    const Json inner = {{"b", 2}};
    std::string nestedText;
    QByteArray nestedBytes;
    std::string dumped;
    // The outer text grows in a buffer the thread keeps, and is copied out when the body returns.
    // Everything the body writes elsewhere must leave that buffer alone.
    const std::string text = json::TextWriter::write([&](json::TextWriter& w) {
        w.beginObject();
        w.key("a");
        w.integer(std::uint64_t(1));
        // The outer buffer holds {"a":1 at this point. The inner call finds the buffer marked as
        // in use and writes into a local string; clearing the kept one instead would lose those
        // characters. Commas are tracked per writer, so n starts with none pending.
        nestedText = json::TextWriter::write([&](json::TextWriter& n) {
            n.beginArray();
            n.string("x");
            // Three deep: the innermost must not disturb either writer around it.
            nestedBytes = json::TextWriter::writeBytes([](json::TextWriter& m) { m.null(); });
            n.string("y");
            n.endArray();
        });
        // writeOut is a template, so dump has a kept buffer and in-use flag of its own, separate
        // from those of TextWriter::write. The same goes for dumpBytes and writeBytes.
        dumped = json::dump(inner);
        w.key("nested");
        w.string(nestedText);
        w.key("dumped");
        // The bytes are parsed again so that they join the outer document as an object; nestedText
        // above is passed as a string, so its quotes come out escaped.
        w.value(json::parse(json::dumpBytes(inner)));
        w.endObject();
    });
    EXPECT_EQ(nestedBytes, QByteArray("null"));
    EXPECT_EQ(nestedText, R"(["x","y"])");
    EXPECT_EQ(dumped, R"({"b":2})");
    EXPECT_EQ(text, R"({"a":1,"nested":"[\"x\",\"y\"]","dumped":{"b":2}})");
    // A failed inner write leaves the outer one usable too.
    const std::string after = json::TextWriter::write([](json::TextWriter& w) {
        w.beginArray();
        w.integer(std::int64_t(7));
        // The exception ends the inner body while its text is in a local string. The outer writer
        // keeps its buffer and its comma state, so the 8 still gets its comma after the 7.
        EXPECT_THROW(json::TextWriter::write([](json::TextWriter& n) { n.number(kNaN); }), json::EncodingError);
        w.integer(std::int64_t(8));
        w.endArray();
    });
    EXPECT_EQ(after, "[7,8]");
}

#if defined(__GLIBC__)
// A thread that wrote a large document keeps no more than a small one's buffer.
TEST(JsonDump, ALargeDocumentLeavesNoBufferBehindOnItsThread)
{
    // Each id is 24 fixed characters and 12 digits, so 39 bytes with its quotes and comma. 50,000
    // of them make 1,950,001 bytes of text, brackets included, far above the 64 KiB a thread may
    // keep.
    Json ids = Json::array();
    for (int i = 0; i < 50'000; ++i)
        ids.push_back("2c4e4a1b-5f0d-4c7e-9b1a-" + std::to_string(100'000'000'000 + i));
    (void)json::dump(Json::array()); // the thread's buffer made before the count
    // Counted once the tree is built, so that the memory of the ids is on both sides of the
    // comparison.
    const std::size_t before = runtime::test::heldBytes();
    // Both functions are run because each has its own kept buffer that must be let go.
    for (const bool bytes : {false, true}) {
        // The written text is a temporary that is gone when this statement ends, so what remains
        // to be counted afterwards does not include the result itself.
        const std::size_t size = bytes ? std::size_t(json::dumpBytes(ids).size()) : json::dump(ids).size();
        EXPECT_GT(size, std::size_t(1'000'000));
        // The margin leaves room for a kept buffer of up to 64 KiB and some allocator noise, yet
        // is much smaller than the nearly 2 MB a buffer left behind would add.
        EXPECT_LT(runtime::test::heldBytes(), before + 256 * 1024) << (bytes ? "dumpBytes" : "dump");
    }
}
#endif

TEST(JsonTextWriter, WritesUtf16TextAsItsUtf8)
{
    // ASCII text takes a path of its own; each case must come out as its UTF-8 does.
    const QString cases[] = {
        QString(),
        QStringLiteral("Take 12"),
        QStringLiteral("a/b \"quoted\" back\\slash"),
        QStringLiteral("tab\tline\ncr\rff\fbs\b") + QChar(0x01) + QChar(0x1f) + QChar(0x7f),
        QStringLiteral("caf\u00e9 / \u65e5\u672c"),
        QStringLiteral("na\u00efve"), // non-ASCII, yet all of it below U+0100
        QString(40, QLatin1Char('x')) + QChar(0x80),
        QString::fromUtf8("\xF0\x9F\x8E\xAC" " clip"), // a surrogate pair
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" surrogate"),
    };
    for (const QString& text : cases) {
        // The expected side takes the UTF-8 overload, fed by Qt's own conversion. For the lone
        // surrogate both sides go through toUtf8, so the test asks for the same result without
        // saying which.
        const QByteArray utf8 = text.toUtf8();
        // The view points into utf8 without owning it, so utf8 has to live until both writes below
        // are done.
        const std::string_view view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        // Generic so that the type of the argument selects the overload of key and string:
        // QStringView for the text under test, std::string_view for the expected one. The text is
        // written as a key, a first element and a later element, which covers each way it can be
        // separated from what precedes it.
        const auto write = [](auto&& argument) {
            return json::TextWriter::write([&](json::TextWriter& w) {
                w.beginObject();
                w.key(argument);
                w.beginArray();
                w.string(argument);
                w.string(argument);
                w.endArray();
                w.endObject();
            });
        };
        EXPECT_EQ(write(QStringView(text)), write(view)) << text.toStdString();
    }
}

TEST(JsonParse, KeepsKeyOrderAsWritten)
{
    const std::string text = R"({"zeta":1,"alpha":{"y":2,"b":3},"mid":[]})";
    EXPECT_EQ(json::dump(json::parse(text)), text);

    // A null Json turns into an object at the first operator[]. A new key is added at the end, so
    // "z" stays ahead of "a"; a sorted map would swap them.
    Json built;
    built["z"] = 1;
    built["a"] = 2;
    EXPECT_EQ(json::dump(built), R"({"z":1,"a":2})");
}

TEST(JsonParse, KeepsIntegersAndFloatingNumbersDistinct)
{
    struct Case {
        std::string text;
        std::string written;
        bool isFloat;
    };
    // A fraction or an exponent makes a number floating, even a whole one: 1e2 is written as
    // 100.0. Integers keep all their digits over the range from the signed 64-bit minimum to the
    // unsigned maximum, which a double could not do.
    const std::vector<Case> cases = {
        {"1", "1", false},
        {"1.0", "1.0", true},
        {"-0.0", "-0.0", true},
        {"1e2", "100.0", true},
        {"0.1", "0.1", true},
        {"-9223372036854775808", "-9223372036854775808", false},
        {"18446744073709551615", "18446744073709551615", false},
        {"[1,1.0]", "[1,1.0]", false},
    };
    for (const auto& c : cases) {
        const Json value = json::parse(c.text);
        EXPECT_EQ(json::dump(value), c.written) << c.text;
        if (!value.is_array()) {
            EXPECT_EQ(value.is_number_float(), c.isFloat) << c.text;
        }
    }
    const Json pair = json::parse("[1,1.0]");
    // nlohmann answers true here for unsigned integers as well as signed ones, so the check does
    // not depend on which of the two the parser stored.
    EXPECT_TRUE(pair[0].is_number_integer());
    EXPECT_TRUE(pair[1].is_number_float());
}

TEST(JsonParse, AcceptsEscapedAndPlainSlashesAlike)
{
    EXPECT_EQ(json::parse(R"("a\/b")"), Json("a/b"));
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // macro arguments.
    EXPECT_EQ(json::parse(QByteArray(R"({"p":"a/b"})")), (Json{{"p", "a/b"}}));
}

TEST(JsonParse, RefusesMalformedInputWithPosition)
{
    // These fail at different stages: no value at all, input that ends early, wrong punctuation,
    // text after the value, a byte that is not UTF-8, and a number too large for a double. The
    // message must start in nlohmann's form for each.
    const std::vector<std::string> inputs = {"",       "{",          "[1,]",        "tru",
                                             "{\"a\":1} x", "\"\xff\"", "{'a':1}", "NaN",
                                             "1e400"};
    for (const auto& input : inputs) {
        const std::string message = errorOf<json::DecodingError>([&] { json::parse(input); });
        EXPECT_THAT(message, HasSubstr("[json.exception.")) << input;
    }
    // The bracket after the comma is the fourth character, and columns count from 1.
    EXPECT_THAT(errorOf<json::DecodingError>([] { json::parse("[1,]"); }), HasSubstr("line 1, column 4"));
    EXPECT_THROW(json::parse(QByteArray("{")), json::DecodingError);
}

// A raw NUL byte is never part of JSON text (not even inside a string, where it must be
// escaped), so it cannot end the input early: whatever follows it is still input.
TEST(JsonParse, TheWholeInputIsOneValueNulBytesIncluded)
{
    using namespace std::string_literals;
    // The s suffix keeps the full length of the literal; built from a plain char pointer, each
    // string would end at its first NUL and the cases would test nothing. "12\0" "3" is split
    // because \03 would be read as a single octal escape.
    const std::vector<std::string> refused = {
        "\0"s,
        "123\0"s,                   // a number, then a NUL
        "0\0"s,
        "-1.5e3\0"s,
        "\"abc\"\0"s,
        "true\0"s,
        "null\0"s,
        "[1]\0"s,
        "{\"a\":1}\0{\"b\":2}"s,    // a second document hidden after a NUL
        "{\"a\":1}\0"s,
        "[1]\0 "s,
        " \0[1]"s,
        "[1,\0 2]"s,
        "[\0]"s,
        "{\"a\"\0:1}"s,
        "{\"a\":\0 1}"s,
        "\"a\0b\""s,                // unescaped inside a string
        "[\"a\0b\"]"s,
        "{\"k\0\":1}"s,
        "tr\0ue"s,
        "12\0" "3"s,
        // trailing data without a NUL
        "123 456"s,
        "{\"a\":1}{\"b\":2}"s,
        "[1]]"s,
        "\"a\" \"b\""s,
        "1 ,"s,
        "[1]x"s,
    };
    for (const auto& input : refused) {
        // Percent encoding makes the NUL bytes visible in a failure message.
        const auto shown = QByteArray::fromStdString(input).toPercentEncoding().toStdString();
        EXPECT_THROW(json::parse(input), json::DecodingError) << shown;
        // The QByteArray overload is checked on the same inputs, since it must also go by the size
        // of its data and not by a terminator.
        EXPECT_THROW(json::parse(QByteArray::fromStdString(input)), json::DecodingError) << shown;
    }

    struct Accepted {
        std::string input;
        Json value;
    };
    const std::vector<Accepted> accepted = {
        {R"("a\u0000b")", Json("a\0b"s)},
        {R"({"\u0000":0})", Json{{"\0"s, 0}}},
        {R"(["\u0000","x"])", Json{"\0"s, "x"}},
        {" 123 \n", Json(123)},
        {"\t[1]\r\n", Json{1}},
    };
    for (const auto& c : accepted) {
        Json value;
        ASSERT_NO_THROW(value = json::parse(c.input)) << c.input;
        EXPECT_EQ(value, c.value) << c.input;
    }
}

TEST(JsonParse, NamesWhereANulByteStands)
{
    using namespace std::string_literals;
    // On the second line the space is column 1, the digits are 2 and 3, and the NUL is column 4.
    EXPECT_THAT(errorOf<json::DecodingError>([] { json::parse("[1,\n 23\0]"s); }),
                HasSubstr("line 2, column 4"));
}

// MARK: Qt types

TEST(JsonQString, ConvertsAsUtf8Text)
{
    const QString text = QString::fromUtf8("na\u00efve \U0001F600");
    const Json value = text;
    EXPECT_EQ(value.get_ref<const std::string&>(), "na\u00efve \U0001F600");
    EXPECT_EQ(json::parse(json::dump(value)).get<QString>(), text);
    // Read straight from a value the message names no key; require and optional put that in front.
    EXPECT_EQ(errorOf<json::DecodingError>([] { Json(3).get<QString>(); }), "expected string, found 3");
}

TEST(JsonQUuid, WritesLowerCaseWithoutBraces)
{
    // Qt accepts braces and capitals here, which the JSON reader does not both allow: it takes
    // either case but refuses braces, as the next test shows.
    const QUuid id = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_EQ(json::dump(Json(id)), "\"6f9619ff-8b86-d011-b42d-00c04fc964ff\"");
}

TEST(JsonQUuid, ReadsEitherCaseAndRefusesAnythingElse)
{
    const QUuid expected = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    EXPECT_EQ(Json("6F9619FF-8B86-D011-B42D-00C04FC964FF").get<QUuid>(), expected);
    EXPECT_EQ(Json("6f9619ff-8B86-d011-B42D-00c04fc964ff").get<QUuid>(), expected);

    // Each entry breaks one part of the 8-4-4-4-12 form. The one with a leading space has 36
    // characters in all, the right length, so a check of length alone would let it through.
    const std::vector<Json> refused = {
        "{6f9619ff-8b86-d011-b42d-00c04fc964ff}",
        "",
        "6f9619ff8b86d011b42d00c04fc964ff",
        "6f9619ff-8b86-d011-b42d-00c04fc964f",
        "6f9619ff-8b86-d011-b42d-00c04fc964fff",
        "6f9619ff-8b86-d011-b42d_00c04fc964ff",
        "6f9619fg-8b86-d011-b42d-00c04fc964ff",
        " 6f9619ff-8b86-d011-b42d-00c04fc964f",
        nullptr,
        42,
    };
    for (const auto& value : refused)
        EXPECT_THROW(value.get<QUuid>(), json::DecodingError) << value.dump();
}

TEST(JsonQDateTime, WritesUtcWithMillisecondsOnlyWhenPresent)
{
    struct Case {
        QDateTime value;
        std::string written;
    };
    const QDate date(2024, 3, 9);
    // Milliseconds are written as three digits when they are not zero: 5 becomes .005, and 120
    // keeps its last zero.
    const std::vector<Case> cases = {
        {QDateTime(date, QTime(7, 5, 3), Qt::UTC), "2024-03-09T07:05:03Z"},
        {QDateTime(date, QTime(7, 5, 3, 5), Qt::UTC), "2024-03-09T07:05:03.005Z"},
        {QDateTime(date, QTime(7, 5, 3, 120), Qt::UTC), "2024-03-09T07:05:03.120Z"},
        // An offset time is written as the same instant in UTC.
        {QDateTime(date, QTime(1, 30, 0), Qt::OffsetFromUTC, 2 * 3600), "2024-03-08T23:30:00Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Json(c.value).get_ref<const std::string&>(), c.written) << c.written;
    // A default QDateTime is invalid and has no instant to write, so building the Json already
    // throws, before any text is made.
    EXPECT_THROW(Json(QDateTime{}), json::EncodingError);
}

TEST(JsonQDateTime, ReadsOffsetsAndFractionsIntoUtc)
{
    struct Case {
        std::string text;
        QDateTime expected;
    };
    const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    // Extra fraction digits are cut, not rounded: .9999999 gives 999 ms and stays in the same
    // second. An offset is subtracted to reach UTC, so 20:00 at -05:30 is 01:30 on the next day,
    // and 00:30 at +01:00 falls in the previous year.
    const std::vector<Case> cases = {
        {"2024-03-09T07:05:03Z", utc(2024, 3, 9, 7, 5, 3)},
        {"2024-03-09T07:05:03.5Z", utc(2024, 3, 9, 7, 5, 3, 500)},
        {"2024-03-09T07:05:03.123Z", utc(2024, 3, 9, 7, 5, 3, 123)},
        {"2024-03-09T07:05:03.9999999Z", utc(2024, 3, 9, 7, 5, 3, 999)},
        {"2024-03-09T07:05:03+02:00", utc(2024, 3, 9, 5, 5, 3)},
        {"2024-03-09T20:00:00.250-05:30", utc(2024, 3, 10, 1, 30, 0, 250)},
        {"2024-01-01T00:30:00+01:00", utc(2023, 12, 31, 23, 30, 0)},
        {"2024-02-29T12:00:00-00:00", utc(2024, 2, 29, 12, 0, 0)},
    };
    for (const auto& c : cases) {
        const QDateTime read = Json(c.text).get<QDateTime>();
        EXPECT_EQ(read, c.expected) << c.text;
        // Checked separately because QDateTime compares instants: a result still held at its
        // offset would pass the line above.
        EXPECT_EQ(read.timeSpec(), Qt::UTC) << c.text;
    }
}

TEST(JsonQDateTime, RefusesOtherText)
{
    // The form is strict: seconds and a zone are required, an offset needs its colon, a point
    // needs digits after it, and T and Z must be capitals. Days are checked against the calendar,
    // so 29 February is refused for 2023 though accepted for 2024 above.
    const std::vector<Json> refused = {
        "2024-03-09T07:05:03",        "2024-03-09 07:05:03Z",       "2024-03-09T07:05Z",
        "2024-03-09",                 "2024-03-09T07:05:03+0200",   "2024-03-09T07:05:03.Z",
        "2024-02-30T07:05:03Z",       "2023-02-29T07:05:03Z",       "2024-03-09T24:00:00Z",
        "2024-03-09T07:60:00Z",       "2024-03-09T07:05:03Zjunk",   "2024-03-09T07:05:03+24:00",
        "2024-3-09T07:05:03Z",        "2024-03-09t07:05:03z",       "",
        12345,
    };
    for (const auto& value : refused)
        EXPECT_THROW(value.get<QDateTime>(), json::DecodingError) << value.dump();
}

TEST(JsonQDateTime, RoundTripsThroughText)
{
    const QDateTime instant(QDate(1999, 12, 31), QTime(23, 59, 59, 7), Qt::UTC);
    EXPECT_EQ(json::parse(json::dump(Json(instant))).get<QDateTime>(), instant);
}

TEST(JsonOptional, NullStandsForNothing)
{
    EXPECT_EQ(Json(std::optional<int>{}), Json(nullptr));
    EXPECT_EQ(Json(std::optional<QString>(QStringLiteral("x"))), Json("x"));
    EXPECT_EQ(Json(nullptr).get<std::optional<QUuid>>(), std::nullopt);
    EXPECT_EQ(Json(4).get<std::optional<int>>(), 4);
}

// MARK: typed readers

TEST(JsonReaders, ReadPresentValuesOfEachType)
{
    // The whole number 2.0 may be read as an integer because nothing is lost, and the integer 7 as
    // a double.
    const Json object = json::parse(R"({"n":-3,"u":255,"whole":2.0,"d":7,"f":0.5,"b":true,"s":"x\/y",
        "id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","list":[1,2],"nothing":null})");
    EXPECT_EQ(json::require<int>(object, "n"), -3);
    EXPECT_EQ(json::require<std::uint8_t>(object, "u"), 255);
    EXPECT_EQ(json::require<std::int64_t>(object, "whole"), 2);
    EXPECT_EQ(json::require<double>(object, "d"), 7.0);
    EXPECT_EQ(json::require<double>(object, "f"), 0.5);
    EXPECT_TRUE(json::require<bool>(object, "b"));
    EXPECT_EQ(json::require<std::string>(object, "s"), "x/y");
    EXPECT_EQ(json::require<QString>(object, "s"), QStringLiteral("x/y"));
    EXPECT_EQ(json::require<QUuid>(object, "id").toString(QUuid::WithoutBraces),
              QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    EXPECT_EQ(json::require<std::vector<int>>(object, "list"), (std::vector<int>{1, 2}));
    EXPECT_EQ(json::require<Json>(object, "list"), (Json{1, 2}));

    // optional gives the same answer for an absent key and for a null one.
    EXPECT_EQ(json::optional<int>(object, "absent"), std::nullopt);
    EXPECT_EQ(json::optional<int>(object, "nothing"), std::nullopt);
    EXPECT_EQ(json::optional<int>(object, "n"), -3);
    // require needs the key to be present, and here it is; the null is then taken by the optional
    // type.
    EXPECT_EQ(json::require<std::optional<int>>(object, "nothing"), std::nullopt);
}

TEST(JsonReaders, ErrorsNameTheKeyAndRefuseToTruncate)
{
    const Json object = json::parse(R"({"count":1.5,"big":300,"neg":-1,"text":"7","flag":1,"huge":18446744073709551615,
        "edge":9223372036854775808.0,"float":1e300,"ids":[1,2.5],"id":"{6f9619ff-8b86-d011-b42d-00c04fc964ff}",
        "at":"yesterday","name":4})");
    struct Case {
        std::function<void()> read;
        std::string message;
    };
    // A value that does not fit is refused, never cut to fit: 1.5 does not become 1, and 300 does
    // not wrap into a byte. "edge" is 2^63, one above the largest signed value. A present value of
    // the wrong type is an error for optional too, not an empty result.
    const std::vector<Case> cases = {
        {[&] { json::require<int>(object, "missing"); }, R"(missing key "missing")"},
        {[&] { json::require<int>(object, "count"); }, R"(key "count": expected integer, found 1.5)"},
        {[&] { json::require<std::uint8_t>(object, "big"); },
         R"(key "big": expected integer between 0 and 255, found 300)"},
        {[&] { json::require<unsigned>(object, "neg"); },
         R"(key "neg": expected integer between 0 and 4294967295, found -1)"},
        {[&] { json::require<std::int64_t>(object, "huge"); },
         R"(key "huge": expected integer between -9223372036854775808 and 9223372036854775807, found 18446744073709551615)"},
        {[&] { json::require<std::int64_t>(object, "edge"); },
         R"(key "edge": expected integer between -9223372036854775808 and 9223372036854775807, found 9.223372036854776e+18)"},
        {[&] { json::require<int>(object, "text"); }, R"(key "text": expected integer, found string)"},
        {[&] { json::require<double>(object, "text"); }, R"(key "text": expected number, found string)"},
        {[&] { json::require<float>(object, "float"); }, R"(key "float": expected number within float range, found 1e+300)"},
        {[&] { json::require<bool>(object, "flag"); }, R"(key "flag": expected boolean, found 1)"},
        {[&] { json::require<std::string>(object, "name"); }, R"(key "name": expected string, found 4)"},
        {[&] { json::require<QString>(object, "name"); }, R"(key "name": expected string, found 4)"},
        {[&] { json::require<std::vector<int>>(object, "ids"); },
         R"(key "ids": index 1: expected integer, found 2.5)"},
        {[&] { json::require<QUuid>(object, "id"); },
         R"(key "id": expected UUID in 8-4-4-4-12 hexadecimal form)"},
        {[&] { json::require<QDateTime>(object, "at"); },
         R"(key "at": expected ISO 8601 date with "Z" or a ±hh:mm offset)"},
        {[&] { json::optional<int>(object, "count"); }, R"(key "count": expected integer, found 1.5)"},
        {[&] { json::require<int>(Json::array(), "x"); }, "expected object, found array"},
        {[&] { json::optional<int>(Json(nullptr), "x"); }, "expected object, found null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf<json::DecodingError>(c.read), c.message);
}

TEST(JsonReaders, AcceptIntegerBoundariesExactly)
{
    // 9223372036854774784 is 2^63 - 1024, the largest double below 2^63, so it must still convert
    // exactly. With the "edge" case above it fixes both sides of that limit.
    const Json object = json::parse(R"({"min":-9223372036854775808,"max":18446744073709551615,"low":-128,
        "belowTwo63":9223372036854774784.0})");
    EXPECT_EQ(json::require<std::int64_t>(object, "min"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(json::require<std::uint64_t>(object, "max"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(json::require<std::int8_t>(object, "low"), -128);
    EXPECT_EQ(json::require<std::int64_t>(object, "belowTwo63"), 9223372036854774784LL);
    EXPECT_THROW(json::require<std::int8_t>(Json{{"v", -129}}, "v"), json::DecodingError);
}

// MARK: nesting

namespace {

// open may carry a key, as in {"k":, and close may be empty to leave the text unfinished.
std::string nested(int depth, std::string_view open, std::string_view close, std::string_view inner = "1")
{
    std::string text;
    text.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

} // namespace

TEST(JsonParse, ReadsNestingUpToTheLimit)
{
    // The limit counts open containers: 512 around the 1 here, and 511 arrays plus the empty
    // object in the last case.
    EXPECT_NO_THROW(json::parse(nested(json::maxDepth, "[", "]")));
    EXPECT_NO_THROW(json::parse(nested(json::maxDepth, "{\"k\":", "}")));
    // The deepest value sits at depth maxDepth whether or not it is a container.
    EXPECT_NO_THROW(json::parse(nested(json::maxDepth - 1, "[", "]", "{}")));
}

TEST(JsonParse, RefusesDeeperNestingNamingTheDepthAndPath)
{
    // A deep value that is not the last member, so its object grows after it.
    const std::string deepFirst = "{\"a\":" + nested(100'000, "[", "]") + ",\"b\":1}";
    const std::string message = errorOf<json::DecodingError>([&] { json::parse(deepFirst); });
    EXPECT_THAT(message, HasSubstr("deeper than 512"));
    EXPECT_THAT(message, HasSubstr("$.a[0][0]"));

    // One container too many is enough, even an empty one: the third input has maxDepth arrays
    // around {}. The last has its deep part behind an escaped key and ahead of another element.
    const std::vector<std::string> inputs = {
        nested(json::maxDepth + 1, "[", "]"),
        nested(json::maxDepth + 1, "{\"k\":", "}"),
        nested(json::maxDepth, "[", "]", "{}"),
        // Not even well formed after the deep part: depth is refused first.
        nested(200'000, "[", ""),
        "[" + nested(100'000, "{\"\\u00e9\":", "}") + ",2]",
    };
    for (const auto& input : inputs)
        EXPECT_THAT(errorOf<json::DecodingError>([&] { json::parse(input); }), HasSubstr("deeper than 512"))
            << input.substr(0, 20);
}

// Members keep the value of the last duplicate, at the place of the first; readers
// decide what a duplicate means to them.
TEST(JsonParse, DuplicateKeysKeepTheLastValueInTheFirstPlace)
{
    EXPECT_EQ(json::dump(json::parse(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
    std::string many = "{";
    for (int i = 0; i < 40; ++i)
        many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The loop leaves a comma after its last member, so this repeated key completes valid text.
    many += "\"k7\":\"last\"}";
    const Json value = json::parse(many);
    // The repeat adds no member: 41 were written and 40 remain.
    EXPECT_EQ(value.size(), 40u);
    EXPECT_EQ(value["k7"], "last");
    EXPECT_EQ(value.begin().key(), "k0");
}

// Whatever nlohmann's own reader accepts reads to the same tree and writes the same
// text; whatever it refuses is refused.
TEST(JsonParse, AgreesWithTheStrictReaderOnEdgeCases)
{
    // The list does not say which inputs are valid; nlohmann's reader decides that at run time. It
    // mixes numbers just past the integer ranges, lone and paired surrogates, broken UTF-8, a byte
    // order mark and common syntax mistakes.
    const std::vector<std::string> inputs = {
        "-0", "0", "-0.0", "1E5", "1e-400", "0.1e-999", "18446744073709551615", "18446744073709551616",
        "-9223372036854775809", "123456789012345678901234567890", "1.7976931348623157e308", "5e-324",
        R"("\u0000")", R"("\ud83d\ude00")", R"("\udc00")", R"("\ud800")", R"("\ud800x")", "\"\x7f\"",
        "\"\xc3\xa9\"", "\"\xed\xa0\x80\"", "\"\xc0\xaf\"", "\"\tx\"", R"({"a":[true,false,null],"b":{}})",
        " \n\t[ 1 , 2 ]\r ", "[01]", "[1.]", "[.5]", "[+1]", "[-]", "{\"a\" 1}", "[\"a\\x\"]", "[1]]",
        "\xef\xbb\xbf[1]", "/* c */ 1", "nul", "[1,2", "{\"a\":1,}",
    };
    for (const auto& input : inputs) {
        // Stays empty when the strict reader throws, which then means that json::parse must refuse
        // the input as well.
        std::optional<std::string> expected;
        try {
            expected = Json::parse(input).dump();
        } catch (const nlohmann::json::exception&) {
        }
        if (expected) {
            Json value;
            ASSERT_NO_THROW(value = json::parse(input)) << input;
            // Both sides use nlohmann's dump, so this compares the trees and leaves the slash
            // escaping of json::dump out of it.
            EXPECT_EQ(value.dump(), *expected) << input;
            // Integers stay integers and floating numbers floating ("-0" may be stored
            // signed or unsigned: it reads and writes as 0 either way).
            const Json strict = Json::parse(input);
            EXPECT_EQ(value.is_number_integer(), strict.is_number_integer()) << input;
            EXPECT_EQ(value.is_number_float(), strict.is_number_float()) << input;
            EXPECT_EQ(value.is_string(), strict.is_string()) << input;
        } else {
            EXPECT_THROW(json::parse(input), json::DecodingError) << input;
        }
    }
}

// MARK: Cutting text to a bound

// A cut at a bound in UTF-16 units keeps whole characters: never half a surrogate pair,
// never a letter without its accent, never part of a family emoji.
TEST(Graphemes, ACutWithinABoundKeepsWholeCharacters)
{
    const QString family = QString::fromUtf8("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"); // 8 units
    // Two UTF-16 units that make up one character.
    const QString accented = QStringLiteral("e") + QChar(0x0301);
    struct Case {
        const char* what;
        QString text;
        qsizetype units;
        qsizetype kept;
    };
    // With "abcd" and a surrogate pair, units 5 and 6 belong together, so a bound of 5 keeps 4.
    // "ab" and the 8-unit family end at unit 10: a bound of 6 falls inside the family and keeps 2,
    // while 10 keeps it whole. When the first character alone exceeds the bound, the result is 0,
    // so a caller can get an empty prefix from text that is not empty.
    const Case cases[] = {
        {"shorter than the bound", QStringLiteral("abc"), 5, 3},
        {"exactly the bound", QStringLiteral("abcde"), 5, 5},
        {"plain text past it", QStringLiteral("abcdefgh"), 5, 5},
        {"a surrogate pair across it", QStringLiteral("abcd") + QString::fromUtf8("\xf0\x9f\x98\x80"), 5, 4},
        {"an accent across it", QStringLiteral("abcd") + accented, 5, 4},
        {"an emoji sequence across it", QStringLiteral("ab") + family + QStringLiteral("c"), 6, 2},
        {"the sequence whole within it", QStringLiteral("ab") + family + QStringLiteral("c"), 10, 10},
        {"a bound of nothing", QStringLiteral("abc"), 0, 0},
        {"one character longer than the bound", family, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(json::graphemePrefixWithin(c.text, c.units), c.kept) << c.what;
}
