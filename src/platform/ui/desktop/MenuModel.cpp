/*
 * Turns a tree of menu descriptions into a live Qt menu bar and keeps its actions in step with
 * what the window can do at the moment. The tree is edited by identifier through one depth-first
 * search, then poured into a bar, where an item becomes an action that sends its command to the
 * router. The actions hold the command, its value and their own title, and settling reads these
 * back to ask the router for their state, without the tree. Edits made after a fill therefore show
 * only once the bar is filled again.
 */
#include "platform/ui/Window.h"
#include "platform/ui/desktop/MenuModel.h"

#include "platform/ui/WatchedObjects.h"
#include "platform/ui/desktop/CommandRouter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

namespace ui {

namespace {

struct Place {
    std::vector<MenuNode>* siblings = nullptr;
    std::size_t index = 0;
};

// Searches depth first, a menu before its children and those before its next sibling, so the first
// of two menus with the same identifier is the one found. The place holds until a vector on the
// way to it changes.
std::optional<Place> locate(std::vector<MenuNode>& nodes, const QString& identifier)
{
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (!nodes[n].isMenu())
            continue;
        if (nodes[n].identifier == identifier)
            return Place{&nodes, n};
        if (auto inner = locate(nodes[n].children, identifier))
            return inner;
    }
    return std::nullopt;
}

QString tr(const char* text) { return QCoreApplication::translate("ui::MenuModel", text); }

MenuNode item(QString title, const char* action, QKeySequence shortcut = {})
{
    return MenuNode::of({.title = std::move(title), .action = QString::fromLatin1(action), .shortcut = std::move(shortcut)});
}

MenuNode section(const char* identifier, std::vector<MenuNode> children)
{
    return MenuNode::menu(QString::fromLatin1(identifier), {}, std::move(children));
}

constexpr const char* settlerProperty = "ui.settlesShortcuts";

// The title with its mnemonic marked (Alt and the letter open the menu): its first
// letter or digit that no menu before it took, which `taken` then holds; an "&" of the
// title itself shows as it is.
QString withMnemonic(const QString& title, QString& taken)
{
    // Doubled first, so Qt shows the title's own ampersands as characters and the scan can step
    // over each pair. With "r" already taken, "R&D" becomes "R&&D", the scan passes the R and both
    // ampersands, and the result is "R&&&D" with D as the mnemonic. A title whose letters are all
    // taken gets none.
    QString marked = title;
    marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (qsizetype index = 0; index < marked.size(); ++index) {
        const QChar letter = marked[index];
        if (letter == QLatin1Char('&')) {
            ++index;
            continue;
        }
        if (!letter.isLetterOrNumber() || taken.contains(letter.toLower()))
            continue;
        taken += letter.toLower();
        marked.insert(index, QLatin1Char('&'));
        break;
    }
    return marked;
}
// The item's own title, which a target's title of the moment stands in for.
constexpr const char* titleProperty = "ui.menuTitle";

// Settles the bar's actions before the shortcut map matches a key in its window.
class ShortcutSettler final : public QObject {
public:
    // Installed on the application, since a key's ShortcutOverride goes to the widget with the
    // focus, not to the bar. The bar owns the filter.
    explicit ShortcutSettler(QMenuBar* bar) : QObject(bar), bar_(bar) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ShortcutOverride before it tries the shortcut map, so enabling or disabling an
        // action here still decides this very key. Keys in other windows do not concern this bar.
        if (event->type() == QEvent::ShortcutOverride && bar_)
            if (QWidget* widget = widgetOf(watched); widget && widget->window() == bar_->window())
                MenuModel::settle(bar_);
        return false;
    }

private:
    QPointer<QMenuBar> bar_;
};

void addChildren(QMenu* menu, const std::vector<MenuNode>& children, QMenuBar* bar)
{
    for (const MenuNode& child : children) {
        if (child.item) {
            const MenuItem& made = *child.item;
            QAction* action = menu->addAction(made.title);
            // The title is kept apart from the action's text because settle() overwrites the text;
            // objectName and data likewise hold the command that settle() asks the router about.
            action->setProperty(titleProperty, made.title);
            action->setObjectName(made.action);
            action->setShortcut(made.shortcut);
            action->setData(made.data);
            // The command is copied into the handler, so it outlives the model. The window is
            // looked up when the action fires, so a bar moved to another window sends there.
            QPointer<QMenuBar> owner(bar);
            QObject::connect(action, &QAction::triggered, action, [owner, command = made] {
                if (owner)
                    CommandRouter::send({.action = command.action, .data = command.data}, owner->window());
            });
        } else if (child.title.isEmpty()) {
            // Neighbouring sections produce two separators in a row, and the outer ones stand at
            // the menu's edges; QMenu collapses such separators by default, leaving single lines
            // between groups.
            menu->addSeparator();
            addChildren(menu, child.children, bar);
            menu->addSeparator();
        } else {
            QMenu* submenu = menu->addMenu(child.title);
            submenu->setObjectName(child.identifier);
            addChildren(submenu, child.children, bar);
        }
    }
}

} // namespace

MenuModel MenuModel::standard()
{
    using namespace StandardMenu;
    // Inside a member function the bare name find means MenuModel::find, which hides the one from
    // the using directive; that is why the Find section below spells out StandardMenu::find.
    const QString name = applicationName();
    return MenuModel({
        MenuNode::menu(application, name,
                       {section(about, {item(tr("About %1").arg(name), CommandRouter::about)}),
                        section(quit, {item(tr("Quit %1").arg(name), CommandRouter::quit, QKeySequence(Qt::CTRL | Qt::Key_Q))})}),
        MenuNode::menu(file, tr("File"),
                       {section(newScene, {item(tr("New Window"), "newWindow:")}),
                        section(document, {item(tr("Duplicate"), "duplicate:")}),
                        section(close, {item(tr("Close"), CommandRouter::closeWindow, QKeySequence(Qt::CTRL | Qt::Key_W))})}),
        MenuNode::menu(edit, tr("Edit"),
                       {section(undoRedo, {item(tr("Undo"), CommandRouter::undo, QKeySequence::Undo),
                                           // Ctrl+Shift+Z, as the desktops bind Redo (the standard
                                           // key's first binding here is Ctrl+Y).
                                           item(tr("Redo"), CommandRouter::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))}),
                        section(standardEdit, {item(tr("Cut"), CommandRouter::cut, QKeySequence::Cut),
                                               item(tr("Copy"), CommandRouter::copy, QKeySequence::Copy),
                                               item(tr("Paste"), CommandRouter::paste, QKeySequence::Paste),
                                               item(tr("Delete"), CommandRouter::deleteText),
                                               item(tr("Select All"), CommandRouter::selectAll, QKeySequence::SelectAll)}),
                        section(StandardMenu::find, {item(tr("Find…"), "find:", QKeySequence::Find)}),
                        MenuNode::menu(QString::fromLatin1(format), tr("Format"), {item(tr("Bold"), "toggleBoldface:")})}),
        MenuNode::menu(view, tr("View"),
                       {section(toolbar, {item(tr("Show Toolbar"), "toggleToolbarShown:")}),
                        section(sidebar, {item(tr("Show Sidebar"), "toggleSidebar:")}),
                        section(fullScreen, {item(tr("Full Screen"), CommandRouter::toggleFullScreen, QKeySequence(Qt::Key_F11))})}),
        MenuNode::menu(window, tr("Window"),
                       {section(minimize, {item(tr("Minimize"), CommandRouter::minimize, QKeySequence(Qt::CTRL | Qt::Key_M))})}),
        MenuNode::menu(help, tr("Help"), {}),
    });
}

// The pointer leads into the model's own vectors, so a later edit can leave it dangling. Null when
// no menu has the identifier.
const MenuNode* MenuModel::find(const QString& identifier) const
{
    auto& nodes = const_cast<std::vector<MenuNode>&>(menus_);
    const auto place = locate(nodes, identifier);
    return place ? &(*place->siblings)[place->index] : nullptr;
}

bool MenuModel::remove(const QString& identifier)
{
    const auto place = locate(menus_, identifier);
    if (!place)
        return false;
    place->siblings->erase(place->siblings->begin() + std::ptrdiff_t(place->index));
    return true;
}

bool MenuModel::insertSibling(MenuNode menu, const QString& after)
{
    const auto place = locate(menus_, after);
    if (!place)
        return false;
    // Index plus one may equal the size, which appends: after the last of three siblings, at index
    // 2, the menu goes in at 3.
    place->siblings->insert(place->siblings->begin() + std::ptrdiff_t(place->index + 1), std::move(menu));
    return true;
}

bool MenuModel::replace(const QString& identifier, MenuNode menu)
{
    const auto place = locate(menus_, identifier);
    if (!place)
        return false;
    (*place->siblings)[place->index] = std::move(menu);
    return true;
}

bool MenuModel::insertAtStart(MenuNode menu, const QString& of)
{
    const auto place = locate(menus_, of);
    if (!place)
        return false;
    auto& children = (*place->siblings)[place->index].children;
    children.insert(children.begin(), std::move(menu));
    return true;
}

bool MenuModel::insertAtEnd(MenuNode menu, const QString& of)
{
    const auto place = locate(menus_, of);
    if (!place)
        return false;
    (*place->siblings)[place->index].children.push_back(std::move(menu));
    return true;
}

bool MenuModel::replaceChildren(const QString& of, std::vector<MenuNode> menus)
{
    const auto place = locate(menus_, of);
    if (!place)
        return false;
    (*place->siblings)[place->index].children = std::move(menus);
    return true;
}

void MenuModel::fill(QMenuBar* bar) const
{
    bar->clear();
    // clear() only takes the actions off the bar; the menus made by addMenu(title) remain its
    // children and would pile up, with settle() still finding them. Submenus go with their
    // parents.
    for (QMenu* stale : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        delete stale;
    QString taken;
    for (const MenuNode& top : menus_) {
        QMenu* menu = bar->addMenu(withMnemonic(top.title, taken));
        menu->setObjectName(top.identifier);
        addChildren(menu, top.children, bar);
        QObject::connect(menu, &QMenu::aboutToShow, bar, [bar] { settle(bar); });
    }
    if (!bar->property(settlerProperty).toBool()) {
        new ShortcutSettler(bar);
        bar->setProperty(settlerProperty, true);
        // F10 opens the first menu, as the desktop's own applications do.
        auto* openFirst = new QShortcut(QKeySequence(Qt::Key_F10), bar);
        openFirst->setContext(Qt::WindowShortcut);
        QObject::connect(openFirst, &QShortcut::activated, bar, [bar] {
            // Looked up at each press, so menus from a later fill count; hidden or disabled ones
            // are passed over.
            for (QAction* each : bar->actions())
                if (each->menu() && each->isVisible() && each->isEnabled()) {
                    bar->setActiveAction(each);
                    return;
                }
        });
    }
    settle(bar);
}

void MenuModel::settle(QMenuBar* bar)
{
    QWidget* window = bar->window();
    for (QMenu* menu : bar->findChildren<QMenu*>())
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || action->menu() || action->objectName().isEmpty())
                continue;
            const CommandState state =
                CommandRouter::state({.action = action->objectName(), .data = action->data()}, window);
            action->setEnabled(state.enabled);
            action->setVisible(!state.hidden);
            action->setText(state.title.value_or(action->property(titleProperty).toString()));
        }
}

} // namespace ui
