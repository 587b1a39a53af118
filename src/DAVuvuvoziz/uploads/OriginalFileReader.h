#pragma once
// OriginalFileReader: reads byte ranges of a take's file without following a link at
// the last path component and without waiting on anything but a regular file, and
// gathers the file's facts (name, size, duration, modification date, fingerprint) of a
// take whose pictures can be read (media::checkTakePictures).
//
//   OriginalFacts facts = co_await OriginalFileReader::facts(url, OriginalFileReader{});
//
// read() blocks its thread; facts() and movieDuration() run on the thread pool and
// resume the caller on its own executor.

#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "DAVuvuvoziz/stores/OriginalFingerprint.h"
#include "platform/runtime/Task.h"

#include <memory>

namespace DAVuvuvoziz {

class OriginalFileReader final : public OriginalFileReading {
public:
    QByteArray read(const QUrl& file, std::int64_t start, std::int64_t end) const override;

    // Throws std::system_error from the file system, OriginalFileError::noFacts for an
    // empty file or one without a date, notAMovie, or the media layer's error (among them
    // a take whose pictures can't be read).
    static runtime::Task<OriginalFacts> facts(QUrl file, std::shared_ptr<const OriginalFileReading> reader);
    // Seconds > 0, else OriginalFileError::notAMovie; the media layer's errors pass.
    static runtime::Task<double> movieDuration(QUrl file);
};

} // namespace DAVuvuvoziz
