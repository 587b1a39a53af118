// The script panel of a video's screen: what it shows for each gate, entry load and script
// (as a table), the gate switched on and off while it is on screen (the entry starts once),
// a panel without an entry, and the links stacking at accessibility text sizes. With the
// scripts wiring: the remembered script count under "scripts.count" and a video's entry as
// the factory builds it.

#include "Pellora/project/ProjectScriptPanel.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDScripts/UserDefaultsScriptsPreferences.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Traits.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using YDScripts::ScriptsEntryViewModel;
using Load = ScriptsEntryViewModel::Load;

namespace {

// An entry whose states the test gives; counts its starts.
class GivenEntry final : public ScriptsEntryViewModel {
public:
    // The base gets no id and null collaborators. Both overrides below record the call without
    // forwarding it to the base, so a test can press and start without those collaborators being
    // needed.
    GivenEntry() : ScriptsEntryViewModel(std::nullopt, nullptr, nullptr, {}, nullptr) {}
    void start() override { ++starts; }
    void showSaved() override { ++savedShown; }
    void give(State state) { setState(std::move(state)); }

    // Counting a start does not touch the state, so after a start the entry still shows what the
    // test last gave, or the state it was created with.
    int starts = 0;
    int savedShown = 0;
};

// Builds a state with one script set, which is empty when `ready` is 0. Without `product` the
// state's product stays unset. `usedOne` marks just the first script as used and has no effect
// without scripts. For example, `entryState(Load::ready(), "Mugs", 3, true)` gives s0 used now,
// and s1 and s2 ready but never used, which the panel counts as "2 more saved".
ScriptsEntryViewModel::State entryState(Load load, std::optional<QString> product = std::nullopt, int ready = 0,
                                        bool usedOne = false)
{
    ScriptsEntryViewModel::State state;
    state.load = load;
    if (product)
        state.product = YDScripts::ProductContext{QJsonObject{{QStringLiteral("name"), *product}}};
    YDScripts::ScriptSet set{.id = QStringLiteral("set")};
    for (int n = 0; n < ready; ++n)
        set.scripts.push_back({.id = QStringLiteral("s%1").arg(n), .isReady = true,
                               .usedAt = usedOne && n == 0 ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt});
    state.sets = {set};
    return state;
}

// The panel reads the gate through a closure and hears of changes through a publisher. Both come
// from the same subject, so the value read and the value announced cannot disagree. The closures
// capture the fixture, so a panel must not outlive it; the tests keep theirs in local variables.
struct PanelFixture : ::testing::Test {
    YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::lightProvider()};
    runtime::CurrentValueSubject<bool> gate{false};
    std::shared_ptr<GivenEntry> entry = std::make_shared<GivenEntry>();
    int edits = 0;

    // The panel shares `entry` with the fixture, which lets a test change the state after the
    // panel exists. With `withEntry` false the panel gets a null pointer instead, and changes to
    // `entry` cannot reach it.
    std::unique_ptr<ProjectScriptPanel> make(bool withEntry = true)
    {
        std::shared_ptr<ScriptsFactory::ProjectScripts> scripts;
        if (withEntry)
            scripts = std::make_shared<ScriptsFactory::ProjectScripts>(entry, nullptr, YDScripts::ScriptsStyle{});
        return std::make_unique<ProjectScriptPanel>(theme, scripts, RemoteSetting<bool>{[this] { return gate.value(); },
                                                                                          gate.publisher()},
                                                    [this] { ++edits; });
    }
};

// "S" script card, "W" write card, "P" product card, "M" more saved, "L" write scripts.
QString shownParts(const ProjectScriptPanel& panel)
{
    // Letters are added in the fixed order S, W, P, M, L, so one string comparison checks what is
    // shown and what is not. The write card may be null, hence the test before it is used. A link
    // counts only when its row is shown too, as its own hidden flag says nothing about the row.
    QString out;
    if (!panel.scriptCard()->isHidden())
        out += 'S';
    if (panel.writeCard() && !panel.writeCard()->isHidden())
        out += 'W';
    if (!panel.productCard()->isHidden())
        out += 'P';
    if (!panel.linksRow()->isHidden() && !panel.moreSaved()->isHidden())
        out += 'M';
    if (!panel.linksRow()->isHidden() && !panel.writeScripts()->isHidden())
        out += 'L';
    return out;
}

} // namespace

TEST_F(PanelFixture, WhatShowsForEachGateLoadAndScript)
{
    // Without a script a running entry offers the write card alone, even with three saved scripts.
    // With a script, M needs a ready script beyond the used one: 3 ready with 1 used leaves 2,
    // while 1 ready with 1 used leaves none. In the last row the state has no product, and the L
    // link is missing along with the product card.
    const struct {
        const char* name;
        bool gateOn;
        ScriptsEntryViewModel::State state;
        std::optional<QString> script;
        QString shown;
    } cases[] = {
        {"gate off", false, entryState(Load::ready(), "Mugs", 3, true), std::nullopt, "S"},
        {"unavailable", true, entryState(Load::unavailable()), std::nullopt, "S"},
        {"loading, no script", true, entryState(Load::loading()), std::nullopt, "W"},
        {"failed, no script", true, entryState(Load::failed({"No"})), std::nullopt, "W"},
        {"loading with a script", true, entryState(Load::loading()), "Hi", "S"},
        {"ready, no script", true, entryState(Load::ready(), "Mugs", 3, true), std::nullopt, "W"},
        {"ready: product, two more, write", true, entryState(Load::ready(), "Mugs", 3, true), "Hi", "SPML"},
        {"the only saved one was used last", true, entryState(Load::ready(), "Mugs", 1, true), "Hi", "SPL"},
        {"a product without a name", true, entryState(Load::ready(), std::nullopt, 2, false), "Hi", "SM"},
    };
    for (const auto& c : cases) {
        // Gate and entry are set before the panel is made, so this loop checks what a new panel
        // reads at once, with no events drained. Changes that arrive later are covered by the gate
        // test below.
        gate.send(c.gateOn);
        entry->give(c.state);
        auto panel = make();
        panel->setScript(c.script);
        EXPECT_EQ(shownParts(*panel), c.shown) << c.name;
    }
    gate.send(true);
    entry->give(entryState(Load::ready(), "Mugs", 3, true));
    auto panel = make();
    panel->setScript(QStringLiteral("HOOK: Hi"));
    EXPECT_EQ(panel->moreSaved()->title(), "2 more saved");
    EXPECT_EQ(panel->productName()->text(), "Mugs");
    EXPECT_EQ(panel->scriptCard()->button()->title(), "Edit");
    EXPECT_EQ(panel->scriptCard()->linesLabel()->text(), "Hi") << "the labels come off";
    // The press has to reach the entry directly, since no events are drained before the count is
    // checked.
    panel->moreSaved()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(entry->savedShown, 1);
}

TEST_F(PanelFixture, WithoutAnEntryOnlyTheScriptCardShowsAndNothingStarts)
{
    // The gate is on, so whatever is missing here is missing because there is no entry.
    gate.send(true);
    auto panel = make(false);
    EXPECT_EQ(shownParts(*panel), "S");
    EXPECT_EQ(panel->scriptCard()->button()->title(), "Add");
    EXPECT_EQ(panel->scriptCard()->noteLabel()->text(),
              "Write what you’ll say. It shows in the teleprompter and guides the auto edit.");
    // The write card is not built at all, rather than built and hidden.
    EXPECT_FALSE(panel->writeCard());
    panel->didMoveToWindow();
    EXPECT_FALSE(panel->isFollowing());
    // The link is pressed although it is hidden: without an entry this must do nothing. The count
    // of 1 below then comes from the card's button alone, so the link did not count as an edit
    // either.
    panel->writeScripts()->sendActions(ui::ControlEvent::primaryActionTriggered);
    panel->scriptCard()->button()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(edits, 1);
}

TEST_F(PanelFixture, TheGateTurnedOnStartsTheEntryOnceAndOffFallsBack)
{
    auto panel = make();
    panel->didMoveToWindow();
    EXPECT_EQ(entry->starts, 0) << "the gate is off";
    EXPECT_EQ(shownParts(*panel), "S");

    // The panel is already on screen, so the change has to arrive through the publisher. Events
    // are drained before each check to let queued updates run.
    gate.send(true);
    runtime::test::drainEvents(3);
    EXPECT_EQ(entry->starts, 1);
    EXPECT_EQ(shownParts(*panel), "W") << "loading without a script";
    entry->give(entryState(Load::unavailable()));
    runtime::test::drainEvents(3);
    EXPECT_EQ(shownParts(*panel), "S");

    // Loading without a script would show the write card while the gate is on. Going back to it
    // first makes the "S" after the gate closes the work of the gate and not of an unavailable
    // entry.
    entry->give(entryState(Load::loading()));
    runtime::test::drainEvents(3);
    gate.send(false);
    runtime::test::drainEvents(3);
    EXPECT_EQ(shownParts(*panel), "S");
    // Neither a second opening of the gate nor a second move to the window may start the entry
    // again.
    gate.send(true);
    runtime::test::drainEvents(3);
    EXPECT_EQ(entry->starts, 1) << "started once";
    panel->didMoveToWindow();
    EXPECT_EQ(entry->starts, 1);
}

TEST_F(PanelFixture, LinksStackAtAccessibilityTextSizes)
{
    // The gate is off here, so the axis must follow the text size even while the links are not
    // shown. The second settings change checks the way back and leaves the size at `large`.
    auto panel = make();
    EXPECT_EQ(panel->links()->axis(), ui::StackView::Axis::horizontal);
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    runtime::test::drainEvents(3);
    EXPECT_EQ(panel->links()->axis(), ui::StackView::Axis::vertical);
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
    runtime::test::drainEvents(3);
    EXPECT_EQ(panel->links()->axis(), ui::StackView::Axis::horizontal);
}

TEST(ScriptsWiringCount, RemembersOneTwoOrThreeUnderItsKey)
{
    // The test and the preferences share this store, so a value set here directly is what
    // `scriptCount()` reads.
    auto defaults = std::make_shared<defaults::InMemoryStore>();
    YDScripts::UserDefaultsScriptsPreferences preferences(defaults, ScriptsFactory::scriptCountKey);
    // Numbers outside 1 to 3 read as no choice, the same as a missing key, instead of being
    // clamped to the nearest count.
    const struct {
        std::optional<qint64> stored;
        std::optional<YDScripts::ScriptCount> read;
    } cases[] = {{std::nullopt, std::nullopt}, {0, std::nullopt}, {4, std::nullopt}, {-1, std::nullopt},
                 {1, YDScripts::ScriptCount::one}, {2, YDScripts::ScriptCount::two}, {3, YDScripts::ScriptCount::three}};
    for (const auto& c : cases) {
        // The key is spelled out rather than taken from `scriptCountKey`. Changing that constant
        // would lose the remembered choice, and this test would then fail.
        if (c.stored)
            defaults->set(QStringLiteral("scripts.count"), *c.stored);
        else
            defaults->remove(QStringLiteral("scripts.count"));
        EXPECT_EQ(preferences.scriptCount(), c.read) << c.stored.value_or(-99);
    }
    // The text "2" could be parsed as a valid count, but just a stored number is accepted.
    defaults->set(QStringLiteral("scripts.count"), QStringLiteral("2"));
    EXPECT_FALSE(preferences.scriptCount()) << "text is no choice";
    preferences.setScriptCount(YDScripts::ScriptCount::three);
    EXPECT_EQ(defaults->value<qint64>(QStringLiteral("scripts.count")), 3);
}

TEST(ScriptsWiringCount, AVideosEntryAsTheFactoryBuildsIt)
{
    auto defaults = std::make_shared<defaults::InMemoryStore>();
    defaults->set(QStringLiteral("scripts.count"), qint64(2));
    auto library = std::make_shared<FakeLibrary>();
    QStringList asked;
    // The closure notes each id it is asked for and returns a null API. That lets the test see the
    // entry go from loading to unavailable on `start()` without a service.
    ScriptsFactory factory{{.scriptsAPI = [&](QString id) {
                                asked << id;
                                return std::shared_ptr<YDScripts::ScriptsAPI>();
                            },
                            .library = library,
                            .defaults = defaults,
                            .theme = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider())}};
    auto scripts = factory.projectScripts(QStringLiteral("v1"));
    // Building the entry asks for the API exactly once, with the video's id, before anything
    // starts.
    EXPECT_EQ(asked, QStringList{"v1"});
    EXPECT_FALSE(scripts->isStarted);
    EXPECT_FALSE(scripts->router->presenter) << "the project factory sets it";
    EXPECT_FALSE(scripts->viewModel->brandName);
    EXPECT_EQ(scripts->router->services.destination->hasScript(), false) << "a video the library does not know";
    EXPECT_EQ(scripts->router->services.describeFailure(RUZadedaDUR::APIFailure::server(503, QStringLiteral("models_unavailable"))),
              "Couldn’t write scripts. Try again.");
    EXPECT_EQ(scripts->viewModel->state().load, Load::loading()) << "nothing loads before it starts";
    scripts->viewModel->start();
    // The stored 2 is taken up even though there is no API to load from.
    EXPECT_EQ(scripts->viewModel->state().count, YDScripts::ScriptCount::two);
    EXPECT_EQ(scripts->viewModel->state().load, Load::unavailable());
    EXPECT_EQ(scripts->style.cornerRadius, 10);
}

TEST(ScriptsWiringHost, WrapsScreensInSheetsAndSaysThingsAsToasts)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    PelloraScriptsHost host(theme, nullptr);
    // The screen is handed over to the sheet as a raw pointer. The test keeps ownership of the
    // sheet alone and does not delete the screen itself.
    auto* screen = new ui::ViewController();
    std::unique_ptr<ui::ViewController> sheet(host.sheet(screen, {ui::SheetPresentationController::Detent::large()}));
    // `sheet()` returns a plain view controller, so the cast is what shows that the screen was
    // wrapped. The assertion stops the test before a null pointer is used.
    auto* navigation = dynamic_cast<ui::NavigationController*>(sheet.get());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->viewControllers(), std::vector<ui::ViewController*>{screen});
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ModalPresentationStyle::pageSheet);
    ASSERT_TRUE(sheet->sheetPresentationController());
    EXPECT_TRUE(sheet->sheetPresentationController()->prefersGrabberVisible());

    ui::View over;
    over.resize(400, 300);
    host.say(QStringLiteral("Script saved"), &over);
    ASSERT_TRUE(host.toaster().showing());
}
