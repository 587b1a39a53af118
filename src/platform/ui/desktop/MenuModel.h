#pragma once
// A window's menu bar as data: identified menus holding items and further menus, changed
// by the six menu changes (remove, insert a sibling after, replace, insert as first or
// last child, replace the children) and then filled into a QMenuBar. A menu with an empty
// title is an inline section of its parent (set off by separators); a titled one is a
// submenu, or a top-level menu at the top. Items carry only a command (an action name
// and a value); the window's CommandRouter chain decides who performs it and whether it
// shows enabled or hidden, settled each time a menu is about to show and before a key
// is matched to a shortcut, so an item nobody performs lets its key through to the focus
// widget.
//
//   ui::MenuModel menus = ui::MenuModel::standard();
//   menus.remove(ui::MenuModel::toolbar);
//   menus.insertAtStart({.identifier = "app.newVideo", .children = {ui::MenuNode::item(...)}}, ui::MenuModel::file);
//   menus.fill(new QMenuBar(window));
//
// Main thread only.

#include <optional>
#include <vector>

#include <QKeySequence>
#include <QString>
#include <QVariant>

class QAction;
class QMenuBar;

namespace ui {

struct MenuItem {
    QString title;
    QString action;
    QKeySequence shortcut = {};
    QVariant data = {};
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

struct MenuNode {
    // A menu's identifier; empty for an item.
    QString identifier;
    QString title;
    std::optional<MenuItem> item;
    std::vector<MenuNode> children;

    static MenuNode menu(QString identifier, QString title, std::vector<MenuNode> children)
    {
        return {.identifier = std::move(identifier), .title = std::move(title), .item = std::nullopt, .children = std::move(children)};
    }
    static MenuNode of(MenuItem item) { return {.identifier = {}, .title = item.title, .item = std::move(item), .children = {}}; }
    bool isMenu() const { return !item.has_value(); }
    friend bool operator==(const MenuNode&, const MenuNode&) = default;
};

// The identifiers of the standard menus.
namespace StandardMenu {
inline constexpr const char* application = "ui.application";
inline constexpr const char* about = "ui.about";
inline constexpr const char* quit = "ui.quit";
inline constexpr const char* file = "ui.file";
inline constexpr const char* newScene = "ui.newScene";
inline constexpr const char* document = "ui.document";
inline constexpr const char* close = "ui.close";
inline constexpr const char* edit = "ui.edit";
inline constexpr const char* undoRedo = "ui.undoRedo";
inline constexpr const char* standardEdit = "ui.standardEdit";
inline constexpr const char* find = "ui.find";
inline constexpr const char* format = "ui.format";
inline constexpr const char* view = "ui.view";
inline constexpr const char* toolbar = "ui.toolbar";
inline constexpr const char* sidebar = "ui.sidebar";
inline constexpr const char* fullScreen = "ui.fullScreen";
inline constexpr const char* window = "ui.window";
inline constexpr const char* minimize = "ui.minimize";
inline constexpr const char* help = "ui.help";
} // namespace StandardMenu

class MenuModel {
public:
    MenuModel() = default;
    explicit MenuModel(std::vector<MenuNode> menus) : menus_(std::move(menus)) {}

    // A fresh standard menu bar: the application menu (About, Quit), File (New Window,
    // Document, Close), Edit (Undo, Redo; Cut, Copy, Paste, Delete, Select All; Find,
    // Format), View (Toolbar, Sidebar, Full Screen), Window (Minimize) and Help. Titles
    // are the application's display name and the translated menu names.
    static MenuModel standard();

    const std::vector<MenuNode>& menus() const { return menus_; }
    const MenuNode* find(const QString& identifier) const;

    // Each answers false, changing nothing, when the named menu is not there.
    bool remove(const QString& identifier);
    bool insertSibling(MenuNode menu, const QString& after);
    bool replace(const QString& identifier, MenuNode menu);
    bool insertAtStart(MenuNode menu, const QString& of);
    bool insertAtEnd(MenuNode menu, const QString& of);
    bool replaceChildren(const QString& of, std::vector<MenuNode> menus);

    // Fills the bar (emptied first) with one menu per top-level menu; each action sends
    // its command through the router of the bar's window and carries the command's
    // value in QAction::data and its action name as objectName. Each top-level menu's
    // title marks a mnemonic (its first letter no menu before it took: Alt and that
    // letter open it), and F10 in the bar's window opens the first menu.
    void fill(QMenuBar* bar) const;
    // Settles every action of the bar from the router of its window.
    static void settle(QMenuBar* bar);

private:
    std::vector<MenuNode> menus_;
};

} // namespace ui
