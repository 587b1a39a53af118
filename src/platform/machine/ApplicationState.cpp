/*
 * Keeps the state in one process-wide atomic, so threads may set and read it without their own
 * lock.
 */
#include "platform/machine/ApplicationState.h"

#include <atomic>

namespace machine {

namespace {
std::atomic<ApplicationState> currentApplicationState{ApplicationState::active};
} // namespace

ApplicationState applicationState() { return currentApplicationState.load(); }

void setApplicationState(ApplicationState state) { currentApplicationState.store(state); }

} // namespace machine
