#include "platform/media/testing/HeldReads.h"

#include "platform/media/MediaInput.h"

#include <chrono>

namespace media::testing {

HeldReads::HeldReads()
{
    // Shared with the gate, which a worker may still be running when this object goes.
    detail::MediaInput::installReadGate([state = state_](const std::atomic<bool>& stop) {
        std::unique_lock lock(state->mutex);
        ++state->held;
        // Polled, because giving a probe up only sets its flag.
        while (!state->released && !stop.load())
            state->changed.wait_for(lock, std::chrono::milliseconds(1));
    });
}

HeldReads::~HeldReads()
{
    release();
    detail::MediaInput::installReadGate({});
}

bool HeldReads::anyHeld() const
{
    std::lock_guard lock(state_->mutex);
    return state_->held > 0;
}

void HeldReads::release()
{
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
}

} // namespace media::testing
