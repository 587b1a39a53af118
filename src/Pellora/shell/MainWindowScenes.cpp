/*
 * Puts the main window and the registry's other windows behind one scene interface. Calls that
 * carry a session id are compared with mainId_ first, and other ids are forwarded to the registry.
 * The registry is fetched through others_ at each call, so its absence gives empty answers or no
 * action.
 */
#include "Pellora/shell/MainWindowScenes.h"

#include <QUuid>

namespace Pellora {

// The id is random and made once, so it stays the same while the window is hidden and shown again.
MainWindowScenes::MainWindowScenes(ui::Window* main, std::function<SceneRequesting*()> others)
    : main_(main), others_(std::move(others)), mainId_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

std::optional<QString> MainWindowScenes::sessionOf(const ui::Window* window) const
{
    // Checked before the comparison with main_, which is itself null once the main window is
    // destroyed; a null window would otherwise be given the main id.
    if (!window)
        return std::nullopt;
    if (window == main_)
        return mainId_;
    // Looking up a session by window needs the concrete LiveSceneRequests; with another kind of
    // registry, or none, the cast gives null and the answer is none.
    auto* registry = dynamic_cast<LiveSceneRequests*>(others_ ? others_() : nullptr);
    const SceneSession* session = registry ? registry->sessionOf(window) : nullptr;
    return session ? std::optional<QString>(session->persistentIdentifier) : std::nullopt;
}

std::vector<EditorWindow> MainWindowScenes::editorWindows() const
{
    SceneRequesting* others = others_ ? others_() : nullptr;
    return others ? others->editorWindows() : std::vector<EditorWindow>{};
}

std::optional<QString> MainWindowScenes::mainSessionId() const
{
    // A hidden main window reports no scene here, though sessionOf() still gives its id and
    // activate() still accepts it.
    if (main_ && main_->isVisible())
        return mainId_;
    return std::nullopt;
}

std::optional<QString> MainWindowScenes::settingsSessionId() const
{
    SceneRequesting* others = others_ ? others_() : nullptr;
    return others ? others->settingsSessionId() : std::nullopt;
}

void MainWindowScenes::activate(const QString& sessionId, ui::Window* requesting)
{
    if (sessionId == mainId_) {
        bringToFront(main_);
        return;
    }
    if (SceneRequesting* others = others_ ? others_() : nullptr)
        others->activate(sessionId, requesting);
}

void MainWindowScenes::request(std::optional<UserActivity> activity, ui::Window* requesting)
{
    // No activity gives an empty type list, and the configuration chosen for the types decides
    // between the main window and the registry.
    const std::vector<QString> types = activity ? std::vector<QString>{activity->type} : std::vector<QString>{};
    if (configurationForConnecting(types, std::nullopt) == QLatin1String("Default Configuration")) {
        windowsLog().info("mac-windows: the main window shows again");
        bringToFront(main_);
        return;
    }
    if (SceneRequesting* others = others_ ? others_() : nullptr)
        others->request(std::move(activity), requesting);
}

void MainWindowScenes::close(const QString& sessionId)
{
    if (sessionId == mainId_) {
        if (main_)
            main_->close();
        // Returns even when the window is already gone, so the main id never reaches the registry.
        return;
    }
    if (SceneRequesting* others = others_ ? others_() : nullptr)
        others->close(sessionId);
}

void MainWindowScenes::closeEditor(const QString& sessionId)
{
    if (SceneRequesting* others = others_ ? others_() : nullptr)
        others->closeEditor(sessionId);
}

} // namespace Pellora
