#pragma once
// The editor host model's opening: reads the edit through the model's edit documents,
// re-reads it every 3 s (through `Dependencies.wait`) while the service still cuts it,
// then chooses between the document and a newer local draft and publishes the `Setup`
// the editor opens with, or `failed` / `needsUpdate`.
//
//   model->load = editorHostOpening(model);   // before model->start()
//
// Main thread. The closure holds the model weakly; a running opening holds it until it
// ends or is cancelled (close, retry), after which it changes nothing.

#include "YDAutoEdits/host/EditorHostViewModel.h"

#include <functional>
#include <memory>

namespace YDAutoEdits {

// "This edit can't be opened right now."
QString editCannotOpenText();
// "This version can't be opened.": the edit's document came and could not be read
// (APIFailure::unreadable), so trying again cannot help.
QString editUnreadableText();

// The opening task of `model`, as its `load` hook.
std::function<runtime::TaskHandle<void>()> editorHostOpening(const std::shared_ptr<EditorHostViewModel>& model);

} // namespace YDAutoEdits
