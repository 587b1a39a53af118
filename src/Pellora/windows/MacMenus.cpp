/*
 * Describes the menu bar as a list of edits to the platform's standard menus, applies them to a
 * model and fills a window's menu bar from it. MacMenus::changes() builds the list, build()
 * applies it in order, and install() creates or reuses the bar. For editor windows installEditor()
 * also registers a responder that turns menu commands into calls on the editor host. An editor
 * item carries one shared action and the raw value of its command as data, which editorCommandOf()
 * turns back into a command when the item is chosen.
 */
#include "Pellora/windows/MacMenus.h"

#include "Pellora/editor-host/EditorHostViewController.h"
#include "YDVideoEditor/screen/EditorCommands.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/desktop/CommandRouter.h"
#include "platform/ui/desktop/MenuBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPointer>

namespace Pellora {

namespace {

using YDVideoEditor::EditorCommand;
using YDVideoEditor::EditorKeyCommand;

// The standard Preferences menu's identifier, when the platform's menus have one.
constexpr const char* preferencesMenu = "ui.preferences";

QString trMenu(const char* text) { return QCoreApplication::translate("Pellora", text); }

// Items made here carry no data: the action string alone says what they do. Without an input they
// have no shortcut either.
MacMenuItem plainItem(QString title, const char* action, std::optional<QString> input = std::nullopt,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {.title = std::move(title), .action = QString::fromLatin1(action), .input = std::move(input),
            .modifiers = modifiers, .propertyList = std::nullopt};
}

// A command absent from the table ends the process as soon as a menu is built, so removing a keyed
// command from the editor's table means removing its menu entry in changes() too.
const EditorKeyCommand& keyed(EditorCommand command)
{
    for (const EditorKeyCommand& item : MacEditorItems::keyed())
        if (item.command == command)
            return item;
    std::abort(); // every keyed command the menu names is defined
}

// The same rule as keyed(), for the editor commands that have no shortcut.
const MacEditorItem& plain(EditorCommand command)
{
    for (const MacEditorItem& item : MacEditorItems::plain())
        if (item.command == command)
            return item;
    std::abort();
}

// The identifier is more than a label: later steps in changes() use it as the anchor to insert
// next to.
MacMenuGroup group(const char* identifier, std::vector<MacMenuItem> items, QString title = {})
{
    return {.identifier = QString::fromLatin1(identifier), .title = std::move(title), .items = std::move(items)};
}

} // namespace

// Title, input and modifiers come from the editor's own table, so the menu shows the same shortcut
// the editor defines. The raw command value goes into propertyList, because the action is the same
// for these items.
MacMenuItem MacMenuItem::editorKeyCommand(const EditorKeyCommand& item)
{
    return {.title = item.title, .action = QString::fromLatin1(MacMenus::performEditorCommand), .input = item.input,
            .modifiers = item.modifiers, .propertyList = YDVideoEditor::rawValue(item.command)};
}

MacMenuItem MacMenuItem::editorItem(const MacEditorItem& item)
{
    return {.title = item.title, .action = QString::fromLatin1(MacMenus::performEditorCommand), .input = std::nullopt,
            .modifiers = Qt::NoModifier, .propertyList = YDVideoEditor::rawValue(item.command)};
}

ui::MenuItem MacMenuItem::element() const
{
    QKeySequence shortcut;
    // playPause only fills the command field of the temporary value and is not what the item runs;
    // that is carried by action and data below. Without an input the shortcut stays an empty
    // QKeySequence.
    if (input)
        shortcut = YDVideoEditor::EditorCommands::keySequence(
            EditorKeyCommand{.command = EditorCommand::playPause, .input = *input, .modifiers = modifiers, .title = title});
    return {.title = title,
            .action = action,
            .shortcut = shortcut,
            .data = propertyList ? QVariant(*propertyList) : QVariant()};
}

ui::MenuNode MacMenuGroup::menu() const
{
    std::vector<ui::MenuNode> children;
    for (const MacMenuItem& item : items)
        children.push_back(ui::MenuNode::of(item.element()));
    return ui::MenuNode::menu(identifier, title, std::move(children));
}

// The order of the returned list matters: a step may name a group that an earlier step put in as
// its anchor. Moving a step ahead of its anchor would leave it nothing to attach to.
std::vector<MacMenuChange> MacMenus::changes(bool hasPreferencesMenu)
{
    using Change = MacMenuChange;
    namespace Standard = ui::StandardMenu;
    // In Qt this modifier is Ctrl on Windows and Linux and the Command key on macOS.
    const Qt::KeyboardModifiers command = Qt::ControlModifier;
    const MacMenuGroup updates = group("com.yarrowdune.vovuzu.updates", {plainItem(trMenu("Check for Updates…"), checkForUpdates)});
    const MacMenuGroup settings =
        group("com.yarrowdune.vovuzu.settings", {plainItem(trMenu("Settings…"), openSettings, QStringLiteral(","), command)});
    const MacMenuGroup signOutGroup = group("com.yarrowdune.vovuzu.signOut", {plainItem(trMenu("Sign Out"), signOut)});
    const MacMenuGroup newVideoGroup =
        group("com.yarrowdune.vovuzu.newVideo",
              {plainItem(trMenu("New Video"), newVideo, QStringLiteral("N"), command),
               plainItem(trMenu("Upload Files…"), uploadFiles, QStringLiteral("O"), command),
               plainItem(trMenu("Upload Folder…"), uploadFolder, QStringLiteral("O"), command | Qt::ShiftModifier)});
    const MacMenuGroup findOriginals =
        group("com.yarrowdune.vovuzu.findOriginals", {plainItem(trMenu("Find Original Files…"), findOriginalFiles)});
    // Ctrl+S saves an open editor's edit, as the desktop's editors do.
    const MacMenuGroup save =
        group("com.yarrowdune.vovuzu.save", {plainItem(trMenu("Save"), saveEdit, QStringLiteral("S"), command)});
    const MacMenuGroup exportGroup =
        group("com.yarrowdune.vovuzu.export", {MacMenuItem::editorKeyCommand(keyed(EditorCommand::export_))});
    const MacMenuGroup rename = group("com.yarrowdune.vovuzu.rename", {plainItem(trMenu("Rename"), renameSelection)});
    // Command+Control is Ctrl+Alt here.
    const MacMenuGroup sidebar =
        group("com.yarrowdune.vovuzu.sidebar",
              {plainItem(trMenu("Hide Sidebar"), toggleShellSidebar, QStringLiteral("S"), command | Qt::AltModifier)});
    const MacMenuGroup close =
        group("com.yarrowdune.vovuzu.close", {plainItem(trMenu("Close Window"), closeWindow, QStringLiteral("W"), command)});
    const MacMenuGroup library = group("com.yarrowdune.vovuzu.library", {plainItem(trMenu("Your videos"), showLibrary)});
    const MacMenuGroup showCuts =
        group("com.yarrowdune.vovuzu.showCuts", {MacMenuItem::editorItem(plain(EditorCommand::toggleShowCuts))});
    // One item for each entry of the safe zone table, in its order, so a zone added to the table
    // shows up in the menu without a change here.
    std::vector<MacMenuItem> zones;
    for (const MacEditorItem& zone : MacEditorItems::safeZones())
        zones.push_back(MacMenuItem::editorItem(zone));
    const MacMenuGroup safeZone = group("com.yarrowdune.vovuzu.safeZone", zones, trMenu("Safe Zone"));
    const MacMenuGroup zoom = group("com.yarrowdune.vovuzu.zoom", {MacMenuItem::editorKeyCommand(keyed(EditorCommand::zoomIn)),
                                                                    MacMenuItem::editorKeyCommand(keyed(EditorCommand::zoomOut))});
    const MacMenuGroup video = group("com.yarrowdune.vovuzu.video",
                                     {MacMenuItem::editorKeyCommand(keyed(EditorCommand::playPause)),
                                      MacMenuItem::editorKeyCommand(keyed(EditorCommand::split)),
                                      MacMenuItem::editorItem(plain(EditorCommand::recut))},
                                     trMenu("Video"));
    const MacMenuGroup help = group("com.yarrowdune.vovuzu.help", {plainItem(trMenu("Tovo AI Help"), openHelp)});
    const MacMenuGroup contact = group("com.yarrowdune.vovuzu.contact", {plainItem(trMenu("Send Feedback…"), sendFeedback),
                                                                        plainItem(trMenu("Contact Support…"), contactSupport)});

    // Standard groups are removed first. The updates group goes in here because the settings step
    // below may use it as its anchor.
    std::vector<Change> list{
        {Change::Remove{Standard::newScene}},
        {Change::Remove{Standard::toolbar}},
        {Change::Remove{Standard::format}},
        {Change::Remove{Standard::sidebar}},
        {Change::Remove{Standard::find}},
        {Change::Remove{Standard::document}},
        {Change::InsertSibling{updates, Standard::about}},
    };
    // Either way the settings group ends up in the model under its own identifier, so the sign-out
    // step that follows can anchor to it without knowing which branch ran.
    if (hasPreferencesMenu)
        list.push_back({Change::Replace{preferencesMenu, settings}});
    else
        list.push_back({Change::InsertSibling{settings, updates.identifier}});
    list.push_back({Change::InsertSibling{signOutGroup, settings.identifier}});
    list.push_back({Change::InsertAtStart{newVideoGroup, Standard::file}});
    list.push_back({Change::InsertSibling{findOriginals, newVideoGroup.identifier}});
    list.push_back({Change::InsertSibling{exportGroup, findOriginals.identifier}});
    // Export and Save are both inserted right after findOriginals, so the later one lands nearer
    // to it. The File menu then starts with new video, find originals, save, export; swapping
    // these two steps would swap the two groups.
    list.push_back({Change::InsertSibling{save, findOriginals.identifier}});
    list.push_back({Change::InsertAtEnd{rename, Standard::edit}});
    list.push_back({Change::InsertAtStart{sidebar, Standard::view}});
    list.push_back({Change::Replace{Standard::close, close}});
    list.push_back({Change::InsertAtEnd{library, Standard::window}});
    // A chain, each group placed after the one before: the View menu starts with sidebar, then
    // show cuts, safe zones and zoom.
    list.push_back({Change::InsertSibling{showCuts, sidebar.identifier}});
    list.push_back({Change::InsertSibling{safeZone, showCuts.identifier}});
    list.push_back({Change::InsertSibling{zoom, safeZone.identifier}});
    // The anchor is the View menu itself, not a group inside it, so Video becomes a menu of its
    // own next to View.
    list.push_back({Change::InsertSibling{video, Standard::view}});
    list.push_back({Change::ReplaceChildren{Standard::help, {help, contact}}});
    return list;
}

void MacMenus::build(ui::MenuModel& menus)
{
    // Looked up before the list is made, since the list differs with the answer, and before any
    // step has altered the model.
    const bool hasPreferencesMenu = menus.find(QString::fromLatin1(preferencesMenu)) != nullptr;
    for (const MacMenuChange& change : changes(hasPreferencesMenu)) {
        // The visitor picks the model call from the step's type at compile time. The last branch
        // serves ReplaceChildren by exclusion: a new kind of step without its fields would fail to
        // compile there until it gets a branch.
        std::visit(
            [&](const auto& step) {
                using Step = std::decay_t<decltype(step)>;
                if constexpr (std::is_same_v<Step, MacMenuChange::Remove>)
                    menus.remove(step.identifier);
                else if constexpr (std::is_same_v<Step, MacMenuChange::InsertSibling>)
                    menus.insertSibling(step.group.menu(), step.after);
                else if constexpr (std::is_same_v<Step, MacMenuChange::Replace>)
                    menus.replace(step.identifier, step.group.menu());
                else if constexpr (std::is_same_v<Step, MacMenuChange::InsertAtStart>)
                    menus.insertAtStart(step.group.menu(), step.of);
                else if constexpr (std::is_same_v<Step, MacMenuChange::InsertAtEnd>)
                    menus.insertAtEnd(step.group.menu(), step.of);
                else {
                    std::vector<ui::MenuNode> groups;
                    for (const MacMenuGroup& each : step.groups)
                        groups.push_back(each.menu());
                    menus.replaceChildren(step.of, std::move(groups));
                }
            },
            change.value);
    }
}

QMenuBar* MacMenus::install(ui::Window* window)
{
    // Searching by name among direct children makes a repeated install reuse the window's bar
    // instead of adding a second one. The object name set below must therefore stay the same as
    // the one searched for here.
    auto* bar = window->findChild<QMenuBar*>(QStringLiteral("mac.menuBar"), Qt::FindDirectChildrenOnly);
    if (!bar) {
        // It shows when it holds the keys (Alt alone, F10, a menu closed by Escape).
        bar = new ui::MenuBar(window);
        bar->setObjectName(QStringLiteral("mac.menuBar"));
        bar->setAccessibleName(QStringLiteral("mac.menuBar"));
    }
    // Starts from a fresh standard model on each call, so the edits are not applied on top of an
    // already edited one.
    ui::MenuModel menus = ui::MenuModel::standard();
    build(menus);
    menus.fill(bar);
    window->setMenuBar(bar);
    return bar;
}

namespace {

// What an editor window answers of the menu bar.
class EditorWindowCommands final : public ui::CommandResponder {
public:
    // The host is held through a QPointer and not owned. Once it is destroyed the pointer reads
    // null, and canPerform() answers false to everything.
    explicit EditorWindowCommands(EditorHostViewController* host) : host_(host) {}

    bool canPerform(const ui::Command& command) const override
    {
        if (!host_)
            return false;
        // The first group that recognises the command decides. A host action the host refuses is
        // answered with false here and is not tried as an editor command.
        if (const auto action = hostAction(command))
            return host_->canPerformAction(*action);
        // Saving needs an editor that has finished opening and whose store is still alive; the
        // tests run in that order, so the store is not touched before the editor has opened.
        if (command.action == QLatin1String(MacMenus::saveEdit))
            return host_->editor() && host_->editor()->hasOpened() && !host_->editor()->store().isDead();
        if (const auto editorCommand = this->editorCommand(command))
            return host_->editor() && host_->editor()->canRun(*editorCommand);
        if (const auto edit = editAction(command))
            return canPerformEdit(*edit);
        return false;
    }

    void perform(const ui::Command& command) override
    {
        // This check is what lets the branches below use host_ and its editor without null checks:
        // for each of them canPerform() has just confirmed that they exist. Loosening a condition
        // there can lead to a null dereference here.
        if (!canPerform(command))
            return;
        if (const auto action = hostAction(command)) {
            host_->perform(*action);
        } else if (command.action == QLatin1String(MacMenus::saveEdit)) {
            host_->editor()->saveFromTopBar();
        } else if (const auto editorCommand = this->editorCommand(command)) {
            host_->editor()->run(*editorCommand);
        } else if (const auto edit = editAction(command)) {
            YDVideoEditor::VideoEditorViewController* editor = host_->editor();
            switch (*edit) {
            case Edit::undo: editor->undo(); break;
            case Edit::redo: editor->redo(); break;
            // Delete goes through the editor's command, which is also what canPerformEdit() asks
            // about, while undo and redo are called on the editor directly.
            case Edit::deleteSelection: editor->run(EditorCommand::delete_); break;
            case Edit::selectAll: editor->commands()->selectAll(); break;
            }
        }
    }

private:
    // The standard Edit menu's commands the editor answers (a text field that has the
    // focus answers them before the window does).
    enum class Edit { undo, redo, deleteSelection, selectAll };
    // Translates the router's standard action strings; nullopt means the command is not an Edit
    // menu command this window knows.
    static std::optional<Edit> editAction(const ui::Command& command)
    {
        if (command.action == QLatin1String(ui::CommandRouter::undo))
            return Edit::undo;
        if (command.action == QLatin1String(ui::CommandRouter::redo))
            return Edit::redo;
        if (command.action == QLatin1String(ui::CommandRouter::deleteText))
            return Edit::deleteSelection;
        if (command.action == QLatin1String(ui::CommandRouter::selectAll))
            return Edit::selectAll;
        return std::nullopt;
    }
    // Only an editor that takes key commands answers them: undo and redo while it takes
    // keys and its history has a step that way, delete when its delete command can run,
    // select all when there is a clip to select.
    bool canPerformEdit(Edit edit) const
    {
        YDVideoEditor::VideoEditorViewController* editor = host_->editor();
        // An editor configured without key commands refuses all four edits, even when its history
        // has steps to undo.
        if (!editor || editor->configuration().keyCommands.empty() || !editor->hasOpened())
            return false;
        YDVideoEditor::EditorCommands* commands = editor->commands();
        if (!commands)
            return false;
        switch (edit) {
        // Both parts are needed: a history with a step to undo still gives false while the editor
        // is not taking keys.
        case Edit::undo: return commands->acceptsKeys() && editor->store().history().canUndo();
        case Edit::redo: return commands->acceptsKeys() && editor->store().history().canRedo();
        case Edit::deleteSelection: return editor->canRun(EditorCommand::delete_);
        case Edit::selectAll: return commands->canSelectAll();
        }
        return false;
    }

    // Commands the host handles itself. Rename has the same action string as in the main window,
    // where the library shell answers it; in an editor window it goes to the host.
    static std::optional<EditorHostViewController::MenuAction> hostAction(const ui::Command& command)
    {
        if (command.action == QLatin1String(MacMenus::findOriginalFiles))
            return EditorHostViewController::MenuAction::findOriginalFiles;
        if (command.action == QLatin1String(MacMenus::renameSelection))
            return EditorHostViewController::MenuAction::renameSelection;
        return std::nullopt;
    }
    std::optional<EditorCommand> editorCommand(const ui::Command& command) const { return MacMenus::editorCommandOf(command); }

    QPointer<EditorHostViewController> host_;
};

} // namespace

std::optional<EditorCommand> MacMenus::editorCommandOf(const ui::Command& command)
{
    // The data must really hold a QString. toString() would also convert a number or turn missing
    // data into an empty string, so the type is tested first; an item from plainItem(), which has
    // no data, gives nullopt.
    if (command.action != QLatin1String(performEditorCommand) || command.data.typeId() != QMetaType::QString)
        return std::nullopt;
    return YDVideoEditor::editorCommandFromRawValue(command.data.toString());
}

QMenuBar* MacMenus::installEditor(ui::Window* window, EditorHostViewController* host)
{
    // The responder is registered for this window alone, so two editor windows each answer for
    // their own host. The shared pointer keeps the responder alive independently of the host,
    // which is why it watches the host instead of relying on it.
    ui::CommandRouter::setWindowResponder(window, std::make_shared<EditorWindowCommands>(host));
    return install(window);
}

} // namespace Pellora
