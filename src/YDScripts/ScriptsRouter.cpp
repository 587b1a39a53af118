#include "YDScripts/ScriptsRouter.h"

namespace YDScripts {

// The feature's screens are not in this application yet: each route presents nothing,
// so its handler is never called.

void ScriptsRouter::showProductCard(ProductCardDefinition, std::optional<ProductContext>, QStringList,
                                    std::function<void(ProductContext)>)
{
}

void ScriptsRouter::showAboutYou(std::optional<CreatorProfile>, std::function<void(CreatorProfile)>) {}

void ScriptsRouter::showFrameworks(std::vector<ScriptFrameworkDefinition>, std::vector<ScriptFrameworkPick>,
                                   std::function<void(std::vector<ScriptFrameworkPick>)>)
{
}

void ScriptsRouter::showDeck(ScriptsOpening, std::function<void(ScriptsDeckEvent)>) {}

void ScriptsRouter::showSavedScripts(std::function<void(ScriptsDeckEvent)>) {}

} // namespace YDScripts
