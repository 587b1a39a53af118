/*
 * Turns the described menu into a QMenu, waits while it is open and then runs the chosen action's
 * handler. After the wait it works only from local copies, so the description may be replaced
 * while the menu is up.
 */
#include "YDVideoEditor/store/look/EditorMenu.h"

#include "platform/ui/parts/SystemSymbols.h"

#include <QMenu>
#include <QPixmap>

namespace YDVideoEditor {

void EditorMenu::show(QWidget* parent, const QPoint& globalPosition) const
{
    // The chosen handler runs once the menu is gone: it may delete the parent, and with
    // it a menu still parented there.
    std::function<void()> chosenHandler;
    {
        QMenu menu(parent);
        // Each non-empty title line becomes a disabled entry, which can be read but not chosen.
        for (const QString& line : title.split(QLatin1Char('\n'))) {
            if (line.isEmpty())
                continue;
            QAction* heading = menu.addAction(line);
            heading->setEnabled(false);
        }
        menu.addSeparator();
        std::vector<std::pair<QAction*, std::function<void()>>> handlers;
        for (const Action& action : actions) {
            const QImage mask = ui::tintedMask(ui::systemSymbolImage(action.symbol, 16), menu.palette().text().color());
            QAction* item = menu.addAction(QIcon(QPixmap::fromImage(mask)), action.title);
            handlers.emplace_back(item, action.handler);
        }
        // exec() runs its own event loop and returns null when the menu is dismissed; no entry
        // matches that, so no handler runs.
        QAction* chosen = menu.exec(globalPosition);
        for (const auto& [item, handler] : handlers) {
            if (item == chosen && handler)
                chosenHandler = handler;
        }
    }
    if (chosenHandler)
        chosenHandler();
}

} // namespace YDVideoEditor
