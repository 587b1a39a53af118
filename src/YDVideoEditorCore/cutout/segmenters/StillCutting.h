#pragma once
// Background removal of still pictures for the create-overlay screens: the picture
// comes back with a transparent background, cropped to its subject with a small margin,
// or none when no subject was found, it is too small, or anything failed. Never throws;
// the work runs off the main thread. Calls share nothing and may run at once.
//
//     std::optional<QImage> cut = co_await stillCutting->cutout(photo);
//     if (!cut) showUncut(photo);

#include "platform/runtime/Task.h"

#include <QImage>

#include <optional>

namespace YDVideoEditorCore {

class StillCutting {
public:
    virtual ~StillCutting() = default;
    virtual runtime::Task<std::optional<QImage>> cutout(QImage picture) = 0;
};

} // namespace YDVideoEditorCore
