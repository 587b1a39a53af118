// The home screen's context menus: a row's rename, move and delete. A chosen entry only
// records its action; the action runs once the menu has closed, so the prompt or sheet
// it opens comes up over a settled screen.
#include "Pellora/home/HomeViewController.h"

#include "PelloraUI/tokens/PelloraSymbol.h"

#include <QCoreApplication>
#include <QMenu>

namespace Pellora {

namespace {

using namespace PelloraUI;

// Names the controller's translation context by hand, since a free function has none of its own.
QString homeMenuText(const char* text) { return QCoreApplication::translate("HomeViewController", text); }

// One menu row before its QAction exists. The entries are gathered first so that a row without any
// opens no menu.
struct HomeMenuEntry {
    QString title;
    PelloraSymbol symbol;
    bool destructive = false;
    std::function<void()> action;
};

} // namespace

// Builds the menu for the item under `point`; `globalPoint` only places it. Empty space and kinds
// other than video and folder open nothing.
void HomeViewController::openMenu(const QPointF& point, const QPoint& globalPoint)
{
    const auto at = itemAt(point);
    if (!at)
        return;
    const ui::OwnerWatch alive = life_.watch();
    // Actions run later, when the model may be gone. They hold it weakly and do nothing in that
    // case.
    std::weak_ptr<HomeViewModel> model = viewModel_;
    std::vector<HomeMenuEntry> entries;
    const QString id = at->id;
    if (at->kind == HomeItem::Kind::video) {
        // A copy of the picks or of the single id, fixed when the menu opens. With a and b picked,
        // a menu on a covers both and has no Rename, as a name fits one video; a menu on an
        // unpicked c covers c alone and has it.
        const std::vector<QString> targets = viewModel_->menuTargets(id);
        if (targets.size() == 1)
            entries.push_back({homeMenuText("Rename"), PelloraSymbol::rename, false, [model, id] {
                                   if (auto self = model.lock())
                                       self->renameVideo(id);
                               }});
        entries.push_back({homeMenuText("Move to folder"), PelloraSymbol::folderMove, false, [model, targets] {
                               auto self = model.lock();
                               if (!self)
                                   return;
                               // One video and several take different calls, so a menu on a single
                               // row does not go through the group subject.
                               if (targets.size() == 1)
                                   self->moveVideoToFolder(targets.front());
                               else
                                   self->moveToFolder(FolderMoveSubject::videos(targets));
                           }});
        entries.push_back({homeMenuText("Delete"), PelloraSymbol::delete_, true, [model, targets] {
                               if (auto self = model.lock())
                                   self->deleteVideos(targets);
                           }});
    } else if (at->kind == HomeItem::Kind::folder) {
        entries.push_back({homeMenuText("Rename"), PelloraSymbol::rename, false, [model, id] {
                               if (auto self = model.lock())
                                   self->renameFolder(id);
                           }});
        entries.push_back({homeMenuText("Move to folder"), PelloraSymbol::folderMove, false, [model, id] {
                               auto self = model.lock();
                               // A folder the library no longer holds moves nowhere.
                               if (self && self->dependencies().library && self->dependencies().library->state().folder(id))
                                   self->moveToFolder(FolderMoveSubject::folder(id));
                           }});
        entries.push_back({homeMenuText("Delete folder"), PelloraSymbol::delete_, true, [model, id] {
                               if (auto self = model.lock())
                                   self->deleteFolder(id);
                           }});
    }
    if (entries.empty())
        return;

    // At most one menu stays open: the one before is closed before menu_ is replaced.
    if (menu_)
        menu_->close();
    auto* menu = new QMenu(collection_);
    menu->setObjectName(QStringLiteral("home.menu"));
    // The menu deletes itself on closing. The connections below that use it as context end with
    // it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (HomeMenuEntry& entry : entries) {
        QAction* action = menu->addAction(QIcon(QPixmap::fromImage(PelloraSymbols::menuImage(entry.symbol))), entry.title);
        action->setProperty("destructive", entry.destructive);
        // The menu is the context here, but the choice is stored on the screen, so it outlives the
        // menu's deletion.
        QObject::connect(action, &QAction::triggered, menu, [this, alive, run = std::move(entry.action)] {
            if (alive)
                afterMenu_ = run;
        });
    }
    // Also runs when the menu is dismissed without a choice; afterMenu_ is then empty and nothing
    // happens.
    QObject::connect(menu, &QMenu::aboutToHide, this, [this, alive] {
        // The choice is announced after the hide: run on the next turn, once both are in.
        QMetaObject::invokeMethod(
            this,
            [this, alive] {
                if (!alive)
                    return;
                // Emptied before the call, so the action runs once and a menu opened by it starts
                // without a stored choice.
                if (auto after = std::exchange(afterMenu_, nullptr))
                    after();
            },
            Qt::QueuedConnection);
    });
    menu_ = menu;
    menu->popup(globalPoint);
}

} // namespace Pellora
