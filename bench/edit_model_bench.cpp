// The edit project document at the size of a long edit: 500 clips and 20,000 transcript
// words. Reading (which validates in full), validating and writing, beside nlohmann's
// own parse and dump of the same bytes, our reader and writer alone, and simdjson's
// parse (the limit of any reader: it validates and indexes the text, builds nothing).

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "platform/json/Json.h"

using namespace YDVideoEditModel;

namespace {

QUuid idNumber(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

EditProject longEdit()
{
    constexpr int sources = 20;
    constexpr int wordsPerSource = 1000;
    EditProject project;
    project.aspect = EditAspect::ratio9x16;

    std::vector<EditClip> clips;
    for (int index = 0; index < 500; ++index) {
        const double in = (index % 25) * 4.0;
        EditClip clip{.id = idNumber(index), .source = idNumber(100000 + index % sources), .inPoint = in,
                      .outPoint = in + 3.5, .audioLead = 0.1, .audioTail = 0.2, .zoom = 1.2, .denoise = 0.3};
        if (index % 5 == 0)
            clip.keyframes = {EditKeyframe(in, 0.4, 0.5, 1.2, 1, EditEase::smooth),
                              EditKeyframe(in + 2, 0.6, 0.5, 1.5, 1, EditEase::linear)};
        clips.push_back(clip);
    }
    project.clips = clips;

    std::vector<Transcripts::Entry> transcripts;
    for (int source = 0; source < sources; ++source) {
        std::vector<EditWord> words;
        for (int index = 0; index < wordsPerSource; ++index) {
            EditWord word(QStringLiteral("word%1").arg(index), index * 0.4, index * 0.4 + 0.3);
            if (index % 17 == 0) {
                word.emphasis = WordEmphasis::key;
                word.markedBy = WordMarker::ai;
            }
            words.push_back(word);
        }
        transcripts.emplace_back(idNumber(100000 + source), words);
    }
    project.transcripts = Transcripts(transcripts);

    std::vector<EditText> texts;
    for (int index = 0; index < 20; ++index)
        texts.emplace_back(idNumber(200000 + index), QStringLiteral("Title %1").arg(index), index * 5.0,
                           index * 5.0 + 3, 0.5, 0.3, 1.2, EditTextFont::rounded, EditTextStyle::box,
                           QStringLiteral("#FFD23F"));
    project.texts = texts;

    std::vector<ProjectLine> lines;
    for (int index = 0; index < 300; ++index)
        lines.emplace_back(idNumber(300000 + index), idNumber(100000 + index % sources), index * 2.0,
                           index * 2.0 + 1.5, std::nullopt, std::nullopt, std::nullopt,
                           SharedList<LinePiece>{LinePiece(index * 2.0, index * 2.0 + 1.5)}, std::nullopt,
                           std::nullopt);
    project.lines = lines;
    return project;
}

const QByteArray& documentBytes()
{
    static const QByteArray bytes = longEdit().write();
    return bytes;
}

void BM_EditProjectReadValidateWrite(benchmark::State& state)
{
    const QByteArray& bytes = documentBytes();
    for (auto _ : state) {
        const EditProject project = EditProject::read(bytes);
        benchmark::DoNotOptimize(project.write());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_EditProjectReadValidateWrite)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseDump(benchmark::State& state)
{
    const QByteArray& bytes = documentBytes();
    for (auto _ : state) {
        const auto document = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
        benchmark::DoNotOptimize(document.dump());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_NlohmannParseDump)->Unit(benchmark::kMillisecond);

void BM_SimdjsonParse(benchmark::State& state)
{
    const QByteArray& bytes = documentBytes();
    const simdjson::padded_string padded(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS)
            state.SkipWithError("simdjson refused the document");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMillisecond);

// nlohmann's SAX reader with a handler that keeps nothing: the floor of any reader
// built on that interface.
struct IgnoringHandler : nlohmann::json_sax<nlohmann::ordered_json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

void BM_NlohmannSaxParse(benchmark::State& state)
{
    const QByteArray& bytes = documentBytes();
    for (auto _ : state) {
        IgnoringHandler handler;
        benchmark::DoNotOptimize(nlohmann::ordered_json::sax_parse(bytes.constData(), bytes.constData() + bytes.size(), &handler));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_NlohmannSaxParse)->Unit(benchmark::kMillisecond);

void BM_JsonParse(benchmark::State& state)
{
    const QByteArray& bytes = documentBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_JsonDump(benchmark::State& state)
{
    const json::Json document = json::parse(documentBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(json::dump(document));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * documentBytes().size());
}
BENCHMARK(BM_JsonDump)->Unit(benchmark::kMillisecond);

void BM_EditProjectRead(benchmark::State& state)
{
    const QByteArray& bytes = documentBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(EditProject::read(bytes));
}
BENCHMARK(BM_EditProjectRead)->Unit(benchmark::kMillisecond);

void BM_EditProjectWrite(benchmark::State& state)
{
    const EditProject project = EditProject::read(documentBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(project.write());
}
BENCHMARK(BM_EditProjectWrite)->Unit(benchmark::kMillisecond);

void BM_EditProjectValidateAll(benchmark::State& state)
{
    const EditProject project = EditProject::read(documentBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(project.validate());
}
BENCHMARK(BM_EditProjectValidateAll)->Unit(benchmark::kMicrosecond);

// The editor's case: a change that left the words alone.
void BM_EditProjectValidateUnchangedWords(benchmark::State& state)
{
    const EditProject validated = EditProject::read(documentBytes());
    EditProject changed = validated;
    changed.clips.mutate()[10].volume = 0.5;
    for (auto _ : state)
        benchmark::DoNotOptimize(changed.validate(validated.transcripts));
}
BENCHMARK(BM_EditProjectValidateUnchangedWords)->Unit(benchmark::kMicrosecond);

// The caption lines of one take spoken at 150 words a minute, cut into one-minute clips:
// what the editor's timeline, preview and gestures each work out when an edit opens.
// Three hours (27,000 words) and the longest take (six hours, 54,000 words).
void BM_CaptionLinesOfALongTake(benchmark::State& state)
{
    const int words = int(state.range(0));
    EditProject project;
    std::vector<EditWord> list;
    for (int index = 0; index < words; ++index)
        list.emplace_back(index % 11 == 0 ? QStringLiteral("um,") : QStringLiteral("word%1.").arg(index), index * 0.4,
                          index * 0.4 + 0.3);
    project.transcripts.set(idNumber(1), list);
    std::vector<EditClip> clips;
    for (double in = 0; in < words * 0.4; in += 60)
        clips.push_back(EditClip{.id = idNumber(1000 + int(clips.size())), .source = idNumber(1), .inPoint = in,
                                 .outPoint = in + 60});
    project.clips = clips;
    for (auto _ : state)
        benchmark::DoNotOptimize(captionLines(project));
}
BENCHMARK(BM_CaptionLinesOfALongTake)->Arg(27000)->Arg(54000)->Unit(benchmark::kMillisecond);

// What an undo step costs: a copy of the project with one clip changed.
void BM_EditProjectCopyAndChangeOneClip(benchmark::State& state)
{
    const EditProject project = EditProject::read(documentBytes());
    for (auto _ : state) {
        EditProject copy = project;
        copy.clips.mutate()[10].volume = 0.5;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_EditProjectCopyAndChangeOneClip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
