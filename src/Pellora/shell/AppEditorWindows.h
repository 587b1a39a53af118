#pragma once
// The application's editor windows: one window per edit, each holding the editor host the
// composition root makes for it. Screens that open an edit (home, a video's versions,
// links) present through this; a second request for the same edit raises its window, and
// a change of the signed-in session closes them all through the editor's own close.
//
//   std::shared_ptr<AppEditorWindows> editors;
//   auto services = AppServices::create(infrastructure, options, AppEditorWindows::makingInto(editors));
//   editors->presentEditor(editId, fromController);
//
// Main thread only. Lives as long as the application's root.

#include "Pellora/desktop/EditorPresenting.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/hub/AppServices.h"

#include <memory>

namespace Pellora {

class AppEditorWindows final : public EditorPresenting, public std::enable_shared_from_this<AppEditorWindows> {
    struct Private {};

public:
    static std::shared_ptr<AppEditorWindows> make(const std::shared_ptr<AppServices>& services);
    // What AppServices::create calls to make the windows over the services it built: they
    // land in `made` (which must outlive that call) and the services hold their window
    // manager, the sidebar's and the menu's way to the Settings window.
    static AppServices::WindowsMaking makingInto(std::shared_ptr<AppEditorWindows>& made);
    AppEditorWindows(Private, std::weak_ptr<AppServices> services);

    void presentEditor(const QString& editId, ui::ViewController* from) override;

    const std::shared_ptr<LiveSceneRequests>& scenes() const { return scenes_; }
    const std::shared_ptr<MacWindows>& windows() const { return windows_; }

private:
    std::weak_ptr<AppServices> services_;
    std::shared_ptr<LiveSceneRequests> scenes_;
    std::shared_ptr<MacWindows> windows_;
};

} // namespace Pellora
