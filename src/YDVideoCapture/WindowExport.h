#pragma once
// Exports the chosen window of a recording to a movie of its own, with a handle of
// context on either side: the recording's parts are joined, the range from `start -
// handle` (not before 0) to `start + length + handle` (not past the end) is written at
// timescale 600 as a QuickTime movie, and the answer says where the window begins in it.
//
//   auto exported = co_await exportWindow(files, target, 1.0, 4.2, 3.0);
//   // exported.start == 1.0, exported.duration == 5.0 (for a recording of 10 s)
//
// Any file at `target` is removed first. Runs the export on the export session's own
// threads; cancelling the task cancels the export. Throws media::MediaError for a part
// that cannot be read and mediaexport::ExportError when writing fails.

#include "YDVideoCapture/RecordedTake.h"
#include "platform/runtime/Task.h"

#include <QUrl>
#include <vector>

namespace YDVideoCapture {

runtime::Task<ExportedWindow> exportWindow(std::vector<QUrl> files, QUrl target, double handle, double start,
                                           double length);

} // namespace YDVideoCapture
