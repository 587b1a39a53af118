/*
 * Builds the project screen with its router, model and optional scripts, and connects them. The
 * router comes first because the model needs it, and it gets its controller last because the
 * screen needs the model. The screen is returned as a plain pointer, with no owner set here.
 */
#include "Pellora/project/ProjectFactory.h"

#include "Pellora/project/ProjectRouter.h"
#include "Pellora/project/PlainVersions.h"
#include "PelloraUI/haptics/PelloraHaptics.h"


namespace Pellora {

ProjectViewController* ProjectFactory::make(const std::optional<QString>& projectId) const
{
    const Dependencies& deps = dependencies;
    // Made without a controller, as the screen does not exist yet; it is filled in below.
    auto router = std::make_shared<ProjectRouter>(deps.theme, deps.library, nullptr);
    router->editors = deps.editors;
    router->autoEditSheet = deps.autoEditSheet;
    // The tag picker and the move-takes sheet read the clips and their posters.
    router->clips = deps.clips;
    router->posters = deps.posters;
    router->previews = deps.previews;
    router->recording = deps.recording;
    auto model = ProjectViewModel::create(projectId, {.library = deps.library,
                                                      .clips = deps.clips,
                                                      .uploads = deps.uploads,
                                                      .firstLines = deps.firstLines,
                                                      .footage = deps.footage,
                                                      .kept = deps.kept,
                                                      .versions = std::make_shared<PlainVersions>(PlainVersions::Dependencies{
                                                          .edits = deps.edits,
                                                          .waiting = deps.waitingEdits,
                                                          .uploads = deps.uploads,
                                                          .library = deps.library,
                                                          .makeId = &PlainVersions::newEditId,
                                                      }),
                                                      .router = router,
                                                      .play = [](PelloraUI::PelloraHaptic haptic) {
                                                          PelloraUI::PelloraHaptics::shared().play(haptic);
                                                      }});
    // Started before the screen is built, so the screen receives a running model.
    model->start();
    // Stays null without a project id or script dependencies, and the screen is then given the
    // null pointer.
    std::shared_ptr<ScriptsFactory::ProjectScripts> scripts;
    if (projectId && deps.scripts)
        scripts = ScriptsFactory{*deps.scripts}.projectScripts(*projectId);
    // This computer films takes with the camera screen, which says so itself when there
    // is no camera.
    auto* screen = new ProjectViewController(model, deps.theme, deps.posters, scripts, deps.writesScripts,
                                             deps.recording.has_value());
    screen->setObjectName(QStringLiteral("projectScreen"));
    // Closes the circle between router, model and screen. Before this line the router has no
    // screen to present from.
    router->controller = screen;
    // The scripts have a router of their own, which needs the same screen as its presenter.
    if (scripts)
        scripts->router->presenter = screen;
    return screen;
}

} // namespace Pellora
