/*
 * Tells when a burst of jobs has come to rest and whether it ended well. Both kinds of job are
 * boiled down to an id and one of three phases, and land judges each list against its own set of
 * ids seen moving. The sets carry over between calls, so the answer depends on the states arriving
 * in order.
 */
#include "Pellora/home/main/TransfersLanding.h"

#include "YDExports/ExportJob.h"

namespace Pellora {

namespace {

enum class Phase { moving, done, failed };

struct Seen {
    QString id;
    Phase phase;
};

Phase phaseOf(const DAVuvuvoziz::UploadPhase& phase)
{
    using Kind = DAVuvuvoziz::UploadPhase::Kind;
    switch (phase.kind) {
    case Kind::done:
        return Phase::done;
    case Kind::failed:
        return Phase::failed;
    case Kind::queued:
    case Kind::uploading:
    case Kind::finishing:
        break;
    }
    return Phase::moving;
}

Phase phaseOf(YDExports::ExportJob::Phase phase)
{
    using P = YDExports::ExportJob::Phase;
    switch (phase) {
    case P::done:
        return Phase::done;
    case P::failed:
        return Phase::failed;
    case P::queued:
    case P::downloading:
    case P::rendering:
    case P::saving:
    case P::interrupted: // it keeps the saves from landing until it runs again and ends
        break;
    }
    return Phase::moving;
}

// Say a and b move: both are tracked and the answer is false. With a done and b still moving it
// stays false; once both are done it is true. The same list again gives false, as the set is empty
// by then.
bool land(const std::vector<Seen>& jobs, QSet<QString>& tracked)
{
    bool anyMoving = false;
    for (const Seen& job : jobs) {
        if (job.phase == Phase::moving) {
            tracked.insert(job.id);
            anyMoving = true;
        }
    }
    if (anyMoving)
        return false;
    // Tracked jobs that left the list (stopped, cleared) do not count either way.
    bool anyDone = false;
    bool anyFailed = false;
    // Jobs never seen moving, such as ones already done at the first update, are skipped.
    for (const Seen& job : jobs) {
        if (!tracked.contains(job.id))
            continue;
        anyDone = anyDone || job.phase == Phase::done;
        anyFailed = anyFailed || job.phase == Phase::failed;
    }
    // Emptied after a failure too, so a later retry is judged as a burst of its own.
    tracked.clear();
    return anyDone && !anyFailed;
}

} // namespace

TransfersLanding::Landed TransfersLanding::update(const std::vector<DAVuvuvoziz::UploadJob>& uploadJobs,
                                                  const std::vector<YDExports::ExportJob>& exportJobs)
{
    std::vector<Seen> seenUploads;
    seenUploads.reserve(uploadJobs.size());
    for (const auto& job : uploadJobs)
        seenUploads.push_back({job.id, phaseOf(job.phase)});
    std::vector<Seen> seenSaves;
    seenSaves.reserve(exportJobs.size());
    for (const auto& job : exportJobs)
        seenSaves.push_back({job.id, phaseOf(job.phase)});
    Landed landed;
    landed.uploads = land(seenUploads, uploads);
    landed.saves = land(seenSaves, saves);
    return landed;
}

} // namespace Pellora
