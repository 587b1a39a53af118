#include "PelloraCore/CloudCopies.h"

namespace PelloraCore {

CloudCopies CloudCopies::fromLookups(std::shared_ptr<KeptOriginalsProtocol>,
                                     std::shared_ptr<DAVuvuvoziz::LocalAssetRegistryProtocol>,
                                     std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol>)
{
    return CloudCopies{[](const QString&) { return false; }};
}

std::set<QString> CloudCopies::withoutOriginals(const std::set<QString>&) const
{
    return {};
}

} // namespace PelloraCore
