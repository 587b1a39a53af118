#pragma once
// For fuzzers of schema readers: reads a body as T and, when it reads, checks that what
// it writes reads back equal. A decoding error is the reader's own refusal and passes;
// anything else (a crash, a sanitizer report, another exception) is a finding.
//
//   switch (data[0] % 2) {
//   case 0: SchemaCoding::fuzz::readAndWrite<ClipStart>(body); break;
//   default: SchemaCoding::fuzz::readAndWrite<Clip>(body, SchemaCoding::fuzz::Writers::both); break;
//   }

#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QByteArray>

namespace SchemaCoding::fuzz {

enum class Writers {
    text, // the text writer only
    both, // also: the tree writes the same text as the text writer
};

[[noreturn]] inline void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The value read, or none when the reader refused the body.
template <typename T>
std::optional<T> readAndWrite(const QByteArray& body, Writers writers = Writers::text)
{
    std::optional<T> value;
    try {
        value = SchemaCoding::decodeBody<T>(body);
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
    const QByteArray written = SchemaCoding::encodeBody(*value);
    if (writers == Writers::both && written != json::dumpBytes(SchemaCoding::encode(*value)))
        finding("the text writer and the tree wrote different text");
    if (!(SchemaCoding::decodeBody<T>(written) == *value))
        finding("a value read back unequal after writing");
    return value;
}

} // namespace SchemaCoding::fuzz
