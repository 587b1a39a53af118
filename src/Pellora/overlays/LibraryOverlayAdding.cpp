#include "Pellora/overlays/LibraryOverlayAdding.h"

namespace Pellora {

runtime::Task<bool> LibraryOverlayAdding::add(QImage picture, QUuid id, std::optional<QString> name)
{
    // Prepared on the thread pool; the answer comes back here, on the main thread.
    std::optional<PreparedOverlay> prepared = co_await PreparedOverlay::make(std::move(picture), std::move(name));
    co_await runtime::resumeOnMain();
    if (!prepared || !overlays)
        co_return false;
    co_return overlays->upload(*prepared, id.toString(QUuid::WithoutBraces).toLower());
}

} // namespace Pellora
