/*
 * Builds a home screen in a fixed order (router, model, screen) and then lets the router act for
 * that screen. A request travels from the model to HomeRouter, which finds the navigation stack by
 * walking up from its controller, and then changes that stack, presents a dialog or calls one of
 * the window's screen functions. Opening a folder comes back through HomeFactory::make with the
 * same dependencies and layout, so each folder level gets a router and a model of its own. Until
 * make sets the controller, just before it returns, the router's requests open nothing.
 */
#include "Pellora/home/HomeFactory.h"

#include "Pellora/facts/PromptAlerts.h"
#include "Pellora/desktop/VideoPageShowing.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/tokens/PelloraFolderWords.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/ui/containers/NavigationController.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

const runtime::Logger& homeLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("home"));
    return log;
}

// The context has to stay "PromptAlerts": Qt looks a translation up by context and source text
// together, and a pair it does not find comes back as the English given here.
QString homePromptText(const char* text) { return QCoreApplication::translate("PromptAlerts", text); }

// A folder name prompt: the field, then the confirming action and "Cancel".
YDPresentationUI::YDAlert folderPrompt(QString title, std::optional<QString> message, QString text, bool selects,
                                       QString confirm, std::function<void(QString)> completion)
{
    using YDPresentationUI::YDAlert;
    // Starts from the plain name prompt and changes it, so it relies on that prompt having a field
    // and, as its first action, the confirming one.
    YDAlert alert = PromptAlerts::name(std::move(title), std::move(text), std::move(completion));
    alert.message = std::move(message);
    alert.field->selectsText = selects;
    alert.actions.front().title = std::move(confirm);
    return alert;
}

// Where every home builds its states, off the main thread: one thread of its own, so that
// the many nodes of a big library's states come from one of the C library's arenas and
// not from one per pool thread. Made once and kept to the end, as the thread pool is.
const std::shared_ptr<runtime::Executor>& homeBuilds()
{
    // Allocated once and not deleted, so no destructor runs at exit while a build may still use
    // the thread.
    static const auto* builds =
        new std::shared_ptr<runtime::Executor>(std::make_shared<runtime::ThreadExecutor>("home builds"));
    return *builds;
}

} // namespace

HomeViewController* HomeFactory::make(std::optional<QString> folderId, HomeLayout layout) const
{
    // The router keeps its own copy of the dependencies, so it does not need this factory
    // afterwards and can make further ones in openFolder.
    auto router = std::make_shared<HomeRouter>(dependencies, layout);
    auto model = HomeViewModel::create(std::move(folderId), layout,
                                       {dependencies.library, dependencies.clips, dependencies.overlays, dependencies.edits,
                                        router, dependencies.defaults, [] { return QDateTime::currentDateTime(); }, {}},
                                       homeBuilds());
    // Started before the screen is made, whose constructor reads the model's state for its title.
    // The router has no controller yet, so a request made during the start is dropped.
    model->start();
    auto* screen = new HomeViewController(model, dependencies.theme, dependencies.posters);
    router->controller = screen;
    return screen;
}

HomeRouter::HomeRouter(HomeFactory::Dependencies dependencies, HomeLayout layout)
    : dependencies_(std::move(dependencies)), layout_(layout)
{
}

// Looks at the controller itself first, then at its parents, and answers the nearest navigation
// stack; null when the screen is gone or stands in no stack.
ui::NavigationController* HomeRouter::navigation() const
{
    for (ui::ViewController* each = controller; each; each = each->parentViewController())
        if (auto* stack = dynamic_cast<ui::NavigationController*>(each))
            return stack;
    return nullptr;
}

void HomeRouter::openFolder(const QString& folderId)
{
    auto* stack = navigation();
    if (!controller || !stack)
        return;
    stack->pushViewController(HomeFactory{dependencies_}.make(folderId, layout_), true);
}

void HomeRouter::leave()
{
    auto* stack = navigation();
    // The bottom screen stays, as removing it could leave the stack empty. With [home, A, B],
    // leaving from A gives [home, B], and leaving from home changes nothing.
    if (!controller || !stack || stack->viewControllers().empty() || stack->viewControllers().front() == controller)
        return;
    std::vector<ui::ViewController*> rest = stack->viewControllers();
    std::erase(rest, controller.data());
    QWidget* view = controller->viewIfLoaded();
    // Only a screen on top and visible in a window leaves with an animation; one covered by
    // others, or whose view was not loaded, is taken out without motion.
    const bool animated = stack->topViewController() == controller && view && view->window() && view->isVisible();
    stack->setViewControllers(std::move(rest), animated);
}

void HomeRouter::present(YDPresentationUI::YDAlert alert)
{
    if (controller)
        controller->present(PelloraUI::PelloraDialogStyle(dependencies_.theme).controller(std::move(alert)), true);
}

void HomeRouter::askName(QString title, QString current, std::function<void(QString)> completion)
{
    present(PromptAlerts::name(std::move(title), std::move(current), std::move(completion)));
}

void HomeRouter::confirm(QString title, QString message, QString actionTitle, std::function<void()> action)
{
    present(PromptAlerts::confirm(std::move(title), std::move(message), std::move(actionTitle), std::move(action)));
}

void HomeRouter::openEdit(const QString& editId)
{
    if (!controller)
        return;
    if (dependencies_.screens.editors)
        dependencies_.screens.editors->presentEditor(editId, controller);
    else
        homeLog().notice("No editor windows here, so edit {} does not open", runtime::pub(editId));
}

void HomeRouter::openLibrary()
{
    auto* stack = navigation();
    if (!controller || !stack)
        return;
    if (!dependencies_.screens.library) {
        homeLog().notice("The library screen is not in this window yet");
        return;
    }
    // The function is set here but may still answer null; then nothing is pushed.
    if (auto* screen = dependencies_.screens.library())
        stack->pushViewController(screen, true);
}

void HomeRouter::openVideo(const QString& videoId)
{
    auto* stack = navigation();
    if (!controller || !stack)
        return;
    const auto& screens = stack->viewControllers();
    // Searched from the bottom up. With [home, page of v1, another screen], a request for v1 keeps
    // the first two and drops what lies above; without such a page the search falls through to a
    // new one.
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        auto* page = dynamic_cast<VideoPageShowing*>(*it);
        if (!page || page->projectId() != videoId)
            continue;
        stack->setViewControllers(std::vector<ui::ViewController*>(screens.begin(), it + 1), true);
        return;
    }
    if (!dependencies_.screens.videoPage) {
        homeLog().notice("No video page here yet, so video {} does not open", runtime::pub(videoId));
        return;
    }
    if (auto* page = dependencies_.screens.videoPage(videoId))
        stack->pushViewController(page, true);
}

void HomeRouter::makeVideo(const std::optional<QString>& folderId)
{
    if (!controller)
        return;
    if (dependencies_.screens.makeVideo)
        dependencies_.screens.makeVideo(folderId, controller);
    else
        homeLog().notice("Making a video is not in this window yet");
}

void HomeRouter::renameFolder(QString currentName, std::function<void(QString)> completion)
{
    present(folderPrompt(homePromptText("Rename Folder"), std::nullopt, std::move(currentName), false, homePromptText("Save"),
                         std::move(completion)));
}

void HomeRouter::newFolder(QString locationName, std::function<void(QString)> completion)
{
    present(PromptAlerts::newFolder(locationName, std::move(completion)));
}

void HomeRouter::newFolderForDrop(QStringList videoNames, std::function<void(QString)> completion)
{
    // An empty subtitle becomes no message at all. The suggested name comes with its text
    // selected, unlike the current name in renameFolder.
    const QString subtitle = PelloraUI::PelloraFolderWords::subtitle(videoNames);
    present(folderPrompt(homePromptText("New folder"), subtitle.isEmpty() ? std::nullopt : std::optional<QString>(subtitle),
                         PelloraUI::PelloraFolderWords::newFolderName(), true, homePromptText("Make"), std::move(completion)));
}

void HomeRouter::moveToFolder(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved)
{
    if (!controller)
        return;
    if (dependencies_.screens.moveToFolder)
        dependencies_.screens.moveToFolder(std::move(subject), std::move(moved), controller);
    else
        homeLog().notice("The move-to-folder sheet is not in this window yet");
}

} // namespace Pellora
