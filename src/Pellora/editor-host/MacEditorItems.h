#pragma once
// The editor's commands as the menu bar and the editor's own keys offer them, defined
// once: the keyed menu items, the menu items without a key, the Safe Zone submenu and the
// seven keys only the editor answers. A menu item carries the command's text value in
// QAction::data; the focused editor picks it out and runs it. Command is Ctrl here.
//
//   for (const auto& item : MacEditorItems::keyed()) menu->addAction(MacEditorItems::action(item, menu));
//   configuration.keyCommands = MacEditorItems::editorOnlyKeys();
//
// Main thread (titles are translated on first use and kept).

#include "YDVideoEditor/store/EditorKeyCommand.h"

#include <vector>

#include <QString>

class QAction;
class QObject;

namespace Pellora {

struct MacEditorItem {
    YDVideoEditor::EditorCommand command;
    QString title;

    friend bool operator==(const MacEditorItem&, const MacEditorItem&) = default;
};

namespace MacEditorItems {

// Export…, Play/Pause, Split, Zoom In, Zoom Out.
const std::vector<YDVideoEditor::EditorKeyCommand>& keyed();
// Re-cut…, Show Cuts.
const std::vector<MacEditorItem>& plain();
// Off, TikTok, Instagram.
const std::vector<MacEditorItem>& safeZones();
// The keys the editor answers itself (arrows, Shift+arrows, Ctrl+=, Escape, Delete).
const std::vector<YDVideoEditor::EditorKeyCommand>& editorOnlyKeys();

// A menu action of the item: its title, its key, the command's text value as data.
QAction* action(const YDVideoEditor::EditorKeyCommand& item, QObject* parent);
QAction* action(const MacEditorItem& item, QObject* parent);

} // namespace MacEditorItems

} // namespace Pellora
