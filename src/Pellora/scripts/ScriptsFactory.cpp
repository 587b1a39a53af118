/*
 * Assembles what the scripts feature needs for one video and lends it the application's sheets,
 * toasts and failure texts. `projectScripts` wires from the bottom up: client, look, destination
 * and host go into the router, the router and the remembered count go into the entry model, and
 * model, router and look leave together in one object. The feature then calls back through the
 * host when it wants a sheet or a short message shown. Router and entry model share one service
 * client and one wording of failures.
 */
#include "Pellora/scripts/ScriptsFactory.h"


#include "Pellora/scripts/PelloraScriptsLook.h"
#include "Pellora/scripts/ProjectScriptDestination.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "YDScripts/UserDefaultsScriptsPreferences.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/Sleep.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

const runtime::Logger& scriptsLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("scripts"));
    return log;
}

} // namespace

// In the initialisers `theme` means the parameter. It is copied rather than moved into the member,
// because the toaster, initialised last, still reads it.
PelloraScriptsHost::PelloraScriptsHost(YDDesignSystem::ComponentTheme theme,
                                       CreateOverlaySheet createOverlays)
    : theme(theme), createOverlays(std::move(createOverlays)), toaster_(std::make_unique<PelloraUI::PelloraToaster>(theme))
{
}

// Only wraps and configures the screen; presenting the returned sheet is left to the caller.
ui::ViewController* PelloraScriptsHost::sheet(ui::ViewController* screen,
                                              std::vector<ui::SheetPresentationController::Detent> detents)
{
    auto* navigation = new PelloraUI::PelloraNavigationController(theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(navigation, std::move(detents));
    new PelloraUI::PelloraHapticsWarmer(navigation->view(), [] { PelloraUI::PelloraHaptics::shared().prepare(); });
    return navigation;
}

void PelloraScriptsHost::createOverlay(QString description, ui::ViewController* presenter)
{
    // The sheet for the library, over the deck; what it adds shows up in the library.
    if (!presenter || !createOverlays) {
        // Reached also when `createOverlays` is empty, since calling an empty std::function
        // throws.
        scriptsLog().notice("No screen to open the create-overlay sheet over");
        return;
    }
    // The trimming only decides whether there are words: "   " opens an empty sheet, while " red
    // arrow " is passed on with its blanks.
    presenter->present(createOverlays(description.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(description)),
                       true);
}

void PelloraScriptsHost::say(QString text, QWidget* view)
{
    // Without a view to show it over, the message is dropped.
    if (view)
        toaster_->show(text, PelloraUI::PelloraToaster::Feel::success, std::nullopt, view);
}

QString ScriptsFactory::describeFailure(const RUZadedaDUR::APIFailure& failure)
{
    using Code = PelloraAPIContract::Components::Schemas::APIErrorCode;
    // A failure without an API code, or with a code not named here, falls through to the general
    // text at the end.
    if (const auto code = PelloraCore::apiCode(failure)) {
        if (*code == Code::modelsNotConfigured || *code == Code::modelsUnavailable)
            return QCoreApplication::translate("ScriptsFactory", "Couldn’t write scripts. Try again.");
        if (*code == Code::scriptsNotConfigured)
            return QCoreApplication::translate("ScriptsFactory", "Writing scripts isn’t working right now. Try again later.");
    }
    return PelloraCore::message(failure);
}

std::shared_ptr<ScriptsFactory::ProjectScripts> ScriptsFactory::projectScripts(const QString& videoId) const
{
    const Dependencies& deps = dependencies;
    // Without a client maker `api` is null, and both the router's services and the entry model
    // receive that null.
    auto api = deps.scriptsAPI ? deps.scriptsAPI(videoId) : nullptr;
    auto style = PelloraScriptsLook::style(deps.theme, [](PelloraUI::PelloraHaptic haptic) {
        PelloraUI::PelloraHaptics::shared().play(haptic);
    });
    // The destination carries the video's id, so each video's entry needs its own.
    auto destination = std::make_shared<ProjectScriptDestination>(deps.library, videoId);
    YDScripts::ScriptsRouter::Services services{
        .api = api,
        .profiles = deps.profiles,
        .destination = destination,
        .describeFailure = &ScriptsFactory::describeFailure,
        .now = [] { return QDateTime::currentDateTime(); },
        .wait = [](std::chrono::milliseconds duration) { return runtime::sleepFor(duration, runtime::continuousClock()); },
    };
    auto host = std::make_shared<PelloraScriptsHost>(deps.theme, deps.createOverlays);
    auto router = std::make_shared<YDScripts::ScriptsRouter>(style, std::move(services), std::move(host));
    // The key holds no video id, so all videos share one remembered number of scripts.
    auto preferences = std::make_shared<YDScripts::UserDefaultsScriptsPreferences>(deps.defaults, scriptCountKey);
    // `api` and `router` are passed as copies of the pointers: the services already hold the same
    // client, and the router is still needed for the result below.
    auto entry = std::make_shared<YDScripts::ScriptsEntryViewModel>(std::nullopt, api, std::move(preferences),
                                                                     &ScriptsFactory::describeFailure, router);
    return std::make_shared<ProjectScripts>(std::move(entry), std::move(router), std::move(style));
}

} // namespace Pellora
