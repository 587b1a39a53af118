#pragma once
// Where the clip-window picker's strip stands for a window start: the start clamped to
// the recording (0 when the window is longer than it), at `width` points for the
// window's `length` (taken as 0.05 s when shorter), less the strip's inset.
//
//   const double offset = ClipWindowFormat::contentOffset(4.2, inset, 3.0, total, 150);
//
// Pure; any thread.

namespace YDVideoCapture::ClipWindowFormat {

double contentOffset(double start, double inset, double length, double total, double width);

} // namespace YDVideoCapture::ClipWindowFormat
