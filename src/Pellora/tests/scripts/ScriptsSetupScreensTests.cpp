// The scripts setup screens on the scripts stand-in, presented by the feature's router in
// the application's sheets and driven through the real hit test: the field editor per
// kind (a table: limits refuse whole pastes, "12,5" is 12.5, "nan" and "inf" are no
// number, an echo never loses typed text, the menu's title follows the choice), the
// product card (the first required field focused, More, a suggestion's Use, Save and
// Cancel off while saving), the brief with its notice, about you (Skip sends the empty
// profile), the frameworks ("Up to 3.", Done off until the pain holds more than spaces,
// Pick for Me), and the router (no presenter, no second sheet of a route still showing, a
// result heard once its sheet is gone). Pictures light and dark, at the default and the
// largest text size, under TOVO_SCREENSHOT_DIR.

#include "PelloraUI/testing/KitLayout.h"
#include "Pellora/scripts/PelloraScriptsLook.h"
#include "Pellora/scripts/ScriptsFactory.h"
#include "Pellora/tests/scripts/ScriptsScreensTesting.h"
#include "PelloraCore/account/LiveScriptProfiles.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDControls/text/InsetTextField.h"
#include "YDScripts/LiveScriptsAPI.h"
#include "YDScripts/entry/ScriptsEntryView.h"
#include "YDScripts/entry/ScriptsRouter.h"
#include "YDScripts/UserDefaultsScriptsPreferences.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/setup/AboutYouViewController.h"
#include "YDScripts/setup/BriefViewController.h"
#include "YDScripts/setup/FrameworkChoiceViewController.h"
#include "YDScripts/setup/ProductCardViewController.h"
#include "YDScripts/setup/ScriptFieldEditor.h"
#include "YDScripts/testing/FakeScriptsAPI.h"
#include "YDScripts/views/ScriptsButton.h"
#include "PelloraUI/forms/ScriptsTextView.h"
#include "YDScripts/views/TickRow.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/Traits.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"
#include "service-contract/testing/ScriptsStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <cmath>

using namespace YDScripts;
using Detent = ui::SheetPresentationController::Detent;

namespace {

// The field the keyboard goes to in its window.
bool takesKeys(QWidget* field) { return field && field->window()->focusWidget() == field; }

using scripts_screens_testing::click;
using scripts_screens_testing::themeFor;

// The haptics callback is left empty, since these tests look at screens and values, not at played
// feedback.
ScriptsStyle styleFor(ui::UserInterfaceStyle look) { return Pellora::PelloraScriptsLook::style(themeFor(look), {}); }

// The feature's router over the scripts stand-in, presenting over a root screen in a
// window, as a video's screen does.
class SetupScreens : public ::testing::Test {
protected:
    PelloraAPIContract::Testing::ServiceStandIn service;
    PelloraAPIContract::Testing::ScriptsStandIn scripts{service};
    std::shared_ptr<YDScripts::testing::FakeScriptsAPI> api = std::make_shared<YDScripts::testing::FakeScriptsAPI>(
        std::make_shared<LiveScriptsAPI>(AppSync::testing::loopbackAPI(service.origin()), "project-1"));
    ui::UserInterfaceStyle look = ui::UserInterfaceStyle::light;
    ui::Window window;
    // One root serves the whole test. open() hands it to the window again each time, and top(),
    // sheets() and closeAll() start their walk from it.
    ui::ViewController* root = new ui::ViewController();
    std::shared_ptr<ScriptsRouter> router;

    void SetUp() override { open(); }
    void TearDown() override
    {
        closeAll();
        // The text size belongs to the process, not to this window, so a size set by textSize()
        // would otherwise carry over into the next test.
        ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
    }

    // May be called again within a test: SetUp has already opened the light look, and Pictures
    // opens each look in turn over the same root and window.
    void open(ui::UserInterfaceStyle chosen = ui::UserInterfaceStyle::light)
    {
        // Stored before anything is built from it: the root's style, the router's style and the
        // host's theme below all read the member, and shoot() later gives it to the sheets.
        look = chosen;
        root->setOverrideUserInterfaceStyle(look);
        window.setRootViewController(root);
        ui::test::showWindow(&window, QSize(720, 900));
        // The style is handed over at construction, so each change of look gets a router of its
        // own instead of restyling the last one.
        router = std::make_shared<ScriptsRouter>(
            styleFor(look),
            ScriptsRouter::Services{
                .api = api,
                .profiles = std::make_shared<PelloraCore::LiveScriptProfiles>(AppSync::testing::loopbackAPI(service.origin())),
                .destination = nullptr,
                .describeFailure = &Pellora::ScriptsFactory::describeFailure,
                .now = [] { return QDateTime::currentDateTimeUtc(); },
                .wait = {}},
            std::make_shared<Pellora::PelloraScriptsHost>(themeFor(look), nullptr));
        // The router shows its sheets over this controller. While it is null, a show call opens
        // nothing.
        router->presenter = root;
    }

    // The scripts entry card of a video with no script yet, over the root.
    std::pair<std::shared_ptr<ScriptsEntryViewModel>, ScriptsEntryView*> entryCard()
    {
        // The script count is kept in a fresh in-memory store, so a count chosen in one test
        // cannot reach another, and the card starts from its default.
        auto entry = std::make_shared<ScriptsEntryViewModel>(
            std::nullopt, api,
            std::make_shared<UserDefaultsScriptsPreferences>(std::make_shared<defaults::InMemoryStore>(),
                                                             QStringLiteral("scripts.count")),
            &Pellora::ScriptsFactory::describeFailure, router);
        // Once parented to the root's view, the card is deleted with it under Qt's rules, unless a
        // test deletes it earlier. Loading does not begin here: the caller runs entry->start().
        auto* card = new ScriptsEntryView(entry, router->style);
        card->setParent(root->view());
        card->setGeometry(QRect(20, 20, 420, 260));
        card->show();
        return {entry, card};
    }

    ScriptsContext context()
    {
        // Asks the API directly, without a screen, and blocks until the answer is in, for at most
        // 20 seconds. Tests take the product card's fields, the product and the frameworks from
        // it.
        return runtime::test::runTask([api = api] { return api->context(); }, std::chrono::seconds(20));
    }

    // Lets the service's answers arrive and the sheets settle.
    void settle(runtime::test::CalledFrom where = {})
    {
        // An answer can set off another request once its handlers have run, so one wait is not
        // enough. Each round lets handlers run, then waits for the calls in flight. The bound of
        // 50 ends the loop even if requests keep following one another.
        for (int round = 0; round < 50; ++round) {
            // Events run before the count is read: a click may have queued work that has not
            // reached the API yet, and a count of 0 would then end the wait too early.
            runtime::test::drainEvents(5);
            if (api->inFlight == 0)
                break;
            runtime::test::runUntil([&] { return api->inFlight == 0; }, runtime::test::defaultWait, where,
                                    "the service's answers");
        }
        // The last answer's handlers may still have to close or open a sheet, so a longer drain
        // follows the loop.
        runtime::test::drainEvents(10);
    }

    // The screen on top: the first controller of the top sheet's navigation.
    template <typename Screen>
    Screen* top() const
    {
        // Follows the chain of presented controllers from the root to its end. With nothing
        // presented the end is the root itself.
        ui::ViewController* shown = root;
        while (shown->presentedViewController())
            shown = shown->presentedViewController();
        auto* navigation = dynamic_cast<ui::NavigationController*>(shown);
        // A sheet without a navigation, or with an empty one, is tried as the screen itself.
        if (!navigation || navigation->viewControllers().empty())
            return dynamic_cast<Screen*>(shown);
        // The result is null when the top sheet holds another kind of screen, so callers test it
        // before use, and a null also shows that the expected screen did not open.
        return dynamic_cast<Screen*>(navigation->viewControllers().front());
    }
    ui::NavigationBar* bar() const
    {
        ui::ViewController* shown = root;
        while (shown->presentedViewController())
            shown = shown->presentedViewController();
        auto* navigation = dynamic_cast<ui::NavigationController*>(shown);
        // Null when the top controller is not a navigation, as when no sheet is open.
        return navigation ? navigation->navigationBar() : nullptr;
    }
    // Closes every sheet, the top one first.
    void closeAll()
    {
        // A brief closes through its model, as its Cancel does.
        for (ui::ViewController* shown = root; shown; shown = shown->presentedViewController()) {
            if (auto* brief = dynamic_cast<BriefViewController*>(shown)) {
                brief->viewModel->closeBrief();
                settle();
                // The walk must stop here: settle() may have taken the brief's sheet away, and
                // following shown any further could touch a controller that is gone.
                break;
            }
        }
        while (root->presentedViewController()) {
            ui::ViewController* shown = root;
            // Stops at the controller that presents the top sheet, as dismiss() is called on the
            // presenter. With About You over the product card over the root, shown ends at the
            // card's sheet and its dismiss closes About You. The first step cannot meet a null,
            // since the outer loop has just checked that the root presents something.
            while (shown->presentedViewController()->presentedViewController())
                shown = shown->presentedViewController();
            shown->dismiss(false);
            // The chain is read afresh in the next round, so each dismissal has to finish first.
            settle();
        }
        ui::test::drainAndDelete(); // the dismissed sheets go on a later turn
    }
    int sheets() const
    {
        // The root is not counted: a product card with About You over it gives 2, and a bare root
        // gives 0.
        int count = 0;
        for (ui::ViewController* shown = root->presentedViewController(); shown; shown = shown->presentedViewController())
            ++count;
        return count;
    }

    // More than a picture: each call also checks the layout of the whole window, so a test that
    // shoots a screen fails when something on it is cut or overlaps.
    void shoot(const QString& name)
    {
        // What the system's appearance gives every window's sheets.
        for (ui::ViewController* shown = root->presentedViewController(); shown; shown = shown->presentedViewController())
            shown->setOverrideUserInterfaceStyle(look);
        // The sheets have just been given a look, and they need a few turns to restyle and lay out
        // before they are measured.
        runtime::test::drainEvents(10);
        // Nothing of it is cut, runs out of its parent or lies over its neighbour.
        const QStringList faults = PelloraUI::testing::kitLayoutFaults(&window);
        // An expectation, not an assertion, so the picture is still saved when faults are found
        // and shows what the list describes.
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(ui::test::render(&window), name);
    }
    void textSize(ui::ContentSizeCategory size)
    {
        // The change holds for the whole process until TearDown puts the size back. The drain
        // below lets open widgets take it up before they are measured.
        ui::updateSystemSettings([size](ui::SystemSettings& settings) { settings.textSize = size; });
        runtime::test::drainEvents(10);
    }
};

// MARK: The field editor

ScriptField makeField(const char* kind, const char* extra = "")
{
    // The extra text is spliced in just before the closing brace, so it must start with its own
    // comma. It takes the place of the empty metadata, so a caller that passes metadata does not
    // end up with the key twice.
    const QString extras = *extra ? QString::fromLatin1(extra) : QStringLiteral(R"(,"metadata":{})");
    // The field is decoded from JSON instead of being filled in by hand, so the editors get it by
    // way of the decoder. Both markers are replaced in one arg() call, so a percent sign inside
    // the extras would not be taken for a marker.
    return SchemaCoding::decode<ScriptField>(json::parse(
        QStringLiteral(R"({"key":"f","kind":"%1","label":"Field","required":false,"more":false,"limits":{},)"
                       R"("options":[{"value":"calm","label":"Calm"},{"value":"bold","label":"Bold"}],)"
                       R"("fill":false,"personal":false%2})")
            .arg(QString::fromLatin1(kind), extras)
            .toStdString()));
}

// Types into a text view as the keyboard would, replacing the selection.
void typeInto(PelloraUI::ScriptsTextView* view, const QString& text, bool replacingAll = false)
{
    view->textView()->setFocus();
    // insertPlainText() replaces the selection, so selecting everything first swaps the text.
    // Without it the new text goes in at the cursor and the old text stays.
    if (replacingAll)
        view->textView()->selectAll();
    // The text goes in as one insertion, like a paste, so a length limit judges all of it at once
    // and not letter by letter.
    view->textView()->insertPlainText(text);
    runtime::test::drainEvents(3);
}

// Shows one field editor in a window of its own and records each value it reports. The callback
// holds this probe's address, so a probe must stay where it was built. The window is declared last
// and so is destroyed first, while the list of reports still exists.
struct EditorProbe {
    // An empty list means that nothing was reported. An entry of nullopt means that the editor
    // reported having no value. The tests tell the two apart.
    std::vector<std::optional<ScriptFieldValue>> reported;
    ScriptFieldEditor* editor = nullptr;
    ui::Window window;

    explicit EditorProbe(const ScriptField& field)
    {
        auto* holder = new ui::ViewController();
        window.setRootViewController(holder);
        editor = new ScriptFieldEditor(field, styleFor(ui::UserInterfaceStyle::light), false,
                                       [this](std::optional<ScriptFieldValue> value) { reported.push_back(value); }, {});
        editor->setParent(holder->view());
        ui::test::showWindow(&window, QSize(420, 300));
        editor->setGeometry(QRect(0, 0, 400, 280));
        editor->show();
        // Lets the editor finish showing and laying out, so that a test can click its parts
        // straight away.
        runtime::test::drainEvents(3);
    }
};

// The scripts screens' chips and tick rows are buttons to the keyboard and to assistive
// technology alike: keyboard focus shows their ring, Space and Return press them, and a
// disabled one says so.
TEST(ScriptsButtons, EveryButtonTakesFocusSpaceAndReturnAndReportsItsDisabledState)
{
    // The makers below capture this style by reference and run inside the loop, so it has to live
    // as long as the test.
    const ScriptsStyle style = styleFor(ui::UserInterfaceStyle::light);
    const struct {
        const char* name;
        std::function<ui::Control*(QWidget*)> make;
        QSize size;
    } cases[] = {
        {"chip", [&](QWidget*) { return style.filledButton(QStringLiteral("25 to 34"), false); }, QSize(100, 36)},
        {"tick row",
         [&](QWidget*) {
             auto* row = new TickRow(style);
             row->configure(QStringLiteral("Hook, story, offer"), QStringLiteral("Three beats"), false, true);
             return row;
         },
         QSize(320, 64)},
    };
    for (const auto& c : cases) {
        // The check builds its own button through the maker and returns the faults as text, so a
        // fault in one kind does not keep the other from being checked.
        const QStringList faults = ui::test::buttonBehaviourFaults(QString::fromLatin1(c.name), c.make, c.size);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

// A comma and a point both serve as the decimal mark, but there is no grouping: "1.234,5" and
// "1,2,3" are refused. "12." reads as 12, so a number keeps its value while its decimals are still
// being typed. "1e999" is well formed but too large for a double, and it is refused as not finite.
TEST(ScriptFieldEditorKinds, NumbersAreReadInEitherDecimalMarkAndOnlyWhenFinite)
{
    const struct {
        const char* typed;
        // No value stands for text that is not a number, the empty text included.
        std::optional<double> number;
    } cases[] = {{"12,5", 12.5}, {"12.", 12}, {"+5", 5}, {"-0.25", -0.25}, {"1e3", 1000},
                 {" 5", std::nullopt}, {"1.234,5", std::nullopt},
                 {"nan", std::nullopt}, {"NaN", std::nullopt}, {"inf", std::nullopt}, {"-infinity", std::nullopt},
                 {"1e999", std::nullopt}, {"12abc", std::nullopt}, {"", std::nullopt}, {"1,2,3", std::nullopt}};
    for (const auto& c : cases) {
        const auto read = ScriptFieldEditor::number(QString::fromLatin1(c.typed));
        EXPECT_EQ(read, c.number) << c.typed;
        if (read)
            EXPECT_TRUE(std::isfinite(*read)) << c.typed;
    }
}

// Each kind has its own block and probe, so the reports of one editor cannot be mistaken for those
// of another.
TEST(ScriptFieldEditorKinds, TypingReportsEachKindsValueAndLimitsRefuseWholePastes)
{
    ScriptField text = makeField("text");
    // With a limit of 5, the six letters of "Abcdef" are refused and the three of "Abc" go in.
    text.limits.maxLength = 5;
    {
        EditorProbe probe(text);
        auto* field = probe.editor->textField();
        ASSERT_TRUE(field);
        field->insertTextAsTyped(QStringLiteral("Abcdef"));
        EXPECT_TRUE(field->text().isEmpty()) << "a paste past the limit is refused whole";
        // A refused paste is silent: the owner hears neither the refused text nor a cut version
        // such as "Abcde".
        EXPECT_TRUE(probe.reported.empty());
        field->insertTextAsTyped(QStringLiteral("Abc"));
        ASSERT_FALSE(probe.reported.empty());
        EXPECT_EQ(probe.reported.back(), ScriptFieldValue(QStringLiteral("Abc")));
        // The owner's echo of an older value never replaces what is being typed.
        field->setFocus();
        // The owner sends its state back after each report, so a late "Ab" can arrive when the
        // field already shows "Abc". Taking it over would drop the letter just typed.
        probe.editor->update(ScriptFieldValue(QStringLiteral("Ab")), ScriptFieldOrigin::typed(), std::nullopt);
        EXPECT_EQ(field->text(), "Abc");
    }
    {
        EditorProbe probe(makeField("number"));
        auto* field = probe.editor->textField();
        ASSERT_TRUE(field);
        field->insertTextAsTyped(QStringLiteral("12,5"));
        ASSERT_FALSE(probe.reported.empty());
        EXPECT_EQ(probe.reported.back(), ScriptFieldValue(12.5));
        field->setText(QString());
        field->insertTextAsTyped(QStringLiteral("nan"));
        // The list already holds 12.5 from above, so the last entry has to be a newer report that
        // withdraws the number.
        EXPECT_EQ(probe.reported.back(), std::nullopt) << "no value, never NaN";
    }
    {
        ScriptField list = makeField("list");
        list.limits.maxItems = 2;
        EditorProbe probe(list);
        // A list without items still shows a row to type in, and no add is needed for the first
        // item.
        ASSERT_FALSE(probe.editor->listFields().empty());
        probe.editor->listFields().front()->insertTextAsTyped(QStringLiteral("Soft"));
        ASSERT_FALSE(probe.reported.empty());
        EXPECT_EQ(probe.reported.back(), ScriptFieldValue(QStringList{"Soft"}));
        ASSERT_TRUE(probe.editor->addButton());
        click(probe.editor->addButton());
        ASSERT_EQ(probe.editor->listFields().size(), 2u);
        // One row to begin with and one added make the limit of 2. The button is hidden, not
        // deleted, so it can still be asked.
        EXPECT_TRUE(probe.editor->addButton()->isHidden()) << "no row past the item limit";
    }
    {
        EditorProbe probe(makeField("toggle"));
        ASSERT_TRUE(probe.editor->toggleRow());
        click(probe.editor->toggleRow());
        ASSERT_FALSE(probe.reported.empty());
        // A toggle without a value goes to true on its first press.
        EXPECT_EQ(probe.reported.back(), ScriptFieldValue(true));
    }
    {
        EditorProbe probe(makeField("multi_choice"));
        ASSERT_EQ(probe.editor->chipButtons().size(), 2u);
        // Chips are looked up by the option's value, "bold", not by its label, "Bold".
        click(probe.editor->chipButtons().at(QStringLiteral("bold")));
        ASSERT_FALSE(probe.reported.empty());
        // A multiple choice reports a list even when one chip is picked.
        EXPECT_EQ(probe.reported.back(), ScriptFieldValue(QStringList{"bold"}));
    }
    {
        // The display entry in the metadata is what turns this choice into a menu.
        EditorProbe probe(makeField("choice", R"(,"metadata":{"display":"menu"})"));
        ASSERT_TRUE(probe.editor->menuButton());
        // The owner hands over the stored value, "bold", and the menu has to show the matching
        // label, "Bold".
        probe.editor->update(ScriptFieldValue(QStringLiteral("bold")), ScriptFieldOrigin::typed(), std::nullopt);
        EXPECT_EQ(probe.editor->menuButton()->title(), "Bold") << "the menu's title follows the choice";
    }
}

// MARK: The entry card

TEST_F(SetupScreens, TheEntryCardIsDimmedUntilReadyAndWalksANewCreatorThroughTheSetup)
{
    const auto [entry, card] = entryCard();
    runtime::test::drainEvents(3);
    // The entry has been built but not started, so the card is still in its loading state.
    EXPECT_FALSE(card->write()->isEnabled()) << "loading";
    EXPECT_TRUE(card->addProduct()->isHidden());
    EXPECT_TRUE(card->chooseFrameworks()->isHidden());
    shoot(QStringLiteral("entry-loading-light"));

    // The first load fails: the write row retries.
    api->fail("context", RUZadedaDUR::APIFailure::offline());
    // The failure was set before the start so that it meets the first load. It is used up by that
    // one call, and the retry below gets a real answer.
    entry->start();
    settle();
    // After a failed load the write row stays on, because pressing it is the retry. The count
    // stays off.
    EXPECT_TRUE(card->write()->isEnabled());
    EXPECT_FALSE(card->count()->isEnabled());
    EXPECT_FALSE(card->notice()->isHidden());
    shoot(QStringLiteral("entry-failed-light"));
    // This press loads again instead of opening the product card. The same button opens the card
    // further down, once the load has worked.
    click(card->write());
    settle();
    EXPECT_TRUE(card->notice()->isHidden());
    EXPECT_FALSE(card->addProduct()->isHidden()) << "no product yet";
    EXPECT_FALSE(card->chooseFrameworks()->isHidden());
    // Three is the default: the preferences start from an empty store.
    EXPECT_EQ(card->count()->title(), ScriptsWords::scriptCount(ScriptCount::three));

    // Write Scripts: the product card with "Product name" focused; Save leads to About You.
    click(card->write());
    settle();
    auto* product = top<ProductCardViewController>();
    ASSERT_TRUE(product);
    auto* name = product->editors().at(QStringLiteral("name"));
    EXPECT_TRUE(takesKeys(name->textField()));
    name->textField()->insertTextAsTyped(QStringLiteral("Lip balm"));
    // The name has to reach the model before the missing fields are read below, or it would still
    // be among them.
    runtime::test::drainEvents(3);
    // The model says which required fields are left, so the test does not name them. It does
    // expect each of them to be a list, and the assertion stops the test if one is not.
    for (const ScriptField& missing : product->viewModel->state().missingRequired()) {
        ASSERT_TRUE(product->editors().at(missing.key)->listFields().size() > 0) << missing.key.toStdString();
        product->editors().at(missing.key)->listFields().front()->insertTextAsTyped(QStringLiteral("Soft lips"));
    }
    runtime::test::drainEvents(3);
    ASSERT_TRUE(product->saveItem()->isEnabled);
    // Save is clicked as the view in the bar, so the press goes through the real hit test and not
    // straight to the item's action.
    click(bar()->rightViews().front());
    settle();
    ASSERT_TRUE(top<AboutYouViewController>()) << "saved, then about you";
    // One sheet, not two: the product card is gone by the time About You shows.
    EXPECT_EQ(sheets(), 1);
    EXPECT_EQ(card->productName()->text(), "Lip balm");
    EXPECT_FALSE(card->productRow()->isHidden());

    // Writing again while About You shows (a second click) opens nothing more.
    entry->write();
    settle();
    EXPECT_EQ(sheets(), 1);
    shoot(QStringLiteral("entry-ready-light"));
}

// MARK: The product card and its brief

TEST_F(SetupScreens, TheProductCardFocusesTheNameFillsFromABriefAndSaves)
{
    const auto current = context();
    std::vector<ProductContext> saved;
    // The third argument names fields that this caller requires on top of the card's own, here the
    // tone. The callback collects what is saved, so the test can check that it is heard once.
    router->showProductCard(current.productCard, current.product, {QStringLiteral("tone")},
                            [&](ProductContext product) { saved.push_back(std::move(product)); });
    settle();
    auto* card = top<ProductCardViewController>();
    ASSERT_TRUE(card);
    auto* name = card->editors().at(QStringLiteral("name"));
    ASSERT_TRUE(name->textField());
    EXPECT_TRUE(takesKeys(name->textField())) << "the first required field without a value";
    EXPECT_TRUE(card->moreStack()->isHidden()) << "the name is not a more field";
    EXPECT_FALSE(card->saveItem()->isEnabled);

    // The brief: a blocked brief's notice shows under it, then on the card.
    click(card->briefButton());
    auto* brief = top<BriefViewController>();
    ASSERT_TRUE(brief);
    typeInto(brief->text(), QStringLiteral("blocked words"));
    click(brief->fill());
    settle();
    EXPECT_EQ(brief->notice()->text(), ScriptsWords::failure(ScriptsNotice::briefBlocked()));
    shoot(QStringLiteral("scripts-brief-notice-light"));
    brief->viewModel->closeBrief();
    settle();
    EXPECT_FALSE(card->notice()->isHidden()) << "the notice stays on the card";
    EXPECT_EQ(card->notice()->text(), ScriptsWords::failure(ScriptsNotice::briefBlocked()));
    click(card->briefButton());
    // Looked up again because the first brief has closed. Its old pointer must not be used any
    // more.
    brief = top<BriefViewController>();
    ASSERT_TRUE(brief);
    EXPECT_TRUE(card->notice()->isHidden()) << "a new brief clears it";
    // Everything is replaced, so the blocked words cannot stay in front of the new brief.
    typeInto(brief->text(), QStringLiteral("Lip balm\n- Soft lips\nOnly $12.50"), true);
    click(brief->fill());
    settle();
    EXPECT_EQ(top<ProductCardViewController>(), card) << "a fill closes the brief";
    // The name was empty, so the fill wrote straight into it. A field the user has typed in is
    // treated differently below.
    EXPECT_EQ(name->textField()->text(), "Lip balm");

    // A typed field gets a suggestion with its Use.
    card->viewModel->setValue(ScriptFieldValue(QStringList{"Mine"}), QStringLiteral("benefits"));
    // Benefits now holds the user's own value, so the fill may not overwrite it. It offers "Soft
    // lips", read from the brief's dashed line, next to "Mine".
    click(card->briefButton());
    typeInto(top<BriefViewController>()->text(), QStringLiteral("Lip balm\n- Soft lips"));
    click(top<BriefViewController>()->fill());
    settle();
    auto* benefits = card->editors().at(QStringLiteral("benefits"));
    ASSERT_FALSE(benefits->suggestionRow()->isHidden());
    shoot(QStringLiteral("scripts-product-card-suggestion-light"));
    click(benefits->useButton());
    // Use puts the suggestion in place of the typed value: "Mine" is gone, not joined by "Soft
    // lips".
    EXPECT_EQ(card->viewModel->state().card.fields.at("benefits").value, ScriptFieldValue(QStringList{"Soft lips"}));

    // The tone is required here; Save waits for it, and both bar items are off while saving.
    EXPECT_FALSE(card->saveItem()->isEnabled);
    // The name came from the brief and the benefits from the suggestion, so the tone is the last
    // required value, and this pick turns Save on.
    click(card->editors().at(QStringLiteral("tone"))->chipButtons().at(QStringLiteral("calm")));
    EXPECT_TRUE(card->saveItem()->isEnabled);
    // Calling the action directly leaves the event loop alone. click() would drain events, and the
    // answer could arrive before the saving state is looked at.
    card->saveItem()->primaryAction();
    card->render(card->viewModel->state()); // as the posted state would, before the answer
    EXPECT_FALSE(card->saveItem()->isEnabled);
    EXPECT_FALSE(card->cancelItem()->isEnabled);
    settle();
    ASSERT_EQ(saved.size(), 1u) << "heard once the sheet is gone";
    EXPECT_EQ(sheets(), 0);
    EXPECT_EQ(saved[0].values.at("name"), ScriptFieldValue(QStringLiteral("Lip balm")));
}

TEST_F(SetupScreens, ARequiredMoreFieldOpensMoreAndTakesTheKeys)
{
    const auto current = context();
    ProductContext named;
    // With the name already given, the price is the first required field without a value, and it
    // sits among the More fields.
    named.values = {{QStringLiteral("name"), ScriptFieldValue(QStringLiteral("Lip balm"))}};
    router->showProductCard(current.productCard, named, {QStringLiteral("price")}, {});
    settle();
    auto* card = top<ProductCardViewController>();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->moreStack()->isHidden());
    // More opens by itself here, and its button goes away with it. Otherwise the required field
    // would be out of sight.
    EXPECT_TRUE(card->moreButton()->isHidden());
    EXPECT_TRUE(takesKeys(card->editors().at(QStringLiteral("price"))->textField()));
    EXPECT_FALSE(card->editors().at(QStringLiteral("price"))->requiredMark()->isHidden());
}

TEST_F(SetupScreens, TheBriefRefusesAPastePastItsLimit)
{
    const auto current = context();
    router->showProductCard(current.productCard, current.product, {}, {});
    settle();
    auto* card = top<ProductCardViewController>();
    click(card->briefButton());
    auto* brief = top<BriefViewController>();
    ASSERT_TRUE(brief);
    // The limit is 8000 characters. One more refuses the whole paste and leaves the text empty,
    // and exactly 8000 goes in below.
    typeInto(brief->text(), QString(8001, u'a'));
    EXPECT_TRUE(brief->text()->text().isEmpty()) << "what shows is what is sent";
    typeInto(brief->text(), QString(8000, u'a'));
    // The model follows the typing, so the limit holds for the text that a fill would send too.
    EXPECT_EQ(card->viewModel->state().brief->size(), 8000);
}

// MARK: About you and the frameworks

TEST_F(SetupScreens, AboutYouSavesPicksAndSkipSendsTheEmptyProfile)
{
    std::vector<CreatorProfile> saved;
    router->showAboutYou(std::nullopt, [&](CreatorProfile profile) { saved.push_back(profile); });
    settle();
    auto* about = top<AboutYouViewController>();
    ASSERT_TRUE(about);
    shoot(QStringLiteral("scripts-about-you-light"));
    ASSERT_FALSE(about->ageChips().empty());
    // Any age band will do, so the first in the map's order is taken.
    click(about->ageChips().begin()->second);
    EXPECT_TRUE(about->viewModel->state().ageBand);
    ASSERT_TRUE(bar());
    ASSERT_TRUE(bar()->leftView());
    click(bar()->leftView()); // Skip
    // settle() would not wait for this: the profile is saved through a service of its own, which
    // the API's count of calls in flight does not cover. The result is heard after the sheet has
    // gone, so the sheet count can be checked right after.
    runtime::test::runUntil([&] { return !saved.empty(); });
    ASSERT_EQ(service.requests("saveCreatorProfile").size(), 1u);
    // An age band was picked above, yet the request body is an empty object: Skip drops the picks.
    EXPECT_EQ(json::parse(service.requests("saveCreatorProfile").back().body), json::Json::object());
    EXPECT_EQ(sheets(), 0);
}

TEST_F(SetupScreens, FrameworksTickUpToThreeAndDoneWaitsForTheirRequiredFields)
{
    auto frameworks = context().frameworks;
    ASSERT_EQ(frameworks.size(), 2u) << "the stand-in's two";
    std::vector<std::vector<ScriptFrameworkPick>> done;
    router->showFrameworks(frameworks, {}, [&](std::vector<ScriptFrameworkPick> picks) { done.push_back(picks); });
    settle();
    auto* choice = top<FrameworkChoiceViewController>();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->hint()->text(), ScriptsWords::upTo(3));
    EXPECT_TRUE(choice->doneItem()->isEnabled) << "Pick for Me is complete";
    const QString first = frameworks[0].key;
    // A ticked framework brings its own required fields with it, so this one click turns Done off
    // until the pain is filled in.
    click(choice->rows().at(first));
    EXPECT_TRUE(choice->rows().at(first)->isTicked());
    EXPECT_FALSE(choice->doneItem()->isEnabled) << "the pain is required";
    auto* pain = choice->editors().at(first).at(QStringLiteral("pain"));
    ASSERT_TRUE(pain->textView());
    typeInto(pain->textView(), QStringLiteral("   "));
    EXPECT_FALSE(choice->doneItem()->isEnabled) << "spaces are no value";
    // Replaces the three spaces, so that the value is just the words.
    typeInto(pain->textView(), QStringLiteral("Dry skin"), true);
    EXPECT_TRUE(choice->doneItem()->isEnabled);

    // Pick for Me clears the ticks and keeps what was typed.
    click(choice->pickForMe());
    EXPECT_TRUE(choice->viewModel->state().ticked.isEmpty());
    // What was typed is kept apart from the ticks. Ticking the framework again below finds "Dry
    // skin" still there, so Done works without more typing.
    EXPECT_FALSE(choice->viewModel->state().extras.empty());
    click(choice->rows().at(first));
    choice->doneItem()->primaryAction();
    settle();
    ASSERT_EQ(done.size(), 1u);
    // One framework was ticked when Done was pressed, so the result is a single pick under its
    // key.
    ASSERT_EQ(done[0].size(), 1u);
    EXPECT_EQ(done[0][0].key, first);
    EXPECT_EQ(sheets(), 0);
}

// MARK: The router

TEST_F(SetupScreens, TheRouterPresentsOneSheetPerRouteAndNothingWithoutAPresenter)
{
    const auto current = context();
    router->showProductCard(current.productCard, current.product, {}, {});
    settle();
    ASSERT_EQ(sheets(), 1);
    auto* first = top<ProductCardViewController>();
    router->showProductCard(current.productCard, current.product, {}, {});
    settle();
    EXPECT_EQ(sheets(), 1) << "a second click opens no second card";
    // The same pointer shows that the first card stayed, and was not closed and replaced by a new
    // one.
    EXPECT_EQ(top<ProductCardViewController>(), first);

    // Another route opens over it.
    router->showAboutYou(std::nullopt, {});
    settle();
    // The one-sheet rule holds for each route by itself, so About You stacks over the open card.
    EXPECT_EQ(sheets(), 2);
    EXPECT_TRUE(top<AboutYouViewController>());

    // Closed, the card can open again.
    closeAll();
    // Closing has to free the route as well as remove the sheet, or the card could not open again
    // below.
    EXPECT_EQ(sheets(), 0);
    router->showProductCard(current.productCard, current.product, {}, {});
    settle();
    EXPECT_EQ(sheets(), 1);
    closeAll();

    // The sheets are closed first, so a count of 0 at the end shows that neither call opened
    // anything.
    router->presenter = nullptr;
    router->showAboutYou(std::nullopt, {});
    router->showFrameworks(current.frameworks, {}, {});
    settle();
    EXPECT_EQ(sheets(), 0);
}

// MARK: Pictures

// Every control a screen reader reaches on the setup screens has a name: the entry card
// once ready, the product card with its brief, About You and the frameworks.
TEST_F(SetupScreens, EveryControlHasAName)
{
    open();
    const auto unnamed = [&](const char* face) {
        SCOPED_TRACE(face);
        // The whole window is searched, with the sheets over the root. The trace names the face,
        // as the same check runs for each one.
        const QStringList found = ui::test::unnamedControls(&window);
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    };
    const auto [entry, card] = entryCard();
    entry->start();
    settle();
    unnamed("the entry card");
    // The card would otherwise stay under the sheets, and its controls would be searched again
    // with each later face.
    delete card;

    const auto current = context();
    router->showProductCard(current.productCard, current.product, {}, {});
    settle();
    auto* product = top<ProductCardViewController>();
    ASSERT_TRUE(product);
    unnamed("the product card");
    // Opened through the model, the brief lies over the product card, so both are in the window
    // for this check.
    product->viewModel->openBrief();
    settle();
    unnamed("the brief");
    closeAll();

    router->showAboutYou(std::nullopt, {});
    settle();
    unnamed("about you");
    closeAll();

    router->showFrameworks(current.frameworks, {}, {});
    settle();
    unnamed("the frameworks");
    closeAll();
}

// Two looks at three text sizes make six rounds, and each round takes four pictures, 24 in all.
// Each picture also goes through the layout check in shoot().
TEST_F(SetupScreens, Pictures)
{
    for (const auto chosen : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
        for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::extraExtraExtraLarge,
                                ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
            open(chosen);
            textSize(size);
            // The suffix keeps the rounds' files apart, for example
            // "about-you-dark-largest-standard" and "about-you-light-default".
            const QString suffix = QStringLiteral("-%1-%2")
                                       .arg(chosen == ui::UserInterfaceStyle::dark ? "dark" : "light")
                                       .arg(size == ui::ContentSizeCategory::large                  ? "default"
                                            : size == ui::ContentSizeCategory::extraExtraExtraLarge ? "largest-standard"
                                                                                                     : "largest");
            const auto current = context();

            router->showProductCard(current.productCard, current.product, {}, {});
            settle();
            auto* card = top<ProductCardViewController>();
            ASSERT_TRUE(card);
            // The benefits are typed before any fill, so that the second fill has to offer a
            // suggestion instead of writing the value.
            card->viewModel->setValue(ScriptFieldValue(QStringList{"Mine"}), QStringLiteral("benefits"));
            card->viewModel->openBrief();
            card->viewModel->setBrief(QStringLiteral("blocked"));
            card->viewModel->fill();
            settle();
            shoot(QStringLiteral("brief-notice") + suffix);
            // The blocked fill left the brief open, so its text can simply be changed and sent
            // again. This fill goes through and closes the brief, and the next picture shows the
            // card with its suggestion.
            card->viewModel->setBrief(QStringLiteral("Lip balm\n- Soft lips\nOnly $12.50"));
            card->viewModel->fill();
            settle();
            shoot(QStringLiteral("product-card-suggestion") + suffix);
            closeAll();

            router->showAboutYou(std::nullopt, {});
            settle();
            shoot(QStringLiteral("about-you") + suffix);
            closeAll();

            auto three = current.frameworks;
            three.push_back(three[0]);
            three.back().key = QStringLiteral("third");
            three.back().name = QStringLiteral("Before and after");
            router->showFrameworks(three, {}, {});
            settle();
            auto* choice = top<FrameworkChoiceViewController>();
            ASSERT_TRUE(choice);
            // Three ticks are the most the screen takes, so the picture shows it at its fullest.
            for (const auto& framework : three)
                choice->viewModel->toggle(framework.key);
            runtime::test::drainEvents(5);
            shoot(QStringLiteral("frameworks-three") + suffix);
            // The next round opens with a new router over the same root, so no sheet of this round
            // may be left on it.
            closeAll();
        }
    }
}

} // namespace
