#pragma once
// The host's provider of overlay pictures: the picture of an overlay library id and
// the display name the user gave it.
//
//   QImage picture = co_await images->image(overlayID);           // may throw
//   std::optional<QString> name = co_await images->name(overlayID);
//
// Threads: awaited from the main thread; the host decides where the work runs.
// Failures: `image` throws whatever the host's fetch throws; `name` answers none for an
// id it does not know.

#include "platform/runtime/Task.h"

#include <optional>

#include <QImage>
#include <QString>
#include <QUuid>

namespace YDVideoEditorCore {

class EditorImageProviding {
public:
    virtual ~EditorImageProviding() = default;

    virtual runtime::Task<QImage> image(QUuid overlay) = 0;
    virtual runtime::Task<std::optional<QString>> name(QUuid overlay) = 0;
};

} // namespace YDVideoEditorCore
