#pragma once
// The editor's icon vocabulary: every picture an editor view shows is named by an
// EditorIcon. Each has a system symbol name (symbolName()), drawn through the UI layer's
// symbol table unless the host's appearance supplies its own picture
// (VideoEditorAppearance::icon, EditorTheme::image). Plain values, any thread.
//
//     QImage mask = theme.image(EditorIcon::split, 19, ui::SymbolWeight::regular);

#include <QString>
#include <vector>

namespace YDVideoEditor {

enum class EditorIcon {
    close, feedback, recut, play, pause, stop, fitTimeline, undo, redo, done, retry, chevronDown, chevronUp,
    chevronForward, previous, next, trimStart, trimEnd, addClips, add, captions, oneCaption, script, text,
    addImage, addVideo, image, video, cleanAudio, format, audio, overlap, volume, mute, muted, soundOn, crop,
    size, duplicate, extractAudio, split, adjust, speed, delete_, select, selectAll, clearSelection, tapToSelect,
    layer, bringForward, sendBackward, removeBackground, restoreBackground, replace, editWords, applyToAll,
    reset, keyframe, addKeyframe, noOverlap, aiMarks, replaceWords, search, save, makeDefault, madeDefault,
    saved, safeZone, safeZoneOn, safeZoneOff, off, film, download, picked, notPicked, lockedVideo, takes, music,
    notice, noticeFilled, warning, warningFilled, saveFailed, audioFailed, cancel,
};

// Every icon, in declaration order.
const std::vector<EditorIcon>& allEditorIcons();
// The system symbol the icon shows when the appearance gives no picture ("xmark").
QString symbolName(EditorIcon icon);

} // namespace YDVideoEditor
