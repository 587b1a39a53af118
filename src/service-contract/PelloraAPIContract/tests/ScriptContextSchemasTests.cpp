// The script context schemas: the product card and its fields (with the rules an editor
// applies), frameworks, field origins in both directions, the stored product and its
// save, the fill from a brief, the creator profile and the scripts context around them.

#include "service-contract/PelloraAPIContract/ScriptSchemas.h"
#include "service-contract/testing/ScriptsStandIn.h"
#include "SchemaTestJSON.h"

#include <functional>
#include <map>

#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using PelloraAPIContract::Testing::ScriptsStandIn;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::Json;
using PelloraAPIContract::testing::changed;
using PelloraAPIContract::testing::failureOf;
using PelloraAPIContract::testing::keysOf;
using PelloraAPIContract::testing::reads;

// Takes valid fixtures for a card, a framework and a product, changes copies of them at JSON
// pointers, and checks which copies still read and what is written back. The fixtures are
// constants shared by several tests; changed copies its base, so no test affects another. Besides
// the shapes, the tests cover logic built on the decoded types: the input limits of ScriptField,
// and SaveScriptProduct::sent, which tidies values and origins before a save. The last test reads
// corpus files from disk and passes each to the reader registered under its name.
const Json card = json::parse(ScriptsStandIn::productCardJSON());
const Json pas = json::parse(ScriptsStandIn::frameworkJSON("pas", "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"));

TEST(ProductCard, ReadsAndRefusesByTheFieldRules)
{
    const auto definition = decode<ProductCardDefinition>(card);
    ASSERT_EQ(definition.fields.size(), 5u);
    EXPECT_EQ(definition.fields[0].placeholder, "What is it called?");
    EXPECT_EQ(definition.fields[3].limits.step, 0.01);
    EXPECT_EQ(decode<ProductCardDefinition>(encode(definition)), definition);

    struct Case {
        const char* name;
        Json value;
        bool reads;
    };
    // Each row starts from the valid card. The rows with true matter as much as the refusals: an
    // empty field list, empty limits and options on a toggle all read, so the schema does not
    // judge whether a card makes sense.
    const std::vector<Case> cases = {
        {"kind framework", changed(card, {{"/kind", R"("framework")"}}), false},
        {"no fields", changed(card, {{"/fields", "[]"}}), true},
        {"fields missing", changed(card, {{"/fields", "<remove>"}}), false},
        {"number 2.5", changed(card, {{"/number", "2.5"}}), false},
        {"placeholder null", changed(card, {{"/fields/0/placeholder", "null"}}), true},
        {"limits missing", changed(card, {{"/fields/0/limits", "<remove>"}}), false},
        {"limits empty", changed(card, {{"/fields/0/limits", "{}"}}), true},
        {"kind Multi_choice", changed(card, {{"/fields/2/kind", R"("Multi_choice")"}}), false},
        {"kind date", changed(card, {{"/fields/2/kind", R"("date")"}}), false},
        {"toggle with options", changed(card, {{"/fields/4/options", R"([{"value":"y","label":"Yes"}])"}}), true},
        {"extra keys everywhere", changed(card, {{"/x", "1"}, {"/fields/0/x", "1"}, {"/fields/0/limits/x", "1"},
                                                 {"/fields/2/options/0/x", "1"}}), true},
        {"maxLength 1.5", changed(card, {{"/fields/0/limits/maxLength", "1.5"}}), false},
        {"metadata array", changed(card, {{"/metadata", "[]"}}), false},
        {"required as text", changed(card, {{"/fields/0/required", R"("true")"}}), false},
    };
    // The row's name is printed on failure, since the changed card itself would be too long to
    // recognise.
    for (const auto& c : cases)
        EXPECT_EQ(reads<ProductCardDefinition>(c.value), c.reads) << c.name;

    // All four changes are harmless, so the card reads, and the checks below follow each of them
    // through writing. A schema of 1 arrives as the number 1.0.
    const auto relaxed = decode<ProductCardDefinition>(
        changed(card, {{"/schema", "1"}, {"/fields/0/placeholder", "null"}, {"/fields/0/limits", "{}"}, {"/x", "1"}}));
    EXPECT_EQ(relaxed.schema, 1.0);
    const Json written = encode(relaxed);
    EXPECT_FALSE(written.contains("x"));
    EXPECT_FALSE(written["fields"][0].contains("placeholder"));
    // limits is a required key, so an empty one is written as {}. The placeholder is optional, so
    // its null disappears instead.
    EXPECT_EQ(written["fields"][0]["limits"], Json::object());
    EXPECT_EQ(decode<ProductCardDefinition>(changed(card, {{"/fields/2/kind", R"("multi_choice")"}})).fields[2].kind,
              ScriptField::KindPayload::multiChoice);
}

// Builds a field by decoding JSON instead of filling the struct, so the editor rules are tried on
// a field exactly as an answer would deliver it. A kind or limits text that the schema refuses
// throws here, before a rule is reached.
ScriptField fieldOf(const char* kind, const char* limits = "{}", int options = 0, const char* metadata = "{}")
{
    Json field = json::parse(R"({"key":"k","label":"L","required":false,"more":false,"options":[],"fill":false,"personal":false})");
    field["kind"] = kind;
    field["limits"] = json::parse(limits);
    field["metadata"] = json::parse(metadata);
    // The options get the distinct values "0", "1" and so on with one shared label; the rules
    // tested here depend on their number.
    for (int i = 0; i < options; ++i)
        field["options"].push_back({{"value", std::to_string(i)}, {"label", "O"}});
    return decode<ScriptField>(field);
}

TEST(ProductCard, EditorsApplyTheLimitsInUserPerceivedCharacters)
{
    // Without a maxLength the kind decides the limit, 200 characters for text and 2000 for
    // paragraph. The limit is inclusive, so the 200th character is accepted and the 201st is not.
    EXPECT_TRUE(fieldOf("text").acceptsText(QString(200, u'a')));
    EXPECT_FALSE(fieldOf("text").acceptsText(QString(201, u'a')));
    EXPECT_TRUE(fieldOf("paragraph").acceptsText(QString(2000, u'a')));
    EXPECT_FALSE(fieldOf("paragraph").acceptsText(QString(2001, u'a')));
    EXPECT_FALSE(fieldOf("text", R"({"maxLength":3})").acceptsText("abcd"));
    // An accented letter written as two code points, and a flag, are one character each.
    EXPECT_TRUE(fieldOf("text", R"({"maxLength":3})").acceptsText(QString::fromUtf8("e\xCC\x81\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7x")));
    // The text is e with a combining accent, a flag and x: three characters as a reader sees them,
    // but seven UTF-16 units (2 + 4 + 1). Counting with QString's size would refuse it even at a
    // limit of 3.
    EXPECT_FALSE(fieldOf("text", R"({"maxLength":2})").acceptsText(QString::fromUtf8("e\xCC\x81\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7x")));

    // The argument is the number of items already there. With no maxItems the limit is ten, so a
    // tenth can be added to nine but nothing to ten.
    EXPECT_TRUE(fieldOf("list").canAddItem(9));
    EXPECT_FALSE(fieldOf("list").canAddItem(10));
    EXPECT_FALSE(fieldOf("list", R"({"maxItems":2})").canAddItem(2));
    // With no maxItems a multiple choice is bounded by its options: with three options a third can
    // be chosen after two, and nothing after three.
    const auto multi = fieldOf("multi_choice", "{}", 3);
    EXPECT_TRUE(multi.canChooseAnother(2));
    EXPECT_FALSE(multi.canChooseAnother(3));
    // An explicit maxItems takes over when it is smaller than the number of options.
    EXPECT_FALSE(fieldOf("multi_choice", R"({"maxItems":1})", 3).canChooseAnother(1));

    using D = ScriptField::ChoiceDisplay;
    struct Case {
        const char* kind;
        int options;
        const char* metadata;
        D display;
    };
    // For a single choice, metadata naming chips or menu decides. Otherwise the number of options
    // does: five give chips, six give a menu. A display of 3 or "list" counts as not given, so two
    // options give chips and seven give a menu. The multi_choice row keeps chips in spite of nine
    // options and a metadata display of menu.
    for (const auto& c : {Case{"choice", 6, "{}", D::menu}, Case{"choice", 5, "{}", D::chips},
                          Case{"choice", 8, R"({"display":"chips"})", D::chips},
                          Case{"choice", 2, R"({"display":"menu"})", D::menu},
                          Case{"choice", 2, R"({"display":3})", D::chips},
                          Case{"choice", 7, R"({"display":"list"})", D::menu},
                          Case{"multi_choice", 9, R"({"display":"menu"})", D::chips}})
        EXPECT_EQ(fieldOf(c.kind, "{}", c.options, c.metadata).choiceDisplay(), c.display) << c.kind << c.options << c.metadata;
}

TEST(Frameworks, DefinitionsReadKeepTheirMetadataAndRefuseUnknownWords)
{
    const auto definition = decode<ScriptFrameworkDefinition>(pas);
    EXPECT_EQ(definition.beats[1].marker, ScriptBeat::MarkerPayload::cta);
    EXPECT_EQ(definition.beats[1].overlay, ScriptBeat::OverlayPayload::product);
    // Compares decoded values, not JSON, so it holds even where writing leaves out keys that the
    // type does not know.
    EXPECT_EQ(decode<ScriptFrameworkDefinition>(encode(definition)), definition);

    // A removed key and a null one end the same way: the field is empty and no key is written.
    const auto noLesson = decode<ScriptFrameworkDefinition>(changed(pas, {{"/learn", "<remove>"}, {"/beats/0/marker", "null"}}));
    EXPECT_FALSE(noLesson.learn);
    EXPECT_FALSE(encode(noLesson).contains("learn"));
    EXPECT_FALSE(encode(noLesson)["beats"][0].contains("marker"));

    // Combines foreign keys at three depths, a changed metadata object and three emptied lists,
    // all of which must read.
    const auto extras = decode<ScriptFrameworkDefinition>(
        changed(pas, {{"/x", "1"}, {"/fit/x", "1"}, {"/learn/steps/0/x", "1"}, {"/metadata", R"({"kept":[1]})"},
                      {"/extras", "[]"}, {"/fit/goodFor", "[]"}, {"/learn/example/lines", "[]"}}));
    const Json written = encode(extras);
    // Foreign keys vanish from the typed objects, but metadata is free-form and keeps whatever it
    // holds, here a key that no schema names.
    EXPECT_FALSE(written.contains("x") || written["fit"].contains("x") || written["learn"]["steps"][0].contains("x"));
    EXPECT_EQ(written["metadata"], json::parse(R"({"kept":[1]})"));
    EXPECT_TRUE(extras.extras.empty() && extras.fit.goodFor.empty() && extras.learn->example.lines.empty());

    // One place is changed per entry, so each refusal has a single cause. Enumeration texts must
    // match to the letter: "None" and "none " with a trailing space both fail. A null does not
    // satisfy a required object such as frameworkMetadata, and a weight of 1.5 is not a whole
    // number.
    for (const auto& bad : {changed(pas, {{"/kind", R"("product_card")"}}), changed(pas, {{"/beats/0/overlay", R"("None")"}}),
                            changed(pas, {{"/beats/0/overlay", R"("none ")"}}), changed(pas, {{"/schema", R"("1")"}}),
                            changed(pas, {{"/metadata", "<remove>"}}), changed(pas, {{"/frameworkMetadata", "null"}}),
                            changed(pas, {{"/extras/0/kind", R"("email")"}}), changed(pas, {{"/beats/0/weight", "1.5"}})})
        EXPECT_FALSE(reads<ScriptFrameworkDefinition>(bad)) << bad.dump();
}

TEST(FieldOrigins, BothDirectionsByKindWithTheirOwnKeys)
{
    // The same JSON is read by two types: ScriptFieldOrigin as it is received and
    // ScriptFieldOriginSent as it is saved. Two flags are needed because the types differ in the
    // excerpt.
    struct Case {
        const char* json;
        bool asOrigin;
        bool asSent;
    };
    // The kind picks the shape, and each shape is closed with its own keys. An excerpt is
    // therefore a foreign key for the received origin but allowed in the sent one, and a source
    // beside "typed" is refused by both.
    for (const auto& c : {Case{R"({"kind":"filled","source":"link"})", true, true},
                          Case{R"({"kind":"filled","source":"brief","excerpt":"from the brief"})", false, true},
                          Case{R"({"kind":"filled","source":"brief","excerpt":null})", false, true},
                          Case{R"({"kind":"typed"})", true, true},
                          Case{R"({"kind":"typed","source":"brief"})", false, false},
                          Case{R"({"kind":"Typed"})", false, false}, Case{R"({"kind":"empty"})", false, false},
                          Case{R"({"kind":""})", false, false}, Case{R"({"source":"brief"})", false, false},
                          Case{R"({"kind":1})", false, false}, Case{R"({"kind":"filled","source":"file"})", false, false},
                          Case{R"({"kind":"filled"})", false, false}, Case{R"(["typed"])", false, false}}) {
        EXPECT_EQ(reads<ScriptFieldOrigin>(json::parse(c.json)), c.asOrigin) << c.json;
        EXPECT_EQ(reads<ScriptFieldOriginSent>(json::parse(c.json)), c.asSent) << c.json;
    }
    const auto link = decode<ScriptFieldOrigin>(json::parse(R"({"kind":"filled","source":"link"})"));
    // filled() tests false for an origin of another kind, so it is checked with ASSERT before it
    // is dereferenced.
    ASSERT_TRUE(link.filled());
    EXPECT_EQ(link.filled()->source, ScriptFieldFilled::SourcePayload::link);
    EXPECT_EQ(SchemaCoding::encodeBody(link), R"({"kind":"filled","source":"link"})");
    const auto sent = decode<ScriptFieldOriginSent>(json::parse(R"({"kind":"filled","source":"brief","excerpt":null})"));
    // The null excerpt was accepted on reading but is left out on writing.
    EXPECT_EQ(SchemaCoding::encodeBody(sent), R"({"kind":"filled","source":"brief"})");
    EXPECT_EQ(SchemaCoding::encodeBody(ScriptFieldOriginSent{{}, ScriptFieldTyped{}}), R"({"kind":"typed"})");
    // The message has to mention the key kind, so that a failure points at the choice of shape and
    // not at some field inside it.
    EXPECT_NE(failureOf<ScriptFieldOrigin>(json::parse(R"({"kind":"empty"})")).find("kind"), std::string::npos);
}

const Json product = json::parse(R"({"cardVersionId":"6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b","values":{},"origins":{},
    "revision":0,"metadata":{},"updatedAt":"2026-03-01T09:30:00Z"})");

TEST(ScriptProductRecord, MapsAreKeptAndEveryKeyRequired)
{
    const auto empty = decode<ScriptProduct>(product);
    // values and origins are open maps: their entries are found in additionalProperties, as the
    // keys come from the card and not from the schema.
    EXPECT_TRUE(empty.values.additionalProperties.empty() && empty.origins.additionalProperties.empty());
    EXPECT_EQ(encode(empty), product);

    // Values of any JSON type are kept, null included, so a, b and name make three entries. The
    // origin "gone" has no matching value and still reads: the two maps are not checked against
    // each other.
    const auto odd = decode<ScriptProduct>(changed(product, {{"/values", R"({"a":null,"b":{"c":[1]},"name":"Balm"})"},
                                                            {"/origins", R"({"name":{"kind":"typed"},"gone":{"kind":"filled","source":"link"}})"},
                                                            {"/x", "1"}}));
    EXPECT_EQ(odd.values.additionalProperties.size(), 3u);
    EXPECT_TRUE(odd.origins.additionalProperties.find("gone")->filled());
    EXPECT_EQ(encode(odd)["values"], json::parse(R"({"a":null,"b":{"c":[1]},"name":"Balm"})"));
    EXPECT_FALSE(encode(odd).contains("x"));

    // The last entry shows that one unknown origin kind refuses the whole product, even beside a
    // valid one.
    for (const auto& bad : {changed(product, {{"/metadata", "<remove>"}}), changed(product, {{"/metadata", "null"}}),
                            changed(product, {{"/revision", R"("1")"}}), changed(product, {{"/updatedAt", "<remove>"}}),
                            changed(product, {{"/origins", R"({"a":{"kind":"typed"},"b":{"kind":"guessed"}})"}})})
        EXPECT_FALSE(reads<ScriptProduct>(bad)) << bad.dump();
}

TEST(SaveProduct, BodyKeysConflictAndWhatTheApplicationSends)
{
    SaveScriptProduct save{{}, "p1", 0, {}, std::nullopt};
    EXPECT_EQ(SchemaCoding::encodeBody(save), R"({"projectId":"p1","revision":0,"values":{}})");
    // An origins field that is not set leaves no key, while one that is set but empty is written
    // as {}. The two bodies differ, so the optional must not be collapsed into an empty map.
    save.origins.emplace();
    EXPECT_EQ(SchemaCoding::encodeBody(save), R"({"projectId":"p1","revision":0,"values":{},"origins":{}})");
    EXPECT_FALSE(decode<SaveScriptProduct>(json::parse(R"({"projectId":"p","revision":1,"values":{},"origins":null})")).origins);
    // The text after "found" is fixed here, including the plural for a single key.
    EXPECT_NE(failureOf<SaveScriptProduct>(json::parse(R"({"projectId":"p","revision":1,"values":{},"origins":{},"x":1})"))
                  .find("found 1 unknown keys"),
              std::string::npos);
    EXPECT_FALSE(reads<SaveScriptProduct>(json::parse(R"({"projectId":"p","revision":1,"values":{},"origins":{"a":{"kind":"x"}}})")));

    EXPECT_FALSE(decode<ScriptProductConflict>(json::parse(R"({"error":{"code":"product_changed"},"product":null})")).product);
    // The hint inside error is a foreign key that the conflict ignores, so the stored product next
    // to it still arrives.
    Json conflict = json::parse(R"({"error":{"code":"product_changed","hint":1}})");
    conflict["product"] = product;
    EXPECT_EQ(decode<ScriptProductConflict>(conflict).product->updatedAt, "2026-03-01T09:30:00Z");
    EXPECT_FALSE(reads<ScriptProductConflict>(json::parse(R"({"error":{"code":"script_changed"}})")));

    // 150 plain letters and 60 accented ones, each of those written as two code points: 210
    // characters as a reader sees them, but 270 UTF-16 units.
    const QString longExcerpt = QString(150, u'x') + QString::fromUtf8("e\xCC\x81").repeated(60);
    const auto sent = SaveScriptProduct::sent(
        "p1", 4,
        {{"name", Json("  Balm \n")}, {"blank", Json(" \t")}, {"benefits", json::parse(R"([" soft ", "", "  "])")},
         {"none", json::parse(R"(["", " "])")}, {"price", Json(9.5)}, {"gifted", Json(false)}},
        {{"name", ScriptFieldOriginSent{{}, ScriptFieldFilledFrom{{}, {}, ScriptFieldFilledFrom::SourcePayload::brief, longExcerpt}}},
         {"blank", ScriptFieldOriginSent{{}, ScriptFieldTyped{}}},
         {"price", ScriptFieldOriginSent{{}, ScriptFieldTyped{}}}});
    // Texts are trimmed, so "  Balm \n" becomes "Balm", and a text of blanks loses its key. Lists
    // are trimmed entry by entry and lose empty entries: benefits keeps only "soft", and none has
    // nothing left and goes too. Numbers and booleans pass unchanged, so a gifted of false is not
    // mistaken for an empty value.
    EXPECT_EQ(encode(sent.values), json::parse(R"({"name":"Balm","benefits":["soft"],"price":9.5,"gifted":false})"));
    ASSERT_TRUE(sent.origins);
    // Three origins go in and two come out: the one for blank goes with its value. The gifted
    // value had no origin and is not given one.
    EXPECT_EQ(sent.origins->additionalProperties.size(), 2u);
    const auto excerpt = *sent.origins->additionalProperties.find("name")->filled()->excerpt;
    // The excerpt is cut to 200 characters as a reader sees them: 150 letters and 50 accented
    // ones, 250 UTF-16 units. A cut at 200 units would leave only 25 of the accented letters.
    EXPECT_EQ(excerpt, QString(150, u'x') + QString::fromUtf8("e\xCC\x81").repeated(50));
    // Even with nothing to send, origins is set to an empty map and not left unset, so the body
    // carries "origins":{}.
    EXPECT_EQ(SaveScriptProduct::sent("p", 0, {}, {}).origins, SaveScriptProduct::OriginsPayload{});
}

TEST(FillProduct, BriefBodyAndProposals)
{
    EXPECT_EQ(SchemaCoding::encodeBody(FillScriptProduct::brief("abc")), R"({"source":{"kind":"brief","text":"abc"}})");
    // The body is closed on both levels: projectId is foreign to the request, and url is foreign
    // to the source on the next line. A source kind of link is refused as well, although link is a
    // valid source in an answer.
    EXPECT_FALSE(reads<FillScriptProduct>(json::parse(R"({"source":{"kind":"brief","text":"a"},"projectId":"p"})")));
    EXPECT_FALSE(reads<FillScriptProduct>(json::parse(R"({"source":{"kind":"brief","text":"a","url":"u"}})")));
    EXPECT_FALSE(reads<FillScriptProduct>(json::parse(R"({"source":{"kind":"link","text":"a"}})")));

    const auto nothing = decode<ScriptProductFill>(json::parse(R"({"outcome":"nothing","proposals":[],"x":1})"));
    EXPECT_EQ(nothing.outcome, ScriptProductFill::OutcomePayload::nothing);
    EXPECT_FALSE(reads<ScriptProductFill>(json::parse(R"({"outcome":"nothing"})")));
    const auto fill = decode<ScriptProductFill>(json::parse(R"({"outcome":"proposed","proposals":[
        {"fieldKey":"name","value":null,"source":"brief"},
        {"fieldKey":"benefits","value":[1,"soft",null,{"a":[]}],"source":"link","excerpt":"see","x":1}]})"));
    // A proposal with a null value reads as having none, and writing it leaves the key out.
    EXPECT_FALSE(fill.proposals[0].value);
    EXPECT_EQ(encode(fill.proposals[0]), json::parse(R"({"fieldKey":"name","source":"brief"})"));
    // Nulls are dropped only for the value as a whole. Inside the list the null is an entry and
    // stays in its place, as do entries of mixed types.
    EXPECT_EQ(fill.proposals[1].value->json(), json::parse(R"([1,"soft",null,{"a":[]}])"));
    // The three refusals are an unknown source, a proposal without its fieldKey and an outcome
    // with a capital letter.
    EXPECT_FALSE(reads<ScriptProductFill>(json::parse(R"({"outcome":"proposed","proposals":[{"fieldKey":"a","source":"file"}]})")));
    EXPECT_FALSE(reads<ScriptProductFill>(json::parse(R"({"outcome":"proposed","proposals":[{"source":"brief"}]})")));
    EXPECT_FALSE(reads<ScriptProductFill>(json::parse(R"({"outcome":"Proposed","proposals":[]})")));
}

TEST(CreatorProfileRecord, BandsGendersAndClosedKeys)
{
    SaveCreatorProfile body;
    body.ageBand = SaveCreatorProfile::AgeBandPayload::under25;
    EXPECT_EQ(SchemaCoding::encodeBody(body), R"({"ageBand":"under_25"})");
    // Both keys are optional, so a profile with nothing chosen is an empty object and reads back
    // as the default value.
    EXPECT_EQ(SchemaCoding::encodeBody(SaveCreatorProfile{}), "{}");
    EXPECT_EQ(decode<CreatorProfile>(Json::object()), CreatorProfile{});
    EXPECT_FALSE(decode<CreatorProfile>(json::parse(R"({"gender":null})")).gender);
    const auto profile = decode<CreatorProfile>(json::parse(R"({"ageBand":"18_22","gender":"prefer_not"})"));
    // A C++ name cannot start with a digit, so the wire text 18_22 has the enumerator _1822.
    EXPECT_EQ(profile.ageBand, CreatorProfile::AgeBandPayload::_1822);
    EXPECT_EQ(SchemaCoding::encodeBody(profile), R"({"ageBand":"18_22","gender":"prefer_not"})");
    // Both the stored profile and the save body must know these bands; a band added to only one of
    // them would read but not save, or the reverse.
    for (const char* band : {"30_45", "35_44", "45_plus", "55_plus", "under_18"}) {
        const Json value = {{"ageBand", band}};
        EXPECT_TRUE(reads<CreatorProfile>(value) && reads<SaveCreatorProfile>(value)) << band;
    }
    // CreatorProfile is closed like its save body, unlike most answers here, so each bad text goes
    // through both types. The last one has two valid values and fails only because of x.
    for (const char* bad : {R"({"gender":"Woman"})", R"({"ageBand":"18-22"})", R"({"ageBand":18})",
                            R"({"ageBand":"18_22","gender":"man","x":1})"}) {
        EXPECT_FALSE(reads<CreatorProfile>(json::parse(bad))) << bad;
        EXPECT_FALSE(reads<SaveCreatorProfile>(json::parse(bad))) << bad;
    }
    // The two types have separate enumerations, so from has to carry each value over; comparing
    // the written text shows that both keep their wire form.
    EXPECT_EQ(SchemaCoding::encodeBody(SaveCreatorProfile::from(profile)), R"({"ageBand":"18_22","gender":"prefer_not"})");
}

TEST(ScriptsContextRecord, MembersDecideTheWholeAnswer)
{
    // The fixture leaves out product, the one optional member. Json::array and Json::object are
    // spelled out because empty braces alone would make a null, not an empty list or object.
    Json context = {{"productCard", card}, {"profile", Json::object()}, {"profileAsked", false},
                    {"frameworks", Json::array({pas})}, {"sets", Json::array()}};
    const auto read = decode<ScriptsContext>(context);
    EXPECT_FALSE(read.product);
    EXPECT_FALSE(encode(read).contains("product"));
    EXPECT_FALSE(decode<ScriptsContext>(changed(context, {{"/product", "null"}})).product);
    // Compares with the context read without the foreign key: if x left any trace, the two written
    // forms would differ.
    EXPECT_EQ(encode(decode<ScriptsContext>(changed(context, {{"/x", "1"}}))), encode(read));
    EXPECT_TRUE(decode<ScriptsContext>(changed(context, {{"/frameworks", "[]"}})).frameworks.empty());
    Json withProduct = context;
    withProduct["product"] = product;
    EXPECT_EQ(decode<ScriptsContext>(withProduct).product->revision, 0);
    // A fault at any depth refuses the whole context: an unknown field kind in the card, an
    // unknown overlay in a beat or an incomplete set. The x inside profile is refused because the
    // profile is closed, while the x beside it above was ignored.
    for (const auto& bad : {changed(context, {{"/profileAsked", R"("false")"}}), changed(context, {{"/profileAsked", "<remove>"}}),
                            changed(context, {{"/productCard/fields/0/kind", R"("date")"}}),
                            changed(context, {{"/frameworks/0/beats/0/overlay", R"("all")"}}),
                            changed(context, {{"/sets", R"([{"id":"s"}])"}}), changed(context, {{"/profile/x", "1"}})})
        EXPECT_FALSE(reads<ScriptsContext>(bad)) << bad.dump();
    EXPECT_EQ(SchemaCoding::encodeBody(ScriptsContextRequest{{}, "p1"}), R"({"projectId":"p1"})");
    EXPECT_FALSE(reads<ScriptsContextRequest>(json::parse(R"({"projectId":"p1","videoId":"v"})")));
}

} // namespace

namespace {

// The fuzzer's seeds stay real answers: each reads with the reader its first byte picks.
TEST(ScriptFuzzSeeds, EachSeedReadsWithItsReader)
{
    // Each key is both the name of a corpus file without its ending and the label shown on
    // failure, so renaming a file means renaming its entry. A file with no entry here is not read
    // by this test.
    const std::map<std::string, std::function<bool(const Json&)>> readers = {
        {"context", reads<ScriptsContext>},        {"product", reads<ScriptProduct>},
        {"product-conflict", reads<ScriptProductConflict>}, {"fill", reads<ScriptProductFill>},
        {"profile", reads<CreatorProfile>},        {"set", reads<ScriptSet>},
        {"page", reads<ScriptSetPage>},            {"script", reads<Script>},
        {"script-conflict", reads<ScriptConflict>}, {"save-product", reads<SaveScriptProduct>},
        {"write", reads<WriteScripts>},            {"edit", reads<EditScript>},
        {"card", reads<ProductCardDefinition>},    {"remix", reads<RemixScript>},
    };
    for (const auto& [name, read] : readers) {
        // SCRIPT_FUZZ_CORPUS must be defined as a string literal, because it is joined with the
        // rest of the path at compile time.
        QFile file(QStringLiteral(SCRIPT_FUZZ_CORPUS "/%1.bin").arg(QString::fromStdString(name)));
        // ASSERT ends the test at the first file that does not open, so the remaining seeds are
        // then not tried.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        // The first byte is not part of the JSON and is cut off before parsing. The reader is
        // picked here by the file's name.
        EXPECT_TRUE(read(json::parse(bytes.mid(1)))) << name;
    }
}

} // namespace
