/*
 * Chooses a clip tile's badge from an upload's phase and byte counts, or from a synced clip's
 * state and length. Labels go through the translator before any number is put in.
 */
#include "Pellora/clip-grid/ClipBadge.h"

#include "Pellora/services/ListTexts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Pellora {

namespace {

QString badgeText(const char* text) { return QCoreApplication::translate("ClipBadge", text); }

} // namespace

ClipBadge ClipBadge::forJob(const DAVuvuvoziz::UploadJob& job)
{
    using Kind = DAVuvuvoziz::UploadPhase::Kind;
    std::int64_t amount = 0;
    switch (job.phase.kind) {
    case Kind::uploading:
        amount = job.phase.sent;
        break;
    // All bytes count as sent in these phases, whatever the phase itself holds.
    case Kind::finishing:
    case Kind::done:
        amount = job.size;
        break;
    case Kind::failed:
    case Kind::queued:
        break;
    }
    double fraction = 0;
    int percent = 0;
    // Guards the division: a job of size 0 keeps 0% and an empty bar.
    if (job.size >= 1) {
        fraction = std::clamp(static_cast<double>(amount) / static_cast<double>(job.size), 0.0, 1.0);
        // Rounded down and capped: 1 of 3 bytes shows 33%, and 3 of 3 shows 99% while the fraction
        // stays 1.
        percent = std::min(99, static_cast<int>(std::floor(fraction * 100)));
    }
    switch (job.phase.kind) {
    case Kind::failed:
        return progress(badgeText("Couldn’t upload"), 0);
    case Kind::queued:
        return progress(badgeText("Waiting"), 0);
    case Kind::uploading:
    case Kind::finishing:
    case Kind::done:
        break;
    }
    return progress(badgeText("Uploading · %1%").arg(percent), fraction);
}

ClipBadge ClipBadge::forClip(const PelloraAPIContract::Components::Schemas::Clip& clip)
{
    using State = PelloraAPIContract::Components::Schemas::Clip::StatePayload;
    if (clip.state != State::ready)
        return progress(badgeText("Uploading"), 0);
    // A ready clip without a length gets no badge, not a zero one.
    if (!clip.durationSeconds)
        return none();
    return duration(durationText(*clip.durationSeconds));
}

} // namespace Pellora
