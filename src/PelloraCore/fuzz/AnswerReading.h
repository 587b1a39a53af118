#pragma once
// The step every fuzzer of the clients' answer readers repeats: the body read as the
// contract's schema (a body that does not read is no finding), then handed to what the
// client does with it, which may refuse it only as an invalid answer. Any other failure
// stops the run.

#include "RUZadedaDUR/APIFailure.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <cstdio>
#include <cstdlib>

#include <QByteArray>

namespace PelloraCore::fuzzing {

template <typename T, typename Use>
void readAndUse(const QByteArray& body, Use use)
{
    T value;
    try {
        value = SchemaCoding::decodeBody<T>(body);
    } catch (const json::DecodingError&) {
        return;
    }
    try {
        use(value);
    } catch (const RUZadedaDUR::APIFailure& failure) {
        if (failure.kind() != RUZadedaDUR::APIFailure::Kind::invalidResponse) {
            std::fprintf(stderr, "a refused answer is not an invalid answer\n");
            std::abort();
        }
    }
}

} // namespace PelloraCore::fuzzing
