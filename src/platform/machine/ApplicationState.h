#pragma once
// Whether the application is in the foreground: the one place that knows it. The
// application shell sets it when the window system tells (activation changes, the
// window minimised or hidden); workers that adapt heavy work to it read it.
//
//   machine::setApplicationState(machine::ApplicationState::background);  // the shell
//   if (machine::applicationState() == machine::ApplicationState::background) ...
//
// Any thread may read or set it; a new process starts active.

namespace machine {

enum class ApplicationState {
    // In front and taking input.
    active,
    // Visible but not taking input (a system panel or another window over it).
    inactive,
    // Hidden or minimised.
    background,
};

ApplicationState applicationState();
void setApplicationState(ApplicationState state);

} // namespace machine
