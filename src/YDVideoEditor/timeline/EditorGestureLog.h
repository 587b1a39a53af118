#pragma once
// The editor's gesture log: two loggers, made once, under subsystem "YDVideoEditor" with
// categories "timeline" and "canvas". The timeline's and the preview's gesture handling
// write plain public sentences about gestures (begun, refused, moved) that end with a
// description of the input. Main thread.
//
//     timelineGestureLog().info("{}", runtime::pub("Trim refused, " + gestureLogDescription(1, buttons, mods)));

#include "platform/runtime/Logger.h"

#include <QString>
#include <optional>

namespace YDVideoEditor {

runtime::Logger& timelineGestureLog();
runtime::Logger& canvasGestureLog();

// "touches N, buttons M", then ", command" when the command key (Ctrl here) is held.
QString gestureLogDescription(int touches, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// "touch type T, buttons M": the first touch's numeric kind, or "none" without one.
QString touchesLogDescription(std::optional<int> firstTouchType, Qt::MouseButtons buttons);

} // namespace YDVideoEditor
