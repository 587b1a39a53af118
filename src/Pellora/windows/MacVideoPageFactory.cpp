/*
 * Builds the page of one video from the inside out: a router, a started model that holds it, the
 * versions list over that model, then the page that hosts the list.
 */
#include "Pellora/windows/MacVideoPageFactory.h"

namespace Pellora {

MacVideoPageController* MacVideoPageFactory::makeVideoPage(const QString& projectId) const
{
    const Dependencies& deps = dependencies;
    auto router = std::make_shared<VideoRouter>(deps.theme, deps.library);
    router->autoEditSheet = deps.autoEditSheet;
    router->takesScreen = deps.takesScreen;
    auto video = VideoViewModel::create(
        projectId, {.library = deps.library, .clips = deps.clips, .uploads = deps.uploads, .router = router});
    video->start();
    EditsViewController* list = EditsFactory{deps.edits}.make(EditsListPageKind::video,
                                                              YDAutoEdits::EditsScope::group(projectId),
                                                              EditsListLayout::wide, video);
    // Set last because of a circle: the list is built over the model, and the model takes the
    // router at creation.
    router->controller = list;
    auto* page = new MacVideoPageController(projectId, list,
                                            {.library = deps.library, .posters = deps.posters, .theme = deps.theme});
    page->setObjectName(QStringLiteral("videoPage"));
    return page;
}

} // namespace Pellora
