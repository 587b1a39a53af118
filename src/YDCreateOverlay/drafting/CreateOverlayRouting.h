#pragma once
// Navigation out of the create-overlay sheet, which the application implements: the
// photo picker over the sheet, closing the sheet, and finishing it with a new overlay
// (the application dismisses the sheet and then tells whoever opened it the id; at once
// when the sheet is not presented). Main thread only.
//
//   PickedPhoto photo = co_await router->pickPhoto(); // cancelled at once when the sheet is gone
//   router->added(id);

#include "PelloraCore/pictures/PickedPhoto.h"
#include "platform/runtime/Task.h"

#include <QUuid>

namespace YDCreateOverlay {

using PelloraCore::PickedPhoto;

class CreateOverlayRouting {
public:
    virtual ~CreateOverlayRouting() = default;
    virtual runtime::Task<PickedPhoto> pickPhoto() = 0;
    virtual void close() = 0;
    virtual void added(QUuid id) = 0;
};

} // namespace YDCreateOverlay
