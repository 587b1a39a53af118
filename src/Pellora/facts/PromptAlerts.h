#pragma once
// The name prompt and the confirm dialog the library screens' routers show, with their
// fixed identifiers ("prompt.name", "prompt.name.confirm", "prompt.confirm",
// "prompt.cancel"); the confirming action plays the warning haptic before it runs.
//
//   presenter->present(PelloraDialogStyle(theme).controller(PromptAlerts::confirm(t, m, "Delete", run)), true);
//
// Values; build them on the main thread.

#include "YDPresentationUI/YDAlert.h"

#include <functional>

namespace Pellora::PromptAlerts {

// "Save" hands the field's text to `submit`; "Cancel" does nothing.
YDPresentationUI::YDAlert name(QString title, QString text, std::function<void(QString)> submit);
// The destructive `action` plays the warning, then runs `run`; "Cancel" does nothing.
YDPresentationUI::YDAlert confirm(QString title, std::optional<QString> message, QString action,
                                  std::function<void()> run);
// "New folder" in `parentName`: "Make" hands the typed name to `named`, "Cancel" does nothing.
YDPresentationUI::YDAlert newFolder(const QString& parentName, std::function<void(QString)> named);
// "Stop uploading “name”?": "Stop Upload" runs `stop`, "Cancel" only closes it.
YDPresentationUI::YDAlert stopUpload(const QString& name, std::function<void()> stop);
// "Stop all uploads?": "Stop All" runs `stop`, "Cancel" only closes it.
YDPresentationUI::YDAlert stopAllUploads(std::function<void()> stop);

} // namespace Pellora::PromptAlerts
