/*
 * Turns requests from the takes screen into sheets, dialogs and windows shown over that screen.
 * Each operation first checks the weakly held controller, so a late call after the screen is gone
 * does nothing. The members set from outside after construction (controller, clips, posters,
 * previews, editors, autoEditSheet, recording) decide what can open, and several missing ones lead
 * to a log line instead of a sheet. Callbacks are handed on to the presented screen, so results go
 * straight back to the caller and not through the router.
 */
#include "Pellora/project/ProjectRouter.h"

#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/project/MoveToProjectFactory.h"
#include "Pellora/facts/PromptAlerts.h"
#include "Pellora/scripts/ScriptEditorViewController.h"
#include "Pellora/project/TagsFactory.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "platform/format/ShownNames.h"
#include "platform/runtime/Logger.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

const runtime::Logger& projectLog()
{
    // Built on the first call and kept for the life of the process, so callers may hold the
    // reference.
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("project"));
    return log;
}

QString projectRouterText(const char* text) { return QCoreApplication::translate("ProjectRouter", text); }

} // namespace

ProjectRouter::ProjectRouter(YDDesignSystem::ComponentTheme theme, std::shared_ptr<LibraryClientProtocol> library,
                             std::shared_ptr<MacWindows> windows)
    : theme_(std::move(theme)), library_(std::move(library)), windows_(std::move(windows))
{
}

void ProjectRouter::editScript(Project video)
{
    if (controller)
        ScriptEditorRouter::present(video, library_, theme_, controller);
}

void ProjectRouter::preview(std::vector<PreviewItem> items, int index, Links links,
                            std::function<std::optional<bool>(QString)> isPicked, std::function<void(QString)> pickTake)
{
    // Refuses a second preview while the screen already presents something, and an index outside
    // the items: with three items 0 to 2 pass, and with an empty list no index does. The checks
    // come before items is moved from.
    if (!controller || !previews || controller->presentedViewController() || index < 0
        || index >= static_cast<int>(items.size()))
        return;
    auto* screen = previews({
        .items = std::move(items),
        .start = index,
        .links = std::move(links),
        .isPicked = std::move(isPicked),
        .pickTake = std::move(pickTake),
        .pickTitle = {},
        .theme = theme_,
        .sourceView = {},
    });
    // The maker may return null, and then nothing is presented.
    if (screen)
        controller->present(screen, true);
}

void ProjectRouter::editTags(std::vector<QString> clipIds)
{
    if (!controller)
        return;
    if (!clips) {
        projectLog().notice("No clips store here, so the tag picker for {} takes does not open",
                            runtime::pub(QString::number(clipIds.size())));
        return;
    }
    // The ids are moved away here, so the log line above has to read their count first.
    controller->present(TagsFactory::make(std::move(clipIds), library_, clips, theme_), true);
}

void ProjectRouter::moveTakes(std::vector<QString> clipIds, std::optional<QString> from, std::function<void(MovedTakes)> moved)
{
    if (!controller)
        return;
    if (!clips) {
        projectLog().notice("No clips store here, so moving {} takes does not open", runtime::pub(QString::number(clipIds.size())));
        return;
    }
    controller->present(
        MoveToProjectFactory::make(std::move(clipIds), std::move(from), std::move(moved), library_, clips, posters, theme_), true);
}

void ProjectRouter::askName(QString title, QString name, std::function<void(QString)> done)
{
    if (controller)
        controller->present(
            PelloraUI::PelloraDialogStyle(theme_).controller(PromptAlerts::name(std::move(title), std::move(name), std::move(done))),
            true);
}

void ProjectRouter::autoEdit(std::vector<QString> clipIds, std::optional<QString> projectId)
{
    if (controller && autoEditSheet) {
        autoEditSheet(std::move(clipIds), std::move(projectId), controller);
        return;
    }
    // Reached with a screen but no sheet maker, or with no screen at all; the second case stays
    // silent.
    if (controller)
        projectLog().notice("The auto-edit sheet for {} takes comes with the auto-edit screens",
                            runtime::pub(QString::number(clipIds.size())));
}

void ProjectRouter::confirmStopUpload(QString name, std::function<void()> stop)
{
    if (!controller)
        return;
    controller->present(
        PelloraUI::PelloraDialogStyle(theme_).controller(PromptAlerts::stopUpload(format::shownName(name), std::move(stop))),
                        true);
}

void ProjectRouter::confirmDelete(QString title, QString message, std::function<void()> deleteClips)
{
    if (!controller)
        return;
    auto alert = PromptAlerts::confirm(std::move(title), std::move(message), projectRouterText("Delete"), std::move(deleteClips));
    controller->present(PelloraUI::PelloraDialogStyle(theme_).controller(alert), true);
}

void ProjectRouter::openEditor(QString editId)
{
    // The router's own windows service wins over editors. With neither set, the request is dropped
    // without a log line.
    if (controller && windows_)
        windows_->presentEditor(editId, controller);
    else if (controller && editors)
        editors->presentEditor(editId, controller);
}

void ProjectRouter::importFootage(std::optional<QString> projectId)
{
    // Up the responder chain from the screen: the window's shell answers with its movie panel.
    if (controller)
        MacTakes::addFootage(projectId, controller->view());
}

void ProjectRouter::record(std::optional<Project> video)
{
    if (!controller)
        return;
    if (!recording) {
        MacTakes::logNoCamera();
        return;
    }
    // A run replaces the one held in filming_ when opening succeeds. A null result leaves the
    // earlier run in place, because assigning it would release that run.
    if (auto opened = TakeRecording::open(*recording, std::move(video), controller))
        filming_ = std::move(opened);
}

} // namespace Pellora
