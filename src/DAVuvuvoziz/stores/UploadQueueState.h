#pragma once
// What the upload center shows of its queue: one `UploadJob` per record, in queue order,
// and whether the center is paused. Plain immutable values, built from the records
// (`UploadRecord::job`) and sent only when something a reader can see changed, which is
// what the equality below decides.
//
//   UploadJob job = record.job();
//   job.preparing = 0.4;                         // the center's own clip work
//   center.publish(UploadQueueState{.jobs = {job}, .isPaused = false});
//   if (state.hasUnfinished()) ...
//
// Any thread.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace DAVuvuvoziz {

// Where an upload stands, as shown.
struct UploadPhase {
    enum class Kind { queued, uploading, finishing, done, failed };

    Kind kind = Kind::queued;
    std::int64_t sent = 0; // uploading: bytes counted as sent
    QString message;       // failed: the text shown to the user

    static UploadPhase queued() { return {}; }
    static UploadPhase uploading(std::int64_t sent) { return {Kind::uploading, sent, {}}; }
    static UploadPhase finishing() { return {Kind::finishing, 0, {}}; }
    static UploadPhase done() { return {Kind::done, 0, {}}; }
    static UploadPhase failed(QString message) { return {Kind::failed, 0, std::move(message)}; }

    friend bool operator==(const UploadPhase&, const UploadPhase&) = default;
};

struct UploadJob {
    QString id;
    QString name;
    std::int64_t size = 0; // 0 until intake measured the file
    std::optional<QString> groupId;
    UploadPhase phase;
    bool hasPoster = false;
    std::optional<double> preparing; // 0...1 while the clip's file is prepared
    std::optional<QString> problem;  // a waiting record's message
    bool goesAgain = false;          // failed: it is tried again without the user
    bool unreadable = false;         // failed: the take cannot be read, so no retry sends it

    // `done` or `failed`.
    bool hasEnded() const;
    // `queued` or `uploading`; `finishing` is neither underway nor ended.
    bool isUnderway() const;
    // uploading: its count; finishing and done: `size`; queued and failed: 0.
    std::int64_t sentBytes() const;
    // sentBytes ÷ size, at most 1; 0 for a size of 0 or less.
    double progress() const;

    friend bool operator==(const UploadJob&, const UploadJob&) = default;
};

struct UploadQueueState {
    std::vector<UploadJob> jobs;
    // Starts no upload: before an owner signed in, and after the owner signed out.
    bool isPaused = false;

    // Some job is neither done nor failed.
    bool hasUnfinished() const;

    friend bool operator==(const UploadQueueState&, const UploadQueueState&) = default;
};

} // namespace DAVuvuvoziz
