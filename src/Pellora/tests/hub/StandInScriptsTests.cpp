// The scripts of a video as the application wires them, against the application's
// stand-in: the sample video's entry loads its scripts context, and a set written for it
// is read back ready, through the composition root's client and the scripts adapter; a
// brief's fill proposes what the brief says of each field; the dates follow the clock.

#include "Pellora/hub/ScreensHub.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/testing/SampleVideo.h"

#include "platform/runtime/testing/RunTask.h"
#include "service-contract/SchemaCoding/SchemaOperations.h"

#include <map>
#include <string>

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace stand_in_scripts {

TEST_F(AppServicesFixture, TheSampleVideosScriptsAreWrittenOnTheStandIn)
{
    make()->start();
    services->session->keep(signedIn(service.options.accountId));
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));

    const auto dependencies = AppScreens(services).scriptsDependencies();
    const auto scripts = ScriptsFactory{dependencies}.projectScripts(SampleVideo::videoId);
    scripts->viewModel->start();
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return scripts->viewModel->state().load.kind != YDScripts::ScriptsEntryViewModel::Load::Kind::loading;
    }));
    const auto entry = scripts->viewModel->state();
    ASSERT_EQ(entry.load, YDScripts::ScriptsEntryViewModel::Load::ready());
    ASSERT_TRUE(entry.card);
    EXPECT_EQ(entry.card->fields.front().key, "name");
    EXPECT_EQ(entry.frameworks.size(), 2u);
    EXPECT_FALSE(entry.isProductComplete()) << "no product yet: the card comes first";

    const auto api = dependencies.scriptsAPI(SampleVideo::videoId);
    const QUuid setId = QUuid::createUuid();
    const auto written = runtime::test::runTask([api, setId] {
        return api->write(setId, YDScripts::ScriptCount::one, std::nullopt);
    });
    EXPECT_EQ(written.state, YDScripts::ScriptState::writing);
    const auto set = runtime::test::runTask([api, setId] { return api->set(setId); });
    ASSERT_EQ(set.state, YDScripts::ScriptState::ready);
    ASSERT_EQ(set.scripts.size(), 1u);
    EXPECT_TRUE(set.scripts[0].text);
}

namespace {

// What a fill of `brief` proposes, field key to value and excerpt.
std::map<std::string, std::pair<json::Json, std::string>> proposedOnTheStandIn(const AppStandIn& service, const std::string& brief)
{
    const auto [status, answer] =
        postToStandIn(service, "/v1/scripts/fill", {{"source", {{"kind", "brief"}, {"text", brief}}}});
    EXPECT_EQ(status, 200);
    std::map<std::string, std::pair<json::Json, std::string>> proposed;
    for (const auto& proposal : answer.value("proposals", json::Json::array()))
        proposed[proposal.value("fieldKey", std::string())] = {proposal.value("value", json::Json()),
                                                                proposal.value("excerpt", std::string())};
    if (proposed.empty())
        EXPECT_EQ(answer.value("outcome", std::string()), "nothing");
    return proposed;
}

} // namespace

// A brief fills the card's fields as the service's answer describes them: the product's
// name alone in the name (within its 80 characters), its benefits in the list, a price in
// the number, each with the passage it came from, a labelled brief's labels left out; the
// fields the service does not fill (the tone, whether it was gifted) get nothing.
TEST(StandInScriptsTest, ABriefFillsEachFieldWithWhatItSaysOfIt)
{
    AppStandInWithAutoEdit service;
    using Proposed = std::map<std::string, std::pair<json::Json, std::string>>;
    const std::string longName(60, 'a');
    const struct {
        const char* name;
        std::string brief;
        Proposed proposed;
    } cases[] = {
        {"sentences",
         "Lip balm with beeswax and shea butter. Keeps lips soft all day, for people who work outdoors.",
         {{"name", {"Lip balm", "Lip balm with beeswax and shea butter."}},
          {"benefits",
           {json::Json::array({"Made with beeswax and shea butter", "Keeps lips soft all day, for people who work outdoors"}),
            "Lip balm with beeswax and shea butter. Keeps lips soft all day, for people who work outdoors."}}}},
        {"lines",
         "Lip balm\n- Soft lips\n- Lasts all day\nOnly $12.50",
         {{"name", {"Lip balm", "Lip balm"}},
          {"benefits", {json::Json::array({"Soft lips", "Lasts all day"}), "- Soft lips\n- Lasts all day"}},
          {"price", {12.5, "$12.50"}}}},
        {"a name too long for the field",
         longName + " " + longName + " serum. Brightens skin.",
         {{"name", {longName, longName + " " + longName + " serum."}},
          {"benefits", {json::Json::array({"Brightens skin"}), "Brightens skin."}}}},
        {"labelled parts",
         "Product: Thermo Mug Pro. Benefits: Keeps drinks hot for 12 hours, leak-proof lid. Audience: Commuters. "
         "Price: $24.",
         {{"name", {"Thermo Mug Pro", "Product: Thermo Mug Pro."}},
          {"benefits", {json::Json::array({"Keeps drinks hot for 12 hours", "Leak-proof lid"}),
                        "Benefits: Keeps drinks hot for 12 hours, leak-proof lid."}},
          {"price", {24.0, "$24"}}}},
        {"labelled lines, a part going on over two sentences",
         "Product name: Thermo Mug Pro\nBenefits: hot for 12 hours; leak-proof. Fits a cup holder.\nAudience: commuters",
         {{"name", {"Thermo Mug Pro", "Product name: Thermo Mug Pro"}},
          {"benefits", {json::Json::array({"Hot for 12 hours", "Leak-proof", "Fits a cup holder"}),
                        "Benefits: hot for 12 hours; leak-proof. Fits a cup holder."}}}},
        {"nothing to fill", "...", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(proposedOnTheStandIn(service, c.brief), c.proposed);
    }
    EXPECT_EQ(postToStandIn(service, "/v1/scripts/fill", {{"source", {{"kind", "brief"}, {"text", "blocked words"}}}}).first,
              400);
}

// The scripts' dates follow the stand-in's clock (the saved sets' header reads them), each
// a second after the one before when the clock has not moved on.
TEST(StandInScriptsTest, TheScriptsDatesFollowTheClock)
{
    AppStandInWithAutoEdit service({.clock = [] { return std::string("2027-05-04T08:15:30.250Z"); }});
    const auto saved = postToStandIn(service, "/v1/scripts/product",
                                     {{"projectId", "p1"}, {"revision", 0}, {"values", {{"name", "Balm"}}}});
    ASSERT_EQ(saved.first, 200);
    EXPECT_EQ(saved.second["updatedAt"], "2027-05-04T08:15:30Z");
    const std::string setId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const auto written =
        postToStandIn(service, "/v1/scripts/write", {{"setId", setId}, {"projectId", "p1"}, {"count", 1}});
    ASSERT_EQ(written.first, 200);
    EXPECT_EQ(written.second["createdAt"], "2027-05-04T08:15:31Z");
    const auto read = postToStandIn(service, "/v1/scripts/sets/get", {{"setId", setId}});
    ASSERT_EQ(read.first, 200);
    ASSERT_EQ(read.second["scripts"].size(), 1u);
    EXPECT_EQ(read.second["scripts"][0]["createdAt"], "2027-05-04T08:15:32Z");
}

// The onboarding asked the creator's age and gender: the scripts context of a video then
// starts from them, so About You is not asked again; before it, nobody was asked.
TEST_F(AppServicesFixture, TheOnboardingsAgeAndGenderAreTheScriptsProfile)
{
    make()->start();
    services->session->keep(signedIn(service.options.accountId));
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
    const auto dependencies = AppScreens(services).scriptsDependencies();
    const auto entryState = [&] {
        const auto scripts = ScriptsFactory{dependencies}.projectScripts(SampleVideo::videoId);
        scripts->viewModel->start();
        EXPECT_TRUE(runtime::test::runUntil([&] {
            return scripts->viewModel->state().load == YDScripts::ScriptsEntryViewModel::Load::ready();
        }));
        return scripts->viewModel->state();
    };
    const auto before = entryState();
    EXPECT_FALSE(before.profileAsked);

    using Onboarding = PelloraAPIContract::Components::Schemas::Onboarding;
    const auto answers = SchemaCoding::decodeBody<Onboarding>(
        R"({"ageBand":"22_25","gender":"woman","ugcExperience":"not_started","platforms":["other"],"weeklyVideos":"1_to_2",)"
        R"("currentMonthlyIncome":"none","targetMonthlyIncome":"1k_to_3k","discoverySource":"friend"})");
    runtime::test::runTask([&] { return services->onboarding->save(answers); });
    const auto after = entryState();
    EXPECT_TRUE(after.profileAsked);
    ASSERT_TRUE(after.profile);
    EXPECT_EQ(after.profile->ageBand, PelloraCore::ScriptAgeBand::_2225);
    EXPECT_EQ(after.profile->gender, PelloraCore::ScriptGender::woman);
}

} // namespace stand_in_scripts
