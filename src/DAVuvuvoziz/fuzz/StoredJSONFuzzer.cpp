// Feeds arbitrary bytes to the state-file reader of every stored document type: the
// first byte picks the type, the rest is the file. A file either reads as nothing with
// a failure of its own, or reads as a document whose file, once written, reads back and
// writes again to the same bytes (dates lose their fraction and offset on the first
// write, by design, so the document itself may differ from what was read).
// Anything else (a crash, a sanitizer report, an exception) is a finding.
//
// Each new stored document type joins the list below.

#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "DAVuvuvoziz/testing/StoredDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace {

using StoredTypes = std::tuple<DAVuvuvoziz::test::StoredDocument>;

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

template <typename T>
void readAndWrite(const QByteArray& bytes)
{
    using File = DAVuvuvoziz::StoredJSON<T>;
    const auto read = File::decodeDocument(bytes);
    if (read.document.has_value() == read.failure.has_value())
        finding("a read gave both or neither of a document and a failure");
    if (!read.document)
        return;
    QByteArray written;
    try {
        written = File::encodeDocument(*read.document);
    } catch (const json::EncodingError&) {
        // A date read with an offset may fall outside the years a file can hold; the
        // save refuses it and keeps the old file.
        return;
    }
    const auto again = File::decodeDocument(written);
    if (!again.document)
        finding("a written file did not read back");
    if (File::encodeDocument(*again.document) != written)
        finding("a written file read back and wrote other bytes");
}

template <std::size_t... I>
void readAs(std::size_t index, const QByteArray& bytes, std::index_sequence<I...>)
{
    ((index == I ? readAndWrite<std::tuple_element_t<I, StoredTypes>>(bytes) : void()), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    constexpr std::size_t count = std::tuple_size_v<StoredTypes>;
    readAs(data[0] % count, bytes, std::make_index_sequence<count>());
    return 0;
}
