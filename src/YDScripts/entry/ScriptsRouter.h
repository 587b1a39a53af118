#pragma once
// The scripts feature's router: it presents the feature's sheets (product card, creator
// profile, frameworks, brief, deck, saved scripts, revise) from its presenter through the
// host, with the services it is handed. The application sets the presenter to the screen
// the entry sits on.
//
//   auto router = std::make_shared<ScriptsRouter>(style, services, host);
//   router->presenter = screen;
//
// Each screen is a sheet over the top one still showing (never over one on its way out);
// a saved or done result is reported once its sheet is gone. A route whose previous
// sheet is still presented presents nothing, so a second click on a button that opens a
// screen opens no second one. A deck's own route closes it (and, after a use, every sheet
// above the presenter, with "Script saved" over it), reports Edit Product once the deck
// is gone, and opens the create-overlay sheet over the deck.
//
// Main thread only. The presenter is held weakly.

#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/ScriptDestination.h"
#include "YDScripts/ScriptsAPI.h"
#include "YDScripts/ScriptsHosting.h"
#include "YDScripts/ScriptsRouting.h"
#include "YDScripts/ScriptsServices.h"
#include "YDScripts/views/ScriptsStyle.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QPointer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace YDScripts {

class ScriptsRouter final : public ScriptsRouting, public std::enable_shared_from_this<ScriptsRouter> {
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

    // What one presentation of a route holds: the container the host made for it, gone
    // once the container is.
    struct Sheet {
        QPointer<ui::ViewController> navigation;
    };

private:
    enum class Route { productCard, aboutYou, frameworks, deck, saved };
    // A presenter, and the route's last sheet no longer shows (so its screen is made
    // only when it will be presented).
    bool canPresent(Route route);
    // Presents the screen in the host's container over the top sheet that is not on its
    // way out.
    void present(Route route, ui::ViewController* screen, std::vector<ui::SheetPresentationController::Detent> detents,
                 const std::shared_ptr<Sheet>& sheet);
    // Dismisses the sheet when it is still presented, then runs `then`; at once otherwise.
    static void dismissThen(const std::shared_ptr<Sheet>& sheet, std::function<void()> then);

    std::map<Route, std::weak_ptr<Sheet>> shown_;
};

} // namespace YDScripts
