// Script setup's values over JSON fixtures: field values (reading order, trimming,
// emptiness), field definitions and their derived limits, the product card and framework
// definitions (a card dropping a bad field, a framework failing whole), the saved product
// and origins, and the card being edited (building, typed values, proposals and
// suggestions).

#include "YDScripts/model/ProductCardState.h"
#include "YDScripts/model/ScriptsContext.h"

#include "ScriptsFixtures.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>

namespace YDScripts {
namespace {

using json::Json;

using fixtures::read;

// Turns a refusal into nullopt, so the case table can check values and refusals with one
// comparison. Just DecodingError is caught; an exception of another type leaves the helper and
// fails the test.
std::optional<ScriptFieldValue> readValue(const std::string& text)
{
    try {
        return ScriptFieldValueCoding::decode(json::parse(text));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

// A field as the service writes it, changed by `change`.
Json fieldJSON(const std::function<void(Json&)>& change = {})
{
    // The base is a complete choice field whose options, limits and metadata are present but
    // empty. A case then departs from it in just the keys its change touches, and a refusal can be
    // put down to that change.
    Json field = json::parse(R"({"key":"tone","kind":"choice","label":"Tone","placeholder":"Pick one","required":false,)"
                             R"("more":false,"limits":{},"options":[],"fill":true,"personal":false,"metadata":{}})");
    // A row that passes {} gives an empty std::function, and calling one throws
    // std::bad_function_call, so it is tested first and the base goes out unchanged.
    if (change)
        change(field);
    return field;
}

Json optionsJSON(int count)
{
    // Starting from an explicit array keeps the result a list even for a count of 0. The options
    // are numbered from 0, so optionsJSON(2) holds the values v0 and v1 with distinct labels.
    Json options = Json::array();
    for (int n = 0; n < count; ++n)
        options.push_back({{"value", "v" + std::to_string(n)}, {"label", "Option " + std::to_string(n)}});
    return options;
}

// Decodes the changed field straight away and returns the field itself, not an optional, so it
// suits changes that are expected to read. Cases that may be refused go through read instead.
ScriptField fieldOf(const std::function<void(Json&)>& change = {})
{
    return SchemaCoding::decode<ScriptField>(fieldJSON(change));
}

// The kind of the JSON value decides the kind of the field value, with no conversion between them:
// true stays a boolean and does not become 1, and the quoted word "true" stays a text.
TEST(ScriptFieldValue, ReadsABooleanANumberATextOrAListOfTextsAndNothingElse)
{
    // Null and objects have no field value form. A list is read whole or not at all, so one number
    // or null among its items refuses the list, while an empty list and an empty text are values
    // in their own right.
    const struct {
        const char* json;
        std::optional<ScriptFieldValue> value;
    } cases[] = {
        {"true", ScriptFieldValue(true)},
        {"false", ScriptFieldValue(false)},
        {"1", ScriptFieldValue(1.0)},
        {"0", ScriptFieldValue(0.0)},
        {"2.5", ScriptFieldValue(2.5)},
        {R"("true")", ScriptFieldValue(QStringLiteral("true"))},
        {R"("")", ScriptFieldValue(QString())},
        {"[]", ScriptFieldValue(QStringList{})},
        {R"(["a","b"])", ScriptFieldValue(QStringList{"a", "b"})},
        {"null", std::nullopt},
        {"{}", std::nullopt},
        {"[1]", std::nullopt},
        {R"(["a",null])", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readValue(c.json), c.value) << c.json;
    // Encoding a list gives back a plain JSON array, with no tag naming the kind, so the kind has
    // to be recognisable from the JSON alone when it is read again.
    EXPECT_EQ(json::dump(ScriptFieldValueCoding::encode(ScriptFieldValue(QStringList{"a"}))), R"(["a"])");
    // JSON has no way to write NaN, so encoding must throw here; otherwise the number would have
    // to go out as something that does not read back as a number.
    EXPECT_THROW(ScriptFieldValueCoding::encode(ScriptFieldValue(std::nan(""))), json::EncodingError);
}

// Three questions are asked of each value: what is left after trimming, whether it is empty as it
// stands, and whether it counts as filled. The answers can disagree, which is why each row states
// them separately.
TEST(ScriptFieldValue, TrimmingAndEmptiness)
{
    // Trimming a list trims each item and drops the blank ones, so " a ", "" and " " leave just
    // "a". A lone line break trims to nothing yet is not empty, because emptiness looks at the
    // untrimmed value. False and 0 are answers, so they survive trimming and are not empty.
    const struct {
        const char* name;
        ScriptFieldValue value;
        std::optional<ScriptFieldValue> trimmed;
        bool empty;
    } cases[] = {
        {"padded items, an empty one and a space", QStringList{" a ", "", " "}, ScriptFieldValue(QStringList{"a"}), false},
        {"an empty list", QStringList{}, std::nullopt, true},
        {"only a line break", QStringLiteral("\n"), std::nullopt, false},
        {"an empty text", QString(), std::nullopt, true},
        {"a padded text", QStringLiteral("  Balm \t"), ScriptFieldValue(QStringLiteral("Balm")), false},
        {"a toggle off", false, ScriptFieldValue(false), false},
        {"the number zero", 0.0, ScriptFieldValue(0.0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.value), c.trimmed) << c.name;
        EXPECT_EQ(isEmpty(c.value), c.empty) << c.name;
        // Filled means that trimming leaves something. The line break row shows the difference
        // from emptiness: it is neither empty nor filled.
        EXPECT_EQ(isFilled(c.value), c.trimmed.has_value()) << c.name;
    }
}

// The three derived answers come from different parts of the field: the display from the option
// count and the metadata, the length limit from the kind and maxLength, the item limit from the
// kind, the options and maxItems.
TEST(ScriptField, DisplayAndLimitsFollowTheKindOptionsAndMetadata)
{
    // The display changes between 5 options (chips) and 6 (menu). The length limit is 200, or 2000
    // for a paragraph, unless maxLength gives another; the item limit is 10, or the number of
    // options for a multiple choice, unless maxItems gives another.
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        ScriptField::Display display;
        int lengthLimit;
        int itemLimit;
    } cases[] = {
        {"6 options", [](Json& f) { f["options"] = optionsJSON(6); }, ScriptField::Display::menu, 200, 10},
        {"5 options", [](Json& f) { f["options"] = optionsJSON(5); }, ScriptField::Display::chips, 200, 10},
        {"2 options shown as a menu",
         [](Json& f) {
             // Two options alone would show as chips, so the menu expected here can come just from
             // the metadata.
             f["options"] = optionsJSON(2);
             f["metadata"]["display"] = "menu";
         },
         ScriptField::Display::menu, 200, 10},
        {"7 options shown as chips",
         [](Json& f) {
             // The opposite override: seven options alone would show as a menu, and the metadata
             // turns them into chips.
             f["options"] = optionsJSON(7);
             f["metadata"]["display"] = "chips";
         },
         ScriptField::Display::chips, 200, 10},
        {"a display that is no string",
         [](Json& f) {
             // Metadata is free JSON, so a number under display must not fail the field. It is
             // passed over, and the seven options decide on a menu.
             f["options"] = optionsJSON(7);
             f["metadata"]["display"] = 1;
         },
         ScriptField::Display::menu, 200, 10},
        {"a display of another word",
         [](Json& f) {
             // A word other than menu or chips is passed over in the same way, and two options
             // fall back to chips.
             f["options"] = optionsJSON(2);
             f["metadata"]["display"] = "grid";
         },
         ScriptField::Display::chips, 200, 10},
        {"a paragraph", [](Json& f) { f["kind"] = "paragraph"; }, ScriptField::Display::chips, 2000, 10},
        {"a text of at most 80", [](Json& f) { f["kind"] = "text"; f["limits"]["maxLength"] = 80; },
         ScriptField::Display::chips, 80, 10},
        {"a list", [](Json& f) { f["kind"] = "list"; }, ScriptField::Display::chips, 200, 10},
        {"a list of at most 5", [](Json& f) { f["kind"] = "list"; f["limits"]["maxItems"] = 5; },
         ScriptField::Display::chips, 200, 5},
        {"a multiple choice of 4",
         [](Json& f) {
             // With no maxItems the options set the bound: four options allow four choices, not
             // the general 10.
             f["kind"] = "multi_choice";
             f["options"] = optionsJSON(4);
         },
         ScriptField::Display::chips, 200, 4},
        {"limits past an int", [](Json& f) { f["limits"] = {{"maxLength", 1e12}, {"maxItems", -3}}; },
         ScriptField::Display::chips, 2147483647, 0},
    };
    // The last row covers numbers that do not fit: a maxLength of 1e12 is held at the largest int,
    // 2147483647, and a maxItems of -3 is raised to 0, so the limits handed out are neither
    // wrapped nor negative.
    for (const auto& c : cases) {
        const auto defined = fieldOf(c.change);
        EXPECT_EQ(defined.display(), c.display) << c.name;
        EXPECT_EQ(defined.lengthLimit(), c.lengthLimit) << c.name;
        EXPECT_EQ(defined.itemLimit(), c.itemLimit) << c.name;
    }
}

// Reading is strict about required keys and known words but tolerant of keys it does not know, so
// a service that adds a key does not break the reader.
TEST(ScriptField, ReadsStrictlyAndWritesWhatIsPresent)
{
    // An optional member may be absent or null with the same result. The keys fill, limits and
    // metadata must be there even when they hold nothing, kind words are matched with their case,
    // and the text "true" is not accepted for a boolean. Unlike a product card, a field does not
    // drop a bad option: one option without its label refuses the field.
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        bool reads;
    } cases[] = {
        {"as written", {}, true},
        {"without a placeholder", [](Json& f) { f.erase("placeholder"); }, true},
        {"a null placeholder", [](Json& f) { f["placeholder"] = nullptr; }, true},
        {"a null limit", [](Json& f) { f["limits"]["maxLength"] = nullptr; }, true},
        {"a key it does not know", [](Json& f) { f["later"] = {1, 2}; }, true},
        {"without fill", [](Json& f) { f.erase("fill"); }, false},
        {"without limits", [](Json& f) { f.erase("limits"); }, false},
        {"without metadata", [](Json& f) { f.erase("metadata"); }, false},
        {"a kind outside the table", [](Json& f) { f["kind"] = "slider"; }, false},
        {"a kind in another case", [](Json& f) { f["kind"] = "Text"; }, false},
        {"required as text", [](Json& f) { f["required"] = "true"; }, false},
        {"an option without its label", [](Json& f) { f["options"] = Json::array({{{"value", "a"}}}); }, false},
    };
    // The fixture goes through text, so each row exercises the parser as well as the decoder.
    for (const auto& c : cases)
        EXPECT_EQ(read<ScriptField>(fieldJSON(c.change).dump()).has_value(), c.reads) << c.name;

    const auto bare = fieldOf([](Json& f) { f.erase("placeholder"); });
    EXPECT_FALSE(bare.placeholder);
    // An absent optional is left out when written instead of becoming null, while the required
    // limits are written as an empty object. Leaving limits out would produce a field that this
    // same reader refuses.
    const Json written = SchemaCoding::encode(bare);
    EXPECT_FALSE(written.contains("placeholder"));
    EXPECT_EQ(written["limits"], Json::object()) << "empty limits are written empty";
    EXPECT_EQ(SchemaCoding::decode<ScriptField>(written), bare);
    EXPECT_EQ(SchemaCoding::encode(fieldOf())["placeholder"], "Pick one");
    EXPECT_NE(fieldOf(), fieldOf([](Json& f) { f["metadata"]["x"] = 1; })) << "metadata counts";
}

// Takes the field list by value and moves it into a card whose own keys are valid, so a test
// controls the fields alone.
Json cardJSON(Json fields)
{
    // The version id is in upper case on purpose of the checks below, which expect it to be read
    // regardless of case and written in lower case.
    Json card = json::parse(R"({"key":"product","versionId":"6F1C2A7E-3B4D-4E5F-8A9B-0C1D2E3F4A5B","number":3,)"
                            R"("fields":[],"metadata":{"copy":{"title":"Your product"}}})");
    card["fields"] = std::move(fields);
    return card;
}

// The leniency covers the entries of the field list alone. A bad entry is left out and the rest of
// the card stands, but a fault in the card's own keys refuses the card.
TEST(ProductCardDefinition, DropsTheFieldsThatDoNotReadAndFailsOnItsOwnKeys)
{
    const Json good = fieldJSON([](Json& f) { f["key"] = "name"; f["kind"] = "text"; });
    const Json other = fieldJSON([](Json& f) { f["key"] = "benefits"; f["kind"] = "list"; });
    // The kind is outside the table, so this field does not read. It is placed between the two
    // good ones below, which shows that reading goes on after a bad entry and that the remaining
    // fields keep their order.
    const Json badKind = fieldJSON([](Json& f) { f["key"] = "bad"; f["kind"] = "slider"; });

    const auto card = read<ProductCardDefinition>(cardJSON(Json::array({good, badKind, other})).dump());
    ASSERT_TRUE(card);
    // An assertion that stops the test, because the next lines index both fields and must not run
    // on a shorter list.
    ASSERT_EQ(card->fields.size(), 2u);
    EXPECT_EQ(card->fields[0].key, "name");
    EXPECT_EQ(card->fields[1].key, "benefits");
    EXPECT_EQ(SchemaCoding::encode(*card)["fields"].size(), 2u) << "writes the fields it kept";
    EXPECT_EQ(card->versionId, QUuid(QStringLiteral("6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b")));
    EXPECT_EQ(SchemaCoding::encode(*card)["versionId"], "6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b");

    // The optional count separates two outcomes that are easy to confuse: 0 is a card that reads
    // but has no fields left, nullopt is a card that does not read. A list of bad entries gives
    // the first; fields that are null or an object give the second. QUuid itself accepts braces,
    // so the braces row shows that the reader is stricter than QUuid.
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        std::optional<std::size_t> fields; // none: the card fails
    } cases[] = {
        {"a field that is a number", [&](Json& c) { c["fields"] = Json::array({7, good}); }, 1},
        {"a field without its kind", [&](Json& c) { c["fields"] = Json::array({fieldJSON([](Json& f) { f.erase("kind"); })}); }, 0},
        {"no fields at all", [](Json& c) { c["fields"] = Json::array(); }, 0},
        {"fields null", [](Json& c) { c["fields"] = nullptr; }, std::nullopt},
        {"fields an object", [](Json& c) { c["fields"] = Json::object(); }, std::nullopt},
        {"without metadata", [](Json& c) { c.erase("metadata"); }, std::nullopt},
        {"a version id that is no UUID", [](Json& c) { c["versionId"] = "v3"; }, std::nullopt},
        {"a version id in braces", [](Json& c) { c["versionId"] = "{6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b}"; }, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh card with one good field, so a change cannot leak into the
        // next row.
        Json changed = cardJSON(Json::array({good}));
        c.change(changed);
        const auto changedCard = read<ProductCardDefinition>(changed.dump());
        EXPECT_EQ(changedCard.has_value(), c.fields.has_value()) << c.name;
        // Both sides are tested before they are dereferenced: when the expectation above fails,
        // one of them may be empty.
        if (changedCard && c.fields)
            EXPECT_EQ(changedCard->fields.size(), *c.fields) << c.name;
    }
}

Json frameworkJSON(const std::function<void(Json&)>& change = {})
{
    // The two beats complement each other: the first has a cue hint and no marker, the second a
    // marker and no cue hint. One fixture therefore covers the present and the absent form of
    // both.
    Json framework = json::parse(
        R"({"key":"pas","versionId":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d","number":1,"name":"Problem, agitate, solve",)"
        R"("summary":"Name the pain, then the fix.","category":"sales","fit":{"goodFor":["skincare"],"needs":["name"]},)"
        R"("extras":[],"beats":[{"key":"problem","label":"Problem","weight":2,"overlay":"none","metadata":{"cue_hint":"show it"}},)"
        R"({"key":"solve","label":"Solve","weight":1,"marker":"cta","overlay":"product","metadata":{}}],)"
        R"("metadata":{},"frameworkMetadata":{"family":"direct"}})");
    if (change)
        change(framework);
    return framework;
}

// Contrasts with the product card: here a bad extra or beat is not dropped, and the reader refuses
// the framework as a whole.
TEST(ScriptFrameworkDefinition, OneBadExtraOrBeatFailsTheWholeFramework)
{
    // The overlay is required to be a known word, so price reads and video does not. The marker is
    // optional, so null counts as absent, yet a marker that is present must still be a known word.
    // frameworkMetadata may be empty but not missing.
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        bool reads;
    } cases[] = {
        {"as written", {}, true},
        {"its only extra of a kind outside the table",
         [](Json& f) { f["extras"] = Json::array({fieldJSON([](Json& x) { x["kind"] = "slider"; })}); }, false},
        {"a good extra", [](Json& f) { f["extras"] = Json::array({fieldJSON()}); }, true},
        {"a beat asking for a price", [](Json& f) { f["beats"][0]["overlay"] = "price"; }, true},
        {"a beat asking for a video", [](Json& f) { f["beats"][0]["overlay"] = "video"; }, false},
        {"a beat's marker null", [](Json& f) { f["beats"][1]["marker"] = nullptr; }, true},
        {"a beat's marker of another word", [](Json& f) { f["beats"][1]["marker"] = "hook"; }, false},
        {"a beat without its weight", [](Json& f) { f["beats"][0].erase("weight"); }, false},
        {"without frameworkMetadata", [](Json& f) { f.erase("frameworkMetadata"); }, false},
        {"an empty frameworkMetadata", [](Json& f) { f["frameworkMetadata"] = Json::object(); }, true},
        {"fit without needs", [](Json& f) { f["fit"].erase("needs"); }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<ScriptFrameworkDefinition>(frameworkJSON(c.change).dump()).has_value(), c.reads) << c.name;

    const auto framework = *read<ScriptFrameworkDefinition>(frameworkJSON().dump());
    EXPECT_FALSE(framework.beats[0].marker);
    EXPECT_EQ(framework.beats[1].marker, ScriptBeatMarker::cta);
    EXPECT_EQ(framework.beats[1].overlay, ScriptBeatOverlay::product);
    EXPECT_EQ(framework.beats[0].cueHint(), QStringLiteral("show it"));
    EXPECT_FALSE(framework.beats[1].cueHint());
    // The framework still reads with a number as its hint, since beat metadata is free JSON; just
    // the typed accessor gives nothing.
    const auto numbered = *read<ScriptFrameworkDefinition>(
        frameworkJSON([](Json& f) { f["beats"][0]["metadata"]["cue_hint"] = 3; }).dump());
    EXPECT_FALSE(numbered.beats[0].cueHint()) << "a hint that is no string";
    // An absent marker is left out, not written as null, and the decoded copy equals the first
    // framework, so nothing that equality covers is lost on the way.
    const Json written = SchemaCoding::encode(framework);
    EXPECT_FALSE(written["beats"][0].contains("marker")) << "an absent marker is not written";
    EXPECT_EQ(SchemaCoding::decode<ScriptFrameworkDefinition>(written), framework);
}

Json productJSON(const std::function<void(Json&)>& change = {})
{
    // The values cover the four kinds a field value can have, and just two of them have an origin,
    // so a value without an origin must read. The time has an offset and milliseconds, which the
    // UTC checks below depend on.
    Json product = json::parse(R"({"cardVersionId":"6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b",)"
                               R"("values":{"name":"Balm","benefits":["Soft"],"gifted":true,"price":9.5},)"
                               R"("origins":{"name":{"kind":"filled","source":"link"},"benefits":{"kind":"typed"}},)"
                               R"("revision":4,"metadata":{},"updatedAt":"2026-03-01T09:30:00.250+01:00"})");
    if (change)
        change(product);
    return product;
}

TEST(ProductContext, ReadsItsSixKeysAndTheOriginsOfItsValues)
{
    // An origin is judged by its kind: filled needs a known source, while empty and typed do not
    // need one, and a source next to typed is ignored instead of refused. The date must be in the
    // ISO form, so the same moment in the mail style is refused.
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        bool reads;
    } cases[] = {
        {"as written", {}, true},
        {"without metadata", [](Json& p) { p.erase("metadata"); }, false},
        {"without updatedAt", [](Json& p) { p.erase("updatedAt"); }, false},
        {"an updatedAt of another form", [](Json& p) { p["updatedAt"] = "Sun, 01 Mar 2026 09:30:00 GMT"; }, false},
        {"a value of no value form", [](Json& p) { p["values"]["name"] = Json::object(); }, false},
        {"an origin of another kind", [](Json& p) { p["origins"]["name"] = {{"kind", "guessed"}}; }, false},
        {"a filled origin without its source", [](Json& p) { p["origins"]["name"] = {{"kind", "filled"}}; }, false},
        {"a filled origin of another source", [](Json& p) { p["origins"]["name"] = {{"kind", "filled"}, {"source", "web"}}; },
         false},
        {"an empty origin", [](Json& p) { p["origins"]["name"] = {{"kind", "empty"}}; }, true},
        {"a typed origin with a source", [](Json& p) { p["origins"]["name"] = {{"kind", "typed"}, {"source", "brief"}}; }, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<ProductContext>(productJSON(c.change).dump()).has_value(), c.reads) << c.name;

    const auto product = *read<ProductContext>(productJSON().dump());
    EXPECT_EQ(product.name(), QStringLiteral("Balm"));
    EXPECT_EQ(product.origins.at("name"), ScriptFieldOrigin::filled(ScriptFillSource::link));
    // 09:30:00.250 at +01:00 is 08:30:00.250 in UTC. The value is compared in UTC and written with
    // a Z, so the offset it arrived with is not kept, but the milliseconds are.
    EXPECT_EQ(product.updatedAt, QDateTime(QDate(2026, 3, 1), QTime(8, 30, 0, 250), QTimeZone::utc()));
    const Json written = SchemaCoding::encode(product);
    EXPECT_EQ(written["updatedAt"], "2026-03-01T08:30:00.250Z");
    EXPECT_EQ(SchemaCoding::decode<ProductContext>(written), product);

    // The source beside a typed origin disappears on reading, so this origin equals a plain typed
    // one and is written without a source.
    const auto typed = *read<ProductContext>(
        productJSON([](Json& p) { p["origins"]["name"] = {{"kind", "typed"}, {"source", "brief"}}; }).dump());
    EXPECT_EQ(typed.origins.at("name"), ScriptFieldOrigin::typed());
    EXPECT_EQ(SchemaCoding::encode(typed)["origins"]["name"], Json({{"kind", "typed"}})) << "no source for typed";
    // A list is a valid field value, so the product itself reads. The name accessor then finds a
    // value that is not a text and returns nothing.
    EXPECT_FALSE(read<ProductContext>(productJSON([](Json& p) { p["values"]["name"] = {"a"}; }).dump())->name())
        << "a name that is a list is no name";
}

TEST(ScriptFieldProposal, NeedsItsKeyValueAndSource)
{
    // The excerpt may be missing or null. A null value is refused, because null is not one of the
    // forms a field value can take.
    EXPECT_TRUE(read<ScriptFieldProposal>(R"({"fieldKey":"name","value":"Balm","source":"brief"})"));
    EXPECT_TRUE(read<ScriptFieldProposal>(R"({"fieldKey":"name","value":"Balm","source":"brief","excerpt":null})"));
    EXPECT_FALSE(read<ScriptFieldProposal>(R"({"fieldKey":"name","source":"brief"})"));
    EXPECT_FALSE(read<ScriptFieldProposal>(R"({"fieldKey":"name","value":null,"source":"brief"})"));
    EXPECT_FALSE(read<ScriptFieldProposal>(R"({"value":"Balm","source":"brief"})"));
    EXPECT_FALSE(read<ScriptFieldProposal>(R"({"fieldKey":"name","value":"Balm"})"));
}

// A card of the fields "name" (text), "benefits" (list) and "price" (number).
ProductCardDefinition threeFields()
{
    // All three keep the rest of the base field, such as its empty options and limits. The keys
    // name and benefits match those in the product fixture, so a saved product can be laid over
    // this card.
    return SchemaCoding::decode<ProductCardDefinition>(cardJSON(Json::array({
        fieldJSON([](Json& f) { f["key"] = "name"; f["kind"] = "text"; f["required"] = true; }),
        fieldJSON([](Json& f) { f["key"] = "benefits"; f["kind"] = "list"; }),
        fieldJSON([](Json& f) { f["key"] = "price"; f["kind"] = "number"; f["more"] = true; }),
    })));
}

ScriptFieldProposal proposal(const char* key, ScriptFieldValue value, ScriptFillSource source = ScriptFillSource::brief)
{
    // The leading {} leaves the first part of the aggregate at its default, and the proposal has
    // no excerpt. The source is the brief unless a test names another, which lets a test tell two
    // proposals apart by origin.
    return {{}, QString::fromLatin1(key), std::move(value), source, std::nullopt};
}

TEST(ProductCardState, IsBuiltFromTheDefinitionAndTheSavedProduct)
{
    const auto definition = threeFields();
    // With no saved product the card still has an entry for each field of the definition, each in
    // the empty state, so later edits find their key.
    const auto bare = ProductCardState::from(definition, std::nullopt);
    EXPECT_EQ(bare.fields.size(), 3u);
    for (const auto& [key, state] : bare.fields)
        EXPECT_EQ(state, ProductCardFieldState::empty()) << key.toStdString();

    const auto product = *read<ProductContext>(productJSON([](Json& p) {
                                                   // Each saved value stands for one case: an empty
                                                   // text, a list with one blank item, a number, and a
                                                   // key the card does not define.
                                                   p["values"] = {{"name", ""}, {"benefits", {"  "}}, {"price", 4}, {"other", "x"}};
                                                   // The saved origins are replaced as a whole, leaving
                                                   // price as the one key with an origin; benefits has
                                                   // a value but no origin.
                                                   p["origins"] = {{"price", {{"kind", "filled"}, {"source", "link"}}}};
                                               }).dump());
    const auto card = ProductCardState::from(definition, product);
    EXPECT_EQ(card.fields.size(), 3u) << "a saved key outside the card is ignored";
    EXPECT_EQ(card.fields.at("name"), ProductCardFieldState::empty()) << "a saved empty text";
    // The blank item survives loading because the list is not empty as it stands. The empty text
    // above is empty, so that field starts in the empty state.
    EXPECT_EQ(card.fields.at("benefits").value, ScriptFieldValue(QStringList{"  "})) << "blank items stay until saved";
    EXPECT_EQ(card.fields.at("benefits").origin, ScriptFieldOrigin::typed()) << "no saved origin reads as typed";
    EXPECT_EQ(card.fields.at("price").origin, ScriptFieldOrigin::filled(ScriptFillSource::link));
    // What is sent is filtered by trimming: name has no value and the blank list trims to nothing,
    // which leaves price with 4.
    EXPECT_EQ(card.values(), (ScriptFieldValues{{"price", 4.0}})) << "the blank list is not sent";
    // Origins pass the same filter as values. Without it, benefits would be sent with a typed
    // origin and no value to go with it.
    EXPECT_EQ(card.origins(), (ScriptFieldOrigins{{"price", ScriptFieldOrigin::filled(ScriptFillSource::link)}}));

    // Spaces typed by hand are left out of both maps, just like a field with no value, so a blank
    // entry is not sent as an answer.
    const auto spaces = bare.setValue(ScriptFieldValue(QStringLiteral("   ")), QStringLiteral("name"));
    EXPECT_TRUE(spaces.values().empty());
    EXPECT_TRUE(spaces.origins().empty());
}

TEST(ProductCardState, TypedValuesProposalsAndSuggestions)
{
    // The editing methods return a changed card and leave the one they are called on as it was.
    // The test relies on this by branching several times from card and from suggested.
    const auto card = ProductCardState::from(threeFields(), std::nullopt);
    const QString name = QStringLiteral("name");

    // A typed text "5" and a proposed number 5 differ: the proposal waits as a suggestion.
    const auto typed = card.setValue(ScriptFieldValue(QStringLiteral("5")), name);
    // A typed value is not overwritten by a proposal. The number 5 differs from the text "5"
    // because values of different kinds are unequal, so the proposal is kept beside the typed
    // value.
    const auto suggested = typed.applyProposals({proposal("name", 5.0)});
    EXPECT_EQ(suggested.fields.at(name).value, ScriptFieldValue(QStringLiteral("5")));
    EXPECT_EQ(suggested.fields.at(name).origin, ScriptFieldOrigin::typed());
    ASSERT_TRUE(suggested.fields.at(name).suggestion);
    EXPECT_EQ(suggested.fields.at(name).suggestion->value, ScriptFieldValue(5.0));
    EXPECT_EQ(suggested.applyProposals({proposal("name", QStringLiteral("5"))}), suggested)
        << "a proposal equal to the typed value changes nothing, not even the earlier suggestion";

    // Clearing keeps the suggestion; taking it fills the field from its source.
    const auto cleared = suggested.setValue(ScriptFieldValue(QStringList{}), name);
    // An empty list clears a text field too: emptiness of the value counts here, not whether its
    // kind matches the field. The value is removed altogether and the origin goes back to empty.
    EXPECT_FALSE(cleared.fields.at(name).value);
    EXPECT_EQ(cleared.fields.at(name).origin, ScriptFieldOrigin::empty());
    EXPECT_TRUE(cleared.fields.at(name).suggestion) << "the suggestion stays";
    // Starts again from suggested, where the typed "5" still stands, so this shows that taking a
    // suggestion replaces a typed value and uses up the suggestion.
    const auto taken = suggested.useSuggestion(name);
    EXPECT_EQ(taken.fields.at(name).value, ScriptFieldValue(5.0));
    EXPECT_EQ(taken.fields.at(name).origin, ScriptFieldOrigin::filled(ScriptFillSource::brief));
    EXPECT_FALSE(taken.fields.at(name).suggestion);
    EXPECT_EQ(taken.useSuggestion(name), taken) << "nothing waits any more";

    // Empty and filled fields take proposals; the later of two wins; unknown keys are skipped.
    const auto filled = card.applyProposals({proposal("benefits", QStringList{"Soft"}),
                                             proposal("benefits", QStringList{"Calm"}, ScriptFillSource::link),
                                             proposal("unknown", QStringLiteral("x"))});
    // The first proposal leaves benefits filled, not typed, so the second may replace it at once.
    // Value and origin move together: the field ends with Calm from the link, not with Calm from
    // the brief.
    EXPECT_EQ(filled.fields.at("benefits").value, ScriptFieldValue(QStringList{"Calm"}));
    EXPECT_EQ(filled.fields.at("benefits").origin, ScriptFieldOrigin::filled(ScriptFillSource::link));
    EXPECT_FALSE(filled.fields.contains("unknown"));
    // Editing by hand turns the origin from filled to typed, and a typed value is one that later
    // proposals leave in place.
    const auto edited = filled.setValue(ScriptFieldValue(QStringList{"Mine"}), QStringLiteral("benefits"));
    EXPECT_EQ(edited.fields.at("benefits").origin, ScriptFieldOrigin::typed()) << "a filled field edited is typed";
    // A key outside the definition leaves the card equal to what it was, so setting a value cannot
    // add a field.
    EXPECT_EQ(card.setValue(ScriptFieldValue(1.0), QStringLiteral("unknown")), card);
}

TEST(ProductCardFieldState, WritesItsValueAndSuggestionOnlyWhenPresent)
{
    const ProductCardFieldState empty = ProductCardFieldState::empty();
    // The origin is written even for an empty field, since it is the one member that reading
    // requires.
    EXPECT_EQ(SchemaCoding::encode(empty), json::parse(R"({"origin":{"kind":"empty"}})"));
    // A typed value with a different proposal waiting beside it fills the optional members, so the
    // round trip covers them all at once.
    ProductCardFieldState full{{}, ScriptFieldValue(QStringLiteral("Balm")), ScriptFieldOrigin::typed(),
                               proposal("name", QStringLiteral("Lip balm"))};
    EXPECT_EQ(SchemaCoding::decode<ProductCardFieldState>(SchemaCoding::encode(full)), full);
    EXPECT_FALSE(read<ProductCardFieldState>(R"({"value":"Balm"})")) << "the origin is required";
}

} // namespace
} // namespace YDScripts
