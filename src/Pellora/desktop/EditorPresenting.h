#pragma once
// Opens or raises the editor window of an edit, from the screen that asks. The desktop's
// window manager does it; lists reach it through this interface.
//
//   editor->presentEditor(editId, listScreen);
//
// Main thread only.

#include "platform/ui/ViewController.h"

#include <QString>

namespace Pellora {

class EditorPresenting {
public:
    virtual ~EditorPresenting() = default;
    virtual void presentEditor(const QString& editId, ui::ViewController* from) = 0;
};

} // namespace Pellora
