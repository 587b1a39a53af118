// The whole scripts road on the scripts stand-in, each step's real model made where its
// screen would be: a video's entry walks a new creator through the product card (filled
// from a brief), about you (skipped) and the deck, whose set is followed on a manual
// clock; a line is rewritten, the deck remixed, a line edited and a script used; the
// entry then finds the used script, and a second write reaches the deck at once.

#include "StandInScripts.h"
#include "PelloraCore/account/LiveScriptProfiles.h"
#include "YDScripts/ScriptsEntryViewModel.h"
#include "YDScripts/UserDefaultsScriptsPreferences.h"
#include "YDScripts/deck/ScriptSetViewModel.h"
#include "YDScripts/setup/AboutYouViewModel.h"
#include "YDScripts/setup/ProductCardViewModel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"

#include <QTimeZone>

namespace YDScripts {
namespace {

using namespace std::chrono_literals;
using RUZadedaDUR::APIFailure;
using Deck = ScriptSetViewModel;

QString describe(const APIFailure& failure)
{
    return QStringLiteral("failed %1 %2").arg(failure.status()).arg(failure.code().value_or(QString()));
}

class Video final : public ScriptDestination {
public:
    bool hasScript() const override { return script.has_value(); }
    runtime::Task<bool> accept(QString) override { co_return true; }
    void use(const Script& used) override { script = used; }

    std::optional<Script> script;
};

// Makes each screen's model as the scripts router would, and closes a screen by
// forgetting its model; handlers run as a screen's sheet would call them, once it is
// gone.
class RoadRouter final : public ScriptsRouting, public ScriptDeckRouting, public OverlayCreating {
public:
    RoadRouter(std::shared_ptr<ScriptsAPI> api, std::shared_ptr<ScriptProfileSaving> profiles,
               std::shared_ptr<runtime::ManualClock> clock, std::shared_ptr<Video> video)
        : api_(std::move(api)), profiles_(std::move(profiles)), clock_(std::move(clock)), video_(std::move(video))
    {
    }

    void showProductCard(ProductCardDefinition card, std::optional<ProductContext> product, QStringList required,
                         std::function<void(ProductContext)> onSaved) override
    {
        routes << QStringLiteral("productCard");
        productCard = std::make_shared<ProductCardViewModel>(ProductCardViewModel::Dependencies{
            .definition = std::move(card),
            .product = std::move(product),
            .required = std::move(required),
            .api = api_,
            .describeFailure = describe,
            .onSaved = [this, onSaved = std::move(onSaved)](ProductContext saved) {
                productCard.reset();
                onSaved(std::move(saved));
            },
            .onClose = [this] { productCard.reset(); }});
    }
    void showAboutYou(std::optional<CreatorProfile> profile, std::function<void(CreatorProfile)> onSaved) override
    {
        routes << QStringLiteral("aboutYou");
        aboutYou = std::make_shared<AboutYouViewModel>(AboutYouViewModel::Dependencies{
            .profile = std::move(profile),
            .purpose = AboutYouViewModel::Purpose::firstWrite,
            .saving = profiles_,
            .describeFailure = describe,
            .onSaved = [this, onSaved = std::move(onSaved)](CreatorProfile saved) {
                aboutYou.reset();
                onSaved(std::move(saved));
            },
            .onClose = [this] { aboutYou.reset(); }});
    }
    void showFrameworks(std::vector<ScriptFrameworkDefinition>, std::vector<ScriptFrameworkPick>,
                        std::function<void(std::vector<ScriptFrameworkPick>)>) override
    {
        routes << QStringLiteral("frameworks");
    }
    void showDeck(ScriptsOpening opening, std::function<void(ScriptsDeckEvent)> onEvent) override
    {
        routes << QStringLiteral("deck");
        deck = std::make_shared<Deck>(Deck::Dependencies{
            .opening = std::move(opening),
            .api = api_,
            .destination = video_,
            .overlays = std::shared_ptr<OverlayCreating>(std::shared_ptr<void>(), this),
            .describeFailure = describe,
            .router = std::shared_ptr<ScriptDeckRouting>(std::shared_ptr<void>(), this),
            .onEvent = std::move(onEvent),
            .now = [clock = clock_] {
                const QDateTime epoch(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
                return epoch.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(clock->now()).count());
            },
            .wait = [clock = clock_](std::chrono::milliseconds pause) { return runtime::sleepFor(pause, clock); }});
        deck->start();
    }
    void showSavedScripts(std::function<void(ScriptsDeckEvent)>) override { routes << QStringLiteral("saved"); }

    void close() override { ++deckCloses; }
    void editProduct() override {}
    void closeAfterUse() override { ++deckCloses; }
    void createOverlay(QString) override {}

    QStringList routes;
    std::shared_ptr<ProductCardViewModel> productCard;
    std::shared_ptr<AboutYouViewModel> aboutYou;
    std::shared_ptr<Deck> deck;
    int deckCloses = 0;

private:
    const std::shared_ptr<ScriptsAPI> api_;
    const std::shared_ptr<ScriptProfileSaving> profiles_;
    const std::shared_ptr<runtime::ManualClock> clock_;
    const std::shared_ptr<Video> video_;
};

class ScriptsRoad : public testing::StandInScripts {
protected:
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<Video> video = std::make_shared<Video>();
    std::shared_ptr<RoadRouter> router = std::make_shared<RoadRouter>(
        api, std::make_shared<PelloraCore::LiveScriptProfiles>(AppSync::testing::loopbackAPI(service.origin())), clock,
        video);
    std::shared_ptr<ScriptsEntryViewModel> entry = std::make_shared<ScriptsEntryViewModel>(
        std::nullopt, api,
        std::make_shared<UserDefaultsScriptsPreferences>(std::make_shared<defaults::InMemoryStore>(),
                                                         QStringLiteral("scripts.count")),
        describe, router);

    // Lets the profile's save (not a ScriptsAPI call) arrive too.
    void settleAll()
    {
        settle();
        runtime::test::runUntil([&] { return !router->aboutYou; });
        settle();
    }
    void passTime(std::chrono::milliseconds time)
    {
        clock->advance(time);
        settle();
    }
    Script shown() const { return router->deck->state().currentCard()->shownScript(); }
};

TEST_F(ScriptsRoad, ANewCreatorGetsScriptsWrittenRevisedAndUsed)
{
    entry->start();
    settle();
    ASSERT_EQ(entry->state().load, ScriptsEntryViewModel::Load::ready());
    EXPECT_FALSE(entry->state().product) << "a new creator has no product";
    EXPECT_TRUE(entry->state().neededKeys().contains(QStringLiteral("name")));

    // Write: the product card first, with the needed fields required.
    entry->write();
    ASSERT_EQ(router->routes, QStringList{"productCard"});
    auto card = router->productCard;
    EXPECT_FALSE(card->state().canSave()) << "the name is missing";
    card->openBrief();
    card->setBrief(QStringLiteral("Lip balm\n- Soft lips\n- Lasts all day\nOnly $12.50"));
    card->fill();
    settle();
    EXPECT_EQ(card->state().card.fields.at("name").value, ScriptFieldValue(QStringLiteral("Lip balm")));
    ASSERT_TRUE(card->state().canSave());
    card->save();
    settle();
    EXPECT_FALSE(router->productCard) << "the card saved and closed";
    EXPECT_EQ(scripts.productRevision("project-1"), 1);
    EXPECT_EQ(entry->state().product->revision, 1);

    // Then about you, which a skip answers with the empty profile.
    ASSERT_EQ(router->routes, (QStringList{"productCard", "aboutYou"}));
    router->aboutYou->skip();
    settleAll();
    ASSERT_EQ(service.requests("saveCreatorProfile").size(), 1u);
    EXPECT_EQ(json::parse(service.requests("saveCreatorProfile").back().body), json::Json::object());
    EXPECT_TRUE(entry->state().profileAsked);

    // Then the deck, writing three; followed after 3 seconds.
    ASSERT_EQ(router->routes, (QStringList{"productCard", "aboutYou", "deck"}));
    settle();
    auto deck = router->deck;
    EXPECT_EQ(deck->state().phase, Deck::Phase::writing(ScriptCount::three));
    passTime(3s);
    ASSERT_EQ(deck->state().phase, Deck::Phase::ready());
    ASSERT_EQ(deck->state().cards.size(), 3u);
    EXPECT_EQ(lastBody("writeScripts")["count"], 3);

    // Rewrite two lines of the first card: the new version shows on the same card.
    const Script first = shown();
    ASSERT_GE(first.parts.size(), 2u);
    deck->togglePick(first.parts[0].id);
    deck->togglePick(first.parts[1].id);
    deck->openRevise(Deck::ReviseKind::rewrite);
    deck->setInstructions(QStringLiteral("Warmer"));
    deck->sendRevise();
    settle();
    EXPECT_FALSE(deck->state().revise);
    EXPECT_EQ(deck->state().page, 0);
    EXPECT_EQ(shown().parentId, first.id);
    deck->undo();
    EXPECT_EQ(shown().id, first.id);

    // Remix the second card with the third.
    deck->setPage(1);
    deck->openRevise(Deck::ReviseKind::remix);
    ASSERT_TRUE(deck->state().revise);
    ASSERT_FALSE(deck->state().revise->sources.empty());
    deck->toggleSource(deck->state().revise->sources.back().id);
    deck->sendRevise();
    settle();
    EXPECT_FALSE(deck->state().revise);
    EXPECT_FALSE(deck->state().notice);
    const auto remixed = shown();
    EXPECT_FALSE(remixed.sourceIds.empty());

    // Edit its first line, then use it.
    deck->beginEditing();
    deck->editLine(remixed.parts[0].id, QStringLiteral("A   line  of my own"));
    deck->finishEditing();
    settle();
    EXPECT_FALSE(deck->state().isEditing());
    EXPECT_EQ(shown().parts[0].say, "A line of my own");
    const Script used = shown();
    deck->use();
    settle();
    ASSERT_TRUE(video->script);
    EXPECT_EQ(video->script->id, used.id);
    EXPECT_TRUE(video->script->text->contains(QStringLiteral("A line of my own")));
    EXPECT_EQ(router->deckCloses, 1);

    // The entry reloaded on the use: its used script is this one, and the product and
    // profile are there, so a second write opens the deck at once.
    settle();
    EXPECT_EQ(entry->state().usedScriptId(), used.id);
    EXPECT_EQ(entry->state().sets.size(), 1u);
    router->deck.reset();
    entry->write();
    EXPECT_EQ(router->routes, (QStringList{"productCard", "aboutYou", "deck", "deck"}));
    EXPECT_NE(router->deck->state().start.setId, deck->state().start.setId) << "a new set";
    EXPECT_FALSE(router->deck->state().saved.empty()) << "the first set's scripts go along";
}

} // namespace
} // namespace YDScripts
