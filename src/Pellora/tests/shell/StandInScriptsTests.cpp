// The scripts of a video as the application wires them, against the application's
// stand-in: the sample video's entry loads its scripts context, and a set written for it
// is read back ready, through the composition root's client and the scripts adapter.

#include "Pellora/shell/ScreensHub.h"
#include "Pellora/tests/shell/AppServicesFixture.h"

#include "platform/runtime/testing/RunTask.h"

using namespace Pellora;
using namespace Pellora::testing;

TEST_F(AppServicesFixture, TheSampleVideosScriptsAreWrittenOnTheStandIn)
{
    make()->start();
    services->session->keep(signedIn(service.options.accountId));
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));

    const auto dependencies = AppScreens(services).scriptsDependencies();
    const auto scripts = ScriptsFactory{dependencies}.projectScripts(AppStandIn::sampleVideoId);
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

    const auto api = dependencies.scriptsAPI(AppStandIn::sampleVideoId);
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
