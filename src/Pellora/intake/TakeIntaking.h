#pragma once
// The one intake operation: dropped or picked items, how many dragged things gave no
// file in place, and where they go, to a receipt. The take intake implements it; the
// main window's IntakeGate holds that intake and is what the drop controller and the
// upload panels are given.
//
//   const IntakeReceipt receipt = co_await gate->intake(items, notInPlace, target);
//   toast(receipt.notes());
//
// Main thread; `intake` never fails (every problem ends in the receipt).

#include "Pellora/desktop/DroppedItem.h"
#include "Pellora/intake/IntakeReceipt.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pellora {

class TakeIntaking {
public:
    virtual ~TakeIntaking() = default;
    virtual runtime::Task<IntakeReceipt> intake(std::vector<DroppedItem> items, std::int64_t notInPlace,
                                                DropTarget into) = 0;
};

class IntakeGate final : public TakeIntaking {
public:
    explicit IntakeGate(std::shared_ptr<TakeIntaking> intake) : intake_(std::move(intake)) {}

    // The held intake's receipt, unchanged.
    runtime::Task<IntakeReceipt> intake(std::vector<DroppedItem> items, std::int64_t notInPlace,
                                        DropTarget into) override
    {
        co_return co_await intake_->intake(std::move(items), notInPlace, std::move(into));
    }

private:
    std::shared_ptr<TakeIntaking> intake_;
};

} // namespace Pellora
