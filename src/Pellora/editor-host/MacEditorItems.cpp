/*
 * Holds the fixed tables of editor commands and turns a table row into a QAction. Each table is a
 * static local, built on the first call and handed out by reference, so a caller may keep the
 * reference for the life of the process. The command's raw value travels in the action's data,
 * which ties a chosen menu item back to a command without a connection here.
 */
#include "Pellora/editor-host/MacEditorItems.h"

#include "YDVideoEditor/screen/EditorCommands.h"

#include <QAction>
#include <QCoreApplication>

namespace Pellora::MacEditorItems {

namespace {

using YDVideoEditor::EditorCommand;
using YDVideoEditor::EditorKeyCommand;

// The titles are looked up under the "Pellora" context, so a translation filed under another
// context is not found and the source text shows.
QString itemText(const char* text) { return QCoreApplication::translate("Pellora", text); }

} // namespace

const std::vector<EditorKeyCommand>& keyed()
{
    // Building the table runs the translations, so a translator installed after the first call no
    // longer changes these titles.
    static const std::vector<EditorKeyCommand> items{
        {EditorCommand::export_, QStringLiteral("E"), Qt::ControlModifier, itemText("Export…")},
        {EditorCommand::playPause, QStringLiteral("Space"), Qt::NoModifier, itemText("Play/Pause")},
        {EditorCommand::split, QStringLiteral("B"), Qt::ControlModifier, itemText("Split")},
        {EditorCommand::zoomIn, QStringLiteral("+"), Qt::ControlModifier, itemText("Zoom In")},
        {EditorCommand::zoomOut, QStringLiteral("-"), Qt::ControlModifier, itemText("Zoom Out")},
    };
    return items;
}

const std::vector<MacEditorItem>& plain()
{
    static const std::vector<MacEditorItem> items{
        {EditorCommand::recut, itemText("Re-cut…")},
        {EditorCommand::toggleShowCuts, itemText("Show Cuts")},
    };
    return items;
}

const std::vector<MacEditorItem>& safeZones()
{
    // "TikTok" and "Instagram" are names, shown as they are.
    static const std::vector<MacEditorItem> items{
        {EditorCommand::safeZoneOff, itemText("Off")},
        {EditorCommand::safeZoneTikTok, QStringLiteral("TikTok")},
        {EditorCommand::safeZoneInstagram, QStringLiteral("Instagram")},
    };
    return items;
}

const std::vector<EditorKeyCommand>& editorOnlyKeys()
{
    // Zoom In stands here a second time with "=", beside "+" in keyed(). On a US layout plus is
    // Shift and the equals key, so this entry answers the same key pressed without Shift. Left and
    // Right also come twice, told apart by the Shift modifier: plain steps a frame, with Shift a
    // second.
    static const std::vector<EditorKeyCommand> items{
        {EditorCommand::stepBackward, QStringLiteral("Left"), Qt::NoModifier, itemText("Back One Frame")},
        {EditorCommand::stepForward, QStringLiteral("Right"), Qt::NoModifier, itemText("Forward One Frame")},
        {EditorCommand::jumpBackward, QStringLiteral("Left"), Qt::ShiftModifier, itemText("Back One Second")},
        {EditorCommand::jumpForward, QStringLiteral("Right"), Qt::ShiftModifier, itemText("Forward One Second")},
        {EditorCommand::zoomIn, QStringLiteral("="), Qt::ControlModifier, itemText("Zoom In")},
        {EditorCommand::closePanel, QStringLiteral("Esc"), Qt::NoModifier, itemText("Close Panel")},
        {EditorCommand::delete_, QStringLiteral("Del"), Qt::NoModifier, itemText("Delete")},
    };
    return items;
}

QAction* action(const EditorKeyCommand& item, QObject* parent)
{
    auto* made = new QAction(item.title, parent);
    // The shortcut comes from the same key and modifiers that the editor's key table uses, so both
    // follow one definition.
    made->setShortcut(YDVideoEditor::EditorCommands::keySequence(item));
    made->setData(YDVideoEditor::rawValue(item.command));
    return made;
}

QAction* action(const MacEditorItem& item, QObject* parent)
{
    // The parent owns the action and deletes it. No shortcut is set, as a MacEditorItem has no
    // key.
    auto* made = new QAction(item.title, parent);
    made->setData(YDVideoEditor::rawValue(item.command));
    return made;
}

} // namespace Pellora::MacEditorItems
