#pragma once
// The window of a recording the user picked to fill a clip, and that window exported to
// a movie of its own with a margin of context on either side. Takes that share
// orientation, size, codec and codec parameters are copied without re-encoding, from the
// key frame at or before the export's start (the lead-in kept is answered); mixed takes
// are drawn together and encoded as HEVC.
//
//   RecordedWindow window{.files = takes, .start = 4.2, .length = 3.0};
//   ExportedWindow exported = co_await window.exportTo(target, 1.0);
//   // exported.start: where the window begins in the file (1.0 s, or less near the start)
//
// Plain values. The export runs off the main thread; any file at the target is removed
// first; cancelling the awaiting task fails it. Throws ClipWindowError (`unreadable`:
// the takes cannot be joined; `exportFailed`: the window could not be written) and the
// media layer's errors of the files it reads.

#include "platform/runtime/Task.h"

#include <QUrl>

#include <exception>
#include <vector>

namespace YDVideoCapture {

enum class ClipWindowErrorCode { unreadable, exportFailed };

class ClipWindowError : public std::exception {
public:
    explicit ClipWindowError(ClipWindowErrorCode code) : code(code) {}
    const ClipWindowErrorCode code;
    const char* what() const noexcept override;
    bool operator==(const ClipWindowError& other) const { return code == other.code; }
};

struct ExportedWindow {
    QUrl file;
    // Where the picked window begins inside the file: the lead-in the export kept, seconds.
    double start = 0;
    // Of the file, seconds.
    double duration = 0;
    bool operator==(const ExportedWindow&) const = default;
};

struct RecordedWindow {
    // The take files, in recording order; joined in this order.
    std::vector<QUrl> files;
    // Where the window begins on the joined recording, seconds.
    double start = 0;
    double length = 0;

    runtime::Task<ExportedWindow> exportTo(QUrl destination, double margin) const;

    bool operator==(const RecordedWindow&) const = default;
};

} // namespace YDVideoCapture
