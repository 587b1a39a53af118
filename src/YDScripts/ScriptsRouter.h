#pragma once
// The scripts feature's router: it presents the feature's sheets (product card, creator
// profile, frameworks, brief, deck, saved scripts, revise) from its presenter through the
// host, with the services it is handed. The application sets the presenter to the screen
// the entry sits on.
//
//   auto router = std::make_shared<ScriptsRouter>(style, services, host);
//   router->presenter = screen;
//
// Main thread only. The presenter is held weakly. The routes present nothing until the
// feature's screens land.

#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/ScriptDestination.h"
#include "YDScripts/ScriptsAPI.h"
#include "YDScripts/ScriptsHosting.h"
#include "YDScripts/ScriptsRouting.h"
#include "YDScripts/ScriptsServices.h"
#include "YDScripts/ScriptsStyle.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace YDScripts {

class ScriptsRouter final : public ScriptsRouting {
public:
    struct Services {
        std::shared_ptr<ScriptsAPI> api;
        std::shared_ptr<ScriptProfileSaving> profiles;
        std::shared_ptr<ScriptDestination> destination;
        std::function<QString(const RUZadedaDUR::APIFailure&)> describeFailure;
        std::function<QDateTime()> now;
        // Throws when its task is cancelled.
        std::function<runtime::Task<void>(std::chrono::milliseconds)> wait;
    };

    ScriptsRouter(ScriptsStyle style, Services services, std::shared_ptr<ScriptsHosting> host)
        : style(std::move(style)), services(std::move(services)), host(std::move(host))
    {
    }

    void showProductCard(ProductCardDefinition card, std::optional<ProductContext> product, QStringList required,
                         std::function<void(ProductContext)> onSaved) override;
    void showAboutYou(std::optional<CreatorProfile> profile, std::function<void(CreatorProfile)> onSaved) override;
    void showFrameworks(std::vector<ScriptFrameworkDefinition> frameworks, std::vector<ScriptFrameworkPick> chosen,
                        std::function<void(std::vector<ScriptFrameworkPick>)> onDone) override;
    void showDeck(ScriptsOpening opening, std::function<void(ScriptsDeckEvent)> onEvent) override;
    void showSavedScripts(std::function<void(ScriptsDeckEvent)> onEvent) override;

    const ScriptsStyle style;
    const Services services;
    const std::shared_ptr<ScriptsHosting> host;
    QPointer<ui::ViewController> presenter;
};

} // namespace YDScripts
