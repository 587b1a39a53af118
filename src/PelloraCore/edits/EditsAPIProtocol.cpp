// The interface's value conversions, apart from the client so that its users (the fakes,
// the auto edits' values) link none of the client.
#include "PelloraCore/edits/EditsAPIProtocol.h"

#include <algorithm>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

std::vector<ReferencePart> referencePartsFromWireNames(const std::vector<QString>& names)
{
    std::vector<ReferencePart> parts;
    if (std::find(names.begin(), names.end(), QStringLiteral("pacing")) != names.end())
        parts.push_back(ReferencePart::pacing);
    if (std::find(names.begin(), names.end(), QStringLiteral("overlays")) != names.end())
        parts.push_back(ReferencePart::overlays);
    return parts;
}

EditOptions editOptions(const Schemas::StoredEditOptions& stored)
{
    return stored;
}

Schemas::StoredEditOptions storedEditOptions(const EditOptions& options)
{
    return {{}, options};
}

Schemas::EditOptions requestEditOptions(const EditOptions& options)
{
    return {{}, options};
}

} // namespace PelloraCore
