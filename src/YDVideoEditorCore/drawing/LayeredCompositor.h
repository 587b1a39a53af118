#pragma once
// The custom compositor of the editor's compositions: draws each output frame of a
// layered instruction from the instruction alone. A black canvas, then the elements
// bottom to top: the main clip framed by its instruction (masked when a mask frame
// came with it, so a removed background reveals what lies below), video layers placed,
// cropped, masked and faded, and flat overlays inside their time windows. A missing
// source frame draws nothing for its element; a missing or empty mask draws unmasked.
//
// Threads: requests are handled on the renderer's threads, several at once, each
// wholly on the thread that started it and finished before `startVideoCompositionRequest`
// returns. Instances hold no state; scratch pictures are per thread.
//
//     compositor->startVideoCompositionRequest(request); // finished on return

#include "YDVideoEditorCore/composition/LayeredTypes.h"

#include "platform/frames/CompositionRequest.h"

#include <stdexcept>

namespace YDVideoEditorCore {

enum class LayeredCompositorError { unknownInstruction, noOutputBuffer };

class LayeredCompositorFailure : public std::runtime_error {
public:
    explicit LayeredCompositorFailure(LayeredCompositorError error);
    LayeredCompositorError error() const { return error_; }

private:
    LayeredCompositorError error_;
};

class LayeredCompositor final : public frames::FrameCompositor {
public:
    static const media::VideoCompositorClass& compositorClass();

    void startVideoCompositionRequest(const std::shared_ptr<frames::CompositionRequest>& request) override;

    // Finishes `request` with its composed frame or with the reason it cannot be made.
    static void handle(frames::CompositionRequest& request);
    // Draws the frame of `instruction` at composition second `time` over all of
    // `target` (the render size, or a preview's smaller one that the request's render
    // transform maps the render onto), reading source frames from `request`.
    static void composeFrame(const LayeredInstruction& instruction, double time,
                             const frames::CompositionRequest& request, QImage& target);
};

} // namespace YDVideoEditorCore
