#pragma once
// The scenes the application's commands see: the registry's editor and Settings windows,
// and the main window. The main window lives for the process: closing it hides it, and
// then there is no main window scene (Window ▸ Your videos shows, New Video has no shell
// to open its panel over); activating or requesting the main scene shows it again as it
// was, maximised or at its own size and place.
//
//   auto scenes = std::make_shared<MainWindowScenes>(window, [services] { return registryOf(services); });
//   MacAppCommands::Dependencies{..., .windows = scenes, ...};
//
// Main thread only.

#include "Pellora/desktop/windows/MacWindows.h"

#include <QPointer>

#include <functional>

namespace Pellora {

class MainWindowScenes final : public SceneRequesting {
public:
    // `others` answers for every other window; it may give none (the registry has gone).
    MainWindowScenes(ui::Window* main, std::function<SceneRequesting*()> others);

    // The main window's scene: one id for the process, while the window shows.
    const QString& mainId() const { return mainId_; }
    // The scene of a window: the main one's id, else the registry's session of it; none
    // for a window no scene holds.
    std::optional<QString> sessionOf(const ui::Window* window) const;

    std::vector<EditorWindow> editorWindows() const override;
    std::optional<QString> mainSessionId() const override;
    std::optional<QString> settingsSessionId() const override;
    void activate(const QString& sessionId, ui::Window* requesting) override;
    // A request without an activity is for a main window: the main window shows again.
    void request(std::optional<UserActivity> activity, ui::Window* requesting) override;
    void close(const QString& sessionId) override;
    void closeEditor(const QString& sessionId) override;

private:
    QPointer<ui::Window> main_;
    std::function<SceneRequesting*()> others_;
    QString mainId_;
};

} // namespace Pellora
