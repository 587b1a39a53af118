// Request bodies and values taken from inputs: the multipart writer byte for byte,
// percent-escaping of header values and query items, and the values that are refused
// because they would break the request's framing.

#include "platform/apiclient/HeaderFieldValues.h"
#include "platform/apiclient/MultipartFormData.h"
#include "platform/apiclient/UniversalClient.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using namespace apiclient;

// Runs the coroutine that gathers a body to its end. Errors raised while the pieces are read come
// out of this call, so a body that was built without complaint can still fail here.
QByteArray collected(HTTPBody body)
{
    return runtime::test::runTask([body] { return collect(body, 1 << 20); });
}

// A body that arrives in the given pieces, with or without a declared length.
HTTPBody inPieces(std::vector<QByteArray> pieces, std::optional<qint64> length = std::nullopt)
{
    // The closure holds the list through a shared pointer, so its copies use up the same pieces
    // and the body can be read through once.
    auto remaining = std::make_shared<std::vector<QByteArray>>(std::move(pieces));
    return HTTPBody::inPieces(
        [remaining]() -> runtime::Task<std::optional<QByteArray>> {
            // Only nullopt ends the body. An empty piece in the list is handed on like the others.
            if (remaining->empty())
                co_return std::nullopt;
            auto piece = remaining->front();
            remaining->erase(remaining->begin());
            co_return piece;
        },
        length);
}

// Gives the listed boundaries in order, one per call, so that a test decides what each attempt
// gets. Copies of the function share the list, which must hold an entry for every call made,
// because front() needs one.
std::function<QByteArray()> boundaries(std::vector<QByteArray> made)
{
    auto remaining = std::make_shared<std::vector<QByteArray>>(std::move(made));
    return [remaining] {
        auto next = remaining->front();
        remaining->erase(remaining->begin());
        return next;
    };
}

TEST(MultipartFormData, WritesPartsByteForByte)
{
    // The same name appears twice, one part comes in pieces with an empty one in the middle, and
    // the last part has no bytes. Order and repeats must survive, and the empty part still gets
    // its blank line and closing line break.
    std::vector<MultipartPart> parts{
        {"1500", QString("1500.jpg"), {{"Content-Type", "text/plain"}, {"Content-Length", "3"}}, HTTPBody("abc")},
        {"note", std::nullopt, {{"Content-Type", "text/plain"}}, inPieces({"de", "", "f"})},
        {"1500", QString("1500.jpg"), {}, HTTPBody(QByteArray())},
    };
    const auto form = MultipartFormData::write(parts, boundaries({"B0undary"}));
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=B0undary");
    // The "note" part declares no length, so the form as a whole cannot state one either.
    EXPECT_FALSE(form.body.length());
    EXPECT_EQ(collected(form.body), "--B0undary\r\n"
                                    "Content-Type: text/plain\r\n"
                                    "Content-Length: 3\r\n"
                                    "Content-Disposition: form-data; filename=\"1500.jpg\"; name=\"1500\"\r\n"
                                    "\r\n"
                                    "abc\r\n"
                                    "--B0undary\r\n"
                                    "Content-Type: text/plain\r\n"
                                    "Content-Disposition: form-data; name=\"note\"\r\n"
                                    "\r\n"
                                    "def\r\n"
                                    "--B0undary\r\n"
                                    "Content-Disposition: form-data; filename=\"1500.jpg\"; name=\"1500\"\r\n"
                                    "\r\n"
                                    "\r\n"
                                    "--B0undary--\r\n");

    // Without parts only the closing delimiter is left.
    EXPECT_EQ(collected(MultipartFormData::write({}, boundaries({"b"})).body), "--b--\r\n");
}

TEST(MultipartFormData, BoundaryOccursInNoPart)
{
    // A boundary found in a part known in full is replaced by a fresh one.
    const auto form = MultipartFormData::write({{"a", std::nullopt, {}, HTTPBody("xx-clash-xx")}},
                                               boundaries({"clash", "fresh"}));
    EXPECT_EQ(form.boundary, "fresh");
    // A source that keeps giving the same clashing boundary must end in an error, not in endless
    // retries.
    EXPECT_THROW(MultipartFormData::write({{"a", std::nullopt, {}, HTTPBody("clash")}}, [] { return QByteArray("clash"); }),
                 MultipartError);
    // A boundary is itself written into the header and the delimiter lines, so one with a line
    // break is refused, as is an empty one.
    EXPECT_THROW(MultipartFormData::write({}, [] { return QByteArray("no\r\nline"); }), MultipartError);
    EXPECT_THROW(MultipartFormData::write({}, [] { return QByteArray(); }), MultipartError);

    // In a part that arrives in pieces it is found while reading, also across pieces.
    const auto streamed = MultipartFormData::write({{"a", std::nullopt, {}, inPieces({"..cla", "sh.."})}},
                                                   boundaries({"clash"}));
    // Writing the form succeeds, since the pieces are unread at that point. The error comes only
    // on collecting, when "..cla" and "sh.." join up to contain "clash".
    EXPECT_THROW(collected(streamed.body), MultipartError);

    // A part that declared its length must keep to it, or the part's framing is wrong.
    const auto shortPart = MultipartFormData::write({{"a", std::nullopt, {}, inPieces({"ab"}, 3)}}, boundaries({"b"}));
    // Three bytes were declared and "ab" gives two.
    EXPECT_THROW(collected(shortPart.body), MultipartError);
}

TEST(MultipartFormData, RandomBoundaryIsAFixedPrefixAndTwentyDigits)
{
    const QByteArray first = Configuration::randomBoundary();
    EXPECT_TRUE(QRegularExpression("^__X_TOVO_BOUNDARY_[0-9]{20}$").match(QString::fromLatin1(first)).hasMatch()) << first.data();
    // Two draws of twenty random digits are not expected to coincide, so equal results would mean
    // a constant boundary.
    EXPECT_NE(Configuration::randomBoundary(), first);
}

TEST(MultipartFormData, RefusesValuesThatBreakTheFraming)
{
    // One boundary for each of the six lists below, as all the write calls draw from the same
    // supply.
    const auto boundary = boundaries({"b", "b", "b", "b", "b", "b"});
    // A quote would end the quoted name or filename early, and a line break would start a new
    // header line, as "X-Injected" tries to. A space is not allowed in a header name.
    const std::vector<MultipartPart> refused[] = {
        {{"a\"b", std::nullopt, {}, HTTPBody()}},
        {{"a\r\nb", std::nullopt, {}, HTTPBody()}},
        {{"a", QString("x\".jpg"), {}, HTTPBody()}},
        {{"a", QString("x\n.jpg"), {}, HTTPBody()}},
        {{"a", std::nullopt, {{"X-Note", "one\r\nX-Injected: two"}}, HTTPBody()}},
        {{"a", std::nullopt, {{"Bad Name", "v"}}, HTTPBody()}},
    };
    for (const auto& parts : refused)
        EXPECT_THROW(MultipartFormData::write(parts, boundary), InvalidFieldValueError) << parts[0].name.toStdString();
}

TEST(MultipartFormData, NameRules)
{
    using O = MultipartNameRule::Occurrence;
    const auto part = [](const char* name) { return MultipartPart{name, std::nullopt, {}, HTTPBody()}; };
    const MultipartRules rules{{{"file", O::exactlyOnce}, {"preview", O::atMostOnce}, {"frame", O::atLeastOnce}}, false};
    const auto boundary = [] { return QByteArray("b"); };
    // "preview" may be absent and "frame" may repeat. The checks after this one each break a
    // single rule: "file" missing, "file" twice, "preview" twice, "frame" missing, and a name that
    // the rules do not list.
    EXPECT_NO_THROW(MultipartFormData::write({part("file"), part("frame"), part("frame")}, boundary, rules));
    EXPECT_THROW(MultipartFormData::write({part("frame")}, boundary, rules), MultipartError);
    EXPECT_THROW(MultipartFormData::write({part("file"), part("file"), part("frame")}, boundary, rules), MultipartError);
    EXPECT_THROW(MultipartFormData::write({part("file"), part("preview"), part("preview"), part("frame")}, boundary, rules),
                 MultipartError);
    EXPECT_THROW(MultipartFormData::write({part("file")}, boundary, rules), MultipartError);
    EXPECT_THROW(MultipartFormData::write({part("file"), part("frame"), part("other")}, boundary, rules), MultipartError);
}

TEST(FieldValues, PercentEscapingAndQueryItems)
{
    struct Case {
        const char* value;
        const char* escaped;
    };
    // Letters, digits and "-._~" stay as they are and the rest is escaped byte by byte in UTF-8,
    // so the one character C3 A9 becomes two escapes.
    const Case cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a+b/c=d", "a%2Bb%2Fc%3Dd"},
        {"a b", "a%20b"},
        {"a&b?c#d%", "a%26b%3Fc%23d%25"},
        {"\xc3\xa9", "%C3%A9"},
        {"-12", "-12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentEscaped(QString::fromUtf8(c.value)), c.escaped) << c.value;

    EXPECT_EQ(appendingQueryItem("/v1/footage/file", u"t", u"a b&c"), "/v1/footage/file?t=a%20b%26c");
    // A path that already has a query is continued with "&" instead of a second "?".
    EXPECT_EQ(appendingQueryItem("/p?x=1", u"clip", u"c1"), "/p?x=1&clip=c1");

    EXPECT_EQ(escapedFieldValue("X-Upload-Token", u"tok en"), "tok%20en");
    // A space is escaped, but control characters are refused outright. The literals are split
    // before "b" because a hex escape takes every hex digit that follows: "\x01b" would be the
    // single character 1B.
    for (const char* value : {"a\rb", "a\nb", "a\r\nX-Other: 1", "a\tb", "a\x01" "b", "a\x7f" "b"})
        EXPECT_THROW(escapedFieldValue("X-Upload-Token", QString(value)), InvalidFieldValueError) << value;
}

TEST(HTTPBody, DeclaredLengthMustHoldAndPiecesPassOn)
{
    // The declared length has to match exactly, so both 3 of 4 bytes and 4 of 3 fail. Without a
    // declared length any total passes.
    EXPECT_EQ(collected(inPieces({"ab", "c"}, 3)), "abc");
    EXPECT_THROW(collected(inPieces({"ab", "c"}, 4)), BodyLengthMismatchError);
    EXPECT_THROW(collected(inPieces({"ab", "cd"}, 3)), BodyLengthMismatchError);
    EXPECT_EQ(collected(inPieces({"ab", "cd"})), "abcd");

    // A body known in full gives its bytes as one piece, then none.
    const HTTPBody whole("xyz");
    // Each task below captures its own copy of this function, so the second call finds the end
    // only because the copies share their position.
    auto next = whole.pieces();
    EXPECT_EQ(runtime::test::runTask([next] { return next(); }), std::optional<QByteArray>("xyz"));
    EXPECT_FALSE(runtime::test::runTask([next] { return next(); }));

    EXPECT_EQ(whole, HTTPBody("xyz"));
    EXPECT_NE(whole, HTTPBody("xy"));
    // Bodies known in full compare by their bytes. A body in pieces equals itself but not another
    // one built from equal pieces.
    const auto streamed = inPieces({"a"});
    EXPECT_EQ(streamed, streamed);
    EXPECT_NE(streamed, inPieces({"a"}));
}

} // namespace
