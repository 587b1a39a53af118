#pragma once
// Notices when a burst of transfers comes to rest, for uploads and for saves apart, and
// whether it ended well: the main container plays its success haptic on that answer.
//
//   const auto landed = landing.update(uploads.jobs, exports.jobs);
//   if (landed.saves) haptics.play(PelloraHaptic::success);
//
// A value owned by the main container; main thread only.

#include "DAVuvuvoziz/stores/UploadQueueState.h"

#include <QSet>
#include <QString>

#include <vector>

namespace YDExports {
struct ExportJob;
}

namespace Pellora {

struct TransfersLanding {
    struct Landed {
        bool uploads = false; // the uploads just came to rest, at least one done and none failed
        bool saves = false;   // the same for the saves

        bool operator==(const Landed&) const = default;
    };

    QSet<QString> uploads; // ids seen moving since the uploads last landed
    QSet<QString> saves;   // the same for the saves

    // Each answer is true at most once per burst: landing empties its set.
    Landed update(const std::vector<DAVuvuvoziz::UploadJob>& uploadJobs,
                  const std::vector<YDExports::ExportJob>& exportJobs);
};

} // namespace Pellora
