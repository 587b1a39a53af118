#pragma once
// A recognizer delegate that lets a timeline gesture begin only when its rule says so
// (the rule is the timeline's own, held as a function). Main thread only.
//
//     gate_ = std::make_unique<TimelineGestureGate>([this](auto& r) { return mayBegin(r); });
//     pan->setDelegate(gate_.get());

#include "platform/ui/nodes/NodeGestures.h"

#include <functional>

namespace YDVideoEditor {

class TimelineGestureGate : public ui::NodeGestureRecognizerDelegate {
public:
    explicit TimelineGestureGate(std::function<bool(ui::NodeGestureRecognizer&)> mayBegin)
        : mayBegin_(std::move(mayBegin))
    {
    }
    bool gestureRecognizerShouldBegin(ui::NodeGestureRecognizer& recognizer) override { return mayBegin_(recognizer); }

private:
    std::function<bool(ui::NodeGestureRecognizer&)> mayBegin_;
};

} // namespace YDVideoEditor
