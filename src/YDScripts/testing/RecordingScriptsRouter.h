#pragma once
// A ScriptsRouting for tests: it records each route it is asked for, with its arguments
// and its handler, so that a test can look at what was opened and answer as the screen
// would (save a product, report a deck's event).
//
//   auto router = std::make_shared<RecordingScriptsRouter>();
//   entry->write();
//   ASSERT_EQ(router->routes(), QStringList{"productCard"});
//   router->productCards.back().onSaved(saved);   // the card saved
//
// Main thread only.

#include "YDScripts/ScriptsRouting.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace YDScripts::testing {

class RecordingScriptsRouter final : public ScriptsRouting {
public:
    struct ProductCard {
        ProductCardDefinition card;
        std::optional<ProductContext> product;
        QStringList required;
        std::function<void(ProductContext)> onSaved;
    };
    struct AboutYou {
        std::optional<CreatorProfile> profile;
        std::function<void(CreatorProfile)> onSaved;
    };
    struct Frameworks {
        std::vector<ScriptFrameworkDefinition> frameworks;
        std::vector<ScriptFrameworkPick> chosen;
        std::function<void(std::vector<ScriptFrameworkPick>)> onDone;
    };
    struct Deck {
        ScriptsOpening opening;
        std::function<void(ScriptsDeckEvent)> onEvent;
    };

    void showProductCard(ProductCardDefinition card, std::optional<ProductContext> product, QStringList required,
                         std::function<void(ProductContext)> onSaved) override;
    void showAboutYou(std::optional<CreatorProfile> profile, std::function<void(CreatorProfile)> onSaved) override;
    void showFrameworks(std::vector<ScriptFrameworkDefinition> frameworks, std::vector<ScriptFrameworkPick> chosen,
                        std::function<void(std::vector<ScriptFrameworkPick>)> onDone) override;
    void showDeck(ScriptsOpening opening, std::function<void(ScriptsDeckEvent)> onEvent) override;
    void showSavedScripts(std::function<void(ScriptsDeckEvent)> onEvent) override;

    // "productCard", "aboutYou", "frameworks", "deck" and "saved", in the order asked.
    const QStringList& routes() const { return routes_; }

    std::vector<ProductCard> productCards;
    std::vector<AboutYou> aboutYous;
    std::vector<Frameworks> frameworkChoices;
    std::vector<Deck> decks;
    std::vector<std::function<void(ScriptsDeckEvent)>> savedLists;

private:
    QStringList routes_;
};

} // namespace YDScripts::testing
