#include "DAVuvuvoziz/uploads/PartPlan.h"

namespace DAVuvuvoziz {

std::int64_t PartPlan::partCount() const
{
    if (partSize < 1 || size < 1)
        return 0;
    // Rounded up without forming size + partSize - 1, which could overflow.
    return size / partSize + (size % partSize != 0 ? 1 : 0);
}

std::int64_t PartPlan::length(std::int64_t ofPart) const
{
    const std::int64_t count = partCount();
    if (ofPart < 1 || ofPart > count)
        return 0;
    if (ofPart < count)
        return partSize;
    // The last part: what the earlier ones leave, computed without (n - 1) * partSize
    // when that product would pass the size.
    const std::int64_t rest = size % partSize;
    return rest == 0 ? partSize : rest;
}

std::vector<std::int64_t> PartPlan::missingParts(const std::set<std::int64_t>& excluding) const
{
    std::vector<std::int64_t> missing;
    const std::int64_t count = partCount();
    for (std::int64_t n = 1; n <= count; ++n) {
        if (!excluding.contains(n))
            missing.push_back(n);
    }
    return missing;
}

} // namespace DAVuvuvoziz
