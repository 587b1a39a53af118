#pragma once
// What the editor's view tests share: the standard theme around one accent.

#include "YDVideoEditor/host/EditorTheme.h"

namespace YDVideoEditor::test {

inline ui::Color testAccent() { return ui::Color::rgba(0.33, 0.48, 1); }

inline EditorTheme standardTheme()
{
    return EditorTheme{VideoEditorAppearance::standard(testAccent()), nullptr};
}

} // namespace YDVideoEditor::test
