#pragma once
// A menu as the editor's controls describe it: an inline title (which may span lines)
// and actions, each with a title, a system symbol and a handler. Controls keep the value
// and show it as a pop-up menu (show()), so tests read what a menu offers without
// opening one. Main thread.

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace YDVideoEditor {

struct EditorMenu {
    struct Action {
        QString title;
        QString symbol;
        std::function<void()> handler;
    };
    QString title;
    std::vector<Action> actions;

    // Pops the menu up at `globalPosition` over `parent`, and returns once it closed
    // (a chosen action has run by then).
    void show(QWidget* parent, const QPoint& globalPosition) const;
};

} // namespace YDVideoEditor
