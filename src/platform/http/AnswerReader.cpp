/*
 * Turns an HTTP/1.x answer, fed in slices of any size, into a status, header fields and a body by
 * way of a state machine. read() lets the current state take what it can use from the slice; the
 * line states gather text in line_ through readLine() and pass a finished line to the method that
 * picks the next state. headRead() chooses how the body is framed and builds the chain of
 * decoders, and deliver() pushes body bytes along that chain into body_. Many steps can end in
 * fail(), so code that calls one must check isFinished() before it sets state_ again.
 */
#include "platform/http/AnswerReader.h"

#include <QList>
#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

namespace http {

namespace {

constexpr QByteArrayView kVersionPrefix = "HTTP/1.";

bool isTokenCharacter(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    // strchr also matches the terminating NUL of its string, so without the second test a NUL byte
    // would pass as a token character.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

// Visible characters, space, tab and anything past ASCII: no control character.
bool isFieldText(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
    });
}

// Returns a view into the caller's bytes, not a copy, so the result lives only as long as they do.
QByteArrayView trimmedWhitespace(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// The comma-separated items of every field of that name, trimmed and lowered.
std::vector<QByteArray> listItems(const HeaderList& headers, QByteArrayView name)
{
    std::vector<QByteArray> items;
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Empty items are skipped: "gzip, , BR" gives "gzip" and "br". Lowering here lets callers
        // compare with plain ==.
        for (const auto& item : value.split(','))
            if (const auto trimmed = trimmedWhitespace(item); !trimmed.isEmpty())
                items.push_back(trimmed.toByteArray().toLower());
    }
    return items;
}

bool hasField(const HeaderList& headers, QByteArrayView name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Decimal digits only, at most 18 of them: no sign, no space, no overflow.
std::optional<std::int64_t> decimal(QByteArrayView text)
{
    // Eighteen nines stay below the 64-bit limit of about 9.2 * 10^18, so the loop needs no
    // overflow check.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// Undoes one content coding, bytes in, bytes out, in pieces of at most its buffer.
class ContentDecoder {
public:
    using Sink = std::function<bool(QByteArrayView)>;
    virtual ~ContentDecoder() = default;

    // Hands each decoded piece to `out`, which returns false to stop; false when the
    // input does not decode or `out` stopped.
    bool decode(QByteArrayView input, const Sink& out)
    {
        // Set before the step, so that a stream which got bytes but never reached its end is told
        // apart from a body that had none.
        fed_ = fed_ || !input.isEmpty();
        // Past the end of the coded stream nothing more is read.
        return ended_ || step(input, out);
    }
    // Whether the coded stream ended properly; an empty body is fine.
    bool isFinished() const { return !fed_ || ended_; }

protected:
    // Must use up the input or set ended_, because decode() keeps nothing for the next call;
    // returns false on bad input or when `out` stops it.
    virtual bool step(QByteArrayView input, const Sink& out) = 0;

    std::array<char, 64 * 1024> buffer_{};
    bool ended_ = false;

private:
    bool fed_ = false;
};

namespace {

class ZlibDecoder final : public ContentDecoder {
public:
    // 15 + 32 reads gzip (and zlib) streams; 15 reads zlib streams, which "deflate" names.
    explicit ZlibDecoder(int windowBits) { ready_ = inflateInit2(&stream_, windowBits) == Z_OK; }
    ~ZlibDecoder() override
    {
        if (ready_)
            inflateEnd(&stream_);
    }

private:
    bool step(QByteArrayView input, const Sink& out) override
    {
        // A failed inflateInit2 shows up here as a decoding failure, and the destructor then has
        // no stream to end.
        if (!ready_)
            return false;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        // The narrowing loses nothing, since deliver() passes pieces of at most
        // kLargestDecoderInput bytes.
        stream_.avail_in = static_cast<uInt>(input.size());
        // One small input can fill the buffer many times over, so this goes on until inflate
        // leaves room in it with no input left, or the stream ends.
        while (!ended_) {
            stream_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            stream_.avail_out = static_cast<uInt>(buffer_.size());
            const int result = inflate(&stream_, Z_NO_FLUSH);
            // What decoded before a fault counts first, however the input was split.
            const auto produced = static_cast<qsizetype>(buffer_.size() - stream_.avail_out);
            if (produced > 0 && !out(QByteArrayView(buffer_.data(), produced)))
                return false;
            if (result == Z_STREAM_END)
                ended_ = true;
            else if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
            // Room left in the buffer means the input is used up.
            if (stream_.avail_out != 0 && stream_.avail_in == 0)
                break;
            // Neither input nor output moved, so another call with the same state would only spin.
            if (result == Z_BUF_ERROR && produced == 0)
                break;
        }
        return true;
    }

    z_stream stream_{};
    bool ready_ = false;
};

class BrotliDecoder final : public ContentDecoder {
public:
    // The instance is null when it can't be created; step() then reports a decoding failure.
    BrotliDecoder() : state_(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)) {}
    ~BrotliDecoder() override { BrotliDecoderDestroyInstance(state_); }

private:
    bool step(QByteArrayView input, const Sink& out) override
    {
        if (!state_)
            return false;
        auto availableIn = static_cast<std::size_t>(input.size());
        const auto* nextIn = reinterpret_cast<const std::uint8_t*>(input.data());
        // The decoder moves nextIn and availableIn forward itself, so each pass resumes where the
        // last stopped, with an empty output buffer.
        while (true) {
            std::size_t availableOut = buffer_.size();
            auto* nextOut = reinterpret_cast<std::uint8_t*>(buffer_.data());
            const auto result =
                BrotliDecoderDecompressStream(state_, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
            const auto produced = static_cast<qsizetype>(buffer_.size() - availableOut);
            if (produced > 0 && !out(QByteArrayView(buffer_.data(), produced)))
                return false;
            switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                ended_ = true;
                return true;
            // The input is used up and the decoder holds its own state, so the next call carries
            // on in mid-stream. If no more comes, ended_ stays false and finishBody() fails the
            // answer.
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                return true;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                continue;
            default:
                return false;
            }
        }
    }

    BrotliDecoderState* state_;
};

// Zlib takes at most 4 GB at a time; the bytes of one read are far fewer, but the
// reader's callers are not bound to that.
constexpr qsizetype kLargestDecoderInput = 1 << 20;

// Expects a lowered name, as listItems() gives it; null means the coding is not known.
std::unique_ptr<ContentDecoder> decoderFor(const QByteArray& coding)
{
    if (coding == "gzip" || coding == "x-gzip")
        return std::make_unique<ZlibDecoder>(15 + 32);
    if (coding == "deflate")
        return std::make_unique<ZlibDecoder>(15);
    if (coding == "br")
        return std::make_unique<BrotliDecoder>();
    return nullptr;
}

} // namespace

AnswerReader::AnswerReader(Options options)
    : options_(options)
{
}

// Defined here because destroying decoders_ needs the whole ContentDecoder type, which the header
// only declares.
AnswerReader::~AnswerReader() = default;

// The status and headers stay readable after a failure, but the partial body is dropped.
void AnswerReader::fail(Failure failure)
{
    failure_ = failure;
    state_ = State::failed;
    line_.clear();
    body_.clear();
    // The decoders stay: one of them may be the caller of this.
}

// Adds to line_ up to the newline and returns how many bytes it used. A line may span reads: "Ho"
// and then "st: a\r\n" leave "Host: a" in line_ and take 9 from the budget, line ending included.
// The caller must clear line_ once the line is handled.
qsizetype AnswerReader::readLine(QByteArrayView bytes, std::int64_t& budget, Failure overBudget, bool& lineDone)
{
    const auto newline = bytes.indexOf('\n');
    lineDone = newline >= 0;
    const qsizetype used = lineDone ? newline + 1 : bytes.size();
    // Checked before the append, so line_ never outgrows the budget. The count is still returned,
    // which keeps the caller's slicing in range, but lineDone may be true here, hence the
    // isFinished() tests after each call.
    if (used > budget) {
        fail(overBudget);
        return used;
    }
    budget -= used;
    line_ += bytes.first(lineDone ? newline : used);
    // Looks at line_, not at the new bytes, as the carriage return may have come in an earlier
    // read. A bare newline ends a line too.
    if (lineDone && line_.endsWith('\r'))
        line_.chop(1);
    return used;
}

void AnswerReader::read(QByteArrayView bytes)
{
    if (isFinished())
        return;
    readAnything_ = readAnything_ || !bytes.isEmpty();
    while (!bytes.isEmpty() && !isFinished()) {
        bool lineDone = false;
        switch (state_) {
        case State::statusLine: {
            // HTTP/0.9 and garbage show themselves in the first bytes.
            const auto known = std::min(line_.size(), kVersionPrefix.size());
            // With "HT" already in line_ and "TP/1.1 200" arriving, known is 2 and shown is 5, so
            // "TP/1." is compared with the rest of the prefix. Once seven characters are held,
            // shown is 0 and the test passes.
            const auto shown = std::min(bytes.size(), kVersionPrefix.size() - known);
            if (QByteArrayView(line_).first(known) != kVersionPrefix.first(known)
                || bytes.first(shown) != kVersionPrefix.sliced(known, shown))
                return fail(Failure::malformed);
            bytes = bytes.sliced(readLine(bytes, headBudget_, Failure::headTooLarge, lineDone));
            if (lineDone && !isFinished())
                statusLineRead();
            break;
        }
        case State::headerFields:
            bytes = bytes.sliced(readLine(bytes, headBudget_, Failure::headTooLarge, lineDone));
            if (lineDone && !isFinished())
                headerLineRead();
            break;
        case State::body:
        case State::chunkData: {
            // The minimum is taken in 64 bits, since remaining_ may be larger than a qsizetype
            // holds on some platforms; the result fits because it is at most bytes.size().
            const auto taken = static_cast<qsizetype>(std::min<std::int64_t>(remaining_, bytes.size()));
            remaining_ -= taken;
            deliver(bytes.first(taken));
            bytes = bytes.sliced(taken);
            // deliver() may have failed the answer. Going on would overwrite State::failed with a
            // chunk state and bring the answer back to life.
            if (isFinished() || remaining_ > 0)
                break;
            if (state_ == State::body) {
                finishBody();
            } else {
                state_ = State::chunkEnd;
                chunkLineBudget_ = kMaximumHeadBytes;
            }
            break;
        }
        case State::chunkSize:
            bytes = bytes.sliced(readLine(bytes, chunkLineBudget_, Failure::malformed, lineDone));
            if (lineDone && !isFinished())
                chunkSizeRead();
            break;
        case State::chunkEnd:
            bytes = bytes.sliced(readLine(bytes, chunkLineBudget_, Failure::malformed, lineDone));
            if (!lineDone || isFinished())
                break;
            // Only the line ending may stand between a chunk's data and the next size line;
            // anything else means the declared size was wrong.
            if (!line_.isEmpty())
                return fail(Failure::malformed);
            state_ = State::chunkSize;
            // The budget starts afresh for each line, so it bounds a single size line and not the
            // number of chunks.
            chunkLineBudget_ = kMaximumHeadBytes;
            break;
        case State::trailers:
            // Trailer fields are read past and dropped; only their size is bounded.
            bytes = bytes.sliced(readLine(bytes, trailerBudget_, Failure::headTooLarge, lineDone));
            if (!lineDone || isFinished())
                break;
            if (line_.isEmpty())
                finishBody();
            else if (!isFieldText(line_) || line_.indexOf(':') <= 0)
                return fail(Failure::malformed);
            break;
        case State::untilEnd:
            deliver(bytes);
            bytes = {};
            break;
        case State::complete:
        case State::failed:
            return;
        }
        // An unfinished line stays for the next read; a finished one must go, or the next line
        // would be appended to it.
        if (lineDone)
            line_.clear();
    }
}

void AnswerReader::end()
{
    if (isFinished())
        return;
    // Only a body without declared framing may end this way; even here finishBody() can still fail
    // if a coded stream is incomplete.
    if (state_ == State::untilEnd)
        finishBody();
    else
        fail(Failure::cutShort);
}

void AnswerReader::statusLineRead()
{
    // "HTTP/1.x 200 " is the shortest: the reason may be empty, its space may not.
    const QByteArrayView line(line_);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The offsets are fixed: the minor version at 7, spaces at 8 and 12, the status at 9 to 11 and
    // the reason from 13. Positions 0 to 6 were compared with the prefix in read().
    if (line.size() < 13 || !isDigit(line[7]) || line[8] != ' ' || !isDigit(line[9]) || !isDigit(line[10])
        || !isDigit(line[11]) || line[12] != ' ' || !isFieldText(line.sliced(13)))
        return fail(Failure::malformed);
    status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    if (status_ < 100 || status_ > 599)
        return fail(Failure::malformed);
    headers_.clear();
    state_ = State::headerFields;
}

void AnswerReader::headerLineRead()
{
    if (line_.isEmpty())
        return headRead();
    // A line folded onto the one before is obsolete, and a way to smuggle fields.
    if (line_.front() == ' ' || line_.front() == '\t')
        return fail(Failure::malformed);
    const auto colon = line_.indexOf(':');
    // Covers both a missing colon (-1) and an empty name (0).
    if (colon <= 0)
        return fail(Failure::malformed);
    const QByteArrayView name = QByteArrayView(line_).first(colon);
    const QByteArrayView value = trimmedWhitespace(QByteArrayView(line_).sliced(colon + 1));
    // A space is no token character, so "Host : a" is refused, while an empty value is accepted.
    if (!std::all_of(name.begin(), name.end(), isTokenCharacter) || !isFieldText(value))
        return fail(Failure::malformed);
    headers_.emplace_back(name.toByteArray(), value.toByteArray());
}

// Picks the state that follows the head. The order matters: answers without a body come first,
// then Transfer-Encoding, which wins over Content-Length, and last the end of the connection.
void AnswerReader::headRead()
{
    if (status_ < 200) {
        // Nothing here asks to switch protocols; other interim answers precede the real
        // one and share the head's budget with it.
        if (status_ == 101)
            return fail(Failure::malformed);
        headers_.clear();
        status_ = 0;
        state_ = State::statusLine;
        return;
    }
    if (options_.headRequest || status_ == 204 || status_ == 304) {
        state_ = State::complete;
        return;
    }

    if (options_.decodeContent) {
        auto codings = listItems(headers_, "Content-Encoding");
        // "identity" changes nothing, and left in the list it would count as an unknown coding and
        // switch off decoding.
        std::erase(codings, QByteArray("identity"));
        // Applied in the order named, so undone from the last. A coding not known here
        // leaves the body as it came, for the caller to read.
        for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding) {
            auto decoder = decoderFor(*coding);
            if (!decoder) {
                // Decoders already built are dropped as well: for "foo, gzip" the body stays in
                // both codings, matching the headers the caller sees.
                decoders_.clear();
                break;
            }
            decoders_.push_back(std::move(decoder));
        }
    }

    const auto transferCodings = listItems(headers_, "Transfer-Encoding");
    if (!transferCodings.empty()) {
        if (transferCodings.back() != "chunked") {
            state_ = State::untilEnd;
        } else if (transferCodings.size() > 1) {
            fail(Failure::cannotDecode);
        } else {
            state_ = State::chunkSize;
            chunkLineBudget_ = kMaximumHeadBytes;
        }
        return;
    }

    std::optional<std::int64_t> length;
    if (hasField(headers_, "Content-Length")) {
        // Every value the same, or the answer's framing is in doubt.
        for (const auto& [key, value] : headers_) {
            if (key.compare("Content-Length", Qt::CaseInsensitive) != 0)
                continue;
            for (const auto& item : value.split(',')) {
                const auto parsed = decimal(trimmedWhitespace(item));
                // "5, 5" counts as 5, while "5, 6" fails, as does an empty value, which splits
                // into one empty item.
                if (!parsed || (length && *length != *parsed))
                    return fail(Failure::malformed);
                length = parsed;
            }
        }
    }
    if (!length) {
        state_ = State::untilEnd;
        return;
    }
    // Only an undecoded body has the declared length.
    if (decoders_.empty() && *length > options_.maximumBodyBytes)
        return fail(Failure::tooLarge);
    remaining_ = *length;
    state_ = State::body;
    // Must finish now: the body state only runs when more bytes come, and end() would otherwise
    // report a whole answer as cutShort.
    if (remaining_ == 0)
        finishBody();
}

// For "1A;x=1" the loop reads two digits, giving 1 and then 1 * 16 + 10 = 26, and leaves ";x=1" as
// the rest.
void AnswerReader::chunkSizeRead()
{
    // hex digits, then nothing, or extensions after ";" (read past).
    QByteArrayView line(line_);
    std::int64_t size = 0;
    qsizetype digits = 0;
    for (; digits < line.size(); ++digits) {
        const char c = line[digits];
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            break;
        // A size of at most 2^58 grows to at most 2^62 + 15 in the next step, which still fits in
        // 64 bits.
        if (size > (std::int64_t(1) << 58))
            return fail(Failure::malformed);
        size = size * 16 + value;
    }
    const auto rest = trimmedWhitespace(line.sliced(digits));
    if (digits == 0 || (!rest.isEmpty() && rest.front() != ';') || !isFieldText(rest))
        return fail(Failure::malformed);
    // The last chunk has no data and so no chunkEnd; the empty line that follows it is read as the
    // end of the trailers.
    if (size == 0) {
        state_ = State::trailers;
        return;
    }
    remaining_ = size;
    state_ = State::chunkData;
}

// `decoder` is the position in the chain: bytes enter at 0, each decoder's output goes to the next
// index, and the index past the last one means body_. With no decoders the bytes go straight
// there.
void AnswerReader::deliver(QByteArrayView bytes, std::size_t decoder)
{
    if (bytes.isEmpty())
        return;
    if (decoder == decoders_.size()) {
        body_ += bytes;
        // Tested after the append, so body_ may briefly pass the limit by one piece, which is at
        // most a decoder's buffer when the body is decoded.
        if (body_.size() > options_.maximumBodyBytes)
            fail(Failure::tooLarge);
        return;
    }
    auto& current = *decoders_[decoder];
    while (!bytes.isEmpty() && !isFinished()) {
        const auto piece = bytes.first(std::min(bytes.size(), kLargestDecoderInput));
        bytes = bytes.sliced(piece.size());
        // decode() calls back for every piece of output, and returning false halts this decoder as
        // soon as a later stage has failed.
        const bool decoded = current.decode(piece, [&](QByteArrayView out) {
            deliver(out, decoder + 1);
            return !isFinished();
        });
        // decode() also returns false when a later stage stopped it; without the second test,
        // tooLarge would be replaced by cannotDecode.
        if (!decoded && !isFinished())
            fail(Failure::cannotDecode);
    }
}

// Framing alone does not make a body whole: a gzip stream that stops early inside a complete
// Content-Length body fails here. Clearing decoders_ is possible because no caller of this method
// is running inside a decoder.
void AnswerReader::finishBody()
{
    for (const auto& decoder : decoders_)
        if (!decoder->isFinished())
            return fail(Failure::cannotDecode);
    decoders_.clear();
    state_ = State::complete;
}

} // namespace http
