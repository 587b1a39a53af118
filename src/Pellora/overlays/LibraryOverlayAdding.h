#pragma once
// Where the create-overlay sheet's pictures go in this application: the user's overlay
// library. A made picture is prepared for upload (a PNG and a preview, named by the
// name or "Photo") and handed to the synced overlays client under the id's lower-case
// text; the library then lists it and sends it in the background.
//
//   auto adding = std::make_shared<LibraryOverlayAdding>(services.overlays);
//   bool taken = co_await adding->add(picture, QUuid::createUuid(), std::nullopt); // false when signed out
//
// Main thread; preparing runs on the thread pool and answers on the main thread. False,
// never a throw, when the picture cannot be prepared or nobody is signed in.

#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "YDCreateOverlay/drafting/OverlayAdding.h"

#include <memory>

namespace Pellora {

class LibraryOverlayAdding final : public YDCreateOverlay::OverlayAdding {
public:
    explicit LibraryOverlayAdding(std::shared_ptr<OverlaysClientProtocol> overlays) : overlays(std::move(overlays)) {}

    runtime::Task<bool> add(QImage picture, QUuid id, std::optional<QString> name) override;

    const std::shared_ptr<OverlaysClientProtocol> overlays;
};

} // namespace Pellora
