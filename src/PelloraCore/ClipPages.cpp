#include "PelloraCore/ClipPages.h"

namespace PelloraCore {

runtime::Task<std::optional<QString>> loadedClips(ClipsStoreProtocol&)
{
    co_return std::nullopt;
}

} // namespace PelloraCore
