// Feeds arbitrary bytes to the schema coding, as the service's answer bodies: the
// contract's own schemas and, for the compositions the contract will use, one of each
// kind shaped like the sync rows. A body either fails with a decoding error or reads;
// what reads must write, read back equal, and write the same bytes again. Anything else
// (a crash, a sanitizer report, another exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "service-contract/PelloraAPIContract/Components.h"

namespace {

namespace S = SchemaCoding;
namespace Schemas = PelloraAPIContract::Components::Schemas;

enum class WordsState { pending, ready, none };
constexpr auto schemaEnumeration(WordsState)
{
    return S::enumeration("Clip.WordsStatePayload", "pending", "ready", "none");
}

struct ClipRow : S::Value<ClipRow> {
    S::Constant<"clip"> domain;
    QString id;
    std::int64_t version = 0;
    std::optional<WordsState> wordsState;
    S::Map<S::AnyValue> fields;

    static constexpr auto coding()
    {
        using T = ClipRow;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id), S::field("version", &T::version),
                             S::field("wordsState", &T::wordsState), S::field("fields", &T::fields));
    }
};

struct Tombstone : S::Value<Tombstone> {
    S::Constant<"tag"> domain;
    QString id;
    std::vector<double> at;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("domain", &Tombstone::domain), S::field("id", &Tombstone::id),
                               S::field("at", &Tombstone::at));
    }
};

struct AnyRow : S::Value<AnyRow> {
    std::optional<ClipRow> value1;
    std::optional<Tombstone> value2;
    static constexpr auto coding() { return S::anyOf(&AnyRow::value1, &AnyRow::value2); }
};

struct OneRow : S::Value<OneRow> {
    std::variant<ClipRow, Tombstone> value;
    static constexpr auto coding() { return S::oneOf(&OneRow::value, "domain", "clip", "tag"); }
};

struct Page : S::Value<Page> {
    std::vector<AnyRow> rows;
    std::optional<OneRow> first;
    Schemas::PageCursor cursor;
    S::Map<QString> links;

    static constexpr auto coding()
    {
        return S::openObject(S::field("rows", &Page::rows), S::field("first", &Page::first),
                             S::field("cursor", &Page::cursor), S::field("links", &Page::links));
    }
};

struct CursorWithExtras : S::Value<CursorWithExtras> {
    Schemas::PageCursor value1;
    S::Map<S::AnyValue> value2;
    static constexpr auto coding() { return S::allOf(&CursorWithExtras::value1, &CursorWithExtras::value2); }
};

template <class T>
void roundTrip(const QByteArray& bytes)
{
    T value;
    try {
        value = S::decodeBody<T>(bytes);
    } catch (const json::DecodingError&) {
        return;
    }
    const QByteArray written = S::encodeBody(value);
    const T again = S::decodeBody<T>(written);
    if (!(again == value) || S::encodeBody(again) != written) {
        std::fprintf(stderr, "a schema value changed through writing and reading\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    roundTrip<Schemas::SignedIn>(bytes);
    roundTrip<Schemas::APIError>(bytes);
    roundTrip<Schemas::Bootstrap>(bytes);
    roundTrip<Schemas::DeleteAccount>(bytes);
    roundTrip<Page>(bytes);
    roundTrip<CursorWithExtras>(bytes);
    return 0;
}
