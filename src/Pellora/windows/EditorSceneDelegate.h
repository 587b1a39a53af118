#pragma once
// The delegate of an editor window's scene: it accepts at most one window per edit,
// closes windows brought back without an edit, and builds the dark editor window around
// the editor host. The window is titled after the edit's name while the edits' state
// knows it ("Editor" until then and after it leaves). Closing the window goes through
// the host's own close, which writes the edit's draft before the window goes; the window
// manager's close (its title bar's button, any close event) asks the editor as the
// editor's own close button does, with the unsaved-changes prompt, and the host then
// closes the window itself. The window is tinted with the theme's tint as it is made.
// Whenever
// the window becomes the active one, the application's toaster (when given) moves over
// it, so window toasts raised meanwhile show in front of the user.
//
//   LiveSceneRequests scenes([&](const QString& configuration) -> std::unique_ptr<WindowSceneDelegate> {
//       if (configuration == "Editor") return std::make_unique<EditorSceneDelegate>(windows, scenes, makeHost);
//       ...
//   });
//
// Main thread.

#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/editor-host/EditorHosting.h"
#include "YDAutoEdits/EditsState.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Publisher.h"

namespace YDDesignSystem {
class ComponentTheme;
}

namespace PelloraUI {
class PelloraToaster;
}

namespace Pellora {

class EditorSceneDelegate final : public WindowSceneDelegate {
public:
    using HostMaker = std::function<EditorHosting*(const QString& editId)>;

    // `edits`: the edits client's state (its current value first), which the title follows;
    // `toaster`: the application's, held weakly; `theme`: the one the window's tint is
    // read from once, as the window is made (none: the system's tint).
    EditorSceneDelegate(std::weak_ptr<MacWindows> windows, SceneRequesting& scenes, HostMaker makeHost,
                        std::optional<runtime::Publisher<YDAutoEdits::EditsState>> edits = std::nullopt,
                        std::weak_ptr<PelloraUI::PelloraToaster> toaster = {},
                        std::shared_ptr<YDDesignSystem::ComponentTheme> theme = nullptr);

    Kind kind() const override { return Kind::editor; }
    void willConnect(SceneSession& session) override;
    void didBecomeActive() override;
    void didDisconnect() override;
    std::optional<QString> editId() const override { return editId_; }
    void closeWindow(std::function<void()> closed) override;
    // The editor's own close, as a quit asks it (EditorHosting::askToClose); nothing once
    // the host has gone.
    void askToClose(std::function<void()> declined);
    // The editor shows its unsaved-changes prompt now.
    bool isAskingToSave() const;
    // The editor holds changes that were not saved.
    bool hasUnsavedChanges() const;

    // The application commands' question before Close Window: an editor host takes the
    // close over (its editor asks to save first) and the answer is true; any other root
    // is closed by the commands and the answer is false.
    static bool asksBeforeClosing(ui::ViewController* root);

    ui::Window* window() const { return window_; }

    static constexpr QSize preferredSize{1600, 1000};
    static constexpr QSize minimumSize{900, 640};

private:
    std::weak_ptr<MacWindows> windows_;
    SceneRequesting& scenes_;
    HostMaker makeHost_;
    std::optional<runtime::Publisher<YDAutoEdits::EditsState>> edits_;
    std::weak_ptr<PelloraUI::PelloraToaster> toaster_;
    std::shared_ptr<YDDesignSystem::ComponentTheme> theme_;
    runtime::AnyCancellable nameFollowing_;
    std::optional<QString> editId_;
    QPointer<ui::Window> window_;
    EditorHosting* host_ = nullptr;
    QPointer<ui::ViewController> hostController_;
    bool shutDown_ = false;
};

} // namespace Pellora
