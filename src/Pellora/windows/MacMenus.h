#pragma once
// The menu bar of every main and editor window: the platform's fresh standard menus
// reshaped by one ordered list of changes. Six standard menus go (New Window, Toolbar,
// Format, Sidebar, Find, Document); the application's groups come in with fixed
// identifiers, titles and keys; the Help menu holds only the application's three items.
// Items carry only a command: the window's responder chain decides who performs it and
// whether it shows enabled (ui::CommandRouter). The editor's items carry their command's
// raw value in QAction::data. Command is Ctrl here, Command+Control is Ctrl+Alt.
//
//   QMenuBar* bar = MacMenus::install(window);     // again on a rebuild: same bar
//
// Main thread only; the list is pure.

#include "Pellora/editor-host/MacEditorItems.h"
#include "platform/ui/desktop/CommandRouter.h"
#include "platform/ui/desktop/MenuModel.h"

#include <optional>
#include <variant>
#include <vector>

#include <QString>
#include <Qt>

class QMenuBar;

namespace ui {
class Window;
}

namespace Pellora {

class EditorHostViewController;

struct MacMenuItem {
    QString title;
    QString action;
    std::optional<QString> input;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    std::optional<QString> propertyList;

    static MacMenuItem editorKeyCommand(const YDVideoEditor::EditorKeyCommand& item);
    static MacMenuItem editorItem(const MacEditorItem& item);
    // The platform item: its key (none without an input) and its value.
    ui::MenuItem element() const;

    friend bool operator==(const MacMenuItem&, const MacMenuItem&) = default;
};

struct MacMenuGroup {
    QString identifier;
    // Empty: an inline section of its parent.
    QString title;
    std::vector<MacMenuItem> items;

    ui::MenuNode menu() const;

    friend bool operator==(const MacMenuGroup&, const MacMenuGroup&) = default;
};

struct MacMenuChange {
    struct Remove {
        QString identifier;
        friend bool operator==(const Remove&, const Remove&) = default;
    };
    struct InsertSibling {
        MacMenuGroup group;
        QString after;
        friend bool operator==(const InsertSibling&, const InsertSibling&) = default;
    };
    struct Replace {
        QString identifier;
        MacMenuGroup group;
        friend bool operator==(const Replace&, const Replace&) = default;
    };
    struct InsertAtStart {
        MacMenuGroup group;
        QString of;
        friend bool operator==(const InsertAtStart&, const InsertAtStart&) = default;
    };
    struct InsertAtEnd {
        MacMenuGroup group;
        QString of;
        friend bool operator==(const InsertAtEnd&, const InsertAtEnd&) = default;
    };
    struct ReplaceChildren {
        QString of;
        std::vector<MacMenuGroup> groups;
        friend bool operator==(const ReplaceChildren&, const ReplaceChildren&) = default;
    };

    std::variant<Remove, InsertSibling, Replace, InsertAtStart, InsertAtEnd, ReplaceChildren> value;

    friend bool operator==(const MacMenuChange&, const MacMenuChange&) = default;
};

namespace MacMenus {

// The application's actions.
inline constexpr const char* checkForUpdates = "checkForUpdates:";
inline constexpr const char* openSettings = "openSettings:";
inline constexpr const char* signOut = "signOut:";
inline constexpr const char* newVideo = "newVideo:";
inline constexpr const char* uploadFiles = "uploadFiles:";
inline constexpr const char* uploadFolder = "uploadFolder:";
inline constexpr const char* findOriginalFiles = "findOriginalFiles:";
inline constexpr const char* performEditorCommand = "performEditorCommand:";
inline constexpr const char* renameSelection = "renameSelection:";
inline constexpr const char* toggleShellSidebar = "toggleShellSidebar:";
inline constexpr const char* closeWindow = "closeWindow:";
// Saves the focused editor's edit, as its top bar's save chip does.
inline constexpr const char* saveEdit = "saveEdit:";
inline constexpr const char* showLibrary = "showLibrary:";
inline constexpr const char* openHelp = "openVovuZUHelp:";
inline constexpr const char* sendFeedback = "sendFeedback:";
inline constexpr const char* contactSupport = "contactSupport:";

// The editor command a menu command carries: its action is Perform Editor Command and its
// value a text naming one; anything else is none.
std::optional<YDVideoEditor::EditorCommand> editorCommandOf(const ui::Command& command);

// The ordered changes; `hasPreferencesMenu` says whether the standard menus hold a
// Preferences menu for Settings… to take the place of.
std::vector<MacMenuChange> changes(bool hasPreferencesMenu);
// Applies the changes to the menus.
void build(ui::MenuModel& menus);
// The window's menu bar, built from fresh standard menus (made on first use, rebuilt in
// place after) and placed along the window's top edge.
QMenuBar* install(ui::Window* window);
// The menu bar of an editor window, whose editor answers the editor's items (when its
// configuration carries key commands and it can run the command now) and Save, and whose
// host answers Find Original Files… and Rename.
QMenuBar* installEditor(ui::Window* window, EditorHostViewController* host);

} // namespace MacMenus

} // namespace Pellora
