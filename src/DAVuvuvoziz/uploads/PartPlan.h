#pragma once
// PartPlan: how a file of `size` bytes splits into numbered parts of `partSize` bytes
// (the last one shorter), exact and overflow-free for every 64-bit input.
//
//   PartPlan plan{.size = fileSize, .partSize = answer.partSize};
//   for (std::int64_t n : plan.missingParts(done)) send(n, plan.length(n));
//
// A plain value, any thread.

#include <cstdint>
#include <set>
#include <vector>

namespace DAVuvuvoziz {

struct PartPlan {
    // The most parts an upload may have; the clip uploads enforce it on start answers.
    static constexpr std::int64_t maximumParts = 10'000;

    std::int64_t size = 0;
    std::int64_t partSize = 0;

    // size ÷ partSize rounded up; 0 when partSize < 1 or size < 1.
    std::int64_t partCount() const;
    // Bytes of part n (from 1): 0 outside 1...partCount.
    std::int64_t length(std::int64_t ofPart) const;
    // 1...partCount without the numbers in `excluding`, ascending.
    std::vector<std::int64_t> missingParts(const std::set<std::int64_t>& excluding) const;

    friend bool operator==(const PartPlan&, const PartPlan&) = default;
};

} // namespace DAVuvuvoziz
