// The script panel of a video's screen over a real entry on a scripted service: what it
// shows for each gate, entry load and script (as a table), what its links open, the gate
// switched on and off while it is on screen (the entry starts once),
// a panel without an entry, and the links stacking at accessibility text sizes. With the
// scripts wiring: the remembered script count under "scripts.count" and a video's entry as
// the factory builds it.

#include "Pellora/scripts/ProjectScriptPanel.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDScripts/UserDefaultsScriptsPreferences.h"
#include "YDScripts/testing/FakeScriptsAPI.h"
#include "YDScripts/testing/RecordingScriptsRouter.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Traits.h"
#include "platform/ui/containers/NavigationController.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using YDScripts::ScriptsEntryViewModel;
using Load = ScriptsEntryViewModel::Load;

namespace {

// A video's entry over a scripted service and a recording router.
struct Entry {
    // The model's initialiser reads `api` and `router`, and members are built in the order they
    // are declared, so both must stay above `model`.
    std::shared_ptr<YDScripts::testing::FakeScriptsAPI> api = std::make_shared<YDScripts::testing::FakeScriptsAPI>();
    std::shared_ptr<YDScripts::testing::RecordingScriptsRouter> router =
        std::make_shared<YDScripts::testing::RecordingScriptsRouter>();
    std::shared_ptr<ScriptsEntryViewModel> model = std::make_shared<ScriptsEntryViewModel>(
        std::nullopt, api, nullptr, [](const RUZadedaDUR::APIFailure&) { return QStringLiteral("No"); }, router);

    // Loads into `kind` (a fresh entry stays loading): ready with a product of that name
    // (when given) and `ready` saved scripts, the first of them used when `usedOne`.
    void give(Load::Kind kind, std::optional<QString> product = std::nullopt, int ready = 0, bool usedOne = false)
    {
        // Returning before load() leaves the model in the state it was built with, which is
        // loading. That holds only for a fresh entry: after an earlier give() the former result
        // would stay.
        if (kind == Load::Kind::loading)
            return;
        YDScripts::ScriptsContext context;
        // A name makes a product with one value, "name". A ready load without a name still gets a
        // product, but an empty one, so the panel can be tested against a product that has nothing
        // to show. The other kinds get no product.
        if (product) {
            YDScripts::ProductContext saved;
            saved.values = {{QStringLiteral("name"), YDScripts::ScriptFieldValue(*product)}};
            context.product = saved;
        } else if (kind == Load::Kind::ready) {
            context.product = YDScripts::ProductContext{};
        }
        YDScripts::ScriptSetSummary set;
        for (int n = 0; n < ready; ++n) {
            YDScripts::ScriptSummary script;
            script.id = QUuid::createUuid();
            script.state = YDScripts::ScriptState::ready;
            // Only the first script can carry a last use. With `ready` 3 and `usedOne`, one script
            // is used and two are not, which is where the "2 more saved" link text comes from.
            if (usedOne && n == 0)
                script.usedAt = QDateTime::currentDateTimeUtc();
            set.scripts.push_back(script);
        }
        context.sets = {set};
        api->contextAnswer = context;
        if (kind == Load::Kind::failed)
            api->fail("context", RUZadedaDUR::APIFailure::offline());
        // The error code together with the 503 is what makes the load unavailable instead of
        // failed; the table test asserts the resulting kind before it looks at the panel.
        if (kind == Load::Kind::unavailable)
            api->fail("context", RUZadedaDUR::APIFailure::server(503, QStringLiteral("scripts_not_configured")));
        // The answer arrives through the event loop, so without the drain the caller would still
        // see the state from before the load.
        model->load();
        runtime::test::drainEvents();
    }
};

// Holds what a panel needs to stay alive around it. The panel's callbacks capture the fixture, so
// a panel must not outlive it; the tests keep theirs in a local variable. The gate starts off, and
// a test that needs it on has to send true.
struct PanelFixture : ::testing::Test {
    YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::lightProvider()};
    runtime::CurrentValueSubject<bool> gate{false};
    Entry entry;
    // Kept here as well as in the panel, so that a test can read `isStarted` after make().
    std::shared_ptr<ScriptsFactory::ProjectScripts> scripts;
    int edits = 0;

    // Takes `entry.model` as it is at the moment of the call, so a test that replaces `entry` must
    // do it before make(); a panel built earlier keeps following the old model. The gate goes in
    // twice, as a function for its current value and as a publisher for its changes.
    std::unique_ptr<ProjectScriptPanel> make(bool withEntry = true)
    {
        // Clears what an earlier make() left, so that `withEntry` false really hands the panel a
        // null pointer.
        scripts.reset();
        if (withEntry)
            scripts = std::make_shared<ScriptsFactory::ProjectScripts>(entry.model, nullptr, YDScripts::ScriptsStyle{});
        return std::make_unique<ProjectScriptPanel>(theme, scripts, RemoteSetting<bool>{[this] { return gate.value(); },
                                                                                          gate.publisher()},
                                                    [this] { ++edits; });
    }
};

// "S" script card, "W" write card, "P" product card, "M" more saved, "L" write scripts.
QString shownParts(const ProjectScriptPanel& panel)
{
    // Letters are added in one fixed order, so an expected string such as "SPML" must list them in
    // that order too.
    QString out;
    if (!panel.scriptCard()->isHidden())
        out += 'S';
    // A panel built without an entry has no write card at all, hence the null check; the other
    // parts are expected to exist in both forms.
    if (panel.writeCard() && !panel.writeCard()->isHidden())
        out += 'W';
    if (!panel.productCard()->isHidden())
        out += 'P';
    // A link inside a hidden row may not be hidden itself, so both the row and the link are asked.
    // Asking the link alone could report "M" or "L" for something nobody sees.
    if (!panel.linksRow()->isHidden() && !panel.moreSaved()->isHidden())
        out += 'M';
    if (!panel.linksRow()->isHidden() && !panel.writeScripts()->isHidden())
        out += 'L';
    return out;
}

} // namespace

// Builds a new panel for each row and compares its visible parts with the expected letters, then
// takes the fullest row once more to check the texts and where two of the links lead.
TEST_F(PanelFixture, WhatShowsForEachGateLoadAndScript)
{
    using Kind = Load::Kind;
    // The "gate off" row has a product and saved scripts on purpose, so only the gate can explain
    // the lone "S". "M" counts scripts other than the used one: 3 saved with one used leaves 2 and
    // shows it, 1 saved and used leaves 0 and hides it. A product without a name loses both "P"
    // and "L", while its 2 unused scripts still give "M".
    const struct {
        const char* name;
        bool gateOn;
        Kind load;
        std::optional<QString> product;
        int ready;
        bool usedOne;
        std::optional<QString> script;
        QString shown;
    } cases[] = {
        {"gate off", false, Kind::ready, "Mugs", 3, true, std::nullopt, "S"},
        {"unavailable", true, Kind::unavailable, std::nullopt, 0, false, std::nullopt, "S"},
        {"loading, no script", true, Kind::loading, std::nullopt, 0, false, std::nullopt, "W"},
        {"failed, no script", true, Kind::failed, std::nullopt, 0, false, std::nullopt, "W"},
        {"loading with a script", true, Kind::loading, std::nullopt, 0, false, "Hi", "S"},
        {"ready, no script", true, Kind::ready, "Mugs", 3, true, std::nullopt, "W"},
        {"ready: product, two more, write", true, Kind::ready, "Mugs", 3, true, "Hi", "SPML"},
        {"the only saved one was used last", true, Kind::ready, "Mugs", 1, true, "Hi", "SPL"},
        {"a product without a name", true, Kind::ready, std::nullopt, 2, false, "Hi", "SM"},
    };
    for (const auto& c : cases) {
        gate.send(c.gateOn);
        // A new entry for each row keeps the answers and failures set for one row out of the next,
        // and the loading rows depend on a model that has never loaded.
        entry = Entry{};
        entry.give(c.load, c.product, c.ready, c.usedOne);
        // Stops the test if the load ended in another kind, since the letters would then be
        // compared for the wrong situation.
        ASSERT_EQ(entry.model->state().load.kind, c.load) << c.name;
        auto panel = make();
        panel->setScript(c.script);
        EXPECT_EQ(shownParts(*panel), c.shown) << c.name;
    }
    gate.send(true);
    entry = Entry{};
    entry.give(Kind::ready, "Mugs", 3, true);
    auto panel = make();
    panel->setScript(QStringLiteral("HOOK: Hi"));
    EXPECT_EQ(panel->moreSaved()->title(), "2 more saved");
    EXPECT_EQ(panel->productName()->text(), "Mugs");
    EXPECT_EQ(panel->scriptCard()->button()->title(), "Edit");
    EXPECT_EQ(panel->scriptCard()->linesLabel()->text(), "Hi") << "the labels come off";
    // Fires the button's action directly, without a hit test, so the panel needs neither a window
    // nor a layout.
    panel->moreSaved()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(entry.router->routes(), QStringList{"saved"});
    panel->editProduct()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(entry.router->routes().last(), "productCard");
}

// The gate is on here, so the missing entry is the only reason for the bare script card.
TEST_F(PanelFixture, WithoutAnEntryOnlyTheScriptCardShowsAndNothingStarts)
{
    gate.send(true);
    auto panel = make(false);
    EXPECT_EQ(shownParts(*panel), "S");
    EXPECT_EQ(panel->scriptCard()->button()->title(), "Add");
    EXPECT_EQ(panel->scriptCard()->noteLabel()->text(),
              "Write what you’ll say. It shows in the teleprompter and guides the auto edit.");
    EXPECT_FALSE(panel->writeCard());
    // Called by hand in place of adding the panel to a window; this is the moment at which a panel
    // with an entry and an open gate starts it.
    panel->didMoveToWindow();
    EXPECT_FALSE(panel->isFollowing());
    // The write link still exists without an entry, and pressing it must do nothing. Two buttons
    // are pressed but `edits` ends at 1, the one from the script card.
    panel->writeScripts()->sendActions(ui::ControlEvent::primaryActionTriggered);
    panel->scriptCard()->button()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(edits, 1);
}

// Uses one panel and one entry throughout, because the panel has to notice changes of the gate and
// of the model while it is showing.
TEST_F(PanelFixture, TheGateTurnedOnStartsTheEntryOnceAndOffFallsBack)
{
    auto panel = make();
    panel->didMoveToWindow();
    EXPECT_EQ(entry.api->count("context"), 0) << "the gate is off";
    EXPECT_EQ(shownParts(*panel), "S");

    gate.send(true);
    // Checked before any events are drained: the panel must start the entry and switch cards
    // within the send itself. The request is counted only after the drain.
    EXPECT_TRUE(scripts->isStarted);
    EXPECT_EQ(shownParts(*panel), "W") << "loading without a script";
    runtime::test::drainEvents(3);
    EXPECT_EQ(entry.api->count("context"), 1);
    EXPECT_EQ(shownParts(*panel), "W") << "ready without a script";
    // Loads again on the same model, so the panel sees the change and the request count rises by
    // one.
    entry.give(Load::Kind::unavailable);
    runtime::test::drainEvents(3);
    EXPECT_EQ(shownParts(*panel), "S");

    entry.give(Load::Kind::ready);
    runtime::test::drainEvents(3);
    EXPECT_EQ(shownParts(*panel), "W");
    gate.send(false);
    runtime::test::drainEvents(3);
    EXPECT_EQ(shownParts(*panel), "S");
    gate.send(true);
    runtime::test::drainEvents(3);
    // The start made one request and the two give() calls one each, which is 3. A second start on
    // reopening the gate would make it 4.
    EXPECT_EQ(entry.api->count("context"), 3) << "started once: the start and the two loads given";
    // Moving to a window again with the gate open must not start the entry a second time either.
    panel->didMoveToWindow();
    runtime::test::drainEvents(3);
    EXPECT_EQ(entry.api->count("context"), 3);
}

// The text size is a system setting outside the fixture, so the last update also returns it to an
// ordinary size for the tests that follow. The checks are EXPECT and not ASSERT, so a failed one
// does not skip that step.
TEST_F(PanelFixture, LinksStackAtAccessibilityTextSizes)
{
    auto panel = make();
    EXPECT_EQ(panel->links()->axis(), ui::StackView::Axis::horizontal);
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    runtime::test::drainEvents(3);
    EXPECT_EQ(panel->links()->axis(), ui::StackView::Axis::vertical);
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
    runtime::test::drainEvents(3);
    EXPECT_EQ(panel->links()->axis(), ui::StackView::Axis::horizontal);
}

// The preferences are given the factory's key while the test reads and writes the literal
// "scripts.count", so changing the constant fails here instead of silently dropping what users
// have stored.
TEST(ScriptsWiringCount, RemembersOneTwoOrThreeUnderItsKey)
{
    auto defaults = std::make_shared<defaults::InMemoryStore>();
    YDScripts::UserDefaultsScriptsPreferences preferences(defaults, ScriptsFactory::scriptCountKey);
    const struct {
        std::optional<qint64> stored;
        std::optional<YDScripts::ScriptCount> read;
    } cases[] = {{std::nullopt, std::nullopt}, {0, std::nullopt}, {4, std::nullopt}, {-1, std::nullopt},
                 {1, YDScripts::ScriptCount::one}, {2, YDScripts::ScriptCount::two}, {3, YDScripts::ScriptCount::three}};
    // One preferences object serves all rows, so it has to read the store on each call; a value
    // remembered from an earlier row would fail the next.
    for (const auto& c : cases) {
        if (c.stored)
            defaults->set(QStringLiteral("scripts.count"), *c.stored);
        else
            defaults->remove(QStringLiteral("scripts.count"));
        EXPECT_EQ(preferences.scriptCount(), c.read) << c.stored.value_or(-99);
    }
    // The text "2" would convert to a valid choice, yet only a stored number counts.
    defaults->set(QStringLiteral("scripts.count"), QStringLiteral("2"));
    EXPECT_FALSE(preferences.scriptCount()) << "text is no choice";
    preferences.setScriptCount(YDScripts::ScriptCount::three);
    EXPECT_EQ(defaults->value<qint64>(QStringLiteral("scripts.count")), 3);
}

// Checks the built parts before and after start(), since building must not load anything by
// itself.
TEST(ScriptsWiringCount, AVideosEntryAsTheFactoryBuildsIt)
{
    auto defaults = std::make_shared<defaults::InMemoryStore>();
    defaults->set(QStringLiteral("scripts.count"), qint64(2));
    auto library = std::make_shared<FakeLibrary>();
    auto api = std::make_shared<YDScripts::testing::FakeScriptsAPI>();
    QStringList asked;
    // Records which video the service is asked for; a single "v1" afterwards shows that building
    // the entry asks once, with the id it was given.
    ScriptsFactory factory{{.scriptsAPI = [&](QString id) {
                                asked << id;
                                return api;
                            },
                            .library = library,
                            .defaults = defaults,
                            .theme = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider())}};
    auto scripts = factory.projectScripts(QStringLiteral("v1"));
    EXPECT_EQ(asked, QStringList{"v1"});
    EXPECT_FALSE(scripts->isStarted);
    EXPECT_FALSE(scripts->router->presenter) << "the project factory sets it";
    EXPECT_FALSE(scripts->viewModel->state().brand);
    EXPECT_EQ(scripts->router->services.api, api);
    EXPECT_EQ(scripts->router->services.destination->hasScript(), false) << "a video the library does not know";
    EXPECT_EQ(scripts->router->services.describeFailure(RUZadedaDUR::APIFailure::server(503, QStringLiteral("models_unavailable"))),
              "Couldn’t write scripts. Try again.");
    EXPECT_EQ(scripts->viewModel->state().load, Load::loading()) << "nothing loads before it starts";
    // Loading is also the state of a model that was never started, so the request count of 1 below
    // is what shows that start() made the only request. The count of two comes from the 2 put in
    // the store above.
    scripts->viewModel->start();
    runtime::test::drainEvents();
    EXPECT_EQ(scripts->viewModel->state().count, YDScripts::ScriptCount::two);
    EXPECT_EQ(scripts->viewModel->state().load, Load::ready()) << "the video's scripts context";
    EXPECT_EQ(api->count("context"), 1);
    EXPECT_EQ(scripts->style.cornerRadius, 10);
}

// The sheet is never presented, so the test owns it through the unique_ptr and reads its settings
// directly.
TEST(ScriptsWiringHost, WrapsScreensInSheetsAndSaysThingsAsToasts)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    PelloraScriptsHost host(theme, nullptr);
    auto* screen = new ui::ViewController();
    std::unique_ptr<ui::ViewController> sheet(host.sheet(screen, {ui::SheetPresentationController::Detent::large()}));
    auto* navigation = dynamic_cast<ui::NavigationController*>(sheet.get());
    // The lines below use the pointer, so a sheet that is not a navigation controller has to end
    // the test here.
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->viewControllers(), std::vector<ui::ViewController*>{screen});
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ModalPresentationStyle::pageSheet);
    ASSERT_TRUE(sheet->sheetPresentationController());
    EXPECT_TRUE(sheet->sheetPresentationController()->prefersGrabberVisible());

    // This view has a size but no window, and the toast must still count as showing over it.
    ui::View over;
    over.resize(400, 300);
    host.say(QStringLiteral("Script saved"), &over);
    ASSERT_TRUE(host.toaster().showing());
}
