/*
 * Lets the user pick footage in a file panel and hands the pick to the same controller that takes
 * drops. newVideo and perform each work out a target, and openPanel stores it with the panels and
 * opens the dialog, unless something is already presented. sendAddFootage holds no MacIntake: it
 * sends a command through the router, with the target packed in the sender, where perform finds
 * it.
 */
#include "Pellora/windows/intake/MacIntake.h"

#include "Pellora/windows/MacMenus.h"
#include "platform/runtime/Logger.h"

#include <QFileDialog>

namespace Pellora {

namespace {

const runtime::Logger& shellIntakeLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("intake"));
    return log;
}

bool named(const ui::Command& command, const char* action) { return command.action == QLatin1String(action); }

} // namespace

MacIntake::MacIntake(std::shared_ptr<TakeIntaking> intake, MacDropController::Dependencies drops, Window window)
    : window_(std::move(window)),
      panels_([](std::vector<DroppedItem>, DropTarget) {})
{
    // These three fields replace whatever the caller put in drops, so drops and panels share one
    // intake and one window.
    drops.intake = std::move(intake);
    drops.router = window_.router;
    drops.shown = window_.shown;
    drops_ = std::make_shared<MacDropController>(std::move(drops));
    // A pick goes through the same intake as a drop, with nothing counted as not in place.
    std::weak_ptr<MacDropController> weakDrops = drops_;
    // Replaces the empty callback from the initialiser list, since the real one needs drops_ to
    // exist. Callback and task hold the controller weakly, so a pick that arrives after it is gone
    // is dropped; once locked, it stays alive until take ends.
    panels_ = UploadPanels([weakDrops](std::vector<DroppedItem> items, DropTarget target) {
        runtime::spawnOnMain([weakDrops, items = std::move(items), target = std::move(target)]() -> runtime::Task<void> {
            if (auto controller = weakDrops.lock())
                co_await controller->take(items, 0, target);
        });
    });
}

bool MacIntake::presentsSomething() const
{
    if (window_.presentsSomething && window_.presentsSomething())
        return true;
    // An open panel counts as presented.
    return window_.window && window_.window->findChild<QFileDialog*>() && window_.window->findChild<QFileDialog*>()->isVisible();
}

void MacIntake::openPanel(UploadPanels::Kind kind, DropTarget target)
{
    if (presentsSomething() || !window_.window)
        return;
    QFileDialog* dialog = panels_.picker(kind, window_.window);
    dialog->setObjectName(kind == UploadPanels::Kind::files ? QStringLiteral("uploadPanels.files")
                                                           : QStringLiteral("uploadPanels.folder"));
    // The target is stored before the dialog opens, because open returns at once and the pick
    // comes later.
    panels_.setWaiting({.kind = kind, .target = std::move(target)});
    dialog->open();
}

void MacIntake::newVideo()
{
    // The folder counts only while folders are open; otherwise the target is the library with no
    // folder.
    const FinderDropTaking::Shown shown = drops_->shown();
    openPanel(UploadPanels::Kind::files,
              DropTarget::library(shown.foldersOpen ? shown.folderId : std::optional<QString>()));
}

bool MacIntake::canPerform(const ui::Command& command) const
{
    return (named(command, MacMenus::uploadFiles) || named(command, MacMenus::uploadFolder)) && !presentsSomething();
}

void MacIntake::perform(const ui::Command& command)
{
    DropTarget target = drops_->contentTarget();
    // The pointer form of any_cast gives null for another kind of sender instead of throwing, so
    // such a command keeps the content target.
    if (const auto* request = std::any_cast<UploadRequest>(&command.sender))
        target = request->target;
    openPanel(named(command, MacMenus::uploadFolder) ? UploadPanels::Kind::folder : UploadPanels::Kind::files,
              std::move(target));
}

void sendAddFootage(QWidget* from, DropTarget target)
{
    const ui::Command command{.action = QString::fromLatin1(MacMenus::uploadFiles), .sender = UploadRequest(std::move(target))};
    // An unanswered command is only logged, and its target is lost with it.
    if (!ui::CommandRouter::send(command, from))
        shellIntakeLog().info("Nobody answered Upload Files… for Add Footage");
}

} // namespace Pellora
