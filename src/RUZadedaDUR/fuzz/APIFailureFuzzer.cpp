// Feeds arbitrary bytes to the reading of a failure answer's body. Every body gives a
// failure (with or without the service's code); nothing throws, crashes or hangs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RUZadedaDUR/APIFailure.h"

using RUZadedaDUR::APIFailure;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the status, so limits (429) and server errors are both tried.
    const std::int64_t status = size > 0 && data[0] % 2 ? 429 : 503;
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const APIFailure failure = APIFailure::fromAnswer(status, body);
    if (failure.status() != status)
        std::abort();
    (void)failure.knownCode();
    (void)failure.verdict();
    return 0;
}
