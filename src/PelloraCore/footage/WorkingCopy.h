#pragma once
// The working copy of one take: what the upload center sends in place of the take's own
// file. At most 720 pixels on its short side, HEVC (Main 10 for HDR takes) and AAC in an
// MPEG-4 file "working.mp4" in the take's folder, written as "working-partial.mp4" and
// renamed only once complete. A take that is already small enough (short side at most
// 720, a known data rate at most a quarter above the copy's, at most 60 fps) is sent as
// it is, once its pictures have been read through (media::checkTakePictures).
//
//   const auto plan = WorkingCopy::plan(1080, 1920, 30, 12'000'000);   // 720 × 1280
//   const auto prepared = co_await WorkingCopy::make(source, folder, [](double done) { ... });
//
// `make` works on the thread pool and calls `progress` on the main thread with whole
// percents that only rise. Cancelling the awaiting task stops the copy within a frame;
// no "working-partial.mp4" is left after any failure. Throws DAVuvuvoziz::UnreadableTake
// (the take cannot be read: no video track, pictures or sound that do not decode or stop
// early), WorkingCopy::Failure, runtime::CancellationError, media::MediaError (the take's
// file went away while it was read) or std::system_error (the copy found no room on the
// disk, ENOSPC, EDQUOT or EFBIG, or the finished copy cannot be renamed).

#include "DAVuvuvoziz/uploads/UploadPreparation.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <stdexcept>

#include <QString>
#include <QUrl>

namespace PelloraCore::WorkingCopy {

class Failure : public std::runtime_error {
public:
    explicit Failure(QString reason) : std::runtime_error(reason.toStdString()), reason(std::move(reason)) {}
    friend bool operator==(const Failure& a, const Failure& b) { return a.reason == b.reason; }

    QString reason;
};

struct Plan {
    int width = 2; // even, at least 2
    int height = 2;
    double frameRate = 30;
    std::int64_t bitRate = 3'000'000;
    bool keepsSource = false;

    bool operator==(const Plan&) const = default;
};

// From the track's stored size, nominal frame rate and estimated data rate (bits/s).
Plan plan(double width, double height, double frameRate, double dataRate);

runtime::Task<DAVuvuvoziz::PreparedUpload> make(QUrl source, QUrl folder, std::function<void(double)> progress);

} // namespace PelloraCore::WorkingCopy
