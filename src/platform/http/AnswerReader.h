#pragma once
// Reads one HTTP/1.1 answer from the bytes a connection brings, as they come, and holds
// nothing the server can grow without bound.
//
// The status line is read strictly ("HTTP/1.x SP 3DIGIT SP reason"): an answer that does
// not open with "HTTP/1." (HTTP/0.9's bare body, garbage) is malformed as soon as its
// first bytes show it. The head (status line and header fields through the empty line,
// interim 1xx heads included) may be at most kMaximumHeadBytes; one byte more fails
// the answer. The body is framed by Transfer-Encoding chunked, by Content-Length, or by
// the end of the connection; HEAD, 204 and 304 answers have none. A body under a
// Content-Encoding the request accepted (gzip, deflate, br) is decoded as it arrives, and
// the decoded body may be at most `maximumBodyBytes`: reading stops as soon as it passes.
//
// Not thread-safe; one reader per answer.
//
//   AnswerReader reader({.maximumBodyBytes = 1 << 20});
//   reader.read(bytes);          // as often as bytes come
//   if (peerClosed) reader.end();
//   if (reader.isComplete()) use(reader.status(), reader.headers(), reader.takeBody());

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

namespace http {

class ContentDecoder;

using HeaderList = std::vector<std::pair<QByteArray, QByteArray>>;

// The most bytes an answer's head may take, status line and final empty line included.
inline constexpr std::int64_t kMaximumHeadBytes = 64 * 1024;

class AnswerReader {
public:
    enum class Failure {
        none,
        malformed,    // not an HTTP/1.x answer, or its framing does not hold
        headTooLarge, // the head passed kMaximumHeadBytes
        tooLarge,     // the body declared or reached more than maximumBodyBytes
        cannotDecode, // the body does not decode under its Content-Encoding
        cutShort,     // the connection ended before the answer did
    };

    struct Options {
        bool headRequest = false;  // the answer to HEAD has no body, whatever it declares
        bool decodeContent = true; // false when the caller asked for an encoding itself
        std::int64_t maximumBodyBytes = std::int64_t(64) * 1024 * 1024;
    };

    explicit AnswerReader(Options options);
    ~AnswerReader();
    AnswerReader(const AnswerReader&) = delete;
    AnswerReader& operator=(const AnswerReader&) = delete;

    // Reads the next bytes of the connection. Bytes after a complete or failed answer are
    // ignored.
    void read(QByteArrayView bytes);
    // The connection ended: completes a body that runs to the end, or fails as cutShort.
    void end();

    bool isComplete() const { return state_ == State::complete; }
    bool isFinished() const { return state_ == State::complete || state_ == State::failed; }
    Failure failure() const { return failure_; }
    // Whether any byte of an answer came at all.
    bool hasReadAnything() const { return readAnything_; }

    // Valid once the head is read.
    int status() const { return status_; }
    const HeaderList& headers() const { return headers_; }
    QByteArray takeBody() { return std::move(body_); }
    // The body read so far, as decoded.
    std::int64_t bodySize() const { return body_.size(); }

private:
    enum class State { statusLine, headerFields, body, chunkSize, chunkData, chunkEnd, trailers, untilEnd, complete, failed };

    qsizetype readLine(QByteArrayView bytes, std::int64_t& budget, Failure overBudget, bool& lineDone);
    void statusLineRead();
    void headerLineRead();
    void headRead();
    void chunkSizeRead();
    void deliver(QByteArrayView bytes, std::size_t decoder = 0);
    void finishBody();
    void fail(Failure failure);

    Options options_;
    State state_ = State::statusLine;
    Failure failure_ = Failure::none;
    bool readAnything_ = false;
    QByteArray line_;
    std::int64_t headBudget_ = kMaximumHeadBytes;
    std::int64_t trailerBudget_ = kMaximumHeadBytes;
    std::int64_t chunkLineBudget_ = kMaximumHeadBytes;
    std::int64_t remaining_ = 0; // of the body or of the current chunk
    int status_ = 0;
    HeaderList headers_;
    QByteArray body_;
    std::vector<std::unique_ptr<ContentDecoder>> decoders_; // outermost first
};

} // namespace http
