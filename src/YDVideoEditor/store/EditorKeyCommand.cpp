/*
 * Turns commands into their text values and back through one table indexed by the enum's number.
 */
#include "YDVideoEditor/store/EditorKeyCommand.h"

#include <array>

namespace YDVideoEditor {

namespace {

// Must follow the order of EditorCommand entry for entry: playPause is 0, closePanel is 16.
constexpr std::array<const char*, 17> raws{
    "playPause", "split", "delete", "zoomIn", "zoomOut", "export", "recut", "rename", "toggleShowCuts",
    "safeZoneOff", "safeZoneTikTok", "safeZoneInstagram", "stepBackward", "stepForward", "jumpBackward",
    "jumpForward", "closePanel",
};

} // namespace

QString rawValue(EditorCommand command) { return QString::fromLatin1(raws[std::size_t(command)]); }

std::optional<EditorCommand> editorCommandFromRawValue(const QString& raw)
{
    for (std::size_t i = 0; i < raws.size(); ++i) {
        // The comparison is exact, so "Delete" gives none.
        if (raw == QLatin1String(raws[i]))
            return EditorCommand(i);
    }
    return std::nullopt;
}

} // namespace YDVideoEditor
