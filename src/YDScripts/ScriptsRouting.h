#pragma once
// The scripts screens the entry model opens (implemented by ScriptsRouter): the product
// card, the about-you sheet, the framework choice, the script deck and the saved
// scripts list. A route calls its handler only when its screen saves or reports, and a
// screen's saved or done result arrives only once its sheet is gone; a screen closed
// without saving reports nothing.
//
//   router->showProductCard(card, product, needed, [weak](ProductContext saved) { ... });
//
// Main thread only; handlers are called there. Callers hand over handlers that hold
// them weakly.

#include "YDScripts/ScriptsDeckEvent.h"
#include "YDScripts/ScriptsOpening.h"
#include "YDScripts/model/ProductCardDefinition.h"
#include "YDScripts/model/ProductContext.h"
#include "YDScripts/model/ScriptFrameworkDefinition.h"
#include "YDScripts/model/ScriptsContext.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace YDScripts {

class ScriptsRouting {
public:
    virtual ~ScriptsRouting() = default;

    // `required`: the field keys to mark required besides the card's own.
    virtual void showProductCard(ProductCardDefinition card, std::optional<ProductContext> product, QStringList required,
                                 std::function<void(ProductContext)> onSaved) = 0;
    virtual void showAboutYou(std::optional<CreatorProfile> profile, std::function<void(CreatorProfile)> onSaved) = 0;
    virtual void showFrameworks(std::vector<ScriptFrameworkDefinition> frameworks,
                                std::vector<ScriptFrameworkPick> chosen,
                                std::function<void(std::vector<ScriptFrameworkPick>)> onDone) = 0;
    // Every event of the deck.
    virtual void showDeck(ScriptsOpening opening, std::function<void(ScriptsDeckEvent)> onEvent) = 0;
    // Every event of the decks opened from the list.
    virtual void showSavedScripts(std::function<void(ScriptsDeckEvent)> onEvent) = 0;
};

} // namespace YDScripts
