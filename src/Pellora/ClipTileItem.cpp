#include "Pellora/ClipTileItem.h"

#include "Pellora/ListTexts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Pellora {

ClipBadge ClipBadge::of(const DAVuvuvoziz::UploadJob& job)
{
    using Kind = DAVuvuvoziz::UploadPhase::Kind;
    if (job.phase.kind == Kind::failed)
        return progress(QCoreApplication::translate("ClipBadge", "Couldn’t upload"), 0);
    if (job.phase.kind == Kind::queued)
        return progress(QCoreApplication::translate("ClipBadge", "Waiting"), 0);
    double fraction = 0;
    if (job.phase.kind == Kind::finishing || job.phase.kind == Kind::done)
        fraction = 1;
    else if (job.size >= 1)
        fraction = std::clamp(static_cast<double>(job.sentBytes()) / static_cast<double>(job.size), 0.0, 1.0);
    const int percent = std::min(99, static_cast<int>(std::floor(fraction * 100)));
    return progress(QCoreApplication::translate("ClipBadge", "Uploading · %1%").arg(percent), fraction);
}

ClipBadge ClipBadge::of(const PelloraAPIContract::Components::Schemas::Clip& clip)
{
    using State = PelloraAPIContract::Components::Schemas::Clip::StatePayload;
    if (clip.state != State::ready)
        return progress(QCoreApplication::translate("ClipBadge", "Uploading"), 0);
    if (!clip.durationSeconds)
        return none();
    return duration(durationText(*clip.durationSeconds));
}

} // namespace Pellora
