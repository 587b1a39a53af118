// Feeds arbitrary bytes, as a server would send them, to the reading of an answer. Any
// split of the bytes reads the same; a complete answer keeps to its ceilings; nothing
// crashes, hangs or holds more than the ceilings allow.

#include "platform/http/AnswerReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using http::AnswerReader;

namespace {

struct Outcome {
    bool complete;
    AnswerReader::Failure failure;
    int status;
    QByteArray body;
};

Outcome readInPieces(QByteArrayView answer, AnswerReader::Options options, qsizetype piece)
{
    AnswerReader reader(options);
    while (!answer.isEmpty()) {
        const auto taken = std::min(piece, answer.size());
        reader.read(answer.first(taken));
        answer = answer.sliced(taken);
    }
    reader.end();
    if (!reader.isFinished())
        std::abort();
    return {reader.isComplete(), reader.failure(), reader.isComplete() ? reader.status() : 0, reader.takeBody()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the request's side: HEAD or not, decoding or not, a ceiling.
    const std::uint8_t choice = data[0];
    const AnswerReader::Options options{
        .headRequest = (choice & 1) != 0,
        .decodeContent = (choice & 2) != 0,
        .maximumBodyBytes = (choice & 4) != 0 ? 64 : 1 << 20,
    };
    const QByteArrayView answer(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    const auto whole = readInPieces(answer, options, answer.size() + 1);
    const auto byBytes = readInPieces(answer, options, 1 + (choice >> 3));
    if (whole.complete != byBytes.complete || whole.failure != byBytes.failure || whole.status != byBytes.status
        || whole.body != byBytes.body)
        std::abort();
    if (whole.complete && (whole.body.size() > options.maximumBodyBytes || whole.status < 200 || whole.status > 599))
        std::abort();
    return 0;
}
