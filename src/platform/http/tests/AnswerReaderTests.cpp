// The answer reader on its own: what is an HTTP/1.x answer and what is not, how bodies
// are framed, and that the way the bytes are split never changes the reading.

#include "platform/http/AnswerReader.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <optional>
#include <string>

namespace {

using http::AnswerReader;
using Failure = AnswerReader::Failure;

struct Read {
    Failure failure = Failure::none;
    int status = 0;
    QByteArray body;
    bool operator==(const Read&) const = default;
};

Read failed(Failure failure)
{
    return {failure, 0, {}};
}

Read readAnswer(QByteArrayView answer, AnswerReader::Options options, qsizetype piece)
{
    AnswerReader reader(options);
    for (qsizetype at = 0; at < answer.size(); at += piece)
        reader.read(answer.sliced(at, std::min(piece, answer.size() - at)));
    reader.end();
    EXPECT_TRUE(reader.isFinished());
    if (!reader.isComplete())
        return failed(reader.failure());
    return {Failure::none, reader.status(), reader.takeBody()};
}

// Read whole, and again a byte at a time: both readings must agree.
Read readBothWays(QByteArrayView answer, AnswerReader::Options options = {})
{
    const auto whole = readAnswer(answer, options, std::max<qsizetype>(1, answer.size()));
    EXPECT_EQ(readAnswer(answer, options, 1), whole) << answer.toByteArray().left(200).toStdString();
    return whole;
}

QByteArray gzipped(const QByteArray& plain)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(plain.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

TEST(AnswerReader, StatusLinesAreReadStrictly)
{
    const struct {
        const char* line;
        std::optional<int> status; // none: malformed
    } cases[] = {
        {"HTTP/1.1 200 OK", 200},
        {"HTTP/1.0 404 Not Found", 404},
        {"HTTP/1.1 503 ", 503}, // an empty reason
        {"HTTP/1.1 299 r\xc3\xa9ussi\tencore", 299},
        {"HTTP/1.1 200", std::nullopt}, // the space before the reason is not optional
        {"HTTP/2 200 OK", std::nullopt},
        {"HTTP/1.1 2OO OK", std::nullopt},
        {"HTTP/1.1 2000 OK", std::nullopt},
        {"HTTP/1.1  200 OK", std::nullopt},
        {"http/1.1 200 OK", std::nullopt},
        {" HTTP/1.1 200 OK", std::nullopt},
        {"HTTP/1.1 099 Low", std::nullopt},
        {"HTTP/1.1 600 High", std::nullopt},
        {"HTTP/1.1 200 O\x01K", std::nullopt},
        {"HTTP/1.1 200 O\rK", std::nullopt},
        {"ICY 200 OK", std::nullopt},
        {"SSH-2.0-OpenSSH_9.2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto read = readBothWays(QByteArray(c.line) + "\r\nContent-Length: 2\r\n\r\nok");
        if (c.status) {
            EXPECT_EQ(read.failure, Failure::none);
            EXPECT_EQ(read.status, *c.status);
            EXPECT_EQ(read.body, "ok");
        } else {
            EXPECT_EQ(read.failure, Failure::malformed);
        }
    }
}

TEST(AnswerReader, ABodyWithoutAStatusLineIsMalformedAtItsFirstByte)
{
    // HTTP/0.9 answers with the body alone; nothing more needs to come to know.
    for (const char* start : {"{", "<", "H", "HTTP/2", "\r\n"}) {
        SCOPED_TRACE(start);
        AnswerReader reader({});
        reader.read(start);
        const bool isPrefix = QByteArrayView("HTTP/1.").startsWith(QByteArrayView(start));
        EXPECT_EQ(reader.isFinished(), !isPrefix);
        EXPECT_TRUE(reader.hasReadAnything());
    }
}

TEST(AnswerReader, HeaderFieldsThatCouldBeReadTwoWaysAreRefused)
{
    const struct {
        const char* name;
        QByteArray fields;
        Failure failure;
    } cases[] = {
        {"no colon", "Content-Type application/json\r\n", Failure::malformed},
        {"space before the colon", "Content-Length : 2\r\n", Failure::malformed},
        {"an empty name", ": 2\r\n", Failure::malformed},
        {"a folded line", "X-Note: a\r\n b\r\n", Failure::malformed},
        {"a NUL in a value", QByteArray("X-Note: a\0b\r\n", 13), Failure::malformed},
        {"a bare CR in a value", "X-Note: a\rb\r\n", Failure::malformed},
        {"two lengths", "Content-Length: 2\r\nContent-Length: 3\r\n", Failure::malformed},
        {"a length list that disagrees", "Content-Length: 2, 3\r\n", Failure::malformed},
        {"a signed length", "Content-Length: +2\r\n", Failure::malformed},
        {"a length past any file", "Content-Length: 99999999999999999999\r\n", Failure::malformed},
        {"the same length twice", "Content-Length: 2\r\nContent-Length: 2, 2\r\n", Failure::none},
        {"bare LF line ends", "X-Note: a\nContent-Length: 2\n", Failure::none},
        {"spaces around a value", "Content-Length: \t 2 \t\r\n", Failure::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readBothWays("HTTP/1.1 200 OK\r\n" + c.fields + "\r\nok");
        EXPECT_EQ(read.failure, c.failure);
        if (c.failure == Failure::none)
            EXPECT_EQ(read.body, "ok");
    }
}

TEST(AnswerReader, BodiesAreFramedByChunksLengthOrTheEndOfTheConnection)
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const struct {
        const char* name;
        QByteArray answer;
        AnswerReader::Options options;
        Read read;
    } cases[] = {
        {"chunks with an extension and a trailer",
         ok + "Transfer-Encoding: chunked\r\n\r\n5;name=value\r\nhello\r\nA\r\n, chunks!!\r\n0\r\nX-Sum: 1\r\n\r\n", {},
         {Failure::none, 200, "hello, chunks!!"}},
        {"chunks named in any case", ok + "Transfer-Encoding: Chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", {}, {Failure::none, 200, "ok"}},
        {"chunks win over a length", ok + "Content-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", {},
         {Failure::none, 200, "ok"}},
        {"data past the chunk's size", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n0\r\n\r\n", {}, failed(Failure::malformed)},
        {"a chunk size that is not hex", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nok\r\n0\r\n\r\n", {}, failed(Failure::malformed)},
        {"a chunk size past any file", ok + "Transfer-Encoding: chunked\r\n\r\nfffffffffffffffff\r\n", {}, failed(Failure::malformed)},
        {"chunks never closed", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n", {}, failed(Failure::cutShort)},
        {"a transfer coding other than chunks", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", {},
         failed(Failure::cannotDecode)},
        {"a transfer coding that ends at the close", ok + "Transfer-Encoding: gzip\r\n\r\nto the end", {},
         {Failure::none, 200, "to the end"}},
        {"to the end of the connection", "HTTP/1.0 200 OK\r\n\r\nto the end", {}, {Failure::none, 200, "to the end"}},
        {"a length cut short", ok + "Content-Length: 10\r\n\r\nshort", {}, failed(Failure::cutShort)},
        {"bytes past the length are not the body's", ok + "Content-Length: 2\r\n\r\nokay", {}, {Failure::none, 200, "ok"}},
        {"a head cut short", ok + "Content-Le", {}, failed(Failure::cutShort)},
        {"204 has no body", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", {}, {Failure::none, 204, ""}},
        {"304 has no body", "HTTP/1.1 304 Not Modified\r\n\r\n", {}, {Failure::none, 304, ""}},
        {"the answer to HEAD has no body", ok + "Content-Length: 104857600\r\n\r\n", {.headRequest = true},
         {Failure::none, 200, ""}},
        {"interim answers come first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok
                                           + "Content-Length: 2\r\n\r\nok",
         {}, {Failure::none, 200, "ok"}},
        {"a switch of protocols nobody asked for", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n", {},
         failed(Failure::malformed)},
        {"a declared length past the ceiling", ok + "Content-Length: 11\r\n\r\n", {.maximumBodyBytes = 10}, failed(Failure::tooLarge)},
        {"chunks past the ceiling", ok + "Transfer-Encoding: chunked\r\n\r\nb\r\n01234567890\r\n0\r\n\r\n",
         {.maximumBodyBytes = 10}, failed(Failure::tooLarge)},
        {"exactly the ceiling", ok + "Content-Length: 10\r\n\r\n0123456789", {.maximumBodyBytes = 10},
         {Failure::none, 200, "0123456789"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readBothWays(c.answer, c.options), c.read);
    }
}

TEST(AnswerReader, ContentCodingsAreUndoneWhenTheRequestLeftThemToTheReader)
{
    const QByteArray plain = R"({"ok":true,"items":[1,2,3]})";
    const QByteArray packed = gzipped(plain);
    const auto answer = [&](const QByteArray& coding, const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Encoding: " + coding + "\r\nContent-Length: " + QByteArray::number(body.size())
             + "\r\n\r\n" + body;
    };
    EXPECT_EQ(readBothWays(answer("gzip", packed)).body, plain);
    EXPECT_EQ(readBothWays(answer("identity, GZIP", packed)).body, plain);
    EXPECT_EQ(readBothWays(answer("gzip", gzipped(packed) /* applied twice */)).failure, Failure::none);
    EXPECT_EQ(readBothWays(answer("gzip, gzip", gzipped(packed))).body, plain);
    // The caller asked for the encoding itself, or the reader does not know it: as sent.
    EXPECT_EQ(readBothWays(answer("gzip", packed), {.decodeContent = false}).body, packed);
    EXPECT_EQ(readBothWays(answer("zstd", packed)).body, packed);
    // Cut short of the stream's end, or not gzip at all.
    EXPECT_EQ(readBothWays(answer("gzip", packed.left(packed.size() - 4))).failure, Failure::cannotDecode);
    EXPECT_EQ(readBothWays(answer("gzip", "not gzip")).failure, Failure::cannotDecode);
    // An empty body decodes to an empty body.
    EXPECT_EQ(readBothWays(answer("gzip", "")), (Read{Failure::none, 200, ""}));
    // The ceiling holds for what the body decodes to.
    EXPECT_EQ(readBothWays(answer("gzip", gzipped(QByteArray(4096, 'z'))), {.maximumBodyBytes = 4095}).failure,
              Failure::tooLarge);
}

TEST(AnswerReader, TheHeadMayTakeAtMost64KiB)
{
    // A head of exactly `size` bytes: status line, one filler field, the empty line.
    const auto headOf = [](std::int64_t size) {
        const QByteArray start = "HTTP/1.1 200 OK\r\nX-Filler: ";
        const QByteArray end = "\r\n\r\n";
        return start + QByteArray(static_cast<qsizetype>(size) - start.size() - end.size(), 'f') + end;
    };
    EXPECT_EQ(readBothWays(headOf(http::kMaximumHeadBytes) + "body").failure, Failure::none);
    EXPECT_EQ(readBothWays(headOf(http::kMaximumHeadBytes + 1) + "body").failure, Failure::headTooLarge);
    // Interim heads count toward the same budget.
    QByteArray interim;
    while (interim.size() < http::kMaximumHeadBytes)
        interim += "HTTP/1.1 100 Continue\r\n\r\n";
    EXPECT_EQ(readBothWays(interim + "HTTP/1.1 200 OK\r\n\r\n").failure, Failure::headTooLarge);
    // Trailers too have a budget of their own.
    EXPECT_EQ(readBothWays("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-T: "
                           + QByteArray(http::kMaximumHeadBytes, 't') + "\r\n\r\n")
                  .failure,
              Failure::headTooLarge);
}

TEST(AnswerReader, NothingReadIsToldApartFromACutAnswer)
{
    AnswerReader silent({});
    silent.end();
    EXPECT_EQ(silent.failure(), Failure::cutShort);
    EXPECT_FALSE(silent.hasReadAnything());
}

} // namespace
