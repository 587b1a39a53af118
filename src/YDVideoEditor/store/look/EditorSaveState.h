#pragma once
// The save state of the open edit, as the top bar's save chip shows it. The editor's
// saving picks it (saving while a save runs, else failed after a failed save, else
// saved when the edit equals the last saved one, else unsaved).

namespace YDVideoEditor {

enum class EditorSaveState { saved, unsaved, saving, failed };

} // namespace YDVideoEditor
