// The schema layer on a sync-sized body (about 5 MB): decoding and encoding through the
// declarative coding, beside plain nlohmann on the same bytes, our reader and writer
// alone, and simdjson's parse (the limit of any reader).
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

namespace {

namespace S = SchemaCoding;

enum class ClipState { pending, preparing, ready, none };
// The parameter has no name because only its type matters: it picks this overload for ClipState.
// The strings carry no enumerators, so they stand in declaration order, "pending" for 0 through
// "none" for 3. A state added or moved in the enum has to be added or moved here too.
constexpr auto schemaEnumeration(ClipState)
{
    return S::enumeration("Clip.WordsStatePayload", "pending", "preparing", "ready", "none");
}

// The type passes itself to its base, and coding() pairs each JSON key with a pointer to the
// member that holds its value. A new member also needs a field() entry, or the coding has no key
// for it.
struct ClipFields : S::Value<ClipFields> {
    QString title;
    std::optional<QString> note;
    std::int64_t durationMs = 0;
    double aspect = 0;
    ClipState wordsState = ClipState::none;
    std::vector<QString> tags;
    std::optional<QString> posterUrl;

    static constexpr auto coding()
    {
        using T = ClipFields;
        return S::openObject(S::field("title", &T::title), S::field("note", &T::note),
                             S::field("durationMs", &T::durationMs), S::field("aspect", &T::aspect),
                             S::field("wordsState", &T::wordsState), S::field("tags", &T::tags),
                             S::field("posterUrl", &T::posterUrl));
    }
};

struct ClipRow : S::Value<ClipRow> {
    // The value is part of the type, so body() never assigns it.
    S::Constant<"clip"> domain;
    QString id;
    std::int64_t version = 0;
    bool deleted = false;
    ClipFields fields;
    // Free-form values under keys known only at run time, so the rows also exercise a path besides
    // the declared fields.
    S::Map<S::AnyValue> extras;

    static constexpr auto coding()
    {
        using T = ClipRow;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id), S::field("version", &T::version),
                             S::field("deleted", &T::deleted), S::field("fields", &T::fields),
                             S::field("extras", &T::extras));
    }
};

struct SyncPage : S::Value<SyncPage> {
    std::vector<ClipRow> rows;
    QString cursor;
    bool hasMore = false;

    static constexpr auto coding()
    {
        using T = SyncPage;
        return S::openObject(S::field("rows", &T::rows), S::field("cursor", &T::cursor), S::field("hasMore", &T::hasMore));
    }
};

// About 5 MB of rows.
const QByteArray& body()
{
    // Built once, on the first call. Each benchmark calls body() before its timed loop, so the
    // building is never measured.
    static const QByteArray bytes = [] {
        SyncPage page;
        page.cursor = "2024-03-05T14:07:09.123456Z|0f1e2d3c";
        page.hasMore = true;
        // The size test encodes the whole page again, so it runs once per batch of 1000 rows and
        // the body can pass 5,000,000 bytes by up to one batch. Both loops advance i: the first
        // batch uses 0 to 999, the outer step skips 1000, and the next starts at 1001. Values of i
        // therefore have gaps but no repeats.
        for (int i = 0; json::dumpBytes(S::encode(page)).size() < 5'000'000 && i < 100'000; ++i) {
            for (int j = 0; j < 1000; ++j, ++i) {
                ClipRow row;
                // Padding to 12 digits keeps the id in the shape of a UUID: 42 ends it in
                // 000000000042.
                row.id = QStringLiteral("3f2b8c1e-0d4a-4e6b-9a7c-%1").arg(i, 12, 10, QLatin1Char('0'));
                row.version = 1000 + i;
                // The é takes two bytes in UTF-8, so no title is plain ASCII.
                row.fields.title = QStringLiteral("Take %1 of the kitchen review, café scene").arg(i);
                if (i % 3 == 0)
                    row.fields.note = QStringLiteral("Retake the intro/outro");
                row.fields.durationMs = 12'345 + i;
                row.fields.aspect = 0.5625;
                // The cast relies on ClipState having exactly four values from 0: row 5 gives 1,
                // preparing.
                row.fields.wordsState = static_cast<ClipState>(i % 4);
                row.fields.tags = {"kitchen", "review", QString::number(i % 17)};
                row.fields.posterUrl = QStringLiteral("https://media.example.com/posters/%1.jpg?sig=abc").arg(i);
                row.extras.set("source", S::AnyValue(json::Json::object({{"kind", "camera"}, {"fps", 30}})));
                page.rows.push_back(std::move(row));
            }
        }
        return json::dumpBytes(S::encode(page));
    }();
    return bytes;
}

void BM_SchemaDecode(benchmark::State& state)
{
    const auto& bytes = body();
    for (auto _ : state) {
        auto page = S::decodeBody<SyncPage>(bytes);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The page is decoded once, outside the timed loop. Throughput is counted against the size of
// body(), as in the other benchmarks, so the figures compare directly.
void BM_SchemaEncode(benchmark::State& state)
{
    const auto page = S::decodeBody<SyncPage>(body());
    for (auto _ : state) {
        auto bytes = S::encodeBody(page);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * body().size());
}

void BM_NlohmannParse(benchmark::State& state)
{
    const auto& bytes = body();
    for (auto _ : state) {
        // ordered_json keeps keys in the order they were read, where plain nlohmann::json would
        // sort them.
        auto document = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_NlohmannDump(benchmark::State& state)
{
    const auto document = nlohmann::ordered_json::parse(body().begin(), body().end());
    for (auto _ : state) {
        auto text = document.dump();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * body().size());
}

void BM_SimdjsonParse(benchmark::State& state)
{
    const auto& bytes = body();
    // simdjson may read a little past the end of its input, so it needs a padded copy. The copy is
    // made before timing starts.
    const simdjson::padded_string padded(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Kept across iterations so its buffers are reused. The root element points into the parser
    // and is valid only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS)
            state.SkipWithError("simdjson refused the body");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_JsonParse(benchmark::State& state)
{
    const auto& bytes = body();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_JsonDump(benchmark::State& state)
{
    const auto document = json::parse(body());
    for (auto _ : state)
        benchmark::DoNotOptimize(json::dump(document));
    state.SetBytesProcessed(state.iterations() * body().size());
}

// The schema layer's own share: from a parsed document to values and back.
void BM_SchemaDecodeFromParsed(benchmark::State& state)
{
    // Parsed ahead of the loop, which leaves only the step from document to values in the timing.
    const auto document = json::parse(body());
    for (auto _ : state) {
        auto page = S::decode<SyncPage>(document);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * body().size());
}

// Stops at the document, before any text is written; BM_JsonDump times the writing alone.
void BM_SchemaEncodeToDocument(benchmark::State& state)
{
    const auto page = S::decodeBody<SyncPage>(body());
    for (auto _ : state) {
        auto document = S::encode(page);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * body().size());
}

// Benchmarks run in the order they are registered, so the reading figures print together, then the
// writing ones.
BENCHMARK(BM_SchemaDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaDecodeFromParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaEncodeToDocument)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, so it must stay outside the unnamed namespace.
BENCHMARK_MAIN();
