#pragma once
// The host's provider of caption font files the user imported, by font UUID.
//
//   QUrl file = co_await fonts->fontFile(uuid);   // throws when the font is not there
//
// Threads: awaited from the main thread; the host decides where the work runs.

#include "platform/runtime/Task.h"

#include <QUrl>
#include <QUuid>

namespace YDVideoEditorCore {

class EditorFontProviding {
public:
    virtual ~EditorFontProviding() = default;
    virtual runtime::Task<QUrl> fontFile(QUuid font) = 0;
};

} // namespace YDVideoEditorCore
