// The footage road's own costs: writing a frames upload (40 frames of 100 KB) as one
// multipart body, and reading a long transcript answer and a long edit document
// through the service's schemas.

#include "platform/apiclient/MultipartFormData.h"
#include "platform/apiclient/UniversalClient.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/EditProjectSchemas.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;

// Drives the body's pieces by hand: every piece of this body is ready at once.
QByteArray collectedNow(const apiclient::HTTPBody& body)
{
    // The function is copied into a new task for each piece, so the copies must share one reading
    // position. Otherwise the loop would get the first piece again and again.
    auto next = body.pieces();
    QByteArray all;
    while (true) {
        // One task is started per piece and finished before the next is asked for, which keeps the
        // pieces in the order they are joined.
        auto handle = runtime::spawnOnMain([next] { return next(); });
        // The task runs on this same thread, so events must be processed here for it to finish;
        // waiting without them would hang.
        while (!handle.isFinished())
            QCoreApplication::processEvents();
        auto piece = handle.get();
        // A result that holds no value marks the end of the body, which is different from a piece
        // of zero bytes.
        if (!piece)
            return all;
        all += *piece;
    }
}

void framesBody(benchmark::State& state)
{
    // Built once, outside the timed loop, and written again on each iteration. The parts are named
    // 0, 500 and so on up to 19500, and the declared Content-Length has to stay equal to the size
    // of the array given as the body.
    std::vector<apiclient::MultipartPart> parts;
    for (int frame = 0; frame < 40; ++frame)
        parts.push_back({QString::number(frame * 500), QString::number(frame * 500) + ".jpg",
                         {{"Content-Type", "text/plain"}, {"Content-Length", "102400"}},
                         apiclient::HTTPBody(QByteArray(102400, static_cast<char>(frame)))});
    for (auto _ : state) {
        const auto form = apiclient::MultipartFormData::write(parts, &apiclient::Configuration::randomBoundary);
        // Reading the body to its end is part of the timed work, so joining the pieces is counted
        // along with the writing.
        benchmark::DoNotOptimize(collectedNow(form.body).size());
    }
    // Counts the frames' own bytes, 40 * 102400 = 4,096,000 per iteration; boundaries and part
    // headers are left out.
    state.SetBytesProcessed(state.iterations() * 40 * 102400);
}
BENCHMARK(framesBody)->Unit(benchmark::kMillisecond);

// Writes the JSON by hand. One clip of two words gives
// {"words":{"clip-0":[{"text":"word","start":0,"end":0.25},{"text":"word","start":0.3,"end":0.55}]}}.
QByteArray wordsAnswer(int clips, int wordsPerClip)
{
    QByteArray body = R"({"words":{)";
    for (int clip = 0; clip < clips; ++clip) {
        // The comma goes before an entry, and the first has none, so no trailing comma can spoil
        // the JSON.
        body += (clip ? "," : "") + QByteArray("\"clip-") + QByteArray::number(clip) + "\":[";
        for (int word = 0; word < wordsPerClip; ++word)
            body += (word ? "," : "") + QByteArray(R"({"text":"word","start":)") + QByteArray::number(word * 0.3) +
                    R"(,"end":)" + QByteArray::number(word * 0.3 + 0.25) + "}";
        body += "]";
    }
    return body + "}}";
}

void clipWordsAnswer(benchmark::State& state)
{
    // 20 clips of 500 words make 10,000 word objects, built before timing starts so that decoding
    // alone is measured.
    const QByteArray body = wordsAnswer(20, 500);
    for (auto _ : state)
        benchmark::DoNotOptimize(SchemaCoding::decodeBody<ClipWords>(body).words.additionalProperties.size());
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(clipWordsAnswer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before the benchmarks run, because collectedNow processes events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
