// The scripts model's figures. A deck's cards come from a set's lineages on every change
// of the set: a set of 300 scripts (100 written ones, each rewritten twice, the rewrites
// of a lineage met in the list before their parents for a third of them) is grouped into
// lineages, and turned into cards keeping the shown versions. The entry and the product
// card read a scripts context on every load: 40 frameworks of three beats and two extra
// fields, 20 sets of three scripts, and a saved product, read from the service's JSON
// text, and from the contract's answer as the live client reads it.

#include <benchmark/benchmark.h>

#include "YDScripts/deck/ScriptSetCard.h"
#include "YDScripts/model/ScriptsContext.h"
#include "service-contract/PelloraAPIContract/ScriptSchemas.h"

#include <QTimeZone>

#include <string>

using namespace YDScripts;

namespace {

// Only the first field varies, so the same number gives the same id on every call, and a parent
// link can be written from the parent's number alone.
QUuid idNumber(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

// Kept in UTC, so the creation times counted from it do not depend on the machine's time zone.
const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());

// The parent decides both the origin and the parent id, so the two agree: with one the script is
// rewritten, without one it is written. The set id is the one bigSet gives its set, well clear of
// the script numbers 1 to 300 used there.
Script script(int n, std::optional<int> parent, int minute)
{
    Script script;
    script.id = idNumber(n);
    script.setId = idNumber(999999);
    script.origin = parent ? ScriptOrigin::rewritten : ScriptOrigin::written;
    script.parentId = parent ? std::optional(idNumber(*parent)) : std::nullopt;
    script.framework = {{}, QStringLiteral("pas"), idNumber(77), 1, QStringLiteral("Problem, agitate, solve")};
    script.state = ScriptState::ready;
    // Six parts of 2.5 seconds laid end to end: they start at 0, 2.5 and so on up to 12.5, and the
    // last ends at 15. The ids part-1 to part-6 come back in every script, so they are unique only
    // within one.
    for (int line = 0; line < 6; ++line) {
        ScriptPart part;
        part.id = QStringLiteral("part-%1").arg(line + 1);
        part.beat = {{}, QStringLiteral("beat"), QStringLiteral("Beat"), std::nullopt, QStringLiteral("pas"), idNumber(77)};
        part.say = QStringLiteral("Line %1 of script %2, said in about eight words here.").arg(line).arg(n);
        part.seconds = 2.5;
        part.start = 2.5 * line;
        part.metadata.set(QStringLiteral("tone"), ScriptJSON::string(QStringLiteral("warm")));
        script.parts.push_back(std::move(part));
    }
    script.text = QStringLiteral("The whole script %1.").arg(n);
    script.revision = 1;
    script.createdAt = start.addSecs(60 * minute);
    return script;
}

ScriptSet bigSet()
{
    ScriptSet set;
    set.id = idNumber(999999);
    set.state = ScriptState::ready;
    set.count = ScriptCount::three;
    set.createdAt = start;
    for (int root = 0; root < 100; ++root) {
        // Each root takes three numbers in a row, so no two lineages share an id: root 0 has 1, 2
        // and 3, root 4 has 13, 14 and 15, and root 99 ends at 300.
        const int base = root * 3 + 1;
        // True for roots 0, 3 and so on up to 99, which is 34 of the 100. Their first rewrite is
        // listed ahead of its parent, so grouping cannot count on having met the parent already.
        // The minutes still follow the lineage, so for these roots list order and creation order
        // disagree.
        if (root % 3 == 0) {
            set.scripts.push_back(script(base + 1, base, root * 3 + 1));
            set.scripts.push_back(script(base, std::nullopt, root * 3));
        } else {
            set.scripts.push_back(script(base, std::nullopt, root * 3));
            set.scripts.push_back(script(base + 1, base, root * 3 + 1));
        }
        // The second rewrite hangs on the first one and not on the written script, so a lineage is
        // a chain of three rather than a parent with two children.
        set.scripts.push_back(script(base + 2, base + 1, root * 3 + 2));
    }
    return set;
}

void Lineages300(benchmark::State& state)
{
    // Built once before the loop, so the figure holds the grouping and not the making of 300
    // scripts.
    const ScriptSet set = bigSet();
    for (auto _ : state) {
        auto lineages = set.lineages();
        benchmark::DoNotOptimize(lineages);
    }
}
BENCHMARK(Lineages300)->Unit(benchmark::kMicrosecond);

void Cards300(benchmark::State& state)
{
    const ScriptSet set = bigSet();
    // Filled from one untimed build, so the timed builds run with an id to keep for each card
    // rather than with an empty set.
    QSet<QUuid> keep;
    for (const auto& card : buildCards(set, {}))
        keep.insert(card.lineage.front().id); // every card back at its first version
    for (auto _ : state) {
        auto cards = buildCards(set, keep);
        benchmark::DoNotOptimize(cards);
    }
}
BENCHMARK(Cards300)->Unit(benchmark::kMicrosecond);

std::string contextText()
{
    // The pattern for the card's five fields and for the two extras of each framework; the copies
    // differ in their key alone.
    json::Json field = json::parse(R"({"key":"pain","kind":"paragraph","label":"The pain","required":true,"more":false,)"
                                   R"("limits":{"maxLength":400},"options":[{"value":"a","label":"A"}],"fill":false,)"
                                   R"("personal":false,"metadata":{"display":"chips"}})");
    json::Json context = json::Json::object();
    context["product"] = json::parse(R"({"cardVersionId":"6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b","values":{"name":"Lip balm",)"
                                     R"("benefits":["Soft","Calm"],"price":12.5},"origins":{"name":{"kind":"filled","source":"brief"}},)"
                                     R"("revision":3,"metadata":{},"updatedAt":"2026-03-01T09:30:00Z"})");
    json::Json card = json::parse(R"({"kind":"product_card","schema":1,"key":"product","versionId":"6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b","number":3,)"
                                  R"("fields":[],"metadata":{"copy":{"title":"Your product"}}})");
    for (const char* key : {"name", "benefits", "tone", "price", "gifted"}) {
        json::Json cardField = field;
        cardField["key"] = key;
        card["fields"].push_back(cardField);
    }
    context["productCard"] = card;
    context["profile"] = json::parse(R"({"ageBand":"25_30","gender":"woman"})");
    context["profileAsked"] = true;
    context["frameworks"] = json::Json::array();
    for (int n = 0; n < 40; ++n) {
        json::Json framework = json::parse(
            R"({"kind":"framework","schema":1,"versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d","number":1,)"
            R"("name":"Problem, agitate, solve","summary":"Name the pain, then the fix.","category":"sales",)"
            R"("fit":{"goodFor":["skincare","gadgets"],"needs":["name","benefits"]},"extras":[],"beats":[],)"
            R"("metadata":{},"frameworkMetadata":{"family":"direct"}})");
        framework["key"] = "framework-" + std::to_string(n);
        framework["extras"] = json::Json::array({field, field});
        // Both extras start as the same copy. Renaming the second leaves the keys pain and
        // audience instead of pain twice.
        framework["extras"][1]["key"] = "audience";
        for (const char* beat : {"problem", "agitate", "solve"})
            framework["beats"].push_back({{"key", beat}, {"label", beat}, {"weight", 1}, {"overlay", "any"},
                                          {"metadata", {{"cue_hint", "show it"}}}});
        context["frameworks"].push_back(framework);
    }
    context["sets"] = json::Json::array();
    for (int n = 0; n < 20; ++n) {
        // The ids are random, so the text differs from run to run, but an id without braces has 36
        // characters, so the byte count stays the same.
        json::Json set = {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                          {"state", "ready"}, {"count", 3}, {"chosenBy", "server"},
                          {"createdAt", "2026-03-01T09:30:00Z"}, {"scripts", json::Json::array()}};
        // Only the first script of a set is marked best. Its time carries milliseconds while the
        // set's has whole seconds, so the reader meets both forms.
        for (int s = 0; s < 3; ++s)
            set["scripts"].push_back({{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                                      {"origin", "written"},
                                      {"framework", {{"key", "pas"}, {"versionId", "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"},
                                                     {"number", 1}, {"name", "Problem, agitate, solve"}}},
                                      {"state", "ready"}, {"hook", "Dry skin all winter?"}, {"estimatedSeconds", 24.5},
                                      {"createdAt", "2026-03-01T09:31:00.250Z"}, {"best", s == 0}});
        context["sets"].push_back(set);
    }
    return json::dump(context);
}

void ReadContext(benchmark::State& state)
{
    const std::string text = contextText();
    for (auto _ : state) {
        // The parse is inside the loop, so each pass pays for turning text into JSON as well as
        // JSON into the model.
        auto context = SchemaCoding::decode<ScriptsContext>(json::parse(text));
        benchmark::DoNotOptimize(context);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(ReadContext)->Unit(benchmark::kMicrosecond);

// The live client's step: the contract's answer read as the model's.
void ReadContextFromTheClientsAnswer(benchmark::State& state)
{
    // The body is decoded into the contract's type once, before the loop, which leaves only the
    // step from that type to the model's in the figure.
    const auto answer = SchemaCoding::decodeBody<PelloraAPIContract::Components::Schemas::ScriptsContext>(QByteArray::fromStdString(contextText()));
    for (auto _ : state) {
        auto context = SchemaCoding::readFrom<ScriptsContext>(answer);
        benchmark::DoNotOptimize(context);
    }
}
BENCHMARK(ReadContextFromTheClientsAnswer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
