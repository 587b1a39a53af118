#pragma once
// TimelineHoverRing: the thin outline that follows the pointer over timeline items. It
// sits inside the item it marks (above its content), holds that item only weakly and
// takes no presses. Main thread only.

#include "platform/ui/nodes/Node.h"

namespace YDVideoEditor {

class TimelineHoverRing {
public:
    TimelineHoverRing();
    ~TimelineHoverRing();

    // Puts the ring on `item`, or takes it away with none.
    void show(ui::Node* item);
    ui::Node* item() const;
    ui::Node* ring() const { return ring_.get() ? ring_.get() : placed_; }

private:
    class Ring;
    std::unique_ptr<ui::Node> ring_; // while not placed
    ui::Node* placed_ = nullptr;     // while placed, owned by the item
};

} // namespace YDVideoEditor
