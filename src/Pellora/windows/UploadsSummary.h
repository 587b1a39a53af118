#pragma once
// The uploads at a glance: how many takes are uploading, how many wait, how many failed
// (and of those how many go again by themselves), and how far the unfinished ones have
// got together; and the line that says so, on the sidebar's uploads card and as the
// uploads popover's header.
//
//   if (auto summary = UploadsSummary::make(queue.jobs))
//       header = UploadsLine::choose(*summary).headline();
//
// Pure values; any thread.

#include "DAVuvuvoziz/stores/UploadQueueState.h"

#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

// How a job counts: active ones move (or are being prepared, or have something to
// say), waiting ones are queued and silent.
enum class UploadClass { failed, done, active, waiting };
UploadClass classify(const DAVuvuvoziz::UploadJob& job);

struct UploadsSummary {
    qint64 uploading = 0;
    qint64 waiting = 0;
    qint64 failed = 0;
    double fraction = 0; // 0...1 over the unfinished jobs
    qint64 goingAgain = 0; // failed ones the queue tries again without the user
    qint64 unreadable = 0; // failed ones that cannot be read, which no retry sends

    // None when nothing is unfinished or failed.
    static std::optional<UploadsSummary> make(const std::vector<DAVuvuvoziz::UploadJob>& jobs);

    bool operator==(const UploadsSummary&) const = default;
};

struct UploadsLine {
    enum class Kind { uploading, waiting, failed };
    Kind kind = Kind::failed;
    qint64 count = 0;
    qint64 waiting = 0; // uploading only

    static UploadsLine choose(const UploadsSummary& summary);

    static QString uploadingText(qint64 count);
    static QString waitingText(qint64 count);
    static QString waitingTail(qint64 count);
    static QString failedText(qint64 count);
    QString headline() const;
    QString accessibilityLabel() const;

    bool operator==(const UploadsLine&) const = default;
};

} // namespace Pellora
