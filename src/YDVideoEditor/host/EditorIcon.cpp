/*
 * Ties the editor's icons to system symbol names through one table read by position: an icon's
 * integer value is its index. The icon list is built from the same table, so the table's length
 * decides how many icons are listed. The enum in the header and the table must therefore change
 * together, entry for entry.
 */
#include "YDVideoEditor/host/EditorIcon.h"

#include <array>

namespace YDVideoEditor {

namespace {

// In declaration order of EditorIcon.
constexpr std::array<const char*, 85> symbols{
    "xmark", "exclamationmark.bubble", "arrow.triangle.2.circlepath", "play.fill", "pause.fill", "stop.fill",
    "arrow.left.and.right.square", "arrow.uturn.backward", "arrow.uturn.forward", "checkmark", "arrow.clockwise",
    "chevron.down", "chevron.up", "chevron.forward", "chevron.left", "chevron.right", "chevron.compact.left",
    "chevron.compact.right", "plus.rectangle.on.rectangle", "plus", "captions.bubble", "text.bubble",
    "text.alignleft", "textformat", "photo.badge.plus", "video.badge.plus", "photo", "video",
    "waveform.badge.magnifyingglass", "aspectratio", "waveform", "waveform.path", "speaker.wave.2",
    "speaker.slash", "speaker.slash.fill", "speaker.wave.2.fill", "crop", "arrow.up.left.and.arrow.down.right",
    "plus.square.on.square", "waveform.badge.plus", "scissors", "slider.horizontal.3", "speedometer", "trash",
    "checkmark.circle", "checkmark.circle.fill", "circle.dashed", "hand.tap", "square.3.layers.3d",
    "square.3.layers.3d.top.filled", "square.3.layers.3d.bottom.filled", "person.and.background.dotted",
    "person.crop.rectangle", "arrow.triangle.2.circlepath.camera", "character.cursor.ibeam",
    "square.stack.3d.down.right", "arrow.counterclockwise", "diamond.fill", "plus.diamond", "minus.circle",
    "sparkles", "arrow.left.arrow.right", "magnifyingglass", "square.and.arrow.down", "star", "star.fill",
    "checkmark.circle", "rectangle.dashed", "rectangle.portrait", "rectangle.portrait.slash", "circle.slash",
    "film", "arrow.down.circle", "checkmark.circle.fill", "circle", "lock", "square.stack.fill", "music.note",
    "exclamationmark.circle", "exclamationmark.circle.fill", "exclamationmark.triangle",
    "exclamationmark.triangle.fill", "exclamationmark.icloud", "waveform.badge.exclamationmark", "xmark.circle",
};

} // namespace

// Casts the indices 0 to 84 to EditorIcon, which yields the declaration order because no
// enumerator sets its own value.
const std::vector<EditorIcon>& allEditorIcons()
{
    // Built on the first call and kept for the life of the program; C++ makes this initialisation
    // thread-safe, and the returned reference stays valid.
    static const std::vector<EditorIcon> icons = [] {
        std::vector<EditorIcon> list;
        for (std::size_t i = 0; i < symbols.size(); ++i)
            list.push_back(EditorIcon(i));
        return list;
    }();
    return icons;
}

// For example, split has value 40 and entry 40 is "scissors". Names repeat (select and saved both
// give "checkmark.circle"), so a name does not lead back to one icon.
QString symbolName(EditorIcon icon) { return QString::fromLatin1(symbols[std::size_t(icon)]); }

} // namespace YDVideoEditor
