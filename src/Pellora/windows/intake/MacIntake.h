#pragma once
// The main window's ways in for footage, made in one place: the take intake behind its
// gate, the drop controller over the window's main area (and the sidebar's rows), and the
// upload panels. It answers the window's "Upload Files…" and "Upload Folder…" commands
// (an UploadRequest sender names the target; otherwise the main area's target) and the
// shell's new-video action, and does nothing while something is presented over the
// window; a pick goes through the same intake as a drop.
//
//   auto intake = std::make_shared<MacIntake>(makeIntakeGate(screens.takeIntakeDependencies(uploads)),
//                                             screens.dropControllerDependencies(), MacIntake::Window{...});
//   intake->attach(mainArea);
//   ui::CommandRouter::setWindowResponder(window, intake);
//   ui::CommandRouter::send({.action = "uploadFiles:", .sender = UploadRequest(DropTarget::video(id))}, page);
//
// Main thread only; lives as long as the window.

#include "Pellora/intake/MacDropController.h"
#include "Pellora/windows/intake/TakeIntake.h"
#include "Pellora/intake/UploadPanels.h"
#include "platform/ui/desktop/CommandRouter.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Pellora {

class MacIntake final : public ui::CommandResponder, public std::enable_shared_from_this<MacIntake> {
public:
    struct Window {
        // The window the panels open over.
        QPointer<QWidget> window;
        std::shared_ptr<MacDropRouting> router;
        std::function<FinderDropTaking::Shown()> shown;
        // Something is presented over the window's shell (a sheet, a dialog, a panel).
        std::function<bool()> presentsSomething;
    };

    // Over the intake's gate and the drop controller's record, both as the hub fills them.
    MacIntake(std::shared_ptr<TakeIntaking> intake, MacDropController::Dependencies drops, Window window);

    // Takes drags over the window's main area.
    void attach(QWidget* mainArea) { drops_->attach(mainArea); }
    // What the sidebar hands its rows' drags to.
    std::shared_ptr<MacDropController> finderDrops() const { return drops_; }
    UploadPanels& panels() { return panels_; }

    // Opens a panel of the kind aimed at the target; nothing while something is presented.
    void openPanel(UploadPanels::Kind kind, DropTarget target);
    // "New Video": a panel of movies aimed at the shown folder while folders are open,
    // else the top of the library (a shown video page does not matter).
    void newVideo();

    bool canPerform(const ui::Command& command) const override;
    void perform(const ui::Command& command) override;

private:
    bool presentsSomething() const;

    std::shared_ptr<MacDropController> drops_;
    Window window_;
    UploadPanels panels_;
};

// Sends "Upload Files…" for Add Footage up the chain of `from`'s window with the target;
// logs when nobody answers.
void sendAddFootage(QWidget* from, DropTarget target);

} // namespace Pellora
