#pragma once
// The editor's commands (menu items and key commands run them by their text values) and
// one keyboard shortcut of the host's list. `delete_` and `export_` carry the texts
// "delete" and "export".

#include <QString>
#include <Qt>
#include <optional>

namespace YDVideoEditor {

enum class EditorCommand {
    playPause, split, delete_, zoomIn, zoomOut, export_, recut, rename, toggleShowCuts, safeZoneOff,
    safeZoneTikTok, safeZoneInstagram, stepBackward, stepForward, jumpBackward, jumpForward, closePanel,
};

QString rawValue(EditorCommand command);
std::optional<EditorCommand> editorCommandFromRawValue(const QString& raw);

struct EditorKeyCommand {
    EditorCommand command;
    QString input;
    Qt::KeyboardModifiers modifiers;
    QString title;

    bool operator==(const EditorKeyCommand&) const = default;
};

} // namespace YDVideoEditor
