#pragma once
// What a recording run hands on: a kept take, the window of a recording chosen to fill a
// clip, and that window once exported to a file of its own.
//
//   RecordedWindow window{.files = parts, .start = 4.2, .length = 3.0};
//   ExportedWindow exported = co_await exportWindow(window.files, target, 1.0, window.start, window.length);
//
// Plain values; any thread.

#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace YDVideoCapture {

struct RecordedTake {
    QUuid id;
    QUrl url;
    double duration = 0; // seconds
    std::int64_t size = 0; // bytes
    bool operator==(const RecordedTake&) const = default;
};

struct RecordedWindow {
    // The parts of the recording, in order; joined, they are one recording.
    std::vector<QUrl> files;
    double start = 0;  // seconds on the joined recording
    double length = 0; // seconds
    bool operator==(const RecordedWindow&) const = default;
};

struct ExportedWindow {
    QUrl file;
    double start = 0;    // where the chosen window begins inside the file, seconds
    double duration = 0; // of the file, seconds
    bool operator==(const ExportedWindow&) const = default;
};

} // namespace YDVideoCapture
