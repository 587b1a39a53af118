#pragma once
// The files of the caption fonts the user imported, by font UUID, and this
// application's provider, which has none.
//
//   QUrl file = co_await fonts->fontFile(uuid);   // throws when the font is not there
//
// Awaited from the main thread.

#include "platform/runtime/Task.h"

#include <QUrl>
#include <QUuid>

namespace YDExports {

class EditorFontProviding {
public:
    virtual ~EditorFontProviding() = default;
    virtual runtime::Task<QUrl> fontFile(QUuid font) = 0;
};

// No imported fonts here: every request fails with the file system's error for a
// missing file (std::system_error, ENOENT).
class NoImportedFonts final : public EditorFontProviding {
public:
    runtime::Task<QUrl> fontFile(QUuid font) override;
};

} // namespace YDExports
