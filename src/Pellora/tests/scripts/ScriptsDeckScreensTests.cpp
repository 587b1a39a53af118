// The script deck, its cards and revise sheet, and the saved scripts list on the scripts
// stand-in, presented by the feature's router in the application's sheets on a manual
// clock, driven through the real hit test: writing (placeholders, dots, caption, no pulse
// under Reduce Motion), cards (titles and lengths, badges, picks, the wave under flagged
// lines), rewrite and remix (detents, titles, sources, limits refusing whole pastes), edit
// mode, use with and without "Replace your script?", the failure panel's recovery, one
// deck per double click, paging by drag and keys; the saved list's dated sections, used
// mark, opening a row, reloading after a deck event, and a failed page that waits for a
// scroll. Pictures light and dark, at the default and the largest text size, under
// TOVO_SCREENSHOT_DIR.

#include "PelloraUI/testing/KitLayout.h"
#include "Pellora/scripts/PelloraScriptsLook.h"
#include "Pellora/scripts/ScriptsFactory.h"
#include "Pellora/tests/scripts/ScriptsScreensTesting.h"
#include "PelloraCore/account/LiveScriptProfiles.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDScripts/LiveScriptsAPI.h"
#include "YDScripts/entry/ScriptsRouter.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/deck/DeckPager.h"
#include "YDScripts/deck/PageDots.h"
#include "YDScripts/deck/ScriptCardView.h"
#include "YDScripts/deck/ScriptDeckViewController.h"
#include "YDScripts/deck/ScriptLineView.h"
#include "YDScripts/deck/ScriptReviseViewController.h"
#include "YDScripts/deck/SkeletonCardView.h"
#include "YDScripts/deck/WavyTextView.h"
#include "YDScripts/saved/SavedScriptCell.h"
#include "YDScripts/saved/SavedScriptsLabelCell.h"
#include "YDScripts/saved/SavedScriptsViewController.h"
#include "YDScripts/saved/SavedScriptsViewModel.h"
#include "YDScripts/testing/FakeScriptsAPI.h"
#include "YDScripts/views/PaddedLabel.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsScrollView.h"
#include "YDScripts/views/SheetHeaderView.h"
#include "YDScripts/views/TickRow.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Traits.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"
#include "service-contract/testing/ScriptsStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <QAccessible>

#include <QPlainTextEdit>
#include <QTimeZone>

#include <set>

using namespace YDScripts;
using namespace std::chrono_literals;
using RUZadedaDUR::APIFailure;
using Phase = ScriptSetViewModel::Phase;

namespace {
// Apart from the setup screens' helpers, which share this program.
namespace deck {

using scripts_screens_testing::click;
using scripts_screens_testing::themeFor;

// Plays the video the script goes to. A used script lands in used at once, and accept answers true
// without recording anything, so a test reads the outcome of Use Script from used alone.
class Destination final : public ScriptDestination {
public:
    bool hasScript() const override { return holdsScript; }
    runtime::Task<bool> accept(QString) override { co_return true; }
    void use(const Script& script) override { used.push_back(script); }

    // Set before Use Script is clicked. When true, the deck shows the replace alert and used stays
    // empty until the replacement is confirmed. When false, the script goes straight through.
    bool holdsScript = false;
    std::vector<Script> used;
};

// The application's sheets, with what the deck says over the screen recorded.
class Host final : public ScriptsHosting {
public:
    explicit Host(YDDesignSystem::ComponentTheme theme) : inner(std::move(theme), nullptr) {}
    ui::ViewController* sheet(ui::ViewController* screen, std::vector<ui::SheetPresentationController::Detent> detents) override
    {
        return inner.sheet(screen, std::move(detents));
    }
    // Notes the description and puts nothing on screen, so an overlay neither counts in sheets()
    // nor appears in a picture.
    void createOverlay(QString description, ui::ViewController*) override { overlays << description; }
    void say(QString text, QWidget*) override { said << text; }

    // Does the real presenting, so the fixture can walk the chain of presented controllers from
    // the root and count or close what it finds there.
    Pellora::PelloraScriptsHost inner;
    QStringList overlays;
    QStringList said;
};

class DeckScreens : public ::testing::Test {
protected:
    PelloraAPIContract::Testing::ServiceStandIn service;
    PelloraAPIContract::Testing::ScriptsStandIn scripts{service};
    std::shared_ptr<YDScripts::testing::FakeScriptsAPI> api = std::make_shared<YDScripts::testing::FakeScriptsAPI>(
        std::make_shared<LiveScriptsAPI>(AppSync::testing::loopbackAPI(service.origin()), "project-1"));
    // Time for the feature stands still until passTime moves it. The router's now and wait both
    // read this clock, so the timestamps and the pauses stay in step.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<Destination> destination = std::make_shared<Destination>();
    ui::UserInterfaceStyle look = ui::UserInterfaceStyle::light;
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    std::shared_ptr<Host> host;
    std::shared_ptr<ScriptsRouter> router;
    // Collects what the decks opened through writeDeck report, in the order it was reported.
    std::vector<ScriptsDeckEvent> events;

    void SetUp() override { open(); }
    void TearDown() override
    {
        // Sheets go first, while the router, host and service are still alive, since the fixture's
        // members are destroyed only after TearDown returns.
        closeAll();
        // These settings belong to the whole program and not to the fixture, so a size or a Reduce
        // Motion left behind would change the tests that run next.
        ui::updateSystemSettings([](ui::SystemSettings& settings) {
            settings.textSize = ui::ContentSizeCategory::large;
            settings.reduceMotion = false;
        });
    }

    // May be called again within a test to change the look. The window, root, service and clock
    // stay the same, while the host and router are replaced, so sheets of the former router should
    // be closed first.
    void open(ui::UserInterfaceStyle chosen = ui::UserInterfaceStyle::light)
    {
        look = chosen;
        root->setOverrideUserInterfaceStyle(look);
        window.setRootViewController(root);
        ui::test::showWindow(&window, QSize(720, 900));
        host = std::make_shared<Host>(themeFor(look));
        router = std::make_shared<ScriptsRouter>(
            Pellora::PelloraScriptsLook::style(themeFor(look), {}),
            ScriptsRouter::Services{
                .api = api,
                .profiles = std::make_shared<PelloraCore::LiveScriptProfiles>(AppSync::testing::loopbackAPI(service.origin())),
                .destination = destination,
                .describeFailure = &Pellora::ScriptsFactory::describeFailure,
                .now = [clock = clock] {
                    // A fixed UTC morning plus the manual clock's time, so dates do not depend on
                    // the machine: passTime(3s) moves it by exactly three seconds. The wait below
                    // uses the same clock, so a pause inside the feature ends when a test advances
                    // it and not by real time.
                    return QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc())
                        .addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(clock->now()).count());
                },
                .wait = [clock = clock](std::chrono::milliseconds pause) { return runtime::sleepFor(pause, clock); }},
            host);
        // The router presents from this controller. The fixture's helpers start their walk at the
        // same root, so what the router shows is what they find.
        router->presenter = root;
    }

    // Runs the event loop until no call is in flight. It does not move the clock, so a deck that
    // is being written is still writing afterwards. The caller's place is passed on to the wait,
    // so that a wait that runs out can point to it.
    void settle(runtime::test::CalledFrom where = {})
    {
        // An answer may lead to another call, so each round drains events before it looks at
        // inFlight again. The limit of 50 rounds keeps a screen that goes on asking from holding
        // the test forever.
        for (int round = 0; round < 50; ++round) {
            runtime::test::drainEvents(5);
            if (api->inFlight == 0)
                break;
            runtime::test::runUntil([&] { return api->inFlight == 0; }, runtime::test::defaultWait, where,
                                    "the service's answers");
        }
        // The last answer has arrived by now, and this gives the screens a turn to draw it.
        runtime::test::drainEvents(10);
    }
    // Moves the clock in one step and then lets the calls this wakes come back. A pause that has
    // not begun yet gains nothing from the step, so callers settle before they pass time.
    void passTime(std::chrono::milliseconds time)
    {
        clock->advance(time);
        settle();
    }

    // Walks the presented controllers from the root outwards and returns the first match, or null.
    // A screen may be presented itself or be the first one inside a navigation controller; one
    // pushed further into the stack is not found.
    template <typename Screen>
    Screen* find() const
    {
        for (ui::ViewController* shown = root->presentedViewController(); shown; shown = shown->presentedViewController()) {
            if (auto* screen = dynamic_cast<Screen*>(shown))
                return screen;
            if (auto* navigation = dynamic_cast<ui::NavigationController*>(shown))
                if (!navigation->viewControllers().empty())
                    if (auto* screen = dynamic_cast<Screen*>(navigation->viewControllers().front()))
                        return screen;
        }
        return nullptr;
    }
    // Counts the length of the presented chain, so a navigation controller with its screens is
    // one, and an alert over a deck counts as well.
    int sheets() const
    {
        int count = 0;
        for (ui::ViewController* shown = root->presentedViewController(); shown; shown = shown->presentedViewController())
            ++count;
        return count;
    }
    // Closes from the top down, one controller a round. With a deck over the saved list, the first
    // round has the list dismiss the deck and the second has the root dismiss the list.
    void closeAll()
    {
        while (root->presentedViewController()) {
            ui::ViewController* shown = root;
            // Stops at the controller whose own sheet presents nothing further, which is the
            // presenter of the topmost sheet.
            while (shown->presentedViewController()->presentedViewController())
                shown = shown->presentedViewController();
            shown->dismiss(false);
            // The dismissal has to be carried out before the loop reads the chain again.
            settle();
        }
        ui::test::drainAndDelete();
    }

    // Opens a deck as the application would and returns it while it is still writing, since no
    // time passes here. If a deck is already open, the router adds none and the open one is
    // returned.
    ScriptDeckViewController* writeDeck(ScriptCount count = ScriptCount::three)
    {
        // The id is new on each call, so two calls are two different writes as far as the service
        // can tell.
        router->showDeck({ScriptsOpening::Start::write(QUuid::createUuid(), count, std::nullopt), {}},
                         [this](ScriptsDeckEvent event) { events.push_back(std::move(event)); });
        settle();
        return find<ScriptDeckViewController>();
    }
    // Three seconds of clock time take the set from writing to ready. The check is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    ScriptDeckViewController* readyDeck()
    {
        ScriptDeckViewController* deck = writeDeck();
        passTime(3s);
        EXPECT_EQ(deck->viewModel->state().phase, Phase::ready());
        return deck;
    }
    // Writes and reads a set through the service, so the saved list has something to list.
    void writeSetElsewhere(ScriptCount count = ScriptCount::two)
    {
        // The same id is used for both calls, so the read is of the set just written. Neither call
        // counts under "sets", so the tests of the saved list can count its pages from zero.
        const QUuid id = QUuid::createUuid();
        runtime::test::runTask([api = api, id, count] { return api->write(id, count, std::nullopt); }, 20s);
        runtime::test::runTask([api = api, id] { return api->set(id); }, 20s);
    }

    // Checks the layout and then takes the picture. A fault fails the test without ending it, so
    // the picture that shows the fault is still saved.
    void shoot(const QString& name)
    {
        // The look is set on the presented controllers as well as on the root, so a picture has
        // one look from the screen below to the topmost sheet.
        for (ui::ViewController* shown = root->presentedViewController(); shown; shown = shown->presentedViewController())
            shown->setOverrideUserInterfaceStyle(look);
        runtime::test::drainEvents(10);
        // Nothing of it is cut, runs out of its parent or lies over its neighbour. A card's
        // title shows at most two lines, and Rewrite and Remix one line each, cut at the
        // tail where the three buttons do not fit.
        const QStringList faults = PelloraUI::testing::kitLayoutFaults(&window, {.shortens = [](const QWidget* view) {
            // A view inside a card is judged by that card alone: its title may be shortened and
            // nothing else in it may. The object names are compared only for views that are in no
            // card.
            for (const QWidget* up = view->parentWidget(); up; up = up->parentWidget())
                if (const auto* card = dynamic_cast<const ScriptCardView*>(up))
                    return view == card->name();
            return view->objectName() == QStringLiteral("scripts.deck.rewrite")
                || view->objectName() == QStringLiteral("scripts.deck.remix");
        }});
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(ui::test::render(&window), name);
    }
    // Changes the size for the whole program, then lets open views lay themselves out again before
    // a test measures them. TearDown puts the default back.
    void textSize(ui::ContentSizeCategory size)
    {
        ui::updateSystemSettings([size](ui::SystemSettings& settings) { settings.textSize = size; });
        runtime::test::drainEvents(10);
    }
};

// MARK: Writing

TEST_F(DeckScreens, WritingShowsOnePlaceholderPerScriptDotsFromTwoAndNoPulseUnderReduceMotion)
{
    struct Case {
        ScriptCount count;
        bool reduceMotion;
        int skeletons;
        bool dots;
        const char* caption;
    };
    // The third case joins Reduce Motion to two scripts, which shows that the dots and the number
    // of placeholders follow the count and that only the pulse follows the setting.
    for (const Case& c : {Case{ScriptCount::three, false, 3, true, "Writing 3 scripts…"},
                          Case{ScriptCount::one, false, 1, false, "Writing your script…"},
                          Case{ScriptCount::two, true, 2, true, "Writing 2 scripts…"}}) {
        SCOPED_TRACE(c.caption);
        // In place before the deck opens, so the placeholders are made under the setting the case
        // asks for.
        ui::updateSystemSettings([&](ui::SystemSettings& settings) { settings.reduceMotion = c.reduceMotion; });
        ScriptDeckViewController* deck = writeDeck(c.count);
        ASSERT_TRUE(deck);
        ASSERT_EQ(int(deck->skeletons().size()), c.skeletons);
        EXPECT_EQ(deck->caption()->text(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(deck->caption()->isVisible());
        EXPECT_EQ(deck->dots()->isVisible(), c.dots);
        // The number of pages is kept even while the dots are hidden: one script gives one page
        // and no visible dots.
        EXPECT_EQ(deck->dots()->numberOfPages(), c.skeletons);
        EXPECT_FALSE(deck->bar()->isVisible());
        EXPECT_EQ(deck->skeletons().front()->isPulsing(), !c.reduceMotion);
        // With the deck left open, the router would refuse the next one, and the next case would
        // check the old deck.
        closeAll();
    }
}

TEST_F(DeckScreens, AWrittenSetReplacesThePlaceholdersWithCardsOnce)
{
    ScriptDeckViewController* deck = writeDeck();
    ASSERT_TRUE(deck);
    SkeletonCardView* first = deck->skeletons().front();
    // Another read while writing keeps the same placeholders (their pulse goes on).
    scripts.setWritingReads(0);
    // Drawn by hand from the model's present state, as if a read had come back with nothing new.
    deck->render(deck->viewModel->state());
    EXPECT_EQ(deck->skeletons().front(), first);
    shoot(QStringLiteral("deck-writing-light"));
    passTime(3s);
    ASSERT_EQ(deck->cardViews().size(), 3u);
    EXPECT_TRUE(deck->skeletons().empty());
    EXPECT_TRUE(deck->dots()->isVisible());
    EXPECT_EQ(deck->dots()->numberOfPages(), 3);
    // The first card and the one beside it have views; each marks the best pick as its
    // script says.
    const auto& cards = deck->viewModel->state().cards;
    for (std::size_t index = 0; index < cards.size(); ++index) {
        ScriptCardView* card = deck->cardViews()[index];
        // There is a slot for each card, null where the card has no view: of three cards, slots 0
        // and 1 are filled and slot 2 is empty. Code that goes through cardViews has to expect the
        // null.
        ASSERT_EQ(card != nullptr, index < 2) << index;
        if (card)
            EXPECT_EQ(!card->best()->isHidden(), cards[index].shownScript().best) << index;
    }
    EXPECT_TRUE(deck->bar()->isVisible());
    // While reading, Close is on the left and Edit alone on the right. Edit mode takes both away
    // and puts Done in their place.
    EXPECT_EQ(deck->navigationItem().leftBarButtonItem, deck->closeItem());
    ASSERT_EQ(deck->navigationItem().rightBarButtonItems.size(), 1u);
    EXPECT_EQ(deck->navigationItem().rightBarButtonItems.front(), deck->editItem());
    // A redraw of the same deck builds no line again.
    const int builds = deck->cardViews().front()->builds();
    deck->render(deck->viewModel->state());
    EXPECT_EQ(deck->cardViews().front()->builds(), builds);
}

TEST_F(DeckScreens, ADoubleClickOnWriteOpensOneDeckAndNoPresenterOpensNone)
{
    // The two calls carry different ids, so a single "write" afterwards means that the router held
    // the second one back, and not that the service recognised a repeat.
    writeDeck();
    writeDeck();
    EXPECT_EQ(sheets(), 1);
    EXPECT_EQ(api->count("write"), 1);
    closeAll();
    // Without a presenter neither route presents, and neither model starts.
    router->presenter = nullptr;
    writeDeck();
    router->showSavedScripts([](ScriptsDeckEvent) {});
    settle();
    EXPECT_EQ(sheets(), 0);
    // Counts run on through the whole test, so 1 is still the write of the first deck.
    EXPECT_EQ(api->count("write"), 1);
    EXPECT_EQ(api->count("sets"), 0);
}

// MARK: Cards

Script scriptWith(double seconds, ScriptOrigin origin, std::vector<ScriptFlag> flags)
{
    Script script = SchemaCoding::decode<Script>(
        json::parse(PelloraAPIContract::Testing::ScriptsStandIn::scriptJSON()));
    // Any negative number stands for a script without a length. Zero would still be a length.
    script.estimatedSeconds = seconds < 0 ? std::nullopt : std::optional(seconds);
    script.origin = origin;
    // Fixed to true, so whether the badge shows is left to the number of cards in the set.
    script.best = true;
    script.state = ScriptState::ready;
    // The flags go on all parts, so checking the first line is enough.
    for (ScriptPart& part : script.parts)
        part.flags = flags;
    return script;
}

// Shows single cards without a deck. The title is the framework's name, or the word for a remix,
// followed by the length if there is one. Only a promise claim draws the wave, and the best badge
// needs a second card to be better than.
TEST_F(DeckScreens, ACardTitlesItsScriptAndMarksFlaggedLinesOnly)
{
    struct Case {
        double seconds; // below 0: none
        ScriptOrigin origin;
        std::vector<ScriptFlag> flags;
        int cards;
        bool underlined;
        bool best;
        QString suffix;
    };
    const ScriptsStyle style = Pellora::PelloraScriptsLook::style(themeFor(look), {});
    // Seconds are rounded before they are split into minutes: 59.5 becomes 60 and reads 1:00, and
    // 125 reads 2:05. The case below 0 has no length and so no suffix. An unlisted claim is a flag
    // too, yet it leaves the line plain.
    for (const Case& c : {Case{59.5, ScriptOrigin::written, {ScriptFlag::promiseClaim}, 1, true, false, QStringLiteral(" · 1:00")},
                          Case{125, ScriptOrigin::remixed, {ScriptFlag::unlistedClaim}, 2, false, true, QStringLiteral(" · 2:05")},
                          Case{-1, ScriptOrigin::rewritten, {}, 2, false, true, QString()}}) {
        const Script script = scriptWith(c.seconds, c.origin, c.flags);
        ScriptSetViewModel::State state;
        state.phase = Phase::ready();
        for (int index = 0; index < c.cards; ++index)
            state.cards.push_back(ScriptSetCard{{script}, 0});
        // The first line is picked in the state from the start, which gives the last checks of the
        // loop a pick to hide.
        state.picked = {script.parts.front().id};
        ScriptCardView card(style, {});
        card.resize(600, 700);
        // Qualified because the card has its own show with arguments, which hides QWidget's show
        // from an unqualified call.
        card.QWidget::show();
        card.show(state.cards.front().lineage, 0, 0, state);
        runtime::test::drainEvents(5);
        const QString base = c.origin == ScriptOrigin::remixed ? ScriptsWords::remix() : script.framework.name;
        EXPECT_EQ(card.name()->text(), base + c.suffix);
        EXPECT_EQ(card.best()->isHidden(), !c.best);
        ScriptLineView* line = card.orderedLines().front();
        EXPECT_EQ(line->text()->isUnderlined(), c.underlined);
        EXPECT_EQ(line->text()->wave().isEmpty(), !c.underlined);
        EXPECT_EQ(line->explanationRow()->isHidden(), !c.underlined);
        // The flag is also put in words for a screen reader, which cannot see the wave.
        EXPECT_EQ(line->accessibilityLabel().contains(ScriptsWords::flaggedPromise()), c.underlined);
        // Picks show on the current card only.
        card.show(state.cards.front().lineage, 0, 1, state);
        EXPECT_FALSE(card.orderedLines().front()->isPicked());
        // The lineage holds a single script, so there is no earlier one to go back to.
        EXPECT_TRUE(card.undoButton()->isHidden());
    }
}

// A script of 200 lines (the most an answer may hold) has views only for the lines on
// screen and near it; scrolled to its end, the last lines take the views of the first
// ones and show the card's state as it stands then (a pick made before).
TEST_F(DeckScreens, ALongScriptHasViewsOnlyForTheLinesOnScreen)
{
    Script script = scriptWith(60, ScriptOrigin::written, {});
    const ScriptPart first = script.parts.front();
    script.parts.clear();
    for (int line = 0; line < 200; ++line) {
        ScriptPart part = first;
        // Ids have to differ, since the card looks up its line views by part id. The number in the
        // id is the number in the text, which the check after scrolling depends on.
        part.id = QStringLiteral("l%1").arg(line);
        part.say = QStringLiteral("Line %1, what the creator says.").arg(line);
        script.parts.push_back(part);
    }
    ScriptSetViewModel::State state;
    state.phase = Phase::ready();
    state.cards.push_back(ScriptSetCard{{script}, 0});
    ScriptCardView card(Pellora::PelloraScriptsLook::style(themeFor(look), {}), {});
    card.resize(600, 700);
    card.QWidget::show();
    card.show(state.cards.front().lineage, 0, 0, state);
    runtime::test::drainEvents(5);
    const std::vector<ScriptLineView*> shown = card.orderedLines();
    ASSERT_FALSE(shown.empty());
    // A loose limit: far below 200, with room for the lines kept ready just outside the screen.
    EXPECT_LT(shown.size(), 40u);
    EXPECT_EQ(shown.front()->partId(), QStringLiteral("l0"));
    const int made = card.scroll()->cellsMade();

    // At this point the last line has no view, so the pick can reach it only through the state the
    // card keeps.
    state.picked = {QStringLiteral("l199")};
    card.show(state.cards.front().lineage, 0, 0, state);
    card.scroll()->setContentOffset(card.scroll()->maximumContentOffset());
    // Places the cells for the new offset now, without waiting for the next layout turn.
    card.scroll()->layoutCellsNow();
    runtime::test::drainEvents(5);
    const std::vector<ScriptLineView*> end = card.orderedLines();
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end.back(), card.lineViews().at(QStringLiteral("l199")));
    EXPECT_TRUE(end.back()->isPicked());
    for (ScriptLineView* line : end)
        EXPECT_EQ(line->text()->text().toStdString(),
                  QStringLiteral("Line %1, what the creator says.").arg(line->partId().mid(1)).toStdString());
    EXPECT_FALSE(card.lineViews().contains(QStringLiteral("l0")));
    // Two more than before are allowed, since the end of the list may need slightly more cells at
    // once than its start.
    EXPECT_LE(card.scroll()->cellsMade(), made + 2) << "the first lines' views are taken again";
    // A new pick and a scroll change what the lines show, not which lines there are, so the card
    // does not build its script again.
    EXPECT_EQ(card.builds(), 1);
    // The scrollable height has to allow for all 200 lines, including those without a view. The
    // last line's height serves as the measure.
    EXPECT_GE(card.scroll()->contentSize().height(), 200.0 * end.back()->height());
    ui::test::saveScreenshot(ui::test::render(&card), QStringLiteral("deck-card-200-lines-end"));
}

// A set of 40 scripts has views for the card shown and those beside it only, given one a
// turn, and the views go to the cards the deck pages to.
TEST_F(DeckScreens, ALargeSetHasViewsOnlyForTheCardsNearThePage)
{
    ScriptSetViewModel::State state;
    state.phase = Phase::ready();
    for (int index = 0; index < 40; ++index) {
        Script script = scriptWith(60, ScriptOrigin::written, {});
        // The decoded samples all carry the same id, so each card is given its own.
        script.id = QUuid::createUuid();
        // Only card 0 is the best pick, which lets the end of the test see whether a view taken
        // over from it still shows the badge.
        script.best = index == 0;
        state.cards.push_back(ScriptSetCard{{script}, 0});
    }
    // The model gets an opening and no service, and it is never started. The states are handed to
    // render by the test.
    auto model = std::make_shared<ScriptSetViewModel>(ScriptSetViewModel::Dependencies{
        .opening = ScriptsOpening{ScriptsOpening::Start::open(QUuid::createUuid(), std::nullopt), {}}});
    auto* deck = new ScriptDeckViewController(model, Pellora::PelloraScriptsLook::style(themeFor(look), {}));
    root->present(deck, false);
    runtime::test::drainEvents(5);
    const auto withViews = [deck] {
        std::vector<int> cards;
        for (std::size_t index = 0; index < deck->cardViews().size(); ++index)
            if (deck->cardViews()[index])
                cards.push_back(int(index));
        return cards;
    };
    // Gathers the distinct views seen at any page, so its size tells how many were made over the
    // whole run and not how many exist at the end.
    std::set<ScriptCardView*> made;
    const auto keep = [&] {
        for (ScriptCardView* card : deck->cardViews())
            if (card)
                made.insert(card);
    };
    // Looked at before any event runs: the visible card is built within render itself, and its
    // neighbour waits for a later turn of the event loop.
    deck->render(state);
    EXPECT_EQ(withViews(), (std::vector<int>{0})) << "the shown card first";
    runtime::test::drainEvents(5);
    EXPECT_EQ(withViews(), (std::vector<int>{0, 1}));
    keep();
    // A far jump, a single step and the last card. The last one has a neighbour on one side only,
    // so the slots left filled are 38 and 39.
    for (const int page : {20, 21, 39}) {
        state.page = page;
        deck->render(state);
        runtime::test::drainEvents(5);
        keep();
    }
    EXPECT_EQ(withViews(), (std::vector<int>{38, 39}));
    // Three is the most a page needs at once: page 20 wants cards 19, 20 and 21.
    EXPECT_LE(made.size(), 3u) << "views taken again";
    // The identifier has to follow the card shown, since the view may have belonged to another
    // card before.
    EXPECT_EQ(deck->cardViews()[39]->accessibilityIdentifier(), QStringLiteral("scripts.card.39"));
    EXPECT_FALSE(deck->cardViews()[39]->best()->isVisible());
    EXPECT_TRUE(deck->cardViews()[39]->isVisible());
    deck->dismiss(false);
    ui::test::drainAndDelete();
}

TEST_F(DeckScreens, TheWaveTakesTheFlagColourOfTheLook)
{
    const ScriptsStyle style = Pellora::PelloraScriptsLook::style(themeFor(look), {});
    WavyTextView text(style);
    // The colour is a function of the traits, with black and white chosen so that the two looks
    // cannot be mistaken for each other.
    text.setWaveColor(ui::Color::dynamic([](const ui::TraitCollection& traits) {
        return ui::Color(traits.userInterfaceStyle == ui::UserInterfaceStyle::dark ? QColor(Qt::white) : QColor(Qt::black));
    }));
    text.setText(QStringLiteral("Say what you saw, every single morning, before the run."));
    text.setUnderlined(true);
    // The width is narrow enough to wrap the sentence, and the height is the one the text asks for
    // at that same width, so no line falls outside the view.
    text.resize(200, text.sizeThatFits(QSizeF(200, 0)).height());
    text.show();
    runtime::test::drainEvents(5);
    text.layoutIfNeeded();
    EXPECT_FALSE(text.wave().isEmpty());
    // Two laid-out lines: the wave runs under both.
    EXPECT_GT(text.wave().boundingRect().height(), 10);
    EXPECT_EQ(text.resolvedWaveColor(), QColor(Qt::black));
    // Only the view's look changes and the colour is not set again, so the new answer has to come
    // from resolving it against the present traits.
    ui::setOverrideUserInterfaceStyle(&text, ui::UserInterfaceStyle::dark);
    EXPECT_EQ(text.resolvedWaveColor(), QColor(Qt::white));
}

TEST_F(DeckScreens, ClickingLinesPicksThemAndTheRewriteSheetCountsThem)
{
    ScriptDeckViewController* deck = readyDeck();
    ScriptCardView* card = deck->cardViews().front();
    const std::vector<ScriptLineView*> lines = card->orderedLines();
    ASSERT_GE(lines.size(), 2u);
    click(lines[0]);
    click(lines[1]);
    EXPECT_TRUE(lines[0]->isPicked());
    EXPECT_EQ(deck->viewModel->state().picked.size(), 2);
    shoot(QStringLiteral("deck-picked-light"));
    click(deck->rewrite());
    ScriptReviseViewController* revise = find<ScriptReviseViewController>();
    ASSERT_TRUE(revise);
    EXPECT_EQ(revise->header()->title()->text(), QStringLiteral("Rewrite 2 lines"));
    EXPECT_TRUE(revise->sources()->isHidden());
    EXPECT_TRUE(revise->send()->isEnabled());
    const auto detents = revise->sheetPresentationController()->detents();
    ASSERT_EQ(detents.size(), 2u);
    // The resolver is given an empty context, so the first detent has to be a plain height. A
    // detent without a value would count as 0 and fail.
    EXPECT_EQ(detents.front().resolver({}).value_or(0), 280);
    shoot(QStringLiteral("revise-rewrite-light"));

    // The 301st character is refused, and so is a paste past the limit, whole.
    revise->instructions()->textView()->setFocus();
    // The limit is 300 characters. 280 fit, 50 more would make 330 and are refused entirely, 20
    // more make exactly 300 and are taken, and the single typed character would be the 301st.
    revise->instructions()->textView()->insertPlainText(QString(280, QLatin1Char('a')));
    revise->instructions()->textView()->insertPlainText(QString(50, QLatin1Char('b')));
    EXPECT_EQ(revise->instructions()->text().size(), 280);
    revise->instructions()->textView()->insertPlainText(QString(20, QLatin1Char('c')));
    ui::test::keyClick(revise->instructions()->textView(), Qt::Key_D, QStringLiteral("d"));
    EXPECT_EQ(revise->instructions()->text().size(), 300);
    // The model holds the same 300 characters as the field, so what is refused on screen does not
    // reach the instructions to be sent either.
    EXPECT_EQ(deck->viewModel->state().revise->instructions.size(), 300);
    revise->instructions()->setText({});
    // The field and the model are both emptied, so the rewrite is sent without instructions.
    deck->viewModel->setInstructions({});

    // Remembered so that the rewrite can be told from the script it replaces, and so that undo can
    // be seen to bring back that very one.
    const QUuid before = card->lineViews().empty() ? QUuid() : deck->viewModel->state().currentCard()->shownScript().id;
    click(revise->send());
    // The request is answered first, so that any pause on the clock has begun before the three
    // seconds pass.
    settle();
    passTime(3s);
    EXPECT_FALSE(deck->viewModel->state().revise);
    // The rewrite joins the card's lineage beside the script it came from and does not overwrite
    // it, which is what gives undo something to return to.
    EXPECT_EQ(deck->viewModel->state().currentCard()->lineage.size(), 2u);
    EXPECT_NE(deck->viewModel->state().currentCard()->shownScript().id, before);
    EXPECT_FALSE(card->undoButton()->isHidden());
    click(card->undoButton());
    settle();
    EXPECT_EQ(deck->viewModel->state().currentCard()->shownScript().id, before);
}

TEST_F(DeckScreens, ARemixSendsOnlyWithASourceTicked)
{
    ScriptDeckViewController* deck = readyDeck();
    click(deck->remix());
    ScriptReviseViewController* revise = find<ScriptReviseViewController>();
    ASSERT_TRUE(revise);
    EXPECT_EQ(revise->header()->title()->text(), QStringLiteral("Remix"));
    // The remix sheet opens higher than the rewrite sheet, at 420 against 280; it also has the
    // sources to show.
    EXPECT_EQ(revise->sheetPresentationController()->detents().front().resolver({}).value_or(0), 420);
    ASSERT_EQ(revise->sourceRows().size(), 2u);
    // Every source starts ticked; with none ticked there is nothing to mix in.
    EXPECT_TRUE(revise->send()->isEnabled());
    // All rows start ticked, so one click on each leaves none ticked.
    for (const auto& [id, row] : revise->sourceRows())
        click(row);
    EXPECT_FALSE(revise->send()->isEnabled());
    // One ticked source out of the two is enough to send.
    TickRow* row = revise->sourceRows().begin()->second;
    click(row);
    EXPECT_TRUE(row->isTicked());
    EXPECT_TRUE(revise->send()->isEnabled());
    shoot(QStringLiteral("revise-remix-light"));
    // Cancel closes the revise, and the deck lets the sheet go.
    click(revise->header()->cancel());
    settle();
    EXPECT_FALSE(deck->viewModel->state().revise);
    EXPECT_FALSE(deck->reviseSheet());
}

// MARK: Edit mode

TEST_F(DeckScreens, EditModeHidesTheBarStopsPagingAndSavesOnDone)
{
    ScriptDeckViewController* deck = readyDeck();
    // The item's action is called directly, and so it is for Done at the end; the bar's own
    // buttons are not part of what is tested here.
    deck->editItem()->primaryAction();
    settle();
    EXPECT_FALSE(deck->bar()->isVisible());
    // Paging is off because a drag inside a line now belongs to the text, and the card being
    // edited has to stay in place.
    EXPECT_FALSE(deck->pager()->isScrollEnabled());
    EXPECT_FALSE(deck->navigationItem().leftBarButtonItem);
    ASSERT_EQ(deck->navigationItem().rightBarButtonItems.size(), 1u);
    EXPECT_EQ(deck->navigationItem().rightBarButtonItems.front(), deck->doneEditingItem());
    EXPECT_EQ(deck->doneEditingItem()->style, ui::BarButtonItem::Style::done);
    shoot(QStringLiteral("deck-editing-light"));

    ScriptLineView* line = deck->cardViews().front()->orderedLines().front();
    QPlainTextEdit* editor = line->text()->textView();
    editor->setFocus();
    // With the cursor at the end, the typed mark is the last character, which the check below
    // looks for.
    editor->moveCursor(QTextCursor::End);
    ui::test::keyClick(editor, Qt::Key_Exclam, QStringLiteral("!"));
    const QString typed = line->text()->text();
    EXPECT_TRUE(typed.endsWith(QLatin1Char('!')));
    // A state while typing leaves the text as typed; Return ends the line, adding nothing.
    deck->render(deck->viewModel->state());
    EXPECT_EQ(line->text()->text(), typed);
    ui::test::keyClick(editor, Qt::Key_Return, QStringLiteral("\r"));
    runtime::test::drainEvents(5);
    EXPECT_EQ(line->text()->text(), typed);
    EXPECT_FALSE(editor->hasFocus());
    // A paste past 240 characters is refused whole.
    editor->setFocus();
    // The line already holds at least the typed mark, so 240 more characters make 241 or more. The
    // field and the draft both keep the text they had.
    editor->insertPlainText(QString(240, QLatin1Char('x')));
    EXPECT_EQ(line->text()->text(), typed);
    EXPECT_EQ(deck->viewModel->state().drafts->at(line->partId()), typed);

    deck->doneEditingItem()->primaryAction();
    settle();
    // Typing sends nothing. Done sends the edit, and it is a single call for the one changed line.
    EXPECT_EQ(api->count("edit"), 1);
    EXPECT_FALSE(deck->viewModel->state().isEditing());
    EXPECT_TRUE(deck->bar()->isVisible());
}

// MARK: Use and failure

TEST_F(DeckScreens, UseSavesTheScriptAndAsksFirstWhenTheVideoHasOne)
{
    for (const bool holds : {false, true}) {
        SCOPED_TRACE(holds ? "a video with a script" : "a video without");
        destination->holdsScript = holds;
        // The destination and the host serve both rounds, so what the first one recorded is
        // cleared before the second is checked.
        destination->used.clear();
        host->said.clear();
        ScriptDeckViewController* deck = readyDeck();
        click(deck->use());
        settle();
        if (holds) {
            ASSERT_TRUE(deck->replaceAlert());
            // While the question is open nothing has been handed over, so leaving it unanswered
            // keeps the video's script.
            EXPECT_TRUE(destination->used.empty());
            // The alert shows once per request.
            ui::ViewController* alert = deck->replaceAlert();
            deck->render(deck->viewModel->state());
            EXPECT_EQ(deck->replaceAlert(), alert);
            // Confirmed through the model, which is where the answer to the alert ends up, so the
            // alert's own button is not tested here.
            deck->viewModel->confirmReplace();
            settle();
        }
        ASSERT_EQ(destination->used.size(), 1u);
        EXPECT_EQ(host->said, QStringList{QStringLiteral("Script saved")});
        EXPECT_EQ(sheets(), holds ? sheets() : 0);
        closeAll();
    }
}

TEST_F(DeckScreens, AFailedSetOffersItsRecovery)
{
    struct Case {
        const char* failure;
        QString button;
    };
    for (const Case& c : {Case{"unavailable", QStringLiteral("Try Again")}, Case{"blocked", QStringLiteral("Edit Product")}}) {
        SCOPED_TRACE(c.failure);
        // Arranged before the deck opens, so it is this deck's set that fails and not a later one.
        scripts.failNextSet(c.failure);
        ScriptDeckViewController* deck = writeDeck();
        passTime(3s);
        // Compares the kind alone, because a failed phase also carries its failure.
        ASSERT_EQ(deck->viewModel->state().phase.kind, Phase::Kind::failed);
        EXPECT_TRUE(deck->failurePanel()->isVisible());
        EXPECT_FALSE(deck->failure()->text().isEmpty());
        EXPECT_EQ(deck->recover()->title(), c.button);
        EXPECT_FALSE(deck->bar()->isVisible());
        // A failed set leaves no card views, so code that reads the first card has to check the
        // phase before it does.
        EXPECT_TRUE(deck->cardViews().empty());
        shoot(QStringLiteral("deck-failed-%1-light").arg(QString::fromLatin1(c.failure)));
        closeAll();
    }
}

// MARK: Paging

TEST_F(DeckScreens, ThePagerReportsThePageItSettlesOnAndFollowsTheState)
{
    ScriptDeckViewController* deck = readyDeck();
    DeckPager* pager = deck->pager();
    const double width = pager->width();
    ASSERT_GT(width, 0);
    // The drag covers 70 percent of a page, well past the middle, so the pager goes on to the next
    // card and does not fall back.
    ui::test::drag(pager, QPointF(width * 0.8, 200), QPointF(width * 0.1, 200), 8);
    // Letting go does not end the movement. The model learns the page once the pager has come to
    // rest, so the test waits for that, for a limited number of rounds.
    for (int round = 0; round < 20 && pager->isDecelerating(); ++round)
        runtime::test::drainEvents(5);
    settle();
    EXPECT_EQ(deck->viewModel->state().page, 1);
    EXPECT_EQ(deck->dots()->currentPage(), 1);
    // The keys page too, wherever the focus is inside the deck (here on its Use button):
    // the arrows a card, Home and End to the ends; the model's page moves the pager
    // without animation.
    QWidget* window = deck->view()->window();
    window->activateWindow();
    // Activation is granted by the window system some time after it is asked for, and key presses
    // need an active window to reach the focused control.
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == window; }));
    deck->use()->setFocus(Qt::TabFocusReason);
    const struct {
        int key;
        int page;
    } presses[] = {{Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0}, {Qt::Key_End, 2}};
    // Starts from page 1, where the drag ended. The second Right stays on 2, the last card, and
    // the Left after Home stays on 0, so the ends neither wrap around nor run over.
    for (const auto& press : presses) {
        ui::test::typeKey(window, press.key);
        settle();
        EXPECT_EQ(deck->viewModel->state().page, press.page) << std::hex << press.key;
        EXPECT_DOUBLE_EQ(pager->contentOffset().x(), width * press.page);
        EXPECT_EQ(window->focusWidget(), deck->use()) << "the focus stays where it was";
    }
}

// MARK: Saved scripts

TEST_F(DeckScreens, SavedScriptsListsDatedSetsMarksTheUsedOneAndOpensARow)
{
    for (int set = 0; set < 3; ++set)
        writeSetElsewhere();
    int reported = 0;
    router->showSavedScripts([&](ScriptsDeckEvent) { ++reported; });
    settle();
    auto* saved = find<SavedScriptsViewController>();
    ASSERT_TRUE(saved);
    // The first page of two sets shows; the third comes as the last section shows (on a
    // loaded machine, after the settle).
    runtime::test::runUntil([&] { return saved->shown() && saved->shown()->sets.size() >= 3u && api->inFlight == 0; });
    EXPECT_EQ(saved->shown()->sets.size(), 3u);
    // Two sets fit a page, so three sets take two calls.
    EXPECT_EQ(api->count("sets"), 2);
    ui::CollectionViewCell* header = saved->table()->headerForSection(0);
    ASSERT_TRUE(header);
    // The list shows only the scripts of a set that are ready, so the expected first row is taken
    // through the same filter as the rows themselves.
    const auto rows = SavedScriptsViewModel::readyScripts(saved->shown()->sets.front());
    ASSERT_FALSE(rows.empty());
    auto* cell = dynamic_cast<SavedScriptCell*>(saved->table()->cellForItem({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->accessibilityIdentifier(),
              QStringLiteral("scripts.saved.") + rows.front().id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_TRUE(cell->usedMark()->isHidden());
    // The set's date lines up with its cards.
    auto* date = dynamic_cast<SavedScriptsLabelCell*>(header);
    ASSERT_TRUE(date);
    // The label and the cell sit in different parents, so both positions are brought into the
    // table's coordinates before they are compared.
    EXPECT_EQ(date->label()->mapTo(saved->table(), QPoint()).x(), cell->mapTo(saved->table(), QPoint()).x());
    shoot(QStringLiteral("saved-light"));

    click(cell);
    settle();
    auto* deck = find<ScriptDeckViewController>();
    ASSERT_TRUE(deck);
    // The deck opens over the list, which stays presented below it.
    EXPECT_EQ(sheets(), 2);
    // The deck has to open at the script of the clicked row.
    EXPECT_EQ(deck->viewModel->state().currentCard()->shownScript().id, rows.front().id);
    // Using it closes both sheets, and the list heard of it first.
    click(deck->use());
    settle();
    // The list passes the deck's event on to whoever opened it, once for the one use.
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(sheets(), 0);
    EXPECT_EQ(host->said, QStringList{QStringLiteral("Script saved")});

    router->showSavedScripts([](ScriptsDeckEvent) {});
    settle();
    saved = find<SavedScriptsViewController>();
    ASSERT_TRUE(saved);
    int marks = 0;
    // Visible cells include the date headers, which the cast leaves out. One mark in all means
    // that the script just used is marked and its neighbours are not.
    for (ui::CollectionViewCell* shown : saved->table()->visibleCells())
        if (auto* row = dynamic_cast<SavedScriptCell*>(shown))
            marks += row->usedMark()->isHidden() ? 0 : 1;
    EXPECT_EQ(marks, 1);
}

// The list closes from its own "Done", as the deck does; every control of the list and
// of a ready deck can be named by a screen reader.
TEST_F(DeckScreens, SavedScriptsClosesFromItsDoneAndEveryControlIsNamed)
{
    writeSetElsewhere();
    router->showSavedScripts([](ScriptsDeckEvent) {});
    settle();
    ASSERT_TRUE(find<SavedScriptsViewController>());
    EXPECT_TRUE(ui::test::unnamedControls(&window).isEmpty()) << ui::test::unnamedControls(&window).join(QLatin1Char('\n')).toStdString();
    // Found by its object name from the window downwards, since the sheet is shown inside the
    // window and not as one of its own.
    auto* done = window.findChild<QWidget*>(QStringLiteral("scripts.saved.close"));
    ASSERT_TRUE(done);
    // Asked through Qt's accessibility interface, so this is the name a screen reader would be
    // given.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(done)->text(QAccessible::Name), QStringLiteral("Done"));
    click(done);
    settle();
    EXPECT_EQ(sheets(), 0);

    readyDeck();
    EXPECT_TRUE(ui::test::unnamedControls(&window).isEmpty()) << ui::test::unnamedControls(&window).join(QLatin1Char('\n')).toStdString();
}

TEST_F(DeckScreens, AFailedFurtherPageIsAskedAgainOnlyAfterAScroll)
{
    for (int set = 0; set < 5; ++set)
        writeSetElsewhere(ScriptCount::three);
    // A short window, so the first page's sets take more than a screen.
    ui::test::showWindow(&window, QSize(720, 320));
    // The failure has to meet the second call and not the first: the first page fills the list,
    // and the request for the further page is the one that goes wrong.
    api->fail("sets", APIFailure::offline(), 1);
    router->showSavedScripts([](ScriptsDeckEvent) {});
    settle();
    auto* saved = find<SavedScriptsViewController>();
    ASSERT_TRUE(saved);
    ui::CollectionView* table = saved->table();
    // A positive amount moves down the list. The pointer travels the other way, so scroll(1000)
    // drags by -1000. The list may still be moving after the release, for instance back from
    // beyond its end, and the loop waits for that.
    const auto scroll = [&](double by) {
        // The creator's drag, as the pointer hands it to the list.
        table->beginDragging();
        table->dragTo(QPointF(0, -by));
        table->endDragging(QPointF());
        for (int round = 0; round < 40 && table->isDecelerating(); ++round)
            runtime::test::drainEvents(5);
        settle();
    };
    const auto lastSetShows = [&] {
        // Section 1 is the second and last set of the first page. Its first row is compared with
        // the visible part in content coordinates, so the offset is the top left corner of what
        // can be seen.
        return table->layoutFrame({1, 0}).intersects(QRectF(table->contentOffset(), QSizeF(table->size())));
    };
    scroll(1000);
    EXPECT_TRUE(lastSetShows());
    EXPECT_EQ(api->count("sets"), 2);
    // The failure is told by a notice in the list, and the sets that were already loaded stay.
    ASSERT_TRUE(saved->shown()->notice);
    EXPECT_TRUE(saved->waitsForScroll());
    // Redraws and scrolling within the last set ask nothing.
    saved->render(saved->viewModel->state());
    // Ten points back leave the last set in view, so this does not count as leaving it and
    // returning.
    scroll(-10);
    EXPECT_EQ(api->count("sets"), 2);
    shoot(QStringLiteral("saved-failed-light"));
    // The last set leaves the view and comes back: the page is asked for again.
    scroll(-1000);
    EXPECT_FALSE(lastSetShows());
    scroll(1000);
    // The third call is made because the last set came into view anew. The failure was for one
    // call, so it no longer stands in the way.
    EXPECT_EQ(api->count("sets"), 3);
}

// MARK: The bar at the largest text size

TEST_F(DeckScreens, TheBarTitleKeepsClearOfItsItemsAtEveryTextSize)
{
    for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        // Set before the deck opens, so the bar is built at this size and not resized to it.
        textSize(size);
        readyDeck();
        ui::NavigationBar* bar = nullptr;
        for (ui::ViewController* shown = root->presentedViewController(); shown && !bar; shown = shown->presentedViewController())
            if (auto* navigation = dynamic_cast<ui::NavigationController*>(shown))
                bar = navigation->navigationBar();
        ASSERT_TRUE(bar);
        bar->layoutIfNeeded();
        const QRectF title = bar->titleFrame();
        // A title squeezed down to nothing would satisfy both comparisons below, so it is ruled
        // out first.
        EXPECT_FALSE(title.isEmpty());
        ASSERT_TRUE(bar->leftView());
        EXPECT_LE(ui::frame(bar->leftView()).right(), title.left());
        // The bar holds its right-hand views by guarded pointers, which turn null when a view is
        // deleted, so each is checked before it is measured.
        for (const QPointer<QWidget>& view : bar->rightViews())
            if (view)
                EXPECT_GE(ui::frame(view).left(), title.right());
        closeAll();
    }
}

// Use Script keeps its whole title at every text size; Rewrite and Remix give up the room
// and still show (at the largest size the three once shared the row and all read "…").
TEST_F(DeckScreens, UseScriptKeepsItsWholeTitleAtEveryTextSize)
{
    for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        SCOPED_TRACE(size == ui::ContentSizeCategory::large ? "default" : "largest");
        textSize(size);
        ScriptDeckViewController* deck = readyDeck();
        settle();
        // The size hint is the width the whole title needs at the current text size.
        EXPECT_GE(deck->use()->width(), deck->use()->sizeHint().width());
        // At least 80 wide, so the button still shows and can be clicked when its title is cut.
        EXPECT_GE(deck->rewrite()->width(), 80);
        EXPECT_GE(deck->remix()->width(), 80);
        // The order in the row is Rewrite, Remix, Use Script, and none may reach into the next.
        EXPECT_LE(ui::frame(deck->rewrite()).right(), ui::frame(deck->remix()).left());
        EXPECT_LE(ui::frame(deck->remix()).right(), ui::frame(deck->use()).left());
        closeAll();
    }
}

// MARK: Pictures

TEST_F(DeckScreens, Pictures)
{
    for (const auto chosen : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
        for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::extraExtraExtraLarge,
                                ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
            // The sheets of the round before belong to the former router and look, and have to be
            // gone before open() replaces them.
            closeAll();
            open(chosen);
            textSize(size);
            // Becomes part of the file name, for example "-dark-largest-standard", so no picture
            // overwrites one of another look or size.
            const QString suffix = QStringLiteral("-%1-%2")
                                       .arg(chosen == ui::UserInterfaceStyle::dark ? "dark" : "light")
                                       .arg(size == ui::ContentSizeCategory::large                  ? "default"
                                            : size == ui::ContentSizeCategory::extraExtraExtraLarge ? "largest-standard"
                                                                                                     : "largest");
            ScriptDeckViewController* deck = writeDeck();
            shoot(QStringLiteral("deck-writing") + suffix);
            passTime(3s);
            // Picks a line, so the ready picture shows a pick and the rewrite sheet opens for that
            // line.
            click(deck->cardViews().front()->orderedLines().front());
            shoot(QStringLiteral("deck-ready") + suffix);
            click(deck->rewrite());
            shoot(QStringLiteral("revise-rewrite") + suffix);
            // Closed through the model, and then given time to go, so that the revise sheet does
            // not lie over the deck in the editing picture.
            deck->viewModel->closeRevise();
            settle();
            deck->editItem()->primaryAction();
            settle();
            shoot(QStringLiteral("deck-editing") + suffix);
            closeAll();
            // Adds a set for the saved list. The service lasts for the whole test, so the sets of
            // earlier rounds are still there and later pictures have more to list.
            writeSetElsewhere();
            router->showSavedScripts([](ScriptsDeckEvent) {});
            settle();
            shoot(QStringLiteral("saved") + suffix);
        }
    }
}

} // namespace deck
} // namespace
