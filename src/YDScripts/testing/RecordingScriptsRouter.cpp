/*
 * Turns requests to open a screen into records and shows nothing: the route's name goes onto one
 * shared list, and the arguments with their handler are moved into the vector for that kind of
 * screen. No handler is called here, so the test decides when, and whether, a screen answers. The
 * name list keeps the order across kinds of screen, while each vector keeps the order within its
 * own kind.
 */
#include "YDScripts/testing/RecordingScriptsRouter.h"

namespace YDScripts::testing {

void RecordingScriptsRouter::showProductCard(ProductCardDefinition card, std::optional<ProductContext> product,
                                             QStringList required, std::function<void(ProductContext)> onSaved)
{
    routes_ << QStringLiteral("productCard");
    productCards.push_back({std::move(card), std::move(product), std::move(required), std::move(onSaved)});
}

void RecordingScriptsRouter::showAboutYou(std::optional<CreatorProfile> profile, std::function<void(CreatorProfile)> onSaved)
{
    routes_ << QStringLiteral("aboutYou");
    aboutYous.push_back({std::move(profile), std::move(onSaved)});
}

void RecordingScriptsRouter::showFrameworks(std::vector<ScriptFrameworkDefinition> frameworks,
                                            std::vector<ScriptFrameworkPick> chosen,
                                            std::function<void(std::vector<ScriptFrameworkPick>)> onDone)
{
    routes_ << QStringLiteral("frameworks");
    frameworkChoices.push_back({std::move(frameworks), std::move(chosen), std::move(onDone)});
}

void RecordingScriptsRouter::showDeck(ScriptsOpening opening, std::function<void(ScriptsDeckEvent)> onEvent)
{
    routes_ << QStringLiteral("deck");
    decks.push_back({std::move(opening), std::move(onEvent)});
}

void RecordingScriptsRouter::showSavedScripts(std::function<void(ScriptsDeckEvent)> onEvent)
{
    routes_ << QStringLiteral("saved");
    // The handler is the only argument, so it is stored bare, without a struct around it.
    savedLists.push_back(std::move(onEvent));
}

} // namespace YDScripts::testing
