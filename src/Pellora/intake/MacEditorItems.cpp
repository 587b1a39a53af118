/*
 * Holds the editor's commands as fixed tables of titles and keys, and turns a table entry into a
 * QAction. Each table is built on its first call and then kept, so returned references stay valid
 * and the order of entries is the order callers see. An action carries its command's raw value as
 * data, which lets a handler tell which command was triggered.
 */
#include "Pellora/intake/MacEditorItems.h"

#include "YDVideoEditor/store/EditorCommands.h"

#include <QAction>
#include <QCoreApplication>

namespace Pellora::MacEditorItems {

namespace {

using YDVideoEditor::EditorCommand;
using YDVideoEditor::EditorKeyCommand;

QString tr(const char* text) { return QCoreApplication::translate("Pellora", text); }

} // namespace

const std::vector<EditorKeyCommand>& keyed()
{
    // The titles are translated while the table is built, so the translator must be installed
    // before the first call. Qt's control modifier means the Command key on macOS.
    static const std::vector<EditorKeyCommand> items{
        {EditorCommand::export_, QStringLiteral("E"), Qt::ControlModifier, tr("Export…")},
        {EditorCommand::playPause, QStringLiteral("Space"), Qt::NoModifier, tr("Play/Pause")},
        {EditorCommand::split, QStringLiteral("B"), Qt::ControlModifier, tr("Split")},
        {EditorCommand::zoomIn, QStringLiteral("+"), Qt::ControlModifier, tr("Zoom In")},
        {EditorCommand::zoomOut, QStringLiteral("-"), Qt::ControlModifier, tr("Zoom Out")},
    };
    return items;
}

const std::vector<MacEditorItem>& plain()
{
    // These entries have no key, so their actions are made by the overload that sets no shortcut.
    static const std::vector<MacEditorItem> items{
        {EditorCommand::recut, tr("Re-cut…")},
        {EditorCommand::toggleShowCuts, tr("Show Cuts")},
    };
    return items;
}

const std::vector<MacEditorItem>& safeZones()
{
    // "TikTok" and "Instagram" are names, shown as they are.
    static const std::vector<MacEditorItem> items{
        {EditorCommand::safeZoneOff, tr("Off")},
        {EditorCommand::safeZoneTikTok, QStringLiteral("TikTok")},
        {EditorCommand::safeZoneInstagram, QStringLiteral("Instagram")},
    };
    return items;
}

const std::vector<EditorKeyCommand>& editorOnlyKeys()
{
    // Left and Right appear twice and differ only by Shift: one frame without it, one second with
    // it. Zoom In is also in `keyed`, under "+"; the "=" here gives the same command a second key.
    static const std::vector<EditorKeyCommand> items{
        {EditorCommand::stepBackward, QStringLiteral("Left"), Qt::NoModifier, tr("Back One Frame")},
        {EditorCommand::stepForward, QStringLiteral("Right"), Qt::NoModifier, tr("Forward One Frame")},
        {EditorCommand::jumpBackward, QStringLiteral("Left"), Qt::ShiftModifier, tr("Back One Second")},
        {EditorCommand::jumpForward, QStringLiteral("Right"), Qt::ShiftModifier, tr("Forward One Second")},
        {EditorCommand::zoomIn, QStringLiteral("="), Qt::ControlModifier, tr("Zoom In")},
        {EditorCommand::closePanel, QStringLiteral("Esc"), Qt::NoModifier, tr("Close Panel")},
        {EditorCommand::delete_, QStringLiteral("Del"), Qt::NoModifier, tr("Delete")},
    };
    return items;
}

QAction* action(const EditorKeyCommand& item, QObject* parent)
{
    // The parent owns the action; with a null parent the caller must delete it. Entries for the
    // same command get equal data, so both Zoom In keys can share one handler.
    auto* made = new QAction(item.title, parent);
    made->setShortcut(YDVideoEditor::EditorCommands::keySequence(item));
    made->setData(YDVideoEditor::rawValue(item.command));
    return made;
}

QAction* action(const MacEditorItem& item, QObject* parent)
{
    auto* made = new QAction(item.title, parent);
    made->setData(YDVideoEditor::rawValue(item.command));
    return made;
}

} // namespace Pellora::MacEditorItems
