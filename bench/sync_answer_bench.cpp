// A sync answer of 2,000 rows across every domain (full rows, tombstones, rows of a
// domain this client does not know), with acknowledgements, rejections and documents:
// decoded and encoded through the service's schemas, beside nlohmann's plain parse and
// dump of the same bytes. Also: the reading through a tree of the whole answer and the
// tree-then-dump encoding that reading from the parser's document and the text writer
// replaced, and the sync engine's own hand-coded reader of the same answer.
//
// The transport's steps per page: the decoded answer turned into the engine's records
// (and, beside it, the way through a JSON tree of the whole answer that it replaced), and
// a request of 50 changes turned into the operation's body and written as it is sent
// (beside the text round trips it replaced: the request written, read as a tree,
// rewritten, read as the body and written again to be measured).
#include "YDSync/SyncWire.h"
#include "app-sync/PelloraSyncTransport.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <benchmark/benchmark.h>

namespace {

namespace S = SchemaCoding;
namespace Schemas = PelloraAPIContract::Components::Schemas;

std::string rowText(int i)
{
    const std::string id = "3f2b8c1e-0d4a-4e6b-9a7c-" + std::to_string(100000000000 + i);
    const std::string head = R"({"id":")" + id + R"(","version":)" + std::to_string(1000 + i) + R"(,"deleted":false,)";
    const std::string created = R"("createdAt":"2025-03-05T14:07:09.123Z")";
    switch (i % 12) {
    case 0:
        return R"({"domain":"project",)" + head.substr(1) + R"("fields":{"name":"Kitchen review )" + std::to_string(i) +
               R"(","script":"Open on the stove. Say the hook/line.","folderId":"f-)" + std::to_string(i % 9) + R"(",)" + created + "}}";
    case 1:
        return R"({"domain":"tag",)" + head.substr(1) + R"("fields":{"name":"tag )" + std::to_string(i) + R"(",)" + created + "}}";
    case 2:
        return R"({"domain":"clip_tag",)" + head.substr(1) + R"("fields":{"clipId":"c-)" + std::to_string(i) + R"(","tagId":"t-)" +
               std::to_string(i % 40) + R"("}})";
    case 3:
        return R"({"domain":"clip",)" + head.substr(1) +
               R"("fields":{"name":"Take )" + std::to_string(i) + R"( café","projectId":"p-1","contentType":"video/mp4","size":)" +
               std::to_string(1048576 + i) +
               R"(,"durationSeconds":12.48,"original":{"fileName":"IMG_0042.MOV","byteSize":88123456,"durationSeconds":12.5,"modifiedAt":"2025-03-01T10:00:00.000Z","fingerprint":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"},"uploadState":"ready","hasAudio":true,"hasPoster":true,"wordsState":"ready",)" +
               created + R"(,"tagIds":["t-1","t-2"]}})";
    case 4:
        return R"({"domain":"edit",)" + head.substr(1) +
               R"("fields":{"name":"Cut )" + std::to_string(i) +
               R"(","projectId":"p-1","clipIds":["c-1","c-2","c-3"],"referenceId":"r-1","referenceParts":["pacing"],"cutState":"ready","options":{"auto":true,"overlapAudio":true,"removeFillers":true,"reorder":false,"captions":true,"punchIn":false,"spokenOverlays":true,"spokenOverlayMinSeconds":1.5,"spokenOverlayMaxSeconds":8},"durationSeconds":41.2,"summary":{"keptSeconds":41.2,"removedSeconds":13.9,"pauses":12,"retakes":2,"fillers":9,"unclear":1,"offScript":0,"judge":"workers-ai","judgeModel":"m-2","engine":{"version":3,"pacing":"snappy","judgeSystem":"v2"}},"cutNumber":2,"alternateHookCount":3,"documentVersion":7,)" +
               created + R"(,"updatedAt":"2025-03-05T14:09:00.000Z"}})";
    case 5:
        return R"({"domain":"overlay",)" + head.substr(1) +
               R"("fields":{"name":"Logo )" + std::to_string(i) +
               R"(","description":"A red logo on white","contentType":"image/png","width":1080,"height":1080,"uploadState":"ready","hasPreview":true,)" +
               created + "}}";
    case 6:
        return R"({"domain":"script",)" + head.substr(1) +
               R"("fields":{"setId":"s-1","origin":"written","sourceIds":[],"framework":{"key":"hook","versionId":"v-1","number":2,"name":"Hook, story, ask"},"rank":1,"best":true,"state":"ready","parts":[{"id":"l-1","beat":{"key":"hook","label":"Hook","frameworkKey":"hook","versionId":"v-1"},"say":"Stop scrolling.","seconds":2.5,"start":0,"origin":"written","flags":[],"metadata":{}},{"id":"l-2","beat":{"key":"ask","label":"Ask","marker":"cta","frameworkKey":"hook","versionId":"v-1"},"say":"Follow for more.","overlay":"Follow","seconds":2,"start":2.5,"origin":"edited","flags":["promise_claim"],"metadata":{"tone":"warm"}}],"checks":[{"code":"too_long"}],"text":"Stop scrolling. Follow for more.","estimatedSeconds":4.5,"revision":3,"metadata":{"model":"m","tokens":812},)" +
               created + "}}";
    case 7:
        return R"({"domain":"script_set",)" + head.substr(1) +
               R"("fields":{"projectId":"p-1","state":"ready","seconds":30,"count":3,"picked":[{"frameworkKey":"hook","versionId":"v-1","why":"short"}],"chosenBy":"server","metadata":{"brief":"kitchen"},)" +
               created + "}}";
    case 8:
        return R"({"domain":"account_settings",)" + head.substr(1) +
               R"("fields":{"defaultCaptionLook":{"font":"Inter","case":"upper","letterSpacing":0.5,"color":"#FFFFFF","keywordColor":"#FFD400","keywords":true,"emoji":"some","animation":"pop","hideFillers":true}}})";
    case 9:
        return R"({"domain":"video_folder",)" + head.substr(1) + R"("fields":{"name":"Folder )" + std::to_string(i) +
               R"(","parentFolderId":"f-0",)" + created + "}}";
    case 10:
        return R"({"domain":"clip","id":")" + id + R"(","version":)" + std::to_string(1000 + i) + R"(,"deleted":true})";
    default:
        return R"({"domain":"notes",)" + head.substr(1) + R"("fields":{"text":"a domain this client does not know"}})";
    }
}

const QByteArray& answer()
{
    static const QByteArray bytes = [] {
        std::string text = R"({"accepted":[)";
        for (int i = 0; i < 50; ++i)
            text += std::string(i ? "," : "") + R"({"domain":"tag","id":"t-)" + std::to_string(i) +
                    R"(","mutationId":"11111111-2222-3333-4444-)" + std::to_string(100000000000 + i) + R"(","version":2})";
        text += R"(],"rejected":[{"domain":"edit_project","id":"e-1","mutationId":"11111111-2222-3333-4444-555555555555","reason":"edit_not_found"}],"rows":[)";
        for (int i = 0; i < 2000; ++i)
            text += (i ? "," : "") + rowText(i);
        text += R"(],"documents":[{"kind":"edit_project","key":"e-1","version":7}],"cursor":81234,"hasMore":true,"feed":"feed-1","sequence":4})";
        return QByteArray::fromStdString(text);
    }();
    return bytes;
}

void BM_SchemaDecode(benchmark::State& state)
{
    const auto& bytes = answer();
    for (auto _ : state) {
        auto response = S::decodeBody<Schemas::SyncResponse>(bytes);
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The way the page was read before it came from the parser's document: a tree of the
// whole answer first, the schemas read from it.
void BM_SchemaDecodeThroughTree(benchmark::State& state)
{
    const auto& bytes = answer();
    for (auto _ : state) {
        auto response = S::decode<Schemas::SyncResponse>(json::parse(bytes));
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_NlohmannParse(benchmark::State& state)
{
    const auto& bytes = answer();
    for (auto _ : state) {
        auto document = nlohmann::json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_SchemaEncode(benchmark::State& state)
{
    const auto response = S::decodeBody<Schemas::SyncResponse>(answer());
    for (auto _ : state) {
        auto bytes = S::encodeBody(response);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

void BM_NlohmannDump(benchmark::State& state)
{
    const auto document = nlohmann::json::parse(answer().begin(), answer().end());
    for (auto _ : state) {
        auto text = document.dump();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

// The encoding before the text writer wrote unions: a tree, then the dump.
void BM_SchemaEncodeThroughTree(benchmark::State& state)
{
    const auto response = S::decodeBody<Schemas::SyncResponse>(answer());
    for (auto _ : state) {
        auto bytes = json::dumpBytes(S::encode(response));
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

// The sync engine's hand-coded records reading the re-encoded answer, as the transport
// hands it over.
void BM_EngineDecode(benchmark::State& state)
{
    const QByteArray bytes = S::encodeBody(S::decodeBody<Schemas::SyncResponse>(answer()));
    for (auto _ : state) {
        auto response = YDSync::decodeJSON<YDSync::SyncResponse>(bytes);
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_EngineEncode(benchmark::State& state)
{
    const auto response =
        YDSync::decodeJSON<YDSync::SyncResponse>(S::encodeBody(S::decodeBody<Schemas::SyncResponse>(answer())));
    for (auto _ : state) {
        auto bytes = YDSync::encodeJSON(response);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}

void BM_TransportAnswer(benchmark::State& state)
{
    const auto response = S::decodeBody<Schemas::SyncResponse>(answer());
    for (auto _ : state) {
        auto engine = AppSync::PelloraSyncTransport::engineAnswer(response);
        benchmark::DoNotOptimize(engine);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(response.rows.size()));
}

void BM_TransportAnswerThroughTree(benchmark::State& state)
{
    const auto response = S::decodeBody<Schemas::SyncResponse>(answer());
    for (auto _ : state) {
        auto engine = YDSync::fromJsonValue<YDSync::SyncResponse>(S::encode(response));
        benchmark::DoNotOptimize(engine);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(response.rows.size()));
}

// 50 changes as the library's domains make them: renames, moves, deletions, a tag, and
// a few saves of an edit's document, which travel flat.
YDSync::SyncRequest request()
{
    using J = YDSync::SyncJSON;
    YDSync::SyncRequest made;
    made.cursor = 81234;
    made.domains = {"project", "video_folder", "tag", "clip_tag", "clip", "edit", "edit_project", "edit_copy",
                    "overlay", "account_settings"};
    made.feed = "feed-1";
    made.sequence = 9;
    J::Array clips;
    for (int c = 0; c < 120; ++c)
        clips.push_back(J::object({{"id", J::string(QStringLiteral("c-%1").arg(c))}, {"in", J::number(c * 1.5)},
                                   {"out", J::number(c * 1.5 + 1.25)}, {"speed", J::integer(1)}}));
    const J document = J::object({{"version", J::integer(3)}, {"clips", J::array(clips)}});
    for (int i = 0; i < 50; ++i) {
        YDSync::SyncChange change;
        change.id = QStringLiteral("3f2b8c1e-0d4a-4e6b-9a7c-%1").arg(100000000000 + i);
        change.mutationId = QUuid::createUuid();
        switch (i % 5) {
        case 0:
            change.domain = "project";
            change.fields = J::object({{"name", J::string(QStringLiteral("Kitchen review %1").arg(i))}});
            break;
        case 1:
            change.domain = "clip";
            change.fields = J::object({{"projectId", J::string("p-1")}, {"name", J::string("Take")}});
            break;
        case 2:
            change.domain = "tag";
            change.fields = J::object({{"name", J::string(QStringLiteral("tag %1").arg(i))}});
            break;
        case 3:
            change.domain = "edit";
            change.operation = YDSync::SyncOperation::delete_;
            break;
        default:
            change.domain = "edit_project";
            change.fields = J::object({{"baseDocumentVersion", J::integer(2)}, {"cutNumber", J::integer(1)},
                                       {"project", document}});
            break;
        }
        made.changes.push_back(std::move(change));
    }
    return made;
}

void BM_TransportRequest(benchmark::State& state)
{
    const auto sent = request();
    for (auto _ : state) {
        auto bytes = S::encodeBody(AppSync::PelloraSyncTransport::body(sent));
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(sent.changes.size()));
}

void BM_TransportRequestThroughText(benchmark::State& state)
{
    const auto sent = request();
    for (auto _ : state) {
        auto tree = YDSync::decodeJSON<YDSync::SyncJSON>(YDSync::encodeJSON(sent));
        json::Value::Array changes;
        for (const auto& change : tree.member("changes")->arrayValue()) {
            json::Value flat = change;
            const auto* domain = change.member("domain");
            const auto* fields = change.member("fields");
            if (domain->stringValue() == u"edit_project" && fields) {
                flat.remove("fields");
                for (const auto& [key, value] : fields->objectValue())
                    if (!flat.member(key))
                        flat.set(key, value);
            }
            changes.push_back(std::move(flat));
        }
        tree.set("changes", json::Value::array(std::move(changes)));
        const auto body = YDSync::decodeJSON<Schemas::SyncRequest>(YDSync::encodeJSON(tree));
        benchmark::DoNotOptimize(S::encodeBody(body).size());
        auto bytes = S::encodeBody(body);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(sent.changes.size()));
}

BENCHMARK(BM_SchemaDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaDecodeThroughTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaEncodeThroughTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransportAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransportAnswerThroughTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransportRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransportRequestThroughText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
