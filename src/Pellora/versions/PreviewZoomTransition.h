#pragma once
// The take preview's zoom: the preview grows out of the presenting screen's view of the
// current take in 0.35 s and, when it closes, shrinks back into the view of the page then
// shown. Without such a view, or under Reduce Motion, it appears and goes at once. The
// interactive dismissal is the pager's own drag, never the transition's.
//
//   auto zoom = std::make_shared<PreviewZoomTransition>([=] { return tileOf(screen->viewModel()->state().index); });
//   zoom->prepare(screen);   // keep `zoom` alive while the screen is presented
//
// Main thread.

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace Pellora {

class PreviewZoomTransition final : public ui::TransitioningDelegate {
public:
    static constexpr double seconds = 0.35;

    explicit PreviewZoomTransition(std::function<QWidget*()> sourceView) : sourceView_(std::move(sourceView)) {}

    // Makes the controller's presentation custom, through this object.
    void prepare(ui::ViewController* controller);
    // Whether the transition offers its own interactive dismissal: never.
    static bool allowsInteractiveDismiss() { return false; }

    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForPresented(ui::ViewController* presented,
                                                                               ui::ViewController* presenting,
                                                                               ui::ViewController* source) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForDismissed(ui::ViewController* dismissed) override;

private:
    std::function<QWidget*()> sourceView_;
};

} // namespace Pellora
