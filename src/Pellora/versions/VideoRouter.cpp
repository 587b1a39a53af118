/*
 * Turns the video page's requests into dialogs, sheets and navigation, starting from the weakly
 * held `controller`. Takes and auto edit depend on the hooks `takesScreen` and `autoEditSheet`,
 * and a notice is logged where the hook is not set. The navigation is looked up at the time of the
 * call by walking up the parents, so the router stores no pointer to it.
 */
#include "Pellora/versions/VideoRouter.h"

#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/facts/PromptAlerts.h"
#include "Pellora/scripts/ScriptEditorViewController.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "platform/runtime/Logger.h"
#include "platform/ui/containers/NavigationController.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

const runtime::Logger& videoPageLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("videoPage"));
    return log;
}

// The walk begins with the controller itself, so a navigation controller answers for itself. A
// null controller yields null, which covers a page that is gone.
ui::NavigationController* navigationOf(ui::ViewController* controller)
{
    for (ui::ViewController* each = controller; each; each = each->parentViewController())
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(each))
            return navigation;
    return nullptr;
}

} // namespace

VideoRouter::VideoRouter(YDDesignSystem::ComponentTheme theme, std::shared_ptr<LibraryClientProtocol> library)
    : theme_(std::move(theme)), library_(std::move(library))
{
}

// The dialog style is built from `theme_` for this one call; `submit` travels with the prompt.
void VideoRouter::askName(QString title, QString text, std::function<void(QString)> submit)
{
    if (controller)
        controller->present(
            PelloraUI::PelloraDialogStyle(theme_).controller(PromptAlerts::name(std::move(title), std::move(text), std::move(submit))),
            true);
}

void VideoRouter::confirm(QString title, QString message, QString action, std::function<void()> run)
{
    if (controller)
        controller->present(PelloraUI::PelloraDialogStyle(theme_).controller(
                                PromptAlerts::confirm(std::move(title), std::move(message), std::move(action), std::move(run))),
                            true);
}

void VideoRouter::editScript(Project video)
{
    if (controller)
        ScriptEditorRouter::present(video, library_, theme_, controller);
}

void VideoRouter::openTakes(QString videoId)
{
    if (auto* navigation = navigationOf(controller); navigation && takesScreen) {
        // The hook may return null; then nothing is pushed and nothing is logged. The push is
        // animated when the navigation's view is visible.
        if (auto* screen = takesScreen(videoId))
            navigation->pushViewController(screen, navigation->view()->isVisible());
        return;
    }
    if (controller)
        videoPageLog().notice("The takes screen of {} comes with the video project screen", runtime::pub(videoId));
}

void VideoRouter::autoEdit(std::vector<QString> clipIds, std::optional<QString> videoId)
{
    if (controller && autoEditSheet) {
        // Over the page that holds the list, so the sheet covers the whole page.
        ui::ViewController* over = controller;
        // Climbs until the parent is a navigation controller: for a list inside a page inside a
        // navigation, `over` ends as the page. Without a navigation above, it ends at the topmost
        // parent.
        while (over->parentViewController() && !dynamic_cast<ui::NavigationController*>(over->parentViewController()))
            over = over->parentViewController();
        autoEditSheet(std::move(clipIds), std::move(videoId), over);
        return;
    }
    if (controller)
        videoPageLog().notice("The auto-edit sheet for {} takes comes with the auto-edit screens",
                              runtime::pub(QString::number(clipIds.size())));
}

void VideoRouter::addFootage(Project video)
{
    // The window's shell answers Upload Files… with its movie panel aimed at this video.
    if (controller)
        MacTakes::addFootage(video.id, controller->view());
}

void VideoRouter::leave()
{
    auto* navigation = navigationOf(controller);
    if (!navigation)
        return;
    // Drops the upper screens without animation so that one animated pop is seen. With four
    // screens, two go silently and the third pop animates down to the root; with just the root,
    // nothing happens. The loop relies on `popViewController` shrinking the stack at once.
    while (navigation->viewControllers().size() > 2)
        navigation->popViewController(false);
    if (navigation->viewControllers().size() == 2)
        navigation->popViewController(true);
}

} // namespace Pellora
